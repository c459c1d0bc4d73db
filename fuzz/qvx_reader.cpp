// The scene loader on arbitrary files: the chunk walk, the checks after it and the precalculation. The
// fuzz run has no GL context and no Base services module, so blocks come from a counted stand-in and
// the buffer-object entry points are stand-ins that read every byte they are given (a short array shows
// up as an overread). After each input the scene's tracks are evaluated everywhere they can be, the
// working blocks go back through the scene unit, and nothing may be left.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_set>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/records.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_memory.h"
#include "Quarvex/tracks.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

std::unordered_set<void*> blocks;

void* mem_get(size_t size, const char* tag) {
  check(tag != nullptr);
  void* p = malloc(size ? size : 1);
  blocks.insert(p);
  return p;
}

void mem_free(void** var) {
  if (!var || !*var) return;
  check(blocks.erase(*var) == 1);
  free(*var);
  *var = nullptr;
}

GLuint next_buffer = 1;
volatile uint8_t sink;

void gen_buffers(GLsizei n, GLuint* out) {
  for (GLsizei i = 0; i < n; ++i) out[i] = next_buffer++;
}
void bind_buffer(GLenum, GLuint) {}
void buffer_data(GLenum, GLsizeiptrARB size, const void* data, GLenum usage) {
  check(size >= 0 && data != nullptr && usage == GL_STATIC_DRAW_ARB);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint8_t x = 0;
  for (GLsizeiptrARB i = 0; i < size; ++i) x ^= p[i];
  sink = x;
}

template <typename T>
void release(T*& p) {
  _QVX_RELEASETEMP(p);
}

}  // namespace

SYS_MemGet_t SYS_MEMGET = mem_get;
SYS_MemFree_t SYS_MEMFREE = mem_free;
void LOG(const std::string&) {}
PFN_glGenBuffersARB glGenBuffersARB = gen_buffers;
PFN_glBindBufferARB glBindBufferARB = bind_buffer;
PFN_glBufferDataARB glBufferDataARB = buffer_data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  _QVX_SCENE s;
  memset(&s, 0, sizeof s);
  qvx_load_scene_file(s, f, "fuzz.qvx");
  fclose(f);

  // What the load leaves must be safe to read through every count.
  check(s.OBJECTS >= 0 && s.MATERIALS >= 0 && s.INFINITY == 1000.0f);
  check(s.OBJECTS == 0 || s.MATERIALS > 0);
  const float frames[] = {-1e9f, -1, 0, 0.5f, 7, 100, 1e9f};
  for (float fr : frames) {
    _QVX_VECTOR a, b;
    if (s.CAMPOSKEYS > 0 && s.CAMTARGETKEYS > 0) _QVX_GETCAMANIM(a, b, s, fr);
    for (int32_t l = 0; l < 8; ++l) _QVX_GETLIGHTPOS(a, s, l, fr);
    for (int32_t n = 0; n < s.OBJECTS; ++n)
      if (s.OBJ[n].POSKEYS != 0) _QVX_GETOBJECTPOS(a, s, n, fr);
  }
  for (int32_t n = 0; n < s.OBJECTS; ++n) {
    const _QVX_OBJECT& o = s.OBJ[n];
    check(o.MATERIAL >= 0 && o.MATERIAL < s.MATERIALS);
    uint8_t x = s.MATERIAL[o.MATERIAL].TEXTURED;
    for (int32_t j = 0; j < o.FACES; ++j) {
      const _QVX_FACE& fc = o.FACE[j];
      check(fc.A >= 0 && fc.A < o.VERTICES && fc.B >= 0 && fc.B < o.VERTICES && fc.C >= 0 && fc.C < o.VERTICES);
      for (int k = 0; k < 3; ++k) {
        int32_t nb = k == 0 ? o.NEIGHBOUR[j].A : k == 1 ? o.NEIGHBOUR[j].B : o.NEIGHBOUR[j].C;
        check(nb >= -1 && nb < o.FACES);
      }
      x ^= o.LIGHTVISIBLE[j] ^ o.CONTOUR[3 * j + 2];
    }
    for (int32_t j = 0; j < o.STRIPLENGTH; ++j) check(o.STRIP[j] < o.VERTICES);
    if (o.COLOR && o.VERTICES > 0) x ^= *reinterpret_cast<const uint8_t*>(&o.CVERTEX[o.VERTICES - 1]);
    for (int32_t j = 0; j < o.ROTKEYS; ++j) x ^= uint8_t(o.ROTATE[j].KEY);
    for (int32_t j = 0; j < o.SCALEKEYS; ++j) x ^= uint8_t(o.SCALE[j].KEY);
    sink = x;
  }

  // Working blocks go back through the scene unit; the rest were the stand-in's.
  release(s.CAMPOSEASE);
  release(s.CAMTARGETEASE);
  release(s.VOLUMEARRAY);
  release(s.VOLUMEARRAYINDEX);
  for (int32_t n = 0; n < s.OBJECTS; ++n) {
    _QVX_OBJECT& o = s.OBJ[n];
    release(o.PLANE);
    release(o.LIGHTVISIBLE);
    release(o.CONTOUR);
    release(o.FACECENTER);
    release(o.FACENORMAL);
    release(o.NEIGHBOUR);
  }
  // The scene unit's note of each array's size goes too: a note left behind would grow its table from
  // input to input, which libFuzzer takes for a leak and checks with a full heap scan after every run.
  for (void* p : blocks) {
    qvx_array_freed(p);
    free(p);
  }
  blocks.clear();
  return 0;
}
