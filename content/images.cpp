// Procedural images: every texture of the demo is drawn here from noise, shapes and text.
#include "content/images.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include "content/rng.h"

namespace content {

namespace {

// Draws a 256 x 256 icon from formulas and text and writes it to a file. Pixels are floating-point
// RGBA with straight alpha until saving turns them into bytes. The background and gear are
// computed per pixel, then the lettering is rendered into a separate coverage mask and laid over
// them with a blurred copy of the mask as its glow. A font that can't be loaded leaves the picture
// without lettering and makes the final result false, though the file is still written.
const double kPi = 3.14159265358979323846;

struct Image {
  int w, h;
  std::vector<float> px;  // RGBA, 0..1, rows from the top
  Image(int w_, int h_, float r = 0, float g = 0, float b = 0, float a = 1) : w(w_), h(h_), px(w_ * h_ * 4) {
    for (int i = 0; i < w * h; i++) {
      px[i * 4] = r;
      px[i * 4 + 1] = g;
      px[i * 4 + 2] = b;
      px[i * 4 + 3] = a;
    }
  }
  float* at(int x, int y) {
    // The remainder of a negative number is negative in C++, hence the second step: in an image
    // 256 wide, x = -1 gives 255. Coordinates past an edge therefore wrap to the opposite side.
    x = ((x % w) + w) % w;
    y = ((y % h) + h) % h;
    return &px[(y * w + x) * 4];
  }
  void set(int x, int y, double r, double g, double b, double a = 1.0) {
    float* p = at(x, y);
    p[0] = static_cast<float>(r);
    p[1] = static_cast<float>(g);
    p[2] = static_cast<float>(b);
    p[3] = static_cast<float>(a);
  }
};

// Keeps the first COMP channels of each pixel, so 3 drops the alpha; COMP must not exceed 4.
// Values are clamped before the conversion, as one outside 0..1 would not fit a byte.
std::vector<unsigned char> bytes(const Image& im, int comp) {
  std::vector<unsigned char> out(im.w * im.h * comp);
  for (int i = 0; i < im.w * im.h; i++)
    for (int c = 0; c < comp; c++) {
      float v = std::min(1.0f, std::max(0.0f, im.px[i * 4 + c]));
      out[i * comp + c] = static_cast<unsigned char>(lrintf(v * 255.0f));
    }
  return out;
}

bool save(const Image& im, const std::string& path, int comp) {
  std::vector<unsigned char> b = bytes(im, comp);
  // PATH needs at least four characters, or substr throws. An extension other than the three below
  // leaves OK at 0 and is reported as a failed write.
  std::string ext = path.substr(path.size() - 4);
  int ok = 0;
  if (ext == ".png") ok = stbi_write_png(path.c_str(), im.w, im.h, comp, b.data(), im.w * comp);
  else if (ext == ".tga") ok = stbi_write_tga(path.c_str(), im.w, im.h, comp, b.data());
  else if (ext == ".jpg") ok = stbi_write_jpg(path.c_str(), im.w, im.h, comp, b.data(), 92);
  if (!ok) fprintf(stderr, "vyr_content_gen: cannot write %s\n", path.c_str());
  return ok != 0;
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
double smooth(double e0, double e1, double x) {
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// ---- text ----

struct Font {
  std::vector<unsigned char> data;
  // Holds a pointer into DATA, so DATA must stay alive and unmoved while the font is in use; a
  // copied Font would still point at the first one's bytes.
  stbtt_fontinfo info;
  bool ok = false;
};

bool load_font(Font& f, const std::string& path) {
  FILE* fp = fopen(path.c_str(), "rb");
  if (!fp) {
    fprintf(stderr, "vyr_content_gen: font %s not found\n", path.c_str());
    return false;
  }
  fseek(fp, 0, SEEK_END);
  long n = ftell(fp);
  fseek(fp, 0, SEEK_SET);
  f.data.resize(n > 0 ? n : 0);
  size_t got = fread(f.data.data(), 1, f.data.size(), fp);
  fclose(fp);
  // An empty file or a short read is refused before the font parser sees the bytes.
  f.ok = got == f.data.size() && n > 0 && stbtt_InitFont(&f.info, f.data.data(), 0) != 0;
  return f.ok;
}

const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Coverage of TEXT in a W x H mask, its baseline at BASELINE, centred on CX (or starting at CX when
// LEFT), PX pixels high, with extra letter spacing TRACK.
void text_mask(Font& f, std::vector<float>& mask, int w, int h, const std::string& text, double px,
               double cx, double baseline, double track, bool left) {
  float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
  // The first loop measures the line with the same advances, kerning and spacing that the second
  // one draws with; change both together or centring drifts. Each byte is taken as one code point,
  // so multi-byte UTF-8 characters are not decoded.
  double width = 0;
  for (size_t i = 0; i < text.size(); i++) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&f.info, (unsigned char)text[i], &adv, &lsb);
    width += adv * scale + track;
    if (i + 1 < text.size())
      width += scale * stbtt_GetCodepointKernAdvance(&f.info, (unsigned char)text[i], (unsigned char)text[i + 1]);
  }
  double x = left ? cx : cx - width / 2;
  for (size_t i = 0; i < text.size(); i++) {
    int c = (unsigned char)text[i];
    int adv, lsb, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(&f.info, c, &adv, &lsb);
    stbtt_GetCodepointBitmapBox(&f.info, c, scale, scale, &x0, &y0, &x1, &y1);
    int gw = x1 - x0, gh = y1 - y0;
    // A space has an empty box: it draws nothing but still moves the pen.
    if (gw > 0 && gh > 0) {
      std::vector<unsigned char> g(gw * gh);
      stbtt_MakeCodepointBitmap(&f.info, g.data(), gw, gh, gw, scale, scale, c);
      // Y0 counts downward from the baseline and is negative for the part above it: baseline 162
      // with y0 = -60 starts at row 102.
      int ox = static_cast<int>(lround(x)) + x0, oy = static_cast<int>(lround(baseline)) + y0;
      for (int yy = 0; yy < gh; yy++)
        for (int xx = 0; xx < gw; xx++) {
          int tx = ox + xx, ty = oy + yy;
          if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
          float v = g[yy * gw + xx] / 255.0f;
          // Where neighbouring glyphs overlap, the stronger coverage wins, so the mask stays
          // within 0..1.
          mask[ty * w + tx] = std::max(mask[ty * w + tx], v);
        }
    }
    x += adv * scale + track;
    if (i + 1 < text.size()) x += scale * stbtt_GetCodepointKernAdvance(&f.info, c, (unsigned char)text[i + 1]);
  }
}

// Three box blurs in a row come close to a Gaussian. Each pass averages rows into B and then
// columns back into A; radius 6 means a window of 13 samples and a total reach of 18 pixels.
// Samples past the border repeat the edge value.
std::vector<float> blur(const std::vector<float>& m, int w, int h, int radius) {
  std::vector<float> a = m, b(m.size());
  for (int pass = 0; pass < 3; pass++) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        float s = 0;
        for (int k = -radius; k <= radius; k++) s += a[y * w + std::min(w - 1, std::max(0, x + k))];
        b[y * w + x] = s / (2 * radius + 1);
      }
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        float s = 0;
        for (int k = -radius; k <= radius; k++) s += b[std::min(h - 1, std::max(0, y + k)) * w + x];
        a[y * w + x] = s / (2 * radius + 1);
      }
  }
  return a;
}

// Puts a text mask onto an image as colour with alpha, over a soft glow of GLOW colour.
void composite_text(Image& im, const std::vector<float>& mask, double r, double g, double b, double gr,
                    double gg, double gb, int glow_radius, double glow_strength) {
  std::vector<float> halo = glow_radius > 0 ? blur(mask, im.w, im.h, glow_radius) : std::vector<float>(mask.size());
  for (int i = 0; i < im.w * im.h; i++) {
    double t = mask[i], hl = clamp01(halo[i] * glow_strength);
    // The glow fills what the letter leaves uncovered: t = 0.5 and hl = 0.4 give a = 0.7. MASK
    // must have one entry per pixel of the image.
    double a = clamp01(t + hl * (1 - t));
    float* p = &im.px[i * 4];
    double pa = p[3];
    // "over" onto what the image holds (straight alpha)
    double na = a + pa * (1 - a);
    // Both layers are fully transparent here, and the divisions below would be 0 / 0.
    if (na <= 0) continue;
    // These colours are already weighted by coverage, so they are added without another factor A;
    // dividing by NA returns to straight alpha.
    double cr = (t * r + (1 - t) * hl * gr), cg = (t * g + (1 - t) * hl * gg), cb = (t * b + (1 - t) * hl * gb);
    p[0] = static_cast<float>((cr + p[0] * pa * (1 - a)) / na);
    p[1] = static_cast<float>((cg + p[1] * pa * (1 - a)) / na);
    p[2] = static_cast<float>((cb + p[2] * pa * (1 - a)) / na);
    p[3] = static_cast<float>(na);
  }
}

// The program's icon for desktops: a steel gear on a dark blue rounded square, "VYR" across it.
Image icon(bool& ok) {
  const int n = 256;
  Image im(n, n, 0, 0, 0, 0);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      // Pixel centres are mapped to -1..1, with y growing downward.
      double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      // rounded square: the distance to a square of half side 0.72, less a corner radius of 0.22
      double qx = std::max(fabs(dx) - 0.72, 0.0), qy = std::max(fabs(dy) - 0.72, 0.0);
      double inside = smooth(0.23, 0.21, sqrt(qx * qx + qy * qy));
      double r = sqrt(dx * dx + dy * dy), a = atan2(dy, dx);
      // Twelve waves around the circle make twelve teeth; the rim then moves between radius 0.70
      // and 0.80.
      double tooth = 0.5 + 0.5 * cos(a * 12);
      double outer = 0.70 + 0.10 * smooth(0.3, 0.7, tooth);
      // The product of a falling edge at the rim and a rising one near 0.21 leaves a ring with a
      // hole in the middle.
      double gear = smooth(outer + 0.01, outer - 0.01, r) * smooth(0.20, 0.22, r);
      // Brightest (0.5) at an angle of 0.8 radians, toward the lower right, and darkest (0.2)
      // opposite.
      double shade = 0.35 + 0.15 * cos(a - 0.8);
      double bg = 0.6 - 0.3 * r;
      im.set(x, y, 0.03 * bg + gear * shade * 0.8, 0.06 * bg + gear * shade * 0.9, 0.16 * bg + gear * shade,
             inside);
    }
  Font f;
  if (!load_font(f, std::string(kFontDir) + "DejaVuSans-Bold.ttf")) {
    ok = false;
    return im;
  }
  std::vector<float> mask(n * n);
  text_mask(f, mask, n, n, "VYR", 92, n / 2.0, 162, 4, false);
  composite_text(im, mask, 0.95, 0.97, 1.0, 0.3, 0.6, 1.0, 6, 2.0);
  return im;
}

}  // namespace

bool write_icon(const std::string& path) {
  bool ok = true;
  Image im = icon(ok);
  // Saving comes first in the expression so that the icon is written even when OK is already
  // false.
  return save(im, path, 4) && ok;
}

}  // namespace content
