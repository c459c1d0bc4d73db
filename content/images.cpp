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
  std::string ext = path.substr(path.size() - 4);
  int ok = 0;
  if (ext == ".png") ok = stbi_write_png(path.c_str(), im.w, im.h, comp, b.data(), im.w * comp);
  else if (ext == ".tga") ok = stbi_write_tga(path.c_str(), im.w, im.h, comp, b.data());
  else if (ext == ".jpg") ok = stbi_write_jpg(path.c_str(), im.w, im.h, comp, b.data(), 92);
  if (!ok) fprintf(stderr, "vyr_content_gen: cannot write %s\n", path.c_str());
  return ok != 0;
}

// Tileable value noise on a lattice of PERIOD cells, and its sum over octaves.
double hash2(int x, int y, int seed) {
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
  auto g = [&](int a, int b) { return hash2(((a % period) + period) % period, ((b % period) + period) % period, seed); };
  double v0 = g(xi, yi) + (g(xi + 1, yi) - g(xi, yi)) * fx;
  double v1 = g(xi, yi + 1) + (g(xi + 1, yi + 1) - g(xi, yi + 1)) * fx;
  return v0 + (v1 - v0) * fy;
}

// Fractal noise over a W-pixel tile, starting with BASE cells across; 0..1.
double fbm(double px, double py, int w, int base, int octaves, int seed) {
  double sum = 0, amp = 0.5, norm = 0;
  int cells = base;
  for (int o = 0; o < octaves; o++) {
    sum += amp * vnoise(px * cells / w, py * cells / w, cells, seed + o * 17);
    norm += amp;
    amp *= 0.5;
    cells *= 2;
  }
  return sum / norm;
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
double smooth(double e0, double e1, double x) {
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// ---- scene textures ----

Image floor_plate() {
  const int n = 256;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      // raised lozenges on a diagonal lattice, alternating direction
      int cx = x / 32, cy = y / 32;
      double lx = (x % 32) - 16 + 0.5, ly = (y % 32) - 16 + 0.5;
      double a = ((cx + cy) % 2) ? 0.7854 : -0.7854;
      double u = lx * cos(a) - ly * sin(a), v = lx * sin(a) + ly * cos(a);
      double lozenge = smooth(1.0, 0.0, (u * u) / 100.0 + (v * v) / 6.0);
      double grime = fbm(x, y, n, 4, 5, 11);
      double base = 0.36 + 0.12 * grime + 0.25 * lozenge - (v > 0 ? 0.08 * lozenge : 0);
      im.set(x, y, base * 0.95, base * 0.97, base * 1.02);
    }
  return im;
}

Image concrete() {
  const int n = 256;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double f = fbm(x, y, n, 8, 6, 23);
      double stain = smooth(0.55, 0.75, fbm(x, y * 0.5, n, 3, 4, 29)) * (1.0 - y / 256.0);
      double seam = (x % 128 < 2 || y % 128 < 2) ? 0.6 : 1.0;
      double v = (0.48 + 0.22 * f - 0.12 * stain) * seam;
      im.set(x, y, v * 1.0, v * 0.98, v * 0.93);
    }
  return im;
}

Image rust() {
  const int n = 256;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double f = fbm(x, y, n, 6, 6, 41);
      double patch = smooth(0.45, 0.6, fbm(x, y, n, 3, 4, 43));
      double r = 0.42 + 0.25 * f, g = 0.40 + 0.18 * f, b = 0.40 + 0.15 * f;  // painted steel
      double rr = 0.45 + 0.3 * f, rg = 0.22 + 0.15 * f, rb = 0.08 + 0.05 * f;  // rust
      double t = patch;
      double rivet = 0;
      int mx = x % 64, my = y % 64;
      if ((mx - 6) * (mx - 6) + (my - 6) * (my - 6) < 12) rivet = 0.25;
      double edge = (x % 128 < 2 || y % 128 < 2) ? 0.55 : 1.0;
      im.set(x, y, (r + (rr - r) * t + rivet) * edge, (g + (rg - g) * t + rivet) * edge,
             (b + (rb - b) * t + rivet) * edge);
    }
  return im;
}

Image steel() {
  const int n = 256;
  Image im(n, n);
  Rng rng(7);
  std::vector<double> streak(n);
  for (int y = 0; y < n; y++) streak[y] = rng.uniform();
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double s = 0.5 * streak[y] + 0.5 * vnoise(x / 64.0, y * 1.0, 4, 5);
      double v = 0.55 + 0.12 * s + 0.08 * fbm(x, y, n, 4, 3, 51);
      im.set(x, y, v * 0.95, v * 0.98, v * 1.05);
    }
  return im;
}

Image hazard() {
  const int n = 128;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      bool yellow = ((x + y) / 32) % 2 == 0;
      double wear = smooth(0.6, 0.8, fbm(x, y, n, 8, 4, 61));
      double r = yellow ? 0.95 : 0.08, g = yellow ? 0.72 : 0.08, b = yellow ? 0.05 : 0.07;
      im.set(x, y, r * (1 - wear) + 0.35 * wear, g * (1 - wear) + 0.33 * wear, b * (1 - wear) + 0.3 * wear);
    }
  return im;
}

Image belt() {
  const int n = 128;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double rib = (x % 16 < 3) ? 0.12 : 0.0;
      double v = 0.10 + rib + 0.06 * fbm(x, y, n, 8, 3, 71);
      double edge = (y < 6 || y > n - 7) ? 0.35 : 0.0;
      im.set(x, y, v + edge * 0.8, v + edge * 0.6, v);
    }
  return im;
}

Image grate() {
  const int n = 128;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      bool bar = (x % 16 < 4) || (y % 32 < 3);
      double v = 0.32 + 0.15 * fbm(x, y, n, 8, 3, 81);
      im.set(x, y, v, v * 0.97, v * 0.9, bar ? 1.0 : 0.0);
    }
  return im;
}

// Sphere map of a factory: bright skylights above, a warm horizon, dark floor below.
Image chrome_env() {
  const int n = 256;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double u = (x + 0.5) / n * 2 - 1, v = 1 - (y + 0.5) / n * 2;
      double r2 = u * u + v * v;
      if (r2 > 1) {
        im.set(x, y, 0.1, 0.1, 0.12);
        continue;
      }
      double nz = sqrt(1 - r2);
      // reflected direction of a view along -z: r = 2 n (n.z) - z
      double ry = 2 * v * nz;
      double rx = 2 * u * nz;
      double up = ry;  // -1 floor .. 1 ceiling
      double sky = smooth(-0.1, 0.6, up);
      double horizon = exp(-up * up * 30.0);
      double windows = 0;
      double ang = atan2(rx, 2 * nz * nz - 1);
      if (up > 0.3 && fmod(fabs(ang) * 4.0, 1.0) < 0.5) windows = 0.5 * smooth(0.3, 0.5, up);
      double r = 0.08 + 0.55 * sky + 0.55 * horizon + windows;
      double g = 0.08 + 0.6 * sky + 0.35 * horizon + windows;
      double b = 0.10 + 0.75 * sky + 0.15 * horizon + windows;
      im.set(x, y, r, g, b);
    }
  return im;
}

Image radial(int n, double r0, double g0, double b0, double falloff, bool alpha) {
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      double d = sqrt(dx * dx + dy * dy);
      double v = pow(clamp01(1 - d), falloff);
      if (alpha) im.set(x, y, r0, g0, b0, v);
      else im.set(x, y, r0 * v, g0 * v, b0 * v);
    }
  return im;
}

Image spark() {
  const int n = 64;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      double d = sqrt(dx * dx + dy * dy);
      double core = pow(clamp01(1 - d * 2.2), 1.5);
      double halo = pow(clamp01(1 - d), 3.0);
      im.set(x, y, core + 0.9 * halo, core + 0.55 * halo, core * 0.8 + 0.2 * halo);
    }
  return im;
}

Image steam() {
  const int n = 64;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      double d = sqrt(dx * dx + dy * dy);
      double v = pow(clamp01(1 - d), 1.6) * (0.55 + 0.45 * fbm(x, y, n, 4, 4, 91));
      im.set(x, y, v * 0.55, v * 0.58, v * 0.62);
    }
  return im;
}

Image molten() {
  const int n = 256;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double f = fbm(x, y, n, 4, 6, 101);
      double cracks = fabs(fbm(x, y, n, 8, 4, 103) - 0.5) * 2;  // ridges near 0
      double heat = clamp01(1.2 * f + 0.6 * (1 - smooth(0.0, 0.25, cracks)) - 0.3);
      double crust = smooth(0.55, 0.35, heat);
      double r = 0.25 + 1.2 * heat, g = 0.05 + 0.75 * heat * heat, b = 0.02 + 0.3 * pow(heat, 4);
      im.set(x, y, r * (1 - 0.8 * crust), g * (1 - 0.85 * crust), b * (1 - 0.9 * crust));
    }
  return im;
}

Image window_glass() {
  const int n = 128;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      bool frame = (x % 64 < 4) || (y % 64 < 4);
      double dirt = fbm(x, y, n, 4, 4, 111);
      if (frame) im.set(x, y, 0.2, 0.22, 0.25, 1.0);
      else im.set(x, y, 0.55 + 0.2 * dirt, 0.7 + 0.15 * dirt, 0.8, 0.25 + 0.25 * dirt);
    }
  return im;
}

Image signal() {
  const int n = 128;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      double d = sqrt(dx * dx + dy * dy);
      double lens = d < 0.8 ? 0.75 + 0.25 * cos(d * 40.0) * (1 - d) : (d < 0.92 ? 0.15 : 0.3);
      double hot = pow(clamp01(1 - d * 1.4), 2.0);
      double v = clamp01(lens * 0.8 + hot);
      im.set(x, y, v, v, v);
    }
  return im;
}

Image control_panel() {
  const int n = 256;
  Image im(n, n);
  Rng rng(121);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double v = 0.22 + 0.06 * fbm(x, y, n, 8, 3, 123);
      im.set(x, y, v, v * 1.05, v * 1.1);
    }
  // buttons and gauges in a grid
  for (int gy = 0; gy < 4; gy++)
    for (int gx = 0; gx < 4; gx++) {
      int cx = 32 + gx * 64, cy = 32 + gy * 64;
      int kind = static_cast<int>(rng.uniform() * 3);
      double r = 0.9, g = 0.2, b = 0.1;
      if (kind == 1) { r = 0.2; g = 0.9; b = 0.3; }
      if (kind == 2) { r = 0.95; g = 0.75; b = 0.1; }
      for (int y = -22; y <= 22; y++)
        for (int x = -22; x <= 22; x++) {
          double d = sqrt(static_cast<double>(x * x + y * y));
          if (d < 12) im.set(cx + x, cy + y, r * (1.1 - d / 24), g * (1.1 - d / 24), b * (1.1 - d / 24));
          else if (d < 15) im.set(cx + x, cy + y, 0.55, 0.55, 0.58);
          else if (abs(x) < 22 && y > 17 && y < 20) im.set(cx + x, cy + y, 0.8, 0.8, 0.75);
        }
    }
  return im;
}

Image brick() {
  const int n = 256;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      int row = y / 32;
      int xo = (x + (row % 2) * 32) % 64;
      bool mortar = (y % 32 < 3) || (xo < 3);
      double f = fbm(x, y, n, 16, 4, 131);
      double soot = smooth(0.4, 0.8, fbm(x, y, n, 2, 3, 133)) * 0.5;
      if (mortar) im.set(x, y, 0.3 - soot * 0.2, 0.28 - soot * 0.2, 0.26 - soot * 0.2);
      else {
        double tone = hash2(x / 64 + (row % 2), row, 137) * 0.15;
        im.set(x, y, (0.45 + tone + 0.15 * f) * (1 - soot), (0.2 + 0.1 * f) * (1 - soot), (0.14 + 0.06 * f) * (1 - soot));
      }
    }
  return im;
}

// ---- text ----

struct Font {
  std::vector<unsigned char> data;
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
  f.ok = got == f.data.size() && n > 0 && stbtt_InitFont(&f.info, f.data.data(), 0) != 0;
  return f.ok;
}

const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Coverage of TEXT in a W x H mask, its baseline at BASELINE, centred on CX (or starting at CX when
// LEFT), PX pixels high, with extra letter spacing TRACK.
void text_mask(Font& f, std::vector<float>& mask, int w, int h, const std::string& text, double px,
               double cx, double baseline, double track, bool left) {
  float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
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
    if (gw > 0 && gh > 0) {
      std::vector<unsigned char> g(gw * gh);
      stbtt_MakeCodepointBitmap(&f.info, g.data(), gw, gh, gw, scale, scale, c);
      int ox = static_cast<int>(lround(x)) + x0, oy = static_cast<int>(lround(baseline)) + y0;
      for (int yy = 0; yy < gh; yy++)
        for (int xx = 0; xx < gw; xx++) {
          int tx = ox + xx, ty = oy + yy;
          if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
          float v = g[yy * gw + xx] / 255.0f;
          mask[ty * w + tx] = std::max(mask[ty * w + tx], v);
        }
    }
    x += adv * scale + track;
    if (i + 1 < text.size()) x += scale * stbtt_GetCodepointKernAdvance(&f.info, c, (unsigned char)text[i + 1]);
  }
}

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
    double a = clamp01(t + hl * (1 - t));
    float* p = &im.px[i * 4];
    double pa = p[3];
    // "over" onto what the image holds (straight alpha)
    double na = a + pa * (1 - a);
    if (na <= 0) continue;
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
      double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      // rounded square: the distance to a square of half side 0.72, less a corner radius of 0.22
      double qx = std::max(fabs(dx) - 0.72, 0.0), qy = std::max(fabs(dy) - 0.72, 0.0);
      double inside = smooth(0.23, 0.21, sqrt(qx * qx + qy * qy));
      double r = sqrt(dx * dx + dy * dy), a = atan2(dy, dx);
      double tooth = 0.5 + 0.5 * cos(a * 12);
      double outer = 0.70 + 0.10 * smooth(0.3, 0.7, tooth);
      double gear = smooth(outer + 0.01, outer - 0.01, r) * smooth(0.20, 0.22, r);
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

bool write_scene_textures(const std::string& dir) {
  bool ok = true;
  ok = save(floor_plate(), dir + "/floor.jpg", 3) && ok;
  ok = save(concrete(), dir + "/concrete.jpg", 3) && ok;
  ok = save(rust(), dir + "/rust.jpg", 3) && ok;
  ok = save(steel(), dir + "/steel.jpg", 3) && ok;
  ok = save(hazard(), dir + "/hazard.png", 3) && ok;
  ok = save(belt(), dir + "/belt.jpg", 3) && ok;
  ok = save(grate(), dir + "/grate.tga", 4) && ok;
  ok = save(chrome_env(), dir + "/chrome.jpg", 3) && ok;
  ok = save(radial(128, 1.0, 0.85, 0.6, 2.2, false), dir + "/glow.png", 3) && ok;
  ok = save(spark(), dir + "/spark.tga", 3) && ok;
  ok = save(steam(), dir + "/steam.png", 3) && ok;
  ok = save(molten(), dir + "/molten.jpg", 3) && ok;
  ok = save(window_glass(), dir + "/window.png", 4) && ok;
  ok = save(signal(), dir + "/signal.png", 3) && ok;
  ok = save(control_panel(), dir + "/panel.jpg", 3) && ok;
  ok = save(brick(), dir + "/brick.jpg", 3) && ok;
  return ok;
}

bool write_icon(const std::string& path) {
  bool ok = true;
  Image im = icon(ok);
  return save(im, path, 4) && ok;
}

}  // namespace content
