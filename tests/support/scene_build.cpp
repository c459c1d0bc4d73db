/*
 * Collects materials, quads and a camera in vectors, then turns them into a scene the engine can
 * draw. The add calls only store data and return indices; finish() writes the counts and pointers
 * into the scene and creates the GL buffers, so it has to follow them. The pixel helpers then read
 * the drawn picture back and compare it with an expected colour.
 */
#include "support/scene_build.h"

#include <string.h>

#include <cmath>

#include "Modules/GL/GL.h"

BuiltScene::BuiltScene() {
  // The zeroed key counts and pointers matter later: finish() links the camera only when a key
  // count was set.
  memset(&scene, 0, sizeof scene);
  memset(&cam_eye, 0, sizeof cam_eye);
  memset(&cam_target, 0, sizeof cam_target);
  ease_eye = ease_target = vec(0, 0, 0);
}

// TEXTURED stays 0 here, so a material that needs texture coordinates must have it set before
// finish().
_QVX_MATERIAL BuiltScene::material(float r, float g, float b) {
  _QVX_MATERIAL m;
  memset(&m, 0, sizeof m);
  m.AMBIENT = {r, g, b};
  m.UTILE = m.VTILE = 1.0f;
  m.CONSTANTALPHA = 1.0f;
  m.TEXTURETYPE = 24;
  return m;
}

int32_t BuiltScene::add_material(const _QVX_MATERIAL& m) {
  materials.push_back(m);
  return static_cast<int32_t>(materials.size()) - 1;
}

// Each call pushes one entry to all five per-object vectors, because finish() pairs them by index.
// The corners are stored as given, not relative to POS.
int32_t BuiltScene::add_quad(int32_t material, _QVX_VECTOR p0, _QVX_VECTOR p1, _QVX_VECTOR p2,
                             _QVX_VECTOR p3, _QVX_VECTOR n, int32_t passno) {
  _QVX_OBJECT o;
  memset(&o, 0, sizeof o);
  o.NORMALS = 1;
  o.TEXTURE = 1;
  o.VISIBLE = 1;
  o.VERTICES = 4;
  o.FACES = 2;
  o.MATERIAL = material;
  o.PASSNO = passno;
  o.POS = vec((p0.X + p1.X + p2.X + p3.X) / 4, (p0.Y + p1.Y + p2.Y + p3.Y) / 4,
              (p0.Z + p1.Z + p2.Z + p3.Z) / 4);
  objects.push_back(o);
  vertices.push_back({p0, p1, p2, p3});
  normals.push_back({n, n, n, n});
  faces.push_back({{0, 1, 2}, {0, 2, 3}});
  texcoords.push_back({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  return static_cast<int32_t>(objects.size()) - 1;
}

// This corner order winds towards -y only while x0 < x1 and z0 < z1; swapping one pair turns the
// winding round but leaves the normal.
int32_t BuiltScene::add_wall(int32_t material, float x0, float z0, float x1, float z1, float y,
                             int32_t passno) {
  return add_quad(material, vec(x0, y, z0), vec(x1, y, z0), vec(x1, y, z1), vec(x0, y, z1),
                  vec(0, -1, 0), passno);
}

void BuiltScene::set_camera(_QVX_VECTOR eye, _QVX_VECTOR target, float fov, float cnear, float cfar) {
  cam_eye = {0, eye.X, eye.Y, eye.Z};
  cam_target = {0, target.X, target.Y, target.Z};
  scene.CAMFOV = fov;
  scene.CAMNEAR = cnear;
  scene.CAMFAR = cfar;
  scene.CAMPOSKEYS = 1;
  scene.CAMTARGETKEYS = 1;
}

void BuiltScene::set_test_camera() {
  // The angle is in radians. At distance 10 a half angle of 45 degrees spans 10 units, so half of
  // a 480-pixel height gives 240 / 10 = 24 pixels per unit.
  set_camera(vec(0, -10, 0), vec(0, 0, 0), static_cast<float>(M_PI / 2), 1.0f, 100.0f);
}

void BuiltScene::finish() {
  scene.OBJECTS = static_cast<int32_t>(objects.size());
  scene.MATERIALS = static_cast<int32_t>(materials.size());
  // These pointers hold only while the vectors don't grow; a later add could move the storage and
  // leave the scene pointing at freed memory.
  scene.OBJ = objects.empty() ? nullptr : objects.data();
  scene.MATERIAL = materials.empty() ? nullptr : materials.data();
  scene.MAXPASS = 0;
  for (const _QVX_OBJECT& o : objects)
    if (o.PASSNO > scene.MAXPASS) scene.MAXPASS = o.PASSNO;
  if (scene.CAMPOSKEYS > 0) {
    scene.CAMPOSITION = &cam_eye;
    scene.CAMTARGET = &cam_target;
    scene.CAMPOSEASE = &ease_eye;
    scene.CAMTARGETEASE = &ease_target;
  }
  // The loader's upload: four buffer objects per object, vertices, faces (32-bit indices), normals and
  // texture coordinates.
  for (size_t i = 0; i < objects.size(); i++) {
    _QVX_OBJECT& o = objects[i];
    o.VERTEX = vertices[i].data();
    o.FACE = faces[i].data();
    o.VERTEXNORMAL = normals[i].data();
    o.TEXCOORD = texcoords[i].data();
    GLuint name = 0;
    glGenBuffersARB(1, &name);
    o.VERTEXVBO = static_cast<int32_t>(name);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
    // Twelve bytes are three floats, so a quad's four vertices take 48 bytes.
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, o.VERTICES * 12, o.VERTEX, GL_STATIC_DRAW_ARB);
    glGenBuffersARB(1, &name);
    o.FACEVBO = static_cast<int32_t>(name);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, name);
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, o.FACES * 12, o.FACE, GL_STATIC_DRAW_ARB);
    glGenBuffersARB(1, &name);
    o.NORMALVBO = static_cast<int32_t>(name);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
    if (o.NORMALS)
      glBufferDataARB(GL_ARRAY_BUFFER_ARB, o.VERTICES * 12, o.VERTEXNORMAL, GL_STATIC_DRAW_ARB);
    glGenBuffersARB(1, &name);
    o.UVWVBO = static_cast<int32_t>(name);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
    // The material index must be valid here, since add_quad() sets TEXTURE on every quad. Without
    // a textured material the buffer name exists but gets no data.
    if (o.TEXTURE && materials[o.MATERIAL].TEXTURED)
      glBufferDataARB(GL_ARRAY_BUFFER_ARB, o.VERTICES * 8, o.TEXCOORD, GL_STATIC_DRAW_ARB);
  }
  // With a buffer left bound, later client-side array pointers would be read as offsets into it.
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

Pixel read_pixel(int x, int y) {
  GLubyte c[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
  return Pixel{c[0], c[1], c[2], c[3]};
}

// Alpha is not compared. A wanted 0.5 becomes 128 (127.5 rounded), so a tolerance of 3 accepts 125
// to 131.
bool pixel_near(const Pixel& p, float r, float g, float b, int tol) {
  auto ok = [tol](int v, float want) { return std::abs(v - static_cast<int>(std::lround(want * 255))) <= tol; };
  return ok(p.r, r) && ok(p.g, g) && ok(p.b, b);
}

std::string pixel_text(const Pixel& p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
         std::to_string(p.a) + ")";
}
