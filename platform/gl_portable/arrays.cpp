// Client arrays, ARB buffer objects and the array draws. Arrays in buffer objects go to ES as they
// are; arrays in the caller's memory go through upload_for_draw (client arrays where ES reads them,
// a stream buffer in WebGL). What ES cannot draw as it is (quads, quad strips and polygons, arrays of
// doubles, 32-bit indices without the ES extension) and draws in selection mode are fetched vertex by
// vertex on our side and drawn as lists, as immediate mode draws.
#include "entry.h"
#include "layer.h"

namespace glp {

// Keeps the records of the four client arrays and of the buffer objects, and turns glDrawArrays
// and glDrawElements into ES draws. The pointer calls store a record together with the buffer
// bound at that moment; ES hears of an array only at a draw. Both draw calls meet in
// draw_arrays_es, which either points the ES attributes at the arrays or fetches the vertices into
// the batch layout. Buffer contents exist twice, in ES and as a copy in the record, because index
// scans, fetched draws and read-back need them on our side. Entry points call current() first; the
// helpers then rely on current_context.
void expand_primitive(GLenum mode, const Vertex* v, int n, std::vector<Vertex>& out);
PrimClass primitive_class(GLenum mode);

namespace {

// Null stands for a cap that names no array; the two callers turn it into GL_INVALID_ENUM.
ClientArray* array_of(Context& c, GLenum cap) {
  switch (cap) {
    case GL_VERTEX_ARRAY: return &c.c.vertex;
    case GL_NORMAL_ARRAY: return &c.c.normal;
    case GL_COLOR_ARRAY: return &c.c.color;
    case GL_TEXTURE_COORD_ARRAY: return &c.c.texcoord;
    default: return nullptr;
  }
}

void set_pointer(ClientArray& a, GLint size, GLenum type, GLsizei stride, const void* p) {
  Context& c = *current_context;
  a.size = size;
  a.type = type;
  a.stride = stride;
  a.pointer = p;
  // The binding is taken at the pointer call, as in GL: a later BindBuffer does not move the array
  // to another buffer. When a buffer is recorded here, a.pointer is an offset into it and not an
  // address.
  a.buffer = c.c.array_buffer;
}

// The widest set of types; the pointer calls take out the ones their own array does not allow.
bool valid_type(GLenum type) {
  return type == GL_FLOAT || type == GL_UNSIGNED_BYTE || type == GL_BYTE || type == GL_SHORT ||
         type == GL_UNSIGNED_SHORT || type == GL_INT || type == GL_UNSIGNED_INT || type == GL_DOUBLE;
}

// Stride 0 means tightly packed: three floats of 4 bytes give 12.
int effective_stride(const ClientArray& a) { return a.stride ? a.stride : a.size * gl_type_size(a.type); }

// Component J of array A at vertex I, as a float (colours of integer types normalised).
float component(const ClientArray& a, const uint8_t* base, uint32_t i, int j, bool normalise) {
  // The index is widened before the multiplication, so with a 64-bit size_t a high index does not
  // wrap.
  const uint8_t* p = base + static_cast<size_t>(i) * effective_stride(a);
  switch (a.type) {
    case GL_FLOAT: return reinterpret_cast<const float*>(p)[j];
    case GL_DOUBLE: return static_cast<float>(reinterpret_cast<const double*>(p)[j]);
    // Fetched colours and normals ask for normalising, so a colour byte of 51 becomes 0.2.
    // Positions and texture coordinates do not, so a short of 51 stays 51.
    case GL_UNSIGNED_BYTE: return normalise ? p[j] / 255.0f : p[j];
    case GL_BYTE: return normalise ? reinterpret_cast<const int8_t*>(p)[j] / 127.0f : reinterpret_cast<const int8_t*>(p)[j];
    case GL_SHORT: return normalise ? reinterpret_cast<const int16_t*>(p)[j] / 32767.0f : reinterpret_cast<const int16_t*>(p)[j];
    case GL_UNSIGNED_SHORT: return normalise ? reinterpret_cast<const uint16_t*>(p)[j] / 65535.0f : reinterpret_cast<const uint16_t*>(p)[j];
    case GL_INT: return static_cast<float>(reinterpret_cast<const int32_t*>(p)[j]);
    default: return static_cast<float>(reinterpret_cast<const uint32_t*>(p)[j]);
  }
}

// Where array A's data lies on our side: the buffer object's copy or the caller's memory.
const uint8_t* array_base(Context& c, const ClientArray& a) {
  // For an array in a buffer the stored pointer is a byte offset, added to our copy of the
  // contents. A buffer that is no longer live gives null.
  if (a.buffer) {
    BufferObject* b = buffer_object(a.buffer);
    if (!b) return nullptr;
    return b->data.data() + reinterpret_cast<uintptr_t>(a.pointer);
  }
  return static_cast<const uint8_t*>(a.pointer);
}

// Vertex I of the enabled arrays in the batch layout.
Vertex fetch(Context& c, uint32_t i) {
  Vertex v;
  const ClientArray& va = c.c.vertex;
  const uint8_t* vb = array_base(c, va);
  // Defaults for the components the array lacks: a two-component position becomes (x, y, 0, 1).
  v.pos[2] = 0;
  v.pos[3] = 1;
  for (int j = 0; j < va.size && j < 4; j++) v.pos[j] = component(va, vb, i, j, false);
  // The current colour stands in when the colour array is off. An enabled array replaces it, and
  // one of three components gets alpha 1 rather than the current alpha.
  memcpy(v.color, c.s.current.color, 16);
  if (c.c.color.enabled) {
    v.color[3] = 1;
    for (int j = 0; j < c.c.color.size && j < 4; j++) v.color[j] = component(c.c.color, array_base(c, c.c.color), i, j, true);
  }
  memcpy(v.normal, c.s.current.normal, 12);
  if (c.c.normal.enabled)
    for (int j = 0; j < 3; j++) v.normal[j] = component(c.c.normal, array_base(c, c.c.normal), i, j, true);
  memcpy(v.tex, c.s.current.texcoord, 16);
  if (c.c.texcoord.enabled) {
    v.tex[2] = 0;
    v.tex[3] = 1;
    for (int j = 0; j < c.c.texcoord.size && j < 4; j++) v.tex[j] = component(c.c.texcoord, array_base(c, c.c.texcoord), i, j, false);
  }
  return v;
}

// Widens an index of any of the three types that DrawElements lets through; the default case is
// GL_UNSIGNED_INT.
uint32_t index_at(GLenum type, const void* indices, GLsizei i) {
  switch (type) {
    case GL_UNSIGNED_BYTE: return static_cast<const uint8_t*>(indices)[i];
    case GL_UNSIGNED_SHORT: return static_cast<const uint16_t*>(indices)[i];
    default: return static_cast<const uint32_t*>(indices)[i];
  }
}

// Selection mode, and draws ES cannot take as they are: the vertices fetched on our side.
void draw_on_our_side(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint first) {
  // INDICES must already be an address on our side, since index_at reads it directly;
  // draw_arrays_es has turned a buffer offset into one. Null means consecutive vertices from
  // FIRST.
  Context& c = *current_context;
  c.prim.clear();
  for (GLsizei k = 0; k < count; k++)
    c.prim.push_back(fetch(c, indices ? index_at(type, indices, k) : static_cast<uint32_t>(first + k)));
  // c.prim holds the vertices as given and c.batch their expansion. Both belong to the context, so
  // their storage is reused from draw to draw, and both are left empty at the end.
  std::vector<Vertex>& out = c.batch;
  out.clear();
  expand_primitive(mode, c.prim.data(), count, out);
  const PrimClass cls = primitive_class(mode);
  draw_vertices(out.data(), static_cast<int>(out.size()), cls);
  out.clear();
  c.prim.clear();
}

// Points attribute LOCATION at array A for the draw; an array in client memory goes through
// upload_for_draw, the vertices 0 .. END - 1.
void bind_array(GLuint location, const ClientArray& a, bool normalise, uint32_t end) {
  // The stride also sizes the upload below: three vertices of 3 floats at stride 16 take 2 * 16 +
  // 12 = 44 bytes, not 48.
  const GLsizei stride = effective_stride(a);
  if (a.buffer) {
    BufferObject* b = buffer_object(a.buffer);
    // ES ties the attribute to the buffer bound at the moment of VertexAttribPointer, so the bind
    // has to come first. The pointer is passed on as the offset it is.
    es.BindBuffer(GL_ARRAY_BUFFER, b ? b->es_name : 0);
    es.VertexAttribPointer(location, a.size, a.type, normalise && a.type != GL_FLOAT, stride, a.pointer);
    return;
  }
  // Up to the last vertex's own values, not a whole stride past them (the caller's array may end there).
  const size_t bytes = end ? static_cast<size_t>(end - 1) * stride + static_cast<size_t>(a.size) * gl_type_size(a.type) : 0;
  // What comes back is the caller's address or, after a copy into a stream buffer, offset 0.
  // Either way it fits the binding that upload_for_draw has just made.
  const void* at = upload_for_draw(GL_ARRAY_BUFFER, a.pointer, bytes);
  es.VertexAttribPointer(location, a.size, a.type, normalise && a.type != GL_FLOAT, stride, at);
}

// The GL modes run from GL_POINTS (0) to GL_TRIANGLE_FAN (6) with the same values in ES; quads,
// quad strips and polygons are 7 to 9.
bool es_draws_mode(GLenum mode) { return mode <= GL_TRIANGLE_FAN; }

void draw_arrays_es(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint first) {
  Context& c = *current_context;
  // ES 2.0 has no double attributes. A disabled array's type does not matter, as it is not read;
  // the vertex array needs no such test because both callers return early when it is off.
  const bool any_double = c.c.vertex.type == GL_DOUBLE || (c.c.color.enabled && c.c.color.type == GL_DOUBLE) ||
                          (c.c.normal.enabled && c.c.normal.type == GL_DOUBLE) ||
                          (c.c.texcoord.enabled && c.c.texcoord.type == GL_DOUBLE);
  const bool uint_indices = indices && type == GL_UNSIGNED_INT && !c.has_uint_index;
  // With an element buffer bound INDICES is an offset into it: our side reads the buffer's own copy.
  const void* index_data = indices;
  BufferObject* ib = c.c.element_buffer ? buffer_object(c.c.element_buffer) : nullptr;
  if (ib) index_data = ib->data.data() + reinterpret_cast<uintptr_t>(indices);
  if (c.render_mode != GL_RENDER || !es_draws_mode(mode) || any_double || uint_indices) {
    // Pending work goes out first to keep the drawing order, and because draw_on_our_side clears
    // and refills c.batch.
    flush_if_pending();
    if (c.render_mode == GL_FEEDBACK) return;
    return draw_on_our_side(mode, count, type, index_data, first);
  }
  flush_if_pending();
  // Has to come before the test of c.client_arrays and before the uploads: it makes the stream
  // buffers and, in WebGL, turns client arrays off.
  ensure_es_objects();
  // One past the last vertex read. The upload starts at vertex 0 and not at FIRST, so that the
  // vertex numbers given to ES still fit: FIRST 10 and COUNT 6 upload 16 vertices.
  uint32_t end = static_cast<uint32_t>(first + count);
  const bool client_arrays = (!c.c.vertex.buffer) || (c.c.color.enabled && !c.c.color.buffer) ||
                             (c.c.normal.enabled && !c.c.normal.buffer) || (c.c.texcoord.enabled && !c.c.texcoord.buffer);
  if (indices && client_arrays && !c.client_arrays) {
    // The copied arrays must reach the highest vertex that is used, which COUNT does not tell:
    // indices 0, 2, 9 are three, but need END = 10. Where ES reads the caller's memory itself no
    // size is needed, and this pass over the indices is saved.
    uint32_t max = 0;
    for (GLsizei k = 0; k < count; k++) {
      const uint32_t i = index_at(type, index_data, k);
      if (i > max) max = i;
    }
    end = count ? max + 1 : 0;
  }
  use_program_for_state(primitive_class(mode));
  // Bit N stands for attribute location N, the same numbers as in the bind_array calls below.
  // Positions with texture coordinates give 1 | 8 = 9.
  set_attrib_arrays(1u | (c.c.color.enabled ? 2u : 0u) | (c.c.normal.enabled ? 4u : 0u) | (c.c.texcoord.enabled ? 8u : 0u));
  bind_array(0, c.c.vertex, false, end);
  if (c.c.color.enabled) bind_array(1, c.c.color, true, end);
  if (c.c.normal.enabled) bind_array(2, c.c.normal, true, end);
  if (c.c.texcoord.enabled) bind_array(3, c.c.texcoord, false, end);
  // The reverse of the mask above: an attribute without an array gets a constant value for the
  // whole draw.
  set_vertex_attributes_constant(!c.c.color.enabled, !c.c.normal.enabled, !c.c.texcoord.enabled);
  TextureObject* tex = active_texture_for_draw();
  if (tex) bind_es_texture(tex->es_name);
  // Null INDICES alone does not mean glDrawArrays: with an element buffer bound it is offset 0.
  if (!indices && !ib) {
    es.DrawArrays(mode, first, count);
    return;
  }
  if (ib) {
    es.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->es_name);
    // ES wants the offset into its own buffer here, so INDICES goes on unchanged; index_data is
    // for reading on our side only.
    es.DrawElements(mode, count, type, indices);
  } else {
    const size_t bytes = static_cast<size_t>(count) * gl_type_size(type);
    es.DrawElements(mode, count, type, upload_for_draw(GL_ELEMENT_ARRAY_BUFFER, indices, bytes));
  }
}

}  // namespace

// Makes client memory readable for the next ES call and returns the pointer to hand to it. It
// leaves TARGET bound to match, so that call has to follow before another bind of TARGET.
const void* upload_for_draw(GLenum target, const void* data, size_t bytes) {
  Context& c = *current_context;
  if (c.client_arrays) {
    // With a buffer bound ES would take the address for an offset, so the binding is cleared.
    es.BindBuffer(target, 0);
    return data;
  }
  // One index buffer is enough, as a draw uploads at most one set of indices. Vertex arrays take
  // turns instead: a draw may upload four, and refilling a buffer that an earlier attribute of the
  // same draw points at would replace its data. kStreamBuffers must therefore not go below four.
  GLuint buffer = c.stream_ibo;
  if (target == GL_ARRAY_BUFFER) {
    buffer = c.stream_vbo[c.stream_index];
    c.stream_index = (c.stream_index + 1) % kStreamBuffers;
  }
  es.BindBuffer(target, buffer);
  es.BufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
  // Null is offset 0 in the buffer just filled.
  return nullptr;
}

// Null for name 0, for a name beyond the table and for one generated but not yet bound, or
// deleted. The result points into c.buffers, so do not keep it across a call that makes the table
// grow.
BufferObject* buffer_object(GLuint name) {
  Context& c = *current_context;
  if (name == 0 || name >= c.buffers.size() || !c.buffers[name].live) return nullptr;
  return &c.buffers[name];
}

// An unknown cap sets the error and changes nothing. The flush comes before the change, so that
// pending work does not see the new setting.
void GLP_APIENTRY EnableClientState(GLenum cap) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  ClientArray* a = array_of(c, cap);
  if (!a) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  a->enabled = true;
}

void GLP_APIENTRY DisableClientState(GLenum cap) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  ClientArray* a = array_of(c, cap);
  if (!a) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  a->enabled = false;
}

// The checks come before set_pointer, so a refused call leaves the earlier array as it was. The
// same holds for the three pointer calls below.
void GLP_APIENTRY VertexPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (size < 2 || size > 4 || stride < 0) return set_error(GL_INVALID_VALUE);
  if (!valid_type(type) || type == GL_UNSIGNED_BYTE || type == GL_BYTE) return set_error(GL_INVALID_ENUM);
  set_pointer(c.c.vertex, size, type, stride, p);
}

// Normals have no size argument; the record gets 3, which bind_array and effective_stride use like
// any other size.
void GLP_APIENTRY NormalPointer(GLenum type, GLsizei stride, const void* p) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (stride < 0) return set_error(GL_INVALID_VALUE);
  if (!valid_type(type) || type == GL_UNSIGNED_BYTE) return set_error(GL_INVALID_ENUM);
  set_pointer(c.c.normal, 3, type, stride, p);
}

void GLP_APIENTRY ColorPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (size < 3 || size > 4 || stride < 0) return set_error(GL_INVALID_VALUE);
  if (!valid_type(type)) return set_error(GL_INVALID_ENUM);
  set_pointer(c.c.color, size, type, stride, p);
}

void GLP_APIENTRY TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (size < 1 || size > 4 || stride < 0) return set_error(GL_INVALID_VALUE);
  if (!valid_type(type) || type == GL_UNSIGNED_BYTE || type == GL_BYTE) return set_error(GL_INVALID_ENUM);
  set_pointer(c.c.texcoord, size, type, stride, p);
}

void GLP_APIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (mode > GL_POLYGON) return set_error(GL_INVALID_ENUM);
  if (type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT) return set_error(GL_INVALID_ENUM);
  if (count < 0) return set_error(GL_INVALID_VALUE);
  if (count == 0 || !c.c.vertex.enabled) return;
  // Null indices are valid only as offset 0 into a bound element buffer.
  if (!c.c.element_buffer && !indices) return;
  draw_arrays_es(mode, count, type, indices, 0);
}

void GLP_APIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (mode > GL_POLYGON) return set_error(GL_INVALID_ENUM);
  if (count < 0) return set_error(GL_INVALID_VALUE);
  if (count == 0 || !c.c.vertex.enabled) return;
  // With the element buffer left in place draw_arrays_es would find it and call DrawElements. It
  // is put back after the draw, so the caller's binding survives.
  const GLuint saved = c.c.element_buffer;
  c.c.element_buffer = 0;  // glDrawArrays reads no indices
  draw_arrays_es(mode, count, GL_UNSIGNED_INT, nullptr, first);
  c.c.element_buffer = saved;
}

// ---- Buffer objects ----

void GLP_APIENTRY GenBuffers(GLsizei n, GLuint* names) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (n < 0) return set_error(GL_INVALID_VALUE);
  // New names follow the highest one given out; a name becomes a buffer when it is first bound.
  for (GLsizei i = 0; i < n; i++) {
    // The name is the index of the new record. Record 0 exists from the start and stands for no
    // buffer, so the first name is 1.
    names[i] = static_cast<GLuint>(c.buffers.size());
    c.buffers.emplace_back();
  }
}

// Only records the binding; the ES object is made on the first bind, but ES's own binding is not
// set here. Code that needs a buffer bound in ES therefore binds it itself.
void GLP_APIENTRY BindBuffer(GLenum target, GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  if (name) {
    // Names that did not come from GenBuffers are accepted, as in GL 1.5. Binding name 10 with 3
    // records grows the table to 11, and those between stay unused until they are bound.
    if (name >= c.buffers.size()) c.buffers.resize(name + 1);
    BufferObject& b = c.buffers[name];
    if (!b.live) {
      ensure_es_objects();
      b.live = true;
      es.GenBuffers(1, &b.es_name);
    }
  }
  (target == GL_ARRAY_BUFFER ? c.c.array_buffer : c.c.element_buffer) = name;
}

void GLP_APIENTRY DeleteBuffers(GLsizei n, const GLuint* names) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (n < 0) return set_error(GL_INVALID_VALUE);
  flush_if_pending();
  for (GLsizei i = 0; i < n; i++) {
    const GLuint name = names[i];
    if (name == 0 || name >= c.buffers.size()) continue;
    BufferObject& b = c.buffers[name];
    if (b.es_name) es.DeleteBuffers(1, &b.es_name);
    // The record is emptied, not removed: names are indices, so the others must keep their places.
    // GenBuffers goes on from the end of the table and does not give this name out again.
    b = BufferObject{};
    if (c.c.array_buffer == name) c.c.array_buffer = 0;
    if (c.c.element_buffer == name) c.c.element_buffer = 0;
    for (ClientArray* a : {&c.c.vertex, &c.c.normal, &c.c.color, &c.c.texcoord})
      if (a->buffer == name) a->buffer = 0;
  }
}

// A name from GenBuffers is no buffer until its first bind, so it gives GL_FALSE before that.
GLboolean GLP_APIENTRY IsBuffer(GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return GL_FALSE;
  return name && name < c.buffers.size() && c.buffers[name].live ? GL_TRUE : GL_FALSE;
}

namespace {
// Sets the error itself, GL_INVALID_ENUM for a wrong target and GL_INVALID_OPERATION when no live
// buffer is bound, so callers just return on null.
BufferObject* bound_buffer(GLenum target) {
  Context& c = *current_context;
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) {
    set_error(GL_INVALID_ENUM);
    return nullptr;
  }
  BufferObject* b = buffer_object(target == GL_ARRAY_BUFFER ? c.c.array_buffer : c.c.element_buffer);
  if (!b) set_error(GL_INVALID_OPERATION);
  return b;
}
}  // namespace

void GLP_APIENTRY BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (size < 0) return set_error(GL_INVALID_VALUE);
  BufferObject* b = bound_buffer(target);
  if (!b) return;
  flush_if_pending();
  // Our copy, which array_base, the index scan and GetBufferSubData read. It has to change
  // together with the ES buffer.
  b->data.resize(static_cast<size_t>(size));
  if (data && size) memcpy(b->data.data(), data, static_cast<size_t>(size));
  b->usage = usage;
  es.BindBuffer(target, b->es_name);
  // ES 2.0 knows only the three DRAW usages; the READ and COPY ones of GL go to it as
  // GL_STATIC_DRAW. The record keeps the caller's value.
  const GLenum es_usage = usage == GL_STREAM_DRAW || usage == GL_DYNAMIC_DRAW ? usage : GL_STATIC_DRAW;
  es.BufferData(target, size, data, es_usage);
}

void GLP_APIENTRY BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  BufferObject* b = bound_buffer(target);
  if (!b) return;
  if (offset < 0 || size < 0 || static_cast<size_t>(offset + size) > b->data.size()) return set_error(GL_INVALID_VALUE);
  flush_if_pending();
  // Both copies get the same bytes, or draws fetched on our side would differ from those ES makes.
  memcpy(b->data.data() + offset, data, static_cast<size_t>(size));
  es.BindBuffer(target, b->es_name);
  es.BufferSubData(target, offset, size, data);
}

void GLP_APIENTRY GetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  BufferObject* b = bound_buffer(target);
  if (!b) return;
  if (offset < 0 || size < 0 || static_cast<size_t>(offset + size) > b->data.size()) return set_error(GL_INVALID_VALUE);
  // Answered from our copy, as ES 2.0 cannot read a buffer back. No flush is needed, since nothing
  // changes.
  memcpy(data, b->data.data() + offset, static_cast<size_t>(size));
}

void GLP_APIENTRY GetBufferParameteriv(GLenum target, GLenum pname, GLint* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  BufferObject* b = bound_buffer(target);
  if (!b) return;
  switch (pname) {
    case GL_BUFFER_SIZE: *params = static_cast<GLint>(b->data.size()); break;
    // The usage the caller gave, even where ES was given GL_STATIC_DRAW.
    case GL_BUFFER_USAGE: *params = static_cast<GLint>(b->usage); break;
    case GL_BUFFER_ACCESS: *params = GL_READ_WRITE; break;
    case GL_BUFFER_MAPPED: *params = GL_FALSE; break;
    default: set_error(GL_INVALID_ENUM);
  }
}

}  // namespace glp
