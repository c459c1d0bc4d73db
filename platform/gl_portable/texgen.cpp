// Texture coordinate generation and the texture environment of GL 1.x: the modes select the programs'
// texturing code, the planes (eye planes in eye coordinates, as GL keeps them) and the environment
// colour feed their uniforms.
#include "entry.h"
#include "layer.h"

namespace glp {

void GLP_APIENTRY TexGenfv(GLenum coord, GLenum pname, const GLfloat* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (coord < GL_S || coord > GL_Q) return set_error(GL_INVALID_ENUM);
  TextureUnitState& t = c.s.texture;
  const int i = static_cast<int>(coord - GL_S);
  flush_if_pending();
  switch (pname) {
    case GL_TEXTURE_GEN_MODE: {
      const GLenum m = static_cast<GLenum>(params[0]);
      const bool ok = m == GL_OBJECT_LINEAR || m == GL_EYE_LINEAR ||
                      (m == GL_SPHERE_MAP && i < 2);
      if (!ok) return set_error(GL_INVALID_ENUM);
      t.gen_mode[i] = m;
      break;
    }
    case GL_OBJECT_PLANE: memcpy(t.object_plane[i], params, 16); break;
    case GL_EYE_PLANE: {
      // Eye planes are kept multiplied by the inverse of the model-view matrix of their time.
      const Mat4 inv = mat_inverse(c.modelview.top());
      for (int k = 0; k < 4; k++)
        t.eye_plane[i][k] = params[0] * inv.m[k * 4 + 0] + params[1] * inv.m[k * 4 + 1] +
                            params[2] * inv.m[k * 4 + 2] + params[3] * inv.m[k * 4 + 3];
      break;
    }
    default: return set_error(GL_INVALID_ENUM);
  }
  uniforms_changed();
}

void GLP_APIENTRY TexGeni(GLenum coord, GLenum pname, GLint param) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (pname != GL_TEXTURE_GEN_MODE) return set_error(GL_INVALID_ENUM);
  const GLfloat v = static_cast<GLfloat>(param);
  TexGenfv(coord, pname, &v);
}

void GLP_APIENTRY TexGenf(GLenum coord, GLenum pname, GLfloat param) { TexGeni(coord, pname, static_cast<GLint>(param)); }

void GLP_APIENTRY TexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_ENV) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  if (pname == GL_TEXTURE_ENV_MODE) {
    const GLenum m = static_cast<GLenum>(params[0]);
    if (m != GL_MODULATE && m != GL_REPLACE && m != GL_DECAL && m != GL_BLEND && m != GL_ADD)
      return set_error(GL_INVALID_ENUM);
    c.s.texture.env_mode = m;
  } else if (pname == GL_TEXTURE_ENV_COLOR) {
    for (int i = 0; i < 4; i++) c.s.texture.env_color[i] = clamp01(params[i]);
    uniforms_changed();
  } else {
    set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY TexEnvi(GLenum target, GLenum pname, GLint param) {
  const GLfloat v = static_cast<GLfloat>(param);
  TexEnvfv(target, pname, &v);
}

void GLP_APIENTRY TexEnvf(GLenum target, GLenum pname, GLfloat param) { TexEnvfv(target, pname, &param); }

}  // namespace glp
