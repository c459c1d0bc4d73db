// Lights, materials, the light model and colour material of GL 1.x: kept in the lighting record, in
// eye coordinates where GL transforms them when they are given, for the generated programs' uniforms.
#include "entry.h"
#include "layer.h"

namespace glp {

namespace {

// VALUES of PNAME for light L; false for a name lights do not have.
bool set_light(Light& l, GLenum pname, const GLfloat* v) {
  // Reads current_context as it is, so the caller must have gone through current() first, as
  // Lightfv does.
  Context& c = *current_context;
  switch (pname) {
    case GL_AMBIENT: memcpy(l.ambient, v, 16); return true;
    case GL_DIFFUSE: memcpy(l.diffuse, v, 16); return true;
    case GL_SPECULAR: memcpy(l.specular, v, 16); return true;
    // The position is fixed in eye space with the model-view matrix of this moment, so later
    // matrix calls do not move the light. Under a translation by (0, 0, -5), the position (1, 2,
    // 3, 1) is kept as (1, 2, -2, 1); with w = 0 the translation drops out.
    case GL_POSITION: mat_transform(c.modelview.top(), v, l.position); return true;
    case GL_SPOT_DIRECTION: {
      // A direction: the upper 3x3 of the model-view matrix.
      const float d[4] = {v[0], v[1], v[2], 0};
      float e[4];
      mat_transform(c.modelview.top(), d, e);
      memcpy(l.spot_direction, e, 12);
      return true;
    }
    case GL_SPOT_EXPONENT:
      // True here means only that the name is known: the value error is already recorded, and
      // Lightfv must not go on to report GL_INVALID_ENUM.
      if (v[0] < 0 || v[0] > 128) return set_error(GL_INVALID_VALUE), true;
      l.spot_exponent = v[0];
      return true;
    case GL_SPOT_CUTOFF:
      // 180 is the one value accepted above 90. It stands for no cone, and fields_for_state
      // compares with exactly 180.
      if ((v[0] < 0 || v[0] > 90) && v[0] != 180) return set_error(GL_INVALID_VALUE), true;
      l.spot_cutoff = v[0];
      return true;
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
      if (v[0] < 0) return set_error(GL_INVALID_VALUE), true;
      // The three names are consecutive in GL, so the difference is 0, 1 or 2: constant, linear,
      // quadratic.
      l.attenuation[pname - GL_CONSTANT_ATTENUATION] = v[0];
      return true;
    default: return false;
  }
}

// The names that take one float. For the others set_light reads three or four, which would run
// past the single parameter Lightf passes on.
bool light_pname_is_scalar(GLenum pname) {
  return pname == GL_SPOT_EXPONENT || pname == GL_SPOT_CUTOFF || pname == GL_CONSTANT_ATTENUATION ||
         pname == GL_LINEAR_ATTENUATION || pname == GL_QUADRATIC_ATTENUATION;
}

}  // namespace

void GLP_APIENTRY Lightfv(GLenum light, GLenum pname, const GLfloat* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // The range check must come before the subtraction below, which indexes an array of eight
  // lights.
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + 8) return set_error(GL_INVALID_ENUM);
  // Vertices already waiting belong to the old light values, so they are drawn before set_light
  // writes.
  flush_if_pending();
  if (!set_light(c.s.lighting.light[light - GL_LIGHT0], pname, params)) return set_error(GL_INVALID_ENUM);
  uniforms_changed();
}

void GLP_APIENTRY Lightf(GLenum light, GLenum pname, GLfloat param) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (!light_pname_is_scalar(pname)) return set_error(GL_INVALID_ENUM);
  Lightfv(light, pname, &param);
}

void GLP_APIENTRY Lighti(GLenum light, GLenum pname, GLint param) {
  Lightf(light, pname, static_cast<GLfloat>(param));
}

void GLP_APIENTRY LightModelfv(GLenum pname, const GLfloat* params) {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: memcpy(c.s.lighting.model_ambient, params, 16); break;
    case GL_LIGHT_MODEL_TWO_SIDE: c.s.lighting.two_side = params[0] != 0; break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: c.s.lighting.local_viewer = params[0] != 0; break;
    case GL_LIGHT_MODEL_COLOR_CONTROL: break;
    default: return set_error(GL_INVALID_ENUM);
  }
  uniforms_changed();
}

void GLP_APIENTRY LightModelf(GLenum pname, GLfloat param) { LightModelfv(pname, &param); }
void GLP_APIENTRY LightModeli(GLenum pname, GLint param) {
  const GLfloat v = static_cast<GLfloat>(param);
  LightModelfv(pname, &v);
}

void GLP_APIENTRY Materialfv(GLenum face, GLenum pname, const GLfloat* params) {
  // Allowed between glBegin and glEnd: the batch then takes the last value (the program draws no
  // material changes inside a primitive).
  Context& c = current();
  if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) return set_error(GL_INVALID_ENUM);
  if (!c.inside_begin) flush_if_pending();
  // Side 0 is the front material and side 1 the back; GL_FRONT_AND_BACK writes both. send_uniforms
  // reads only the front one.
  for (int side = 0; side < 2; side++) {
    if ((side == 0 && face == GL_BACK) || (side == 1 && face == GL_FRONT)) continue;
    Material& m = c.s.lighting.material[side];
    switch (pname) {
      case GL_AMBIENT: memcpy(m.ambient, params, 16); break;
      case GL_DIFFUSE: memcpy(m.diffuse, params, 16); break;
      case GL_SPECULAR: memcpy(m.specular, params, 16); break;
      case GL_EMISSION: memcpy(m.emission, params, 16); break;
      case GL_AMBIENT_AND_DIFFUSE:
        memcpy(m.ambient, params, 16);
        memcpy(m.diffuse, params, 16);
        break;
      case GL_SHININESS:
        // With both faces named, a bad value already fails on the first side, so neither material
        // has changed at this return.
        if (params[0] < 0 || params[0] > 128) return set_error(GL_INVALID_VALUE);
        m.shininess = params[0];
        break;
      default: return set_error(GL_INVALID_ENUM);
    }
  }
  uniforms_changed();
}

void GLP_APIENTRY Materialf(GLenum face, GLenum pname, GLfloat param) {
  // Shininess is the one material value of a single float; any other name would make Materialfv
  // read four floats from the address of PARAM.
  if (pname != GL_SHININESS) return set_error(GL_INVALID_ENUM);
  Materialfv(face, pname, &param);
}

void GLP_APIENTRY Materiali(GLenum face, GLenum pname, GLint param) {
  Materialf(face, pname, static_cast<GLfloat>(param));
}

void GLP_APIENTRY ColorMaterial(GLenum face, GLenum mode) {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  c.s.lighting.color_material_face = face;
  c.s.lighting.color_material_mode = mode;
}

}  // namespace glp
