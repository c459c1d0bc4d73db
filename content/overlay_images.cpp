// The overlay images (folder "Textures"): the title logo, the lines of the title, the credits and the
// end title, the backgrounds (the end title's with its gears drawn in), gears and the glow line the
// overlays move about; and the program's icon.
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/overlay_images.h"
#include "content/textures/image.h"
#include "content/typeset.h"

namespace content {

namespace {

const double kPi = 3.14159265358979323846;

// The generator's picture type (RGBA, 0..1, rows from the top, straight alpha), with the two ways the
// overlay images fill it.
struct Canvas : tex::Image {
  Canvas(int w_, int h_, float r = 0, float g = 0, float b = 0, float a = 1) : tex::Image(w_, h_, r, g, b, a) {}
  void set(int x, int y, double r, double g, double b, double a = 1.0) { tex::Image::set(x, y, tex::rgb(r, g, b), a); }
  // Lays colour (R, G, B) with coverage A over what the pixel holds (straight alpha).
  void over(int i, double r, double g, double b, double a) {
    float* p = &px[static_cast<size_t>(i) * 4];
    const double pa = p[3], na = a + pa * (1 - a);
    if (na <= 0) return;
    p[0] = static_cast<float>((r * a + p[0] * pa * (1 - a)) / na);
    p[1] = static_cast<float>((g * a + p[1] * pa * (1 - a)) / na);
    p[2] = static_cast<float>((b * a + p[2] * pa * (1 - a)) / na);
    p[3] = static_cast<float>(na);
  }
};

bool save(const Canvas& im, const std::string& path, int comp) { return tex::save(im, path, comp, 92); }

using tex::clamp01;
using tex::fbm;
using tex::smooth;
using tex::vnoise;

// Three box blurs of RADIUS, close to a Gaussian; outside the mask counts as empty.
Mask blur(const Mask& m, int radius) {
  Mask a = m, b(m.w, m.h);
  const float norm = 1.0f / (2 * radius + 1);
  for (int pass = 0; pass < 3; pass++) {
    for (int y = 0; y < m.h; y++) {
      float s = 0;
      for (int k = -radius; k <= radius; k++) s += a.at(k, y);
      for (int x = 0; x < m.w; x++) {
        b.v[y * m.w + x] = s * norm;
        s += a.at(x + radius + 1, y) - a.at(x - radius, y);
      }
    }
    for (int x = 0; x < m.w; x++) {
      float s = 0;
      for (int k = -radius; k <= radius; k++) s += b.at(x, k);
      for (int y = 0; y < m.h; y++) {
        a.v[y * m.w + x] = s * norm;
        s += b.at(x, y + radius + 1) - b.at(x, y - radius);
      }
    }
  }
  return a;
}

// A soft shadow or glow of MASK: its blur in colour (R, G, B) at STRENGTH, laid under what the canvas
// holds (the canvas is expected to be empty where the shadow shows).
void halo(Canvas& im, const Mask& mask, int radius, double strength, double r, double g, double b) {
  const Mask soft = blur(mask, radius);
  for (int i = 0; i < im.w * im.h; i++) im.over(i, r, g, b, clamp01(soft.v[i] * strength));
}

// Flat text of MASK in colour (R, G, B) over what the canvas holds.
void ink(Canvas& im, const Mask& mask, double r, double g, double b) {
  for (int i = 0; i < im.w * im.h; i++)
    if (mask.v[i] > 0) im.over(i, r, g, b, mask.v[i]);
}

// The logo: letters of brushed steel with a rounded bevel lit from the upper left, a dark rim that
// keeps them apart from any background, and a blue glow around them.
void logo(Canvas& im, const Mask& letters, int bevel, double glow) {
  // a blue glow, wide and faint, then a narrow dark rim
  halo(im, letters, bevel * 3, glow, 0.25, 0.55, 1.0);
  halo(im, letters, 2, 2.5, 0.02, 0.03, 0.06);
  // the bevel's height: 0 on the outline, rising to 1 a bevel's width inside
  const Mask soft = blur(letters, bevel / 2);
  auto height = [&](int x, int y) { return smooth(0.5, 1.0, soft.at(x, y)) * letters.at(x, y); };
  const double lx = -0.45, ly = -0.6, lz = 0.66;  // towards the light, image y down
  for (int y = 0; y < im.h; y++)
    for (int x = 0; x < im.w; x++) {
      const float cover = letters.at(x, y);
      if (cover <= 0) continue;
      const double gx = (height(x + 1, y) - height(x - 1, y)) * bevel * 0.9;
      const double gy = (height(x, y + 1) - height(x, y - 1)) * bevel * 0.9;
      const double nl = sqrt(gx * gx + gy * gy + 1);
      const double nx = -gx / nl, ny = -gy / nl, nz = 1 / nl;
      const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
      // the half vector of the light and a viewer straight in front
      const double hx = lx, hy = ly, hz = lz + 1, hl = sqrt(hx * hx + hy * hy + hz * hz);
      const double spec = pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 40);
      // steel: light at the top, a cool darker band below the middle, fine horizontal brushing
      const double v = static_cast<double>(y) / im.h;
      const double brush = 0.06 * (vnoise(x / 90.0, y * 0.9, 1 << 12, 7) - 0.5);
      const double tone = 0.78 - 0.38 * smooth(0.3, 0.75, v) + 0.12 * smooth(0.75, 1.0, v) + brush;
      const double shade = 0.45 + 0.75 * diffuse;
      im.over(y * im.w + x, clamp01(tone * 0.92 * shade + spec), clamp01(tone * 0.97 * shade + spec),
              clamp01(tone * 1.08 * shade + spec), cover);
    }
}

// Largest size up to PX at which LINE fits in WIDTH.
Line fitted(Line line, double width) {
  while (line.px > 8 && line_width(line) > width) line.px *= 0.97;
  return line;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// ---- backgrounds and shapes ----

Canvas intro_bg() {
  const int n = 512;
  Canvas im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double dx = x / static_cast<double>(n) - 0.5, dy = y / static_cast<double>(n) - 0.55;
      double vig = clamp01(1.0 - 1.6 * (dx * dx + dy * dy));
      double grid = ((x % 32) == 0 || (y % 32) == 0) ? 0.05 : 0.0;
      double f = fbm(x, y, n, 4, 4, 141) * 0.06;
      im.set(x, y, (0.02 + f + grid) * vig, (0.04 + f + grid * 1.2) * vig, (0.08 + 1.5 * f + grid * 1.6) * vig);
    }
  return im;
}

Canvas hatter_bg() {
  const int n = 512;
  Canvas im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double t = y / static_cast<double>(n);
      double f = fbm(x, y, n, 4, 5, 151);
      double streak = 0.04 * vnoise(x / 8.0, y / 128.0, 64, 153);
      im.set(x, y, 0.05 + 0.10 * t + 0.05 * f + streak, 0.07 + 0.14 * t + 0.05 * f + streak,
             0.12 + 0.22 * t + 0.06 * f + streak);
    }
  return im;
}

Canvas gear_image(int teeth) {
  const int n = 512;
  Canvas im(n, n, 1, 1, 1, 0);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      double r = sqrt(dx * dx + dy * dy), a = atan2(dy, dx);
      double tooth = 0.5 + 0.5 * cos(a * teeth);
      double outer = 0.82 + 0.12 * smooth(0.3, 0.7, tooth);
      double in = smooth(outer + 0.01, outer - 0.01, r) * smooth(0.16, 0.18, r);
      // six spoke holes
      double ha = fmod(a + 2 * kPi, kPi / 3) - kPi / 6;
      double hole = (r > 0.3 && r < 0.62 && fabs(ha) < 0.33) ? 1.0 : 0.0;
      double v = in * (1 - hole);
      double shade = 0.75 + 0.25 * cos(a - 0.8);
      // colour premultiplied by the coverage: the overlays add it to the picture
      im.set(x, y, shade * v, shade * v, shade * v, v);
    }
  return im;
}

// The end title's background: the title's background with the title's two gears laid into it, turned as
// they stand halfway through the end title. An additive layer costs its whole area on a software
// rasteriser, and gears this large cost nearly a screen a frame; in the picture they cost nothing, and
// the background's slow push still moves them. The picture covers the overlay space (1024 x 768, y up)
// as the background's last key does; each gear adds its image times its strength, as the additive
// layer would.
Canvas outro_bg(const Canvas& bg, const Canvas& big, const Canvas& small) {
  struct Gear {
    const Canvas& image;
    double x, y, size, degrees, strength;
  } gears[2] = {{big, 820, 300, 760, 100, 45 / 255.0}, {small, 210, 560, 420, -165, 35 / 255.0}};
  // as large as the title's background: a larger picture, shrunk onto the screen without mipmaps,
  // costs more to read on a software rasteriser than this one stretched
  const int n = bg.w;
  Canvas im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      const double u = (x + 0.5) / n, v = (y + 0.5) / n;
      tex::Rgb c = bg.get(x, y);
      const double sx = u * 1024, sy = 768 - v * 768;
      for (const Gear& g : gears) {
        // the screen point in the gear's own frame: turned back by its rotation about its centre
        const double a = g.degrees * kPi / 180, dx = sx - g.x, dy = sy - g.y;
        const double lx = dx * cos(a) + dy * sin(a), ly = -dx * sin(a) + dy * cos(a);
        const double gu = lx / g.size + 0.5, gv = 0.5 - ly / g.size;
        if (gu <= 0 || gu >= 1 || gv <= 0 || gv >= 1) continue;
        c = c + g.image.sample(gu, gv) * g.strength;  // the gear's colour is premultiplied
      }
      im.set(x, y, clamp01(c.r), clamp01(c.g), clamp01(c.b));
    }
  return im;
}

Canvas glow_line() {
  const int w = 256, h = 32;
  Canvas im(w, h, 1, 1, 1, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double dy = fabs((y + 0.5) - h / 2.0) / (h / 2.0);
      double dx = fabs((x + 0.5) - w / 2.0) / (w / 2.0);
      double v = pow(clamp01(1 - dy), 4) * smooth(1.0, 0.6, dx);
      im.set(x, y, (0.7 + 0.3 * (1 - dy)) * v, (0.85 + 0.15 * (1 - dy)) * v, v, v);  // premultiplied
    }
  return im;
}

// ---- type ----
// The text images are drawn 1024 wide; their lines sit on a grid of 8 pixels (baselines and left edges).

const char* kBold = "DejaVuSans-Bold.ttf";
const char* kBook = "DejaVuSans.ttf";
const char* kLight = "DejaVuSans-ExtraLight.ttf";

Canvas title(bool& ok) {
  Canvas im(1024, 256, 0.5, 0.7, 1.0, 0);
  Mask m(1024, 256);
  ok = set_line(m, {kBold, "VYR", 208, 0.06}, 512, 200, Align::centre) && ok;
  logo(im, m, 12, 0.9);
  return im;
}

Canvas subtitle(bool& ok) {
  Canvas im(1024, 128, 0, 0, 0, 0);
  Mask m(1024, 128);
  ok = set_line(m, fitted({kLight, "a machine dream in one hundred and twenty-nine seconds", 36, 0.02}, 960), 512, 80,
                Align::centre) && ok;
  halo(im, m, 3, 1.2, 0.0, 0.02, 0.06);
  // the light weight at this size needs a little body: the mask twice
  for (float& v : m.v) v = std::min(1.0f, v * 1.6f);
  ink(im, m, 0.86, 0.92, 1.0);
  return im;
}

Canvas engine_line(bool& ok) {
  Canvas im(1024, 128, 0, 0, 0, 0);
  Mask m(1024, 128);
  ok = set_line(m, {kBook, upper("running on the Quarvex engine"), 22, 0.32}, 512, 72, Align::centre) && ok;
  halo(im, m, 3, 1.5, 0.05, 0.02, 0.0);
  ink(im, m, 1.0, 0.74, 0.4);
  return im;
}

// A credit: a number and the role in small spaced capitals, the credit in bold below, a detail line in
// the light weight under it, all from one left edge.
struct Credit {
  const char* role;
  const char* credit;
  const char* detail;
};

// The credit images are drawn at two thirds of their size and move right by 45 while they show; from
// image x 128 the text starts 72 in from the overlay's left edge where it holds.
Canvas credit(int index, const Credit& c, bool& ok) {
  const double left = 128, width = 1024 - left - 32;
  Canvas im(1024, 256, 0, 0, 0, 0);
  Mask role(1024, 256), text(1024, 256);
  char number[16];
  snprintf(number, sizeof number, "%02d", index);
  ok = set_line(role, {kBold, number, 34, 0.06}, left, 80, Align::left) && ok;
  ok = set_line(role, {kBook, upper(c.role), 34, 0.24}, left + 72, 80, Align::left) && ok;
  // the bold face's side bearing is wider at this size: set back to the same optical edge
  ok = set_line(text, fitted({kBold, c.credit, 76, -0.01}, width), left - 4, 168, Align::left) && ok;
  if (*c.detail) ok = set_line(text, fitted({kBook, c.detail, 42, 0.01}, width), left, 224, Align::left) && ok;
  Mask all = role;
  for (size_t i = 0; i < all.v.size(); i++) all.v[i] = std::max(all.v[i], text.v[i]);
  halo(im, all, 5, 1.4, 0.0, 0.0, 0.0);
  ink(im, role, 1.0, 0.7, 0.35);
  ink(im, text, 0.95, 0.97, 1.0);
  return im;
}

Canvas outro(bool& ok) {
  Canvas im(1024, 256, 0.5, 0.7, 1.0, 0);
  Mask m(1024, 256), line(1024, 256);
  ok = set_line(m, {kBold, "VYR", 150, 0.06}, 512, 152, Align::centre) && ok;
  logo(im, m, 9, 0.8);
  ok = set_line(line, {kBook, upper("thanks for watching"), 30, 0.36}, 512, 224, Align::centre) && ok;
  halo(im, line, 3, 1.5, 0.0, 0.02, 0.06);
  ink(im, line, 0.8, 0.86, 0.95);
  return im;
}

// The program's icon for desktops: a steel gear on a dark blue rounded square, "VYR" across it.
Canvas icon(bool& ok) {
  const int n = 256;
  Canvas im(n, n, 0, 0, 0, 0);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      const double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      // rounded square: the distance to a square of half side 0.72, less a corner radius of 0.22
      const double qx = std::max(fabs(dx) - 0.72, 0.0), qy = std::max(fabs(dy) - 0.72, 0.0);
      const double inside = smooth(0.23, 0.21, sqrt(qx * qx + qy * qy));
      const double r = sqrt(dx * dx + dy * dy), a = atan2(dy, dx);
      const double tooth = 0.5 + 0.5 * cos(a * 12);
      const double outer = 0.70 + 0.10 * smooth(0.3, 0.7, tooth);
      const double gear = smooth(outer + 0.01, outer - 0.01, r) * smooth(0.20, 0.22, r);
      const double shade = 0.35 + 0.15 * cos(a - 0.8);
      const double bg = 0.6 - 0.3 * r;
      im.set(x, y, 0.03 * bg + gear * shade * 0.8, 0.06 * bg + gear * shade * 0.9, 0.16 * bg + gear * shade,
             inside);
    }
  Mask m(n, n);
  ok = set_line(m, {kBold, "VYR", 92, 0.04}, n / 2.0, 162, Align::centre) && ok;
  halo(im, m, 6, 2.0, 0.3, 0.6, 1.0);
  ink(im, m, 0.95, 0.97, 1.0);
  return im;
}

}  // namespace

bool write_overlay_images(const std::string& dir) {
  bool ok = true;
  ok = save(Canvas(32, 32, 1, 1, 1, 1), dir + "/feher.tga", 3) && ok;
  const Canvas background = intro_bg(), big_gear = gear_image(16), small_gear = gear_image(10);
  ok = save(background, dir + "/intro_bg.jpg", 3) && ok;
  ok = save(outro_bg(background, big_gear, small_gear), dir + "/outro_bg.jpg", 3) && ok;
  ok = save(hatter_bg(), dir + "/hatter_bg.jpg", 3) && ok;
  ok = save(big_gear, dir + "/gear.png", 4) && ok;
  ok = save(small_gear, dir + "/gear_small.png", 4) && ok;
  ok = save(glow_line(), dir + "/line.png", 4) && ok;
  ok = save(title(ok), dir + "/title.png", 4) && ok;
  ok = save(subtitle(ok), dir + "/subtitle.png", 4) && ok;
  ok = save(engine_line(ok), dir + "/engine.png", 4) && ok;
  // Credits: roles credited to the project, never to people.
  const Credit credits[] = {
      {"code", "the vyr project", ""},
      {"3d engine", "Quarvex", "by the vyr project"},
      {"music", "synthesized", "by the vyr content generator"},
      {"scenes and textures", "generated from code", "by the vyr project"},
      {"built with", "OpenGL, Mesa, SDL2", "libvorbis, stb"},
      {"type", "DejaVu fonts", "Sans, Bold and ExtraLight"},
  };
  for (int i = 0; i < 6; i++)
    ok = save(credit(i + 1, credits[i], ok), dir + "/credit" + std::to_string(i + 1) + ".png", 4) && ok;
  ok = save(outro(ok), dir + "/outro.png", 4) && ok;
  return ok;
}

bool write_icon(const std::string& path) {
  bool ok = true;
  const Canvas im = icon(ok);
  return save(im, path, 4) && ok;
}

}  // namespace content
