// State queries: glGet* from the layer's own state (one table of values per name, converted to the
// asked type as GL converts), glIsEnabled, glGetError, glGetString, glGetLightfv and glGetMaterialfv.
#include <math.h>
#include <stdio.h>

#include <string>

#include "entry.h"
#include "layer.h"

namespace glp {

bool capability_enabled(GLenum cap, bool* valid);

namespace {

// The values of PNAME into V (at most 16); their count, 0 for a name we do not know. COLOUR marks
// values that integer queries scale from [0, 1] to the whole integer range.
int values(Context& c, GLenum pname, double* v, bool* colour) {
  const ServerState& s = c.s;
  *colour = false;
  auto put = [&](std::initializer_list<double> list) {
    int n = 0;
    for (double d : list) v[n++] = d;
    return n;
  };
  auto put_f = [&](const float* f, int n) {
    for (int i = 0; i < n; i++) v[i] = f[i];
    return n;
  };
  auto es_int = [&](GLenum name) {
    GLint x[2] = {0, 0};
    es.GetIntegerv(name, x);
    return static_cast<double>(x[0]);
  };
  switch (pname) {
    case GL_MODELVIEW_MATRIX: return put_f(c.modelview.top().m, 16);
    case GL_PROJECTION_MATRIX: return put_f(c.projection.top().m, 16);
    case GL_TEXTURE_MATRIX: return put_f(c.texture_matrix.top().m, 16);
    case GL_MATRIX_MODE: return put({static_cast<double>(s.transform.matrix_mode)});
    case GL_MODELVIEW_STACK_DEPTH: return put({static_cast<double>(c.modelview.depth)});
    case GL_PROJECTION_STACK_DEPTH: return put({static_cast<double>(c.projection.depth)});
    case GL_TEXTURE_STACK_DEPTH: return put({static_cast<double>(c.texture_matrix.depth)});
    case GL_MAX_MODELVIEW_STACK_DEPTH: return put({static_cast<double>(c.modelview.max_depth)});
    case GL_MAX_PROJECTION_STACK_DEPTH: return put({static_cast<double>(c.projection.max_depth)});
    case GL_MAX_TEXTURE_STACK_DEPTH: return put({static_cast<double>(c.texture_matrix.max_depth)});
    case GL_ATTRIB_STACK_DEPTH: return put({static_cast<double>(c.attrib_stack.size())});
    case GL_CLIENT_ATTRIB_STACK_DEPTH: return put({static_cast<double>(c.client_attrib_stack.size())});
    case GL_MAX_ATTRIB_STACK_DEPTH: case GL_MAX_CLIENT_ATTRIB_STACK_DEPTH: return put({16});
    case GL_NAME_STACK_DEPTH: return put({static_cast<double>(c.name_stack.size())});
    case GL_MAX_NAME_STACK_DEPTH: return put({64});
    case GL_VIEWPORT: {
      const GLint* vp = s.viewport.viewport;
      return put({static_cast<double>(vp[0]), static_cast<double>(vp[1]), static_cast<double>(vp[2]), static_cast<double>(vp[3])});
    }
    case GL_DEPTH_RANGE: return put({s.viewport.depth_range[0], s.viewport.depth_range[1]});
    case GL_SCISSOR_BOX: {
      const GLint* b = s.scissor.box;
      return put({static_cast<double>(b[0]), static_cast<double>(b[1]), static_cast<double>(b[2]), static_cast<double>(b[3])});
    }
    case GL_CURRENT_COLOR: *colour = true; return put_f(s.current.color, 4);
    case GL_CURRENT_NORMAL: return put_f(s.current.normal, 3);
    case GL_CURRENT_TEXTURE_COORDS: return put_f(s.current.texcoord, 4);
    case GL_CURRENT_RASTER_POSITION: return put_f(s.current.raster_pos, 4);
    case GL_CURRENT_RASTER_POSITION_VALID: return put({s.current.raster_valid ? 1.0 : 0.0});
    case GL_CURRENT_RASTER_COLOR: *colour = true; return put_f(s.current.raster_color, 4);
    case GL_CURRENT_RASTER_TEXTURE_COORDS: return put_f(s.current.raster_texcoord, 4);
    case GL_CURRENT_RASTER_DISTANCE: return put({s.current.raster_distance});
    case GL_COLOR_CLEAR_VALUE: *colour = true; return put_f(s.color.clear_color, 4);
    case GL_DEPTH_CLEAR_VALUE: *colour = true; return put({s.depth.clear});
    case GL_STENCIL_CLEAR_VALUE: return put({static_cast<double>(s.stencil.clear)});
    case GL_DEPTH_WRITEMASK: return put({s.depth.mask ? 1.0 : 0.0});
    case GL_COLOR_WRITEMASK:
      return put({s.color.color_mask[0] ? 1.0 : 0.0, s.color.color_mask[1] ? 1.0 : 0.0, s.color.color_mask[2] ? 1.0 : 0.0,
                  s.color.color_mask[3] ? 1.0 : 0.0});
    case GL_DEPTH_FUNC: return put({static_cast<double>(s.depth.func)});
    case GL_BLEND_SRC: return put({static_cast<double>(s.color.blend_src)});
    case GL_BLEND_DST: return put({static_cast<double>(s.color.blend_dst)});
    case GL_ALPHA_TEST_FUNC: return put({static_cast<double>(s.color.alpha_func)});
    case GL_ALPHA_TEST_REF: *colour = true; return put({s.color.alpha_ref});
    case GL_STENCIL_FUNC: return put({static_cast<double>(s.stencil.func)});
    case GL_STENCIL_REF: return put({static_cast<double>(s.stencil.ref)});
    case GL_STENCIL_VALUE_MASK: return put({static_cast<double>(s.stencil.value_mask & 0xff)});
    case GL_STENCIL_WRITEMASK: return put({static_cast<double>(s.stencil.write_mask & 0xff)});
    case GL_STENCIL_FAIL: return put({static_cast<double>(s.stencil.fail)});
    case GL_STENCIL_PASS_DEPTH_FAIL: return put({static_cast<double>(s.stencil.zfail)});
    case GL_STENCIL_PASS_DEPTH_PASS: return put({static_cast<double>(s.stencil.zpass)});
    case GL_CULL_FACE_MODE: return put({static_cast<double>(s.polygon.cull_face)});
    case GL_FRONT_FACE: return put({static_cast<double>(s.polygon.front_face)});
    case GL_SHADE_MODEL: return put({static_cast<double>(s.lighting.shade_model)});
    case GL_LINE_WIDTH: return put({s.point_line.line_width});
    case GL_POINT_SIZE: return put({s.point_line.point_size});
    case GL_FOG_MODE: return put({static_cast<double>(s.fog.mode)});
    case GL_FOG_DENSITY: return put({s.fog.density});
    case GL_FOG_START: return put({s.fog.start});
    case GL_FOG_END: return put({s.fog.end});
    case GL_FOG_COLOR: *colour = true; return put_f(s.fog.color, 4);
    case GL_LIGHT_MODEL_AMBIENT: *colour = true; return put_f(s.lighting.model_ambient, 4);
    case GL_LIGHT_MODEL_TWO_SIDE: return put({s.lighting.two_side ? 1.0 : 0.0});
    case GL_LIGHT_MODEL_LOCAL_VIEWER: return put({s.lighting.local_viewer ? 1.0 : 0.0});
    case GL_TEXTURE_BINDING_2D: return put({static_cast<double>(s.texture.bound_2d)});
    case GL_ARRAY_BUFFER_BINDING: return put({static_cast<double>(c.c.array_buffer)});
    case GL_ELEMENT_ARRAY_BUFFER_BINDING: return put({static_cast<double>(c.c.element_buffer)});
    case GL_RENDER_MODE: return put({static_cast<double>(c.render_mode)});
    case GL_PACK_ALIGNMENT: return put({static_cast<double>(c.c.pack.alignment)});
    case GL_PACK_ROW_LENGTH: return put({static_cast<double>(c.c.pack.row_length)});
    case GL_PACK_SKIP_ROWS: return put({static_cast<double>(c.c.pack.skip_rows)});
    case GL_PACK_SKIP_PIXELS: return put({static_cast<double>(c.c.pack.skip_pixels)});
    case GL_PACK_SWAP_BYTES: return put({c.c.pack.swap_bytes ? 1.0 : 0.0});
    case GL_PACK_LSB_FIRST: return put({c.c.pack.lsb_first ? 1.0 : 0.0});
    case GL_UNPACK_ALIGNMENT: return put({static_cast<double>(c.c.unpack.alignment)});
    case GL_UNPACK_ROW_LENGTH: return put({static_cast<double>(c.c.unpack.row_length)});
    case GL_UNPACK_SKIP_ROWS: return put({static_cast<double>(c.c.unpack.skip_rows)});
    case GL_UNPACK_SKIP_PIXELS: return put({static_cast<double>(c.c.unpack.skip_pixels)});
    case GL_UNPACK_SWAP_BYTES: return put({c.c.unpack.swap_bytes ? 1.0 : 0.0});
    case GL_UNPACK_LSB_FIRST: return put({c.c.unpack.lsb_first ? 1.0 : 0.0});
    case GL_RED_BITS: case GL_GREEN_BITS: case GL_BLUE_BITS: case GL_ALPHA_BITS: case GL_DEPTH_BITS:
    case GL_STENCIL_BITS: case GL_MAX_TEXTURE_SIZE: case GL_SUBPIXEL_BITS:
      return put({es_int(pname)});
    case GL_MAX_VIEWPORT_DIMS: {
      GLint d[2] = {0, 0};
      es.GetIntegerv(GL_MAX_VIEWPORT_DIMS, d);
      return put({static_cast<double>(d[0]), static_cast<double>(d[1])});
    }
    case GL_DOUBLEBUFFER: return put({1});
    case GL_RGBA_MODE: return put({1});
    case GL_INDEX_BITS: case GL_ACCUM_RED_BITS: case GL_ACCUM_GREEN_BITS: case GL_ACCUM_BLUE_BITS:
    case GL_ACCUM_ALPHA_BITS: case GL_AUX_BUFFERS:
      return put({0});
    case GL_MAX_LIGHTS: return put({8});
    case GL_MAX_CLIP_PLANES: return put({6});
    case GL_MAX_TEXTURE_UNITS: return put({1});
    case GL_NUM_COMPRESSED_TEXTURE_FORMATS: return put({4});
    case GL_COMPRESSED_TEXTURE_FORMATS:
      return put({GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
                  GL_COMPRESSED_RGBA_S3TC_DXT5_EXT});
    case GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT: return put({c.es_max_aniso});
    case GL_SELECTION_BUFFER_SIZE: return put({static_cast<double>(c.select_size)});
    case GL_PERSPECTIVE_CORRECTION_HINT: return put({static_cast<double>(s.hint.perspective)});
    case GL_POINT_SMOOTH_HINT: return put({static_cast<double>(s.hint.point_smooth)});
    case GL_LINE_SMOOTH_HINT: return put({static_cast<double>(s.hint.line_smooth)});
    case GL_POLYGON_SMOOTH_HINT: return put({static_cast<double>(s.hint.polygon_smooth)});
    case GL_FOG_HINT: return put({static_cast<double>(s.hint.fog)});
    case GL_TEXTURE_ENV_MODE: return put({static_cast<double>(s.texture.env_mode)});
    case GL_VERTEX_ARRAY_SIZE: return put({static_cast<double>(c.c.vertex.size)});
    case GL_VERTEX_ARRAY_TYPE: return put({static_cast<double>(c.c.vertex.type)});
    case GL_VERTEX_ARRAY_STRIDE: return put({static_cast<double>(c.c.vertex.stride)});
    case GL_NORMAL_ARRAY_TYPE: return put({static_cast<double>(c.c.normal.type)});
    case GL_NORMAL_ARRAY_STRIDE: return put({static_cast<double>(c.c.normal.stride)});
    case GL_COLOR_ARRAY_SIZE: return put({static_cast<double>(c.c.color.size)});
    case GL_COLOR_ARRAY_TYPE: return put({static_cast<double>(c.c.color.type)});
    case GL_COLOR_ARRAY_STRIDE: return put({static_cast<double>(c.c.color.stride)});
    case GL_TEXTURE_COORD_ARRAY_SIZE: return put({static_cast<double>(c.c.texcoord.size)});
    case GL_TEXTURE_COORD_ARRAY_TYPE: return put({static_cast<double>(c.c.texcoord.type)});
    case GL_TEXTURE_COORD_ARRAY_STRIDE: return put({static_cast<double>(c.c.texcoord.stride)});
    case GL_ALIASED_POINT_SIZE_RANGE: case GL_SMOOTH_POINT_SIZE_RANGE: {
      GLfloat r[2] = {1, 1};
      es.GetFloatv(GL_ALIASED_POINT_SIZE_RANGE, r);
      return put({r[0], r[1]});
    }
    case GL_ALIASED_LINE_WIDTH_RANGE: case GL_SMOOTH_LINE_WIDTH_RANGE: {
      GLfloat r[2] = {1, 1};
      es.GetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, r);
      return put({r[0], r[1]});
    }
    default: {
      bool valid = false;
      const bool on = capability_enabled(pname, &valid);
      if (valid) return put({on ? 1.0 : 0.0});
      return 0;
    }
  }
}

}  // namespace

void GLP_APIENTRY GetDoublev(GLenum pname, GLdouble* params) {
  Context& c = ctx();
  if (c.inside_begin) return set_error(GL_INVALID_OPERATION);
  ensure_es_objects();
  flush_if_pending();
  double v[16];
  bool colour;
  const int n = values(c, pname, v, &colour);
  if (!n) return set_error(GL_INVALID_ENUM);
  for (int i = 0; i < n; i++) params[i] = v[i];
}

void GLP_APIENTRY GetFloatv(GLenum pname, GLfloat* params) {
  Context& c = ctx();
  if (c.inside_begin) return set_error(GL_INVALID_OPERATION);
  ensure_es_objects();
  double v[16];
  bool colour;
  const int n = values(c, pname, v, &colour);
  if (!n) return set_error(GL_INVALID_ENUM);
  for (int i = 0; i < n; i++) params[i] = static_cast<GLfloat>(v[i]);
}

void GLP_APIENTRY GetIntegerv(GLenum pname, GLint* params) {
  Context& c = ctx();
  if (c.inside_begin) return set_error(GL_INVALID_OPERATION);
  ensure_es_objects();
  double v[16];
  bool colour;
  const int n = values(c, pname, v, &colour);
  if (!n) return set_error(GL_INVALID_ENUM);
  for (int i = 0; i < n; i++) {
    // Colours and normalised values map linearly onto the integer range; others round.
    if (colour) params[i] = static_cast<GLint>(fmax(-2147483648.0, fmin(2147483647.0, v[i] * 2147483647.0)));
    else params[i] = static_cast<GLint>(lround(v[i]));
  }
}

void GLP_APIENTRY GetBooleanv(GLenum pname, GLboolean* params) {
  Context& c = ctx();
  if (c.inside_begin) return set_error(GL_INVALID_OPERATION);
  ensure_es_objects();
  double v[16];
  bool colour;
  const int n = values(c, pname, v, &colour);
  if (!n) return set_error(GL_INVALID_ENUM);
  for (int i = 0; i < n; i++) params[i] = v[i] != 0 ? GL_TRUE : GL_FALSE;
}

GLboolean GLP_APIENTRY IsEnabled(GLenum cap) {
  Context& c = ctx();
  if (c.inside_begin) return set_error(GL_INVALID_OPERATION), GL_FALSE;
  bool valid = false;
  const bool on = capability_enabled(cap, &valid);
  if (!valid) return set_error(GL_INVALID_ENUM), GL_FALSE;
  return on ? GL_TRUE : GL_FALSE;
}

GLenum GLP_APIENTRY GetError() {
  Context& c = ctx();
  if (c.inside_begin) return GL_INVALID_OPERATION;
  const GLenum e = c.error;
  if (e != GL_NO_ERROR) {
    c.error = GL_NO_ERROR;
    return e;
  }
  // An error of the ES side is one of the layer's own; it is reported all the same.
  return es.GetError ? es.GetError() : GL_NO_ERROR;
}

const GLubyte* GLP_APIENTRY GetString(GLenum name) {
  Context& c = ctx();
  if (c.inside_begin) return set_error(GL_INVALID_OPERATION), nullptr;
  ensure_es_objects();
  static std::string renderer;
  static const char kExtensions[] =
      "GL_ARB_multitexture GL_ARB_texture_compression GL_EXT_texture_compression_s3tc "
      "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_bgra GL_SGIS_generate_mipmap "
      "GL_ARB_window_pos GL_EXT_texture_edge_clamp GL_SGIS_texture_edge_clamp GL_EXT_stencil_wrap "
      "GL_EXT_texture_filter_anisotropic";
  static const char kExtensionsNoAniso[] =
      "GL_ARB_multitexture GL_ARB_texture_compression GL_EXT_texture_compression_s3tc "
      "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_bgra GL_SGIS_generate_mipmap "
      "GL_ARB_window_pos GL_EXT_texture_edge_clamp GL_SGIS_texture_edge_clamp GL_EXT_stencil_wrap";
  switch (name) {
    case GL_VENDOR: return reinterpret_cast<const GLubyte*>("vyr");
    case GL_RENDERER: {
      const char* es_renderer = reinterpret_cast<const char*>(es.GetString(GL_RENDERER));
      renderer = std::string("portable GL over OpenGL ES 2.0 (") + (es_renderer ? es_renderer : "unknown") + ")";
      return reinterpret_cast<const GLubyte*>(renderer.c_str());
    }
    case GL_VERSION: return reinterpret_cast<const GLubyte*>("1.4 portable");
    case GL_EXTENSIONS:
      return reinterpret_cast<const GLubyte*>(c.has_aniso ? kExtensions : kExtensionsNoAniso);
    default: return set_error(GL_INVALID_ENUM), nullptr;
  }
}

void GLP_APIENTRY GetLightfv(GLenum light, GLenum pname, GLfloat* params) {
  Context& c = ctx();
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + 8) return set_error(GL_INVALID_ENUM);
  const Light& l = c.s.lighting.light[light - GL_LIGHT0];
  switch (pname) {
    case GL_AMBIENT: memcpy(params, l.ambient, 16); break;
    case GL_DIFFUSE: memcpy(params, l.diffuse, 16); break;
    case GL_SPECULAR: memcpy(params, l.specular, 16); break;
    case GL_POSITION: memcpy(params, l.position, 16); break;
    case GL_SPOT_DIRECTION: memcpy(params, l.spot_direction, 12); break;
    case GL_SPOT_EXPONENT: *params = l.spot_exponent; break;
    case GL_SPOT_CUTOFF: *params = l.spot_cutoff; break;
    case GL_CONSTANT_ATTENUATION: *params = l.attenuation[0]; break;
    case GL_LINEAR_ATTENUATION: *params = l.attenuation[1]; break;
    case GL_QUADRATIC_ATTENUATION: *params = l.attenuation[2]; break;
    default: set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY GetMaterialfv(GLenum face, GLenum pname, GLfloat* params) {
  Context& c = ctx();
  if (face != GL_FRONT && face != GL_BACK) return set_error(GL_INVALID_ENUM);
  const Material& m = c.s.lighting.material[face == GL_BACK ? 1 : 0];
  switch (pname) {
    case GL_AMBIENT: memcpy(params, m.ambient, 16); break;
    case GL_DIFFUSE: memcpy(params, m.diffuse, 16); break;
    case GL_SPECULAR: memcpy(params, m.specular, 16); break;
    case GL_EMISSION: memcpy(params, m.emission, 16); break;
    case GL_SHININESS: *params = m.shininess; break;
    default: set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY GetTexEnviv(GLenum target, GLenum pname, GLint* params) {
  Context& c = ctx();
  if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) return set_error(GL_INVALID_ENUM);
  *params = static_cast<GLint>(c.s.texture.env_mode);
}

void GLP_APIENTRY GetTexGeniv(GLenum coord, GLenum pname, GLint* params) {
  Context& c = ctx();
  if (coord < GL_S || coord > GL_Q || pname != GL_TEXTURE_GEN_MODE) return set_error(GL_INVALID_ENUM);
  *params = static_cast<GLint>(c.s.texture.gen_mode[coord - GL_S]);
}

}  // namespace glp
