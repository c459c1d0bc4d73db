// The demo's overlay animations, written as interface text files: a count of layers, a header value,
// then per layer its image, two texts, its key count, its blend mode and one line of eleven numbers per
// key (frame, x, y, mode, rotation, width, height, red, green, blue, alpha) in the 1024 x 768 space.
#include "content/overlays.h"

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace content {

namespace {

struct Key {
  int frame;
  double x, y;
  int mode;  // 0 linear, 1 ease-out, 2 ease-in, towards the next key
  double rot, w, h, r, g, b, a;
};

struct Layer {
  std::string image;
  std::string text1, text2;
  int blend;  // 0 off, 1 additive, 2 alpha
  std::vector<Key> keys;
};

std::string num(double v) {
  char buf[64];
  snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  // trailing zeros say nothing; keep the files short and easy to read
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

bool invisible(const Layer& l, const Key& k) {
  return k.a <= 0 || (l.blend == 1 && k.r <= 0 && k.g <= 0 && k.b <= 0);
}

Key shrunk(Key k, int frame) {
  k.frame = frame;
  k.mode = 0;
  k.w = 0;
  k.h = 0;
  return k;
}

// Where a layer is fully transparent it would still be blended over its whole rectangle: there it is
// shrunk to nothing instead (keys of zero size one frame inside each transparent stretch), which keeps
// overlays cheap on software rasterisers.
void shrink_transparent(Layer& l) {
  std::vector<Key> out;
  const std::vector<Key>& k = l.keys;
  for (size_t i = 0; i < k.size(); i++) {
    bool inv = invisible(l, k[i]);
    bool prev_inv = i > 0 && invisible(l, k[i - 1]);
    if (i == 0 && inv) out.push_back(shrunk(k[i], k[i].frame - 1));
    if (prev_inv && inv && k[i].frame - k[i - 1].frame > 2) out.push_back(shrunk(k[i], k[i].frame - 1));
    out.push_back(k[i]);
    bool next_inv = i + 1 < k.size() && invisible(l, k[i + 1]);
    if (inv && (i + 1 == k.size() || (next_inv && k[i + 1].frame - k[i].frame > 2)))
      out.push_back(shrunk(k[i], k[i].frame + 1));
  }
  l.keys = out;
}

bool write_ife(const std::string& path, const std::string& title, const std::vector<Layer>& layers) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "vyr_content_gen: cannot write %s\n", path.c_str());
    return false;
  }
  fprintf(f, "# %s\n# layers, header value\n%d\n0\n", title.c_str(), static_cast<int>(layers.size()));
  for (Layer l : layers) {
    // Additive blending (mode 1) ignores alpha: the keys' opacity goes into their colour instead.
    if (l.blend == 1)
      for (Key& k : l.keys) {
        k.r *= k.a / 255.0;
        k.g *= k.a / 255.0;
        k.b *= k.a / 255.0;
        k.a = 255;
      }
    shrink_transparent(l);
    fprintf(f, "# layer\n%s\n%s\n%s\n%d\n%d\n", l.image.c_str(), l.text1.c_str(), l.text2.c_str(),
            static_cast<int>(l.keys.size()), l.blend);
    for (const Key& k : l.keys) {
      fprintf(f, "%d %s %s %d %s %s %s %s %s %s %s\n", k.frame, num(k.x).c_str(), num(k.y).c_str(), k.mode,
              num(k.rot).c_str(), num(k.w).c_str(), num(k.h).c_str(), num(k.r).c_str(), num(k.g).c_str(),
              num(k.b).c_str(), num(k.a).c_str());
    }
  }
  return fclose(f) == 0;
}

// A key of a layer that keeps its place and size and only changes colour or opacity.
Key at(int frame, double x, double y, double w, double h, double grey, double a, int mode = 0, double rot = 0) {
  return Key{frame, x, y, mode, rot, w, h, grey, grey, grey, a};
}

// Full-screen plain rectangle ("feher.tga" is drawn untextured) in a colour, fading by the given keys.
Layer plain(double r, double g, double b, int blend, std::vector<std::pair<int, double>> alpha, int mode = 0) {
  Layer l{"feher.tga", "plain", "", blend, {}};
  for (auto& fa : alpha) l.keys.push_back(Key{fa.first, 512, 384, mode, 0, 1024, 768, r, g, b, fa.second});
  return l;
}

std::vector<Layer> intro() {
  std::vector<Layer> ls;
  // background: up from black, a slow push in, down to black at the end
  ls.push_back({"intro_bg.jpg", "background", "", 0,
                {at(0, 512, 384, 1024, 768, 0, 255), at(120, 512, 384, 1060, 795, 255, 255),
                 at(940, 512, 390, 1200, 900, 255, 255), at(1000, 512, 392, 1210, 908, 40, 255)}});
  ls.push_back({"gear.png", "gear", "", 1,
                {at(0, 800, 260, 760, 760, 255, 0, 0, 0), at(150, 800, 260, 760, 760, 255, 40, 0, 30),
                 at(1000, 800, 260, 760, 760, 255, 40, 0, 200)}});
  ls.push_back({"gear_small.png", "gear", "", 1,
                {at(0, 230, 600, 420, 420, 255, 0, 0, 0), at(150, 230, 600, 420, 420, 255, 30, 0, -48),
                 at(1000, 230, 600, 420, 420, 255, 30, 0, -320)}});
  // two scan lines sweeping the screen
  ls.push_back({"line.png", "scan", "", 1,
                {at(40, 512, 720, 1500, 24, 255, 0), at(80, 512, 660, 1500, 24, 255, 255),
                 at(380, 512, 120, 1500, 24, 255, 255), at(420, 512, 60, 1500, 24, 255, 0)}});
  ls.push_back({"line.png", "scan", "", 1,
                {at(300, 512, 80, 1500, 16, 255, 0), at(340, 512, 150, 1500, 16, 255, 200),
                 at(640, 512, 640, 1500, 16, 255, 200), at(680, 512, 700, 1500, 16, 255, 0)}});
  // the title zooms in and settles; subtitle and engine line follow
  ls.push_back({"title.png", "title", "", 2,
                {at(150, 512, 430, 1400, 350, 255, 0, 1), at(330, 512, 430, 1024, 256, 255, 255),
                 at(870, 512, 430, 1024, 256, 255, 255, 2), at(950, 512, 430, 1100, 275, 255, 0)}});
  // once the title has settled, a slanted glint runs across it
  ls.push_back({"line.png", "glint", "", 1,
                {at(420, 230, 430, 420, 90, 255, 0, 0, 72), at(445, 330, 430, 420, 90, 255, 220, 0, 72),
                 at(500, 690, 430, 420, 90, 255, 220, 0, 72), at(530, 800, 430, 420, 90, 255, 0, 0, 72)}});
  ls.push_back({"line.png", "underline", "", 1,
                {at(300, 512, 330, 0, 20, 255, 0, 1), at(420, 512, 330, 900, 20, 255, 255),
                 at(870, 512, 330, 900, 20, 255, 255), at(950, 512, 330, 1200, 20, 255, 0)}});
  ls.push_back({"subtitle.png", "subtitle", "", 2,
                {at(400, 512, 285, 1024, 128, 255, 0), at(520, 512, 285, 1024, 128, 255, 255),
                 at(870, 512, 285, 1024, 128, 255, 255), at(940, 512, 285, 1024, 128, 255, 0)}});
  ls.push_back({"engine.png", "engine", "", 2,
                {at(560, 512, 225, 1024, 128, 255, 0), at(680, 512, 225, 1024, 128, 255, 255),
                 at(870, 512, 225, 1024, 128, 255, 255), at(940, 512, 225, 1024, 128, 255, 0)}});
  // into white: the first flash of the factory takes over
  ls.push_back(plain(255, 255, 255, 2, {{960, 0}, {1000, 255}}, 2));
  return ls;
}

std::vector<Layer> flash() {
  // A white flash added on the beat that fades within the first third of the beat. Additive blending
  // ignores alpha, so the colour itself fades.
  Layer l{"feher.tga", "flash", "", 1, {}};
  l.keys = {Key{0, 512, 384, 1, 0, 1024, 768, 110, 110, 110, 255}, Key{110, 512, 384, 0, 0, 1024, 768, 0, 0, 0, 255}};
  return {l};
}

std::vector<Layer> blur() {
  // Copies of the last frame, scaled about the centre and faded: a zoom blur that dies within the beat.
  // Two copies, each over the whole picture: the frame, the nearer copy and the farther one end up with a
  // third of the weight each at the start of the beat. Every copy is a full-screen blended layer, the
  // dearest thing a software rasteriser draws in this segment, so the blur keeps to two of them.
  // Each copy eases out (fast start, slow end) from full at 0 to nothing at 900. Past 800 its opacity is
  // below 2 of 255, which moves no pixel by more than 2 levels while the layer still costs a full screen:
  // the fade is written as linear keys every 100 along that curve (within half a level of it) and is
  // over at 800.
  std::vector<Layer> ls;
  const double grow[2] = {1.035, 1.075};
  const double alpha[2] = {127.5, 85};
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < 2; i++) {
    double w0 = 1024 * grow[i], h0 = 768 * grow[i];
    double w1 = 1024 * (1 + (grow[i] - 1) * 0.2), h1 = 768 * (1 + (grow[i] - 1) * 0.2);
    Layer l{"RT", "zoom", "", 2, {}};
    for (int t = 0; t <= 800; t += 100) {
      double e = sin(t / 900.0 * pi / 2);
      double a = t < 800 ? alpha[i] * (1 - e) : 0;
      l.keys.push_back(Key{t, 512, 384, 0, 0, w0 + (w1 - w0) * e, h0 + (h1 - h0) * e, 255, 255, 255, a});
    }
    ls.push_back(l);
  }
  return ls;
}

std::vector<Layer> hatter() {
  std::vector<Layer> ls;
  ls.push_back({"hatter_bg.jpg", "background", "", 0,
                {at(0, 512, 384, 1100, 825, 0, 255), at(40, 510, 384, 1100, 825, 255, 255),
                 at(1000, 470, 384, 1100, 825, 255, 255)}});
  ls.push_back({"gear.png", "gear", "", 1,
                {Key{0, 840, 330, 0, 0, 760, 760, 150, 190, 255, 40}, Key{1000, 840, 330, 0, 180, 760, 760, 150, 190, 255, 40}}});
  ls.push_back({"gear_small.png", "gear", "", 1,
                {Key{0, 1010, 660, 0, 10, 460, 460, 150, 190, 255, 32}, Key{1000, 1010, 660, 0, -278, 460, 460, 150, 190, 255, 32}}});
  ls.push_back({"gear.png", "gear", "", 1,
                {Key{0, 90, 80, 0, 0, 560, 560, 150, 190, 255, 22}, Key{1000, 90, 80, 0, 140, 560, 560, 150, 190, 255, 22}}});
  ls.push_back({"line.png", "beam", "", 1,
                {Key{0, 512, 120, 0, 0, 1600, 40, 120, 170, 255, 60}, Key{500, 512, 640, 0, 0, 1600, 40, 120, 170, 255, 60},
                 Key{1000, 512, 120, 0, 0, 1600, 40, 120, 170, 255, 60}}});
  return ls;
}

std::vector<Layer> credits() {
  std::vector<Layer> ls;
  // a dark band on the left keeps the text clear of the robot on the right
  ls.push_back(Layer{"feher.tga", "band", "", 2,
                     {Key{0, 330, 384, 0, 0, 660, 768, 0, 0, 0, 0}, Key{40, 330, 384, 0, 0, 660, 768, 0, 0, 0, 120},
                      Key{1000, 330, 384, 0, 0, 660, 768, 0, 0, 0, 120}}});
  ls.push_back({"line.png", "rule", "", 1,
                {Key{0, 360, 318, 1, 0, 0, 16, 255, 190, 120, 0}, Key{60, 360, 318, 0, 0, 640, 16, 255, 190, 120, 220},
                 Key{1000, 360, 318, 0, 0, 640, 16, 255, 190, 120, 220}}});
  for (int i = 0; i < 6; i++) {
    int t0 = 50 + i * 155;
    std::string img = "credit" + std::to_string(i + 1) + ".png";
    ls.push_back({img, "credit", "", 2,
                  {Key{t0, 310, 400, 1, 0, 680, 170, 255, 255, 255, 0}, Key{t0 + 25, 325, 400, 0, 0, 680, 170, 255, 255, 255, 255},
                   Key{t0 + 120, 340, 400, 2, 0, 680, 170, 255, 255, 255, 255},
                   Key{t0 + 145, 355, 400, 0, 0, 680, 170, 255, 255, 255, 0}}});
  }
  // fade in from black at the start and out to black at the end (over the robot as well)
  ls.push_back(plain(0, 0, 0, 2, {{0, 255}, {40, 0}, {955, 0}, {1000, 255}}));
  return ls;
}

std::vector<Layer> outro() {
  std::vector<Layer> ls;
  // the title's background with its gears drawn in, up from black and slowly pushed in
  ls.push_back({"outro_bg.jpg", "background", "", 0,
                {at(0, 512, 384, 1100, 825, 0, 255), at(400, 512, 384, 1060, 795, 255, 255),
                 at(2000, 512, 384, 1024, 768, 255, 255)}});
  // a line of light settles under the end title
  ls.push_back({"line.png", "underline", "", 1,
                {at(300, 512, 282, 0, 18, 255, 0, 1), at(700, 512, 282, 820, 18, 255, 200),
                 at(2000, 512, 282, 860, 18, 255, 200)}});
  ls.push_back({"outro.png", "end title", "", 2,
                {at(150, 512, 400, 1250, 312, 255, 0, 1), at(650, 512, 400, 1024, 256, 255, 255),
                 at(2000, 512, 400, 980, 245, 255, 255)}});
  ls.push_back(plain(0, 0, 0, 2, {{1450, 0}, {1800, 255}, {2000, 255}}));
  return ls;
}

}  // namespace

bool write_overlays(const std::string& dir) {
  bool ok = true;
  ok = write_ife(dir + "/intro.ife", "intro: the title, time 0 to 1000", intro()) && ok;
  ok = write_ife(dir + "/outro.ife", "outro: the end title, milliseconds 0 to 2000", outro()) && ok;
  ok = write_ife(dir + "/credits.ife", "credits: roles over 0 to 1000", credits()) && ok;
  ok = write_ife(dir + "/flash.ife", "flash: a white flash over 0 to 166", flash()) && ok;
  ok = write_ife(dir + "/blur.ife", "blur: zoomed copies of the last frame over 0 to 1992", blur()) && ok;
  ok = write_ife(dir + "/hatter.ife", "hatter: the moving background behind the robot, 0 to 1000", hatter()) && ok;
  return ok;
}

}  // namespace content
