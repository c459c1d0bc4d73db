// Clearing the frame buffer, and copies of it into textures made on the GL side (no pixels come back
// into the program's memory).
#include "Quarvex/framebuffer.h"

#include <stdio.h>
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

// Pixel buffer targets (GL 2.1, ARB_pixel_buffer_object).
constexpr GLenum pixel_pack_buffer = 0x88EB;
constexpr GLenum pixel_unpack_buffer = 0x88EC;

// The GL buffer object that colour copies pass through, 0 where the GL has none.
GLuint copy_buffer = 0;

// Whether the current GL has a feature: its version is MAJOR.MINOR or later, or its extension string
// names EXTENSION (the extension that adds the feature to older versions).
bool gl_has(const char* extension, int major, int minor) {
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (ext && strstr(ext, extension)) return true;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int have_major = 0, have_minor = 0;
  if (!version || sscanf(version, "%d.%d", &have_major, &have_minor) != 2) return false;
  return have_major > major || (have_major == major && have_minor >= minor);
}

bool gl_has_pixel_buffers() {
  if (!glGenBuffersARB || !glBindBufferARB || !glBufferDataARB) return false;
  return gl_has("GL_ARB_pixel_buffer_object", 2, 1);
}

// The pixel store state that reads and writes rows of 4-byte pixels exactly as they are, whatever the
// program set (the caller saves and restores the client's own state).
void plain_pixel_store() {
  const GLenum names[] = {GL_PACK_SWAP_BYTES,   GL_PACK_LSB_FIRST,     GL_PACK_ROW_LENGTH,
                          GL_PACK_SKIP_ROWS,    GL_PACK_SKIP_PIXELS,   GL_UNPACK_SWAP_BYTES,
                          GL_UNPACK_LSB_FIRST,  GL_UNPACK_ROW_LENGTH,  GL_UNPACK_SKIP_ROWS,
                          GL_UNPACK_SKIP_PIXELS};
  for (GLenum name : names) glPixelStorei(name, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Copies the WIDTH x HEIGHT picture at the lower left corner into the existing level 0 of the bound
// texture through the copy buffer: the read buffer's pixels go into the GL's buffer and from there into
// the texture, both on the GL side. On a software rasteriser this is two plain copies of memory, where
// a texture copy from the window (whose rows lie the other way up) is drawn as a textured rectangle.
void copy_color_through_buffer(int32_t width, int32_t height) {
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  plain_pixel_store();
  glBindBufferARB(pixel_pack_buffer, copy_buffer);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindBufferARB(pixel_pack_buffer, 0);
  glBindBufferARB(pixel_unpack_buffer, copy_buffer);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindBufferARB(pixel_unpack_buffer, 0);
  glPopClientAttrib();
}

// Whether the GL takes texture sizes that are not powers of two: OpenGL 2.0 and later, or the
// extension that adds them to older versions.
bool gl_takes_npot() { return gl_has("GL_ARB_texture_non_power_of_two", 2, 0); }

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
  } else if (copy_buffer != 0 && colour_storage[I]) {
    copy_color_through_buffer(width, height);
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
  // One buffer for the copies into every slot, made with the textures.
  copy_buffer = 0;
  if (gl_has_pixel_buffers()) {
    glGenBuffersARB(1, &copy_buffer);
    glBindBufferARB(pixel_pack_buffer, copy_buffer);
    glBufferDataARB(pixel_pack_buffer, static_cast<GLsizeiptrARB>(fb_width) * fb_height * 4, nullptr,
                    GL_STREAM_COPY_ARB);
    glBindBufferARB(pixel_pack_buffer, 0);
  }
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
