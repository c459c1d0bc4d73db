// The chunk walk: what each kind of chunk fills, junk and corrupt chunks, and the bounds of the reader.
#include <gtest/gtest.h>

#include "Modules/Base/Base.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"
#include "support/vyr_test.h"
#include "qvx_fixture.h"

namespace {

// Feeds chunk files built in memory to qvx_read_scene_file and checks both the filled record and
// the exact stderr text. The bytes go from QvxBytes through a temporary file into a zeroed scene,
// and read_bytes hands back record and log together. A chunk is a 4-byte tag ('Z', '!', element
// code, id), four 32-bit header fields (count, size, packed size, index) and the payload. Chunks
// for materials and objects need their count chunk earlier in the file, which with_records
// supplies.
struct Read {
  _QVX_SCENE scene;
  // Everything the reader printed to stderr; the tests compare it whole, so one extra line fails
  // them.
  std::string log;
};

// Saves Q, reads it into a zeroed record and returns record and log. The read must return true
// even for the damaged and truncated files below, so a true result does not mean that the file was
// whole. Calls with the same name overwrite one file, and expected messages are built from
// temp_path of that name.
Read read_bytes(const QvxBytes& q, const std::string& name = "case.qvx") {
  fixture_start_base();
  const std::string path = temp_path(name);
  q.save(path);
  Read r;
  r.scene = zero_scene();
  StderrCapture cap;
  EXPECT_TRUE(qvx_read_scene_file(r.scene, path));
  r.log = cap.stop();
  return r;
}

// The scene with its count chunks: 2 materials, 2 objects.
QvxBytes with_records() {
  QvxBytes q;
  // The counts come first because a material or object chunk is dropped while no record with its
  // index exists.
  q.i32(scene_chunk("MATERIALS"), 2).i32(scene_chunk("OBJECTS"), 2);
  return q;
}

TEST(ChunkReader, OnlyChunk87ChangesNumOfChunks) {
  Read r = read_bytes(QvxBytes().i32(scene_chunk("NUMOFCHUNKS"), 1234));
  _QVX_SCENE want = zero_scene();
  want.NUMOFCHUNKS = 1234;
  // Compares the whole record, so a stray write to another field fails too.
  EXPECT_EQ(memcmp(&r.scene, &want, sizeof want), 0);
  EXPECT_EQ(r.log, "");
}

TEST(ChunkReader, JunkIsSkippedInStepsOfFour) {
  // Four bytes of junk: the chunk behind them is read.
  Read r = read_bytes(
      QvxBytes().junk(4).i32(scene_chunk("FRAMES"), 77).junk(8).i32(scene_chunk("DRAWDISTANCE"), 0x3f800000));
  EXPECT_EQ(r.scene.FRAMES, 77);
  // 0x3f800000 is the bit pattern of 1.0f: i32 checks the width of the element, not its type, so
  // it can fill a float field.
  EXPECT_EQ(r.scene.DRAWDISTANCE, 1.0f);
  // Junk whose length is not a multiple of four hides the tags behind it; the walk ends inside a tag.
  Read hidden = read_bytes(QvxBytes().junk(3).i32(scene_chunk("FRAMES"), 77));
  // 3 junk bytes and a 24-byte chunk make 27: six steps of four pass over the tag at offset 3, and
  // the last 3 bytes are too few for another tag.
  EXPECT_EQ(hidden.scene.FRAMES, 0);
  EXPECT_EQ(hidden.log, temp_path("case.qvx") + ": file ends inside a chunk tag, reading stopped\n");
}

TEST(ChunkReader, WrongSizeFieldIsReportedAndStillCopied) {
  // Element type 4 (4 bytes) with count 3 but a size of 4: copied with its own size.
  const int32_t v = 0x40000000;  // 2.0f
  // Three elements of 4 bytes would be 12, not 4. FRAMES is found because the walk moves on by the
  // size field; moving on by 12 would land inside the next chunk.
  Read r = read_bytes(
      QvxBytes().chunk(qvx_element_float, scene_chunk("CAMFOV"), 3, 4, 0, 0, &v, 4).i32(scene_chunk("FRAMES"), 5));
  EXPECT_EQ(r.scene.CAMFOV, 2.0f);
  EXPECT_EQ(r.scene.FRAMES, 5);
  EXPECT_EQ(r.log, "Chunk size corruption !\n");
}

TEST(ChunkReader, ChunksWithoutDestinationAreConsumed) {
  uint8_t payload[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (uint8_t id : {uint8_t(0), uint8_t(85), uint8_t(100), uint8_t(255)}) {
    SCOPED_TRACE(int(id));
    // One face element is 12 bytes, so count and size agree and an unknown id is passed over
    // without any message.
    Read r = read_bytes(QvxBytes().chunk(qvx_element_face, id, 1, 12, 0, 0, payload, 12).i32(scene_chunk("FRAMES"), 9));
    _QVX_SCENE want = zero_scene();
    want.FRAMES = 9;
    EXPECT_EQ(memcmp(&r.scene, &want, sizeof want), 0);
    EXPECT_EQ(r.log, "");
  }
}

TEST(ChunkReader, SelectedAndPickedAreRead) {
  Read r = read_bytes(with_records().boolean(object_chunk("SELECTED"), 1, 1).boolean(object_chunk("PICKED"), 7, 0));
  EXPECT_EQ(r.scene.OBJ[1].SELECTED, 1);
  // PICKED keeps the byte 7 as stored; it is not reduced to 0 or 1.
  EXPECT_EQ(r.scene.OBJ[0].PICKED, 7);
  EXPECT_EQ(r.scene.OBJ[0].SELECTED, 0);
}

TEST(ChunkReader, StringChunkCopiesAll256Bytes) {
  shortstring name;
  for (int i = 0; i < 256; ++i) reinterpret_cast<uint8_t*>(&name)[i] = uint8_t(255 - i);
  // The length is set after the fill, so the bytes behind the three characters stay non-zero. A
  // reader that copied just the text would fail the memcmp against them.
  name.len = 3;
  Read r = read_bytes(with_records().put(scene_chunk("NAME"), 0, &name).put(material_chunk("NAME"), 1, &name));
  EXPECT_EQ(memcmp(&r.scene.NAME, &name, 256), 0);
  EXPECT_EQ(memcmp(&r.scene.MATERIAL[1].NAME, &name, 256), 0);
  EXPECT_EQ(ss_str(r.scene.NAME), std::string(name.chars, 3));
}

TEST(ChunkReader, ArraysAndCountsAllocateTheirRecords) {
  fixture_start_base();
  const _QVX_KEYVECTOR keys[2] = {{0, 1, 2, 3}, {10, 4, 5, 6}};
  const _QVX_VECTOR verts[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  shortstring obj = ss_make("box"), scn = ss_make("scn"), light = ss_make("sun");
  QvxBytes q;
  // The order matters for the allocation tags checked below: the scene name precedes everything,
  // and the object's name precedes its vertices. No VERTICES or key count is written, so each
  // array is sized by its own chunk.
  q.put(scene_chunk("NAME"), 0, &scn)
      .i32(scene_chunk("MATERIALS"), 1)
      .i32(scene_chunk("OBJECTS"), 3)
      .put(object_chunk("NAME"), 2, &obj)
      .put(object_chunk("VERTEX"), 2, verts, 3);
  // The light's name likewise comes before its positions. Lights need no count chunk, as index 7
  // is accepted without one.
  q.put(scene_chunk("CAMPOSITION"), 0, keys, 2)
      .put(light_chunk("NAME"), 7, &light)
      .put(light_chunk("POSITION"), 7, keys, 1);
  uint64_t before = 0, verts_bytes = 0, cam_bytes = 0, light_bytes = 0;
  SYS_MEMCOUNT("scn objects", &before);
  Read r = read_bytes(q);
  EXPECT_EQ(r.scene.OBJECTS, 3);
  EXPECT_EQ(r.scene.MATERIALS, 1);
  // ASSERT rather than EXPECT, because the following lines dereference these pointers.
  ASSERT_NE(r.scene.OBJ, nullptr);
  ASSERT_NE(r.scene.OBJ[2].VERTEX, nullptr);
  EXPECT_EQ(memcmp(r.scene.OBJ[2].VERTEX, verts, sizeof verts), 0);
  EXPECT_EQ(memcmp(r.scene.CAMPOSITION, keys, sizeof keys), 0);
  EXPECT_EQ(memcmp(r.scene.LIGHT[7].POSITION, keys, 16), 0);
  // An object that gets no vertex chunk keeps its null pointer.
  EXPECT_EQ(r.scene.OBJ[0].VERTEX, nullptr);
  // The allocation tags name the scene, the object or light, and the use.
  EXPECT_GE(SYS_MEMCOUNT("scn box vertex vectors", &verts_bytes), 1);
  EXPECT_GE(SYS_MEMCOUNT("scn camera positions", &cam_bytes), 1);
  EXPECT_GE(SYS_MEMCOUNT("scn sun light positions", &light_bytes), 1);
  EXPECT_GE(SYS_MEMCOUNT("scn objects", &before), 1);
  EXPECT_GE(SYS_MEMCOUNT("scn materials", &before), 1);
}

TEST(ChunkReader, PackedChunkIsSkippedAndFillsNothing) {
  const uint8_t packed[6] = {1, 2, 3, 4, 5, 6};
  // The header promises 256 bytes, but 6 packed ones follow, so the walk must move on by the
  // packed size. Stepping through the payload as junk would miss FRAMES, since 6 is not a multiple
  // of four.
  Read r = read_bytes(
      QvxBytes().chunk(qvx_element_string, scene_chunk("NAME"), 1, 256, 6, 0, packed, 6).i32(scene_chunk("FRAMES"), 3));
  EXPECT_EQ(r.scene.NAME.len, 0);
  EXPECT_EQ(r.scene.FRAMES, 3);
  EXPECT_EQ(r.log, temp_path("case.qvx") + ": chunk 3 index 0 skipped: packed payload\n");
}

// Chunks that break a bound: each is dropped with one line naming the file and the chunk, and the walk
// goes on with the next chunk.
TEST(ChunkReader, OutOfBoundsChunksAreDropped) {
  const uint8_t big[16] = {};
  // 1073741824, the number expected in the message for the record count.
  const int32_t huge = 1 << 30;
  struct Case {
    const char* what;
    QvxBytes bytes;
    std::string line;
  } cases[] = {
      {"field too narrow", QvxBytes().chunk(qvx_element_int, scene_chunk("FRAMES"), 2, 8, 0, 0, big, 8),
       "chunk 4 index 0 dropped: 8 bytes for a field of 4"},
      {"material before its count", QvxBytes().i32(material_chunk("SHINE"), 5, 0),
       "chunk 22 index 0 dropped: no material with that index"},
      {"object index past the count", with_records().i32(object_chunk("VERTICES"), 5, 2),
       "chunk 34 index 2 dropped: no object with that index"},
      {"negative object index", with_records().i32(object_chunk("VERTICES"), 5, -1),
       "chunk 34 index -1 dropped: no object with that index"},
      {"light index 8", QvxBytes().i32(light_chunk("POSKEYS"), 1, 8),
       "chunk 73 index 8 dropped: no light with that index"},
      {"element code 14", QvxBytes().chunk(14, scene_chunk("FRAMES"), 1, 4, 0, 0, big, 4),
       "chunk 4 index 0 dropped: element type 14"},
      {"negative size", QvxBytes().chunk(qvx_element_int, scene_chunk("FRAMES"), 1, -4, 0, 0, big, 0),
       "chunk 4 index 0 dropped: negative size"},
      {"record count out of range", QvxBytes().i32(scene_chunk("OBJECTS"), huge),
       "chunk 6 index 0 dropped: record count 1073741824 out of range"},
      {"negative record count", QvxBytes().i32(scene_chunk("MATERIALS"), -1),
       "chunk 5 index 0 dropped: record count -1 out of range"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SHADOWVALUE gets 0x3f000000, the bits of 0.5f. Appending to the case's own bytes is why the
    // loop takes it by non-const reference.
    c.bytes.i32(scene_chunk("SHADOWVALUE"), 0x3f000000);  // a following chunk is still read
    Read r = read_bytes(c.bytes);
    std::string log = r.log;
    const std::string corrupt = "Chunk size corruption !\n";
    // A size that is not count times element size, such as -4 for one int, may log this line
    // first. It is cut off so that the comparison covers the drop message alone.
    if (log.compare(0, corrupt.size(), corrupt) == 0) log = log.substr(corrupt.size());
    EXPECT_EQ(log, temp_path("case.qvx") + ": " + c.line + "\n");
    EXPECT_EQ(r.scene.SHADOWVALUE, 0.5f);
    EXPECT_EQ(r.scene.FRAMES, 0);
    // Objects exist just in the cases built on with_records; there a bad index must not have
    // spilled into object 0.
    if (r.scene.OBJ) {
      EXPECT_EQ(r.scene.OBJ[0].VERTICES, 0);
    }
  }
}

TEST(ChunkReader, TruncatedFileStopsTheWalk) {
  const _QVX_VECTOR verts[4] = {};
  struct Case {
    const char* what;
    size_t cut;  // bytes taken off the end
    std::string line;
  } cases[] = {
      {"inside the payload", 10, "file ends inside chunk 51, reading stopped"},
      {"inside the header", 40, "file ends inside chunk 51, reading stopped"},
      {"inside the tag", 66, "file ends inside a chunk tag, reading stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last chunk is a 20-byte head and 4 vertices of 12 bytes, 68 in all. Cutting 10 leaves 38
    // payload bytes; cutting 66 leaves 2 bytes of the tag.
    QvxBytes q = with_records();
    q.i32(scene_chunk("FRAMES"), 12).put(object_chunk("VERTEX"), 0, verts, 4);
    q.b.resize(q.b.size() - c.cut);
    Read r = read_bytes(q);
    EXPECT_EQ(r.log, temp_path("case.qvx") + ": " + c.line + "\n");
    EXPECT_EQ(r.scene.FRAMES, 12);  // what was read before stays
    EXPECT_EQ(r.scene.OBJECTS, 2);
    // An incomplete payload is not stored in part: the pointer stays null.
    EXPECT_EQ(r.scene.OBJ[0].VERTEX, nullptr);
  }
}

TEST(ChunkReader, MissingFileLeavesTheRecordUnchanged) {
  fixture_start_base();
  _QVX_SCENE s = zero_scene();
  // A non-zero value, so that a loader clearing the record before it opens the file would be
  // noticed.
  s.FRAMES = 42;
  _QVX_SCENE before = s;
  StderrCapture cap;
  _QVX_LOADSCENE(s, "3ddata\\no_such_scene.qvx");
  EXPECT_EQ(cap.stop(), "File (3ddata\\no_such_scene.qvx) not found.\n");
  EXPECT_EQ(memcmp(&s, &before, sizeof s), 0);
}

}  // namespace
