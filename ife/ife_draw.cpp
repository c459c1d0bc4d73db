// Animating and drawing a loaded interface, and releasing it.
#include "ife/ife_draw.h"

#include <math.h>
#include <string.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/txman.h"

namespace {

const double half_pi = 1.57079632679489661923;

bool named(const shortstring& s, const char* name) {
  size_t n = strlen(name);
  return s.len == n && memcmp(s.chars, name, n) == 0;
}

// Blending by a layer's mode; modes above 4 keep what the layer before (or the caller) set.
void set_blend(uint8_t mode) {
  switch (mode) {
    case 0:
      glDisable(GL_BLEND);
      break;
    case 1:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      break;
    case 2:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case 3:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
      break;
    case 4:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
      break;
    default:
      break;
  }
}

void draw_layer(const ife_layer& layer, float TIME) {
  const ife_keys* keys = layer.KEYS;
  const int32_t count = layer.KEYCOUNT;

  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, 1024, 0, 768);

  set_blend(layer.BLEND);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(layer.TEXTURE));

  // prev: the last key at or before TIME (the first when none is); next: the first key at or after
  // TIME (the last when none is).
  // Compared in double, which holds every 32-bit frame exactly.
  const double time = TIME;
  int32_t prev = -1, next = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (keys[i].FRAME <= time) prev = i;
    if (next < 0 && keys[i].FRAME >= time) next = i;
  }
  if (prev < 0) prev = 0;
  if (next < 0) next = count - 1;
  const ife_keys& a = keys[prev];
  const ife_keys& b = keys[next];
  // Frames apart in double: two 32-bit frames may lie further apart than 32 bits hold. Two keys on the
  // same frame show the earlier one.
  double span = static_cast<double>(b.FRAME) - a.FRAME;
  float t = prev == next || span == 0 ? 0.0f : static_cast<float>((time - a.FRAME) / span);

  const uint8_t m = a.MODE;
  float rotation = ife_ease(m, a.ROTATION, b.ROTATION, t);
  float x = ife_ease(m, a.X, b.X, t);
  float y = ife_ease(m, a.Y, b.Y, t);
  float w = ife_ease(m, a.WIDTH, b.WIDTH, t) / 2;
  float h = ife_ease(m, a.HEIGHT, b.HEIGHT, t) / 2;
  float red = ife_ease(m, a.RED, b.RED, t);
  float green = ife_ease(m, a.GREEN, b.GREEN, t);
  float blue = ife_ease(m, a.BLUE, b.BLUE, t);
  float alpha = ife_ease(m, a.ALPHA, b.ALPHA, t);

  glColor4f(red / 255, green / 255, blue / 255, alpha / 255);
  glTranslatef(x, y, 0);
  glRotatef(rotation, 0, 0, 1);
  // The plain white image stands for an untextured rectangle.
  if (named(layer.IMAGEFILE, "feher.tga")) glDisable(GL_TEXTURE_2D);

  // Image files have t = 0 at the top of the picture, the engine's copies of the screen at the bottom;
  // both are drawn upright. The frame-buffer copy may fill only part of its texture.
  float s0 = 0, s1 = 1, t_top = 0, t_bottom = 1;
  if (named(layer.IMAGEFILE, "RT")) {
    s1 = qvx_fb_tex_u;
    t_top = qvx_fb_tex_v;
    t_bottom = 0;
  } else if (named(layer.IMAGEFILE, "GLOW")) {
    t_top = 1;
    t_bottom = 0;
  }
  glBegin(GL_QUADS);
  glTexCoord2f(s1, t_top);
  glVertex2f(w, h);
  glTexCoord2f(s1, t_bottom);
  glVertex2f(w, -h);
  glTexCoord2f(s0, t_bottom);
  glVertex2f(-w, -h);
  glTexCoord2f(s0, t_top);
  glVertex2f(-w, h);
  glEnd();
}

}  // namespace

float ife_ease(uint8_t MODE, float A, float B, float T) {
  switch (MODE) {
    case 1:
      return static_cast<float>(A + (B - A) * sin(T * half_pi));
    case 2:
      return static_cast<float>(A + (B - A) * (1 - cos(T * half_pi)));
    default:
      return A + (B - A) * T;
  }
}

void ife_draw(const ife_interface& INTERFACE, float TIME) {
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  for (int32_t i = 0; i < INTERFACE.LAYERCOUNT; ++i) {
    const ife_layer& layer = INTERFACE.LAYERS[i];
    if (layer.KEYCOUNT > 0) draw_layer(layer, TIME);
  }
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void ife_free(ife_interface& INTERFACE) {
  for (int32_t i = 0; i < INTERFACE.LAYERCOUNT; ++i) {
    ife_layer& layer = INTERFACE.LAYERS[i];
    // "RT" and "GLOW" names are held by no manager slot; releasing them changes nothing.
    TXMAN_UNLOAD(layer.TEXTURE);
    void* keys = layer.KEYS;
    SYS_MEMFREE(&keys);
    layer.KEYS = nullptr;
  }
  // The layer block of a file with no layers goes back too.
  void* layers = INTERFACE.LAYERS;
  SYS_MEMFREE(&layers);
  INTERFACE.LAYERS = nullptr;
  INTERFACE.LAYERCOUNT = 0;
}
