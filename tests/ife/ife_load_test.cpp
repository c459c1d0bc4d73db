// Reading .ife files with the real texture manager and GL: comments, line cutting, reserved image
// names, the clamp on the bound texture, shared images, the blocks' tags, and the unusable files.
#include <gtest/gtest.h>

#include <string>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/records.h"
#include "Quarvex/txman.h"
#include "ife/ife_draw.h"
#include "ife/ife_load.h"
#include "ife_fixtures.h"
#include "support/vyr_test.h"

namespace {

const uint8_t grey[4] = {128, 128, 128, 255};

// Tests compare this count with one taken beforehand, so blocks already held under the tag do not
// disturb them.
int32_t blocks(const char* tag) { return SYS_MEMCOUNT(tag, nullptr); }

// Both tags must match the loader's own text. With a wrong tag the before-and-after comparisons
// would pass without measuring anything; only the + 3 and + 2 expectations of the sharing test
// would fail.
const char* const layer_tag = "Interface layers";
const char* const key_tag = "Animation keys for interface";

// Two layers; the pieces are joined with the comment lines of each case between them.
const char* const pieces[] = {
    "2\n7\n",
    "feher.tga\nfirst\nsecond\n2\n2\n",
    "0 512 384 0 0 1024 768 255 255 255 0\n",
    "100 512 384 0 0 1024 768 255 255 255 255\n",
    "RT\n # not a comment\nb\n1\n1\n5 1 2 3 4 5 6 7 8 9 10\n",
};

TEST(IfeLoad, CommentLinesAreSkippedWherever) {
  start_overlays();
  IfeDir dir;
  dir.write_tga("feher.tga", 2, 2, grey);
  struct {
    const char* name;
    // Entry i is put in front of pieces[i], so the last entry falls between the first layer's keys
    // and the second layer's image name.
    const char* comments[5];  // before each piece
  } cases[] = {
      {"none", {"", "", "", "", ""}},
      {"before the first line", {"# made by hand\n#\n", "", "", "", ""}},
      {"between the header lines and layers", {"", "#x\n", "", "", "#1\n#2\n#3\n"}},
      {"between keys", {"", "", "# keys\n", "#   \n", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (int i = 0; i < 5; ++i) text += std::string(c.comments[i]) + pieces[i];
    ife_interface iface = {};
    // The capture has to begin before the load, because the line naming the opened file goes to
    // stderr.
    StderrCapture log;
    ife_status s = ife_load(iface, dir.write("a.ife", text), dir.texdir());
    EXPECT_NE(log.stop().find("[ife] load: " + dir.file("a.ife") + "\n"), std::string::npos);
    // The fatal checks here stop the test before a missing layer or key would be indexed.
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(iface.LAYERCOUNT, 2);
    EXPECT_EQ(iface.HEADERVALUE, 7);
    const ife_layer& a = iface.LAYERS[0];
    EXPECT_EQ(ss_str(a.IMAGEFILE), "feher.tga");
    EXPECT_EQ(ss_str(a.TEXT1), "first");
    EXPECT_EQ(ss_str(a.TEXT2), "second");
    EXPECT_EQ(a.BLEND, 2);
    ASSERT_EQ(a.KEYCOUNT, 2);
    EXPECT_EQ(a.KEYS[0].ALPHA, 0);
    EXPECT_EQ(a.KEYS[1].FRAME, 100);
    EXPECT_EQ(a.KEYS[1].ALPHA, 255);
    // Only the image file is looked up in the texture table; the "RT" layer below takes the
    // engine's frame-buffer texture instead.
    EXPECT_GE(live_slot(a.TEXTURE), 0);
    const ife_layer& b = iface.LAYERS[1];
    EXPECT_EQ(ss_str(b.IMAGEFILE), "RT");
    // A '#' after blanks is text.
    EXPECT_EQ(ss_str(b.TEXT1), "# not a comment");
    EXPECT_EQ(b.BLEND, 1);
    ASSERT_EQ(b.KEYCOUNT, 1);
    // The second layer's key line holds eleven values, 5 and then 1 to 10, so FRAME is seen to
    // come from the first and ALPHA from the last.
    EXPECT_EQ(b.KEYS[0].FRAME, 5);
    EXPECT_EQ(b.KEYS[0].ALPHA, 10);
    ife_free(iface);
  }
}

TEST(IfeLoad, LinesAreCutAt255CharactersAndTrimmed) {
  start_overlays();
  IfeDir dir;
  dir.write_tga("feher.tga", 2, 2, grey);
  const std::string long_text(300, 'a');
  // BLUE's fraction pushes ALPHA past the 255th character: it is cut off and reads as 0.
  const std::string long_key = "1 2 3 4 5 6 7 8 9 10." + std::string(250, '0') + " 255";
  // The lines end in "\r\n" and some carry blanks or tabs around their text, so the carriage
  // return has to go with the trimming or the names and numbers below would not match.
  std::string text = "1\r\n0\r\n  feher.tga\t\r\n" + long_text + "\r\n \t spaced  out \r\n1\r\n0\r\n" +
                     long_key + "\r\n";
  ife_interface iface = {};
  ife_status s = ife_load(iface, dir.write("a.ife", text), dir.texdir());
  ASSERT_TRUE(s.ok()) << s.message();
  const ife_layer& l = iface.LAYERS[0];
  EXPECT_EQ(ss_str(l.IMAGEFILE), "feher.tga");
  EXPECT_EQ(ss_str(l.TEXT1), std::string(255, 'a'));
  // Only the ends are trimmed; the two blanks inside the text stay.
  EXPECT_EQ(ss_str(l.TEXT2), "spaced  out");
  // The cut falls among the zeros: 21 characters stand before them, so 234 of the 250 remain and
  // the value still reads as 10.
  EXPECT_EQ(l.KEYS[0].BLUE, 10);
  EXPECT_EQ(l.KEYS[0].ALPHA, 0);
  ife_free(iface);
}

TEST(IfeLoad, ReservedNamesTakeTheEngineTexturesAndRtInLowerCaseIsAFile) {
  start_overlays();
  // If the engine's textures were 0, the comparisons below could pass with layers that never got a
  // texture.
  ASSERT_NE(_QVX_FRAME_BUFFER_TEXTURE[0], 0u);
  ASSERT_NE(_QVX_GLOW_TEXTURE, 0);
  IfeDir dir;
  // The name has no extension and differs from the reserved one only in case, so the third layer
  // shows that the comparison is case-sensitive.
  dir.write_tga("rt", 2, 2, grey);
  std::string key = "0 1 1 0 0 1 1 1 1 1 1\n";
  std::string text = "3\n0\nRT\n-\n-\n1\n0\n" + key + "GLOW\n-\n-\n1\n0\n" + key + "rt\n-\n-\n1\n0\n" + key;
  ife_interface iface = {};
  ife_status s = ife_load(iface, dir.write("a.ife", text), dir.texdir());
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(iface.LAYERS[0].TEXTURE, static_cast<int32_t>(_QVX_FRAME_BUFFER_TEXTURE[0]));
  EXPECT_EQ(iface.LAYERS[1].TEXTURE, _QVX_GLOW_TEXTURE);
  int32_t slot = live_slot(iface.LAYERS[2].TEXTURE);
  ASSERT_GE(slot, 0);
  // The slot's name is the texture directory, a slash and the image name exactly as the file gives
  // it.
  EXPECT_EQ(ss_str(TEXTURES[slot].NAME), dir.texdir() + "/rt");
  EXPECT_EQ(TEXTURES[slot].TEXTTYPE, 1);
  ife_free(iface);
}

// Leaves TEXTURE bound to GL_TEXTURE_2D, which the clamp test relies on. Both directions are
// expected to be equal, so one value stands for the two.
GLint wrap_of(GLuint texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint s = 0, t = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
  EXPECT_EQ(s, t);
  return s;
}

TEST(IfeLoad, ClampIsSetOnTheTextureBoundLast) {
  start_overlays();
  IfeDir dir;
  dir.write_tga("img.tga", 2, 2, grey);
  const std::string key = "0 1 1 0 0 1 1 1 1 1 1\n";
  // A new image: its own texture.
  ife_interface a = {};
  ASSERT_TRUE(ife_load(a, dir.write("a.ife", one_layer("img.tga", 0, 1, key)), dir.texdir()).ok());
  EXPECT_EQ(wrap_of(a.LAYERS[0].TEXTURE), GL_CLAMP);
  // An "RT" layer: whichever texture is bound, here a fresh one.
  GLuint other = 0;
  glGenTextures(1, &other);
  // A new texture object starts with GL_REPEAT. This call also binds it, and so makes it the
  // texture that the following load clamps.
  ASSERT_EQ(wrap_of(other), GL_REPEAT);
  ife_interface b = {};
  ASSERT_TRUE(ife_load(b, dir.write("b.ife", one_layer("RT", 0, 1, key)), dir.texdir()).ok());
  // Layer "RT" uploads no image of its own, so the clamp lands on the unrelated texture that was
  // still bound.
  EXPECT_EQ(wrap_of(other), GL_CLAMP);
  glDeleteTextures(1, &other);
  ife_free(a);
  ife_free(b);
}

TEST(IfeLoad, TwoInterfacesShareAnImageAndFreeGivesEverythingBack) {
  start_overlays();
  IfeDir dir;
  dir.write_tga("feher.tga", 2, 2, grey);
  const int32_t layers0 = blocks(layer_tag), keys0 = blocks(key_tag);
  const std::string key = "0 1 1 0 0 1 1 1 1 1 1\n";
  ife_interface a = {}, b = {}, empty = {};
  ASSERT_TRUE(ife_load(a, dir.write("a.ife", one_layer("feher.tga", 0, 1, key)), dir.texdir()).ok());
  ASSERT_TRUE(ife_load(b, dir.write("b.ife", one_layer("feher.tga", 2, 0, "")), dir.texdir()).ok());
  ASSERT_TRUE(ife_load(empty, dir.write("c.ife", "0\n0\n"), dir.texdir()).ok());
  // One layer block for each interface, including the one with no layers.
  EXPECT_EQ(blocks(layer_tag), layers0 + 3);
  // The two key blocks belong to the layers of a and b; the third interface has no layer to need
  // one.
  EXPECT_EQ(blocks(key_tag), keys0 + 2);  // a key count of 0 still takes its block
  ASSERT_EQ(a.LAYERS[0].TEXTURE, b.LAYERS[0].TEXTURE);
  const int32_t slot = live_slot(a.LAYERS[0].TEXTURE);
  ASSERT_GE(slot, 0);
  // Two layers use the one texture, so the slot counts two requests.
  EXPECT_EQ(TEXTURES[slot].REQS, 2);

  // Copied first, because ife_free() clears the LAYERS pointer it would be read through.
  const int32_t texture = a.LAYERS[0].TEXTURE;
  ife_free(a);
  EXPECT_EQ(TEXTURES[slot].REQS, 1);
  EXPECT_EQ(a.LAYERS, nullptr);
  EXPECT_EQ(a.LAYERCOUNT, 0);
  ife_free(b);
  // The second free drops the last request, and only then does the texture leave the table.
  EXPECT_EQ(live_slot(texture), -1);
  ife_free(empty);
  EXPECT_EQ(blocks(layer_tag), layers0);
  EXPECT_EQ(blocks(key_tag), keys0);
  // Freeing an empty record changes nothing.
  ife_free(empty);
  EXPECT_EQ(empty.LAYERCOUNT, 0);
}

TEST(IfeLoad, UnusableFilesNameFileLineAndFaultAndGiveEverythingBack) {
  start_overlays();
  IfeDir dir;
  dir.write_tga("img.tga", 2, 2, grey);
  const std::string head = "1\n0\nimg.tga\nt1\nt2\n";
  struct {
    const char* name;
    std::string text;
    // Counted from 1, comment lines included. When the file ends too early it is the line after
    // the last one: "1\n0\n" has two lines and reports 3.
    int32_t line;
    const char* what;
  } cases[] = {
      {"empty file", "", 1, "the file ends where the layer count was expected"},
      {"count not an integer", "x\n", 1, "the layer count is not a decimal integer"},
      {"empty count line", "\n0\n", 1, "the layer count is not a decimal integer"},
      {"comment lines are counted", "# c\n# d\n1.0\n", 3, "the layer count is not a decimal integer"},
      {"count beyond 32 bits", "4294967296\n", 1, "the layer count is not a decimal integer"},
      {"negative count", "-1\n0\n", 1, "the layer count is negative"},
      {"too many layers", "1002\n0\n", 1, "more than 1001 layers"},
      {"header value", "1\nzero\n", 2, "the header value is not a decimal integer"},
      {"ends before a layer", "1\n0\n", 3, "the file ends where the image name was expected"},
      {"ends after the first text", "1\n0\nimg.tga\nt1", 5, "the file ends where the second text was expected"},
      {"key count", head + "2 3\n", 6, "the key count is not a decimal integer"},
      {"negative key count", head + "-2\n", 6, "the key count is negative"},
      {"too many keys", head + "10002\n0\n", 6, "more than 10001 keys"},
      {"blend mode", head + "1\n\n", 7, "the blend mode is not a decimal integer"},
      {"ends inside the keys", head + "2\n0\n0 0 0\n", 9, "the file ends where a key line was expected"},
      {"second layer", "2\n0\nRT\n-\n-\n1\n0\n1 2 3\nimg.tga\n-\n-\nmany\n", 12,
       "the key count is not a decimal integer"},
  };
  // Taken once before the loop, so a block left behind by one case also shows in the cases after
  // it.
  const int32_t layers0 = blocks(layer_tag), keys0 = blocks(key_tag);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ife_interface iface = {};
    iface.LAYERCOUNT = 77;  // a record that fails to load keeps what it held
    std::string path = dir.write("bad.ife", c.text);
    ife_status s = ife_load(iface, path, dir.texdir());
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.file, path);
    EXPECT_EQ(s.line, c.line);
    EXPECT_EQ(s.what, c.what);
    EXPECT_EQ(s.message(), path + " line " + std::to_string(c.line) + ": " + c.what);
    EXPECT_EQ(iface.LAYERCOUNT, 77);
    EXPECT_EQ(iface.LAYERS, nullptr);
    EXPECT_EQ(blocks(layer_tag), layers0);
    EXPECT_EQ(blocks(key_tag), keys0);
    // start_overlays() emptied the table and no case frees anything itself, so a slot in use here
    // was left by the failed load.
    for (int32_t i = 0; i < txman_slots; ++i) EXPECT_TRUE(TEXTURES[i].EMPTY) << "slot " << i;
  }

  ife_interface iface = {};
  ife_status missing = ife_load(iface, dir.file("missing.ife"), dir.texdir());
  // Without an open file there is no line to name, so the message has the path and the fault
  // alone.
  EXPECT_EQ(missing.message(), dir.file("missing.ife") + ": the file cannot be opened");
  // A directory opens but cannot be read.
  ife_status folder = ife_load(iface, dir.texdir(), dir.texdir());
  EXPECT_EQ(folder.message(), dir.texdir() + " line 1: the file cannot be read");
}

TEST(IfeLoadDeathTest, TheProgramStopsWithTheMessageAndExitCode1) {
  // The base set-up is enough here, without a GL context: one file ends before its image name and
  // the other does not exist, so no image is reached.
  fixture_start_base();
  IfeDir dir;
  ife_interface iface = {};
  const std::string path = dir.write("bad.ife", "1\n0\n");
  // The call runs in a child process, so its exit does not end the test program. The expected text
  // is a regular expression, hence the escaped brackets.
  EXPECT_EXIT(ife_load_or_exit(iface, path, dir.texdir()), testing::ExitedWithCode(1),
              "\\[ife\\] " + path + " line 3: the file ends where the image name was expected\n");
  EXPECT_EXIT(ife_load_or_exit(iface, dir.file("none.ife"), dir.texdir()), testing::ExitedWithCode(1),
              "\\[ife\\] " + dir.file("none.ife") + ": the file cannot be opened\n");
}

}  // namespace

namespace {

// The demo's own six overlay files in the run tree load whole, every image found by the manager.
TEST(IfeLoad, TheDemosOverlayFilesLoad) {
  start_overlays();
  for (const char* name : {"intro", "outro", "credits", "flash", "blur", "hatter"}) {
    SCOPED_TRACE(name);
    ife_interface iface = {};
    StderrCapture log;
    // Both paths are relative, so the test has to run with the run tree as its working directory.
    ife_status s = ife_load(iface, std::string("2ddata/") + name + ".ife", "Textures");
    EXPECT_EQ(log.stop().find("Error occoured"), std::string::npos);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_GT(iface.LAYERCOUNT, 0);
    for (int32_t i = 0; i < iface.LAYERCOUNT; ++i) {
      const ife_layer& l = iface.LAYERS[i];
      EXPECT_GT(l.KEYCOUNT, 0) << "layer " << i;
      // The two reserved names take engine textures, so a slot is expected only for the other
      // images.
      if (ss_str(l.IMAGEFILE) != "RT" && ss_str(l.IMAGEFILE) != "GLOW") {
        EXPECT_GE(live_slot(l.TEXTURE), 0) << ss_str(l.IMAGEFILE);
      }
      // Starts at 1 to compare each key with the one before it. Frames must rise strictly, so two
      // keys on the same frame fail as well.
      for (int32_t k = 1; k < l.KEYCOUNT; ++k)
        EXPECT_LT(l.KEYS[k - 1].FRAME, l.KEYS[k].FRAME) << "layer " << i << " key " << k;
    }
    ife_free(iface);
  }
}

}  // namespace
