// The scene passes: the main, selection, pick and mirror passes and the pass loop they share.
#include "Quarvex/render_passes.h"

#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "Quarvex/camera.h"
#include "Quarvex/render_object.h"
#include "Quarvex/tracks.h"

// The scene's eight lights on GL_LIGHT0..7: positional, no spot, placed by the current model-view
// matrix.
void qvx_set_lights(const _QVX_SCENE& s, float frame) {
  for (int32_t i = 0; i < 8; i++) {
    const _QVX_LIGHT& l = s.LIGHT[i];
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
    if (!l.ENABLED) {
      glDisable(light);
      continue;
    }
    glEnable(light);
    const GLfloat ambient[4] = {l.AMBIENT.R, l.AMBIENT.G, l.AMBIENT.B, 1.0f};
    const GLfloat diffuse[4] = {l.DIFFUSE.R, l.DIFFUSE.G, l.DIFFUSE.B, 1.0f};
    const GLfloat specular[4] = {l.SPECULAR.R, l.SPECULAR.G, l.SPECULAR.B, 1.0f};
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    _QVX_VECTOR pos = l.POS;
    if (l.POSKEYS > 0) _QVX_GETLIGHTPOS(pos, s, i, frame);
    const GLfloat position[4] = {pos.X, pos.Y, pos.Z, 1.0f};
    glLightfv(light, GL_POSITION, position);
  }
}

// Which material steps a pass applies before each object.
enum class MaterialSteps {
  all,          // alpha test, blending, depth, depth function
  no_depthfunc, // the depth function stays as the wireframes or earlier objects left it
  pick,         // depth function always less, then the object's name for the selection buffer
};

// Draws the visible objects grouped by ascending pass number 0..MAXPASS, in index order within a pass.
// Pass numbers that no object uses are skipped without a scan of their own, so a large MAXPASS costs
// nothing; the order is the same as visiting every number.
static void pass_loop(_QVX_SCENE& s, float frame, MaterialSteps steps,
                      qvx_object_drawer draw = _QVX_RENDEROBJECT) {
  int64_t pass = 0;
  while (pass <= s.MAXPASS) {
    int64_t next = INT64_MAX;
    for (int32_t i = 0; i < s.OBJECTS; i++) {
      const _QVX_OBJECT& o = s.OBJ[i];
      if (o.PASSNO > pass && o.PASSNO < next) next = o.PASSNO;
      if (o.PASSNO != pass || !o.VISIBLE) continue;
      const _QVX_MATERIAL& m = s.MATERIAL[o.MATERIAL];
      qvx_material_state(m);
      if (steps == MaterialSteps::all) qvx_material_depth_func(m);
      if (steps == MaterialSteps::pick) {
        glDepthFunc(GL_LESS);
        glLoadName(static_cast<GLuint>(i) + 1);
      }
      draw(s, i, frame);
    }
    pass = next;
  }
}

void qvx_pass_loop(_QVX_SCENE& SCENE, float FRAME, qvx_object_drawer DRAW) {
  pass_loop(SCENE, FRAME, MaterialSteps::all, DRAW);
}

// Steps of the main pass after its camera: clip plane, lights of OBJECTS, objects, the state left.
static void main_pass_body(_QVX_SCENE& objects, float frame) {
  if (_QVX_CLIP_PLANE) {
    // Set under the camera (and axis scale), so the plane is in world coordinates.
    glEnable(GL_CLIP_PLANE0);
    glClipPlane(GL_CLIP_PLANE0, PLANE);
  }
  qvx_set_lights(objects, frame);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
  pass_loop(objects, frame, MaterialSteps::all);
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CLIP_PLANE0);
}

void _QVX_RENDERSCENEANIM(_QVX_SCENE& SCENE, float FRAME) {
  // Without both camera tracks there is no camera to draw from: the message, and nothing drawn.
  if (!qvx_has_camera(SCENE)) {
    _Quarvex::MSGBOX(qvx_no_camera_pass);
    return;
  }
  qvx_pass_camera(SCENE, FRAME, qvx_cam_world_axis);
  main_pass_body(SCENE, FRAME);
}

void _QVX_RENDERSCENEANIMX(_QVX_SCENE& SCENE, _QVX_SCENE& SCENE2, float FRAME, float FRAME2) {
  if (!qvx_has_camera(SCENE2)) {
    _Quarvex::MSGBOX(qvx_no_camera_pass);
    return;
  }
  // The lens and camera tracks of SCENE2 only; the objects and lights are SCENE's.
  qvx_pass_camera(SCENE2, FRAME2, qvx_cam_world_axis);
  main_pass_body(SCENE, FRAME);
}

void _QVX_RENDERSCENEANIM_LIT(_QVX_SCENE& SCENE, float FRAME) {
  if (!qvx_has_camera(SCENE)) {
    _Quarvex::MSGBOX(qvx_no_camera_pass);
    return;
  }
  qvx_pass_camera(SCENE, FRAME, qvx_cam_global_scale);
  qvx_set_lights(SCENE, FRAME);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
  // The marks go first and leave the depth function at less, so a line on a surface stays visible.
  for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
    if (SHOWSELECTION && SCENE.OBJ[i].SELECTED) _QVX_RENDEROBJECTWIREFRAME(SCENE, i, FRAME, 1.0f);
  }
  pass_loop(SCENE, FRAME, MaterialSteps::no_depthfunc);
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
}

// Room for 128 hit records of four words (name count, minimum depth, maximum depth, one name).
static const GLsizei kPickWords = 512;

int32_t _QVX_RENDERSCENEANIMPICK(_QVX_SCENE& SCENE, float FRAME) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Static: OpenGL keeps the buffer's address after the pass.
  static GLuint hits[kPickWords];
  glSelectBuffer(kPickWords, hits);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);

  // The pick pass logs nothing for a scene without camera; it hits nothing either.
  if (!qvx_has_camera(SCENE)) {
    glRenderMode(GL_RENDER);
    return 0;
  }

  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One pixel around the pointer; window rows count from the top, GL rows from the bottom of a 480-row
  // window.
  gluPickMatrix(static_cast<GLdouble>(MOUSEX), static_cast<GLdouble>(479 - MOUSEY), 1.0, 1.0, viewport);
  qvx_pass_camera_lens(SCENE, FRAME, qvx_cam_global_scale);

  for (int32_t i = 0; i < 8; i++) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  pass_loop(SCENE, FRAME, MaterialSteps::pick);
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);

  const GLint count = glRenderMode(GL_RENDER);
  // A negative count means the buffer overflowed: no result.
  if (count <= 0) return 0;
  // Nearest hit by minimum depth (unsigned); on equal depths the earlier record stays.
  GLuint best_name = 0, best_depth = 0;
  GLint word = 0;
  for (GLint h = 0; h < count; h++) {
    if (word + 3 > kPickWords) break;
    const GLuint names = hits[word];
    const GLuint depth = hits[word + 1];
    const GLuint name = (names > 0 && word + 3 < kPickWords) ? hits[word + 3] : 0;
    if (h == 0 || depth < best_depth) {
      best_depth = depth;
      best_name = name;
    }
    word += 3 + static_cast<GLint>(names);
  }
  return static_cast<int32_t>(best_name);
}

// Every object but the mirror, whatever its VISIBLE and PASSNO, with no material state of its own.
static void draw_all_but(_QVX_SCENE& s, int32_t skip, float frame) {
  for (int32_t i = 0; i < s.OBJECTS; i++) {
    if (i != skip) _QVX_RENDEROBJECT(s, i, frame);
  }
}

void _QVX_RENDERSCENEANIM_MIRROR(_QVX_SCENE SCENE, float FRAME, float MIRRORX, float MIRRORY,
                                 float MIRRORZ, float MIRROREDLEVEL, int32_t MIRROROBJECT) {
  if (!qvx_has_camera(SCENE)) {
    _Quarvex::MSGBOX(qvx_no_camera_camera);
    return;
  }
  // The whole camera goes into the projection; CAMPOSITION keeps the eye of the last scene pass.
  _QVX_SCENESETCAMANIM(SCENE, FRAME);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);

  glMatrixMode(GL_PROJECTION);
  glScalef(MIRRORX, MIRRORY, MIRRORZ);
  glMatrixMode(GL_MODELVIEW);
  _QVX_AMBIENT(MIRROREDLEVEL, MIRROREDLEVEL, MIRROREDLEVEL);
  draw_all_but(SCENE, MIRROROBJECT, FRAME);
  _QVX_AMBIENT(1.0f, 1.0f, 1.0f);

  // Undoes a mirror in the floor plane (1, 1, -1); other mirror scales stay partly applied.
  glMatrixMode(GL_PROJECTION);
  glScalef(1.0f, 1.0f, -1.0f);
  glMatrixMode(GL_MODELVIEW);

  // The mirror surface is added over the mirrored image.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  _QVX_RENDEROBJECT(SCENE, MIRROROBJECT, 0.0f);
  glDisable(GL_BLEND);

  draw_all_but(SCENE, MIRROROBJECT, FRAME);
}
