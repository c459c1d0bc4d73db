// Selection mode, computed on our side: every primitive drawn in GL_SELECT is transformed, clipped to
// the view volume and culled as GL would rasterise it; one that survives sets the hit flag and widens
// the depth range of the hit; the hit record is written when the name stack changes or the mode ends.
#include "entry.h"
#include "layer.h"

namespace glp {

namespace {

// Turns primitives in clip coordinates into hit records for the application's buffer.
// select_primitive clips a point, segment or triangle, and hit_depth folds the surviving vertices
// into hit_flag, hit_min and hit_max in the context. write_hit_record stores these with the
// current names and resets them. The name calls and RenderMode keep a fixed order: flush the
// waiting primitives, write the record, then change the state, so each hit is filed under the
// names it was drawn with.
struct ClipVertex {
  float v[4];
};

// Distance of P to clip plane K (0..5: -x, +x, -y, +y, -z, +z sides), >= 0 inside.
float plane_distance(const float* p, int k) {
  // K = 3 gives axis 1 and the upper side, w - y: a point with y = 2 and w = 1 is at -1, outside.
  const int axis = k / 2;
  return k % 2 == 0 ? p[3] + p[axis] : p[3] - p[axis];
}

// Clips the polygon IN (N vertices) against the view volume into OUT; returns the vertex count.
int clip_polygon(const ClipVertex* in, int n, ClipVertex* out, ClipVertex* tmp) {
  // OUT and TMP take turns as the target, since a pass cannot overwrite the polygon it reads.
  const ClipVertex* src = in;
  ClipVertex* dst = out;
  for (int k = 0; k < 6 && n > 0; k++) {
    int m = 0;
    for (int i = 0; i < n; i++) {
      const ClipVertex& a = src[i];
      const ClipVertex& b = src[(i + 1) % n];
      const float da = plane_distance(a.v, k), db = plane_distance(b.v, k);
      if (da >= 0) dst[m++] = a;
      if ((da >= 0) != (db >= 0)) {
        // The signs differ here, so the divisor is not zero. With da = 1 and db = -3, t is 0.25.
        const float t = da / (da - db);
        ClipVertex r;
        for (int j = 0; j < 4; j++) r.v[j] = a.v[j] + t * (b.v[j] - a.v[j]);
        dst[m++] = r;
      }
    }
    n = m;
    src = dst;
    dst = dst == out ? tmp : out;
  }
  // Six passes end in TMP, so the result is copied back.
  if (src != out)
    for (int i = 0; i < n; i++) out[i] = src[i];
  return n;
}

void hit_depth(Context& c, const float* p) {
  const double* dr = c.s.viewport.depth_range;
  // Maps z/w from [-1, 1] to the depth range: 0 becomes 0.5 for a range of 0 to 1.
  const float z = static_cast<float>(dr[0] + (p[2] / p[3] + 1) * 0.5 * (dr[1] - dr[0]));
  c.hit_flag = true;
  if (z < c.hit_min) c.hit_min = z;
  if (z > c.hit_max) c.hit_max = z;
}

}  // namespace

void select_primitive(const float (*clip)[4], int n) {
  Context& c = *current_context;
  if (n == 1) {
    const float* p = clip[0];
    for (int k = 0; k < 6; k++)
      if (plane_distance(p, k) < 0) return;
    hit_depth(c, p);
    return;
  }
  if (n == 2) {
    // A segment: keep the part inside every plane.
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 6; k++) {
      const float d0 = plane_distance(clip[0], k), d1 = plane_distance(clip[1], k);
      if (d0 < 0 && d1 < 0) return;
      // The entry point moves forward only: d0 = -1 and d1 = 3 give t0 = 0.25. An end outside
      // pulls t1 back likewise.
      if (d0 < 0) t0 = t0 > d0 / (d0 - d1) ? t0 : d0 / (d0 - d1);
      if (d1 < 0) t1 = t1 < d0 / (d0 - d1) ? t1 : d0 / (d0 - d1);
    }
    // The segment leaves the volume before it enters.
    if (t0 > t1) return;
    // Depth is monotonic along the segment, so its two ends give both extremes.
    for (float t : {t0, t1}) {
      float p[4];
      for (int j = 0; j < 4; j++) p[j] = clip[0][j] + t * (clip[1][j] - clip[0][j]);
      hit_depth(c, p);
    }
    return;
  }
  // Each of the six planes adds at most one vertex to a convex polygon, so a triangle grows to 9
  // at most.
  ClipVertex in[3], out[16], tmp[16];
  for (int i = 0; i < 3; i++) memcpy(in[i].v, clip[i], 16);
  const int m = clip_polygon(in, 3, out, tmp);
  if (m < 3) return;
  if (c.s.enable.cull_face) {
    // The signed area in normalised device coordinates decides the facing.
    float area = 0;
    // Sums twice the signed area, positive for counter-clockwise. Clipping comes first so that no
    // negative w flips the sign.
    for (int i = 0; i < m; i++) {
      const float* a = out[i].v;
      const float* b = out[(i + 1) % m].v;
      area += (a[0] / a[3]) * (b[1] / b[3]) - (b[0] / b[3]) * (a[1] / a[3]);
    }
    const bool front = (area > 0) == (c.s.polygon.front_face == GL_CCW);
    const GLenum cull = c.s.polygon.cull_face;
    if (cull == GL_FRONT_AND_BACK || (cull == GL_BACK && !front) || (cull == GL_FRONT && front)) return;
  }
  for (int i = 0; i < m; i++) hit_depth(c, out[i].v);
}

void write_hit_record() {
  Context& c = *current_context;
  if (!c.hit_flag) return;
  const GLuint n = static_cast<GLuint>(c.name_stack.size());
  const float scale = 4294967295.0f;
  auto to_uint = [&](float z) -> GLuint {
    // As a float the scale rounds to 4294967296, so z = 1 would not fit a GLuint without the test
    // below. 0.5 gives 2147483648.
    const float v = z * scale;
    return v >= 4294967295.0f ? 0xffffffffu : static_cast<GLuint>(v);
  };
  const GLuint record[3] = {n, to_uint(c.hit_min), to_uint(c.hit_max)};
  auto put = [&](GLuint v) {
    // On overflow the words that fit are still stored.
    if (c.select_used < static_cast<GLuint>(c.select_size)) c.select_buffer[c.select_used] = v;
    else c.select_overflow = true;
    c.select_used++;
  };
  for (GLuint v : record) put(v);
  for (GLuint name : c.name_stack) put(name);
  c.select_hits++;
  c.hit_flag = false;
  // An inverted range, so the first depth of the next hit sets both limits.
  c.hit_min = 1;
  c.hit_max = 0;
}

void GLP_APIENTRY SelectBuffer(GLsizei size, GLuint* buffer) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (c.render_mode == GL_SELECT) return set_error(GL_INVALID_OPERATION);
  if (size < 0) return set_error(GL_INVALID_VALUE);
  // Only the pointer is kept; the caller's memory must last as long as selection uses it.
  c.select_buffer = buffer;
  c.select_size = size;
}

GLint GLP_APIENTRY RenderMode(GLenum mode) {
  Context& c = current();
  if (!outside_begin_end(c)) return 0;
  if (mode != GL_RENDER && mode != GL_SELECT && mode != GL_FEEDBACK) return set_error(GL_INVALID_ENUM), 0;
  // Waiting primitives must be handled before the mode changes.
  flush_if_pending();
  GLint result = 0;
  if (c.render_mode == GL_SELECT) {
    // Writes the last open hit before the count is read; -1 reports an overflow.
    write_hit_record();
    result = c.select_overflow ? -1 : c.select_hits;
  }
  if (mode == GL_SELECT) {
    if (!c.select_buffer) return set_error(GL_INVALID_OPERATION), 0;
    c.select_used = 0;
    c.select_hits = 0;
    c.select_overflow = false;
    c.hit_flag = false;
    c.hit_min = 1;
    c.hit_max = 0;
    c.name_stack.clear();
  }
  c.render_mode = mode;
  return result;
}

void GLP_APIENTRY InitNames() {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Outside selection the name calls are ignored without an error.
  if (c.render_mode != GL_SELECT) return;
  flush_if_pending();
  write_hit_record();
  c.name_stack.clear();
}

void GLP_APIENTRY LoadName(GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (c.render_mode != GL_SELECT) return;
  if (c.name_stack.empty()) return set_error(GL_INVALID_OPERATION);
  flush_if_pending();
  write_hit_record();
  c.name_stack.back() = name;
}

void GLP_APIENTRY PushName(GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (c.render_mode != GL_SELECT) return;
  flush_if_pending();
  write_hit_record();
  // The limit reported as GL_MAX_NAME_STACK_DEPTH.
  if (c.name_stack.size() >= 64) return set_error(GL_STACK_OVERFLOW);
  c.name_stack.push_back(name);
}

void GLP_APIENTRY PopName() {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (c.render_mode != GL_SELECT) return;
  flush_if_pending();
  write_hit_record();
  if (c.name_stack.empty()) return set_error(GL_STACK_UNDERFLOW);
  c.name_stack.pop_back();
}

}  // namespace glp
