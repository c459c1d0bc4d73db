// Fog of GL 1.x: the fog record, which selects the programs' fog code and feeds their uniforms.
#include "entry.h"
#include "layer.h"

namespace glp {

// Checks and stores the fog parameters in the current context's state. The scalar and integer
// forms convert their arguments and end in Fogfv, which alone writes the record, so range checks
// and the uniform update live in one place.
void GLP_APIENTRY Fogfv(GLenum pname, const GLfloat* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  FogState& f = c.s.fog;
  // Vertices already batched belong to the old fog, so they are drawn before the record changes.
  flush_if_pending();
  switch (pname) {
    case GL_FOG_MODE: {
      const GLenum m = static_cast<GLenum>(params[0]);
      // The errors return before uniforms_changed, leaving the record as it was.
      if (m != GL_LINEAR && m != GL_EXP && m != GL_EXP2) return set_error(GL_INVALID_ENUM);
      f.mode = m;
      break;
    }
    case GL_FOG_DENSITY:
      if (params[0] < 0) return set_error(GL_INVALID_VALUE);
      f.density = params[0];
      break;
    case GL_FOG_START: f.start = params[0]; break;
    case GL_FOG_END: f.end = params[0]; break;
    case GL_FOG_COLOR:
      for (int i = 0; i < 4; i++) f.color[i] = clamp01(params[i]);
      break;
    // Colour-index fog is accepted without an error but stores nothing.
    case GL_FOG_INDEX: break;
    default: return set_error(GL_INVALID_ENUM);
  }
  uniforms_changed();
}

void GLP_APIENTRY Fogf(GLenum pname, GLfloat param) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Fogfv reads four floats for a colour, and here there is room for just one.
  if (pname == GL_FOG_COLOR) return set_error(GL_INVALID_ENUM);
  Fogfv(pname, &param);
}

void GLP_APIENTRY Fogi(GLenum pname, GLint param) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (pname == GL_FOG_COLOR) return set_error(GL_INVALID_ENUM);
  // Mode enums survive the trip through float exactly: GL_LINEAR is 9729, far below 2^24, where
  // floats stop holding every integer.
  const GLfloat v = static_cast<GLfloat>(param);
  Fogfv(pname, &v);
}

void GLP_APIENTRY Fogiv(GLenum pname, const GLint* params) {
  GLfloat v[4];
  if (pname == GL_FOG_COLOR) {
    // Integer colours map the largest GLint to 1.0, so 1073741824 gives about 0.5; other
    // parameters keep their plain value.
    for (int i = 0; i < 4; i++) v[i] = static_cast<GLfloat>(params[i]) / 2147483647.0f;
  } else {
    v[0] = static_cast<GLfloat>(params[0]);
  }
  Fogfv(pname, v);
}

}  // namespace glp
