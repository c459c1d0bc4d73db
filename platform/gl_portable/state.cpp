// The server state setters of GL 1.x: capabilities, fragment tests, clip planes, sizes, the viewport
// and clearing (lights and materials: lighting.cpp; fog: fog.cpp; texture generation and environment:
// texgen.cpp). The state the ES side has itself (blending, depth, stencil, masks, culling, viewport)
// goes there at once; the rest feeds the generated programs.
#include "entry.h"
#include "layer.h"

namespace glp {

namespace {

// The flag of CAP, or nil for a capability GL 1.x does not have. ES_CAP is the ES capability to switch
// with it, 0 when the programs implement it.
bool* capability(Context& c, GLenum cap, GLenum* es_cap) {
  EnableBits& e = c.s.enable;
  *es_cap = 0;
  // The light and clip plane enums run consecutively, so the distance from the first one is the
  // array index: GL_LIGHT0 + 3 gives e.light[3]. GL_LIGHT0 + 8 fails the range test, matches no
  // case below and ends as nil.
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
    // From here on *es_cap keeps its 0. ES 2.0 has no such capability and would answer es.Enable
    // with GL_INVALID_ENUM, so these calls change the flag and nothing on the ES side.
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

// Shared body of Enable and Disable. An unknown capability sets GL_INVALID_ENUM and leaves both
// our flag and ES as they were.
void set_capability(GLenum cap, bool on) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  GLenum es_cap;
  bool* flag = capability(c, cap, &es_cap);
  if (!flag) return set_error(GL_INVALID_ENUM);
  // A call that changes nothing returns before the flush, so redundant switches do not break up
  // pending drawing.
  if (*flag == on) return;
  // What is pending was issued under the old state. It has to go out before the flag and ES
  // change, or it would be drawn with the new setting. The setters below keep the same order:
  // check, flush, record, then ES.
  flush_if_pending();
  *flag = on;
  if (es_cap) on ? es.Enable(es_cap) : es.Disable(es_cap);
}

// The eight comparison enums are consecutive, GL_NEVER (0x0200) to GL_ALWAYS (0x0207), so a range
// test covers them.
bool valid_compare(GLenum f) { return f >= GL_NEVER && f <= GL_ALWAYS; }

// SRC tells which side the factor is for; it matters for GL_SRC_ALPHA_SATURATE alone, which is
// accepted as a source factor and refused as a destination factor.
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

// The wrapping forms are accepted as well; ES 2.0 has them in its core, so StencilOp can pass
// every value allowed here straight on.
bool valid_stencil_op(GLenum op) {
  switch (op) {
    case GL_KEEP: case GL_ZERO: case GL_REPLACE: case GL_INCR: case GL_DECR: case GL_INVERT:
    case GL_INCR_WRAP: case GL_DECR_WRAP:
      return true;
    default: return false;
  }
}

}  // namespace

// The lookup behind glIsEnabled. It reads the flag through the same table as set_capability and
// ignores the ES capability. *VALID turns false when CAP is neither a capability nor a client
// array, and the result is then false too; the caller has to look at *VALID to tell that from a
// disabled one.
bool capability_enabled(GLenum cap, bool* valid) {
  Context& c = *current_context;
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

// ES 2.0 has no fixed alpha test, so there is no ES call here: the function and the reference are
// kept for the programs. A reference of 1.5 is stored as 1.
void GLP_APIENTRY AlphaFunc(GLenum func, GLclampf ref) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (!valid_compare(func)) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  c.s.color.alpha_func = func;
  c.s.color.alpha_ref = clamp01(ref);
}

void GLP_APIENTRY BlendFunc(GLenum src, GLenum dst) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Both factors are checked before either is stored, so a bad destination factor does not leave a
  // new source factor behind.
  if (!valid_blend_factor(src, true) || !valid_blend_factor(dst, false)) return set_error(GL_INVALID_ENUM);
  if (c.s.color.blend_src == src && c.s.color.blend_dst == dst) return;
  flush_if_pending();
  c.s.color.blend_src = src;
  c.s.color.blend_dst = dst;
  es.BlendFunc(src, dst);
}

void GLP_APIENTRY ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
  Context& c = current();
  // With no argument to refuse, the check and the flush can be one step. Setters that validate
  // arguments flush separately, after the checks, so a refused call does not cause a flush.
  if (!outside_begin_end_and_flush(c)) return;
  bool* m = c.s.color.color_mask;
  m[0] = r != 0;
  m[1] = g != 0;
  m[2] = b != 0;
  m[3] = a != 0;
  es.ColorMask(r, g, b, a);
}

void GLP_APIENTRY DepthFunc(GLenum func) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (!valid_compare(func)) return set_error(GL_INVALID_ENUM);
  // The record mirrors what ES was last given, so an equal value needs neither a flush nor an ES
  // call. This holds as long as nothing changes the ES depth function without updating the record.
  if (c.s.depth.func == func) return;
  flush_if_pending();
  c.s.depth.func = func;
  es.DepthFunc(func);
}

void GLP_APIENTRY DepthMask(GLboolean flag) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // The flag is reduced to true or false before the comparison, so 1 and 255 count as the same
  // mask and the second call is dropped.
  if (c.s.depth.mask == (flag != 0)) return;
  flush_if_pending();
  c.s.depth.mask = flag != 0;
  es.DepthMask(flag);
}

void GLP_APIENTRY StencilFunc(GLenum func, GLint ref, GLuint mask) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (!valid_compare(func)) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  c.s.stencil.func = func;
  // The reference is recorded as given, without a clamp to the range of the stencil buffer; the
  // same value goes to ES.
  c.s.stencil.ref = ref;
  c.s.stencil.value_mask = mask;
  es.StencilFunc(func, ref, mask);
}

void GLP_APIENTRY StencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // All three operations are checked first, so an error leaves the previous set whole.
  if (!valid_stencil_op(fail) || !valid_stencil_op(zfail) || !valid_stencil_op(zpass))
    return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  c.s.stencil.fail = fail;
  c.s.stencil.zfail = zfail;
  c.s.stencil.zpass = zpass;
  es.StencilOp(fail, zfail, zpass);
}

void GLP_APIENTRY StencilMask(GLuint mask) {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  c.s.stencil.write_mask = mask;
  es.StencilMask(mask);
}

void GLP_APIENTRY CullFace(GLenum mode) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (mode != GL_FRONT && mode != GL_BACK && mode != GL_FRONT_AND_BACK) return set_error(GL_INVALID_ENUM);
  // The mode is remembered whether or not GL_CULL_FACE is enabled; the capability itself is
  // switched in set_capability.
  if (c.s.polygon.cull_face == mode) return;
  flush_if_pending();
  c.s.polygon.cull_face = mode;
  es.CullFace(mode);
}

void GLP_APIENTRY FrontFace(GLenum mode) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (mode != GL_CW && mode != GL_CCW) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  c.s.polygon.front_face = mode;
  es.FrontFace(mode);
}

void GLP_APIENTRY PolygonOffset(GLfloat factor, GLfloat units) {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  c.s.polygon.offset_factor = factor;
  c.s.polygon.offset_units = units;
}

void GLP_APIENTRY ShadeModel(GLenum mode) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (mode != GL_FLAT && mode != GL_SMOOTH) return set_error(GL_INVALID_ENUM);
  c.s.lighting.shade_model = mode;
}

// Hints are recorded and go no further from here, so there is no flush and no ES call. MODE is
// checked before TARGET; either one being unknown gives GL_INVALID_ENUM and leaves the hints
// unchanged.
void GLP_APIENTRY Hint(GLenum target, GLenum mode) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (mode != GL_FASTEST && mode != GL_NICEST && mode != GL_DONT_CARE) return set_error(GL_INVALID_ENUM);
  HintState& h = c.s.hint;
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
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Zero is an error as well as negative sizes, as GL demands. ES 2.0 has no point size state,
  // since a vertex shader writes gl_PointSize, so the value is stored without an ES call.
  if (size <= 0) return set_error(GL_INVALID_VALUE);
  flush_if_pending();
  c.s.point_line.point_size = size;
}

void GLP_APIENTRY LineWidth(GLfloat width) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (width <= 0) return set_error(GL_INVALID_VALUE);
  // Checked after the validation, so a width of 0 still reports GL_INVALID_VALUE.
  if (c.s.point_line.line_width == width) return;
  flush_if_pending();
  c.s.point_line.line_width = width;
  es.LineWidth(width);
}

void GLP_APIENTRY Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // An empty viewport is legal, and so is a negative origin; negative sizes alone are refused.
  if (w < 0 || h < 0) return set_error(GL_INVALID_VALUE);
  flush_if_pending();
  GLint* v = c.s.viewport.viewport;
  v[0] = x;
  v[1] = y;
  v[2] = w;
  v[3] = h;
  es.Viewport(x, y, w, h);
}

void GLP_APIENTRY DepthRange(GLclampd n, GLclampd f) {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  // Both ends are clamped to 0..1 and may come in either order: (-0.5, 2) is stored as (0, 1),
  // while (1, 0) stays reversed, which GL allows. The record keeps doubles; ES takes floats, hence
  // the casts.
  c.s.viewport.depth_range[0] = n < 0 ? 0 : (n > 1 ? 1 : n);
  c.s.viewport.depth_range[1] = f < 0 ? 0 : (f > 1 ? 1 : f);
  es.DepthRangef(static_cast<float>(c.s.viewport.depth_range[0]), static_cast<float>(c.s.viewport.depth_range[1]));
}

void GLP_APIENTRY Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (w < 0 || h < 0) return set_error(GL_INVALID_VALUE);
  // The box goes to ES even while the scissor test is off, so that enabling the test later finds
  // the right box there.
  flush_if_pending();
  GLint* b = c.s.scissor.box;
  b[0] = x;
  b[1] = y;
  b[2] = w;
  b[3] = h;
  es.Scissor(x, y, w, h);
}

// The clear values have no effect until Clear reads them, so these three setters neither flush nor
// call ES. Drawing that is pending does not depend on them.
void GLP_APIENTRY ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  float* cc = c.s.color.clear_color;
  cc[0] = clamp01(r);
  cc[1] = clamp01(g);
  cc[2] = clamp01(b);
  cc[3] = clamp01(a);
}

void GLP_APIENTRY ClearDepth(GLclampd d) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Clamped to 0..1 as a double; Clear narrows it to float for ES.
  c.s.depth.clear = d < 0 ? 0 : (d > 1 ? 1 : d);
}

void GLP_APIENTRY ClearStencil(GLint s) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  c.s.stencil.clear = s;
}

void GLP_APIENTRY Clear(GLbitfield mask) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // The accumulation bit is accepted because it is valid in GL 1.x. ES 2.0 has no such buffer, so
  // the bit is masked out of the final es.Clear.
  if (mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT))
    return set_error(GL_INVALID_VALUE);
  ensure_es_objects();
  // Earlier drawing must reach the frame buffer before the clear, or it would appear on top of the
  // cleared image.
  flush_if_pending();
  // In selection and feedback mode GL writes nothing to the frame buffer, so the clear ends here.
  if (c.render_mode != GL_RENDER) return;
  const float* cc = c.s.color.clear_color;
  // ES gets the clear values at this point, from the record, on each clear.
  es.ClearColor(cc[0], cc[1], cc[2], cc[3]);
  es.ClearDepthf(static_cast<float>(c.s.depth.clear));
  es.ClearStencil(c.s.stencil.clear);
  es.Clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

// ---- Clip planes ----

void GLP_APIENTRY ClipPlane(GLenum plane, const GLdouble* equation) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (plane < GL_CLIP_PLANE0 || plane >= GL_CLIP_PLANE0 + 6) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  // Stored in eye coordinates: the plane times the inverse of the current model-view matrix.
  const Mat4 inv = mat_inverse(c.modelview.top());
  // With the inverse in column order, p[k] is the equation times column k. Example: the model-view
  // matrix moves by (0, 0, -5), so its inverse has 5 in m[14]. The plane (0, 0, 1, 0) becomes (0,
  // 0, 1, 5): a point with object z = 0 has eye z = -5, and -5 + 5 = 0 keeps it on the plane.
  float* p = c.s.transform.clip_plane[plane - GL_CLIP_PLANE0];
  for (int k = 0; k < 4; k++)
    p[k] = static_cast<float>(equation[0] * inv.m[k * 4 + 0] + equation[1] * inv.m[k * 4 + 1] +
                              equation[2] * inv.m[k * 4 + 2] + equation[3] * inv.m[k * 4 + 3]);
  // Later changes of the model-view matrix do not touch the stored plane; it moves only when
  // ClipPlane is called again.
  uniforms_changed();
}

void GLP_APIENTRY GetClipPlane(GLenum plane, GLdouble* equation) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (plane < GL_CLIP_PLANE0 || plane >= GL_CLIP_PLANE0 + 6) return set_error(GL_INVALID_ENUM);
  // The caller gets the plane in eye coordinates, as GL specifies. It equals the equation once
  // passed in only if the model-view matrix was the identity then.
  const float* p = c.s.transform.clip_plane[plane - GL_CLIP_PLANE0];
  for (int k = 0; k < 4; k++) equation[k] = p[k];
}

}  // namespace glp
