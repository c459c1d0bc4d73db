// The interface reader and drawer on arbitrary files. The fuzz run has neither a display nor the Base
// services module, so the services the reader and the drawer reach are small stand-ins here that
// keep account: blocks taken and given back, texture requests made and released, matrices pushed and
// popped. An input that fails to load must leave the record as it was and give everything back; one
// that loads is drawn at a few times and freed, after which nothing may be left.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>
#include <type_traits>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "Quarvex/records.h"
#include "Quarvex/txman.h"
#include "ife/ife_draw.h"
#include "ife/ife_load.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

// ---- Base services: tagged blocks, counted ----
int32_t live_blocks = 0;

void* mem_get(size_t size, const char* tag) {
  check(tag != nullptr);
  ++live_blocks;
  return calloc(1, size ? size : 1);
}

void mem_free(void** var) {
  if (!var || !*var) return;
  --live_blocks;
  free(*var);
  *var = nullptr;
}

// ---- Texture manager: one name per file, requests counted ----
std::map<std::string, int32_t> names;
std::map<int32_t, int32_t> requests;

// ---- GL: no drawing; the model-view stack and begin/end pairs are followed ----
GLenum matrix_mode = GL_MODELVIEW;
int32_t modelview_depth = 0;
int32_t open_begins = 0;

template <typename F>
struct Noop;
template <typename R, typename... A>
struct Noop<R (*)(A...)> {
  static R call(A...) {
    if constexpr (!std::is_void_v<R>) return R();
  }
};

void matrix_mode_of(GLenum mode) { matrix_mode = mode; }
void push() { modelview_depth += matrix_mode == GL_MODELVIEW; }
void pop() {
  if (matrix_mode != GL_MODELVIEW) return;
  check(modelview_depth > 0);
  --modelview_depth;
}
void begin(GLenum) { check(open_begins++ == 0); }
void end() { check(--open_begins == 0); }

}  // namespace

SYS_MemGet_t SYS_MEMGET = mem_get;
SYS_MemFree_t SYS_MEMFREE = mem_free;
void LOG(const std::string&) {}
void _LOG(const std::string&) {}
// The reader reports failures to its caller; it never ends the program itself.
void SYS_SYSEXIT(int32_t) { abort(); }

uint32_t _QVX_FRAME_BUFFER_TEXTURE[8] = {9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008};
int32_t _QVX_GLOW_TEXTURE = 9100;
float qvx_fb_tex_u = 0.78125f;
float qvx_fb_tex_v = 0.5859375f;

int32_t TXMAN_LOAD(const std::string& filename, int32_t texturetype) {
  check(texturetype == 1);
  auto it = names.emplace(filename, static_cast<int32_t>(names.size() + 1)).first;
  ++requests[it->second];
  return it->second;
}

void TXMAN_UNLOAD(int32_t texture) {
  auto it = requests.find(texture);
  if (it != requests.end() && --it->second == 0) requests.erase(it);
}

#define GL_STUB(name) PFN_##name name = Noop<PFN_##name>::call;
GL_STUB(glTexParameteri)
GL_STUB(glDisable)
GL_STUB(glEnable)
GL_STUB(glLoadIdentity)
GL_STUB(glBlendFunc)
GL_STUB(glBindTexture)
GL_STUB(glColor4f)
GL_STUB(glTranslatef)
GL_STUB(glRotatef)
GL_STUB(glTexCoord2f)
GL_STUB(glVertex2f)
GL_STUB(gluOrtho2D)
PFN_glMatrixMode glMatrixMode = matrix_mode_of;
PFN_glPushMatrix glPushMatrix = push;
PFN_glPopMatrix glPopMatrix = pop;
PFN_glBegin glBegin = begin;
PFN_glEnd glEnd = end;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader takes a path: each input becomes a file for the time of the load, in memory where the
  // system offers it.
  static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/vyr_fuzz_ife_" + std::to_string(getpid()) + ".ife";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);

  names.clear();  // the manager's table is empty again after every input
  ife_interface iface = {};
  iface.LAYERCOUNT = -5;
  iface.HEADERVALUE = 1234;
  ife_status s = ife_load(iface, path, "Textures");
  unlink(path.c_str());
  if (!s.ok()) {
    check(iface.LAYERCOUNT == -5 && iface.HEADERVALUE == 1234 && iface.LAYERS == nullptr);
    check(s.file == path && s.line >= 0 && !s.message().empty());
    check(live_blocks == 0 && requests.empty());
    return 0;
  }
  check(iface.LAYERCOUNT >= 0 && iface.LAYERCOUNT <= ife_max_layers && iface.LAYERS != nullptr);
  for (int32_t i = 0; i < iface.LAYERCOUNT; ++i) {
    const ife_layer& l = iface.LAYERS[i];
    check(l.KEYCOUNT >= 0 && l.KEYCOUNT <= ife_max_keys && l.KEYS != nullptr);
    const std::string image = ss_str(l.IMAGEFILE);
    if (image == "RT") check(l.TEXTURE == 9001);
    if (image == "GLOW") check(l.TEXTURE == 9100);
  }
  const float times[] = {-68.5f, 0, 0.5f, 50, 1000, 1e9f};
  for (float t : times) {
    ife_draw(iface, t);
    check(modelview_depth == 0 && matrix_mode == GL_MODELVIEW && open_begins == 0);
  }
  ife_free(iface);
  check(iface.LAYERCOUNT == 0 && iface.LAYERS == nullptr);
  check(live_blocks == 0 && requests.empty());
  return 0;
}
