// Stencil shadow volumes and the shadow-receiving scene pass.
#include "Quarvex/shadows.h"

#include "Modules/GL/GL.h"
#include "Quarvex/camera.h"
#include "Quarvex/render_object.h"
#include "Quarvex/render_passes.h"
#include "Quarvex/tracks.h"
#include "Quarvex/vector_math.h"

namespace {

// Positions (and normals) of object O from client memory.
void client_geometry_arrays(const _QVX_OBJECT& o) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 12, o.VERTEX);
  if (o.NORMALS) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 12, o.VERTEXNORMAL);
  }
}

// Quads the scene's volume array has room for: one per edge of every face of the scene.
int64_t volume_room(const _QVX_SCENE& s) {
  if (s.VOLUMEARRAY == nullptr || s.OBJ == nullptr) return 0;
  int64_t faces = 0;
  for (int32_t i = 0; i < s.OBJECTS; i++)
    if (s.OBJ[i].FACES > 0) faces += s.OBJ[i].FACES;
  return 3 * faces;
}

_QVX_VECTOR object_offset(const _QVX_SCENE& s, int32_t n, float frame) {
  _QVX_VECTOR p{0.0f, 0.0f, 0.0f};
  if (s.OBJ[n].POSKEYS != 0) _QVX_GETOBJECTPOS(p, s, n, frame);
  return p;
}

}  // namespace

void _QVX_FACE_VISIBLE(_QVX_OBJECT& OBJ, _QVX_VECTOR LIGHTPOSITION, _QVX_VECTOR POSITION) {
  for (int32_t f = 0; f < OBJ.FACES; f++) {
    const _QVX_VECTOR d = VECTOR_SUB(VECTOR_ADD(OBJ.FACECENTER[f], POSITION), LIGHTPOSITION);
    const _QVX_VECTOR& n = OBJ.FACENORMAL[f];
    const double dot = double(d.X) * n.X + double(d.Y) * n.Y + double(d.Z) * n.Z;
    OBJ.LIGHTVISIBLE[f] = dot > 0.0 ? 1 : 0;
  }
}

void _QVX_SCAN_CONTOUR(_QVX_OBJECT& OBJ) {
  for (int32_t e = 0; e < 3 * OBJ.FACES; e++) OBJ.CONTOUR[e] = 0;
  for (int32_t f = 0; f < OBJ.FACES; f++) {
    if (!OBJ.LIGHTVISIBLE[f]) continue;
    for (int32_t k = 0; k < 3; k++) {
      const int32_t g = _QVX_GETNEIGHBOURINDEX(OBJ, f, k);
      if (g == -1 || !OBJ.LIGHTVISIBLE[g]) OBJ.CONTOUR[3 * f + k] = 1;
    }
  }
}

namespace {

// _QVX_CALC_VOLUME with the room of the scene's volume array already counted: the shadow pass counts it
// once for all its objects instead of once per object.
void calc_volume(_QVX_SCENE& SCENE, _QVX_OBJECT& OBJ, _QVX_VECTOR LIGHTPOSITION, _QVX_VECTOR POSITION,
                 int64_t room) {
  for (int32_t f = 0; f < OBJ.FACES; f++) {
    for (int32_t k = 0; k < 3; k++) {
      if (!OBJ.CONTOUR[3 * f + k]) continue;
      const int64_t n = SCENE.VOLUMEARRAYLENGTH;
      if (n < 0 || n >= room) return;
      const _QVX_VECTOR v1 = VECTOR_ADD(OBJ.VERTEX[_QVX_GETFACEINDEX2(OBJ, f, k)], POSITION);
      const _QVX_VECTOR v2 = VECTOR_ADD(OBJ.VERTEX[_QVX_GETFACEINDEX2(OBJ, f, (k + 1) % 3)], POSITION);
      _QVX_VECTOR* q = SCENE.VOLUMEARRAY + 4 * n;
      q[0] = v1;
      q[1] = VECTOR_ADD(v1, VECTOR_SCALE(VECTOR_SUB(v1, LIGHTPOSITION), _QVX_INFINITY));
      q[2] = VECTOR_ADD(v2, VECTOR_SCALE(VECTOR_SUB(v2, LIGHTPOSITION), _QVX_INFINITY));
      q[3] = v2;
      SCENE.VOLUMEARRAYLENGTH++;
    }
  }
}

}  // namespace

void _QVX_CALC_VOLUME(_QVX_SCENE& SCENE, _QVX_OBJECT& OBJ, _QVX_VECTOR LIGHTPOSITION, _QVX_VECTOR POSITION) {
  calc_volume(SCENE, OBJ, LIGHTPOSITION, POSITION, volume_room(SCENE));
}

void _QVX_RENDERSTENCIL(_QVX_SCENE& SCENE, _QVX_VECTOR LIGHTPOSITION, float FRAME) {
  _QVX_INFINITY = SCENE.INFINITY;
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_STENCIL_TEST);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glStencilFunc(GL_ALWAYS, 0, ~GLuint(0));
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  SCENE.VOLUMEARRAYLENGTH = 0;
  qvx_client_memory();

  const int64_t room = volume_room(SCENE);
  for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
    _QVX_OBJECT& o = SCENE.OBJ[i];
    if (!o.VISIBLE || !o.CASTSHADOW) continue;
    // Only the position track moves the volume; POS and STATICROTATE play no part.
    SCENE.VOLUMEARRAYLENGTH = 0;
    const _QVX_VECTOR position = object_offset(SCENE, i, FRAME);
    _QVX_FACE_VISIBLE(o, LIGHTPOSITION, position);
    _QVX_SCAN_CONTOUR(o);
    calc_volume(SCENE, o, LIGHTPOSITION, position, room);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 12, SCENE.VOLUMEARRAY);
    // Depth pass: volume faces in front of the scene count up when facing the viewer, down otherwise.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glCullFace(GL_BACK);
    glDrawElements(GL_TRIANGLES, SCENE.VOLUMEARRAYLENGTH * 6, GL_UNSIGNED_INT, SCENE.VOLUMEARRAYINDEX);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    glCullFace(GL_FRONT);
    glDrawElements(GL_TRIANGLES, SCENE.VOLUMEARRAYLENGTH * 6, GL_UNSIGNED_INT, SCENE.VOLUMEARRAYINDEX);
    glDisableClientState(GL_VERTEX_ARRAY);
  }

  glCullFace(GL_BACK);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glDepthMask(GL_TRUE);
  glEnable(GL_TEXTURE_2D);
}

// The environment pass from client memory, added to the picture in the current colour.
static void shadow_environment_pass(const _QVX_OBJECT& o, const _QVX_MATERIAL& m) {
  qvx_environment_begin(m, false);
  client_geometry_arrays(o);
  qvx_draw_client_faces(o);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (o.NORMALS) glDisableClientState(GL_NORMAL_ARRAY);
  qvx_environment_end();
}

void _QVX_RENDEROBJECTSHADOW(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME) {
  if (OBJNUM < 0 || OBJNUM > SCENE.OBJECTS - 1) return;
  const _QVX_OBJECT& o = SCENE.OBJ[OBJNUM];
  const _QVX_MATERIAL& m = SCENE.MATERIAL[o.MATERIAL];

  qvx_place_object(SCENE, OBJNUM, FRAME);
  if (qvx_object_in_range(SCENE, o)) {
    qvx_object_culling(o);
    qvx_material_lighting(m);
    qvx_material_texture(m, false);
    // A receiving object keeps its ambient colour; its diffuse and specular light is dimmed.
    qvx_material_colours(m, o.RECEIVESHADOW ? SCENE.SHADOWVALUE : 1.0f);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    qvx_material_tiling(m);

    qvx_client_memory();
    client_geometry_arrays(o);
    const bool uv = o.TEXTURE && m.TEXTURED;
    if (uv) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, 8, o.TEXCOORD);
    }
    bool colours = false;
    if (o.RECEIVESHADOW) {
      glColor4f(m.DIFFUSE.R, m.DIFFUSE.G, m.DIFFUSE.B, m.CONSTANTALPHA);
    } else {
      if (o.COLOR) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 12, o.CVERTEX);
        colours = true;
      }
      glColor4f(m.AMBIENT.R, m.AMBIENT.G, m.AMBIENT.B, m.CONSTANTALPHA);
    }
    glDrawElements(GL_TRIANGLES, o.FACES * 3, GL_UNSIGNED_INT, o.FACE);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (o.NORMALS) glDisableClientState(GL_NORMAL_ARRAY);
    if (uv) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colours) glDisableClientState(GL_COLOR_ARRAY);
    qvx_count(_QVX_RENDERED_FACE, o.FACES);
    qvx_count(_QVX_RENDERED_OBJ, 1);

    if (m.ENVMAP) shadow_environment_pass(o, m);
  }
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void _QVX_RENDERSCENEANIMSHADOW(_QVX_SCENE& SCENE, float FRAME) {
  // Without both camera tracks there is no camera to draw from: the message, and nothing drawn.
  if (!qvx_has_camera(SCENE)) {
    _Quarvex::MSGBOX(qvx_no_camera_pass);
    return;
  }
  qvx_pass_camera(SCENE, FRAME, qvx_cam_global_scale);
  // The lights go in after the look-at, so their positions are world positions as in the other passes.
  qvx_set_lights(SCENE, FRAME);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDepthMask(GL_TRUE);
  glColor3f(1.0f, 1.0f, 1.0f);
  for (int32_t i = 0; i < SCENE.OBJECTS; i++)
    if (SHOWSELECTION && SCENE.OBJ[i].SELECTED) _QVX_RENDEROBJECTWIREFRAME(SCENE, i, FRAME, 1.0f);
  qvx_pass_loop(SCENE, FRAME, _QVX_RENDEROBJECTSHADOW);
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
}
