// Scene textures, scene release and the mesh dump.
#include "Quarvex/scene_textures.h"

#include <stdio.h>
#include <string.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_memory.h"
#include "Quarvex/txman.h"
#include "path_open.h"

namespace {

// The material texture name that stands for the engine's frame-buffer copy; compared byte for byte.
const char framebuffer_name[] = "$framebuffer$.jpg";

bool is_framebuffer(const shortstring& name) {
  return name.len == sizeof(framebuffer_name) - 1 && memcmp(name.chars, framebuffer_name, name.len) == 0;
}

std::string texture_path(const std::string& folder, const shortstring& name) {
  return folder + "/" + ss_str(name);
}

}  // namespace

void _QVX_LOADTEXTURES(_QVX_SCENE& scene, const std::string& folder) {
  for (int32_t i = 0; i < scene.MATERIALS; ++i) {
    _QVX_MATERIAL& m = scene.MATERIAL[i];
    if (m.TEXTURED) {
      if (is_framebuffer(m.TEXTNAME)) {
        m.TEXTURE = static_cast<int32_t>(_QVX_FRAME_BUFFER_TEXTURE[0]);
      } else {
        m.TEXTURE = TXMAN_LOAD(texture_path(folder, m.TEXTNAME), m.MAGTYPE);
        m.TEXTURETYPE = static_cast<uint8_t>(TXMAN_DATATYPE(m.TEXTURE));
      }
    }
    if (m.ENVMAP) m.ENVTEXTURE = TXMAN_LOAD(texture_path(folder, m.ENVTEXTNAME), 3);
  }
  for (int32_t i = 0; i < scene.OBJECTS; ++i) {
    _QVX_PARTICLEDATA& p = scene.OBJ[i].PARTICLE;
    if (p.ENABLED && p.TEXTURENAME.len > 0) p.TEXTURE = TXMAN_LOAD(texture_path(folder, p.TEXTURENAME), 3);
  }
}

void _QVX_FREETEXTURES(_QVX_SCENE& scene) {
  for (int32_t i = 0; i < scene.MATERIALS; ++i) {
    const _QVX_MATERIAL& m = scene.MATERIAL[i];
    if (m.TEXTURED) TXMAN_UNLOAD(m.TEXTURE);
    if (m.ENVMAP) TXMAN_UNLOAD(m.ENVTEXTURE);
  }
  for (int32_t i = 0; i < scene.OBJECTS; ++i) {
    const _QVX_PARTICLEDATA& p = scene.OBJ[i].PARTICLE;
    if (p.ENABLED && p.TEXTURENAME.len > 0) TXMAN_UNLOAD(p.TEXTURE);
  }
}

namespace {

// An array the chunk reader took from "SYS_MemGet" (the file's own arrays and the record arrays).
template <typename T>
void release_stored(T*& array) {
  void* block = array;
  qvx_array_freed(block);
  if (block && SYS_MEMFREE) SYS_MEMFREE(&block);
  array = nullptr;
}

// A working array the load took from the heap (_QVX_ALLOCTEMP).
template <typename T>
void release_temp(T*& array) {
  _QVX_RELEASETEMP(array);
  array = nullptr;
}

// The face connectivity comes from the file (version 1.2) or is calculated into a heap block (older
// files, or a table the file gave too short). "SYS_MemFree" frees only its own blocks and clears the
// variable when it does; what is left is a heap block.
void release_neighbours(_QVX_FACE*& array) {
  void* block = array;
  qvx_array_freed(block);
  if (block && SYS_MEMFREE) SYS_MEMFREE(&block);
  if (block) _QVX_RELEASETEMP(block);
  array = nullptr;
}

void delete_buffer(int32_t& name) {
  if (name != 0 && glDeleteBuffersARB) {
    GLuint b = static_cast<GLuint>(name);
    glDeleteBuffersARB(1, &b);
  }
  name = 0;
}

}  // namespace

void _QVX_FREESCENE(_QVX_SCENE& scene) {
  for (_QVX_LIGHT& l : scene.LIGHT) {
    release_stored(l.POSITION);
    l.POSKEYS = 0;
  }
  for (int32_t i = 0; i < scene.OBJECTS && scene.OBJ; ++i) {
    _QVX_OBJECT& o = scene.OBJ[i];
    release_stored(o.STRIP);
    release_stored(o.VERTEX);
    release_stored(o.FACE);
    release_stored(o.ORIG_FACE);
    release_temp(o.FACECENTER);
    release_temp(o.PLANE);
    release_temp(o.LIGHTVISIBLE);
    release_temp(o.CONTOUR);
    release_neighbours(o.NEIGHBOUR);
    release_temp(o.FACENORMAL);
    // Whatever the flags say now: an array the file gave is released even when the load cleared the
    // flag because the array was too short.
    release_stored(o.CVERTEX);
    release_stored(o.TEXCOORD);
    release_stored(o.VERTEXNORMAL);
    release_stored(o.POSITION);
    release_stored(o.ROTATE);
    release_stored(o.SCALE);
    delete_buffer(o.VERTEXVBO);
    delete_buffer(o.FACEVBO);
    delete_buffer(o.NORMALVBO);
    delete_buffer(o.UVWVBO);
  }
  release_stored(scene.CAMPOSITION);
  release_stored(scene.CAMTARGET);
  release_temp(scene.CAMPOSEASE);
  release_temp(scene.CAMTARGETEASE);
  release_stored(scene.MATERIAL);
  release_stored(scene.OBJ);
  release_temp(scene.VOLUMEARRAY);
  release_temp(scene.VOLUMEARRAYINDEX);
  // With the arrays gone the counts go too, so that nothing walks the old arrays.
  scene.CAMPOSKEYS = 0;
  scene.CAMTARGETKEYS = 0;
  scene.MATERIALS = 0;
  scene.OBJECTS = 0;
  scene.MAXPASS = 0;
  scene.MAXFACES = 0;
  scene.VOLUMEARRAYLENGTH = 0;
}

namespace {

// One dump file: every write is checked, the first failure ends the file and is reported once.
class DumpFile {
 public:
  explicit DumpFile(const std::string& name) : name_(name), f_(path_fopen(name.c_str(), "wb")) {
    ok_ = f_ != nullptr;
  }
  ~DumpFile() {
    if (f_ && fclose(f_) != 0) ok_ = false;
    if (!ok_) LOG("Error occoured ! Mesh dump file can not be written. ( " + name_ + " )");
  }
  void line(const std::string& text) {
    if (!ok_) return;
    if (fwrite(text.data(), 1, text.size(), f_) != text.size() || fwrite("\r\n", 1, 2, f_) != 2)
      ok_ = false;
  }
  void name_lines(const shortstring& name) {
    line(ss_str(name));
    line(" ");
  }

 private:
  std::string name_;
  FILE* f_;
  bool ok_;
};

}  // namespace

void _QVX_DUMPMESH(const _QVX_SCENE& scene, const std::string& basename) {
  char buf[200];
  {
    DumpFile out(basename + "v");
    for (int32_t o = 0; o < scene.OBJECTS; ++o) {
      const _QVX_OBJECT& obj = scene.OBJ[o];
      out.name_lines(obj.NAME);
      for (int32_t i = 0; i < obj.VERTICES; ++i) {
        const _QVX_VECTOR& v = obj.VERTEX[i];
        snprintf(buf, sizeof buf, "%d %.4f %.4f %.4f", i + 1, v.X, v.Y, v.Z);
        out.line(buf);
      }
    }
  }
  {
    DumpFile out(basename + "f");
    for (int32_t o = 0; o < scene.OBJECTS; ++o) {
      const _QVX_OBJECT& obj = scene.OBJ[o];
      out.name_lines(obj.NAME);
      for (int32_t i = 0; i < obj.FACES; ++i) {
        const _QVX_FACE& f = obj.FACE[i];
        snprintf(buf, sizeof buf, "%d %d %d %d", i + 1, f.A, f.B, f.C);
        out.line(buf);
      }
    }
  }
}
