// The tools' window, the off-screen target and its presentation.
#include "tools/view/view.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <stb/stb_easy_font.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "gl_portable_sdl.h"
#include "tools/view/text_box.h"

namespace {

// Read only when view_open_window runs, so a request set later waits for the next opening.
view_window_request request;
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
// These names are zero until view_make_target has run. Binding a zero frame buffer name selects
// the window's own buffer, so the target must be made before view_bind_target or view_read_target
// is used.
GLuint target_fbo = 0, target_texture = 0, target_depth = 0;

}  // namespace

// The copy holds the title's pointer, not its characters, so that string must live until the
// window is opened.
void view_set_window_request(const view_window_request& r) { request = r; }

bool view_open_window() {
  // Ctrl+C reaches the tools' own handlers (the capture finishes its file), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A hidden window needs no display: without one, SDL's off-screen driver gives the context.
  auto unset = [](const char* name) { return !getenv(name) || !*getenv(name); };
  // An empty variable counts as unset. One non-empty variable is enough to leave the choice of
  // driver to SDL.
  if (request.hidden && unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LOG(std::string("[view] no display: ") + SDL_GetError());
    return false;
  }
  // SDL picks the pixel format when it creates the window, so the attributes must be set before
  // SDL_CreateWindow.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // The engine speaks OpenGL 1.x: a compatibility context of any version, or OpenGL ES 2.0 under the
  // portable GL (VYR_GL=portable).
  gl_portable_sdl_context_attributes();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  flags |= request.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (request.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width,
                            request.height, flags);
  if (!window) {
    LOG(std::string("[view] no window: ") + SDL_GetError());
    return false;
  }
  context = SDL_GL_CreateContext(window);
  if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
    LOG(std::string("[view] no OpenGL context: ") + SDL_GetError());
    return false;
  }
  return true;
}

void view_close_window() {
  // The context goes before the window it was made for. The null pointers make a second call do
  // nothing, and view_compose and view_swap return early.
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  context = nullptr;
  window = nullptr;
}

void view_toggle_fullscreen() {
  if (!window) return;
  // The desktop full-screen flag is several bits that include the plain full-screen bit, so the
  // whole mask is compared; a non-zero test would also match plain full screen.
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool view_make_target() {
  if (!glGenFramebuffersEXT || !glBindFramebufferEXT || !glFramebufferTexture2DEXT || !glGenRenderbuffersEXT ||
      !glRenderbufferStorageEXT || !glFramebufferRenderbufferEXT || !glCheckFramebufferStatusEXT) {
    LOG("[view] the OpenGL driver has no frame buffer objects");
    return false;
  }
  // The caller's texture binding is put back after the set-up. The frame buffer binding is not: on
  // success the target stays bound.
  GLint texture_before = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_before);
  glGenTextures(1, &target_texture);
  glBindTexture(GL_TEXTURE_2D, target_texture);
  // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
  // incomplete. Clamping keeps linear filtering from mixing in the opposite edge when the picture
  // is scaled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, view_width, view_height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_before));
  glGenRenderbuffersEXT(1, &target_depth);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target_depth);
  glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, view_width, view_height);
  glGenFramebuffersEXT(1, &target_fbo);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target_fbo);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target_texture, 0);
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, target_depth);
  GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
    LOG("[view] the off-screen target is incomplete (status " + std::to_string(status) + ")");
    return false;
  }
  // Cleared as the window is at the start.
  glViewport(0, 0, view_width, view_height);
  // The texture was allocated without data, so its contents are undefined until this clear.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

// view_compose leaves the window's buffer bound, so drawing meant for the target needs this call
// again after each presentation.
void view_bind_target() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target_fbo);
  glViewport(0, 0, view_width, view_height);
}

// RGB must have room for view_picture_bytes. The target stays bound afterwards.
void view_read_target(uint8_t* rgb) {
  std::vector<uint8_t> rows(view_picture_bytes);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target_fbo);
  // Rows must be packed without padding, as view_flip_rows assumes. At 800 pixels a row is 2400
  // bytes and fits the default alignment of four, but a width of 801 would give 2403, padded to
  // 2404.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, view_width, view_height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  view_flip_rows(rows.data(), rgb);
}

void view_flip_rows(const uint8_t* gl_rows, uint8_t* picture) {
  // OpenGL's rows go upwards.
  const size_t stride = static_cast<size_t>(view_width) * 3;
  // Picture row 0 comes from GL row 599, and row 599 from GL row 0. The two buffers must not
  // overlap, or rows would be overwritten before they are read.
  for (int y = 0; y < view_height; ++y)
    memcpy(picture + static_cast<size_t>(y) * stride, gl_rows + static_cast<size_t>(view_height - 1 - y) * stride,
           stride);
}

// WIDTH and HEIGHT must be positive, since they are divisors. The scales are compared by
// cross-multiplying in 64 bits, which avoids rounding and overflow.
view_rect view_fit(int width, int height, int area_w, int area_h, bool even) {
  view_rect r;
  // The larger scale that fits both ways.
  if (static_cast<int64_t>(area_w) * height <= static_cast<int64_t>(area_h) * width) {
    r.w = area_w;
    r.h = static_cast<int>(static_cast<int64_t>(area_w) * height / width);
  } else {
    // The area is wider than the picture: 800x600 in 1920x1080 gives h = 1080, w = 1080 * 800 /
    // 600 = 1440 and x = 240.
    r.h = area_h;
    r.w = static_cast<int>(static_cast<int64_t>(area_h) * width / height);
  }
  if (even) {
    r.w &= ~1;
    r.h &= ~1;
  }
  r.x = (area_w - r.w) / 2;
  r.y = (area_h - r.h) / 2;
  if (even) {
    // Rounds down, so the picture may sit a pixel off centre: in 1366x768 it is 1024 wide, and x =
    // 171 becomes 170.
    r.x &= ~1;
    r.y &= ~1;
  }
  return r;
}

void view_drawable_size(int& w, int& h) {
  w = h = 0;
  if (!window) return;
  SDL_GL_GetDrawableSize(window, &w, &h);
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL takes a full-screen window for the screen's size the moment it asks for it; the X server
  // knows what the window manager actually granted.
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version and fails if it is not filled in.
  SDL_VERSION(&info.version);
  // An SDL built with X11 may be running on another driver, where the x11 members mean nothing. If
  // either query fails, SDL's size stands.
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
      w = attributes.width;
      h = attributes.height;
    }
  }
#endif
}

void view_fill(float x, float y, float w, float h, const uint8_t rgba[4]) {
  glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
  glBegin(GL_QUADS);
  glVertex2f(x, y);
  glVertex2f(x + w, y);
  glVertex2f(x + w, y + h);
  glVertex2f(x, y + h);
  glEnd();
}

float view_text_width(const std::string& text, float scale) {
  return static_cast<float>(stb_easy_font_width(const_cast<char*>(text.c_str()))) * scale;
}

void view_text(float x, float y, const std::string& text, float scale, const uint8_t rgba[4]) {
  // stb_easy_font's quads, in pixels from the top left.
  static std::vector<char> quads(64 * 1024);
  // Returns the number of quads. Each takes 64 bytes, so the buffer holds 1024, and text needing
  // more is cut off there.
  int n = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, quads.data(),
                              static_cast<int>(quads.size()));
  glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
  glBegin(GL_QUADS);
  for (int q = 0; q < n * 4; ++q) {
    // A vertex is 16 bytes: x, y and z as floats, then four colour bytes. Only x and y are used;
    // the colour comes from glColor4ub.
    const float* v = reinterpret_cast<const float*>(quads.data() + q * 16);
    glVertex2f(x + v[0] * scale, y + v[1] * scale);
  }
  glEnd();
}

view_rect view_compose(const std::string& line, const view_overlay& overlay) {
  if (!window) return view_rect();
  int ww = 0, wh = 0;
  view_drawable_size(ww, wh);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  // Everything the sequence set stays as it was for its next frame.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  // The attribute stack does not hold the matrices themselves, so each one is pushed on its own
  // stack.
  const GLenum modes[3] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};
  for (GLenum m : modes) {
    glMatrixMode(m);
    glPushMatrix();
    glLoadIdentity();
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  // The colour mask and the scissor test also limit glClear, so both are reset before the clear
  // that makes the black bars.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glViewport(0, 0, ww, wh);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  view_rect r = view_fit(view_width, view_height, ww, wh);
  glViewport(r.x, r.y, r.w, r.h);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, target_texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glColor4ub(255, 255, 255, 255);
  glBegin(GL_QUADS);
  // The texture's first row is the bottom one, as in the window, so no flip is needed here. With
  // identity matrices the corners at -1 and 1 fill the viewport.
  glTexCoord2f(0, 0); glVertex2f(-1, -1);
  glTexCoord2f(1, 0); glVertex2f(1, -1);
  glTexCoord2f(1, 1); glVertex2f(1, 1);
  glTexCoord2f(0, 1); glVertex2f(-1, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);

  // From here in window pixels from the top left.
  glViewport(0, 0, ww, wh);
  glMatrixMode(GL_PROJECTION);
  // Bottom is WH and top is 0, which makes y grow downwards.
  glOrtho(0, ww, wh, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const std::vector<view_text_box> rows = view_line_boxes(line, ww, wh, r);
  if (!rows.empty()) {
    // A dark band behind the rows.
    float width = 0;
    for (const view_text_box& b : rows) width = b.w > width ? b.w : width;
    // With two rows, 20 high and 24 apart, the band is 24 + 20 + 2 * 8 = 60 pixels high.
    const float pad = view_line_pad, top = rows.front().y - pad, bottom = rows.back().y + rows.back().h + pad;
    const uint8_t band[4] = {0, 0, 0, 160}, white[4] = {255, 255, 255, 255};
    view_fill(rows.front().x - pad, top, width + 2 * pad, bottom - top, band);
    for (const view_text_box& b : rows) view_text(b.x, b.y, b.text, b.scale, white);
  }
  if (overlay) overlay(ww, wh, r);

  // Popped before glPopAttrib, which then restores the caller's matrix mode; the other way round,
  // this loop would leave GL_PROJECTION selected.
  for (int i = 2; i >= 0; --i) {
    glMatrixMode(modes[i]);
    glPopMatrix();
  }
  glPopAttrib();
  return r;
}

void view_swap() {
  if (window) SDL_GL_SwapWindow(window);
}

void view_present(const std::string& line, const view_overlay& overlay) {
  view_compose(line, overlay);
  view_swap();
}
