// The picture type, its writers and the texture operators.
#include "content/textures/image.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

namespace content {
namespace tex {

// Paints with floating-point pixels and turns the result into image files. The noise functions
// hash integer lattice points, so a caller can fill a Field with heights, have light_height turn
// their slopes into brightness, and store the colours with Image::set. Pixel access goes through
// at(), which wraps coordinates, so filters and decals carry on across the edges. Colours may
// leave 0..1 while they are being worked on; encode clamps them, and save writes the bytes encode
// returns.
Image::Image(int w_, int h_, float r, float g, float b, float a) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4) {
  for (size_t i = 0; i < static_cast<size_t>(w) * h; i++) {
    px[i * 4] = r;
    px[i * 4 + 1] = g;
    px[i * 4 + 2] = b;
    px[i * 4 + 3] = a;
  }
}

void Image::set(int x, int y, Rgb c, double a) {
  float* p = at(x, y);
  p[0] = static_cast<float>(c.r);
  p[1] = static_cast<float>(c.g);
  p[2] = static_cast<float>(c.b);
  p[3] = static_cast<float>(a);
}

Rgb Image::get(int x, int y) const {
  const float* p = at(x, y);
  return Rgb{p[0], p[1], p[2]};
}

Rgb Image::sample(double u, double v) const {
  // Pixel centres lie at half steps. With w = 4, u = 0.125 gives x = 0, exactly pixel 0, while u =
  // 0 gives x = -0.5, an even blend of pixel 3 (wrapped from -1) and pixel 0.
  double x = u * w - 0.5, y = v * h - 0.5;
  int x0 = static_cast<int>(floor(x)), y0 = static_cast<int>(floor(y));
  double fx = x - x0, fy = y - y0;
  Rgb a = mix(get(x0, y0), get(x0 + 1, y0), fx), b = mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx);
  return mix(a, b, fy);
}

Rgb Image::mean() const {
  Rgb s;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) s = s + get(x, y);
  return s * (1.0 / (static_cast<double>(w) * h));
}

namespace {

// stb calls this repeatedly with pieces of the file, so each piece is appended to the vector
// passed as the context.
void append_bytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(ctx);
  const auto* d = static_cast<const unsigned char*>(data);
  out->insert(out->end(), d, d + size);
}

}  // namespace

std::vector<unsigned char> encode(const Image& im, const std::string& ext, int comp, int jpeg_quality) {
  std::vector<unsigned char> b(static_cast<size_t>(im.w) * im.h * comp);
  for (size_t i = 0; i < static_cast<size_t>(im.w) * im.h; i++)
    for (int c = 0; c < comp; c++) {
      // Clamping comes before the byte conversion because painters may overshoot 1. Rounding goes
      // to the nearest step, so 0.5 becomes 128.
      float v = std::min(1.0f, std::max(0.0f, im.px[i * 4 + c]));
      b[i * comp + c] = static_cast<unsigned char>(lrintf(v * 255.0f));
    }
  std::vector<unsigned char> out;
  int ok = 0;
  if (ext == ".png") ok = stbi_write_png_to_func(append_bytes, &out, im.w, im.h, comp, b.data(), im.w * comp);
  else if (ext == ".tga") ok = stbi_write_tga_to_func(append_bytes, &out, im.w, im.h, comp, b.data());
  else if (ext == ".jpg") ok = stbi_write_jpg_to_func(append_bytes, &out, im.w, im.h, comp, b.data(), jpeg_quality);
  // Drops partial output, so an empty vector marks every failure, an unknown extension included.
  if (!ok) out.clear();
  return out;
}

bool save(const Image& im, const std::string& path, int comp, int jpeg_quality) {
  // The last four characters choose the format, case-sensitively: "a.png" gives ".png". If
  // encoding fails, the file is not opened and an existing one keeps its contents.
  std::vector<unsigned char> b = path.size() > 4 ? encode(im, path.substr(path.size() - 4), comp, jpeg_quality)
                                                 : std::vector<unsigned char>();
  FILE* f = b.empty() ? nullptr : fopen(path.c_str(), "wb");
  bool ok = f != nullptr && fwrite(b.data(), 1, b.size(), f) == b.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts as a write error too.
  if (f != nullptr && fclose(f) != 0) ok = false;
  if (!ok) fprintf(stderr, "vyr_content_gen: cannot write %s\n", path.c_str());
  return ok;
}

double hash2(int x, int y, int seed) {
  // Unsigned arithmetic makes overflow and negative coordinates well defined. The low 24 bits are
  // kept, and dividing by 2^24 - 1 lets the result reach both 0 and 1.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffffff) / 16777215.0;
}

double vnoise(double x, double y, int period, int seed) {
  int xi = static_cast<int>(floor(x)), yi = static_cast<int>(floor(y));
  double fx = x - xi, fy = y - yi;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  // The second modulo handles negative cells: with period 8, cell 8 becomes 0 and cell -1 becomes
  // 7.
  auto wrap = [period](int a) { return period > 0 ? ((a % period) + period) % period : a; };
  auto g = [&](int a, int b) { return hash2(wrap(a), wrap(b), seed); };
  double v0 = g(xi, yi) + (g(xi + 1, yi) - g(xi, yi)) * fx;
  double v1 = g(xi, yi + 1) + (g(xi + 1, yi + 1) - g(xi, yi + 1)) * fx;
  return v0 + (v1 - v0) * fy;
}

double fbm(double px, double py, int w, int base, int octaves, int seed) {
  double sum = 0, amp = 0.5, norm = 0;
  int n = base;
  for (int o = 0; o < octaves; o++) {
    // The cell count doubles as the period, so each octave closes at the tile edge: at px = w the
    // coordinate is n, which wraps to 0. The seed step gives the octaves different lattices.
    sum += amp * vnoise(px * n / w, py * n / w, n, seed + o * 17);
    norm += amp;
    amp *= 0.5;
    n *= 2;
  }
  // Dividing by the summed weights keeps 0..1; three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. At
  // least one octave is needed.
  return sum / norm;
}

double fbm_world(double x, double y, double freq, int octaves, int seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; o++) {
    // The per-octave offsets keep the lattice lines of different octaves from meeting at the world
    // origin.
    sum += amp * vnoise(x * freq + 0.37 * o, y * freq + 0.71 * o, 0, seed + o * 17);
    norm += amp;
    amp *= 0.5;
    freq *= 2;
  }
  return sum / norm;
}

void cells(double px, double py, int w, int n, int seed, double& d1, double& d2, double& id) {
  double x = px * n / w, y = py * n / w;
  int cx = static_cast<int>(floor(x)), cy = static_cast<int>(floor(y));
  d1 = d2 = 1e9;
  id = 0;
  for (int j = -1; j <= 1; j++)
    for (int i = -1; i <= 1; i++) {
      int gx = ((cx + i) % n + n) % n, gy = ((cy + j) % n + n) % n;
      // The hash uses the wrapped cell but the position uses the unwrapped one. With n = 8, the
      // neighbour left of cell 0 has cell 7's point, placed between -1 and 0, so distances stay
      // right across the edge.
      double fx = cx + i + hash2(gx, gy, seed), fy = cy + j + hash2(gx, gy, seed + 1);
      double d = sqrt((fx - x) * (fx - x) + (fy - y) * (fy - y));
      if (d < d1) {
        // The former nearest point becomes the second nearest before it is overwritten.
        d2 = d1;
        d1 = d;
        id = hash2(gx, gy, seed + 2);
      } else if (d < d2) {
        d2 = d;
      }
    }
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

double smooth(double e0, double e1, double x) {
  // The edges must differ, but e0 may be the larger, which gives a falling ramp: smooth(7, 4, d)
  // is 0 at d = 7, 0.5 at 5.5 and 1 at 4.
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

Field blur(const Field& f, int radius) {
  Field a = f, b(f.w, f.h);
  const float k = 1.0f / (2 * radius + 1);
  // Each pass averages rows into b, then columns back into a. The second buffer keeps the sums
  // from reading pixels already averaged.
  for (int pass = 0; pass < 3; pass++) {
    for (int y = 0; y < f.h; y++)
      for (int x = 0; x < f.w; x++) {
        float s = 0;
        for (int d = -radius; d <= radius; d++) s += a.at(x + d, y);
        b.at(x, y) = s * k;
      }
    for (int y = 0; y < f.h; y++)
      for (int x = 0; x < f.w; x++) {
        float s = 0;
        for (int d = -radius; d <= radius; d++) s += b.at(x, y + d);
        a.at(x, y) = s * k;
      }
  }
  return a;
}

Field light_height(const Field& h, double depth, double lx, double ly, double lz) {
  double l = sqrt(lx * lx + ly * ly + lz * lz);
  lx /= l;
  ly /= l;
  lz /= l;
  Field out(h.w, h.h);
  for (int y = 0; y < h.h; y++)
    for (int x = 0; x < h.w; x++) {
      // the normal of the surface z = depth * h from central differences; image rows run down (-y)
      double dx = (h.at(x + 1, y) - h.at(x - 1, y)) * depth * 0.5;
      double dy = -(h.at(x, y + 1) - h.at(x, y - 1)) * depth * 0.5;
      double n = sqrt(dx * dx + dy * dy + 1);
      double d = (-dx * lx - dy * ly + lz) / n;
      // Dividing by lz makes flat ground exactly 1; slopes towards the light exceed 1, up to 1 /
      // lz. This needs lz above 0.
      out.at(x, y) = static_cast<float>(std::max(0.0, d) / lz);
    }
  return out;
}

double curve(double v, std::initializer_list<double> xy) {
  const double* p = xy.begin();
  size_t n = xy.size() / 2;
  if (n == 0) return v;
  if (v <= p[0]) return p[1];
  // Points must come in rising x; values outside them take the end heights. For {0, 0, 0.5, 0.8,
  // 1, 1} and v = 0.25, t is 0.5 and the result 0.4.
  for (size_t i = 1; i < n; i++)
    if (v <= p[i * 2]) {
      double t = (v - p[i * 2 - 2]) / (p[i * 2] - p[i * 2 - 2]);
      return p[i * 2 - 1] + (p[i * 2 + 1] - p[i * 2 - 1]) * t;
    }
  return p[n * 2 - 1];
}

bool text(Field& mask, const std::string& font, const std::string& s, double px, double cx, double baseline) {
  std::string path = "/usr/share/fonts/truetype/dejavu/" + font;
  FILE* fp = fopen(path.c_str(), "rb");
  if (!fp) {
    fprintf(stderr, "vyr_content_gen: font %s not found\n", path.c_str());
    return false;
  }
  std::vector<unsigned char> data;
  unsigned char buf[65536];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, fp)) > 0) data.insert(data.end(), buf, buf + got);
  fclose(fp);
  stbtt_fontinfo info;
  // The font info keeps pointing into data, so data must outlive all the glyph calls below.
  if (data.empty() || stbtt_InitFont(&info, data.data(), 0) == 0) return false;
  float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
  // The advances are summed first so that the string can start half its width left of cx. Each
  // byte is taken as one code point, so UTF-8 sequences are not decoded.
  double width = 0;
  for (size_t i = 0; i < s.size(); i++) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&info, static_cast<unsigned char>(s[i]), &adv, &lsb);
    width += adv * scale;
  }
  double x = cx - width / 2;
  for (unsigned char c : s) {
    int adv, lsb, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(&info, c, &adv, &lsb);
    stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &x0, &y0, &x1, &y1);
    int gw = x1 - x0, gh = y1 - y0;
    // A space has an empty box: nothing is drawn, but x still advances.
    if (gw > 0 && gh > 0) {
      std::vector<unsigned char> g(static_cast<size_t>(gw) * gh);
      stbtt_MakeCodepointBitmap(&info, g.data(), gw, gh, gw, scale, scale, c);
      int ox = static_cast<int>(lround(x)) + x0, oy = static_cast<int>(lround(baseline)) + y0;
      for (int yy = 0; yy < gh; yy++)
        for (int xx = 0; xx < gw; xx++) {
          float& m = mask.at(ox + xx, oy + yy);
          // Taking the maximum keeps a neighbouring glyph's pixels where boxes overlap.
          m = std::max(m, g[yy * gw + xx] / 255.0f);
        }
    }
    x += adv * scale;
  }
  return true;
}

void decal(Image& im, const Field& mask, Rgb c, double opacity) {
  for (int y = 0; y < im.h; y++)
    for (int x = 0; x < im.w; x++) {
      double t = clamp01(mask.at(x, y) * opacity);
      // The picture's alpha is passed back in, since set would otherwise reset it to 1.
      if (t > 0) im.set(x, y, mix(im.get(x, y), c, t), im.at(x, y)[3]);
    }
}

}  // namespace tex
}  // namespace content
