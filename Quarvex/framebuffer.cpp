// Clearing the frame buffer, and copies of it into textures made on the GL side (no pixels come back
// into memory).
#include "Quarvex/framebuffer.h"

#include <string.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/records.h"

int32_t qvx_fb_tex_width = 800;
int32_t qvx_fb_tex_height = 600;
float qvx_fb_tex_u = 1.0f;
float qvx_fb_tex_v = 1.0f;

namespace {

constexpr int32_t fb_width = 800;
constexpr int32_t fb_height = 600;

// Whether the GL takes texture sizes that are not powers of two: OpenGL 2.0 and later, or the
// extension that adds them to older versions.
bool gl_takes_npot() {
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (ext && strstr(ext, "GL_ARB_texture_non_power_of_two")) return true;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && version[0] >= '2' && version[0] <= '9';
}

// Per slot: level 0 holds a colour image of the texture's own size, made by _QVX_INITFRAMEBUFFER or by
// an earlier copy. A depth copy redefines the slot and clears it.
bool colour_storage[8] = {};

// Copies a WIDTH x HEIGHT region at the lower left corner into level 0 of slot I's bound texture.
// Where the slot already holds a colour image of that size, the pixels go into the existing storage: the
// same picture as defining the level anew, without the driver allocating and clearing a new image on
// every frame. When the texture is larger than the picture (power-of-two sizes), only its lower left
// part is replaced.
void copy_color(int32_t I, int32_t width, int32_t height) {
  const bool fits = qvx_fb_tex_width == width && qvx_fb_tex_height == height;
  if (fits && !colour_storage[I]) {
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, width, height, 0);
    colour_storage[I] = true;
  } else {
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  }
}

}  // namespace

void _QVX_INITFRAMEBUFFER() {
  if (gl_takes_npot()) {
    qvx_fb_tex_width = fb_width;
    qvx_fb_tex_height = fb_height;
  } else {
    qvx_fb_tex_width = 1024;
    qvx_fb_tex_height = 1024;
  }
  qvx_fb_tex_u = static_cast<float>(fb_width) / qvx_fb_tex_width;
  qvx_fb_tex_v = static_cast<float>(fb_height) / qvx_fb_tex_height;

  // The block only gives the textures their first image; its contents do not matter.
  void* data = SYS_MEMGET(static_cast<size_t>(qvx_fb_tex_width) * qvx_fb_tex_height * 4,
                          " temporary texture data for framebuffer ");
  for (int32_t i = 0; i < 8; ++i) {
    glEnable(GL_TEXTURE_2D);
    GLuint name = 0;
    glGenTextures(1, &name);
    _QVX_FRAME_BUFFER_TEXTURE[i] = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, qvx_fb_tex_width, qvx_fb_tex_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data);
    colour_storage[i] = true;
  }
  SYS_MEMFREE(&data);
}

void _QVX_GETFRAMEBUFFER(int32_t I) {
  if (I < 0 || I > 7) return;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, _QVX_FRAME_BUFFER_TEXTURE[I]);
  copy_color(I, fb_width, fb_height);
}

void _QVX_GETDEPTHBUFFER(int32_t I) {
  if (I < 0 || I > 7) return;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, _QVX_FRAME_BUFFER_TEXTURE[I]);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, 0, 512, 512, 0);
  colour_storage[I] = false;
}

void _QVX_INITGLOW() {
  const int32_t size = _QVX_GLOWSIZE;
  void* data = SYS_MEMGET(static_cast<size_t>(size) * size * 4, " temporary texture data for glow ");
  glEnable(GL_TEXTURE_2D);
  GLuint name = 0;
  glGenTextures(1, &name);
  _QVX_GLOW_TEXTURE = static_cast<int32_t>(name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  SYS_MEMFREE(&data);
}

void _QVX_GETGLOW() {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(_QVX_GLOW_TEXTURE));
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, _QVX_GLOWSIZE, _QVX_GLOWSIZE, 0);
}

void _QVX_CLEAR() {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClear(GL_STENCIL_BUFFER_BIT);
}
