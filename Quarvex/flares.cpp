// Flare probes, their black occluders, the read-back and the billboards.
#include "Quarvex/flares.h"

#include <math.h>

#include "Modules/GL/GL.h"
#include "Quarvex/camera.h"
#include "Quarvex/render_object.h"
#include "Quarvex/tracks.h"

namespace {

bool is_flare(const _QVX_SCENE& s, const _QVX_OBJECT& o) { return s.MATERIAL[o.MATERIAL].FLARESIZE > 0.0f; }

// The flare's centre: POS, moved by the position track when there is one.
_QVX_VECTOR flare_position(const _QVX_SCENE& s, int32_t n, float frame) {
  const _QVX_OBJECT& o = s.OBJ[n];
  _QVX_VECTOR p = o.POS;
  if (o.POSKEYS != 0) {
    _QVX_VECTOR offset;
    _QVX_GETOBJECTPOS(offset, s, n, frame);
    p.X += offset.X;
    p.Y += offset.Y;
    p.Z += offset.Z;
  }
  return p;
}

// The brightest colour of the 3 x 3 pixels around the window position of P, per channel. Pixels outside
// the viewport are not read; a probe outside it or behind the camera is black.
_QVX_RGB probe_colour(const _QVX_VECTOR& p) {
  _QVX_RGB c{0.0f, 0.0f, 0.0f};
  glRasterPos3f(p.X, p.Y, p.Z);
  GLboolean valid = GL_FALSE;
  glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  if (!valid) return c;
  GLfloat raster[4] = {0, 0, 0, 0};
  glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
  GLint vp[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, vp);
  const double wx = raster[0], wy = raster[1];
  if (!(wx >= vp[0] && wx < double(vp[0]) + vp[2] && wy >= vp[1] && wy < double(vp[1]) + vp[3])) return c;
  const GLint x = static_cast<GLint>(wx), y = static_cast<GLint>(wy);  // trunc: both are >= 0 here
  const GLint x0 = x - 1 < vp[0] ? vp[0] : x - 1;
  const GLint x1 = x + 1 > vp[0] + vp[2] - 1 ? vp[0] + vp[2] - 1 : x + 1;
  const GLint y0 = y - 1 < vp[1] ? vp[1] : y - 1;
  const GLint y1 = y + 1 > vp[1] + vp[3] - 1 ? vp[1] + vp[3] - 1 : y + 1;
  for (GLint row = y0; row <= y1; row++) {
    // One row at a time: no pack alignment or row length can make the block larger than the buffer.
    GLfloat px[3 * 3 + 16] = {};
    glReadPixels(x0, row, x1 - x0 + 1, 1, GL_RGB, GL_FLOAT, px);
    for (GLint i = 0; i <= x1 - x0; i++) {
      if (px[3 * i] > c.R) c.R = px[3 * i];
      if (px[3 * i + 1] > c.G) c.G = px[3 * i + 1];
      if (px[3 * i + 2] > c.B) c.B = px[3 * i + 2];
    }
  }
  return c;
}

}  // namespace

void _QVX_FLAREMAP(_QVX_SCENE& SCENE, float FRAME) {
  // Without both camera tracks there is no camera to measure with: the message, and nothing measured.
  if (!qvx_has_camera(SCENE)) {
    _Quarvex::MSGBOX(qvx_no_camera_pass);
    return;
  }
  qvx_pass_camera(SCENE, FRAME, qvx_cam_projection_axis);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_TEXTURE_2D);

  // Probes first; the depth test hides those behind nearer geometry and the occluders cover the rest.
  for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
    _QVX_OBJECT& o = SCENE.OBJ[i];
    if (!is_flare(SCENE, o)) continue;
    o.VISIBLE = 0;
    const _QVX_VECTOR p = flare_position(SCENE, i, FRAME);
    const _QVX_RGB& a = SCENE.MATERIAL[o.MATERIAL].AMBIENT;
    glEnable(GL_POINT_SMOOTH);
    glPointSize(static_cast<GLfloat>(_QVX_FLARE_INTERNAL));
    glColor3f(a.R, a.G, a.B);
    glBegin(GL_POINTS);
    glVertex3f(p.X, p.Y, p.Z);
    glEnd();
  }
  // A negative FLARESIZE is neither probe nor occluder.
  for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
    const _QVX_OBJECT& o = SCENE.OBJ[i];
    if (o.VISIBLE && SCENE.MATERIAL[o.MATERIAL].FLARESIZE == 0.0f) _QVX_RENDEROBJECTFLAREMAP(SCENE, i, FRAME);
  }
  for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
    _QVX_OBJECT& o = SCENE.OBJ[i];
    if (is_flare(SCENE, o)) o.TEMPCOLOR = probe_colour(flare_position(SCENE, i, FRAME));
  }
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
}

void _QVX_RENDEROBJECTFLAREMAP(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME) {
  if (OBJNUM < 0 || OBJNUM > SCENE.OBJECTS - 1) return;
  const _QVX_OBJECT& o = SCENE.OBJ[OBJNUM];
  qvx_push_object_offset(SCENE, OBJNUM, FRAME);
  qvx_object_culling(o);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  qvx_client_memory();
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 12, o.VERTEX);
  glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
  qvx_draw_client_faces(o);
  glDisableClientState(GL_VERTEX_ARRAY);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void _QVX_RENDERFLARES(_QVX_SCENE& SCENE, float FRAME) {
  glEnable(GL_TEXTURE_2D);
  glDepthMask(GL_FALSE);
  // Billboard axes perpendicular to the view direction d; "right" lies in the x-z plane.
  const double dx = double(CAMPOSITION.X) - CAMTARGET.X;
  const double dy = double(CAMPOSITION.Y) - CAMTARGET.Y;
  const double dz = double(CAMPOSITION.Z) - CAMTARGET.Z;
  const double h = sqrt(dz * dz + dx * dx);
  const double ux = -dx * dy, uy = dx * dx + dz * dz, uz = -dz * dy;
  const double ul = sqrt(ux * ux + uy * uy + uz * uz);
  if (h > 0.0 && ul > 0.0) {
    const double rx = -dz / h, rz = dx / h;
    for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
      const _QVX_OBJECT& o = SCENE.OBJ[i];
      const _QVX_MATERIAL& m = SCENE.MATERIAL[o.MATERIAL];
      if (!(m.FLARESIZE > 0.0f)) continue;
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m.TEXTURE));
      const double s = m.FLARESIZE;
      const _QVX_VECTOR p = flare_position(SCENE, i, FRAME);
      glDisable(GL_CULL_FACE);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_LIGHTING);
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      glColor3f(o.TEMPCOLOR.R, o.TEMPCOLOR.G, o.TEMPCOLOR.B);
      // A diamond: the four corners at distance s along -right, -up, +up, +right.
      const double r[3] = {s * rx, 0.0, s * rz};
      const double u[3] = {s * ux / ul, s * uy / ul, s * uz / ul};
      glBegin(GL_TRIANGLE_STRIP);
      glTexCoord2f(0, 0);
      glVertex3f(float(p.X - r[0]), float(p.Y - r[1]), float(p.Z - r[2]));
      glTexCoord2f(1, 0);
      glVertex3f(float(p.X - u[0]), float(p.Y - u[1]), float(p.Z - u[2]));
      glTexCoord2f(0, 1);
      glVertex3f(float(p.X + u[0]), float(p.Y + u[1]), float(p.Z + u[2]));
      glTexCoord2f(1, 1);
      glVertex3f(float(p.X + r[0]), float(p.Y + r[1]), float(p.Z + r[2]));
      glEnd();
    }
  }
  glDepthMask(GL_TRUE);
}
