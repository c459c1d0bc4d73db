// Object drawing: material render state, the object drawer and the wireframe drawer.
#include "Quarvex/render_object.h"

#include "Modules/GL/GL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/tracks.h"
#include "Quarvex/vector_math.h"

void qvx_material_state(const _QVX_MATERIAL& M) {
  if (M.ALPHATEST != 0.0f) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, M.ALPHATEST);
  } else {
    glDisable(GL_ALPHA_TEST);
  }

  // Unknown blend codes keep whatever the previous object left.
  switch (M.BLEND) {
    case 0: glDisable(GL_BLEND); break;
    case 1: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE); break;
    case 2: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case 3: glEnable(GL_BLEND); glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA); break;
    case 4: glEnable(GL_BLEND); glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
    default: break;
  }

  // Depth codes: read/write, read, write, none; unknown codes keep test and mask as they are.
  switch (M.DEPTHTEST) {
    case 0: glDepthMask(GL_TRUE); glEnable(GL_DEPTH_TEST); break;
    case 1: glDepthMask(GL_FALSE); glEnable(GL_DEPTH_TEST); break;
    case 2: glDepthMask(GL_TRUE); glDisable(GL_DEPTH_TEST); break;
    case 3: glDepthMask(GL_FALSE); glDisable(GL_DEPTH_TEST); break;
    default: break;
  }
}

void qvx_material_depth_func(const _QVX_MATERIAL& M) {
  glDepthFunc(GL_LESS);
  switch (M.DEPTHMODE) {
    case 0: glDepthFunc(GL_LESS); break;
    case 1: glDepthFunc(GL_LEQUAL); break;
    case 2: glDepthFunc(GL_EQUAL); break;
    case 3: glDepthFunc(GL_GREATER); break;
    case 4: glDepthFunc(GL_GEQUAL); break;
    default: break;
  }
}

// Fog of the object, or none.
static void object_fog(const _QVX_OBJECT& o) {
  if (!o.USEFOG) {
    glDisable(GL_FOG);
    return;
  }
  glEnable(GL_FOG);
  switch (o.FOGMODE) {
    case 0: glFogi(GL_FOG_MODE, GL_LINEAR); break;
    case 1: glFogi(GL_FOG_MODE, GL_EXP); break;
    case 2: glFogi(GL_FOG_MODE, GL_EXP2); break;
    default: break;  // the fog equation stays as it was
  }
  glFogf(GL_FOG_DENSITY, o.FOGPARAM.DENSITY);
  glFogf(GL_FOG_START, o.FOGPARAM.FOGSTART);
  glFogf(GL_FOG_END, o.FOGPARAM.FOGEND);
  const GLfloat color[4] = {o.FOGCOLOR.R, o.FOGCOLOR.G, o.FOGCOLOR.B, o.FOGCOLOR.A};
  glFogfv(GL_FOG_COLOR, color);
}

// The distance rule: LOD 0 always, LOD 1 within the scene's draw distance of the last camera eye.
bool qvx_object_in_range(const _QVX_SCENE& scene, const _QVX_OBJECT& o) {
  if (o.LOD == 0) return true;
  if (o.LOD != 1) return false;
  const float d = VECTOR_LENGTH(VECTOR_SUB(CAMPOSITION, o.POS));
  return scene.DRAWDISTANCE >= d;
}

// The texture of a textured material, with the driver's largest anisotropy and the material's wrap.
void qvx_material_texture(const _QVX_MATERIAL& m, bool aniso) {
  if (!m.TEXTURED) {
    glDisable(GL_TEXTURE_2D);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m.TEXTURE));
  if (aniso) {
    // The driver's limit does not change while the program runs, so it is asked once and kept; the
    // texture's own value is set every time.
    static GLfloat largest = 0.0f;
    if (largest < 1.0f) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, largest);
  }
  const GLint wrap = m.TEXTUREWRAP == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void qvx_material_tiling(const _QVX_MATERIAL& m) {
  float u = m.UTILE, v = m.VTILE;
  // A frame-buffer texture larger than the picture (a GL without sizes that are not powers of two)
  // holds the picture in its lower left part: the material's coordinates are scaled to that part, as
  // the overlays' are.
  if (m.TEXTURE != 0 && static_cast<uint32_t>(m.TEXTURE) == _QVX_FRAME_BUFFER_TEXTURE[0]) {
    u *= qvx_fb_tex_u;
    v *= qvx_fb_tex_v;
  }
  glScalef(u, v, 1.0f);
}

void qvx_material_colours(const _QVX_MATERIAL& m, float dim) {
  const GLfloat ambient[4] = {m.AMBIENT.R, m.AMBIENT.G, m.AMBIENT.B, 1.0f};
  const GLfloat diffuse[4] = {dim * m.DIFFUSE.R, dim * m.DIFFUSE.G, dim * m.DIFFUSE.B, 1.0f};
  const GLfloat specular[4] = {dim * m.SPECULAR.R, dim * m.SPECULAR.G, dim * m.SPECULAR.B, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glShadeModel(GL_SMOOTH);
  glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, m.SHINE);
}

void qvx_push_object_offset(const _QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (SCENE.OBJ[OBJNUM].POSKEYS != 0) {
    _QVX_VECTOR offset;
    _QVX_GETOBJECTPOS(offset, SCENE, OBJNUM, FRAME);
    glTranslatef(offset.X, offset.Y, offset.Z);
  }
}

void qvx_place_object(const _QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME) {
  const _QVX_OBJECT& o = SCENE.OBJ[OBJNUM];
  qvx_push_object_offset(SCENE, OBJNUM, FRAME);
  // Turn about the pivot; the position track above moves the turned object as a whole.
  glTranslatef(o.POS.X, o.POS.Y, o.POS.Z);
  glRotatef(o.STATICROTATE.X, 1.0f, 0.0f, 0.0f);
  glRotatef(o.STATICROTATE.Y, 0.0f, 1.0f, 0.0f);
  glRotatef(o.STATICROTATE.Z, 0.0f, 0.0f, 1.0f);
  glTranslatef(-o.POS.X, -o.POS.Y, -o.POS.Z);
}

void qvx_object_culling(const _QVX_OBJECT& O) {
  if (O.BACKFACECULL) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
}

void qvx_material_lighting(const _QVX_MATERIAL& M) {
  if (M.RECEIVELIGHT)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
}

void qvx_client_memory() {
  if (glBindBufferARB == nullptr) return;
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

void qvx_draw_client_faces(const _QVX_OBJECT& O) {
  if (O.RENDERMODE == 1)
    glDrawElements(GL_TRIANGLE_STRIP, O.STRIPLENGTH, GL_UNSIGNED_SHORT, O.STRIP);
  else
    glDrawElements(GL_TRIANGLES, O.FACES * 3, GL_UNSIGNED_INT, O.FACE);
}

void qvx_environment_begin(const _QVX_MATERIAL& M, bool BY_ALPHA) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(M.ENVTEXTURE));
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glDepthFunc(GL_EQUAL);
  glEnable(GL_BLEND);
  if (BY_ALPHA)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  else
    glBlendFunc(GL_ONE, GL_ONE);
}

void qvx_environment_end() {
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_BLEND);
}

// Positions (and normals) from the object's buffer objects.
static void geometry_arrays(const _QVX_OBJECT& o) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.VERTEXVBO));
  glVertexPointer(3, GL_FLOAT, 12, nullptr);
  if (o.NORMALS) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.NORMALVBO));
    glNormalPointer(GL_FLOAT, 12, nullptr);
  }
}

static void draw_triangles(const _QVX_OBJECT& o) {
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.FACEVBO));
  glDrawElements(GL_TRIANGLES, o.FACES * 3, GL_UNSIGNED_INT, nullptr);
}

// The environment pass from the buffer objects, in the material's colour and blend mode.
static void environment_pass(const _QVX_OBJECT& o, const _QVX_MATERIAL& m) {
  qvx_environment_begin(m, m.ENVMODE != 0);
  glColor4f(m.ENVMAPCOLOR.R, m.ENVMAPCOLOR.G, m.ENVMAPCOLOR.B, m.ENVMAPALPHA);

  geometry_arrays(o);
  draw_triangles(o);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (o.NORMALS) glDisableClientState(GL_NORMAL_ARRAY);

  qvx_environment_end();
}

void _QVX_RENDEROBJECT(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME) {
  // A negative number is as far outside the scene as one past its end. Without buffer objects the
  // loader uploaded nothing, so there is nothing to draw from.
  if (OBJNUM < 0 || OBJNUM > SCENE.OBJECTS - 1) return;
  if (glBindBufferARB == nullptr) return;
  const _QVX_OBJECT& o = SCENE.OBJ[OBJNUM];
  const _QVX_MATERIAL& m = SCENE.MATERIAL[o.MATERIAL];

  object_fog(o);
  qvx_place_object(SCENE, OBJNUM, FRAME);

  if (qvx_object_in_range(SCENE, o)) {
    qvx_object_culling(o);
    qvx_material_lighting(m);
    qvx_material_texture(m, _QVX_ANISO != 0);
    qvx_material_colours(m, 1.0f);

    // Scroll, then tile: the scale is multiplied first, so it applies to the scrolled coordinates.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    qvx_material_tiling(m);
    glTranslatef(FRAME * o.UVDELTA.X, FRAME * o.UVDELTA.Y, FRAME * o.UVDELTA.Z);

    geometry_arrays(o);
    if (o.TEXTURE && m.TEXTURED) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.UVWVBO));
      glTexCoordPointer(2, GL_FLOAT, 8, nullptr);
    }
    // The colour of an unlit object; lit objects take the material colours above.
    glColor4f(m.AMBIENT.R, m.AMBIENT.G, m.AMBIENT.B, m.CONSTANTALPHA);
    draw_triangles(o);

    glDisableClientState(GL_VERTEX_ARRAY);
    if (o.NORMALS) glDisableClientState(GL_NORMAL_ARRAY);
    if (o.TEXTURE) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    qvx_count(_QVX_RENDERED_FACE, o.FACES);
    qvx_count(_QVX_RENDERED_OBJ, 1);

    if (m.ENVMAP) environment_pass(o, m);
  }

  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDisable(GL_FOG);
  // Later client-array drawing reads from client memory again.
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

void _QVX_RENDEROBJECTWIREFRAME(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME, float LEVEL) {
  glLineWidth(2.0f);
  glDepthFunc(GL_LESS);
  if (OBJNUM < 0 || OBJNUM > SCENE.OBJECTS - 1) return;
  const _QVX_OBJECT& o = SCENE.OBJ[OBJNUM];

  qvx_push_object_offset(SCENE, OBJNUM, FRAME);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glColor4f(LEVEL, LEVEL, LEVEL, 1.0f);
  glBegin(GL_LINES);
  for (int32_t f = 0; f < o.FACES; f++) {
    const _QVX_VECTOR& a = o.VERTEX[o.FACE[f].A];
    const _QVX_VECTOR& b = o.VERTEX[o.FACE[f].B];
    const _QVX_VECTOR& c = o.VERTEX[o.FACE[f].C];
    glVertex3f(a.X, a.Y, a.Z);
    glVertex3f(b.X, b.Y, b.Z);
    glVertex3f(b.X, b.Y, b.Z);
    glVertex3f(c.X, c.Y, c.Z);
    glVertex3f(c.X, c.Y, c.Z);
    glVertex3f(a.X, a.Y, a.Z);
  }
  glEnd();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}
