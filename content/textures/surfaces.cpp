// The scene textures, drawn with the texture operators. The large surfaces (walls, steel plate, brick,
// floor plate) are 512 texels square with relief lit from a height map; wear that depends on where a
// surface stands (grime in corners, streaks below edges, markings) is added where the light is baked,
// in world space, so that it does not repeat with the texture.
#include "content/textures/surfaces.h"

#include <math.h>

#include <functional>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "content/rng.h"

namespace content {
namespace tex {

namespace {

// Paints the scene textures in code and writes them as image files. Painters with relief first
// fill a whole height field, light it, and then colour each pixel by material noise times light;
// the flat ones colour directly. A table ties each file name to its painter and channel count, and
// made() runs a painter on first request and keeps the picture. write_scene_textures and
// scene_texture both go through that cache, so files and in-memory readers share the same pixels.
const double kPi = 3.14159265358979323846;

// Relief light from the upper left, as the halls' lamps mostly are.
Field relief(const Field& h, double depth) { return light_height(h, depth, -0.4, 0.5, 0.75); }

// Cast concrete in 2 x 2 panels per repeat: form seams, tie holes, pores, water stains.
Image concrete() {
  const int n = 512;
  Field h(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double f = fbm(x, y, n, 8, 6, 23);
      double pores = smooth(0.72, 0.8, fbm(x, y, n, 64, 2, 25));
      int mx = x % 256, my = y % 256;
      // Distance to the nearest panel edge becomes a ramp that is 0 on the edge and 1 from three
      // pixels in. Columns 255 and 256 both have distance 0, so the grooves of adjoining panels
      // join.
      double seam = std::min(smooth(0, 3, std::min(mx, 255 - mx)), smooth(0, 3, std::min(my, 255 - my)));
      double tie = 0;
      for (int ty : {64, 192})
        for (int tx : {64, 192}) {
          double d = hypot(mx - tx, my - ty);
          // The reversed edges give a full hole within 4 pixels of the centre, fading out at 7.
          tie = std::max(tie, smooth(7, 4, d));
        }
      // Seams, holes and pores are cut out of a gently uneven face. The sum may fall below 0,
      // which does no harm because the lighting uses only height differences.
      h.at(x, y) = static_cast<float>(0.5 + 0.25 * f - 0.2 * pores - 0.5 * (1 - seam) - 0.4 * tie);
    }
  Field lit = relief(h, 6);
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double f = fbm(x, y, n, 4, 5, 27);
      // Squeezing y stretches the stains to almost three times their width. The last factor
      // strengthens them from 0.4 at the top of a panel to nearly 1 at its foot.
      double stain = smooth(0.5, 0.75, fbm(x, y * 0.35, n, 6, 4, 29)) * (0.4 + 0.6 * ((y % 256) / 256.0));
      // Flat areas have light 1 and keep their full colour; only a quarter of the brightness
      // follows the relief.
      double v = (0.5 + 0.14 * f - 0.12 * stain) * (0.75 + 0.25 * lit.at(x, y));
      im.set(x, y, rgb(v * 1.0, v * 0.98, v * 0.93));
    }
  return im;
}

// Painted steel plate: panels with rivet rows, chipped paint at the panel edges, rust blooms and rust
// running down from the rivets and seams.
Image painted_steel() {
  const int n = 512;
  Field h(n, n), edge(n, n), rivet(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      int mx = x % 256, my = y % 256;
      double d_edge = std::min(std::min(mx, 255 - mx), std::min(my, 255 - my));
      double r = 0;
      // Eight rivets per side, at 16, 48 and so on to 240. The first line below sets the rows
      // along the top and bottom edges, the second the columns at the left and right.
      for (int k = 16; k < 256; k += 32)
        for (int rc : {10, 245}) {
          r = std::max(r, smooth(5, 2, hypot(mx - k, my - rc)));
          r = std::max(r, smooth(5, 2, hypot(mx - rc, my - k)));
        }
      rivet.at(x, y) = static_cast<float>(r);
      // Full within 2 pixels of a panel edge and gone at 14. The colour pass uses this mask both
      // for chipping and as a source of rust.
      edge.at(x, y) = static_cast<float>(smooth(14, 2, d_edge));
      h.at(x, y) = static_cast<float>(0.5 + 0.4 * r - 0.5 * smooth(2, 0, d_edge) + 0.04 * fbm(x, y, n, 16, 3, 45));
    }
  Field lit = relief(h, 8);
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double f = fbm(x, y, n, 6, 6, 41);
      Rgb paint = rgb(0.34, 0.40, 0.44) * (0.85 + 0.3 * f);
      Rgb bare = rgb(0.55, 0.55, 0.57) * (0.8 + 0.4 * fbm(x, y, n, 32, 3, 47));
      Rgb rust = mix(rgb(0.42, 0.2, 0.08), rgb(0.6, 0.33, 0.12), fbm(x, y, n, 16, 4, 49));
      // chipped paint where the panel edges wear, broken up by noise
      double chip = smooth(0.5, 0.6, edge.at(x, y) * 0.7 + 0.6 * fbm(x, y, n, 24, 4, 51));
      // rust streaks run down (rows grow downward) from the rivets and the top seam of each panel
      double source = 0;
      // Looks up to 58 rows above for a rivet or edge, weaker with distance: a full rivet 31 rows
      // up gives 29/60, about 0.48. Steps of 3 cannot skip a rivet, whose full-strength core is
      // about 5 pixels tall. Near the top, the read wraps to the bottom rows.
      for (int k = 1; k <= 60; k += 3) source = std::max(source, (rivet.at(x, y - k) + edge.at(x, y - k) * 0.5) * (1 - k / 60.0));
      // Noise cells 3 pixels wide and 90 tall break the smear into thin vertical runs.
      double streak = source * smooth(0.35, 0.7, vnoise(x / 3.0, y / 90.0, n / 3, 53));
      double bloom = smooth(0.62, 0.75, fbm(x, y, n, 4, 5, 43));
      Rgb c = mix(paint, bare, chip * 0.8);
      // Rust goes on after the bare metal, so it covers chips and paint alike. The clamp matters
      // because bloom and streak can add up to more than 1, and mix would then overshoot the rust
      // colour.
      c = mix(c, rust, clamp01(bloom + 0.7 * streak));
      im.set(x, y, c * (0.7 + 0.3 * lit.at(x, y)));
    }
  return im;
}

// Brushed steel: streaks along the rows, faint dents.
Image steel() {
  const int n = 512;
  Image im(n, n);
  Rng rng(7);
  std::vector<double> streak(n);
  // One random value per row, drawn in row order from a fixed seed; changing the order or number
  // of draws changes the picture.
  for (int y = 0; y < n; y++) streak[y] = rng.uniform();
  Field h(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) h.at(x, y) = static_cast<float>(fbm(x, y, n, 4, 3, 55));
  Field lit = relief(h, 10);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      // Half the streak is constant along the row, and half varies in cells 64 pixels long. Eight
      // such cells span the 512 pixels, matching the period of 8, so the streaks join at the side
      // edges.
      double s = 0.5 * streak[y] + 0.5 * vnoise(x / 64.0, y * 1.0, 8, 5);
      double v = (0.55 + 0.1 * s + 0.08 * fbm(x, y, n, 4, 3, 51)) * (0.85 + 0.15 * lit.at(x, y));
      double smudge = smooth(0.6, 0.8, fbm(x, y, n, 3, 4, 57)) * 0.15;
      im.set(x, y, rgb(v * 0.95, v * 0.98, v * 1.05) * (1 - smudge));
    }
  return im;
}

// Brick in running bond with mortar joints, each brick its own tone, soot higher up.
Image brick() {
  const int n = 512;
  Field h(n, n);
  Image base(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      int row = y / 32;
      // Bricks are 64 by 32 pixels, and odd rows shift by half a brick. The 16 rows are an even
      // number, so the bond continues when the texture repeats vertically.
      int xo = (x + (row % 2) * 32) % 64, yo = y % 32;
      double d = std::min(std::min(xo, 63 - xo), std::min(yo, 31 - yo));
      // 0 in the mortar, up to 1.5 pixels from the brick's outline, and 1 from 4 pixels in. The
      // same mask raises the brick in the height field and picks brick over mortar colour.
      double face = smooth(1.5, 4.0, d);
      double f = fbm(x, y, n, 32, 4, 131);
      h.at(x, y) = static_cast<float>(0.3 + 0.5 * face + 0.1 * f);
      double tone = hash2((x + (row % 2) * 32) / 64, row, 137);
      Rgb b = mix(rgb(0.5, 0.22, 0.14), rgb(0.36, 0.16, 0.11), tone) * (0.8 + 0.35 * f);
      // A separate seed makes burning independent of the tone; about one brick in ten passes 0.9.
      if (hash2((x + (row % 2) * 32) / 64, row, 139) > 0.9) b = b * 0.6;  // a burnt one here and there
      // Colour is stored unlit, because lighting a pixel needs the heights of its neighbours,
      // which are complete only after this loop.
      base.set(x, y, mix(rgb(0.33, 0.31, 0.28) * (0.8 + 0.3 * f), b, face));
    }
  Field lit = relief(h, 12);
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      // Two cells across the texture give broad patches, darkening by at most 45 percent.
      double soot = smooth(0.45, 0.8, fbm(x, y, n, 2, 4, 133)) * 0.45;
      im.set(x, y, base.get(x, y) * ((0.65 + 0.35 * lit.at(x, y)) * (1 - soot)));
    }
  return im;
}

// Tread plate: raised lozenges on a diagonal lattice, scuffed bright where feet wear them.
Image floor_plate() {
  const int n = 512;
  Field h(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      int cx = x / 32, cy = y / 32;
      // The half pixel centres the cell, so offsets run evenly from -15.5 to 15.5.
      double lx = (x % 32) - 16 + 0.5, ly = (y % 32) - 16 + 0.5;
      // Plus or minus 45 degrees in a checkerboard. With 16 cells a side, the alternation holds
      // across the repeat.
      double a = ((cx + cy) % 2) ? 0.7854 : -0.7854;
      double u = lx * cos(a) - ly * sin(a), v = lx * sin(a) + ly * cos(a);
      // An ellipse about 10.5 pixels long and 2.6 wide from its centre, highest in the middle and
      // 0 at the outline. It stays inside its 32-pixel cell, so cells can be drawn independently.
      h.at(x, y) = static_cast<float>(smooth(1.0, 0.0, (u * u) / 110.0 + (v * v) / 7.0));
    }
  Field lit = relief(h, 5);
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double grime = fbm(x, y, n, 4, 5, 11);
      // Multiplying by the height confines the bright wear to the raised lozenges.
      double scuff = h.at(x, y) * smooth(0.5, 0.7, fbm(x, y, n, 8, 4, 13));
      double v = (0.32 + 0.12 * grime + 0.2 * scuff) * (0.7 + 0.35 * lit.at(x, y));
      im.set(x, y, rgb(v * 0.95, v * 0.97, v * 1.02));
    }
  return im;
}

Image hazard() {
  const int n = 256;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      // Diagonal bands, each 64 steps of x + y: sums 0 to 63 are yellow, 64 to 127 dark. The pair
      // takes 128, half the texture size, so the bands meet at the edges.
      bool yellow = ((x + y) / 64) % 2 == 0;
      double wear = smooth(0.6, 0.8, fbm(x, y, n, 8, 4, 61));
      double scratch = smooth(0.92, 0.97, vnoise(x / 1.5, y / 30.0, 0, 63)) * 0.6;
      Rgb paint = yellow ? rgb(0.95, 0.72, 0.05) : rgb(0.08, 0.08, 0.07);
      // Wear and scratches can sum to 1.6, so the blend is clamped to stop at the bare colour.
      im.set(x, y, mix(paint * (0.9 + 0.15 * fbm(x, y, n, 16, 3, 65)), rgb(0.4, 0.38, 0.35), clamp01(wear + scratch)));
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
      // Six rows at each side get a stripe; adding to red and green but not blue makes it
      // yellowish.
      double edge = (y < 6 || y > n - 7) ? 0.35 : 0.0;
      im.set(x, y, rgb(v + edge * 0.8, v + edge * 0.6, v));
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
      // Holes get alpha 0 but the same metal colour, so filtering at a bar's edge does not blend
      // in a foreign tint. The table must keep four channels for this texture.
      im.set(x, y, rgb(v, v * 0.97, v * 0.9), bar ? 1.0 : 0.0);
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
      // Outside the unit circle there is no sphere normal, and the square root below would get a
      // negative number.
      if (r2 > 1) {
        im.set(x, y, rgb(0.1, 0.1, 0.12));
        continue;
      }
      double nz = sqrt(1 - r2);
      // Reflects the view about the normal (u, v, nz). At u = 0, v = 0.707, nz is also 0.707 and
      // ry is 1, straight up.
      double ry = 2 * v * nz, rx = 2 * u * nz;  // reflected direction of a view along -z
      double up = ry;
      double sky = smooth(-0.1, 0.6, up);
      double horizon = exp(-up * up * 30.0);
      double windows = 0;
      double ang = atan2(rx, 2 * nz * nz - 1);
      // Windows repeat every quarter radian around the vertical axis and are lit for half of that.
      // They fade in between heights 0.3 and 0.5, so their lower ends are soft.
      if (up > 0.3 && fmod(fabs(ang) * 4.0, 1.0) < 0.5) windows = 0.5 * smooth(0.3, 0.5, up);
      im.set(x, y, rgb(0.08 + 0.55 * sky + 0.55 * horizon + windows, 0.08 + 0.6 * sky + 0.35 * horizon + windows,
                       0.10 + 0.75 * sky + 0.15 * horizon + windows));
    }
  return im;
}

Image radial(int n, Rgb c, double falloff) {
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double d = hypot((x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1);
      // The clamp keeps the corners, where d exceeds 1, black and spares pow a negative base,
      // which would give NaN for fractional exponents. With falloff 2.2, half way out leaves about
      // 0.22.
      im.set(x, y, c * pow(clamp01(1 - d), falloff));
    }
  return im;
}

Image spark() {
  const int n = 64;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double d = hypot((x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1);
      // The near-white core ends at d = 0.45, while the orange halo reaches the rim.
      double core = pow(clamp01(1 - d * 2.2), 1.5), halo = pow(clamp01(1 - d), 3.0);
      im.set(x, y, rgb(core + 0.9 * halo, core + 0.55 * halo, core * 0.8 + 0.2 * halo));
    }
  return im;
}

Image steam() {
  const int n = 64;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double d = hypot((x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1);
      // The noise thins the puff to no less than 55 percent of its round falloff, so the rim still
      // fades to black.
      double v = pow(clamp01(1 - d), 1.6) * (0.55 + 0.45 * fbm(x, y, n, 4, 4, 91));
      im.set(x, y, rgb(v * 0.55, v * 0.58, v * 0.62));
    }
  return im;
}

// Molten metal: a glowing flow with dark crust broken by bright cracks.
Image molten() {
  const int n = 512;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double f = fbm(x, y, n, 4, 6, 101);
      // Zero where the noise crosses its midpoint, which traces thin winding lines; these become
      // the hot cracks.
      double cracks = fabs(fbm(x, y, n, 8, 4, 103) - 0.5) * 2;  // ridges near 0
      // With f = 0.5, heat is 0.3 away from a crack and 0.9 on one. The crust ramp below is then 1
      // and 0, so the first is dark and the second glows.
      double heat = clamp01(1.2 * f + 0.6 * (1 - smooth(0.0, 0.25, cracks)) - 0.3);
      double crust = smooth(0.55, 0.35, heat);
      Rgb c = rgb(0.25 + 1.2 * heat, 0.05 + 0.75 * heat * heat, 0.02 + 0.3 * pow(heat, 4));
      // Crust takes more from green and blue than from red, leaving dark areas reddish. Hot red
      // can pass 1 and is clipped on encoding.
      im.set(x, y, rgb(c.r * (1 - 0.8 * crust), c.g * (1 - 0.85 * crust), c.b * (1 - 0.9 * crust)));
    }
  return im;
}

Image window_glass() {
  const int n = 128;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      // Bars lie on the left and top of each 64-pixel pane; the next pane or repeat closes the
      // other two sides.
      bool frame = (x % 64 < 4) || (y % 64 < 4);
      double dirt = fbm(x, y, n, 4, 4, 111);
      if (frame) im.set(x, y, rgb(0.2, 0.22, 0.25), 1.0);
      else im.set(x, y, rgb(0.55 + 0.2 * dirt, 0.7 + 0.15 * dirt, 0.8), 0.25 + 0.25 * dirt);
    }
  return im;
}

Image signal() {
  const int n = 128;
  Image im(n, n);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double d = hypot((x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1);
      // Rings about 0.16 of the radius apart, weaker towards the rim, then a dark ring from 0.8 to
      // 0.92 and a grey surround.
      double lens = d < 0.8 ? 0.75 + 0.25 * cos(d * 40.0) * (1 - d) : (d < 0.92 ? 0.15 : 0.3);
      double v = clamp01(lens * 0.8 + pow(clamp01(1 - d * 1.4), 2.0));
      im.set(x, y, rgb(v, v, v));
    }
  return im;
}

// A control desk: lamps and dials in a grid, each with a stencilled number plate under it.
Image control_panel(bool& ok) {
  const int n = 256;
  Image im(n, n);
  // The fixed seed is drawn once per lamp in grid order, so reordering the loops would recolour
  // the desk.
  Rng rng(121);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      double v = 0.22 + 0.06 * fbm(x, y, n, 8, 3, 123);
      im.set(x, y, rgb(v, v * 1.05, v * 1.1));
    }
  Field labels(n, n);
  for (int gy = 0; gy < 4; gy++)
    for (int gx = 0; gx < 4; gx++) {
      int cx = 32 + gx * 64, cy = 28 + gy * 64;
      int kind = static_cast<int>(rng.uniform() * 3);
      Rgb c = kind == 0 ? rgb(0.9, 0.2, 0.1) : (kind == 1 ? rgb(0.2, 0.9, 0.3) : rgb(0.95, 0.75, 0.1));
      for (int y = -22; y <= 22; y++)
        for (int x = -22; x <= 22; x++) {
          double d = hypot(x, y);
          // Tests run from the inside out: a lamp brightest at its centre, a metal ring up to 15
          // pixels, then the plate below it.
          if (d < 12) im.set(cx + x, cy + y, c * (1.1 - d / 24));
          else if (d < 15) im.set(cx + x, cy + y, rgb(0.55, 0.55, 0.58));
          else if (abs(x) < 18 && y > 16 && y < 30) im.set(cx + x, cy + y, rgb(0.8, 0.8, 0.75));
        }
      char num[8];
      snprintf(num, sizeof num, "%d%d", gy + 1, gx + 1);
      // text comes before the && so that the remaining labels are still drawn after one fails,
      // while ok keeps the failure. The caller must pass ok as true.
      ok = text(labels, "DejaVuSansMono-Bold.ttf", num, 12, cx, cy + 28) && ok;
    }
  // The labels share one mask and are inked once, after all lamps and plates are down, so none is
  // painted over.
  decal(im, labels, rgb(0.1, 0.1, 0.1), 1.0);
  return im;
}

// The name is both output file and lookup key, and its extension picks the format in save. The
// painter can clear the flag it is given to report a failure.
struct Entry {
  const char* name;
  int comp;
  std::function<Image(bool&)> make;
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> list = {
      {"floor.jpg", 3, [](bool&) { return floor_plate(); }},
      {"concrete.jpg", 3, [](bool&) { return concrete(); }},
      {"rust.jpg", 3, [](bool&) { return painted_steel(); }},
      {"steel.jpg", 3, [](bool&) { return steel(); }},
      {"hazard.png", 3, [](bool&) { return hazard(); }},
      {"belt.jpg", 3, [](bool&) { return belt(); }},
      {"grate.tga", 4, [](bool&) { return grate(); }},
      {"chrome.jpg", 3, [](bool&) { return chrome_env(); }},
      {"glow.png", 3, [](bool&) { return radial(128, rgb(1.0, 0.85, 0.6), 2.2); }},
      {"spark.tga", 3, [](bool&) { return spark(); }},
      {"steam.png", 3, [](bool&) { return steam(); }},
      {"molten.jpg", 3, [](bool&) { return molten(); }},
      {"window.png", 4, [](bool&) { return window_glass(); }},
      {"signal.png", 3, [](bool&) { return signal(); }},
      {"panel.jpg", 3, control_panel},
      {"brick.jpg", 3, [](bool&) { return brick(); }},
  };
  return list;
}

struct Made {
  Image im;
  bool ok = true;
};

// Each texture is made once per run: the writer and the light baker both read it.
const Made* made(const std::string& name) {
  // Held while painting too, so a second thread waits for the picture instead of making it again.
  // A painter must therefore not call made(), since this mutex is not recursive.
  static std::mutex lock;
  static std::map<std::string, Made> cache;
  std::lock_guard<std::mutex> hold(lock);
  auto it = cache.find(name);
  if (it != cache.end()) return &it->second;
  for (const Entry& e : entries())
    if (name == e.name) {
      Made m;
      m.im = e.make(m.ok);
      // Map entries do not move when others are added, and nothing here erases them, so the
      // returned pointer stays valid while the cache lives.
      return &cache.emplace(name, std::move(m)).first->second;
    }
  return nullptr;
}

}  // namespace

const Image* scene_texture(const std::string& name) {
  // Gives null for a name not in the table. A picture whose painter reported failure is still
  // returned; only the writer checks that flag.
  const Made* m = made(name);
  return m ? &m->im : nullptr;
}

}  // namespace tex

bool write_scene_textures(const std::string& dir) {
  bool ok = true;
  for (const tex::Entry& e : tex::entries()) {
    // Not null here, because the name comes from the same table that made() searches.
    const tex::Made* m = tex::made(e.name);
    // A failed painter's picture is not saved. With ok last, an earlier failure does not stop
    // later textures from being written, yet the result stays false.
    ok = m->ok && tex::save(m->im, dir + "/" + e.name, e.comp) && ok;
  }
  return ok;
}

}  // namespace content
