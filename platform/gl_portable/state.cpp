// The server state setters of GL 1.x: capabilities, fragment tests, lights, materials, fog, texture
// generation and environment, clip planes, sizes. The state the ES side has itself (blending, depth,
// stencil, masks, culling, viewport) goes there at once; the rest feeds the generated programs.
#include "entry.h"
#include "layer.h"

namespace glp {

namespace {

// The flag of CAP, or nil for a capability GL 1.x does not have. ES_CAP is the ES capability to switch
// with it, 0 when the programs implement it.
bool* capability(Context& c, GLenum cap, GLenum* es_cap) {
  EnableBits& e = c.s.enable;
  *es_cap = 0;
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + 8) return &e.light[cap - GL_LIGHT0];
  if (cap >= GL_CLIP_PLANE0 && cap < GL_CLIP_PLANE0 + 6) return &e.clip_plane[cap - GL_CLIP_PLANE0];
  switch (cap) {
    case GL_ALPHA_TEST: return &e.alpha_test;
    case GL_BLEND: *es_cap = cap; return &e.blend;
    case GL_CULL_FACE: *es_cap = cap; return &e.cull_face;
    case GL_DEPTH_TEST: *es_cap = cap; return &e.depth_test;
    case GL_STENCIL_TEST: *es_cap = cap; return &e.stencil_test;
    case GL_SCISSOR_TEST: *es_cap = cap; return &e.scissor_test;
    case GL_DITHER: *es_cap = cap; return &e.dither;
    case GL_POLYGON_OFFSET_FILL: *es_cap = cap; return &e.polygon_offset_fill;
    case GL_FOG: return &e.fog;
    case GL_LIGHTING: return &e.lighting;
    case GL_TEXTURE_2D: return &e.texture_2d;
    case GL_POINT_SMOOTH: return &e.point_smooth;
    case GL_LINE_SMOOTH: return &e.line_smooth;
    case GL_POLYGON_SMOOTH: return &e.polygon_smooth;
    case GL_NORMALIZE: return &e.normalize;
    case GL_RESCALE_NORMAL: return &e.rescale_normal;
    case GL_COLOR_MATERIAL: return &e.color_material;
    case GL_TEXTURE_GEN_S: return &e.texgen_s;
    case GL_TEXTURE_GEN_T: return &e.texgen_t;
    case GL_TEXTURE_GEN_R: return &e.texgen_r;
    case GL_TEXTURE_GEN_Q: return &e.texgen_q;
    default: return nullptr;
  }
}

void set_capability(GLenum cap, bool on) {
  Context& c = ctx();
  if (c.inside_begin) return set_error(GL_INVALID_OPERATION);
  GLenum es_cap;
  bool* flag = capability(c, cap, &es_cap);
  if (!flag) return set_error(GL_INVALID_ENUM);
  if (*flag == on) return;
  flush_if_pending();
  *flag = on;
  if (es_cap) on ? es.Enable(es_cap) : es.Disable(es_cap);
}

bool check_outside_begin() {
  Context& c = ctx();
  if (c.inside_begin) {
    set_error(GL_INVALID_OPERATION);
    return false;
  }
  return true;
}

bool valid_compare(GLenum f) { return f >= GL_NEVER && f <= GL_ALWAYS; }

bool valid_blend_factor(GLenum f, bool src) {
  switch (f) {
    case GL_ZERO: case GL_ONE: case GL_SRC_ALPHA: case GL_ONE_MINUS_SRC_ALPHA: case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA:
      return true;
    case GL_SRC_COLOR: case GL_ONE_MINUS_SRC_COLOR: case GL_DST_COLOR: case GL_ONE_MINUS_DST_COLOR:
      return true;  // GL 1.4 allows both colour factors on both sides
    case GL_SRC_ALPHA_SATURATE: return src;
    default: return false;
  }
}

bool valid_stencil_op(GLenum op) {
  switch (op) {
    case GL_KEEP: case GL_ZERO: case GL_REPLACE: case GL_INCR: case GL_DECR: case GL_INVERT:
    case GL_INCR_WRAP: case GL_DECR_WRAP:
      return true;
    default: return false;
  }
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

bool capability_enabled(GLenum cap, bool* valid) {
  Context& c = ctx();
  GLenum es_cap;
  bool* flag = capability(c, cap, &es_cap);
  if (!flag) {
    // The client arrays are asked through glIsEnabled too.
    *valid = true;
    switch (cap) {
      case GL_VERTEX_ARRAY: return c.c.vertex.enabled;
      case GL_NORMAL_ARRAY: return c.c.normal.enabled;
      case GL_COLOR_ARRAY: return c.c.color.enabled;
      case GL_TEXTURE_COORD_ARRAY: return c.c.texcoord.enabled;
      default: *valid = false; return false;
    }
  }
  *valid = true;
  return *flag;
}

void GLP_APIENTRY Enable(GLenum cap) { set_capability(cap, true); }
void GLP_APIENTRY Disable(GLenum cap) { set_capability(cap, false); }

void GLP_APIENTRY AlphaFunc(GLenum func, GLclampf ref) {
  if (!check_outside_begin()) return;
  if (!valid_compare(func)) return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
  flush_if_pending();
  c.s.color.alpha_func = func;
  c.s.color.alpha_ref = clamp01(ref);
}

void GLP_APIENTRY BlendFunc(GLenum src, GLenum dst) {
  if (!check_outside_begin()) return;
  if (!valid_blend_factor(src, true) || !valid_blend_factor(dst, false)) return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
  if (c.s.color.blend_src == src && c.s.color.blend_dst == dst) return;
  flush_if_pending();
  c.s.color.blend_src = src;
  c.s.color.blend_dst = dst;
  es.BlendFunc(src, dst);
}

void GLP_APIENTRY ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
  if (!check_outside_begin()) return;
  Context& c = ctx();
  flush_if_pending();
  bool* m = c.s.color.color_mask;
  m[0] = r != 0;
  m[1] = g != 0;
  m[2] = b != 0;
  m[3] = a != 0;
  es.ColorMask(r, g, b, a);
}

void GLP_APIENTRY DepthFunc(GLenum func) {
  if (!check_outside_begin()) return;
  if (!valid_compare(func)) return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
  if (c.s.depth.func == func) return;
  flush_if_pending();
  c.s.depth.func = func;
  es.DepthFunc(func);
}

void GLP_APIENTRY DepthMask(GLboolean flag) {
  if (!check_outside_begin()) return;
  Context& c = ctx();
  if (c.s.depth.mask == (flag != 0)) return;
  flush_if_pending();
  c.s.depth.mask = flag != 0;
  es.DepthMask(flag);
}

void GLP_APIENTRY StencilFunc(GLenum func, GLint ref, GLuint mask) {
  if (!check_outside_begin()) return;
  if (!valid_compare(func)) return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
  flush_if_pending();
  c.s.stencil.func = func;
  c.s.stencil.ref = ref;
  c.s.stencil.value_mask = mask;
  es.StencilFunc(func, ref, mask);
}

void GLP_APIENTRY StencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
  if (!check_outside_begin()) return;
  if (!valid_stencil_op(fail) || !valid_stencil_op(zfail) || !valid_stencil_op(zpass))
    return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
  flush_if_pending();
  c.s.stencil.fail = fail;
  c.s.stencil.zfail = zfail;
  c.s.stencil.zpass = zpass;
  es.StencilOp(fail, zfail, zpass);
}

void GLP_APIENTRY StencilMask(GLuint mask) {
  if (!check_outside_begin()) return;
  flush_if_pending();
  ctx().s.stencil.write_mask = mask;
  es.StencilMask(mask);
}

void GLP_APIENTRY CullFace(GLenum mode) {
  if (!check_outside_begin()) return;
  if (mode != GL_FRONT && mode != GL_BACK && mode != GL_FRONT_AND_BACK) return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
  if (c.s.polygon.cull_face == mode) return;
  flush_if_pending();
  c.s.polygon.cull_face = mode;
  es.CullFace(mode);
}

void GLP_APIENTRY FrontFace(GLenum mode) {
  if (!check_outside_begin()) return;
  if (mode != GL_CW && mode != GL_CCW) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  ctx().s.polygon.front_face = mode;
  es.FrontFace(mode);
}

void GLP_APIENTRY PolygonOffset(GLfloat factor, GLfloat units) {
  if (!check_outside_begin()) return;
  flush_if_pending();
  ctx().s.polygon.offset_factor = factor;
  ctx().s.polygon.offset_units = units;
}

void GLP_APIENTRY ShadeModel(GLenum mode) {
  if (!check_outside_begin()) return;
  if (mode != GL_FLAT && mode != GL_SMOOTH) return set_error(GL_INVALID_ENUM);
  ctx().s.lighting.shade_model = mode;
}

void GLP_APIENTRY Hint(GLenum target, GLenum mode) {
  if (!check_outside_begin()) return;
  if (mode != GL_FASTEST && mode != GL_NICEST && mode != GL_DONT_CARE) return set_error(GL_INVALID_ENUM);
  HintState& h = ctx().s.hint;
  switch (target) {
    case GL_PERSPECTIVE_CORRECTION_HINT: h.perspective = mode; break;
    case GL_POINT_SMOOTH_HINT: h.point_smooth = mode; break;
    case GL_LINE_SMOOTH_HINT: h.line_smooth = mode; break;
    case GL_POLYGON_SMOOTH_HINT: h.polygon_smooth = mode; break;
    case GL_FOG_HINT: h.fog = mode; break;
    case GL_GENERATE_MIPMAP_HINT: h.generate_mipmap = mode; break;
    default: set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY PointSize(GLfloat size) {
  if (!check_outside_begin()) return;
  if (size <= 0) return set_error(GL_INVALID_VALUE);
  flush_if_pending();
  ctx().s.point_line.point_size = size;
}

void GLP_APIENTRY LineWidth(GLfloat width) {
  if (!check_outside_begin()) return;
  if (width <= 0) return set_error(GL_INVALID_VALUE);
  Context& c = ctx();
  if (c.s.point_line.line_width == width) return;
  flush_if_pending();
  c.s.point_line.line_width = width;
  es.LineWidth(width);
}

void GLP_APIENTRY Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  if (!check_outside_begin()) return;
  if (w < 0 || h < 0) return set_error(GL_INVALID_VALUE);
  Context& c = ctx();
  flush_if_pending();
  GLint* v = c.s.viewport.viewport;
  v[0] = x;
  v[1] = y;
  v[2] = w;
  v[3] = h;
  es.Viewport(x, y, w, h);
}

void GLP_APIENTRY DepthRange(GLclampd n, GLclampd f) {
  if (!check_outside_begin()) return;
  Context& c = ctx();
  flush_if_pending();
  c.s.viewport.depth_range[0] = n < 0 ? 0 : (n > 1 ? 1 : n);
  c.s.viewport.depth_range[1] = f < 0 ? 0 : (f > 1 ? 1 : f);
  es.DepthRangef(static_cast<float>(c.s.viewport.depth_range[0]), static_cast<float>(c.s.viewport.depth_range[1]));
}

void GLP_APIENTRY Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
  if (!check_outside_begin()) return;
  if (w < 0 || h < 0) return set_error(GL_INVALID_VALUE);
  Context& c = ctx();
  flush_if_pending();
  GLint* b = c.s.scissor.box;
  b[0] = x;
  b[1] = y;
  b[2] = w;
  b[3] = h;
  es.Scissor(x, y, w, h);
}

void GLP_APIENTRY ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  if (!check_outside_begin()) return;
  float* cc = ctx().s.color.clear_color;
  cc[0] = clamp01(r);
  cc[1] = clamp01(g);
  cc[2] = clamp01(b);
  cc[3] = clamp01(a);
}

void GLP_APIENTRY ClearDepth(GLclampd d) {
  if (!check_outside_begin()) return;
  ctx().s.depth.clear = d < 0 ? 0 : (d > 1 ? 1 : d);
}

void GLP_APIENTRY ClearStencil(GLint s) {
  if (!check_outside_begin()) return;
  ctx().s.stencil.clear = s;
}

void GLP_APIENTRY Clear(GLbitfield mask) {
  if (!check_outside_begin()) return;
  if (mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT))
    return set_error(GL_INVALID_VALUE);
  Context& c = ctx();
  ensure_es_objects();
  flush_if_pending();
  if (c.render_mode != GL_RENDER) return;
  const float* cc = c.s.color.clear_color;
  es.ClearColor(cc[0], cc[1], cc[2], cc[3]);
  es.ClearDepthf(static_cast<float>(c.s.depth.clear));
  es.ClearStencil(c.s.stencil.clear);
  es.Clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

// ---- Lights and materials ----

namespace {

void changed_lighting() { ctx().light_serial++; }

// VALUES of PNAME for light L; false for a name lights do not have.
bool set_light(Light& l, GLenum pname, const GLfloat* v) {
  Context& c = *current_context;
  switch (pname) {
    case GL_AMBIENT: memcpy(l.ambient, v, 16); return true;
    case GL_DIFFUSE: memcpy(l.diffuse, v, 16); return true;
    case GL_SPECULAR: memcpy(l.specular, v, 16); return true;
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
      if (v[0] < 0 || v[0] > 128) return set_error(GL_INVALID_VALUE), true;
      l.spot_exponent = v[0];
      return true;
    case GL_SPOT_CUTOFF:
      if ((v[0] < 0 || v[0] > 90) && v[0] != 180) return set_error(GL_INVALID_VALUE), true;
      l.spot_cutoff = v[0];
      return true;
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
      if (v[0] < 0) return set_error(GL_INVALID_VALUE), true;
      l.attenuation[pname - GL_CONSTANT_ATTENUATION] = v[0];
      return true;
    default: return false;
  }
}

bool light_pname_is_scalar(GLenum pname) {
  return pname == GL_SPOT_EXPONENT || pname == GL_SPOT_CUTOFF || pname == GL_CONSTANT_ATTENUATION ||
         pname == GL_LINEAR_ATTENUATION || pname == GL_QUADRATIC_ATTENUATION;
}

}  // namespace

void GLP_APIENTRY Lightfv(GLenum light, GLenum pname, const GLfloat* params) {
  if (!check_outside_begin()) return;
  Context& c = ctx();
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + 8) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  if (!set_light(c.s.lighting.light[light - GL_LIGHT0], pname, params)) return set_error(GL_INVALID_ENUM);
  changed_lighting();
}

void GLP_APIENTRY Lightf(GLenum light, GLenum pname, GLfloat param) {
  if (!light_pname_is_scalar(pname)) return set_error(GL_INVALID_ENUM);
  Lightfv(light, pname, &param);
}

void GLP_APIENTRY Lighti(GLenum light, GLenum pname, GLint param) {
  Lightf(light, pname, static_cast<GLfloat>(param));
}

void GLP_APIENTRY LightModelfv(GLenum pname, const GLfloat* params) {
  if (!check_outside_begin()) return;
  Context& c = ctx();
  flush_if_pending();
  switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: memcpy(c.s.lighting.model_ambient, params, 16); break;
    case GL_LIGHT_MODEL_TWO_SIDE: c.s.lighting.two_side = params[0] != 0; break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: c.s.lighting.local_viewer = params[0] != 0; break;
    case GL_LIGHT_MODEL_COLOR_CONTROL: break;
    default: return set_error(GL_INVALID_ENUM);
  }
  changed_lighting();
}

void GLP_APIENTRY LightModelf(GLenum pname, GLfloat param) { LightModelfv(pname, &param); }
void GLP_APIENTRY LightModeli(GLenum pname, GLint param) {
  const GLfloat v = static_cast<GLfloat>(param);
  LightModelfv(pname, &v);
}

void GLP_APIENTRY Materialfv(GLenum face, GLenum pname, const GLfloat* params) {
  // Allowed between glBegin and glEnd: the batch then takes the last value (the program draws no
  // material changes inside a primitive).
  Context& c = ctx();
  if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) return set_error(GL_INVALID_ENUM);
  if (!c.inside_begin) flush_if_pending();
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
        if (params[0] < 0 || params[0] > 128) return set_error(GL_INVALID_VALUE);
        m.shininess = params[0];
        break;
      default: return set_error(GL_INVALID_ENUM);
    }
  }
  changed_lighting();
}

void GLP_APIENTRY Materialf(GLenum face, GLenum pname, GLfloat param) {
  if (pname != GL_SHININESS) return set_error(GL_INVALID_ENUM);
  Materialfv(face, pname, &param);
}

void GLP_APIENTRY Materiali(GLenum face, GLenum pname, GLint param) {
  Materialf(face, pname, static_cast<GLfloat>(param));
}

void GLP_APIENTRY ColorMaterial(GLenum face, GLenum mode) {
  if (!check_outside_begin()) return;
  flush_if_pending();
  ctx().s.lighting.color_material_face = face;
  ctx().s.lighting.color_material_mode = mode;
}

// ---- Fog ----

void GLP_APIENTRY Fogfv(GLenum pname, const GLfloat* params) {
  if (!check_outside_begin()) return;
  Context& c = ctx();
  FogState& f = c.s.fog;
  flush_if_pending();
  switch (pname) {
    case GL_FOG_MODE: {
      const GLenum m = static_cast<GLenum>(params[0]);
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
    case GL_FOG_INDEX: break;
    default: return set_error(GL_INVALID_ENUM);
  }
  changed_lighting();
}

void GLP_APIENTRY Fogf(GLenum pname, GLfloat param) {
  if (pname == GL_FOG_COLOR) return set_error(GL_INVALID_ENUM);
  Fogfv(pname, &param);
}

void GLP_APIENTRY Fogi(GLenum pname, GLint param) {
  if (pname == GL_FOG_COLOR) return set_error(GL_INVALID_ENUM);
  const GLfloat v = static_cast<GLfloat>(param);
  Fogfv(pname, &v);
}

void GLP_APIENTRY Fogiv(GLenum pname, const GLint* params) {
  GLfloat v[4];
  if (pname == GL_FOG_COLOR) {
    for (int i = 0; i < 4; i++) v[i] = static_cast<GLfloat>(params[i]) / 2147483647.0f;
  } else {
    v[0] = static_cast<GLfloat>(params[0]);
  }
  Fogfv(pname, v);
}

// ---- Texture generation and environment ----

void GLP_APIENTRY TexGenfv(GLenum coord, GLenum pname, const GLfloat* params) {
  if (!check_outside_begin()) return;
  if (coord < GL_S || coord > GL_Q) return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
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
  changed_lighting();
}

void GLP_APIENTRY TexGeni(GLenum coord, GLenum pname, GLint param) {
  if (pname != GL_TEXTURE_GEN_MODE) return set_error(GL_INVALID_ENUM);
  const GLfloat v = static_cast<GLfloat>(param);
  TexGenfv(coord, pname, &v);
}

void GLP_APIENTRY TexGenf(GLenum coord, GLenum pname, GLfloat param) { TexGeni(coord, pname, static_cast<GLint>(param)); }

void GLP_APIENTRY TexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
  if (!check_outside_begin()) return;
  if (target != GL_TEXTURE_ENV) return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
  flush_if_pending();
  if (pname == GL_TEXTURE_ENV_MODE) {
    const GLenum m = static_cast<GLenum>(params[0]);
    if (m != GL_MODULATE && m != GL_REPLACE && m != GL_DECAL && m != GL_BLEND && m != GL_ADD)
      return set_error(GL_INVALID_ENUM);
    c.s.texture.env_mode = m;
  } else if (pname == GL_TEXTURE_ENV_COLOR) {
    for (int i = 0; i < 4; i++) c.s.texture.env_color[i] = clamp01(params[i]);
    changed_lighting();
  } else {
    set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY TexEnvi(GLenum target, GLenum pname, GLint param) {
  const GLfloat v = static_cast<GLfloat>(param);
  TexEnvfv(target, pname, &v);
}

void GLP_APIENTRY TexEnvf(GLenum target, GLenum pname, GLfloat param) { TexEnvfv(target, pname, &param); }

// ---- Clip planes ----

void GLP_APIENTRY ClipPlane(GLenum plane, const GLdouble* equation) {
  if (!check_outside_begin()) return;
  if (plane < GL_CLIP_PLANE0 || plane >= GL_CLIP_PLANE0 + 6) return set_error(GL_INVALID_ENUM);
  Context& c = ctx();
  flush_if_pending();
  // Stored in eye coordinates: the plane times the inverse of the current model-view matrix.
  const Mat4 inv = mat_inverse(c.modelview.top());
  float* p = c.s.transform.clip_plane[plane - GL_CLIP_PLANE0];
  for (int k = 0; k < 4; k++)
    p[k] = static_cast<float>(equation[0] * inv.m[k * 4 + 0] + equation[1] * inv.m[k * 4 + 1] +
                              equation[2] * inv.m[k * 4 + 2] + equation[3] * inv.m[k * 4 + 3]);
  changed_lighting();
}

void GLP_APIENTRY GetClipPlane(GLenum plane, GLdouble* equation) {
  if (plane < GL_CLIP_PLANE0 || plane >= GL_CLIP_PLANE0 + 6) return set_error(GL_INVALID_ENUM);
  const float* p = ctx().s.transform.clip_plane[plane - GL_CLIP_PLANE0];
  for (int k = 0; k < 4; k++) equation[k] = p[k];
}

}  // namespace glp
