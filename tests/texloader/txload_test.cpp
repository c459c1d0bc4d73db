// The texture loader module through its real binding: every format read into TXBITMAP records, DDS
// blocks kept or decoded by the format options, damaged files refused, and the road of a missing module.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "Modules/Base/Base.h"
#include "Modules/TL/TL.h"
#include "support/vyr_test.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int32_t DXT1_RGB = 0x83F0, DXT1_RGBA = 0x83F1, DXT3 = 0x83F2, DXT5 = 0x83F3;

// Binds the module once for the whole test program.
void start_tl() {
  fixture_start_base();
  if (!TXLIB) SYSTLINIT();
}

std::string tmp_dir() {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/vyr_txload_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  return dir;
}

std::string write_file(const std::string& name, const Bytes& bytes) {
  std::string path = tmp_dir() + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);  // an empty vector has no data pointer
  fclose(f);
  return path;
}

Bytes read_file(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  Bytes b;
  if (!f) return b;
  int c;
  while ((c = fgetc(f)) != EOF) b.push_back(uint8_t(c));
  fclose(f);
  return b;
}

void set_dxt(int v1, int v3, int v5) {
  TXOPTIONS(DXT1_RGB, v1);
  TXOPTIONS(DXT3, v3);
  TXOPTIONS(DXT5, v5);
}

// Owns a loaded record and frees it through "txFree".
struct Loaded {
  PXBITMAP b;
  explicit Loaded(const std::string& path) : b(TXLOAD(path)) {}
  ~Loaded() {
    if (b) TXFREE(&b);
  }
};

// A small image, top row first: every pixel distinct, alpha varying.
constexpr int W = 5, H = 3;
uint8_t src_px(int x, int y, int c) {
  const uint8_t v[4] = {uint8_t(x * 40), uint8_t(y * 80 + 10), 7, uint8_t(200 + x + 10 * y)};
  return v[c];
}
Bytes src_image(int comp) {
  Bytes b;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < comp; ++c) b.push_back(src_px(x, y, c));
  return b;
}

// An uncompressed TGA written by hand, origin at the top (descriptor bit 5) or at the bottom.
Bytes tga(int comp, bool top_origin) {
  Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, W, 0, H, 0, uint8_t(comp * 8),
             uint8_t((comp == 4 ? 8 : 0) | (top_origin ? 0x20 : 0))};
  for (int r = 0; r < H; ++r) {
    int y = top_origin ? r : H - 1 - r;
    for (int x = 0; x < W; ++x) {
      b.push_back(src_px(x, y, 2));
      b.push_back(src_px(x, y, 1));
      b.push_back(src_px(x, y, 0));
      if (comp == 4) b.push_back(src_px(x, y, 3));
    }
  }
  return b;
}

std::string stb_written(const std::string& kind, int comp) {
  std::string path = tmp_dir() + "/stb_" + std::to_string(comp) + "." + kind;
  Bytes px = src_image(comp);
  if (kind == "png") stbi_write_png(path.c_str(), W, H, comp, px.data(), W * comp);
  if (kind == "bmp") stbi_write_bmp(path.c_str(), W, H, comp, px.data());
  if (kind == "tga") stbi_write_tga(path.c_str(), W, H, comp, px.data());
  return path;
}

// Rows of the record come top first: record row r holds image row r.
void expect_pixels(PXBITMAP b, int comp) {
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < comp; ++c)
        ASSERT_EQ(b->IMAGE[0][(r * W + x) * comp + c], src_px(x, r, c)) << "row " << r << " x " << x;
}

TEST(TexLoader, BindsEveryExport) {
  start_tl();
  ASSERT_NE(TXLIB, nullptr);
  const void* entries[] = {(void*)TXGETRESULT, (void*)TXGETVERSION, (void*)TXFREE,     (void*)TXGETDEPTH,
                           (void*)TXDUP,       (void*)TX24TO32,     (void*)TX24TO8,    (void*)TXINTENSITY,
                           (void*)TXSCALE,     (void*)TXOPTIONS,    (void*)TXBGR2RGB,  (void*)TXGETIMAGE,
                           (void*)TXGETIMAGESIZE, (void*)TXINIT,    (void*)_TXLOAD,    (void*)_TXSAVE};
  for (const void* e : entries) EXPECT_NE(e, nullptr);
}

TEST(TexLoader, LosslessFormatsGiveExactPixelsTopRowFirst) {
  start_tl();
  struct Case {
    std::string what, path;
    int comp;
    int32_t source;
  } cases[] = {
      {"tga 24 top origin", write_file("t24top.tga", tga(3, true)), 3, 1},
      {"tga 24 bottom origin", write_file("t24bot.tga", tga(3, false)), 3, 1},
      {"tga 32", write_file("t32.tga", tga(4, true)), 4, 1},
      {"tga rle 32", stb_written("tga", 4), 4, 1},
      {"png 24", stb_written("png", 3), 3, 3},
      {"png 32", stb_written("png", 4), 4, 3},
      {"bmp 24", stb_written("bmp", 3), 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l(c.path);
    ASSERT_NE(l.b, nullptr);
    EXPECT_EQ(l.b->TYP, 0);
    EXPECT_EQ(l.b->SUBTYPE != 0, c.comp == 4);
    EXPECT_EQ(l.b->SOURCE, c.source);
    EXPECT_EQ(l.b->WIDTH, W);
    EXPECT_EQ(l.b->HEIGHT, H);
    EXPECT_EQ(l.b->BPP, c.comp * 8);
    EXPECT_EQ(l.b->MIPMAP, 1);
    EXPECT_EQ(l.b->IMAGESIZE[0], W * H * c.comp);
    EXPECT_EQ(l.b->IMAGE[1], nullptr);
    expect_pixels(l.b, c.comp);
  }
}

TEST(TexLoader, GreyImagesBecomeRgbOrRgba) {
  start_tl();
  uint8_t grey[4] = {10, 20, 30, 40}, grey_alpha[8] = {10, 100, 20, 110, 30, 120, 40, 130};
  std::string g = tmp_dir() + "/grey.png", ga = tmp_dir() + "/greyalpha.png";
  stbi_write_png(g.c_str(), 2, 2, 1, grey, 2);
  stbi_write_png(ga.c_str(), 2, 2, 2, grey_alpha, 4);
  Loaded lg(g), lga(ga);
  ASSERT_NE(lg.b, nullptr);
  ASSERT_NE(lga.b, nullptr);
  EXPECT_EQ(lg.b->BPP, 24);
  EXPECT_EQ(lg.b->SUBTYPE, 0);
  EXPECT_EQ(lga.b->BPP, 32);
  EXPECT_NE(lga.b->SUBTYPE, 0);
  // Top row first: the grey 10 pixel (top left) is the first one, the grey 30 (bottom left) the third.
  EXPECT_EQ(Bytes(lg.b->IMAGE[0], lg.b->IMAGE[0] + 3), (Bytes{10, 10, 10}));
  EXPECT_EQ(Bytes(lg.b->IMAGE[0] + 6, lg.b->IMAGE[0] + 9), (Bytes{30, 30, 30}));
  EXPECT_EQ(Bytes(lga.b->IMAGE[0], lga.b->IMAGE[0] + 4), (Bytes{10, 10, 10, 100}));
  EXPECT_EQ(Bytes(lga.b->IMAGE[0] + 8, lga.b->IMAGE[0] + 12), (Bytes{30, 30, 30, 120}));
}

TEST(TexLoader, JpegTopHalfStaysOnTop) {
  start_tl();
  // 16×16: the top 8 rows red, the bottom 8 blue; lossy, so compared within a margin.
  Bytes px;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      bool top = y < 8;
      px.insert(px.end(), {uint8_t(top ? 250 : 0), 0, uint8_t(top ? 0 : 250)});
    }
  std::string path = tmp_dir() + "/halves.jpg";
  ASSERT_TRUE(stbi_write_jpg(path.c_str(), 16, 16, 3, px.data(), 95));
  Loaded l(path);
  ASSERT_NE(l.b, nullptr);
  EXPECT_EQ(l.b->SOURCE, 2);
  EXPECT_EQ(l.b->BPP, 24);
  EXPECT_EQ(l.b->SUBTYPE, 0);
  EXPECT_EQ(l.b->IMAGESIZE[0], 16 * 16 * 3);
  const uint8_t* first = l.b->IMAGE[0];                   // top left: red
  const uint8_t* last = l.b->IMAGE[0] + (15 * 16) * 3;   // bottom left: blue
  EXPECT_GT(first[0], 220);
  EXPECT_LT(first[2], 30);
  EXPECT_LT(last[0], 30);
  EXPECT_GT(last[2], 220);

  // Every pixel as stb_image decodes the file by itself, in its order.
  int w = 0, h = 0, comp = 0;
  stbi_uc* ref = stbi_load(path.c_str(), &w, &h, &comp, 3);
  ASSERT_NE(ref, nullptr);
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(memcmp(l.b->IMAGE[0] + r * 48, ref + r * 48, 48), 0) << "row " << r;
  stbi_image_free(ref);
}

// A DDS file: the 128-byte header and the given level data.
Bytes dds(const char* fourcc, uint32_t w, uint32_t h, uint32_t mipcount, const Bytes& data,
          bool alpha_flag = false, bool count_flag = true) {
  // Sized once and the data copied in: GCC 12 at -O3 takes an insert after the header for a write past
  // it (a false -Warray-bounds).
  Bytes b(128 + data.size(), 0);
  std::copy(data.begin(), data.end(), b.begin() + 128);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  memcpy(b.data(), "DDS ", 4);
  put(4, 124);
  put(8, 0x1007 | (count_flag ? 0x20000 : 0));
  put(12, h);
  put(16, w);
  put(28, mipcount);
  put(76, 32);
  put(80, 0x4 | (alpha_flag ? 0x1 : 0));
  memcpy(b.data() + 84, fourcc, 4);
  return b;
}

// DXT1 block: red and blue end points; rows of index 0, 1, 2, 3 from the top.
const Bytes red_blue_rows = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};

Bytes repeat(const Bytes& block, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.insert(b.end(), block.begin(), block.end());
  return b;
}

TEST(TexLoader, DdsLevelsKeptAsBlocksOrDecoded) {
  start_tl();
  Bytes b16(16, 0x11);
  struct Case {
    std::string what;
    const char* fourcc;
    bool alpha_flag;
    int32_t subtype, bpp;
    int block;
  } cases[] = {
      {"dxt1", "DXT1", false, DXT1_RGB, 24, 8},
      {"dxt1 with alpha", "DXT1", true, DXT1_RGBA, 32, 8},
      {"dxt3", "DXT3", false, DXT3, 32, 16},
      {"dxt5", "DXT5", false, DXT5, 32, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 8×4 with 4 levels: 8×4, 4×2, 2×1, 1×1 (2, 1, 1, 1 blocks).
    std::string path = write_file(c.what + ".dds", dds(c.fourcc, 8, 4, 4, Bytes(5 * c.block, 0x5A), c.alpha_flag));
    int comp = c.bpp / 8;
    set_dxt(1, 1, 1);
    {
      Loaded l(path);
      ASSERT_NE(l.b, nullptr);
      EXPECT_EQ(l.b->TYP, 5);
      EXPECT_EQ(l.b->SUBTYPE, c.subtype);
      EXPECT_EQ(l.b->BPP, c.bpp);
      EXPECT_EQ(l.b->SOURCE, 5);
      EXPECT_EQ(l.b->FOURCC, int32_t(c.fourcc[0] | c.fourcc[1] << 8 | c.fourcc[2] << 16 | c.fourcc[3] << 24));
      EXPECT_EQ(l.b->WIDTH, 8);
      EXPECT_EQ(l.b->HEIGHT, 4);
      EXPECT_EQ(l.b->MIPMAP, 4);
      const int32_t sizes[4] = {2 * c.block, c.block, c.block, c.block};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l.b->IMAGESIZE[i], sizes[i]) << i;
        EXPECT_NE(l.b->IMAGE[i], nullptr);
      }
      EXPECT_EQ(l.b->IMAGE[4], nullptr);
    }
    // The format not taken by the GL: the same levels as pixels.
    set_dxt(0, 0, 0);
    {
      Loaded l(path);
      ASSERT_NE(l.b, nullptr);
      EXPECT_EQ(l.b->TYP, 0);
      EXPECT_EQ(l.b->SUBTYPE != 0, comp == 4);
      EXPECT_EQ(l.b->BPP, c.bpp);
      EXPECT_EQ(l.b->MIPMAP, 4);
      const int32_t pixels[4] = {32, 8, 2, 1};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(l.b->IMAGESIZE[i], pixels[i] * comp) << i;
    }
  }
}

TEST(TexLoader, DdsLevelCount) {
  start_tl();
  set_dxt(1, 1, 1);
  struct Case {
    std::string what;
    uint32_t w, h, mipcount;
    bool count_flag;
    int32_t levels;
  } cases[] = {
      {"no count flag", 8, 8, 4, false, 1},
      {"count 0", 8, 8, 0, true, 1},
      {"more than the chain", 8, 8, 9, true, 4},
      {"more than 13", 8192, 1, 20, true, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Enough data for any of these levels.
    Loaded l(write_file("count.dds", dds("DXT1", c.w, c.h, c.mipcount, Bytes(40000, 0), false, c.count_flag)));
    ASSERT_NE(l.b, nullptr);
    EXPECT_EQ(l.b->MIPMAP, c.levels);
  }
}

TEST(TexLoader, DecodedDxtPixels) {
  start_tl();
  set_dxt(0, 0, 0);
  // DXT1, four-colour mode: red, blue, 2/3 red + 1/3 blue, 1/3 red + 2/3 blue, one row each from the top.
  {
    Loaded l(write_file("rb.dds", dds("DXT1", 4, 4, 1, red_blue_rows)));
    ASSERT_NE(l.b, nullptr);
    ASSERT_EQ(l.b->IMAGESIZE[0], 48);
    const Bytes top_to_bottom[4] = {{255, 0, 0}, {0, 0, 255}, {170, 0, 85}, {85, 0, 170}};
    for (int r = 0; r < 4; ++r)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Bytes(l.b->IMAGE[0] + (r * 4 + x) * 3, l.b->IMAGE[0] + (r * 4 + x) * 3 + 3), top_to_bottom[r])
            << "row " << r;
  }
  // DXT1, three-colour mode (first colour not above the second), with alpha: midpoint and transparent black.
  {
    Bytes block = {0x1F, 0x00, 0x00, 0xF8, 0xFE, 0xFE, 0xFE, 0xFE};  // row: 2, 3, 3, 3
    Loaded l(write_file("three.dds", dds("DXT1", 4, 4, 1, block, true)));
    ASSERT_NE(l.b, nullptr);
    EXPECT_EQ(Bytes(l.b->IMAGE[0], l.b->IMAGE[0] + 8), (Bytes{127, 0, 127, 255, 0, 0, 0, 0}));
  }
  // DXT3 explicit alpha (4 bits ×17) and DXT5 interpolated alpha: the first pixel of the bottom row
  // (pixel 12 of the block) is the 13th of the record; the top left one (index 0) comes first.
  {
    Bytes dxt3(8, 0);
    dxt3[6] = 0x08;  // pixel 12 (bottom left): 8 → 136
    dxt3.insert(dxt3.end(), red_blue_rows.begin(), red_blue_rows.end());
    Bytes dxt5 = {255, 0, 0, 0, 0, 0, 0, 0};
    dxt5[2 + 4] = 0x20;  // pixel 12: bits 36-38 = index 2 → (6×255)/7 = 218
    dxt5.insert(dxt5.end(), red_blue_rows.begin(), red_blue_rows.end());
    Loaded l3(write_file("a3.dds", dds("DXT3", 4, 4, 1, dxt3)));
    Loaded l5(write_file("a5.dds", dds("DXT5", 4, 4, 1, dxt5)));
    ASSERT_NE(l3.b, nullptr);
    ASSERT_NE(l5.b, nullptr);
    EXPECT_EQ(Bytes(l3.b->IMAGE[0] + 48, l3.b->IMAGE[0] + 52), (Bytes{85, 0, 170, 136}));
    EXPECT_EQ(Bytes(l3.b->IMAGE[0], l3.b->IMAGE[0] + 4), (Bytes{255, 0, 0, 0}));
    EXPECT_EQ(Bytes(l5.b->IMAGE[0] + 48, l5.b->IMAGE[0] + 52), (Bytes{85, 0, 170, 218}));
    EXPECT_EQ(Bytes(l5.b->IMAGE[0], l5.b->IMAGE[0] + 4), (Bytes{255, 0, 0, 255}));
  }
}

TEST(TexLoader, KeptBlocksAreTheFileBytes) {
  start_tl();
  set_dxt(1, 1, 1);
  // 4×8 DXT1: two rows of blocks (top block A, bottom block B); level 1 is 2×4 (C), level 2 1×2 (D).
  Bytes a = {1, 0, 0, 0, 0x00, 0x55, 0xAA, 0xFF}, b = {2, 0, 0, 0, 0x10, 0x20, 0x30, 0x40};
  Bytes c = {3, 0, 0, 0, 0x01, 0x02, 0x03, 0x04}, d = {4, 0, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D};
  Bytes data = a;
  for (const Bytes* x : {&b, &c, &d}) data.insert(data.end(), x->begin(), x->end());
  Loaded l(write_file("order.dds", dds("DXT1", 4, 8, 3, data)));
  ASSERT_NE(l.b, nullptr);
  ASSERT_EQ(l.b->TYP, 5);
  EXPECT_EQ(Bytes(l.b->IMAGE[0], l.b->IMAGE[0] + 16), Bytes(data.begin(), data.begin() + 16));
  EXPECT_EQ(Bytes(l.b->IMAGE[1], l.b->IMAGE[1] + 8), c);
  EXPECT_EQ(Bytes(l.b->IMAGE[2], l.b->IMAGE[2] + 8), d);

  // Alpha rows of DXT3 (two bytes per row) and DXT5 (12 bits per row) untouched too.
  Bytes dxt3 = {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44};
  dxt3.insert(dxt3.end(), a.begin(), a.end());
  Bytes dxt5 = {9, 8, 0x01, 0x20, 0x00, 0x03, 0x40, 0x00};  // rows 0x001, 0x002, 0x003, 0x004
  dxt5.insert(dxt5.end(), a.begin(), a.end());
  Loaded l3(write_file("o3.dds", dds("DXT3", 4, 4, 1, dxt3)));
  Loaded l5(write_file("o5.dds", dds("DXT5", 4, 4, 1, dxt5)));
  ASSERT_NE(l3.b, nullptr);
  ASSERT_NE(l5.b, nullptr);
  EXPECT_EQ(Bytes(l3.b->IMAGE[0], l3.b->IMAGE[0] + 16), dxt3);
  EXPECT_EQ(Bytes(l5.b->IMAGE[0], l5.b->IMAGE[0] + 16), dxt5);

  // A height that leaves a partly filled row of blocks between full ones (12, level 1 of height 6) is
  // kept as blocks as well.
  Bytes h12 = repeat(red_blue_rows, 5);
  h12[8 * 3] = 7;  // the first block of level 1
  Loaded l12(write_file("h12.dds", dds("DXT1", 4, 12, 2, h12)));
  ASSERT_NE(l12.b, nullptr);
  EXPECT_EQ(l12.b->TYP, 5);
  EXPECT_EQ(l12.b->MIPMAP, 2);
  ASSERT_EQ(l12.b->IMAGESIZE[0], 8 * 3);
  ASSERT_EQ(l12.b->IMAGESIZE[1], 8 * 2);
  EXPECT_EQ(Bytes(l12.b->IMAGE[0], l12.b->IMAGE[0] + 24), Bytes(h12.begin(), h12.begin() + 24));
  EXPECT_EQ(Bytes(l12.b->IMAGE[1], l12.b->IMAGE[1] + 16), Bytes(h12.begin() + 24, h12.end()));
}

TEST(TexLoader, DamagedFilesGiveNil) {
  start_tl();
  set_dxt(1, 1, 1);
  Bytes png = read_file(stb_written("png", 3));
  Bytes huge_png = png;  // IHDR width and height at 16 and 20, big-endian; the CRC no longer fits
  huge_png[16] = huge_png[20] = 0x00;
  huge_png[17] = huge_png[21] = 0x01;  // 65536 × 65536
  Bytes huge_tga = tga(3, true);
  huge_tga[12] = huge_tga[13] = huge_tga[14] = huge_tga[15] = 0xFF;
  // A JPEG whose first Huffman table claims 16 × 200 codes (a table holds at most 256).
  Bytes jpg;
  {
    Bytes px = src_image(3);
    std::string path = tmp_dir() + "/dht.jpg";
    stbi_write_jpg(path.c_str(), W, H, 3, px.data(), 90);
    jpg = read_file(path);
  }
  Bytes long_table = jpg;
  for (size_t i = 0; i + 1 < long_table.size(); ++i)
    if (long_table[i] == 0xFF && long_table[i + 1] == 0xC4) {
      for (int k = 0; k < 16; ++k) long_table[i + 5 + k] = 200;
      break;
    }
  Bytes dxt1_8x8 = dds("DXT1", 8, 8, 4, Bytes(32 + 8 + 8 + 8, 0));
  Bytes bad_header_size = dxt1_8x8;
  bad_header_size[4] = 100;
  Bytes no_fourcc_flag = dxt1_8x8;
  no_fourcc_flag[80] = 0x40;
  struct Case {
    std::string what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", Bytes(300, 0xE7)},
      {"png cut after the header", Bytes(png.begin(), png.begin() + 40)},
      {"png of 65536 × 65536", huge_png},
      {"tga of 65535 × 65535 without data", huge_tga},
      {"bmp header only", {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}},
      {"jpeg with an overlong Huffman table", long_table},
      {"the same after fill bytes", [&] {
         Bytes b = {0xFF, 0xFF, 0xFF};
         b.insert(b.end(), long_table.begin(), long_table.end());
         return b;
       }()},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, ';'}},
      {"dds header only", Bytes(dxt1_8x8.begin(), dxt1_8x8.begin() + 128)},
      {"dds cut in its header", Bytes(dxt1_8x8.begin(), dxt1_8x8.begin() + 60)},
      {"dds last level missing", Bytes(dxt1_8x8.begin(), dxt1_8x8.end() - 8)},
      {"dds level sizes beyond the file", dds("DXT5", 4096, 4096, 13, Bytes(64, 0))},
      {"dds header size not 124", bad_header_size},
      {"dds without a four-character code", no_fourcc_flag},
      {"dds of another format", dds("ATI2", 4, 4, 1, Bytes(16, 0))},
      {"dds width 0", dds("DXT1", 0, 4, 1, Bytes(8, 0))},
      {"dds of 2^20 × 4", dds("DXT1", 1 << 20, 4, 1, Bytes(8, 0))},
      {"dds of 2^31 × 2^31", dds("DXT1", 0x80000000u, 0x80000000u, 1, Bytes(8, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l(write_file("bad", c.bytes));
    EXPECT_EQ(l.b, nullptr);
    EXPECT_NE(TXGETRESULT(), 0);
  }
  Loaded missing(tmp_dir() + "/no such file.png");
  EXPECT_EQ(missing.b, nullptr);
}

// Every prefix of a good file of each format: a record whose level sizes match its dimensions, or nil.
TEST(TexLoader, CutFilesGiveRecordOrNil) {
  start_tl();
  set_dxt(0, 1, 1);
  Bytes jpg_px = src_image(3);
  std::string jpg = tmp_dir() + "/cut.jpg";
  stbi_write_jpg(jpg.c_str(), W, H, 3, jpg_px.data(), 90);
  Bytes levels = repeat(red_blue_rows, 5);
  const Bytes files[] = {tga(4, true), read_file(stb_written("tga", 3)), read_file(stb_written("png", 4)),
                         read_file(stb_written("bmp", 3)), read_file(jpg), dds("DXT1", 8, 4, 4, levels)};
  for (const Bytes& f : files) {
    ASSERT_GT(f.size(), 20u);
    for (size_t n = 0; n < f.size(); ++n) {
      Loaded l(write_file("cut", Bytes(f.begin(), f.begin() + n)));
      if (!l.b) continue;
      SCOPED_TRACE(n);
      ASSERT_GE(l.b->MIPMAP, 1);
      for (int i = 0; i < l.b->MIPMAP; ++i) {
        int32_t w = std::max(1, l.b->WIDTH >> i), h = std::max(1, l.b->HEIGHT >> i);
        EXPECT_EQ(l.b->IMAGESIZE[i], w * h * l.b->BPP / 8);
      }
    }
  }
}

TEST(TexLoader, SaveWritesTgaThatReadsBackAlike) {
  start_tl();
  Loaded src(write_file("save_src.tga", tga(4, false)));
  ASSERT_NE(src.b, nullptr);
  std::string out = tmp_dir() + "/saved.tga";
  EXPECT_EQ(TXSAVE(0, out, src.b), 1);
  Loaded back(out);
  ASSERT_NE(back.b, nullptr);
  EXPECT_EQ(back.b->BPP, 32);
  expect_pixels(back.b, 4);

  // Block data and a directory that does not exist are refused.
  set_dxt(1, 1, 1);
  Loaded blocks(write_file("save_blocks.dds", dds("DXT1", 4, 4, 1, red_blue_rows)));
  ASSERT_NE(blocks.b, nullptr);
  EXPECT_EQ(TXSAVE(0, tmp_dir() + "/blocks.tga", blocks.b), 0);
  EXPECT_EQ(TXSAVE(0, tmp_dir() + "/no/such/dir.tga", src.b), 0);
}

TEST(TexLoader, FreeReleasesAndClearsTheVariable) {
  start_tl();
  PXBITMAP b = TXLOAD(write_file("free.tga", tga(3, true)));
  ASSERT_NE(b, nullptr);
  PXBITMAP copy = TXDUP(b);
  ASSERT_NE(copy, nullptr);
  TXFREE(&b);
  EXPECT_EQ(b, nullptr);
  TXFREE(&b);  // nil is accepted
  EXPECT_EQ(TX24TO32(copy), 0);
  EXPECT_EQ(copy->BPP, 32);
  EXPECT_EQ(copy->IMAGESIZE[0], W * H * 4);
  EXPECT_EQ(copy->IMAGE[0][3], 255);
  TXFREE(&copy);
  EXPECT_EQ(copy, nullptr);
}

// The program in a copy of the run tree without the texture loader module: the binding's log lines,
// then every registered stop procedure, and exit code 0.
TEST(TexLoader, MissingModuleEndsThroughTheStopProcedures) {
  fs::path run = VYR_RUN_DIR;
  fs::path copy = fs::path(tmp_dir()) / "run_without_tl";
  fs::create_directories(copy / "Modules");
  fs::copy_file(run / "vyr", copy / "vyr", fs::copy_options::overwrite_existing);
  for (const auto& e : fs::directory_iterator(run / "Modules"))
    if (e.path().filename() != "TL.so")
      fs::copy_file(e.path(), copy / "Modules" / e.path().filename(), fs::copy_options::overwrite_existing);
  if (fs::exists(run / "modules"))
    fs::copy(run / "modules", copy / "modules", fs::copy_options::recursive | fs::copy_options::overwrite_existing);

  ChildResult r = run_child((copy / "vyr").string(), {}, copy.string(), {"VYR_BASEDIR="});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const char* lines[] = {
      "[init] call : Texture loader ...\n",
      "[tl] lib: TL...\n",
      "[tl] ...failed.\n",
      "Zelio textura loader not found. Please reinstall this software.\n",
      "[exit] --- subsystems\n",
      "[exit] call : Uninit texture loader ...\n",
      "[exit] call : Uninit GLU unit ...\n",
      "[exit] call : Uninit GL unit ...\n",
      "[exit] call : Uninit window manager ...\n",
      "[exit] call : Release base lib ...\n",
      "[exit]\n",
  };
  size_t at = 0;
  for (const char* line : lines) {
    size_t found = r.output.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << r.output;
    at = found + strlen(line);
  }
  EXPECT_EQ(r.output.find("[tl] ...loaded."), std::string::npos);
  EXPECT_EQ(r.output.find("[init] --- end"), std::string::npos);
}

}  // namespace
