// The texture manager with the real GL and the real texture loader module.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Modules/GL/GL.h"
#include "Quarvex/txman.h"
#include "support/vyr_test.h"
#include "texture_fixtures.h"

namespace {

const uint8_t red_opaque[4] = {255, 0, 0, 255};

// GL counts a name as a texture only once it has been bound, and until it is deleted.
bool is_texture(int32_t name) { return glIsTexture(static_cast<GLuint>(name)) == GL_TRUE; }

std::string read_all(const std::string& path) {
  // Binary mode keeps the bytes as stored, so the report's \r\n endings can be compared exactly.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Finds the slot in use that holds a GL name, or -1. The EMPTY check matters because a freed slot
// still carries its old TEXTURE number.
int32_t slot_of(int32_t texture) {
  for (int32_t i = 0; i < txman_slots; ++i)
    if (TEXTURES[i].TEXTURE == texture && !TEXTURES[i].EMPTY) return i;
  return -1;
}

}  // namespace

TEST(Txman, InitClearsEverySlot) {
  fixture_start_base();
  // Slot 17 is made to look used, so the test cannot pass merely because the table was clear
  // already.
  TEXTURES[17].REQS = 5;
  TEXTURES[17].EMPTY = 0;
  TXMAN_INIT();
  for (const TXNODE& n : TEXTURES) {
    ASSERT_EQ(ss_str(n.NAME), "empty");
    ASSERT_EQ(n.TEXTURE, 0);
    ASSERT_TRUE(n.EMPTY);
    ASSERT_FALSE(n.UPLOADED);
    ASSERT_EQ(n.TEXTTYPE, 3);
    ASSERT_EQ(n.REQS, 0);
  }
}

TEST(Txman, SharesByNameAndTypeAndCountsRequests) {
  start_textures();
  TempDir dir;
  write_png(dir.file("a.png"), 4, 4, 4, red_opaque);
  write_png(dir.file("A.png"), 4, 4, 4, red_opaque);

  int32_t t1 = TXMAN_LOAD(dir.file("a.png"), 1);
  int32_t t2 = TXMAN_LOAD(dir.file("a.png"), 1);
  ASSERT_NE(t1, 0);
  EXPECT_EQ(t1, t2);
  // Both requests landed in one slot, which counts them instead of loading the file twice.
  EXPECT_EQ(TEXTURES[slot_of(t1)].REQS, 2);

  // The same file in another type, and a name differing only in letter case, are textures of their own.
  int32_t t3 = TXMAN_LOAD(dir.file("a.png"), 3);
  int32_t upper = TXMAN_LOAD(dir.file("A.png"), 1);
  EXPECT_NE(t3, t1);
  EXPECT_NE(upper, t1);
  EXPECT_NE(upper, t3);
  EXPECT_NE(slot_of(upper), slot_of(t1));

  // The count goes from 2 to 1 here, so the texture has to survive; the second unload takes it to
  // 0 and deletes it.
  TXMAN_UNLOAD(t1);
  EXPECT_TRUE(is_texture(t1));
  // Four channels of 8 bits give 32.
  EXPECT_EQ(TXMAN_DATATYPE(t1), 32);
  TXMAN_UNLOAD(t1);
  EXPECT_FALSE(is_texture(t1));
  EXPECT_EQ(TXMAN_DATATYPE(t1), 0) << "no live slot holds the name any more";
  EXPECT_TRUE(is_texture(t3));

  // Unloading a name no live slot holds changes nothing.
  TXMAN_UNLOAD(t1);
  TXMAN_UNLOAD(123456);
  EXPECT_TRUE(is_texture(t3));
  EXPECT_EQ(TEXTURES[slot_of(t3)].REQS, 1);
}

// A name holds 255 characters: a longer request is cut to them, and a second request finds the slot
// of the first.
TEST(Txman, NamesLongerThan255CharactersAreCutAndShared) {
  start_textures();
  TempDir dir;
  // The directory's path, a slash, the n's and ".png" add up to 255. With the 19-character path
  // that is 19 + 1 + 231 + 4.
  const std::string kept = dir.file(std::string(254 - dir.path().size() - 4, 'n') + ".png");
  ASSERT_EQ(kept.size(), 255u);
  write_png(kept, 2, 2, 3, red_opaque);
  // 300 characters, and no file of that full name exists, so the load succeeds only if the cut
  // name is the one opened.
  const std::string requested = kept + std::string(45, 'x');
  int32_t t1 = TXMAN_LOAD(requested, 1);
  int32_t t2 = TXMAN_LOAD(requested, 1);
  ASSERT_NE(t1, 0);
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(ss_str(TEXTURES[slot_of(t1)].NAME), kept);
  EXPECT_EQ(TEXTURES[slot_of(t1)].REQS, 2);
  // Asking by the short name finds the same slot, since the stored name is what is compared.
  EXPECT_EQ(TXMAN_LOAD(kept, 1), t1);
}

TEST(Txman, LowestFreeSlotIsReused) {
  start_textures();
  TempDir dir;
  for (const char* n : {"0.png", "1.png", "2.png", "3.png"}) write_png(dir.file(n), 2, 2, 3, red_opaque);
  int32_t t0 = TXMAN_LOAD(dir.file("0.png"), 0);
  int32_t t1 = TXMAN_LOAD(dir.file("1.png"), 0);
  int32_t t2 = TXMAN_LOAD(dir.file("2.png"), 0);
  ASSERT_EQ(slot_of(t0), 0);
  ASSERT_EQ(slot_of(t1), 1);
  ASSERT_EQ(slot_of(t2), 2);
  // Slot 1 is freed before slot 0, so a manager that took the slot freed first would give 1 below,
  // and one that only appended would give 3.
  TXMAN_UNLOAD(t1);
  TXMAN_UNLOAD(t0);
  // A freed slot keeps its name and type until it is reused.
  EXPECT_EQ(ss_str(TEXTURES[1].NAME), dir.file("1.png"));
  EXPECT_EQ(TEXTURES[1].TEXTURE, t1);

  int32_t t3 = TXMAN_LOAD(dir.file("3.png"), 0);
  EXPECT_EQ(slot_of(t3), 0);
  EXPECT_EQ(ss_str(TEXTURES[0].NAME), dir.file("3.png"));
  // Three channels of 8 bits: the data type now describes the new image in the reused slot.
  EXPECT_EQ(TXMAN_DATATYPE(t3), 24);
}

TEST(Txman, UnreadableFileLogsFreesTheSlotAndGivesZero) {
  start_textures();
  TempDir dir;
  std::string name = dir.file("missing.png");
  StderrCapture cap;
  int32_t t = TXMAN_LOAD(name, 3);
  std::string log = cap.stop();
  EXPECT_EQ(t, 0);
  EXPECT_NE(log.find("Error occoured ! Texture Loader Error. ( " + name + " )\n"), std::string::npos) << log;
  EXPECT_TRUE(TEXTURES[0].EMPTY);
  EXPECT_FALSE(TEXTURES[0].UPLOADED);

  // The slot is there for the next request.
  write_png(dir.file("ok.png"), 2, 2, 3, red_opaque);
  EXPECT_EQ(slot_of(TXMAN_LOAD(dir.file("ok.png"), 3)), 0);
}

TEST(Txman, FullTableLogsAndGivesZero) {
  start_textures();
  // Every slot is marked in use by hand, which fills the table without loading a file for each.
  // TEXTURE stays 0 so that no entry claims a real GL name.
  for (TXNODE& n : TEXTURES) {
    n.EMPTY = 0;
    n.UPLOADED = 1;
    n.TEXTURE = 0;
    n.REQS = 1;
  }
  TempDir dir;
  write_png(dir.file("one.png"), 2, 2, 3, red_opaque);
  StderrCapture cap;
  EXPECT_EQ(TXMAN_LOAD(dir.file("one.png"), 1), 0);
  std::string log = cap.stop();
  EXPECT_NE(log.find(dir.file("one.png")), std::string::npos) << log;
  // Throws the invented entries away, so no later test meets a full table.
  TXMAN_INIT();
}

// Each texture type sets its filters and takes its upload road.
TEST(Txman, TypesSetFiltersAndLevels) {
  start_textures();
  TempDir dir;
  write_png(dir.file("s.png"), 16, 16, 4, red_opaque);
  struct Case {
    int32_t type;
    GLint mag, min;
    bool mipmapped;
  } cases[] = {
      {0, GL_NEAREST, GL_NEAREST, false},
      {1, GL_LINEAR, GL_LINEAR, false},
      {2, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, true},
      {3, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, true},
  };
  // The type is part of what identifies a texture, so each pass over the same file makes a new
  // one, and the queries below read that one through the binding.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    int32_t t = TXMAN_LOAD(dir.file("s.png"), c.type);
    ASSERT_NE(t, 0);
    GLint bound = 0, mag = 0, min = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, t) << "a new texture is left bound";
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(mag, c.mag);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(bound_level_width(0), 16);
    // The built chain of a single-level image reaches 1 x 1 at level 4.
    EXPECT_EQ(bound_level_width(4), c.mipmapped ? 1 : 0);
  }

  // Any other type: marked uploaded, no image, default filters.
  int32_t t = TXMAN_LOAD(dir.file("s.png"), 9);
  ASSERT_NE(t, 0);
  EXPECT_TRUE(TEXTURES[slot_of(t)].UPLOADED);
  EXPECT_EQ(bound_level_width(0), 0);
  GLint min = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  // This is GL's own initial minifying filter, which shows that the manager set none for this
  // type.
  EXPECT_EQ(min, GL_NEAREST_MIPMAP_LINEAR);
  // The file was still read, as its 32-bit format is known although no level was uploaded.
  EXPECT_EQ(TXMAN_DATATYPE(t), 32);
}

// A DDS with five stored levels keeps them in every type, whether the GL takes the blocks as they are
// or the loader decodes them (the format options are sent before every read).
TEST(Txman, StoredLevelsAreUploadedAsTheyAre) {
  start_textures();
  TempDir dir;
  write_dds_dxt1(dir.file("m.dds"), 16, 5);
  // The flag is global, so its value is kept here and put back after the loop.
  uint8_t had = GLHAVEDXT1;
  // The order matters: 1 comes first, while GLHAVEDXT1 still holds its original value for the
  // check below. With 0 first, the flag would already be cleared and the compressed pass would
  // always be skipped.
  for (uint8_t dxt1 : {uint8_t(1), uint8_t(0)}) {
    if (dxt1 && !GLHAVEDXT1) continue;  // this GL does not take DXT1 blocks
    SCOPED_TRACE(dxt1 ? "compressed" : "decoded");
    GLHAVEDXT1 = dxt1;
    // Type 1 builds no mipmaps for a single-level image, so levels 1 to 4 can only come from the
    // file.
    int32_t t = TXMAN_LOAD(dir.file("m.dds"), 1);
    ASSERT_NE(t, 0);
    GLint max_level = -1, compressed = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &max_level);
    EXPECT_EQ(max_level, 4);
    // The widths halve from level to level: 16, 8, 4, 2, 1.
    for (int32_t l = 0; l < 5; ++l) EXPECT_EQ(bound_level_width(l), 16 >> l) << "level " << l;
    EXPECT_EQ(bound_level_width(5), 0);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    EXPECT_EQ(compressed, dxt1 ? 1 : 0);
    // Without this the next pass would share this texture by name and type, and the file would not
    // be read again with the changed flag.
    TXMAN_UNLOAD(t);
  }
  GLHAVEDXT1 = had;
}

TEST(Txman, InfoWritesEverySlotInUse) {
  start_textures();
  TempDir dir;
  write_png(dir.file("i.png"), 2, 2, 3, red_opaque);
  int32_t t = TXMAN_LOAD(dir.file("i.png"), 3);
  ASSERT_NE(t, 0);
  TXMAN_INFO(dir.file("report.txt"));
  // One texture is loaded, so exactly one line follows the heading: free slots are left out.
  EXPECT_EQ(read_all(dir.file("report.txt")),
            "zelio!lorvantis texture management system\r\n \r\n" + dir.file("i.png") +
                " OpenGL ref.:" + std::to_string(t) + " uploaded:TRUE type:3 reqs.:1\r\n");

  // A file that cannot be created: nothing written, nothing said.
  StderrCapture cap;
  TXMAN_INFO(dir.file("no/such/dir/report.txt"));
  EXPECT_EQ(cap.stop(), "");
}

TEST(Txman, ReleaseAllDeletesAndClears) {
  start_textures();
  TempDir dir;
  write_png(dir.file("r.png"), 2, 2, 3, red_opaque);
  int32_t t = TXMAN_LOAD(dir.file("r.png"), 1);
  // A second request raises the count to 2, so the checks below show that releasing everything
  // does not stop at one request per texture.
  TXMAN_LOAD(dir.file("r.png"), 1);
  TXMAN_RELEASE_ALL();
  EXPECT_FALSE(is_texture(t));
  EXPECT_TRUE(TEXTURES[0].EMPTY);
  // Unlike an unload, which leaves the old name and number in the slot, this resets them.
  EXPECT_EQ(TEXTURES[0].TEXTURE, 0);
  EXPECT_EQ(TEXTURES[0].REQS, 0);
  EXPECT_EQ(ss_str(TEXTURES[0].NAME), "empty");
}

TEST(Txman, ReloadAllUploadsAgainAndKeepsWhatCannotBeRead) {
  start_textures();
  TempDir dir;
  const uint8_t green[4] = {0, 255, 0, 255};
  write_png(dir.file("keep.png"), 4, 4, 3, red_opaque);
  write_png(dir.file("gone.png"), 4, 4, 3, red_opaque);
  int32_t keep = TXMAN_LOAD(dir.file("keep.png"), 1);
  int32_t gone = TXMAN_LOAD(dir.file("gone.png"), 3);
  // The new image differs in size and in channels, 8 x 8 with 32 bits against 4 x 4 with 24, so
  // both checks below can tell it from the old one.
  write_png(dir.file("keep.png"), 8, 8, 4, green);
  remove(dir.file("gone.png").c_str());

  StderrCapture cap;
  TXMAN_RELOAD_ALL();
  std::string log = cap.stop();
  EXPECT_NE(log.find("Error occoured ! Texture Loader Error. (NIL RETURN VALUE)\n"), std::string::npos);

  // The table was empty at the start, so keep.png is in slot 0 and gone.png in slot 1. The number
  // is read again because a reload may change it.
  int32_t reloaded = TEXTURES[0].TEXTURE;
  EXPECT_TRUE(is_texture(reloaded));
  EXPECT_EQ(TXMAN_DATATYPE(reloaded), 32);
  // The width is read from the bound texture, and the reload need not have left this one bound.
  glBindTexture(GL_TEXTURE_2D, reloaded);
  EXPECT_EQ(bound_level_width(0), 8);
  // GL may hand a deleted name out again. If it did, the old number now belongs to the new texture
  // and says nothing about the deletion.
  if (reloaded != keep) {
    EXPECT_FALSE(is_texture(keep));
  }

  // A failed reload leaves the slot with its old texture, still alive and still described as
  // 24-bit.
  EXPECT_EQ(TEXTURES[1].TEXTURE, gone);
  EXPECT_TRUE(is_texture(gone));
  EXPECT_EQ(TXMAN_DATATYPE(gone), 24);
}
