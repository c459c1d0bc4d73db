// The capture's asynchronous read-back.
#include "tools/capture/readback.h"

#include <string.h>

#include "Modules/GL/GL.h"
#include "tools/view/view.h"

namespace {

const GLenum pixel_pack_buffer = 0x88EB;  // GL_PIXEL_PACK_BUFFER_ARB
const size_t row_bytes = static_cast<size_t>(view_width) * 3;
const size_t picture_bytes = row_bytes * view_height;

bool have_buffers() {
  return glGenBuffersARB && glBindBufferARB && glBufferDataARB && glMapBufferARB && glUnmapBufferARB &&
         glDeleteBuffersARB && glGetBufferSubDataARB;
}

// OpenGL's rows go upwards.
void flip_copy(const uint8_t* gl_rows, uint8_t* rgb) {
  for (int y = 0; y < view_height; ++y)
    memcpy(rgb + static_cast<size_t>(y) * row_bytes, gl_rows + static_cast<size_t>(view_height - 1 - y) * row_bytes,
           row_bytes);
}

}  // namespace

capture_readback::capture_readback(int ring, bool bgr)
    : slots_(static_cast<size_t>(ring), 0), format_(bgr ? GL_BGR : GL_RGB) {
  if (!have_buffers()) return;
  glGenBuffersARB(ring, slots_.data());
  for (unsigned b : slots_) {
    glBindBufferARB(pixel_pack_buffer, b);
    glBufferDataARB(pixel_pack_buffer, static_cast<GLsizeiptrARB>(picture_bytes), nullptr, GL_STREAM_READ_ARB);
  }
  glBindBufferARB(pixel_pack_buffer, 0);
}

capture_readback::~capture_readback() {
  if (!slots_.empty() && slots_[0]) glDeleteBuffersARB(static_cast<GLsizei>(slots_.size()), slots_.data());
}

void capture_readback::start(int slot) {
  view_bind_target();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const unsigned b = slots_[static_cast<size_t>(slot)];
  if (!b) {
    plain_.resize(picture_bytes * slots_.size());
    glReadPixels(0, 0, view_width, view_height, format_, GL_UNSIGNED_BYTE, plain_.data() + picture_bytes * static_cast<size_t>(slot));
    return;
  }
  glBindBufferARB(pixel_pack_buffer, b);
  glReadPixels(0, 0, view_width, view_height, format_, GL_UNSIGNED_BYTE, nullptr);
  glBindBufferARB(pixel_pack_buffer, 0);
}

void capture_readback::finish(int slot, uint8_t* rgb) {
  const unsigned b = slots_[static_cast<size_t>(slot)];
  if (!b) {
    flip_copy(plain_.data() + picture_bytes * static_cast<size_t>(slot), rgb);
    return;
  }
  glBindBufferARB(pixel_pack_buffer, b);
  if (const void* p = glMapBufferARB(pixel_pack_buffer, GL_READ_ONLY_ARB)) {
    flip_copy(static_cast<const uint8_t*>(p), rgb);
    glUnmapBufferARB(pixel_pack_buffer);
  } else {
    // A buffer that cannot be mapped: read the contents through the GL's own copy.
    std::vector<uint8_t> rows(picture_bytes);
    glGetBufferSubDataARB(pixel_pack_buffer, 0, static_cast<GLsizeiptrARB>(picture_bytes), rows.data());
    flip_copy(rows.data(), rgb);
  }
  glBindBufferARB(pixel_pack_buffer, 0);
}
