// State queries: glGet* from the layer's own state (tables of the values by name: fields of the state
// records, fixed values, the ES context's own; converted to the asked type as GL converts), glIsEnabled, glGetError, glGetString, glGetLightfv and glGetMaterialfv.
#include <math.h>
#include <stddef.h>
#include <stdio.h>

#include <string>

#include "entry.h"
#include "layer.h"

namespace glp {

// Answers state queries without touching the batch that waits to be drawn. The four typed getters
// share get(), which has values() collect up to 16 numbers as doubles and then converts each one
// to the caller's type. values() tries the record table, the fixed table and the ES table in that
// order, then a switch over stacks and other context objects, and last capability_enabled. The
// remaining queries read the current context directly. Apart from GetError, each refuses to work
// between begin and end, and a name it does not know sets GL_INVALID_ENUM.
bool capability_enabled(GLenum cap, bool* valid);

namespace {

// How a stored value reads: its type in our records, and whether integer queries scale it from [0, 1]
// to the whole integer range (colours and the depth clear value) instead of rounding it.
enum class Stored : uint8_t { enumeration, integer, real, real_double, flag, colour, colour_double };

// Where a value lives: the server or the client state record.
enum class Record : uint8_t { server, client };

// One row ties a GL name to bytes in a state record. The type must match the declared type of the
// field exactly, because read_stored reinterprets the memory at the offset and nothing checks the
// match.
struct StoredQuery {
  GLenum pname;
  Record record;
  // Sixteen bits hold offsets up to 65535, so a field listed in the table has to start below that
  // in its record.
  uint16_t offset;  // of the first value in its record
  Stored type;
  // The consecutive values to read. The caller's array holds 16, so a row must not ask for more.
  uint8_t count;
};

// Builds a row for a field of ServerState. The casts narrow the offset to 16 bits and the count to
// 8, so both have to fit. Being constexpr, it lets the table be built from constants.
constexpr StoredQuery server(GLenum pname, size_t offset, Stored type, int count = 1) {
  return {pname, Record::server, static_cast<uint16_t>(offset), type, static_cast<uint8_t>(count)};
}
constexpr StoredQuery client(GLenum pname, size_t offset, Stored type, int count = 1) {
  return {pname, Record::client, static_cast<uint16_t>(offset), type, static_cast<uint8_t>(count)};
}

// The values GL 1.x asks for that are fields of the state records, one row each.
const StoredQuery kStored[] = {
    server(GL_MATRIX_MODE, offsetof(ServerState, transform.matrix_mode), Stored::enumeration),
    server(GL_VIEWPORT, offsetof(ServerState, viewport.viewport), Stored::integer, 4),
    server(GL_DEPTH_RANGE, offsetof(ServerState, viewport.depth_range), Stored::colour_double, 2),
    server(GL_SCISSOR_BOX, offsetof(ServerState, scissor.box), Stored::integer, 4),
    server(GL_CURRENT_COLOR, offsetof(ServerState, current.color), Stored::colour, 4),
    server(GL_CURRENT_NORMAL, offsetof(ServerState, current.normal), Stored::real, 3),
    server(GL_CURRENT_TEXTURE_COORDS, offsetof(ServerState, current.texcoord), Stored::real, 4),
    server(GL_CURRENT_RASTER_POSITION, offsetof(ServerState, current.raster_pos), Stored::real, 4),
    server(GL_CURRENT_RASTER_POSITION_VALID, offsetof(ServerState, current.raster_valid), Stored::flag),
    server(GL_CURRENT_RASTER_COLOR, offsetof(ServerState, current.raster_color), Stored::colour, 4),
    server(GL_CURRENT_RASTER_TEXTURE_COORDS, offsetof(ServerState, current.raster_texcoord), Stored::real, 4),
    server(GL_CURRENT_RASTER_DISTANCE, offsetof(ServerState, current.raster_distance), Stored::real),
    server(GL_COLOR_CLEAR_VALUE, offsetof(ServerState, color.clear_color), Stored::colour, 4),
    server(GL_DEPTH_CLEAR_VALUE, offsetof(ServerState, depth.clear), Stored::colour_double),
    server(GL_STENCIL_CLEAR_VALUE, offsetof(ServerState, stencil.clear), Stored::integer),
    server(GL_DEPTH_WRITEMASK, offsetof(ServerState, depth.mask), Stored::flag),
    server(GL_COLOR_WRITEMASK, offsetof(ServerState, color.color_mask), Stored::flag, 4),
    server(GL_DEPTH_FUNC, offsetof(ServerState, depth.func), Stored::enumeration),
    server(GL_BLEND_SRC, offsetof(ServerState, color.blend_src), Stored::enumeration),
    server(GL_BLEND_DST, offsetof(ServerState, color.blend_dst), Stored::enumeration),
    server(GL_ALPHA_TEST_FUNC, offsetof(ServerState, color.alpha_func), Stored::enumeration),
    server(GL_ALPHA_TEST_REF, offsetof(ServerState, color.alpha_ref), Stored::colour),
    server(GL_STENCIL_FUNC, offsetof(ServerState, stencil.func), Stored::enumeration),
    server(GL_STENCIL_REF, offsetof(ServerState, stencil.ref), Stored::integer),
    server(GL_STENCIL_FAIL, offsetof(ServerState, stencil.fail), Stored::enumeration),
    server(GL_STENCIL_PASS_DEPTH_FAIL, offsetof(ServerState, stencil.zfail), Stored::enumeration),
    server(GL_STENCIL_PASS_DEPTH_PASS, offsetof(ServerState, stencil.zpass), Stored::enumeration),
    server(GL_CULL_FACE_MODE, offsetof(ServerState, polygon.cull_face), Stored::enumeration),
    server(GL_FRONT_FACE, offsetof(ServerState, polygon.front_face), Stored::enumeration),
    server(GL_SHADE_MODEL, offsetof(ServerState, lighting.shade_model), Stored::enumeration),
    server(GL_LINE_WIDTH, offsetof(ServerState, point_line.line_width), Stored::real),
    server(GL_POINT_SIZE, offsetof(ServerState, point_line.point_size), Stored::real),
    server(GL_FOG_MODE, offsetof(ServerState, fog.mode), Stored::enumeration),
    server(GL_FOG_DENSITY, offsetof(ServerState, fog.density), Stored::real),
    server(GL_FOG_START, offsetof(ServerState, fog.start), Stored::real),
    server(GL_FOG_END, offsetof(ServerState, fog.end), Stored::real),
    server(GL_FOG_COLOR, offsetof(ServerState, fog.color), Stored::colour, 4),
    server(GL_LIGHT_MODEL_AMBIENT, offsetof(ServerState, lighting.model_ambient), Stored::colour, 4),
    server(GL_LIGHT_MODEL_TWO_SIDE, offsetof(ServerState, lighting.two_side), Stored::flag),
    server(GL_LIGHT_MODEL_LOCAL_VIEWER, offsetof(ServerState, lighting.local_viewer), Stored::flag),
    server(GL_TEXTURE_BINDING_2D, offsetof(ServerState, texture.bound_2d), Stored::enumeration),
    server(GL_TEXTURE_ENV_MODE, offsetof(ServerState, texture.env_mode), Stored::enumeration),
    server(GL_PERSPECTIVE_CORRECTION_HINT, offsetof(ServerState, hint.perspective), Stored::enumeration),
    server(GL_POINT_SMOOTH_HINT, offsetof(ServerState, hint.point_smooth), Stored::enumeration),
    server(GL_LINE_SMOOTH_HINT, offsetof(ServerState, hint.line_smooth), Stored::enumeration),
    server(GL_POLYGON_SMOOTH_HINT, offsetof(ServerState, hint.polygon_smooth), Stored::enumeration),
    server(GL_FOG_HINT, offsetof(ServerState, hint.fog), Stored::enumeration),
    client(GL_ARRAY_BUFFER_BINDING, offsetof(ClientState, array_buffer), Stored::enumeration),
    client(GL_ELEMENT_ARRAY_BUFFER_BINDING, offsetof(ClientState, element_buffer), Stored::enumeration),
    client(GL_PACK_ALIGNMENT, offsetof(ClientState, pack.alignment), Stored::integer),
    client(GL_PACK_ROW_LENGTH, offsetof(ClientState, pack.row_length), Stored::integer),
    client(GL_PACK_SKIP_ROWS, offsetof(ClientState, pack.skip_rows), Stored::integer),
    client(GL_PACK_SKIP_PIXELS, offsetof(ClientState, pack.skip_pixels), Stored::integer),
    client(GL_PACK_SWAP_BYTES, offsetof(ClientState, pack.swap_bytes), Stored::flag),
    client(GL_PACK_LSB_FIRST, offsetof(ClientState, pack.lsb_first), Stored::flag),
    client(GL_UNPACK_ALIGNMENT, offsetof(ClientState, unpack.alignment), Stored::integer),
    client(GL_UNPACK_ROW_LENGTH, offsetof(ClientState, unpack.row_length), Stored::integer),
    client(GL_UNPACK_SKIP_ROWS, offsetof(ClientState, unpack.skip_rows), Stored::integer),
    client(GL_UNPACK_SKIP_PIXELS, offsetof(ClientState, unpack.skip_pixels), Stored::integer),
    client(GL_UNPACK_SWAP_BYTES, offsetof(ClientState, unpack.swap_bytes), Stored::flag),
    client(GL_UNPACK_LSB_FIRST, offsetof(ClientState, unpack.lsb_first), Stored::flag),
    client(GL_VERTEX_ARRAY_SIZE, offsetof(ClientState, vertex.size), Stored::integer),
    client(GL_VERTEX_ARRAY_TYPE, offsetof(ClientState, vertex.type), Stored::enumeration),
    client(GL_VERTEX_ARRAY_STRIDE, offsetof(ClientState, vertex.stride), Stored::integer),
    client(GL_NORMAL_ARRAY_TYPE, offsetof(ClientState, normal.type), Stored::enumeration),
    client(GL_NORMAL_ARRAY_STRIDE, offsetof(ClientState, normal.stride), Stored::integer),
    client(GL_COLOR_ARRAY_SIZE, offsetof(ClientState, color.size), Stored::integer),
    client(GL_COLOR_ARRAY_TYPE, offsetof(ClientState, color.type), Stored::enumeration),
    client(GL_COLOR_ARRAY_STRIDE, offsetof(ClientState, color.stride), Stored::integer),
    client(GL_TEXTURE_COORD_ARRAY_SIZE, offsetof(ClientState, texcoord.size), Stored::integer),
    client(GL_TEXTURE_COORD_ARRAY_TYPE, offsetof(ClientState, texcoord.type), Stored::enumeration),
    client(GL_TEXTURE_COORD_ARRAY_STRIDE, offsetof(ClientState, texcoord.stride), Stored::integer),
};

// Values that are fixed by the layer, whatever the context.
struct FixedQuery {
  // Compared with the asked name; the first matching row wins.
  GLenum pname;
  // A double, so that the value goes through the same conversions as the stored ones.
  double value;
};
// Several of these numbers are repeated in code and have to change together: 8 lights is the range
// GetLightfv accepts, 64 names is the limit in PushName, and 4 compressed formats is the length of
// the list that values() returns for GL_COMPRESSED_TEXTURE_FORMATS.
const FixedQuery kFixed[] = {
    {GL_MAX_ATTRIB_STACK_DEPTH, 16}, {GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, 16}, {GL_MAX_NAME_STACK_DEPTH, 64},
    {GL_DOUBLEBUFFER, 1}, {GL_RGBA_MODE, 1}, {GL_INDEX_BITS, 0}, {GL_ACCUM_RED_BITS, 0}, {GL_ACCUM_GREEN_BITS, 0},
    {GL_ACCUM_BLUE_BITS, 0}, {GL_ACCUM_ALPHA_BITS, 0}, {GL_AUX_BUFFERS, 0}, {GL_MAX_LIGHTS, 8},
    {GL_MAX_CLIP_PLANES, 6}, {GL_MAX_TEXTURE_UNITS, 1}, {GL_NUM_COMPRESSED_TEXTURE_FORMATS, 4},
};

// Values the ES context answers itself (RANGE: two floats, otherwise integers), asked under the ES name.
struct EsQuery {
  // The name the application asks for, and the name passed on to ES, which differ where ES has no
  // query of that name.
  GLenum pname, es_pname;
  // How many values are handed on: 1 or 2, since values() reads them into arrays of two.
  int count;
  bool range;
};
// The two smooth ranges are asked as the aliased ones, because ES 2.0 has only the aliased
// queries. An application that asks for either kind therefore gets the same pair of numbers.
const EsQuery kEs[] = {
    {GL_RED_BITS, GL_RED_BITS, 1, false}, {GL_GREEN_BITS, GL_GREEN_BITS, 1, false},
    {GL_BLUE_BITS, GL_BLUE_BITS, 1, false}, {GL_ALPHA_BITS, GL_ALPHA_BITS, 1, false},
    {GL_DEPTH_BITS, GL_DEPTH_BITS, 1, false}, {GL_STENCIL_BITS, GL_STENCIL_BITS, 1, false},
    {GL_MAX_TEXTURE_SIZE, GL_MAX_TEXTURE_SIZE, 1, false}, {GL_SUBPIXEL_BITS, GL_SUBPIXEL_BITS, 1, false},
    {GL_MAX_VIEWPORT_DIMS, GL_MAX_VIEWPORT_DIMS, 2, false},
    {GL_ALIASED_POINT_SIZE_RANGE, GL_ALIASED_POINT_SIZE_RANGE, 2, true},
    {GL_SMOOTH_POINT_SIZE_RANGE, GL_ALIASED_POINT_SIZE_RANGE, 2, true},
    {GL_ALIASED_LINE_WIDTH_RANGE, GL_ALIASED_LINE_WIDTH_RANGE, 2, true},
    {GL_SMOOTH_LINE_WIDTH_RANGE, GL_ALIASED_LINE_WIDTH_RANGE, 2, true},
};

// Copies the field a row describes into V, widening each element to double. A double holds every
// 32-bit integer and every float exactly, so nothing is lost before the final conversion.
int read_stored(const StoredQuery& q, const Context& c, double* v, bool* colour) {
  // Offsets are in bytes, so the record is addressed as bytes and cast to the element type only
  // when read.
  const uint8_t* base = q.record == Record::server ? reinterpret_cast<const uint8_t*>(&c.s)
                                                   : reinterpret_cast<const uint8_t*>(&c.c);
  const uint8_t* at = base + q.offset;
  *colour = q.type == Stored::colour || q.type == Stored::colour_double;
  // The index steps in elements of the cast type: for GL_VIEWPORT, i = 2 reads the third GLint, 8
  // bytes past the offset.
  for (int i = 0; i < q.count; i++) {
    switch (q.type) {
      // Enumerations and object names are read as unsigned, so a large name does not turn negative
      // on its way into the double.
      case Stored::enumeration: v[i] = reinterpret_cast<const GLenum*>(at)[i]; break;
      case Stored::integer: v[i] = reinterpret_cast<const GLint*>(at)[i]; break;
      case Stored::real: case Stored::colour: v[i] = reinterpret_cast<const float*>(at)[i]; break;
      // Kept apart from the float case because the depth values are stored as doubles; reading
      // them as floats would take half of each element.
      case Stored::real_double: case Stored::colour_double: v[i] = reinterpret_cast<const double*>(at)[i]; break;
      // Flags are read as C++ bool rather than GLboolean, so the field in the record must be a
      // bool. GL_COLOR_WRITEMASK relies on four of them lying side by side.
      case Stored::flag: v[i] = reinterpret_cast<const bool*>(at)[i] ? 1 : 0; break;
    }
  }
  return q.count;
}

// Returns the matrix on top of the stack in the order its elements are stored, without
// transposing. Its 16 elements are the largest result here and set the size of the array in get().
int put_matrix(const MatrixStack& st, double* v) {
  for (int i = 0; i < 16; i++) v[i] = st.top().m[i];
  return 16;
}

// The values of PNAME into V (at most 16); their count, 0 for a name we do not know. COLOUR marks
// values that integer queries scale from [0, 1] to the whole integer range.
int values(Context& c, GLenum pname, double* v, bool* colour) {
  *colour = false;
  // A plain scan: the first row with the name ends the search, so a name listed here hides the
  // same name in the later tables and in the switch.
  for (const StoredQuery& q : kStored)
    if (q.pname == pname) return read_stored(q, c, v, colour);
  for (const FixedQuery& q : kFixed)
    if (q.pname == pname) return v[0] = q.value, 1;
  for (const EsQuery& q : kEs) {
    if (q.pname != pname) continue;
    if (q.range) {
      // GL leaves the output alone when it rejects a query, so these starting values are the
      // answer in that case: a range of 1 to 1.
      GLfloat r[2] = {1, 1};
      es.GetFloatv(q.es_pname, r);
      v[0] = r[0], v[1] = r[1];
    } else {
      // Starts at zero for the same reason; a rejected query reads as 0 instead of as
      // uninitialised memory.
      GLint x[2] = {0, 0};
      es.GetIntegerv(q.es_pname, x);
      // The second value is stored even when the row has a count of 1. V has room for it, and the
      // count returned below keeps it from reaching the caller.
      v[0] = x[0], v[1] = x[1];
    }
    return q.count;
  }
  // The rest are counts and objects of the context rather than fields of its records.
  switch (pname) {
    // Matrices come from the stacks in the context, whichever matrix mode is selected.
    case GL_MODELVIEW_MATRIX: return put_matrix(c.modelview, v);
    case GL_PROJECTION_MATRIX: return put_matrix(c.projection, v);
    case GL_TEXTURE_MATRIX: return put_matrix(c.texture_matrix, v);
    // The comma expression stores the value and then returns 1 as the count. The same form is used
    // for the single values below.
    case GL_MODELVIEW_STACK_DEPTH: return v[0] = c.modelview.depth, 1;
    case GL_PROJECTION_STACK_DEPTH: return v[0] = c.projection.depth, 1;
    case GL_TEXTURE_STACK_DEPTH: return v[0] = c.texture_matrix.depth, 1;
    case GL_MAX_MODELVIEW_STACK_DEPTH: return v[0] = c.modelview.max_depth, 1;
    case GL_MAX_PROJECTION_STACK_DEPTH: return v[0] = c.projection.max_depth, 1;
    case GL_MAX_TEXTURE_STACK_DEPTH: return v[0] = c.texture_matrix.max_depth, 1;
    case GL_ATTRIB_STACK_DEPTH: return v[0] = static_cast<double>(c.attrib_stack.size()), 1;
    case GL_CLIENT_ATTRIB_STACK_DEPTH: return v[0] = static_cast<double>(c.client_attrib_stack.size()), 1;
    case GL_NAME_STACK_DEPTH: return v[0] = static_cast<double>(c.name_stack.size()), 1;
    // Only the low eight bits are reported, so a mask with all bits set reads as 255 and not as a
    // huge or negative number. The write mask is treated alike.
    case GL_STENCIL_VALUE_MASK: return v[0] = c.s.stencil.value_mask & 0xff, 1;
    case GL_STENCIL_WRITEMASK: return v[0] = c.s.stencil.write_mask & 0xff, 1;
    case GL_RENDER_MODE: return v[0] = c.render_mode, 1;
    case GL_SELECTION_BUFFER_SIZE: return v[0] = c.select_size, 1;
    case GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT: return v[0] = c.es_max_aniso, 1;
    case GL_COMPRESSED_TEXTURE_FORMATS:
      // These four must agree with the GL_NUM_COMPRESSED_TEXTURE_FORMATS row in kFixed, since an
      // application sizes its array from that count.
      v[0] = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
      v[1] = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
      v[2] = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
      v[3] = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
      return 4;
    default: {
      bool valid = false;
      // Every glIsEnabled capability can also be asked through glGet*, so a name that nothing
      // above knows is tried as one. VALID separates a capability that is off, which gives the
      // value 0, from an unknown name, which gives the count 0.
      const bool on = capability_enabled(pname, &valid);
      if (valid) return v[0] = on ? 1 : 0, 1;
      return 0;
    }
  }
}

// The one body of the four glGet*v: the values of PNAME from our records, each converted by CONVERT.
// Every value is the context's own record or the ES context's constant, which the batch waiting to be
// drawn does not change, so no query draws it.
template <typename T>
void get(GLenum pname, T* params, T (*convert)(double value, bool colour)) {
  Context& c = current();
  // Returns before PARAMS is touched, so a refused query leaves the caller's memory as it was.
  if (!outside_begin_end(c)) return;
  // Has to come before values(), because the rows of kEs call straight into the ES context.
  ensure_es_objects();
  // Sized for a 4x4 matrix. values() gets no length, so a query with more results would need a
  // larger array here.
  double v[16];
  bool colour;
  const int n = values(c, pname, v, &colour);
  // A count of 0 means that no value was stored in V, so nothing may be converted. PARAMS stays
  // unchanged.
  if (!n) return set_error(GL_INVALID_ENUM);
  for (int i = 0; i < n; i++) params[i] = convert(v[i], colour);
}

// Scaling applies to integer queries only, so this and the next two converters ignore the colour
// mark.
GLdouble as_double(double v, bool) { return v; }
GLfloat as_float(double v, bool) { return static_cast<GLfloat>(v); }
// Anything but exact zero is true, fractions included: a fog density of 0.25 reads as GL_TRUE.
GLboolean as_boolean(double v, bool) { return v != 0 ? GL_TRUE : GL_FALSE; }
// Colours and normalised values map linearly onto the integer range; others round.
GLint as_integer(double v, bool colour) {
  // 1.0 becomes 2147483647, 0.5 becomes 1073741823 after truncation, and -1.0 becomes -2147483647.
  // The clamp comes before the cast because converting a double outside the range of GLint is
  // undefined; a clear value of 2.0 ends at 2147483647.
  if (colour) return static_cast<GLint>(fmax(-2147483648.0, fmin(2147483647.0, v * 2147483647.0)));
  // Halves round away from zero: a line width of 2.5 reads as 3, and -2.5 would read as -3.
  return static_cast<GLint>(lround(v));
}

}  // namespace

// The converter passed here decides both the output type and the treatment of colours; everything
// else is common to the four.
void GLP_APIENTRY GetDoublev(GLenum pname, GLdouble* params) { get(pname, params, as_double); }
void GLP_APIENTRY GetFloatv(GLenum pname, GLfloat* params) { get(pname, params, as_float); }
void GLP_APIENTRY GetIntegerv(GLenum pname, GLint* params) { get(pname, params, as_integer); }
void GLP_APIENTRY GetBooleanv(GLenum pname, GLboolean* params) { get(pname, params, as_boolean); }

GLboolean GLP_APIENTRY IsEnabled(GLenum cap) {
  Context& c = current();
  if (!outside_begin_end(c)) return GL_FALSE;
  bool valid = false;
  const bool on = capability_enabled(cap, &valid);
  // GL_FALSE alone cannot tell a disabled capability from an unknown one, so the unknown one also
  // sets the error.
  if (!valid) return set_error(GL_INVALID_ENUM), GL_FALSE;
  return on ? GL_TRUE : GL_FALSE;
}

GLenum GLP_APIENTRY GetError() {
  Context& c = current();
  if (c.inside_begin) return GL_INVALID_OPERATION;
  const GLenum e = c.error;
  // The layer's error is reported first and cleared by the reading. ES is not asked in that case,
  // so an error waiting there is returned by a later call.
  if (e != GL_NO_ERROR) {
    c.error = GL_NO_ERROR;
    return e;
  }
  // An error of the ES side is one of the layer's own; it is reported all the same.
  return es.GetError ? es.GetError() : GL_NO_ERROR;
}

const GLubyte* GLP_APIENTRY GetString(GLenum name) {
  Context& c = current();
  if (!outside_begin_end(c)) return nullptr;
  ensure_es_objects();
  // Static, because the caller receives a pointer to its characters and that has to outlive this
  // call.
  static std::string renderer;
  static const char kExtensions[] =
      "GL_ARB_multitexture GL_ARB_texture_compression GL_EXT_texture_compression_s3tc "
      "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_bgra GL_SGIS_generate_mipmap "
      "GL_ARB_window_pos GL_EXT_texture_edge_clamp GL_SGIS_texture_edge_clamp GL_EXT_stencil_wrap "
      "GL_EXT_texture_filter_anisotropic";
  // The same list without the anisotropy extension, for contexts where has_aniso is false. An
  // extension added to one list belongs in the other too.
  static const char kExtensionsNoAniso[] =
      "GL_ARB_multitexture GL_ARB_texture_compression GL_EXT_texture_compression_s3tc "
      "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_bgra GL_SGIS_generate_mipmap "
      "GL_ARB_window_pos GL_EXT_texture_edge_clamp GL_SGIS_texture_edge_clamp GL_EXT_stencil_wrap";
  switch (name) {
    case GL_VENDOR: return reinterpret_cast<const GLubyte*>("vyr");
    case GL_RENDERER: {
      const char* es_renderer = reinterpret_cast<const char*>(es.GetString(GL_RENDERER));
      // Built anew on each request from the ES context's own renderer name, with "unknown" in its
      // place when ES returns null.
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
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // The light names are consecutive, so the check also guarantees an index from 0 to 7 below.
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + 8) return set_error(GL_INVALID_ENUM);
  const Light& l = c.s.lighting.light[light - GL_LIGHT0];
  switch (pname) {
    // 16 bytes are four floats, so the caller must provide room for four. The spot direction takes
    // 12 bytes, three floats, and the remaining parameters write one.
    case GL_AMBIENT: memcpy(params, l.ambient, 16); break;
    case GL_DIFFUSE: memcpy(params, l.diffuse, 16); break;
    case GL_SPECULAR: memcpy(params, l.specular, 16); break;
    case GL_POSITION: memcpy(params, l.position, 16); break;
    case GL_SPOT_DIRECTION: memcpy(params, l.spot_direction, 12); break;
    case GL_SPOT_EXPONENT: *params = l.spot_exponent; break;
    case GL_SPOT_CUTOFF: *params = l.spot_cutoff; break;
    // The three attenuation factors share one array: constant, linear, quadratic.
    case GL_CONSTANT_ATTENUATION: *params = l.attenuation[0]; break;
    case GL_LINEAR_ATTENUATION: *params = l.attenuation[1]; break;
    case GL_QUADRATIC_ATTENUATION: *params = l.attenuation[2]; break;
    default: set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY GetMaterialfv(GLenum face, GLenum pname, GLfloat* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // GL_FRONT_AND_BACK is refused because the two faces may hold different values and a query
  // returns one of them.
  if (face != GL_FRONT && face != GL_BACK) return set_error(GL_INVALID_ENUM);
  // Index 0 is the front material, 1 the back.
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
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // The environment mode is the one parameter answered here; any other target or name is an
  // invalid enum.
  if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) return set_error(GL_INVALID_ENUM);
  *params = static_cast<GLint>(c.s.texture.env_mode);
}

void GLP_APIENTRY GetTexGeniv(GLenum coord, GLenum pname, GLint* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // GL_S, GL_T, GL_R and GL_Q are consecutive, so the accepted range gives indices 0 to 3 into
  // gen_mode.
  if (coord < GL_S || coord > GL_Q || pname != GL_TEXTURE_GEN_MODE) return set_error(GL_INVALID_ENUM);
  *params = static_cast<GLint>(c.s.texture.gen_mode[coord - GL_S]);
}

}  // namespace glp
