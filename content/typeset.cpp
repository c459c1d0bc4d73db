// Text into coverage masks (see typeset.h), with stb_truetype: it reads the fonts' kerning from their
// GPOS or kern tables, which is what keeps "AV" or "To" from looking loose at display sizes.
#include "content/typeset.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <memory>

#include <stb/stb_truetype.h>

namespace content {

namespace {

const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

struct Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info;
};

// Fonts are read once per run; a font that cannot be read is remembered as missing.
const Font* font(const std::string& file) {
  static std::map<std::string, std::unique_ptr<Font>> fonts;
  auto found = fonts.find(file);
  if (found != fonts.end()) return found->second.get();
  std::unique_ptr<Font> f(new Font);
  const std::string path = kFontDir + file;
  bool ok = false;
  if (FILE* fp = fopen(path.c_str(), "rb")) {
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0) f->data.insert(f->data.end(), buf, buf + n);
    ok = !ferror(fp);
    fclose(fp);
  }
  ok = ok && !f->data.empty() && stbtt_InitFont(&f->info, f->data.data(), 0) != 0;
  if (!ok) {
    fprintf(stderr, "vyr_content_gen: font %s cannot be read\n", path.c_str());
    f.reset();
  }
  return (fonts[file] = std::move(f)).get();
}

// The pen positions of each character of LINE from 0, and the line's total advance, in pixels.
struct Layout {
  std::vector<int> glyphs;
  std::vector<double> pen;
  double width = 0;
};

Layout layout(const Font& f, const Line& line, float scale) {
  Layout l;
  const double track = line.tracking * line.px;
  for (unsigned char c : line.text) l.glyphs.push_back(stbtt_FindGlyphIndex(&f.info, c));
  double x = 0;
  for (size_t i = 0; i < l.glyphs.size(); i++) {
    l.pen.push_back(x);
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&f.info, l.glyphs[i], &adv, &lsb);
    x += adv * scale;
    if (i + 1 < l.glyphs.size()) x += track + scale * stbtt_GetGlyphKernAdvance(&f.info, l.glyphs[i], l.glyphs[i + 1]);
  }
  l.width = x;
  return l;
}

}  // namespace

double line_width(const Line& line) {
  const Font* f = font(line.font);
  if (!f) return 0;
  return layout(*f, line, stbtt_ScaleForPixelHeight(&f->info, static_cast<float>(line.px))).width;
}

bool set_line(Mask& mask, const Line& line, double x, double baseline, Align align) {
  const Font* f = font(line.font);
  if (!f) return false;
  const float scale = stbtt_ScaleForPixelHeight(&f->info, static_cast<float>(line.px));
  const Layout l = layout(*f, line, scale);
  double start = x;
  if (align == Align::centre) start = x - l.width / 2;
  if (align == Align::right) start = x - l.width;
  for (size_t i = 0; i < l.glyphs.size(); i++) {
    // each glyph rasterised at its own fraction of a pixel, so that kerning and tracking are kept exactly
    const double gx = start + l.pen[i];
    const int ix = static_cast<int>(floor(gx));
    const float shift = static_cast<float>(gx - ix);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBoxSubpixel(&f->info, l.glyphs[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw <= 0 || gh <= 0) continue;
    std::vector<unsigned char> g(static_cast<size_t>(gw) * gh);
    stbtt_MakeGlyphBitmapSubpixel(&f->info, g.data(), gw, gh, gw, scale, scale, shift, 0, l.glyphs[i]);
    const int ox = ix + x0, oy = static_cast<int>(lround(baseline)) + y0;
    for (int yy = 0; yy < gh; yy++)
      for (int xx = 0; xx < gw; xx++) {
        const int tx = ox + xx, ty = oy + yy;
        if (tx < 0 || ty < 0 || tx >= mask.w || ty >= mask.h) continue;
        float& m = mask.v[ty * mask.w + tx];
        m = std::max(m, g[yy * gw + xx] / 255.0f);
      }
  }
  return true;
}

}  // namespace content
