// The matrix stacks (model-view, projection, texture) and the matrix functions of GL 1.x.
#include <math.h>

#include "entry.h"
#include "layer.h"

namespace glp {

Mat4 mat_identity() {
  Mat4 r{};
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
  return r;
}

// Column COL of the result is A applied to column COL of B, so on a vertex B acts first and A
// second.
Mat4 mat_mul(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int col = 0; col < 4; col++)
    for (int row = 0; row < 4; row++) {
      float v = 0;
      for (int k = 0; k < 4; k++) v += a.m[k * 4 + row] * b.m[col * 4 + k];
      r.m[col * 4 + row] = v;
    }
  return r;
}

bool mat_is_identity(const Mat4& a) {
  const Mat4 i = mat_identity();
  // The comparison is by bytes and so exact: rounding noise, or a -0 where the identity has 0,
  // makes it false.
  return memcmp(&a, &i, sizeof a) == 0;
}

// OUT must not overlap IN, because every row reads all four inputs after earlier rows have been
// written.
void mat_transform(const Mat4& a, const float in[4], float out[4]) {
  for (int row = 0; row < 4; row++)
    out[row] = a.m[row] * in[0] + a.m[4 + row] * in[1] + a.m[8 + row] * in[2] + a.m[12 + row] * in[3];
}

Mat4 mat_inverse(const Mat4& a) {
  // Cofactor expansion in double precision; a singular matrix gives the identity.
  const float* m = a.m;
  double inv[16];
  // These sixteen lines fill INV with the adjugate, the transposed cofactors, still to be divided
  // by the determinant.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // The determinant comes from the first column of A and the first row of the adjugate. For a
  // diagonal of 2, 4, 5, 1, inv[0] is 20 and det is 40, so the result starts with 0.5.
  const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0) return mat_identity();
  Mat4 r;
  for (int i = 0; i < 16; i++) r.m[i] = static_cast<float>(inv[i] / det);
  return r;
}

// Gives a reference into the context, so the callers change the stack in place. A mode other than
// projection or texture selects the model-view stack.
MatrixStack& current_stack() {
  Context& c = *current_context;
  switch (c.s.transform.matrix_mode) {
    case GL_PROJECTION: return c.projection;
    case GL_TEXTURE: return c.texture_matrix;
    default: return c.modelview;
  }
}

// Must follow each change of a top matrix: send_uniforms compares serials, and without a new one
// the programs would go on with the old matrix.
void matrix_changed(MatrixStack& st) { st.serial++; }

namespace {
void multiply_current(const Mat4& m) {
  // Waiting vertices get their matrix only when they are drawn, so they must go out before the top
  // changes.
  flush_if_pending();
  MatrixStack& st = current_stack();
  // The new factor goes on the right, so the last call acts on a vertex first: after Translatef
  // and then Scalef, a vertex is scaled and then moved.
  st.top() = mat_mul(st.top(), m);
  matrix_changed(st);
}
}  // namespace

void GLP_APIENTRY MatrixMode(GLenum mode) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) return set_error(GL_INVALID_ENUM);
  // No flush is needed: the mode only chooses the stack that later calls change, and no waiting
  // vertex depends on it.
  c.s.transform.matrix_mode = mode;
}

void GLP_APIENTRY LoadIdentity() {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  MatrixStack& st = current_stack();
  st.top() = mat_identity();
  matrix_changed(st);
}

void GLP_APIENTRY LoadMatrixf(const GLfloat* m) {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  MatrixStack& st = current_stack();
  memcpy(st.top().m, m, sizeof(float) * 16);
  matrix_changed(st);
}

void GLP_APIENTRY MultMatrixf(const GLfloat* m) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  Mat4 r;
  memcpy(r.m, m, sizeof r.m);
  multiply_current(r);
}

void GLP_APIENTRY PushMatrix() {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  MatrixStack& st = current_stack();
  if (st.depth >= st.max_depth) return set_error(GL_STACK_OVERFLOW);
  // The new top equals the old one, so neither a flush nor a new serial is needed.
  st.s[st.depth] = st.s[st.depth - 1];
  st.depth++;
}

void GLP_APIENTRY PopMatrix() {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  MatrixStack& st = current_stack();
  // The bottom matrix stays, so that top() has an element to return.
  if (st.depth <= 1) return set_error(GL_STACK_UNDERFLOW);
  // The flush must come before the depth drops, while top() is still the matrix the waiting
  // vertices were given under.
  flush_if_pending();
  st.depth--;
  matrix_changed(st);
}

void GLP_APIENTRY Translatef(GLfloat x, GLfloat y, GLfloat z) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  Mat4 t = mat_identity();
  // Elements 12 to 14 are the fourth column, which is multiplied by the w of the vertex.
  t.m[12] = x;
  t.m[13] = y;
  t.m[14] = z;
  multiply_current(t);
}

void GLP_APIENTRY Scalef(GLfloat x, GLfloat y, GLfloat z) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  Mat4 t = mat_identity();
  t.m[0] = x;
  t.m[5] = y;
  t.m[10] = z;
  multiply_current(t);
}

void GLP_APIENTRY Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  const float len = sqrtf(x * x + y * y + z * z);
  if (len == 0) return;  // no axis: GL leaves the matrix as it is
  // The terms below hold only for an axis of unit length.
  x /= len;
  y /= len;
  z /= len;
  const float rad = angle * 3.14159265358979323846f / 180.0f;
  const float s = sinf(rad), co = cosf(rad), t = 1 - co;
  Mat4 r = mat_identity();
  // Filled column by column. For 90 degrees about z, s = 1, co = 0 and t = 1 give m[1] = 1 and
  // m[4] = -1, up to rounding, so (1, 0, 0) turns to (0, 1, 0).
  r.m[0] = x * x * t + co;
  r.m[1] = y * x * t + z * s;
  r.m[2] = x * z * t - y * s;
  r.m[4] = x * y * t - z * s;
  r.m[5] = y * y * t + co;
  r.m[6] = y * z * t + x * s;
  r.m[8] = x * z * t + y * s;
  r.m[9] = y * z * t - x * s;
  r.m[10] = z * z * t + co;
  multiply_current(r);
}

void GLP_APIENTRY Ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Each of these equalities would be a division by zero below.
  if (l == r || b == t || n == f) return set_error(GL_INVALID_VALUE);
  Mat4 o = mat_identity();
  // Ortho(0, 640, 480, 0, -1, 1) gives scales 2/640 and -2/480 and offsets -1 and 1, so the point
  // (0, 0) lands at (-1, 1), the top left corner.
  o.m[0] = static_cast<float>(2 / (r - l));
  o.m[5] = static_cast<float>(2 / (t - b));
  o.m[10] = static_cast<float>(-2 / (f - n));
  o.m[12] = static_cast<float>(-(r + l) / (r - l));
  o.m[13] = static_cast<float>(-(t + b) / (t - b));
  o.m[14] = static_cast<float>(-(f + n) / (f - n));
  multiply_current(o);
}

void GLP_APIENTRY Frustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (n <= 0 || f <= 0 || l == r || b == t || n == f) return set_error(GL_INVALID_VALUE);
  // Starts from zeros, not the identity: m[15] must stay 0, so that with m[11] = -1 the clip w is
  // the distance -z.
  Mat4 o{};
  o.m[0] = static_cast<float>(2 * n / (r - l));
  o.m[5] = static_cast<float>(2 * n / (t - b));
  o.m[8] = static_cast<float>((r + l) / (r - l));
  o.m[9] = static_cast<float>((t + b) / (t - b));
  // With n = 1 and f = 3, m[10] is -2 and m[14] is -3: eye z = -1 gives -1 / 1 = -1, and z = -3
  // gives 3 / 3 = 1.
  o.m[10] = static_cast<float>(-(f + n) / (f - n));
  o.m[11] = -1;
  o.m[14] = static_cast<float>(-2 * f * n / (f - n));
  multiply_current(o);
}

}  // namespace glp
