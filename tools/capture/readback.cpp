// The capture's asynchronous read-back.
#include "tools/capture/readback.h"

#include "Modules/GL/GL.h"
#include "tools/view/view.h"

namespace {

const GLenum pixel_pack_buffer = 0x88EB;  // GL_PIXEL_PACK_BUFFER_ARB
const size_t picture_bytes = view_picture_bytes;

// One missing entry point sends every slot to plain reads, so start and finish need only look at
// the slot's name.
bool have_buffers() {
  return glGenBuffersARB && glBindBufferARB && glBufferDataARB && glMapBufferARB && glUnmapBufferARB &&
         glDeleteBuffersARB && glGetBufferSubDataARB;
}

}  // namespace

capture_readback::capture_readback(int ring, bool bgr)
    : slots_(static_cast<size_t>(ring), 0), format_(bgr ? GL_BGR : GL_RGB) {
  if (!have_buffers()) return;
  glGenBuffersARB(ring, slots_.data());
  for (unsigned b : slots_) {
    glBindBufferARB(pixel_pack_buffer, b);
    // Storage is allocated once per buffer, without contents; each later read into the slot reuses
    // it.
    glBufferDataARB(pixel_pack_buffer, static_cast<GLsizeiptrARB>(picture_bytes), nullptr, GL_STREAM_READ_ARB);
  }
  // While a pack buffer is bound, glReadPixels takes its pointer as an offset into it, so none is
  // left bound for other reads.
  glBindBufferARB(pixel_pack_buffer, 0);
}

capture_readback::~capture_readback() {
  // The names are generated together, so the first one tells whether there are any to delete.
  if (!slots_.empty() && slots_[0]) glDeleteBuffersARB(static_cast<GLsizei>(slots_.size()), slots_.data());
}

void capture_readback::start(int slot) {
  view_bind_target();
  // Rows without padding, as the size of picture_bytes expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const unsigned b = slots_[static_cast<size_t>(slot)];
  if (!b) {
    // Room for the whole ring: the first plain read allocates it, and later calls leave the other
    // slots' pixels in place.
    plain_.resize(picture_bytes * slots_.size());
    glReadPixels(0, 0, view_width, view_height, format_, GL_UNSIGNED_BYTE, plain_.data() + picture_bytes * static_cast<size_t>(slot));
    return;
  }
  glBindBufferARB(pixel_pack_buffer, b);
  // The null pointer is offset 0 in the bound buffer, so the call need not wait for the pixels.
  glReadPixels(0, 0, view_width, view_height, format_, GL_UNSIGNED_BYTE, nullptr);
  glBindBufferARB(pixel_pack_buffer, 0);
}

// Goes with an earlier start of the same slot; starting the slot again first would overwrite the
// picture not yet collected.
void capture_readback::finish(int slot, uint8_t* pixels) {
  const unsigned b = slots_[static_cast<size_t>(slot)];
  if (!b) {
    view_flip_rows(plain_.data() + picture_bytes * static_cast<size_t>(slot), pixels);
    return;
  }
  glBindBufferARB(pixel_pack_buffer, b);
  // Mapping waits for the read if the GL has not finished it, so collecting too early costs time
  // but not correctness.
  if (const void* p = glMapBufferARB(pixel_pack_buffer, GL_READ_ONLY_ARB)) {
    view_flip_rows(static_cast<const uint8_t*>(p), pixels);
    glUnmapBufferARB(pixel_pack_buffer);
  } else {
    // A buffer that cannot be mapped: read the contents through the GL's own copy.
    std::vector<uint8_t> rows(picture_bytes);
    glGetBufferSubDataARB(pixel_pack_buffer, 0, static_cast<GLsizeiptrARB>(picture_bytes), rows.data());
    view_flip_rows(rows.data(), pixels);
  }
  glBindBufferARB(pixel_pack_buffer, 0);
}
