// Immediate mode: glBegin/glEnd collect vertices with the current colour, normal and texture
// coordinate; glEnd turns the primitive into a list of points, lines or triangles and appends it to the
// batch, which is drawn in one ES call when the state changes or the frame needs the pixels.
#include "entry.h"
#include "layer.h"

namespace glp {

namespace {

bool valid_mode(GLenum mode) { return mode <= GL_POLYGON; }

PrimClass class_of(GLenum mode) {
  switch (mode) {
    case GL_POINTS: return PrimClass::points;
    case GL_LINES: case GL_LINE_LOOP: case GL_LINE_STRIP: return PrimClass::lines;
    default: return PrimClass::triangles;
  }
}

void put(std::vector<Vertex>& out, const Vertex& v) { out.push_back(v); }

}  // namespace

// Appends the primitive MODE of the N vertices V to OUT as a list of its class.
void expand_primitive(GLenum mode, const Vertex* v, int n, std::vector<Vertex>& out) {
  switch (mode) {
    case GL_POINTS:
      for (int i = 0; i < n; i++) put(out, v[i]);
      break;
    case GL_LINES:
      for (int i = 0; i + 1 < n; i += 2) put(out, v[i]), put(out, v[i + 1]);
      break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
      for (int i = 0; i + 1 < n; i++) put(out, v[i]), put(out, v[i + 1]);
      if (mode == GL_LINE_LOOP && n > 1) put(out, v[n - 1]), put(out, v[0]);
      break;
    case GL_TRIANGLES:
      for (int i = 0; i + 2 < n; i += 3) put(out, v[i]), put(out, v[i + 1]), put(out, v[i + 2]);
      break;
    case GL_TRIANGLE_STRIP:
      // Every second triangle swaps its first two vertices, so all keep the strip's winding.
      for (int i = 0; i + 2 < n; i++) {
        if (i % 2 == 0) put(out, v[i]), put(out, v[i + 1]), put(out, v[i + 2]);
        else put(out, v[i + 1]), put(out, v[i]), put(out, v[i + 2]);
      }
      break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      for (int i = 1; i + 1 < n; i++) put(out, v[0]), put(out, v[i]), put(out, v[i + 1]);
      break;
    case GL_QUADS:
      // Each quad as the triangles (0, 1, 3) and (1, 2, 3), as Mesa splits it.
      for (int i = 0; i + 3 < n; i += 4) {
        put(out, v[i]), put(out, v[i + 1]), put(out, v[i + 3]);
        put(out, v[i + 1]), put(out, v[i + 2]), put(out, v[i + 3]);
      }
      break;
    case GL_QUAD_STRIP:
      // Each quad (2, 0, 1, 3) split as the quads above: the diagonal from vertex 0 to 3, as Mesa does.
      for (int i = 0; i + 3 < n; i += 2) {
        put(out, v[i + 2]), put(out, v[i]), put(out, v[i + 3]);
        put(out, v[i]), put(out, v[i + 1]), put(out, v[i + 3]);
      }
      break;
    default: break;
  }
}

PrimClass primitive_class(GLenum mode) { return class_of(mode); }

void GLP_APIENTRY Begin(GLenum mode) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (!valid_mode(mode)) return set_error(GL_INVALID_ENUM);
  c.inside_begin = true;
  c.begin_mode = mode;
  c.prim.clear();
}

void GLP_APIENTRY End() {
  Context& c = current();
  if (!c.inside_begin) return set_error(GL_INVALID_OPERATION);
  c.inside_begin = false;
  const PrimClass cls = class_of(c.begin_mode);
  if (c.render_mode != GL_RENDER || (!c.batch.empty() && c.batch_class != cls)) flush();
  c.batch_class = cls;
  expand_primitive(c.begin_mode, c.prim.data(), static_cast<int>(c.prim.size()), c.batch);
  if (c.render_mode != GL_RENDER) flush();
}

namespace {
inline void emit_vertex(float x, float y, float z, float w) {
  // The context glBegin found: a vertex outside glBegin/glEnd has no effect.
  Context& c = *current_context;
  if (!c.inside_begin) return;
  Vertex v;
  v.pos[0] = x;
  v.pos[1] = y;
  v.pos[2] = z;
  v.pos[3] = w;
  memcpy(v.color, c.s.current.color, 16);
  memcpy(v.normal, c.s.current.normal, 12);
  memcpy(v.tex, c.s.current.texcoord, 16);
  c.prim.push_back(v);
}

inline void set_color(float r, float g, float b, float a) {
  Context& c = current();
  float* col = c.s.current.color;
  col[0] = r;
  col[1] = g;
  col[2] = b;
  col[3] = a;
}

inline float ub(GLubyte v) { return v / 255.0f; }
}  // namespace

void GLP_APIENTRY Vertex2f(GLfloat x, GLfloat y) { emit_vertex(x, y, 0, 1); }
void GLP_APIENTRY Vertex2i(GLint x, GLint y) { emit_vertex(static_cast<float>(x), static_cast<float>(y), 0, 1); }
void GLP_APIENTRY Vertex3f(GLfloat x, GLfloat y, GLfloat z) { emit_vertex(x, y, z, 1); }
void GLP_APIENTRY Vertex3fv(const GLfloat* v) { emit_vertex(v[0], v[1], v[2], 1); }
void GLP_APIENTRY Vertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { emit_vertex(x, y, z, w); }

void GLP_APIENTRY Color3f(GLfloat r, GLfloat g, GLfloat b) { set_color(r, g, b, 1); }
void GLP_APIENTRY Color3fv(const GLfloat* v) { set_color(v[0], v[1], v[2], 1); }
void GLP_APIENTRY Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { set_color(r, g, b, a); }
void GLP_APIENTRY Color4fv(const GLfloat* v) { set_color(v[0], v[1], v[2], v[3]); }
void GLP_APIENTRY Color3ub(GLubyte r, GLubyte g, GLubyte b) { set_color(ub(r), ub(g), ub(b), 1); }
void GLP_APIENTRY Color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) { set_color(ub(r), ub(g), ub(b), ub(a)); }

void GLP_APIENTRY Normal3f(GLfloat x, GLfloat y, GLfloat z) {
  float* n = current().s.current.normal;
  n[0] = x;
  n[1] = y;
  n[2] = z;
}
void GLP_APIENTRY Normal3fv(const GLfloat* v) { Normal3f(v[0], v[1], v[2]); }

void GLP_APIENTRY TexCoord2f(GLfloat s, GLfloat t) {
  float* tc = current().s.current.texcoord;
  tc[0] = s;
  tc[1] = t;
  tc[2] = 0;
  tc[3] = 1;
}
void GLP_APIENTRY TexCoord2fv(const GLfloat* v) { TexCoord2f(v[0], v[1]); }

}  // namespace glp
