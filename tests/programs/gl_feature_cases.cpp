// gl_feature_cases <directory>: draws small scenes that each show one OpenGL 1.x feature the engine
// uses (lights, fog modes, sphere maps, alpha functions, stencil operations, a clip plane, the
// attribute stack, primitives, texture paths) through the GL binding, and writes each picture as raw
// RGB rows (<case>.rgb, 128 x 128) and the hit records of a selection pass (hits.txt). The test runs it
// with Mesa's GL and with the portable GL (VYR_GL=portable) and compares the two.
#include <math.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "fixtures/gl_window.h"

namespace {

// Side of the square picture in pixels, shared by the window, the readback buffer and the frame
// copy. The pick region in selection() is centred on 64, 64, half of this, so the two change
// together.
constexpr int kSize = 128;

// A camera looking down -z at the origin from 4 units.
void camera() {
  // Ends in modelview mode, so a case's translations and rotations act on the scene at once. With
  // 45 degrees and 4 units of distance the view reaches about 1.66 up and down at z = 0 (4 * tan
  // 22.5), so a quad to 1.5 almost fills it and one to 2 covers it.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 1, 1, 20);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
}

// A sphere of radius 1.2 as quad strips with normals and texture coordinates.
void sphere() {
  const int stacks = 16, slices = 24;
  for (int i = 0; i < stacks; i++) {
    glBegin(GL_QUAD_STRIP);
    // Runs up to and including slices: the last column lies on the first one but carries texture
    // coordinate 1, which closes the seam without running the texture backwards.
    for (int j = 0; j <= slices; j++) {
      // Each column sends its point on ring i and then on ring i + 1, the pair order a quad strip
      // needs.
      for (int k = 0; k < 2; k++) {
        const float phi = 3.14159265f * (i + k) / stacks, theta = 2 * 3.14159265f * j / slices;
        const float x = sinf(phi) * cosf(theta), y = cosf(phi), z = sinf(phi) * sinf(theta);
        glTexCoord2f(static_cast<float>(j) / slices, static_cast<float>(i + k) / stacks);
        glNormal3f(x, y, z);
        glVertex3f(1.2f * x, 1.2f * y, 1.2f * z);
      }
    }
    glEnd();
  }
}

// A floor receding from the viewer, for fog.
void floor_quads() {
  glBegin(GL_QUADS);
  for (int i = 0; i < 10; i++) {
    // Ten bands run from z = 2 back to z = -13, which is 2 to 17 units from the camera and so
    // inside the 1 to 20 depth range.
    const float z0 = 2.0f - i * 1.5f, z1 = z0 - 1.5f;
    glColor3f(0.9f, i % 2 ? 0.3f : 0.8f, 0.2f);
    glVertex3f(-2, -1, z0);
    glVertex3f(2, -1, z0);
    glVertex3f(2, -1, z1);
    glVertex3f(-2, -1, z1);
  }
  glEnd();
}

// Builds a board of 4-pixel cells with green rising along x and blue along y, so a flipped or
// shifted texture shows. At size 64, x = 32 gives green 32 * 255 / 64 = 127. The caller owns the
// returned name and deletes it; the texture stays bound.
GLuint checker_texture(int size, bool alpha) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      const bool on = ((x / 4) + (y / 4)) % 2;
      p[0] = on ? 240 : 30;
      p[1] = static_cast<uint8_t>(x * 255 / size);
      p[2] = static_cast<uint8_t>(y * 255 / size);
      p[3] = alpha ? static_cast<uint8_t>(on ? 255 : 60) : 255;
    }
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // The image has a single level, so the default mipmap filter would leave the texture incomplete
  // and untextured; linear filtering avoids that.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // With 3 components the texture holds no alpha, so fragments keep the alpha of their colour.
  // Rows are 4 bytes a pixel and fit the default unpack alignment.
  glTexImage2D(GL_TEXTURE_2D, 0, alpha ? 4 : 3, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return t;
}

// Enables light l and sets its colours and position. GL transforms the position by the modelview
// matrix current at this call, so calling it right after camera() places the light in world
// coordinates. A fourth component of 0 makes it a direction, 1 a point. Spot and attenuation
// values are left to the cases.
void light(GLenum l, const float pos[4]) {
  const float amb[4] = {0.1f, 0.1f, 0.15f, 1}, dif[4] = {0.9f, 0.8f, 0.7f, 1}, spe[4] = {1, 1, 1, 1};
  glEnable(l);
  glLightfv(l, GL_AMBIENT, amb);
  glLightfv(l, GL_DIFFUSE, dif);
  glLightfv(l, GL_SPECULAR, spe);
  glLightfv(l, GL_POSITION, pos);
}

// Sets the surface used when lighting is on; glColor then has no effect on the result. reset()
// doesn't touch these values, so each lit case calls this itself.
void material() {
  const float amb[4] = {0.3f, 0.3f, 0.3f, 1}, dif[4] = {0.6f, 0.7f, 0.9f, 1}, spe[4] = {0.8f, 0.8f, 0.8f, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, amb);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, dif);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spe);
  glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 20);
}

// With x0 < x1 and y0 < y1 the corners run counter-clockwise, so the quad faces the viewer as a
// front face and survives back face culling. The texture spans it once, with its origin at the
// lower left.
void quad(float x0, float y0, float x1, float y1, float z) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(x0, y0, z);
  glTexCoord2f(1, 0);
  glVertex3f(x1, y0, z);
  glTexCoord2f(1, 1);
  glVertex3f(x1, y1, z);
  glTexCoord2f(0, 1);
  glVertex3f(x0, y1, z);
  glEnd();
}

// A quad whose alpha runs from 0 at the left to 1 at the right.
void alpha_ramp() {
  glBegin(GL_QUADS);
  glColor4f(1, 0.5f, 0.2f, 0);
  glVertex3f(-1.5f, -1.5f, 0);
  glColor4f(1, 0.5f, 0.2f, 1);
  glVertex3f(1.5f, -1.5f, 0);
  // Still uses the colour of the vertex before, alpha 1, so the whole right edge is opaque. Alpha
  // reaches 0.5 at x = 0.
  glVertex3f(1.5f, 1.5f, 0);
  glColor4f(1, 0.5f, 0.2f, 0);
  glVertex3f(-1.5f, 1.5f, 0);
  glEnd();
}

// Resets what the cases change, so each starts from GL's defaults plus the camera.
void reset() {
  // The capabilities the cases enable, all in one context. A case that enables another one has to
  // add it here, or the state leaks into the pictures after it.
  const GLenum caps[] = {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_FOG, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                         GL_ALPHA_TEST, GL_BLEND, GL_STENCIL_TEST, GL_CLIP_PLANE0, GL_CULL_FACE, GL_POINT_SMOOTH};
  for (GLenum c : caps) glDisable(c);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glCullFace(GL_BACK);
  // Both masks must be open before the glClear below, because clearing obeys them. After
  // stencil_volume_counts, which leaves depth writes off, the old depth values would otherwise
  // remain.
  glDepthMask(1);
  glColorMask(1, 1, 1, 1);
  glColor4f(1, 1, 1, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glStencilFunc(GL_ALWAYS, 0, 0xffffffff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glPointSize(1);
  glLineWidth(1);
  glClearColor(0.1f, 0.15f, 0.2f, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // texture_matrix_modulate_alpha_blend changes this matrix. It is reset before camera(), which
  // has to come last to leave modelview mode current.
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  camera();
}

// The ramp crosses the 0.5 reference at the middle, so GL_GREATER keeps the right half, GL_LESS
// the left half, and GL_NEVER leaves the plain background. Blending is off, so alpha acts through
// the test alone.
void alpha_case(GLenum func) {
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(func, 0.5f);
  alpha_ramp();
}

// One picture: the name becomes the stem of the output file, so it must be unique, and draw runs
// on the state that reset() sets up.
struct Case {
  const char* name;
  std::function<void()> draw;
};

// Built on the first call and run in list order. State outside reset(), such as light parameters,
// the blend function and client arrays, carries over from one case to the next.
const std::vector<Case>& cases() {
  static const std::vector<Case> list = {
      {"light_directional",
       [] {
         const float pos[4] = {1, 1, 1, 0};
         glEnable(GL_LIGHTING);
         light(GL_LIGHT0, pos);
         material();
         sphere();
       }},
      {"light_positional_attenuation",
       [] {
         const float pos[4] = {-1.5f, 1, 2, 1};
         glEnable(GL_LIGHTING);
         light(GL_LIGHT0, pos);
         // Light falls by 1 / (1 + 0.2 d + 0.05 d * d), the constant term being 1 by default; at
         // distance 2 that is 1 / 1.6 = 0.625.
         glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.2f);
         glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.05f);
         material();
         sphere();
         // Back to the defaults, since reset() merely disables the light and the next case using
         // it would still be attenuated.
         glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
         glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);
       }},
      {"light_spot_two_lights",
       [] {
         // The spot direction is also turned into eye space by the current modelview matrix. From
         // z = 3 a 20 degree cone is about 0.66 in radius at the front of the sphere, so its edge
         // falls on the surface.
         const float pos[4] = {0, 0, 3, 1}, dir[3] = {0.2f, 0.1f, -1}, pos1[4] = {2, -2, 1, 1};
         glEnable(GL_LIGHTING);
         light(GL_LIGHT0, pos);
         glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, dir);
         glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 20);
         glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 8);
         light(GL_LIGHT1, pos1);
         material();
         sphere();
         // A cutoff of 180 is GL's value for no cone at all; the later cases rely on light 0
         // shining everywhere.
         glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180);
         glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 0);
       }},
      {"light_model_ambient_shininess_0",
       [] {
         const float pos[4] = {0, 2, 2, 1}, ambient[4] = {0.5f, 0.2f, 0.2f, 1};
         glEnable(GL_LIGHTING);
         glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
         light(GL_LIGHT0, pos);
         material();
         // Must follow material(), which sets 20. An exponent of 0 turns the highlight factor into
         // 1, so specular light is at full strength wherever the light reaches.
         glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 0);
         sphere();
         // GL's default ambient light, put back because reset() doesn't cover the light model.
         const float standard[4] = {0.2f, 0.2f, 0.2f, 1};
         glLightModelfv(GL_LIGHT_MODEL_AMBIENT, standard);
       }},
      {"fog_linear",
       [] {
         const float colour[4] = {0.6f, 0.6f, 0.7f, 1};
         glEnable(GL_FOG);
         glFogi(GL_FOG_MODE, GL_LINEAR);
         // The floor keeps (12 - d) / 9 of its colour at depth d: all of it up to 3, two thirds at
         // 6, none from 12 on. The floor spans 2 to 17, so it shows both ends of the ramp.
         glFogf(GL_FOG_START, 3);
         glFogf(GL_FOG_END, 12);
         glFogfv(GL_FOG_COLOR, colour);
         floor_quads();
       }},
      {"fog_exp",
       [] {
         const float colour[4] = {0.2f, 0.6f, 0.3f, 1};
         glEnable(GL_FOG);
         glFogi(GL_FOG_MODE, GL_EXP);
         // The kept share is exp(-0.15 d), about 0.22 at depth 10.
         glFogf(GL_FOG_DENSITY, 0.15f);
         glFogfv(GL_FOG_COLOR, colour);
         floor_quads();
       }},
      {"fog_exp2_lit",
       [] {
         const float colour[4] = {0.7f, 0.5f, 0.3f, 1}, pos[4] = {0, 3, 1, 1};
         glEnable(GL_FOG);
         glFogi(GL_FOG_MODE, GL_EXP2);
         // The kept share is exp(-(0.12 d) squared), about 0.24 at depth 10: weaker than plain
         // exponential fog near by and steeper far away.
         glFogf(GL_FOG_DENSITY, 0.12f);
         glFogfv(GL_FOG_COLOR, colour);
         glEnable(GL_LIGHTING);
         light(GL_LIGHT0, pos);
         material();
         // floor_quads() sends no normals, so the current one lights the whole floor. Without this
         // line it would be whatever an earlier case sent last.
         glNormal3f(0, 1, 0);
         floor_quads();
       }},
      {"sphere_map",
       [] {
         const GLuint t = checker_texture(64, false);
         glEnable(GL_TEXTURE_2D);
         // Generated coordinates replace the ones sphere() sends. They come from the eye-space
         // position and normal.
         glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
         glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
         glEnable(GL_TEXTURE_GEN_S);
         glEnable(GL_TEXTURE_GEN_T);
         glMatrixMode(GL_MODELVIEW);
         // Turns positions and normals together. As the lookup works in eye space, the pattern
         // stays with the view instead of turning with the sphere.
         glRotatef(30, 1, 0.5f, 0);
         sphere();
         // Deleting a bound texture also brings the binding back to texture 0.
         glDeleteTextures(1, &t);
       }},
      {"texture_matrix_modulate_alpha_blend",
       [] {
         const GLuint t = checker_texture(32, true);
         glEnable(GL_TEXTURE_2D);
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glMatrixMode(GL_TEXTURE);
         // The last matrix call acts first on a coordinate: shift, then scale. So s runs from (0 +
         // 0.1) * 2 = 0.2 to 2.2 and t from 0.6 to 3.6, which repeats the board under the default
         // wrap mode.
         glScalef(2, 3, 1);
         glTranslatef(0.1f, 0.2f, 0);
         glMatrixMode(GL_MODELVIEW);
         glColor4f(1, 0.8f, 0.6f, 0.9f);
         quad(-1.5f, -1.5f, 1.5f, 1.5f, 0);
         glDeleteTextures(1, &t);
       }},
      {"texture_replace_rgb",
       [] {
         const GLuint t = checker_texture(16, false);
         glEnable(GL_TEXTURE_2D);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
         // Replace mode takes the colour from the texture, so a trace of this one in the picture
         // means that modulation is still active.
         glColor4f(0.2f, 0.3f, 0.4f, 1);
         quad(-1.5f, -1.5f, 1.5f, 1.5f, 0);
         glDeleteTextures(1, &t);
       }},
      {"texture_incomplete_is_off",
       [] {
         // Mipmap filtering (the default) with one level: GL draws as if texturing were off.
         GLuint t = 0;
         const uint8_t px[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
         glGenTextures(1, &t);
         glBindTexture(GL_TEXTURE_2D, t);
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
         glEnable(GL_TEXTURE_2D);
         // The colour the quad must show, untouched by the four texels.
         glColor3f(0.3f, 0.9f, 0.4f);
         quad(-1, -1, 1, 1, 0);
         glDeleteTextures(1, &t);
       }},
      {"mipmaps_npot_minified",
       [] {
         std::vector<uint8_t> px(37 * 23 * 3);
         for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<uint8_t>((i * 37) % 251);
         GLuint t = 0;
         glGenTextures(1, &t);
         glBindTexture(GL_TEXTURE_2D, t);
         // A row is 37 * 3 = 111 bytes. Under the default alignment of 4 GL would step 112 bytes a
         // row, skewing the picture and reading past the end of the buffer.
         glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
         gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 37, 23, GL_RGB, GL_UNSIGNED_BYTE, px.data());
         glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
         glEnable(GL_TEXTURE_2D);
         // This quad is about 23 pixels wide and the next, further away, about 26, both narrower
         // than the 37 source texels, so smaller mipmap levels come into play.
         quad(-0.3f, -0.3f, 0.3f, 0.3f, 0);
         quad(0.5f, 0.5f, 1.5f, 1.5f, -2);
         glDeleteTextures(1, &t);
       }},
      {"dxt1_dxt5",
       [] {
         // One 4x4 block of each: DXT1 in its three-colour mode, DXT5 with an alpha ramp.
         const uint8_t dxt1[8] = {0x1f, 0x00, 0xe0, 0x07, 0xe4, 0x1b, 0x4e, 0xb1};
         const uint8_t dxt5[16] = {200, 20, 0x88, 0x46, 0x3a, 0xc1, 0x2d, 0x70, 0x00, 0xf8, 0x1f, 0x00, 0x1b, 0xe4, 0x4e, 0xb1};
         GLuint t[2];
         glGenTextures(2, t);
         glBindTexture(GL_TEXTURE_2D, t[0]);
         // One level again, so a filter without mipmaps is required; nearest also shows each
         // decoded texel unmixed.
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 4, 4, 0, 8, dxt1);
         glEnable(GL_TEXTURE_2D);
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         quad(-1.5f, -1.5f, 0, 0, 0);
         glBindTexture(GL_TEXTURE_2D, t[1]);
         // Filters belong to the texture object, so the second texture needs its own.
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 4, 0, 16, dxt5);
         quad(0, 0, 1.5f, 1.5f, 0);
         glDeleteTextures(2, t);
       }},
      {"alpha_greater", [] { alpha_case(GL_GREATER); }},
      {"alpha_less", [] { alpha_case(GL_LESS); }},
      {"alpha_gequal", [] { alpha_case(GL_GEQUAL); }},
      {"alpha_lequal", [] { alpha_case(GL_LEQUAL); }},
      {"alpha_notequal", [] { alpha_case(GL_NOTEQUAL); }},
      {"alpha_never", [] { alpha_case(GL_NEVER); }},
      {"blend_codes",
       [] {
         glEnable(GL_BLEND);
         // Source and destination factors for four bars over the same base. In red, 0.9 at alpha
         // 0.3 over 0.4 gives in turn 1.3 clamped to 1, then 0.55, 0.75 and 0.85.
         const GLenum f[4][2] = {{GL_ONE, GL_ONE}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                 {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA}, {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR}};
         // Alpha 1 keeps the base opaque: blending is already on, with the function that dxt1_dxt5
         // set.
         glColor4f(0.4f, 0.6f, 0.8f, 1);
         quad(-1.5f, -1.5f, 1.5f, 1.5f, -0.1f);
         glDisable(GL_DEPTH_TEST);
         for (int i = 0; i < 4; i++) {
           glBlendFunc(f[i][0], f[i][1]);
           glColor4f(0.9f, 0.3f, 0.1f, 0.3f);
           // Bars are 0.7 wide at steps of 0.75, so they never overlap and each one blends with
           // the base alone.
           quad(-1.5f + i * 0.75f, -1, -0.8f + i * 0.75f, 1, 0);
         }
       }},
      {"stencil_volume_counts",
       [] {
         // Front faces increment, back faces decrement (the shadow passes), then the counted pixels.
         glColor3f(0.5f, 0.5f, 0.5f);
         quad(-1.5f, -1.5f, 1.5f, 1.5f, -1);
         glEnable(GL_STENCIL_TEST);
         glEnable(GL_CULL_FACE);
         // With depth and colour writes off, the two passes change nothing but the stencil buffer;
         // the depth test still runs against the grey quad.
         glDepthMask(0);
         glColorMask(0, 0, 0, 0);
         glStencilFunc(GL_ALWAYS, 0, 0xffffffff);
         for (int pass = 0; pass < 2; pass++) {
           glCullFace(pass == 0 ? GL_BACK : GL_FRONT);
           glStencilOp(GL_KEEP, GL_KEEP, pass == 0 ? GL_INCR : GL_DECR);
           glMatrixMode(GL_MODELVIEW);
           // Pushed and popped within each pass, so that both draw exactly the same volume instead
           // of moving and scaling it twice.
           glPushMatrix();
           glTranslatef(0.3f, 0, 0);
           glScalef(0.6f, 0.6f, 2);
           sphere();
           glPopMatrix();
         }
         glColorMask(1, 1, 1, 1);
         // The last pass left GL_FRONT as the culled side, and the quad below faces the viewer, so
         // it would vanish with culling still on.
         glDisable(GL_CULL_FACE);
         glStencilFunc(GL_NOTEQUAL, 0, 0xffffffff);
         glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
         glDisable(GL_DEPTH_TEST);
         glColor3f(0.9f, 0.1f, 0.1f);
         quad(-2, -2, 2, 2, 0);
       }},
      {"stencil_replace_invert",
       [] {
         // The first quad writes 3 over the cleared 0.
         glEnable(GL_STENCIL_TEST);
         glStencilFunc(GL_ALWAYS, 3, 0xff);
         glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
         glColor3f(0.2f, 0.4f, 0.2f);
         quad(-1, -1, 0.5f, 0.5f, 0);
         glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
         // Slightly nearer than the first quad, so it passes the GL_LESS test in the overlap. With
         // 8 stencil bits the overlap turns from 3 to 252 and the rest of this quad from 0 to 255.
         quad(-0.5f, -0.5f, 1, 1, 0.1f);
         // Value 3 is now left just where the first quad isn't overlapped, and there alone the
         // yellow quad appears.
         glStencilFunc(GL_EQUAL, 3, 0xff);
         glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
         glDisable(GL_DEPTH_TEST);
         glColor3f(1, 1, 0);
         quad(-2, -2, 2, 2, 0.5f);
       }},
      {"clip_plane_eye_space",
       [] {
         const double plane[4] = {1, 1, 0, 0.2};
         glMatrixMode(GL_MODELVIEW);
         glPushMatrix();
         glRotatef(25, 0, 0, 1);
         // GL fixes the plane in eye space using the matrix current here, with the 25 degree turn.
         // The pop and the later 40 degree turn therefore move the sphere but not the cut.
         glClipPlane(GL_CLIP_PLANE0, plane);
         glPopMatrix();
         glEnable(GL_CLIP_PLANE0);
         glRotatef(40, 0, 1, 0);
         glColor3f(0.3f, 0.7f, 0.9f);
         sphere();
       }},
      {"attribute_stack",
       [] {
         glColor3f(0.2f, 0.8f, 0.2f);
         glPushAttrib(GL_ALL_ATTRIB_BITS);
         glEnable(GL_BLEND);
         glBlendFunc(GL_ONE, GL_ONE);
         glEnable(GL_FOG);
         glColor3f(1, 0, 0);
         // The pop has to restore the function as well as the enable: with the depth test back on
         // and GL_NEVER kept, neither quad would appear.
         glDepthFunc(GL_NEVER);
         glDisable(GL_DEPTH_TEST);
         glPopAttrib();
         quad(-1, -1, 1, 1, 0);
         // This bit covers the blend enable and function. If they leaked past the pop, the second
         // quad would add to the first and turn the overlap brighter.
         glPushAttrib(GL_COLOR_BUFFER_BIT);
         glEnable(GL_BLEND);
         glBlendFunc(GL_ONE, GL_ONE);
         glPopAttrib();
         quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f);
       }},
      {"primitives",
       [] {
         // Everything here lies at z = 0, so with the depth test on, a later primitive would lose
         // wherever it overlaps an earlier one.
         glDisable(GL_DEPTH_TEST);
         glBegin(GL_TRIANGLE_FAN);
         glColor3f(1, 0, 0);
         glVertex2f(-1, 1);
         glColor3f(0, 1, 0);
         glVertex2f(-1.6f, 1.3f);
         glColor3f(0, 0, 1);
         glVertex2f(-1.4f, 0.5f);
         // Sends no colour of its own and stays blue, like the vertex before it.
         glVertex2f(-0.6f, 0.6f);
         glEnd();
         glBegin(GL_POLYGON);
         glColor3f(1, 1, 0);
         // 1.047 is about a sixth of a full turn in radians, which gives a regular hexagon of
         // radius 0.5.
         for (int i = 0; i < 6; i++) glVertex2f(0.8f + 0.5f * cosf(i * 1.047f), 0.9f + 0.5f * sinf(i * 1.047f));
         glEnd();
         glBegin(GL_TRIANGLE_STRIP);
         for (int i = 0; i < 6; i++) {
           glColor3f(i * 0.15f, 0.5f, 1 - i * 0.15f);
           glVertex2f(-1.5f + i * 0.4f, i % 2 ? -0.2f : -0.8f);
         }
         glEnd();
         glLineWidth(2);
         glColor3f(1, 1, 1);
         glBegin(GL_LINES);
         glVertex2f(-1.5f, -1.2f);
         glVertex2f(1.5f, -1.0f);
         glEnd();
         glEnable(GL_POINT_SMOOTH);
         glPointSize(5);
         glBegin(GL_POINTS);
         glColor3f(1, 0.5f, 0);
         glVertex2f(0.5f, -0.5f);
         glVertex2f(1.0f, -0.4f);
         glEnd();
       }},
      {"client_arrays_indexed",
       [] {
         // Four corners of a square and a raised centre, vertex 4, which the four indexed
         // triangles share. The stride of 12 bytes below is three floats, tightly packed.
         const float v[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 0, 0, 0.5f};
         const float col[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1};
         const uint32_t idx[] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
         const uint16_t strip[] = {0, 1, 3, 2};
         glEnableClientState(GL_VERTEX_ARRAY);
         glEnableClientState(GL_COLOR_ARRAY);
         glVertexPointer(3, GL_FLOAT, 12, v);
         glColorPointer(3, GL_FLOAT, 12, col);
         glDrawElements(GL_TRIANGLES, 12, GL_UNSIGNED_INT, idx);
         glDisableClientState(GL_COLOR_ARRAY);
         glTranslatef(0.5f, 0.5f, -1);
         // Needed after the colour array is switched off: drawing with that array leaves the
         // current colour undefined.
         glColor3f(0.5f, 0.5f, 0.5f);
         glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, strip);
         // The arrays are locals of this lambda and reset() doesn't disable client state, so a
         // draw in a later case could read memory that is gone.
         glDisableClientState(GL_VERTEX_ARRAY);
       }},
      {"buffer_objects",
       [] {
         const float v[] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
         // Normals are not quite unit length (the second is about 0.94) and are used as they are,
         // since normalising is not enabled.
         const float n[] = {0, 0, 1, 0.5f, 0, 0.8f, -0.5f, 0.5f, 0.7f};
         const uint32_t idx[] = {0, 1, 2};
         GLuint b[3];
         glGenBuffersARB(3, b);
         glBindBufferARB(GL_ARRAY_BUFFER_ARB, b[0]);
         glBufferDataARB(GL_ARRAY_BUFFER_ARB, sizeof v, v, GL_STATIC_DRAW_ARB);
         glBindBufferARB(GL_ARRAY_BUFFER_ARB, b[1]);
         glBufferDataARB(GL_ARRAY_BUFFER_ARB, sizeof n, n, GL_STATIC_DRAW_ARB);
         glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, b[2]);
         glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, sizeof idx, idx, GL_STATIC_DRAW_ARB);
         const float pos[4] = {0, 0, 1, 0};
         glEnable(GL_LIGHTING);
         light(GL_LIGHT0, pos);
         material();
         glEnableClientState(GL_VERTEX_ARRAY);
         glBindBufferARB(GL_ARRAY_BUFFER_ARB, b[0]);
         // With a buffer bound, the pointer is a byte offset into it. GL records the buffer bound
         // at this call, so each bind must come right before its pointer call.
         glVertexPointer(3, GL_FLOAT, 12, nullptr);
         glEnableClientState(GL_NORMAL_ARRAY);
         glBindBufferARB(GL_ARRAY_BUFFER_ARB, b[1]);
         glNormalPointer(GL_FLOAT, 12, nullptr);
         glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
         glDisableClientState(GL_VERTEX_ARRAY);
         glDisableClientState(GL_NORMAL_ARRAY);
         // With a buffer still bound, the next case's client memory pointer would be taken as an
         // offset.
         glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
         glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
         glDeleteBuffersARB(3, b);
       }},
      // Quads, which the portable GL draws on its own side, from indices in a buffer at an offset.
      {"element_buffer_quads",
       [] {
         const float v[] = {-0.8f, -0.8f, 0, 0.8f, -0.6f, 0, 0.6f, 0.8f, 0, -0.7f, 0.5f, 0};
         // The first two entries are padding that the draw skips with its offset of 4 bytes.
         // Ignoring the offset would draw 3, 3, 0, 1 instead of 0, 1, 2, 3.
         const uint16_t idx[] = {3, 3, 0, 1, 2, 3};
         GLuint b = 0;
         glGenBuffersARB(1, &b);
         glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, b);
         glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, sizeof idx, idx, GL_STATIC_DRAW_ARB);
         glColor3f(0.2f, 0.7f, 0.4f);
         glEnableClientState(GL_VERTEX_ARRAY);
         glVertexPointer(3, GL_FLOAT, 12, v);
         glDrawElements(GL_QUADS, 4, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(2 * sizeof(uint16_t)));
         glDisableClientState(GL_VERTEX_ARRAY);
         glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
         glDeleteBuffersARB(1, &b);
       }},
      {"frame_copy",
       [] {
         glColor3f(0.9f, 0.6f, 0.1f);
         quad(-1, -1, 0, 1, 0);
         GLuint t = 0;
         glGenTextures(1, &t);
         glBindTexture(GL_TEXTURE_2D, t);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
         // Creates the texture from the whole window, which holds just the orange quad so far.
         glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, kSize, kSize, 0);
         glColor3f(0.9f, 0.1f, 0.6f);
         quad(-0.5f, -1.5f, 0.5f, -1.2f, 0);
         // Refreshes the lower 64 rows. The pink quad lies there and was drawn after the first
         // copy, so it shows in the texture only if this call works.
         glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kSize, kSize / 2);
         glEnable(GL_TEXTURE_2D);
         // White leaves the texture colours unchanged under modulation.
         glColor3f(1, 1, 1);
         quad(0.2f, -0.4f, 1.6f, 1.2f, 0.2f);
         glDeleteTextures(1, &t);
       }},
      {"raster_pos_draw_pixels",
       [] {
         std::vector<uint8_t> px(20 * 10 * 4);
         for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<uint8_t>(i * 7);
         glDisable(GL_DEPTH_TEST);
         // This position goes through the camera matrices and becomes the lower left corner of the
         // image.
         glRasterPos3f(-0.5f, 0.2f, 0);
         glDrawPixels(20, 10, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
         // Window coordinates in pixels, bypassing the matrices; the 10 rows fill 100 to 109,
         // inside the window.
         glWindowPos2i(5, 100);
         glDrawPixels(20, 10, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
       }},
  };
  return list;
}

// The hit records of a pick pass over three named quads at different depths, one culled, written as
// one line per record: name count, minimum and maximum depth, names.
void selection(FILE* out) {
  reset();
  GLuint buffer[256];
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // GL requires the buffer before selection mode is entered.
  glSelectBuffer(256, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  // glLoadName replaces the top of the name stack, so the stack needs an entry first.
  glPushName(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Multiplied in before the perspective, it narrows the view to 4 x 4 pixels around the window's
  // centre.
  gluPickMatrix(64, 64, 4, 4, viewport);
  gluPerspective(45, 1, 1, 20);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
  // Distances from the camera are 4, 6, 3 and 5. The flat quads give equal minimum and maximum
  // depths: with the 1 to 20 range, distance 4 becomes 20 / 19 * (1 - 1 / 4) = 0.789474.
  const float depth[4] = {0, -2, 1, -1};
  glEnable(GL_CULL_FACE);
  for (int i = 0; i < 4; i++) {
    // Names are 1 to 4. Changing the name closes the record of the one before, so records come in
    // drawing order, not depth order.
    glLoadName(static_cast<GLuint>(i + 1));
    if (i == 3) {
      glBegin(GL_QUADS);  // clockwise: culled
      glVertex3f(-1, -1, depth[i]);
      glVertex3f(-1, 1, depth[i]);
      glVertex3f(1, 1, depth[i]);
      glVertex3f(1, -1, depth[i]);
      glEnd();
    } else {
      quad(-1.0f + i * 0.3f, -1, 1, 1, depth[i]);
    }
  }
  glPushName(9);
  quad(3, 3, 4, 4, 0);  // outside the pick region: no hit
  glPopName();
  // Leaving selection mode finishes the last record and returns the count. It would be negative if
  // the buffer overflowed, and the loop below would then write nothing.
  const GLint hits = glRenderMode(GL_RENDER);
  fprintf(out, "hits %d\n", hits);
  GLuint* p = buffer;
  for (GLint h = 0; h < hits; h++) {
    const GLuint n = p[0];
    // Depths are stored as integers scaled to the full 32-bit range, so dividing by 2^32 - 1
    // brings them back to 0 to 1.
    fprintf(out, "%u %.6f %.6f", n, p[1] / 4294967295.0, p[2] / 4294967295.0);
    for (GLuint k = 0; k < n; k++) fprintf(out, " %u", p[3 + k]);
    fprintf(out, "\n");
    // A record is three words plus its names, so one with a single name takes four.
    p += 3 + n;
  }
}

}  // namespace

// Returns 2 for wrong arguments and 1 when the context or an output file can't be opened. A GL
// error in a case is reported on stderr but doesn't change the exit code.
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: gl_feature_cases <directory>\n");
    return 2;
  }
  const std::string dir = argv[1];
  // A non-null result is the reason for the failure; null means the context is ready.
  if (const char* why = fixture_gl_context(kSize, kSize, true)) {
    fprintf(stderr, "gl_feature_cases: %s\n", why);
    return 1;
  }
  std::vector<uint8_t> px(kSize * kSize * 3);
  for (const Case& c : cases()) {
    reset();
    c.draw();
    // Packs rows without padding, as the output format needs. At 128 pixels a row is 384 bytes and
    // fits the default of 4 too, but other widths might not.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL returns the bottom row first, and the rows are written in that order.
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    // Read once per case, right after its readback, so that an error is reported under the name of
    // the case that raised it.
    const GLenum err = glGetError();
    FILE* f = fopen((dir + "/" + c.name + ".rgb").c_str(), "wb");
    if (!f) return 1;
    fwrite(px.data(), 1, px.size(), f);
    fclose(f);
    if (err != GL_NO_ERROR) fprintf(stderr, "%s: GL error 0x%x\n", c.name, err);
  }
  FILE* hits = fopen((dir + "/hits.txt").c_str(), "w");
  if (!hits) return 1;
  selection(hits);
  fclose(hits);
  fixture_gl_context_close();
  return 0;
}
