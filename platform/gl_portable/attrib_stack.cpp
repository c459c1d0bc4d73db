// glPushAttrib/glPopAttrib and the client attribute stack: the groups of GL 1.x saved as copies of the
// state records, restored group by group, and the ES side brought in line with what was restored.
#include "entry.h"
#include "layer.h"

namespace glp {

namespace {
// Saves and restores the GL 1.x state through two separate stacks, one for server and one for
// client state, each at most this deep. A push copies the whole state record along with the mask,
// and only the pop looks at the mask to choose which groups to copy back. After a server pop
// sync_es sends ES the complete resulting state. A client pop sends nothing, since the arrays and
// buffer bindings are handed to ES by the calls that use them.
constexpr size_t kMaxDepth = 16;
}  // namespace

// Sends every piece of state that ES keeps itself.
void sync_es(Context& c) {
  const ServerState& s = c.s;
  // Only enables that ES 2.0 has are sent. Alpha test, lighting, fog and texturing have no ES
  // counterpart and live in the record alone.
  auto cap = [](GLenum e, bool on) { on ? es.Enable(e) : es.Disable(e); };
  cap(GL_BLEND, s.enable.blend);
  cap(GL_CULL_FACE, s.enable.cull_face);
  cap(GL_DEPTH_TEST, s.enable.depth_test);
  cap(GL_STENCIL_TEST, s.enable.stencil_test);
  cap(GL_SCISSOR_TEST, s.enable.scissor_test);
  cap(GL_DITHER, s.enable.dither);
  cap(GL_POLYGON_OFFSET_FILL, s.enable.polygon_offset_fill);
  es.BlendFunc(s.color.blend_src, s.color.blend_dst);
  es.ColorMask(s.color.color_mask[0], s.color.color_mask[1], s.color.color_mask[2], s.color.color_mask[3]);
  es.DepthFunc(s.depth.func);
  es.DepthMask(s.depth.mask);
  es.StencilFunc(s.stencil.func, s.stencil.ref, s.stencil.value_mask);
  es.StencilOp(s.stencil.fail, s.stencil.zfail, s.stencil.zpass);
  es.StencilMask(s.stencil.write_mask);
  es.CullFace(s.polygon.cull_face);
  es.FrontFace(s.polygon.front_face);
  es.LineWidth(s.point_line.line_width);
  const GLint* v = s.viewport.viewport;
  es.Viewport(v[0], v[1], v[2], v[3]);
  // ES takes the depth range as floats only.
  es.DepthRangef(static_cast<float>(s.viewport.depth_range[0]), static_cast<float>(s.viewport.depth_range[1]));
  const GLint* b = s.scissor.box;
  es.Scissor(b[0], b[1], b[2], b[3]);
  // The record holds the GL name, while ES needs its own. With no texture record, or one without
  // an ES object yet, ES's binding stays as it is.
  TextureObject* t = texture_object(s.texture.bound_2d, false);
  if (t && t->es_name) bind_es_texture(t->es_name);
  // Goes up on every sync, whether or not the popped mask held lighting state.
  c.light_serial++;
}

void GLP_APIENTRY PushAttrib(GLbitfield mask) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // The 17th nested push is refused and saves nothing.
  if (c.attrib_stack.size() >= kMaxDepth) return set_error(GL_STACK_OVERFLOW);
  c.attrib_stack.push_back({mask, c.s});
}

void GLP_APIENTRY PopAttrib() {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (c.attrib_stack.empty()) return set_error(GL_STACK_UNDERFLOW);
  // Pending work belongs to the state before the pop, so it goes out while that state still holds.
  flush_if_pending();
  // A reference into the stack, not a copy: the entry may be popped only after the last group has
  // been read.
  const AttribEntry& e = c.attrib_stack.back();
  const GLbitfield m = e.mask;
  const ServerState& o = e.state;
  ServerState& s = c.s;
  EnableBits& en = s.enable;
  const EnableBits& oe = o.enable;
  if (m & GL_CURRENT_BIT) s.current = o.current;
  // Point and line state share one record, so each bit copies just its own field. Copying
  // point_line whole would let GL_POINT_BIT change the line width too.
  if (m & GL_POINT_BIT) s.point_line.point_size = o.point_line.point_size, en.point_smooth = oe.point_smooth;
  if (m & GL_LINE_BIT) s.point_line.line_width = o.point_line.line_width, en.line_smooth = oe.line_smooth;
  // As in GL, a group brings back the enables that belong to it along with its values, here and in
  // the groups below.
  if (m & GL_POLYGON_BIT) {
    s.polygon = o.polygon;
    en.cull_face = oe.cull_face;
    en.polygon_smooth = oe.polygon_smooth;
    en.polygon_offset_fill = oe.polygon_offset_fill;
  }
  if (m & GL_LIGHTING_BIT) {
    s.lighting = o.lighting;
    en.lighting = oe.lighting;
    en.color_material = oe.color_material;
    memcpy(en.light, oe.light, sizeof en.light);
  }
  if (m & GL_FOG_BIT) s.fog = o.fog, en.fog = oe.fog;
  if (m & GL_DEPTH_BUFFER_BIT) s.depth = o.depth, en.depth_test = oe.depth_test;
  if (m & GL_STENCIL_BUFFER_BIT) s.stencil = o.stencil, en.stencil_test = oe.stencil_test;
  if (m & GL_VIEWPORT_BIT) s.viewport = o.viewport;
  if (m & GL_TRANSFORM_BIT) {
    s.transform = o.transform;
    memcpy(en.clip_plane, oe.clip_plane, sizeof en.clip_plane);
    en.normalize = oe.normalize;
    en.rescale_normal = oe.rescale_normal;
  }
  // Restores every enable at once. Its place among the groups does not matter, because the others
  // copy the same saved values from the same entry.
  if (m & GL_ENABLE_BIT) en = oe;
  if (m & GL_COLOR_BUFFER_BIT) {
    s.color = o.color;
    en.alpha_test = oe.alpha_test;
    en.blend = oe.blend;
    en.dither = oe.dither;
  }
  if (m & GL_HINT_BIT) s.hint = o.hint;
  if (m & GL_TEXTURE_BIT) {
    s.texture = o.texture;
    en.texture_2d = oe.texture_2d;
    en.texgen_s = oe.texgen_s;
    en.texgen_t = oe.texgen_t;
    en.texgen_r = oe.texgen_r;
    en.texgen_q = oe.texgen_q;
  }
  if (m & GL_SCISSOR_BIT) s.scissor = o.scissor, en.scissor_test = oe.scissor_test;
  c.attrib_stack.pop_back();
  // Sends everything and not just the groups in the mask; for the rest ES gets the values of the
  // current record again.
  sync_es(c);
}

void GLP_APIENTRY PushClientAttrib(GLbitfield mask) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (c.client_attrib_stack.size() >= kMaxDepth) return set_error(GL_STACK_OVERFLOW);
  // The entry holds pixel store, arrays and buffer bindings alike, whatever the mask says;
  // PopClientAttrib picks from it.
  c.client_attrib_stack.push_back({mask, c.c});
}

void GLP_APIENTRY PopClientAttrib() {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (c.client_attrib_stack.empty()) return set_error(GL_STACK_UNDERFLOW);
  flush_if_pending();
  const ClientAttribEntry& e = c.client_attrib_stack.back();
  if (e.mask & GL_CLIENT_PIXEL_STORE_BIT) c.c.pack = e.state.pack, c.c.unpack = e.state.unpack;
  if (e.mask & GL_CLIENT_VERTEX_ARRAY_BIT) {
    // Each array's record carries its own buffer, so the two bindings below matter only for later
    // pointer calls, indexed draws and buffer calls.
    c.c.vertex = e.state.vertex;
    c.c.normal = e.state.normal;
    c.c.color = e.state.color;
    c.c.texcoord = e.state.texcoord;
    c.c.array_buffer = e.state.array_buffer;
    c.c.element_buffer = e.state.element_buffer;
  }
  c.client_attrib_stack.pop_back();
}

}  // namespace glp
