#include "Quarvex/scene_load.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/camera.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_memory.h"
#include "Quarvex/tracks.h"
#include "Quarvex/vector_math.h"
#include "path_open.h"

namespace {

// Entries of ELEMENT bytes the array in pointer field FIELD holds: 0 when absent; when the walk did not
// allocate it (the caller's own record), its count is trusted.
template <typename T>
int64_t capacity(T* const& field) {
  if (field == nullptr) return 0;
  int64_t bytes = qvx_array_bytes(&field);
  return bytes < 0 ? INT64_MAX : bytes / int64_t(sizeof(T));
}

// A connectivity table the file gave (from "SYS_MemGet") that a calculated one replaces goes back first.
void drop_stored_neighbours(_QVX_OBJECT& o) {
  void* block = o.NEIGHBOUR;
  qvx_array_freed(block);
  if (block != nullptr && SYS_MEMFREE) SYS_MEMFREE(&block);
  o.NEIGHBOUR = nullptr;
}

struct Checker {
  const std::string& file;

  void line(const std::string& what) { LOG(file + ": " + what); }

  // Makes COUNT fit 0..cap, logging the change.
  void fit(int32_t& count, int64_t cap, const std::string& what) {
    int32_t want = count < 0 ? 0 : count;
    if (want > cap) want = static_cast<int32_t>(cap);
    if (want != count) {
      line(what + " " + std::to_string(count) + " mended to " + std::to_string(want));
      count = want;
    }
  }
};

std::string obj_label(int32_t n) { return "object " + std::to_string(n); }

// Makes the counts agree with the arrays the file gave and every index point inside its array, so that
// the precalculation and drawing stay in bounds. A sound file passes unchanged.
void check_scene(_QVX_SCENE& s, const std::string& file, bool neighbours_kept) {
  Checker c{file};
  c.fit(s.CAMPOSKEYS, capacity(s.CAMPOSITION), "CAMPOSKEYS");
  c.fit(s.CAMTARGETKEYS, capacity(s.CAMTARGET), "CAMTARGETKEYS");
  for (int32_t n = 0; n < 8; ++n) {
    _QVX_LIGHT& l = s.LIGHT[n];
    c.fit(l.POSKEYS, capacity(l.POSITION), "light " + std::to_string(n) + " POSKEYS");
  }
  if (s.OBJ == nullptr) s.OBJECTS = 0;
  if (s.MATERIAL == nullptr) s.MATERIALS = 0;

  bool bad_material = false;
  for (int32_t n = 0; n < s.OBJECTS; ++n)
    if (s.OBJ[n].MATERIAL < 0 || s.OBJ[n].MATERIAL >= s.MATERIALS) bad_material = true;
  if (bad_material && s.MATERIALS == 0) {
    // Objects need a material to be drawn: give the scene one plain material.
    const std::string tag = ss_str(s.NAME) + " materials";
    void* block = SYS_MEMGET ? SYS_MEMGET(sizeof(_QVX_MATERIAL), tag.c_str()) : nullptr;
    if (block != nullptr) {
      memset(block, 0, sizeof(_QVX_MATERIAL));
      s.MATERIAL = static_cast<_QVX_MATERIAL*>(block);
      s.MATERIALS = 1;
      c.line("no materials for the objects: one plain material added");
    }
  }

  for (int32_t n = 0; n < s.OBJECTS; ++n) {
    _QVX_OBJECT& o = s.OBJ[n];
    const std::string label = obj_label(n);
    if (o.MATERIAL < 0 || o.MATERIAL >= s.MATERIALS) {
      c.line(label + " MATERIAL " + std::to_string(o.MATERIAL) + " mended to 0");
      o.MATERIAL = 0;
      if (s.MATERIALS == 0) o.VISIBLE = 0;  // no memory for a plain material: never drawn
    }
    c.fit(o.VERTICES, capacity(o.VERTEX), label + " VERTICES");
    c.fit(o.FACES, capacity(o.FACE), label + " FACES");
    c.fit(o.STRIPLENGTH, capacity(o.STRIP), label + " STRIPLENGTH");
    c.fit(o.POSKEYS, capacity(o.POSITION), label + " POSKEYS");
    c.fit(o.ROTKEYS, capacity(o.ROTATE), label + " ROTKEYS");
    c.fit(o.SCALEKEYS, capacity(o.SCALE), label + " SCALEKEYS");
    if (o.COLOR && capacity(o.CVERTEX) < o.VERTICES) {
      c.line(label + " vertex colours missing: COLOR cleared");
      o.COLOR = 0;
    }
    if (o.TEXTURE && capacity(o.TEXCOORD) < o.VERTICES) {
      c.line(label + " texture coordinates missing: TEXTURE cleared");
      o.TEXTURE = 0;
    }
    if (o.NORMALS && capacity(o.VERTEXNORMAL) < o.VERTICES) {
      c.line(label + " vertex normals missing: NORMALS cleared");
      o.NORMALS = 0;
    }
    if (o.VERTICES == 0) {
      c.fit(o.FACES, 0, label + " FACES without vertices:");
      c.fit(o.STRIPLENGTH, 0, label + " STRIPLENGTH without vertices:");
    }
    int32_t bad = 0;
    for (int32_t f = 0; f < o.FACES; ++f) {
      _QVX_FACE& face = o.FACE[f];
      for (int k = 0; k < 3; ++k) {
        int32_t& v = face_corner(face, k);
        if (v < 0 || v >= o.VERTICES) {
          v = 0;
          ++bad;
        }
      }
    }
    for (int32_t i = 0; i < o.STRIPLENGTH; ++i)
      if (o.STRIP[i] >= o.VERTICES) {
        o.STRIP[i] = 0;
        ++bad;
      }
    if (bad > 0) c.line(label + ": " + std::to_string(bad) + " vertex indices out of range mended to 0");
    // The file's own face numbering serves only to calculate the connectivity: for old files, and for
    // newer ones whose table is missing or short. Where it is needed and missing, the faces' numbering
    // stands in for it.
    const bool calculate = o.FACES > 0 && (!neighbours_kept || capacity(o.NEIGHBOUR) < o.FACES);
    if (calculate && capacity(o.ORIG_FACE) < o.FACES) {
      const std::string tag = ss_str(s.NAME) + " " + ss_str(o.NAME) + " orignal face list";
      const size_t bytes = size_t(o.FACES) * sizeof(_QVX_FACE);
      void* block = SYS_MEMGET ? SYS_MEMGET(bytes, tag.c_str()) : nullptr;
      if (block != nullptr) {
        memcpy(block, o.FACE, bytes);
        // A short list the file gave goes back first.
        void* old = o.ORIG_FACE;
        qvx_array_freed(old);
        if (old != nullptr && SYS_MEMFREE) SYS_MEMFREE(&old);
        o.ORIG_FACE = static_cast<_QVX_FACE*>(block);
        qvx_array_made(block, int64_t(bytes));
        c.line(label + " original face list missing: taken from the face list");
      } else {
        c.fit(o.FACES, capacity(o.ORIG_FACE), label + " FACES without an original face list:");
      }
    }
    if (neighbours_kept && o.FACES > 0) {
      if (capacity(o.NEIGHBOUR) < o.FACES) {
        // The table is derived data: rebuild it rather than lose the faces.
        const std::string tag = ss_str(s.NAME) + " " + ss_str(o.NAME) + " neighbour calc  ";
        drop_stored_neighbours(o);
        o.NEIGHBOUR = static_cast<_QVX_FACE*>(_QVX_ALLOCTEMP(size_t(o.FACES) * sizeof(_QVX_FACE), tag.c_str()));
        _QVX_CALCNEIGHBOURS(o);
        c.line(label + " connectivity missing: recalculated");
      } else {
        int32_t wrong = 0;
        for (int32_t f = 0; f < o.FACES; ++f)
          for (int k = 0; k < 3; ++k) {
            int32_t& nb = face_corner(o.NEIGHBOUR[f], k);
            if (nb < -1 || nb >= o.FACES) {
              nb = -1;
              ++wrong;
            }
          }
        if (wrong > 0) c.line(label + ": " + std::to_string(wrong) + " neighbour entries out of range mended to -1");
      }
    }
  }
}

template <typename T>
T* alloc_temp(int64_t count, size_t extra, const std::string& tag) {
  return static_cast<T*>(_QVX_ALLOCTEMP(size_t(count) * sizeof(T) + extra, tag.c_str()));
}

void upload(GLenum target, int32_t& name, int64_t bytes, const void* data) {
  GLuint b = 0;
  glGenBuffersARB(1, &b);
  name = static_cast<int32_t>(b);
  glBindBufferARB(target, b);
  if (bytes > 0) glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, GL_STATIC_DRAW_ARB);
}

}  // namespace

void _QVX_CALCNEIGHBOURS(_QVX_OBJECT& OBJ) {
  const int32_t F = OBJ.FACES;
  if (F <= 0 || OBJ.NEIGHBOUR == nullptr) return;
  for (int32_t f = 0; f < F; ++f) OBJ.NEIGHBOUR[f] = {-1, -1, -1};
  if (OBJ.ORIG_FACE == nullptr) return;

  // Every edge as (unordered vertex pair, slot = 3 * face + edge), sorted so that the faces sharing an
  // edge follow each other in face order.
  auto key = [&](int32_t f, int k) {
    uint32_t a = uint32_t(_QVX_GETFACEINDEX(OBJ, f, k)), b = uint32_t(_QVX_GETFACEINDEX(OBJ, f, k + 1));
    int32_t sa = int32_t(a), sb = int32_t(b);
    if (sb < sa) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
  };
  const int64_t E = int64_t(F) * 3;
  std::vector<std::pair<uint64_t, int32_t>> edges(static_cast<size_t>(E));
  for (int32_t f = 0; f < F; ++f)
    for (int k = 0; k < 3; ++k) edges[size_t(f) * 3 + k] = {key(f, k), f * 3 + k};
  std::sort(edges.begin(), edges.end());
  // Per slot: its place in the sorted list. Per place: where its group of equal edges starts and ends.
  // Per group (kept at its start): a cursor that only moves forward, since faces go in ascending order.
  std::vector<int32_t> place(static_cast<size_t>(E)), group_start(static_cast<size_t>(E)),
      group_end(static_cast<size_t>(E)), cursor(static_cast<size_t>(E));
  for (int64_t i = 0; i < E;) {
    int64_t j = i;
    while (j < E && edges[j].first == edges[i].first) ++j;
    for (int64_t x = i; x < j; ++x) {
      place[edges[x].second] = int32_t(x);
      group_start[x] = int32_t(i);
      group_end[x] = int32_t(j);
    }
    cursor[i] = int32_t(i);
    i = j;
  }
  // Face i, edge a, still without a neighbour, takes the first later face j with the same edge; every
  // matching edge of j takes i (a later i overwrites it).
  for (int32_t i = 0; i + 1 < F; ++i) {
    for (int a = 0; a < 3; ++a) {
      if (_QVX_GETNEIGHBOURINDEX(OBJ, i, a) != -1) continue;
      const int32_t p = place[size_t(i) * 3 + a];
      const int32_t g = group_start[p], end = group_end[p];
      int32_t c = cursor[g];
      while (c < end && edges[c].second / 3 <= i) ++c;
      cursor[g] = c;
      if (c >= end) continue;
      const int32_t j = edges[c].second / 3;
      const uint64_t k = edges[p].first;
      _QVX_SETNEIGHBOURINDEX(OBJ, i, a, j);
      for (int b = 0; b < 3; ++b)
        if (key(j, b) == k) _QVX_SETNEIGHBOURINDEX(OBJ, j, b, i);
    }
  }
}

void qvx_load_scene_file(_QVX_SCENE& SCENE, FILE* file, const std::string& NAME) {
  _QVX_SCENE& s = SCENE;
  qvx_walk_chunks(s, file, NAME);
  const std::string S = ss_str(s.NAME);
  const bool old_file = s.MAJORVERSION == 1 && s.MINORVERSION < 2;
  check_scene(s, NAME, !old_file);

  // Camera tangents.
  if (qvx_has_camera(s)) {
    s.CAMPOSEASE = alloc_temp<_QVX_VECTOR>(s.CAMPOSKEYS, 0, "scene." + S + ".camera position ease");
    s.CAMTARGETEASE = alloc_temp<_QVX_VECTOR>(s.CAMTARGETKEYS, 0, "scene." + S + ".camera target ease");
    _QVX_CAMEASE(s);
  }

  // The real texture depth is set when the texture is loaded.
  for (int32_t m = 0; m < s.MATERIALS; ++m) s.MATERIAL[m].TEXTURETYPE = 24;

  // Per-face values and the scene's totals.
  s.MAXPASS = 0;
  s.MAXFACES = 0;
  int64_t T = 0;
  for (int32_t n = 0; n < s.OBJECTS; ++n) {
    _QVX_OBJECT& o = s.OBJ[n];
    const int32_t F = o.FACES;
    const std::string P = S + " " + ss_str(o.NAME);
    T += F;
    s.MAXFACES = std::max(s.MAXFACES, F);
    s.MAXPASS = std::max(s.MAXPASS, o.PASSNO);
    o.STATICROTATE = {0, 0, 0};
    o.PLANE = alloc_temp<_QVX_PLANE>(F, 0, P + " planecalc      ");
    o.LIGHTVISIBLE = alloc_temp<uint8_t>(F, 16, P + " lightvisible calc ");
    o.CONTOUR = alloc_temp<uint8_t>(int64_t(F) * 3, 16, P + " contour calc ");
    o.FACECENTER = alloc_temp<_QVX_VECTOR>(F, 0, P + " face center stored ");
    o.FACENORMAL = alloc_temp<_QVX_VECTOR>(F, 0, P + " face normal precalc ");
    const _QVX_VECTOR* V = o.VERTEX;
    for (int32_t j = 0; j < F; ++j) {
      const _QVX_FACE& f = o.FACE[j];
      const _QVX_VECTOR a = V[f.A], b = V[f.B], c = V[f.C];
      o.FACENORMAL[j] = VECTOR_NORMALIZE(VECTOR_CROSS(VECTOR_SUB(a, b), VECTOR_SUB(c, b)));
      o.FACECENTER[j] = {float((double(a.X) + b.X + c.X) / 3), float((double(a.Y) + b.Y + c.Y) / 3),
                         float((double(a.Z) + b.Z + c.Z) / 3)};
    }
  }

  // Connectivity of old files.
  if (old_file) {
    for (int32_t n = 0; n < s.OBJECTS; ++n) {
      _QVX_OBJECT& o = s.OBJ[n];
      drop_stored_neighbours(o);
      o.NEIGHBOUR = alloc_temp<_QVX_FACE>(o.FACES, 0, S + " " + ss_str(o.NAME) + " neighbour calc  ");
      _QVX_CALCNEIGHBOURS(o);
    }
  }

  // Shadow-volume storage: one quad per face edge, two fixed triangles per quad.
  s.VOLUMEARRAY = alloc_temp<_QVX_VECTOR>(T * 12, 0, S + " volume array ");
  s.VOLUMEARRAYINDEX = alloc_temp<_QVX_FACE>(T * 6, 0, S + " volume array index");
  for (int64_t q = 0; q < 3 * T; ++q) {
    const int32_t v = int32_t(4 * q);
    s.VOLUMEARRAYINDEX[2 * q] = {v, v + 1, v + 2};
    s.VOLUMEARRAYINDEX[2 * q + 1] = {v + 2, v + 3, v};
  }

  s.INFINITY = 1000.0f;

  // Buffer objects.
  if (s.OBJECTS > 0 && (glGenBuffersARB == nullptr || glBindBufferARB == nullptr || glBufferDataARB == nullptr)) {
    LOG(NAME + ": no GL buffer objects, upload skipped");
    return;
  }
  for (int32_t n = 0; n < s.OBJECTS; ++n) {
    _QVX_OBJECT& o = s.OBJ[n];
    upload(GL_ARRAY_BUFFER_ARB, o.VERTEXVBO, o.VERTICES > 0 ? int64_t(o.VERTICES) * 12 : 0, o.VERTEX);
    upload(GL_ELEMENT_ARRAY_BUFFER_ARB, o.FACEVBO, o.FACES > 0 ? int64_t(o.FACES) * 12 : 0, o.FACE);
    upload(GL_ARRAY_BUFFER_ARB, o.NORMALVBO, o.NORMALS ? int64_t(o.VERTICES) * 12 : 0, o.VERTEXNORMAL);
    // The coordinates go up whenever the object has them, also under a material that is not textured
    // now: a configuration file applied later can make it textured, and the drawer then reads them.
    upload(GL_ARRAY_BUFFER_ARB, o.UVWVBO, o.TEXTURE ? int64_t(o.VERTICES) * 8 : 0, o.TEXCOORD);
  }
}

void _QVX_LOADSCENE(_QVX_SCENE& SCENE, const std::string& NAME) {
  FILE* f = path_fopen(NAME.c_str(), "rb");
  if (f == nullptr) {
    LOG("File (" + NAME + ") not found.");
    return;
  }
  qvx_load_scene_file(SCENE, f, NAME);
  fclose(f);
}
