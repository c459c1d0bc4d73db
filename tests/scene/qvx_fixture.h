// Hand-made scene files for the tests: chunks built byte by byte, and a small scene in memory.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "Quarvex/records.h"

// A .qvx file being put together chunk by chunk.
struct QvxBytes {
  std::vector<uint8_t> b;

  QvxBytes& raw(const void* p, size_t n) {
    const uint8_t* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  QvxBytes& junk(size_t n) {
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(0xA0 + i));
    return *this;
  }
  // A chunk with the given header fields and PAYLOAD of N bytes.
  QvxBytes& chunk(uint8_t code, uint8_t id, int32_t count, int32_t size, int32_t packed, int32_t index,
                  const void* payload, size_t n) {
    const uint8_t tag[4] = {'Z', '!', code, id};
    const int32_t head[4] = {count, size, packed, index};
    raw(tag, 4).raw(head, 16);
    return raw(payload, n);
  }
  // A well-formed chunk of COUNT elements of SIZE bytes each.
  QvxBytes& put(uint8_t code, uint8_t id, int32_t index, const void* payload, int32_t elem, int32_t count = 1) {
    return chunk(code, id, count, elem * count, 0, index, payload, size_t(elem) * count);
  }
  QvxBytes& i32(uint8_t id, int32_t v, int32_t index = 0) { return put(3, id, index, &v, 4); }
  QvxBytes& u8(uint8_t id, uint8_t v, int32_t index = 0) { return put(1, id, index, &v, 1); }
  QvxBytes& boolean(uint8_t id, uint8_t v, int32_t index = 0) { return put(13, id, index, &v, 1); }

  void save(const std::string& path) const {
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
      fwrite(b.data(), 1, b.size(), f);
      fclose(f);
    }
  }
};

// A zeroed record.
inline _QVX_SCENE zero_scene() {
  _QVX_SCENE s;
  memset(&s, 0, sizeof s);
  return s;
}

// A path for a test file in the temporary folder.
inline std::string temp_path(const std::string& name) { return "/tmp/vyr_scene_" + name; }
