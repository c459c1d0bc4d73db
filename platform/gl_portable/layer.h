// The state of the portable GL: everything OpenGL 1.x keeps per context, grouped as glPushAttrib saves
// it, plus the objects the layer made on the ES 2.0 side. One Context per GL context (context.cpp).
#pragma once
#include <stdint.h>
#include <string.h>

#include <vector>

#include "es2.h"
#include "gl_enums.h"
#include "gl_types.h"

namespace glp {

struct Mat4 {
  float m[16];  // column-major, as GL stores it
};
Mat4 mat_identity();
Mat4 mat_mul(const Mat4& a, const Mat4& b);  // a * b
bool mat_is_identity(const Mat4& a);
Mat4 mat_inverse(const Mat4& a);
void mat_transform(const Mat4& a, const float in[4], float out[4]);

struct MatrixStack {
  static constexpr int kMax = 32;
  Mat4 s[kMax];
  int depth = 1;  // number of matrices on the stack, as GL_*_STACK_DEPTH reports it
  int max_depth = kMax;
  uint32_t serial = 1;  // changes with the top matrix, for lazy uniform updates
  Mat4& top() { return s[depth - 1]; }
  const Mat4& top() const { return s[depth - 1]; }
};

struct Light {
  float ambient[4] = {0, 0, 0, 1};
  float diffuse[4] = {0, 0, 0, 1};
  float specular[4] = {0, 0, 0, 1};
  float position[4] = {0, 0, 1, 0};  // eye coordinates
  float spot_direction[3] = {0, 0, -1};  // eye coordinates
  float spot_exponent = 0;
  float spot_cutoff = 180;
  float attenuation[3] = {1, 0, 0};
};

struct Material {
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  float specular[4] = {0, 0, 0, 1};
  float emission[4] = {0, 0, 0, 1};
  float shininess = 0;
};

// The attribute groups of glPushAttrib, each a plain copyable record.
struct EnableBits {
  bool alpha_test = false, blend = false, cull_face = false, depth_test = false, fog = false;
  bool lighting = false, texture_2d = false, stencil_test = false, scissor_test = false;
  bool point_smooth = false, line_smooth = false, normalize = false, rescale_normal = false;
  bool color_material = false, polygon_offset_fill = false, dither = true, polygon_smooth = false;
  bool texgen_s = false, texgen_t = false, texgen_r = false, texgen_q = false;
  bool light[8] = {};
  bool clip_plane[6] = {};
};
struct ColorBufferState {
  GLenum alpha_func = GL_ALWAYS;
  float alpha_ref = 0;
  GLenum blend_src = GL_ONE, blend_dst = GL_ZERO;
  bool color_mask[4] = {true, true, true, true};
  float clear_color[4] = {0, 0, 0, 0};
};
struct DepthState {
  GLenum func = GL_LESS;
  bool mask = true;
  double clear = 1.0;
};
struct StencilState {
  GLenum func = GL_ALWAYS;
  GLint ref = 0;
  GLuint value_mask = ~0u, write_mask = ~0u;
  GLenum fail = GL_KEEP, zfail = GL_KEEP, zpass = GL_KEEP;
  GLint clear = 0;
};
struct FogState {
  GLenum mode = GL_EXP;
  float density = 1, start = 0, end = 1;
  float color[4] = {0, 0, 0, 0};
};
struct LightingState {
  Light light[8];
  Material material[2];  // front, back
  float model_ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  // Two-sided lighting is kept for glGet but not drawn: the programs light both sides of a polygon
  // with the front material, as one-sided lighting does (the system never asks for two sides).
  bool two_side = false, local_viewer = false;
  GLenum shade_model = GL_SMOOTH;
  GLenum color_material_face = GL_FRONT_AND_BACK, color_material_mode = GL_AMBIENT_AND_DIFFUSE;
};
struct CurrentState {
  float color[4] = {1, 1, 1, 1};
  float normal[3] = {0, 0, 1};
  float texcoord[4] = {0, 0, 0, 1};
  float raster_pos[4] = {0, 0, 0, 1};
  float raster_color[4] = {1, 1, 1, 1};
  float raster_texcoord[4] = {0, 0, 0, 1};
  float raster_distance = 0;
  bool raster_valid = true;
};
struct TextureUnitState {
  GLuint bound_2d = 0;
  GLenum env_mode = GL_MODULATE;
  float env_color[4] = {0, 0, 0, 0};
  GLenum gen_mode[4] = {GL_EYE_LINEAR, GL_EYE_LINEAR, GL_EYE_LINEAR, GL_EYE_LINEAR};
  float object_plane[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  float eye_plane[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
};
struct ViewportState {
  GLint viewport[4] = {0, 0, 0, 0};
  double depth_range[2] = {0, 1};
};
struct TransformState {
  GLenum matrix_mode = GL_MODELVIEW;
  float clip_plane[6][4] = {};  // eye coordinates
};
struct PolygonState {
  GLenum cull_face = GL_BACK, front_face = GL_CCW;
  GLenum mode[2] = {GL_FILL, GL_FILL};
  float offset_factor = 0, offset_units = 0;
};
struct PointLineState {
  float point_size = 1, line_width = 1;
};
struct HintState {
  GLenum perspective = GL_DONT_CARE, point_smooth = GL_DONT_CARE, line_smooth = GL_DONT_CARE;
  GLenum polygon_smooth = GL_DONT_CARE, fog = GL_DONT_CARE, generate_mipmap = GL_DONT_CARE;
};
struct ScissorState {
  GLint box[4] = {0, 0, 0, 0};
};

struct ServerState {
  EnableBits enable;
  ColorBufferState color;
  DepthState depth;
  StencilState stencil;
  FogState fog;
  LightingState lighting;
  CurrentState current;
  TextureUnitState texture;
  ViewportState viewport;
  TransformState transform;
  PolygonState polygon;
  PointLineState point_line;
  HintState hint;
  ScissorState scissor;
};

struct PixelStore {
  GLint alignment = 4, row_length = 0, skip_rows = 0, skip_pixels = 0;
  bool swap_bytes = false, lsb_first = false;
};

struct ClientArray {
  bool enabled = false;
  GLint size = 4;
  GLenum type = GL_FLOAT;
  GLsizei stride = 0;
  const void* pointer = nullptr;
  GLuint buffer = 0;  // the buffer object bound when the pointer was given
};
struct ClientState {
  ClientArray vertex, normal, color, texcoord;
  PixelStore pack, unpack;
  GLuint array_buffer = 0, element_buffer = 0;
};

// A buffer object: the ES buffer and a copy of its data on our side, for selection mode, the arrays
// that must be read on the processor and glGetBufferSubData, which ES 2.0 lacks.
struct BufferObject {
  GLuint es_name = 0;
  std::vector<uint8_t> data;
  GLenum usage = GL_STATIC_DRAW;
  bool live = false;
};

struct TextureLevel {
  GLsizei width = 0, height = 0;
  GLint internal_format = 0;  // as the caller gave it
  bool compressed = false;
  GLint compressed_size = 0;
};
struct TextureObject {
  static constexpr int kLevels = 16;
  GLuint es_name = 0;
  bool live = false;
  TextureLevel level[kLevels];
  GLenum min_filter = GL_NEAREST_MIPMAP_LINEAR, mag_filter = GL_LINEAR;
  GLenum wrap_s = GL_REPEAT, wrap_t = GL_REPEAT;
  GLint base_level = 0, max_level = 1000;
  bool generate_mipmap = false;
  float max_anisotropy = 1;
  // The filters and wraps last given to the ES texture (min, mag, wrap s, wrap t; -1 not yet), so that
  // only changes go out: the engine sets them before every textured draw.
  GLint es_sampler[4] = {-1, -1, -1, -1};
  float es_anisotropy = -1;
  GLenum es_format = GL_RGBA;  // what level 0 is stored as on the ES side
  bool alpha_only = false;     // a GL_ALPHA texture: its colour is black, not the sampled one
};

struct AttribEntry {
  GLbitfield mask;
  ServerState state;
};
struct ClientAttribEntry {
  GLbitfield mask;
  ClientState state;
};

// One vertex as the batch stores it.
struct Vertex {
  float pos[4];
  float color[4];
  float normal[3];
  float tex[4];
};

// The primitive classes a batch holds: ES draws each as one list.
enum class PrimClass { none, points, lines, triangles };

struct ProgramInfo;

// Stream buffers for client arrays where the ES cannot read client memory (WebGL): one per vertex array
// a draw can have, so the arrays of one draw never share a buffer.
const int kStreamBuffers = 4;

struct Context {
  void* id = nullptr;
  ServerState s;
  ClientState c;
  MatrixStack modelview, projection, texture_matrix;
  std::vector<AttribEntry> attrib_stack;
  std::vector<ClientAttribEntry> client_attrib_stack;
  GLenum error = GL_NO_ERROR;

  // Objects by our names (the ES names sit inside).
  std::vector<BufferObject> buffers;   // index = our name
  std::vector<TextureObject> textures; // index = our name; 0 is the default texture

  // Immediate mode.
  bool inside_begin = false;
  GLenum begin_mode = 0;
  std::vector<Vertex> prim;   // vertices of the open glBegin
  std::vector<Vertex> batch;  // triangulated vertices waiting for a draw
  PrimClass batch_class = PrimClass::none;

  // Selection mode.
  GLenum render_mode = GL_RENDER;
  GLuint* select_buffer = nullptr;
  GLsizei select_size = 0;
  GLuint select_used = 0;
  GLint select_hits = 0;
  bool select_overflow = false;
  bool hit_flag = false;
  float hit_min = 1, hit_max = 0;
  std::vector<GLuint> name_stack;

  // ES side.
  bool es_ready = false;
  GLuint stream_vbo[kStreamBuffers] = {};
  int stream_index = 0;
  GLuint stream_ibo = 0;
  GLuint blit_texture = 0, read_fbo = 0;
  std::vector<ProgramInfo*> programs;
  ProgramInfo* current_program = nullptr;
  // What the ES side has, so that a draw calls ES only for what changes: the vertex attribute arrays
  // enabled (bit N: location N) and the texture bound.
  unsigned es_attrib_arrays = 0;
  GLuint es_texture = 0;
  bool has_uint_index = false, has_aniso = false, has_npot = false;
  // Vertex data in our memory goes to ES as client arrays where ES allows them (native ES 2.0: the
  // driver copies them into its own upload buffers, without waiting for earlier draws), and through
  // the stream buffers where it does not (WebGL).
  bool client_arrays = true;
  float es_max_aniso = 1;
  GLint es_red_bits = 8, es_alpha_bits = 0, es_depth_bits = 24, es_stencil_bits = 0;
  uint32_t light_serial = 1;  // changes with any lighting, fog, texgen, clip plane or environment value
  std::vector<uint8_t> scratch, scratch2;  // pixel conversions; grown, never shrunk
  std::vector<uint8_t> expand_bytes;       // stencil indices read back
};

// The current context (context.cpp). current() is the first statement of every entry point: it finds
// the layer's context for the platform's current GL context (making it on the first call there) and
// keeps it in current_context, which the vertex calls between glBegin and glEnd and the helpers that
// run inside an entry point use as it is.
Context& current();
extern Context* current_context;

// Drops the layer's context for the platform's context ID (gl_portable_forget_current_context).
void forget_context(void* id);

// Records ERR unless an error is already waiting, as GL keeps the first.
void set_error(GLenum err);

// The check after current() of every entry point that GL refuses between glBegin and glEnd (all but
// the vertex data: glVertex, glColor, glNormal, glTexCoord, glMaterial): false, with
// GL_INVALID_OPERATION recorded, when the call comes inside; the entry then returns at once.
inline bool outside_begin_end(Context& c) {
  if (!c.inside_begin) return true;
  set_error(GL_INVALID_OPERATION);
  return false;
}

// Draws what the batch holds. Every call that changes state the batch depends on calls it first.
void flush();
inline void flush_if_pending() {
  if (!current_context->batch.empty()) flush();
}
// outside_begin_end, and the batch drawn when the check passes: for the entries whose effect the
// vertices already waiting must not see, whatever the call's values.
inline bool outside_begin_end_and_flush(Context& c) {
  if (!outside_begin_end(c)) return false;
  flush_if_pending();
  return true;
}

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A value the programs take as a uniform changed (lights, materials, fog, texture generation planes,
// clip planes, the environment colour): every program compares them with the values it holds before
// its next draw.
inline void uniforms_changed() { current_context->light_serial++; }

// The current matrix stack (of GL_MATRIX_MODE).
MatrixStack& current_stack();
void matrix_changed(MatrixStack& st);

// Draws VERTICES (already expanded into the batch layout) as ES primitives of CLASS with the current
// state; in selection mode it records hits instead. pipeline.cpp.
void draw_vertices(const Vertex* vertices, int count, PrimClass cls);

// Frees our record of a generated program (the ES program goes with its context). pipeline.cpp.
void delete_program_info(ProgramInfo* p);

// Hands BYTES of vertex data (TARGET GL_ARRAY_BUFFER) or indices (GL_ELEMENT_ARRAY_BUFFER) at DATA to
// ES for the next draw, and gives what the draw passes as their address: DATA itself where ES reads
// client memory (no buffer bound), otherwise offset 0 of a copy in the next stream buffer (bound).
// arrays.cpp.
const void* upload_for_draw(GLenum target, const void* data, size_t bytes);

// Enables on the ES side exactly the vertex attribute arrays of MASK (bit N: location N).
void set_attrib_arrays(unsigned mask);
// Binds the ES texture ES_NAME unless it is bound already: every texture binding of the layer goes
// through here.
void bind_es_texture(GLuint es_name);

// Binds the program for the current state and sends the uniforms that changed. pipeline.cpp.
ProgramInfo* use_program_for_state(PrimClass cls);
void set_vertex_attributes_constant(bool color, bool normal, bool tex);

// The texture the current draw samples, or nil when GL would not texture (disabled or incomplete).
TextureObject* active_texture_for_draw();
TextureObject* texture_object(GLuint name, bool create);
BufferObject* buffer_object(GLuint name);

// Selection mode: records a hit for the clip-space primitive (points 1, lines 2, triangles 3).
void select_primitive(const float (*clip)[4], int n);
void write_hit_record();

// ES objects the layer needs, made on first use in a context.
void ensure_es_objects();

// Sends all the state ES keeps itself (blending, depth, stencil, masks, viewport...) from our record,
// after the layer changed it on the ES side for work of its own. attrib_stack.cpp.
void sync_es(Context& c);

// Pixel conversion helpers (pixels.cpp).
int gl_components(GLenum format);
int gl_type_size(GLenum type);

}  // namespace glp
