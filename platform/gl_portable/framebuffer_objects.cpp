// EXT_framebuffer_object on the frame buffer objects of ES 2.0: names of frame buffers and render
// buffers are the ES ones; texture names are ours, and the storage formats are those ES knows.
#include "entry.h"
#include "layer.h"

namespace glp {

// Forwards the framebuffer and renderbuffer calls to ES once the glBegin/glEnd check has passed.
// Since drawing is batched, the calls that change where pixels land first flush the pending
// vertices, which would otherwise be drawn into the wrong target. Two things are translated on the
// way: texture names, looked up to find their ES name, and renderbuffer formats, replaced by ones
// that ES 2.0 accepts.
void GLP_APIENTRY GenFramebuffers(GLsizei n, GLuint* names) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  ensure_es_objects();
  es.GenFramebuffers(n, names);
}

void GLP_APIENTRY BindFramebuffer(GLenum target, GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  ensure_es_objects();
  // The pending batch was meant for the framebuffer bound until now, so it has to be drawn before
  // the binding moves.
  flush_if_pending();
  es.BindFramebuffer(target, name);
}

void GLP_APIENTRY DeleteFramebuffers(GLsizei n, const GLuint* names) {
  Context& c = current();
  // Deleting the bound framebuffer makes ES fall back to framebuffer 0, so the batch goes out
  // first.
  if (!outside_begin_end_and_flush(c)) return;
  es.DeleteFramebuffers(n, names);
}

GLboolean GLP_APIENTRY IsFramebuffer(GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return GL_FALSE;
  return es.IsFramebuffer(name);
}

GLenum GLP_APIENTRY CheckFramebufferStatus(GLenum target) {
  Context& c = current();
  // Zero is not a status value; it tells the caller that the check itself failed.
  if (!outside_begin_end(c)) return 0;
  return es.CheckFramebufferStatus(target);
}

void GLP_APIENTRY FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  TextureObject* t = texture ? texture_object(texture, false) : nullptr;
  // Name 0 is valid and detaches the attachment; a non-zero name without a texture object is an
  // error, and ES is not called.
  if (texture && !t) return set_error(GL_INVALID_OPERATION);
  es.FramebufferTexture2D(target, attachment, textarget, t ? t->es_name : 0, level);
}

void GLP_APIENTRY GenRenderbuffers(GLsizei n, GLuint* names) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  ensure_es_objects();
  es.GenRenderbuffers(n, names);
}

void GLP_APIENTRY BindRenderbuffer(GLenum target, GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  es.BindRenderbuffer(target, name);
}

void GLP_APIENTRY DeleteRenderbuffers(GLsizei n, const GLuint* names) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  es.DeleteRenderbuffers(n, names);
}

GLboolean GLP_APIENTRY IsRenderbuffer(GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return GL_FALSE;
  return es.IsRenderbuffer(name);
}

void GLP_APIENTRY RenderbufferStorage(GLenum target, GLenum internal, GLsizei w, GLsizei h) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Formats not listed below pass through unchanged, and ES then accepts or rejects them.
  GLenum f = internal;
  switch (internal) {
    case GL_DEPTH_COMPONENT: f = GL_DEPTH_COMPONENT16; break;
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32:
      // Core ES 2.0 guarantees just 16-bit depth storage, so 24 bits need the extension. A request
      // for 32 bits gets 24 at best.
      f = es2_has_extension("GL_OES_depth24") ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
      break;
    case GL_RGB: case GL_RGB8: f = es2_has_extension("GL_OES_rgb8_rgba8") ? GL_RGB8 : GL_RGB565; break;
    // Without the extension GL_RGBA8 becomes GL_RGBA4, with 4 bits per channel, and GL_RGB8 above
    // becomes GL_RGB565: precision drops, but the storage can still be created.
    case GL_RGBA: case GL_RGBA8: f = es2_has_extension("GL_OES_rgb8_rgba8") ? GL_RGBA8 : GL_RGBA4; break;
    case GL_STENCIL_INDEX: f = GL_STENCIL_INDEX8; break;
    default: break;
  }
  es.RenderbufferStorage(target, f, w, h);
}

void GLP_APIENTRY FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rb_target, GLuint rb) {
  Context& c = current();
  // Changing an attachment redirects later drawing, so the batch must reach the old one first.
  if (!outside_begin_end_and_flush(c)) return;
  es.FramebufferRenderbuffer(target, attachment, rb_target, rb);
}

void GLP_APIENTRY GenerateMipmap(GLenum target) {
  Context& c = current();
  // Batched vertices may still draw into the texture or sample it, so they are drawn before its
  // smaller levels are rebuilt.
  if (!outside_begin_end_and_flush(c)) return;
  es.GenerateMipmap(target);
}

}  // namespace glp
