// The GLU functions the system binds: the viewing matrices, the pick matrix, projection of points and
// mipmap building, computed as GLU defines them and sent through the layer's own GL functions.
#include <math.h>

#include <vector>

#include "entry.h"
#include "layer.h"

namespace glp {

namespace {

// Builds the GLU matrices and mipmap chains on the CPU and hands them to the layer's own GL
// functions. The matrix functions multiply onto whichever matrix is current, so the caller selects
// the mode and loads a starting matrix first. Matrices are column-major, with element (row,
// column) at index column * 4 + row, and double results are narrowed to float before they are
// sent. gluBuild2DMipmaps packs the caller's image tightly, scales it to power-of-two sizes and
// halves it level by level.
void mult_matrix_d(const double m[16]) {
  float f[16];
  for (int i = 0; i < 16; i++) f[i] = static_cast<float>(m[i]);
  MultMatrixf(f);
}

void normalize3(float v[3]) {
  const float r = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector has no direction; it stays zero instead of turning into NaNs.
  if (r == 0) return;
  v[0] /= r;
  v[1] /= r;
  v[2] /= r;
}

void cross3(const float a[3], const float b[3], float r[3]) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

// The GLU rounding of a size to a power of two: the nearest one (3 goes to 4).
int nearest_power(int value) {
  // Halves the value while doubling i, and stops at 1 or 3. For 5 the steps are 5, 2, 1 with i =
  // 4, giving 4; for 6 they are 6, 3 with i = 2, giving 8. Sizes midway between two powers, such
  // as 12, go up, to 16.
  int i = 1;
  if (value <= 0) return 1;
  for (;;) {
    if (value == 1) return i;
    if (value == 3) return i * 4;
    value >>= 1;
    i *= 2;
  }
}

// Area-averaging scale of a tightly packed image of COMPS byte components.
void scale_image(int comps, int w, int h, const uint8_t* in, int ow, int oh, uint8_t* out) {
  const float sx = static_cast<float>(w) / ow, sy = static_cast<float>(h) / oh;
  for (int y = 0; y < oh; y++)
    for (int x = 0; x < ow; x++) {
      // The output pixel covers this box in source coordinates. Scaling 3 columns to 4 gives sx =
      // 0.75, so output column 1 covers 0.75 to 1.5: a quarter of source column 0 and half of
      // column 1.
      const float x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
      float sum[4] = {0, 0, 0, 0}, area = 0;
      for (int yy = static_cast<int>(y0); yy < h && yy < y1; yy++) {
        const float wy = fminf(y1, yy + 1.0f) - fmaxf(y0, static_cast<float>(yy));
        for (int xx = static_cast<int>(x0); xx < w && xx < x1; xx++) {
          const float wx = fminf(x1, xx + 1.0f) - fmaxf(x0, static_cast<float>(xx));
          const float wgt = wx * wy;
          if (wgt <= 0) continue;
          area += wgt;
          // The sum has four slots, so comps must not exceed 4.
          for (int k = 0; k < comps; k++) sum[k] += wgt * in[(static_cast<size_t>(yy) * w + xx) * comps + k];
        }
      }
      // Dividing by the area gathered, not by sx * sy, keeps the average right where rounding cuts
      // a box short at the image edge; the added 0.5 rounds to nearest.
      for (int k = 0; k < comps; k++)
        out[(static_cast<size_t>(y) * ow + x) * comps + k] = static_cast<uint8_t>(area > 0 ? sum[k] / area + 0.5f : 0);
    }
}

// One mipmap step: 2x2 boxes averaged with rounding (a single row or column halves in one direction).
void halve_image(int comps, int w, int h, const uint8_t* in, uint8_t* out) {
  const int ow = w > 1 ? w / 2 : 1, oh = h > 1 ? h / 2 : 1;
  for (int y = 0; y < oh; y++)
    for (int x = 0; x < ow; x++)
      for (int k = 0; k < comps; k++) {
        // With an odd size above 1 the last column or row is left out: width 5 gives 2 outputs,
        // from columns 0 to 3. Power-of-two sizes never meet this.
        const int x0 = w > 1 ? 2 * x : 0, x1 = w > 1 ? 2 * x + 1 : 0;
        const int y0 = h > 1 ? 2 * y : 0, y1 = h > 1 ? 2 * y + 1 : 0;
        auto at = [&](int xx, int yy) { return static_cast<int>(in[(static_cast<size_t>(yy) * w + xx) * comps + k]); };
        int v;
        // The added 2 is half the divisor, so 1, 2, 2, 2 gives 9 / 4 = 2 where plain division
        // would give 1.
        if (w > 1 && h > 1) v = (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4;
        else if (w > 1) v = (at(x0, y0) + at(x1, y0) + 1) / 2;
        else v = (at(x0, y0) + at(x0, y1) + 1) / 2;
        out[(static_cast<size_t>(y) * ow + x) * comps + k] = static_cast<uint8_t>(v);
      }
}

}  // namespace

void GLP_APIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble z_near, GLdouble z_far) {
  const double radians = fovy / 2 * 3.14159265358979323846 / 180;
  const double delta_z = z_far - z_near;
  const double sine = sin(radians);
  // These values would divide by zero, so the current matrix is left untouched.
  if (delta_z == 0 || sine == 0 || aspect == 0) return;
  const double cotangent = cos(radians) / sine;
  double m[16] = {};
  m[0] = cotangent / aspect;
  m[5] = cotangent;
  m[10] = -(z_far + z_near) / delta_z;
  // Makes clip w equal to minus eye z, which gives the perspective divide; m[15] stays 0 for the
  // same reason. With near 1 and far 3, m[10] is -2 and m[14] is -3, so eye z = -1 lands at depth
  // -1 and z = -3 at 3 / 3 = 1.
  m[11] = -1;
  m[14] = -2 * z_near * z_far / delta_z;
  mult_matrix_d(m);
}

void GLP_APIENTRY gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                            GLdouble uy, GLdouble uz) {
  float forward[3] = {static_cast<float>(cx - ex), static_cast<float>(cy - ey), static_cast<float>(cz - ez)};
  float up[3] = {static_cast<float>(ux), static_cast<float>(uy), static_cast<float>(uz)};
  float side[3];
  normalize3(forward);
  cross3(forward, up, side);
  normalize3(side);
  // The caller's up vector need not be perpendicular to the view direction; this replaces it with
  // one that is. Side and forward are already unit length and perpendicular, so the result needs
  // no normalizing.
  cross3(side, forward, up);
  float m[16] = {};
  // The three axes form the rows of the rotation. Forward is negated because eye space looks down
  // the negative z axis.
  m[0] = side[0];
  m[4] = side[1];
  m[8] = side[2];
  m[1] = up[0];
  m[5] = up[1];
  m[9] = up[2];
  m[2] = -forward[0];
  m[6] = -forward[1];
  m[10] = -forward[2];
  m[15] = 1;
  MultMatrixf(m);
  // Multiplied after the rotation, so it acts on vertices first: the eye moves to the origin
  // before the scene turns around it.
  double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -ex, -ey, -ez, 1};
  mult_matrix_d(t);
}

void GLP_APIENTRY gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
  Ortho(left, right, bottom, top, -1, 1);
}

void GLP_APIENTRY gluPickMatrix(GLdouble x, GLdouble y, GLdouble dx, GLdouble dy, GLint* viewport) {
  if (dx <= 0 || dy <= 0) return;
  // Moves the pick centre to the middle of clip space, then enlarges the region to fill it. In a
  // 100-pixel-wide viewport at 0 with x = 25 and dx = 10, the shift is 5 and the scale 10: the
  // pick centre at -0.5 becomes -5 + 5 = 0.
  Translatef(static_cast<float>((viewport[2] - 2 * (x - viewport[0])) / dx),
             static_cast<float>((viewport[3] - 2 * (y - viewport[1])) / dy), 0);
  Scalef(static_cast<float>(viewport[2] / dx), static_cast<float>(viewport[3] / dy), 1);
}

GLint GLP_APIENTRY gluProject(GLdouble ox, GLdouble oy, GLdouble oz, const GLdouble* model, const GLdouble* proj,
                              const GLint* viewport, GLdouble* wx, GLdouble* wy, GLdouble* wz) {
  double in[4] = {ox, oy, oz, 1}, eye[4], clip[4];
  for (int r = 0; r < 4; r++) eye[r] = model[r] * in[0] + model[4 + r] * in[1] + model[8 + r] * in[2] + model[12 + r] * in[3];
  for (int r = 0; r < 4; r++) clip[r] = proj[r] * eye[0] + proj[4 + r] * eye[1] + proj[8 + r] * eye[2] + proj[12 + r] * eye[3];
  // A point with w = 0 has no window position; the outputs are left unwritten.
  if (clip[3] == 0) return GL_FALSE;
  // Takes -1..1 to 0..1, so a centred point gives 0.5 and lands at pixel 50 of a viewport 100
  // wide.
  for (int k = 0; k < 3; k++) clip[k] = clip[k] / clip[3] * 0.5 + 0.5;
  *wx = viewport[0] + clip[0] * viewport[2];
  *wy = viewport[1] + clip[1] * viewport[3];
  *wz = clip[2];
  return GL_TRUE;
}

GLint GLP_APIENTRY gluUnProject(GLdouble wx, GLdouble wy, GLdouble wz, const GLdouble* model, const GLdouble* proj,
                                const GLint* viewport, GLdouble* ox, GLdouble* oy, GLdouble* oz) {
  Mat4 m, p;
  for (int i = 0; i < 16; i++) m.m[i] = static_cast<float>(model[i]), p.m[i] = static_cast<float>(proj[i]);
  // Undoes projection and modelview in one step. The work is done in float, so the result is less
  // precise than the double arguments suggest.
  const Mat4 inv = mat_inverse(mat_mul(p, m));
  // Reverses the viewport mapping of gluProject, from window coordinates back to -1..1.
  const float in[4] = {static_cast<float>((wx - viewport[0]) / viewport[2] * 2 - 1),
                       static_cast<float>((wy - viewport[1]) / viewport[3] * 2 - 1), static_cast<float>(wz * 2 - 1), 1};
  float out[4];
  mat_transform(inv, in, out);
  if (out[3] == 0) return GL_FALSE;
  *ox = out[0] / out[3];
  *oy = out[1] / out[3];
  *oz = out[2] / out[3];
  return GL_TRUE;
}

GLint GLP_APIENTRY gluBuild2DMipmaps(GLenum target, GLint internal, GLsizei width, GLsizei height, GLenum format,
                                     GLenum type, const void* data) {
  Context& c = current();
  if (width < 1 || height < 1) return GLU_INVALID_VALUE;
  // The scaling and averaging below work on bytes, so other component types are refused.
  if (type != GL_UNSIGNED_BYTE) return GLU_INVALID_ENUM;
  const int comps = gl_components(format);
  // The caller's rows (with the unpack alignment) as tight rows.
  const PixelStore saved = c.c.unpack;
  const size_t a = static_cast<size_t>(saved.alignment);
  // Rounds the row up to the alignment: 3 RGB pixels take 9 bytes, and with alignment 4 the row is
  // (9 + 3) / 4 * 4 = 12 bytes.
  const size_t row = (static_cast<size_t>(saved.row_length > 0 ? saved.row_length : width) * comps + a - 1) / a * a;
  std::vector<uint8_t> level(static_cast<size_t>(width) * height * comps);
  const uint8_t* src = static_cast<const uint8_t*>(data) + saved.skip_rows * row + static_cast<size_t>(saved.skip_pixels) * comps;
  for (int y = 0; y < height; y++) memcpy(&level[static_cast<size_t>(y) * width * comps], src + y * row, static_cast<size_t>(width) * comps);
  GLint max_size = 2048;
  // The 2048 set above stands if the query writes nothing.
  es.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  int w = nearest_power(width), h = nearest_power(height);
  while (w > max_size) w /= 2;
  while (h > max_size) h /= 2;
  if (w != width || h != height) {
    std::vector<uint8_t> scaled(static_cast<size_t>(w) * h * comps);
    scale_image(comps, width, height, level.data(), w, h, scaled.data());
    level.swap(scaled);
  }
  // The levels are now tightly packed, so the caller's row length, skips and alignment must not be
  // applied to them again; they are put back after the loop.
  c.c.unpack = PixelStore{};
  c.c.unpack.alignment = 1;
  std::vector<uint8_t> next;
  for (int lv = 0;; lv++) {
    TexImage2D(target, lv, internal, w, h, 0, format, GL_UNSIGNED_BYTE, level.data());
    if (w == 1 && h == 1) break;
    // A side that has reached 1 stays there while the other goes on halving: 8x2 gives 4x1, 2x1
    // and 1x1.
    const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    next.resize(static_cast<size_t>(nw) * nh * comps);
    halve_image(comps, w, h, level.data(), next.data());
    // Swapping makes the new level the next source without copying, and the old buffer is reused
    // for the following one.
    level.swap(next);
    w = nw;
    h = nh;
  }
  c.c.unpack = saved;
  return 0;
}

const GLubyte* GLP_APIENTRY gluErrorString(GLenum error) {
  // The strings are static, so callers must not free them; an unknown code gives null, which
  // callers have to check for.
  switch (error) {
    case GL_NO_ERROR: return reinterpret_cast<const GLubyte*>("no error");
    case GL_INVALID_ENUM: return reinterpret_cast<const GLubyte*>("invalid enumerant");
    case GL_INVALID_VALUE: return reinterpret_cast<const GLubyte*>("invalid value");
    case GL_INVALID_OPERATION: return reinterpret_cast<const GLubyte*>("invalid operation");
    case GL_STACK_OVERFLOW: return reinterpret_cast<const GLubyte*>("stack overflow");
    case GL_STACK_UNDERFLOW: return reinterpret_cast<const GLubyte*>("stack underflow");
    case GL_OUT_OF_MEMORY: return reinterpret_cast<const GLubyte*>("out of memory");
    default: return nullptr;
  }
}

const GLubyte* GLP_APIENTRY gluGetString(GLenum name) {
  if (name == GLU_VERSION) return reinterpret_cast<const GLubyte*>("1.3");
  if (name == GLU_EXTENSIONS) return reinterpret_cast<const GLubyte*>("");
  return nullptr;
}

}  // namespace glp
