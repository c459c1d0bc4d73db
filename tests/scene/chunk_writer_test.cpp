// The writer: its chunk order and the round trip through the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Quarvex/scene_chunks.h"
#include "support/vyr_test.h"
#include "qvx_fixture.h"

namespace {

// Saves the sample scene, then checks the bytes on disk and what the reader makes of them.
// file_bytes fetches a saved file and chunk_list splits it into headers, which are compared with a
// hand-written list of ids, element codes and counts. The round trip saves, reads and saves again,
// so equal files show that nothing written was lost. The remaining tests cover a null connectivity
// table and a path that cannot be created.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ChunkHead {
  // In the order in which chunk_list fills them: code and id from the tag, then the four header
  // integers as they lie in the file.
  int code, id, count, size, packed, index;
};

// Splits B into chunk headers. It is stricter than the reader: each chunk must start right where
// the one before it ends, with no junk between, and the last must end exactly at the end of the
// file.
std::vector<ChunkHead> chunk_list(const std::vector<uint8_t>& b) {
  std::vector<ChunkHead> out;
  size_t p = 0;
  while (p + 20 <= b.size()) {
    EXPECT_EQ(b[p], 'Z');
    EXPECT_EQ(b[p + 1], '!');
    int32_t h[4];
    // Copied rather than cast, because one-byte payloads leave later headers at unaligned offsets.
    memcpy(h, &b[p + 4], 16);
    out.push_back({b[p + 2], b[p + 3], h[0], h[1], h[2], h[3]});
    p += 20 + size_t(h[1]);
  }
  EXPECT_EQ(p, b.size());
  return out;
}

TEST(ChunkWriter, ChunkOrderCodesAndCounts) {
  fixture_start_base();
  SampleScene sample;
  const std::string path = temp_path("order.qvx");
  ASSERT_TRUE(_QVX_SAVESCENE(sample.s, path));
  std::vector<ChunkHead> got = chunk_list(file_bytes(path));

  // (id, index) in the file's order, with the element code of each id.
  std::vector<std::pair<int, int>> want;
  // 87 must stay first: the checks at the end find its value and the two version bytes at fixed
  // offsets.
  for (int id : {87, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 84, 90}) want.push_back({id, 0});
  for (int m = 0; m < 2; ++m)
    for (int id : {12, 13, 14, 15, 16, 17, 18, 19, 20, 92, 93, 94, 21, 22, 23, 24, 25, 26, 82, 27, 28, 29, 30, 31, 32})
      want.push_back({id, m});
  for (int o = 0; o < 2; ++o) {
    for (int id : {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 88, 89, 83, 47, 48, 49, 91, 95, 96, 97,
                   98, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 50, 51, 52, 99, 86})
      want.push_back({id, o});
    // Both objects point at all the arrays, but object 1 has its COLOR, TEXTURE and NORMALS flags
    // and its key counts at 0. The flags and counts decide what is written, not the pointers.
    if (o == 0)
      for (int id : {53, 54, 55, 56, 57, 58}) want.push_back({id, o});
  }
  want.push_back({70, 0});
  want.push_back({71, 0});
  for (int l = 0; l < 8; ++l) {
    for (int id : {72, 73, 74, 75, 76, 77, 78}) want.push_back({id, l});
    // Lights 0 and 5 alone have position keys. In all this gives 14 scene chunks, 2 x 25 for
    // materials, 2 x 41 + 6 for objects, 2 camera tracks and 8 x 7 + 2 for lights: 212.
    if (l == 0 || l == 5) want.push_back({79, l});
  }
  // Must stop the test on a mismatch, as the loop below indexes want by the positions of got.
  ASSERT_EQ(got.size(), want.size());
  int code_of[100];
  // No code read from a file byte can be -1, so an id missing from the table below fails the
  // comparison.
  for (int& c : code_of) c = -1;
  const int codes[][2] = {{1, 1}, {2, 1}, {3, 8}, {4, 3}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 4}, {10, 3},
                          {11, 3}, {12, 8}, {13, 8}, {14, 8}, {15, 4}, {16, 4}, {17, 4}, {18, 4}, {19, 4},
                          {20, 4}, {21, 3}, {22, 3}, {23, 13}, {24, 13}, {25, 13}, {26, 1}, {27, 1}, {28, 1},
                          {29, 1}, {30, 6}, {31, 6}, {32, 6}, {33, 8}, {34, 3}, {35, 3}, {36, 3}, {37, 3},
                          {38, 3}, {39, 3}, {40, 3}, {41, 3}, {42, 13}, {43, 13}, {44, 13}, {45, 13}, {46, 13},
                          {47, 1}, {48, 12}, {49, 6}, {50, 2}, {51, 6}, {52, 9}, {53, 6}, {54, 5}, {55, 6},
                          {56, 10}, {57, 11}, {58, 10}, {59, 8}, {60, 3}, {61, 4}, {62, 4}, {63, 4}, {64, 13},
                          {65, 1}, {66, 6}, {67, 6}, {68, 6}, {69, 6}, {70, 10}, {71, 10}, {72, 8}, {73, 3},
                          {74, 13}, {75, 6}, {76, 6}, {77, 6}, {78, 6}, {79, 10}, {82, 1}, {83, 1}, {84, 4},
                          {86, 9}, {87, 3}, {88, 13}, {89, 13}, {90, 4}, {91, 6}, {92, 4}, {93, 6}, {94, 13},
                          {95, 13}, {96, 1}, {97, 6}, {98, 7}, {99, 9}};
  for (const auto& c : codes) code_of[c[0]] = c[1];
  // Element counts of the array chunks, as the sample sets them; an id not listed here holds one
  // element.
  const int counts[][2] = {{50, 4}, {51, 4}, {52, 2}, {99, 2}, {86, 2}, {53, 4}, {54, 4}, {55, 4}, {56, 3},
                           {57, 2}, {58, 2}, {70, 3}, {71, 2}, {79, 2}};
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].id, want[i].first);
    EXPECT_EQ(got[i].index, want[i].second);
    EXPECT_EQ(got[i].code, code_of[got[i].id]);
    EXPECT_EQ(got[i].packed, 0);
    EXPECT_EQ(got[i].size, _QVX_ELEMENTSIZE[got[i].code] * got[i].count);
    int count = 1;
    for (const auto& c : counts)
      if (c[0] == got[i].id) count = c[1];
    EXPECT_EQ(got[i].count, count);
  }
  // NUMOFCHUNKS counts the chunks, itself included; the version is 1.2.
  std::vector<uint8_t> b = file_bytes(path);
  int32_t numofchunks;
  memcpy(&numofchunks, &b[20], 4);
  EXPECT_EQ(numofchunks, int32_t(got.size()));
  // Chunk 87 takes 24 bytes, so the next payload is at 44; that chunk is 21 bytes long, which puts
  // the second version byte at 65. The sample leaves its version fields at 0, so the 1 and 2 come
  // from the writer.
  EXPECT_EQ(b[24 + 20], 1);
  EXPECT_EQ(b[24 + 21 + 20], 2);
}

TEST(ChunkWriter, RoundTripReproducesEveryWrittenByte) {
  fixture_start_base();
  SampleScene sample;
  const std::string first = temp_path("round1.qvx"), second = temp_path("round2.qvx");
  ASSERT_TRUE(_QVX_SAVESCENE(sample.s, first));
  _QVX_SCENE back = zero_scene();
  StderrCapture cap;
  ASSERT_TRUE(qvx_read_scene_file(back, first));
  EXPECT_EQ(cap.stop(), "");
  // Writing what was read gives the same file: every field the writer writes came back unchanged.
  ASSERT_TRUE(_QVX_SAVESCENE(back, second));
  EXPECT_EQ(file_bytes(first), file_bytes(second));

  // And field by field where the second file could hide a fault of both directions.
  EXPECT_EQ(memcmp(&back.NAME, &sample.s.NAME, 256), 0);
  // Stops before TEXTURE, so that member and those behind it are not compared.
  EXPECT_EQ(memcmp(&back.MATERIAL[1], &sample.mats[1], offsetof(_QVX_MATERIAL, TEXTURE)), 0);
  EXPECT_EQ(memcmp(&back.OBJ[0].PARTICLE.TEXTURENAME, &sample.objs[0].PARTICLE.TEXTURENAME, 256), 0);
  EXPECT_EQ(memcmp(&back.OBJ[0].INITMATRIX, &sample.objs[0].INITMATRIX, 64), 0);
  EXPECT_EQ(memcmp(&back.OBJ[0].FOGCOLOR, &sample.objs[0].FOGCOLOR, 16), 0);
  // Two rotation keys of 20 bytes each.
  EXPECT_EQ(memcmp(back.OBJ[0].ROTATE, sample.quats.data(), 40), 0);
  EXPECT_EQ(memcmp(back.OBJ[1].NEIGHBOUR, sample.neighbours.data(), 24), 0);
  EXPECT_EQ(back.OBJ[1].TEXCOORD, nullptr);  // not written without TEXTURE
  EXPECT_EQ(memcmp(&back.LIGHT[5].NAME, &sample.s.LIGHT[5].NAME, 256), 0);
  EXPECT_EQ(memcmp(back.LIGHT[5].POSITION, sample.keys.data(), 32), 0);
  // Light 3 has no keys, so no chunk was written and the zeroed pointer remains.
  EXPECT_EQ(back.LIGHT[3].POSITION, nullptr);
  EXPECT_EQ(back.MAJORVERSION, 1);
  EXPECT_EQ(back.MINORVERSION, 2);
}

// An object without a connectivity table is written as having no neighbours: every entry -1.
TEST(ChunkWriter, AMissingConnectivityTableIsWrittenAsNoNeighbours) {
  fixture_start_base();
  SampleScene sample;
  // Object 0 keeps the shared table, so the file must hold one real and one substituted table.
  sample.objs[1].NEIGHBOUR = nullptr;
  const std::string path = temp_path("noneighbours.qvx");
  ASSERT_TRUE(_QVX_SAVESCENE(sample.s, path));
  const std::vector<uint8_t> b = file_bytes(path);
  // Offset of the current chunk, kept here because ChunkHead does not store it. It must advance
  // past every chunk, not just those with id 86.
  size_t p = 0, found = 0;
  for (const ChunkHead& h : chunk_list(b)) {
    if (h.id == 86) {
      found++;
      // Two faces with three entries each: 24 bytes, 6 entries.
      std::vector<int32_t> entries(size_t(h.size) / 4);
      memcpy(entries.data(), &b[p + 20], size_t(h.size));
      const std::vector<int32_t> want =
          h.index == 0 ? std::vector<int32_t>{-1, 1, -1, 0, -1, -1} : std::vector<int32_t>(6, -1);
      EXPECT_EQ(entries, want) << "object " << h.index;
    }
    p += 20 + size_t(h.size);
  }
  // Without this count, a writer that left the chunk out would pass.
  EXPECT_EQ(found, 2u);
}

TEST(ChunkWriter, UnwritableFileIsReported) {
  fixture_start_base();
  SampleScene sample;
  StderrCapture cap;
  EXPECT_FALSE(_QVX_SAVESCENE(sample.s, "/nonexistent_dir/x.qvx"));
  EXPECT_EQ(cap.stop(), "File (/nonexistent_dir/x.qvx) could not be created.\n");
}

}  // namespace
