// The generator's picture type and the texture operators that work on it: noise octaves, cells, blur,
// lighting of a height map, colour curves, masks, text and decals. Every operator is deterministic
// (hashes and fixed seeds, no global state), so the same call gives the same bytes on every build.
#pragma once
#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace content {
namespace tex {

struct Rgb {
  double r = 0, g = 0, b = 0;
};
inline Rgb rgb(double r, double g, double b) { return Rgb{r, g, b}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }

// RGBA in 0..1, rows from the top. Reads wrap around both edges (the textures tile).
struct Image {
  int w = 0, h = 0;
  std::vector<float> px;
  Image() = default;
  Image(int w_, int h_, float r = 0, float g = 0, float b = 0, float a = 1);
  float* at(int x, int y) {
    x = ((x % w) + w) % w;
    y = ((y % h) + h) % h;
    return &px[(static_cast<size_t>(y) * w + x) * 4];
  }
  const float* at(int x, int y) const { return const_cast<Image*>(this)->at(x, y); }
  void set(int x, int y, Rgb c, double a = 1.0);
  Rgb get(int x, int y) const;
  // Bilinear read at texture coordinates (U, V) in repeats (one repeat = the whole image), wrapping.
  Rgb sample(double u, double v) const;
  Rgb mean() const;
};

// A one-channel field (heights, masks), 0..1 by convention, wrapping like Image.
struct Field {
  int w = 0, h = 0;
  std::vector<float> v;
  Field() = default;
  Field(int w_, int h_, float fill = 0) : w(w_), h(h_), v(static_cast<size_t>(w_) * h_, fill) {}
  float& at(int x, int y) {
    x = ((x % w) + w) % w;
    y = ((y % h) + h) % h;
    return v[static_cast<size_t>(y) * w + x];
  }
  float at(int x, int y) const { return const_cast<Field*>(this)->at(x, y); }
};

// Writes IM as PNG, TGA or JPEG by PATH's extension with COMP channels (3 or 4). False on error.
bool save(const Image& im, const std::string& path, int comp, int jpeg_quality = 90);
// The same bytes save() would write, for writers that hash or cache them. Empty on error.
std::vector<unsigned char> encode(const Image& im, const std::string& ext, int comp, int jpeg_quality = 90);

// ---- noise ----
double hash2(int x, int y, int seed);  // 0..1
// Value noise on a lattice that repeats every PERIOD cells (PERIOD 0: no repeat).
double vnoise(double x, double y, int period, int seed);
// Octaves of value noise over a tile W pixels wide, BASE cells across at the first octave; 0..1.
double fbm(double px, double py, int w, int base, int octaves, int seed);
// Octaves of non-repeating noise at world position (X, Y), FREQ cells per unit at the first octave; 0..1.
double fbm_world(double x, double y, double freq, int octaves, int seed);
// Cells (Worley): the distance to the nearest and second-nearest feature point of a tile W pixels wide
// split into CELLS x CELLS cells, in cell units; ID gets a 0..1 value per nearest cell.
void cells(double px, double py, int w, int n, int seed, double& d1, double& d2, double& id);

double clamp01(double v);
double smooth(double e0, double e1, double x);

// ---- operators ----
// Box blur three times (near Gaussian) with RADIUS pixels, wrapping at the edges.
Field blur(const Field& f, int radius);
// Lambert lighting of height field H (0..1, DEPTH pixels for the full range) from direction (LX, LY, LZ),
// 1 where a flat surface faces the light; the relief shading that makes a height map read as shape.
Field light_height(const Field& h, double depth, double lx, double ly, double lz);
// A colour curve: V through the points (x0, y0) ... of a piecewise-linear map of 0..1.
double curve(double v, std::initializer_list<double> xy);
// Coverage of TEXT in a W x H field: baseline at BASELINE, centred on CX, PX pixels high, in the DejaVu
// font FONT ("DejaVuSans-Bold.ttf", ...). False when the font cannot be read.
bool text(Field& mask, const std::string& font, const std::string& text, double px, double cx, double baseline);
// Puts colour C into IM where MASK says, with opacity OPACITY (a decal).
void decal(Image& im, const Field& mask, Rgb c, double opacity);

}  // namespace tex
}  // namespace content
