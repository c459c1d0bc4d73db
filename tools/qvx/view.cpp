// qvx view: a window that draws a scene file through the engine's own load, texture and scene-pass
// operations. The mouse orbits (left button) and zooms (wheel) around the scene, or the file's own
// camera is used (--camera, key C); Space plays and pauses the object tracks; Escape or Q ends. A
// line at the top shows the frame and what the last frame drew.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>
#define STB_EASY_FONT_IMPLEMENTATION
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "Modules/TL/TL.h"
#include "gl_portable_sdl.h"
#include "Quarvex/render_passes.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "Quarvex/txman.h"
#include "tools/qvx/qvx.h"

namespace qvxtool {

namespace {

// A camera record of its own for the orbit: still tracks of two keys, rewritten every frame.
struct OrbitCamera {
  // cam holds pointers into the arrays below, so an OrbitCamera must stay where it was built: a
  // copy's cam would still point at the arrays of the original.
  _QVX_SCENE cam;
  _QVX_KEYVECTOR eye[2], target[2];
  _QVX_VECTOR ease[2] = {{0, 0, 0}, {0, 0, 0}}, target_ease[2] = {{0, 0, 0}, {0, 0, 0}};

  // Clears the plain records first and sets the pointers afterwards; the other way round memset
  // would wipe them. The ease arrays already have their zeros from the member initialisers.
  OrbitCamera() {
    memset(&cam, 0, sizeof cam);
    memset(eye, 0, sizeof eye);
    memset(target, 0, sizeof target);
    cam.CAMPOSKEYS = cam.CAMTARGETKEYS = 2;
    cam.CAMPOSITION = eye;
    cam.CAMTARGET = target;
    cam.CAMPOSEASE = ease;
    cam.CAMTARGETEASE = target_ease;
    // The first keys keep KEY 0 from memset, so each track spans 0 to 1 and its two keys never
    // share a frame number.
    eye[1].KEY = target[1].KEY = 1;
  }
  // Gives both keys of a track the same point, so there is no movement between them. The KEY
  // numbers from the constructor stay untouched.
  void set(const _QVX_VECTOR& e, const _QVX_VECTOR& t) {
    for (int k = 0; k < 2; ++k) {
      eye[k].X = e.X, eye[k].Y = e.Y, eye[k].Z = e.Z;
      target[k].X = t.X, target[k].Y = t.Y, target[k].Z = t.Z;
    }
  }
};

// Draws TEXT at the top left of a W x H window, over whatever the scene left in the GL state.
void draw_text(const std::string& text, int w, int h) {
  // stb_easy_font writes four vertices of 16 bytes per quad, so this holds 1024 quads; text
  // needing more is cut off. Being static keeps 64 KB off the stack.
  static char quads[64 * 1024];
  // The font function takes a non-const char pointer, hence a writable copy with its own
  // terminating zero.
  std::vector<char> t(text.begin(), text.end());
  t.push_back(0);
  const int n = stb_easy_font_print(4, 4, t.data(), nullptr, quads, sizeof quads);
  // With a buffer object still bound, glVertexPointer would take the address of quads as an offset
  // into that buffer.
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Top and bottom are swapped so that y grows downwards, as the font lays out its lines.
  glOrtho(0, w, h, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Doubles the text: the start at 4, 4 lands 8 pixels from the left and top edges.
  glScalef(2, 2, 1);
  // Nothing switched off here is restored. The drawing loop turns GL_TEXTURE_2D on again before
  // each scene.
  for (GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_BLEND, GL_FOG, GL_CULL_FACE, GL_ALPHA_TEST,
                     GL_STENCIL_TEST, GL_CLIP_PLANE0, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
    glDisable(cap);
  // An array left enabled would be read through whatever pointer the scene set last, for as many
  // vertices as the text has.
  for (GLenum arr : {GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY}) glDisableClientState(arr);
  glEnableClientState(GL_VERTEX_ARRAY);
  glColor4f(1, 1, 0.6f, 1);
  // The stride of 16 steps over z and the four colour bytes of each vertex; only x and y are used,
  // and the colour comes from glColor4f.
  glVertexPointer(2, GL_FLOAT, 16, quads);
  glDrawArrays(GL_QUADS, 0, n * 4);
  glDisableClientState(GL_VERTEX_ARRAY);
}

// Reads the frame just drawn, so it has to run before the buffers are swapped. Returns false when
// the PNG can't be written.
bool save_shot(const std::string& path, int w, int h) {
  std::vector<unsigned char> px(size_t(w) * h * 3), rows(px.size());
  // The default alignment of 4 would pad rows: at a width of 801 a row is 2403 bytes, would take
  // 2404, and px would be too small.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  // OpenGL delivers the bottom row first and PNG wants the top one: at a height of 600, row 0 is
  // taken from row 599.
  for (int y = 0; y < h; ++y) memcpy(&rows[size_t(y) * w * 3], &px[size_t(h - 1 - y) * w * 3], size_t(w) * 3);
  return stbi_write_png(path.c_str(), w, h, 3, rows.data(), w * 3) != 0;
}

}  // namespace

// Checks the command line before anything is opened, so a bad option is reported even without a
// display. The window and context come before the scene because the textures are loaded into that
// context.
int cmd_view(int argc, char** argv) {
  Args a = parse_args("view", argc, argv, 2, {"textures", "frames", "shot", "fps", "at"}, {"camera"});
  if (a.files.size() != 1) throw ToolError{"view: give exactly one scene file (qvx view --help)"};
  const std::string file = a.files[0];
  require_readable(file);
  // A limit of 0, the default, means no limit.
  const double frame_limit = a.number("frames", 0), fps = a.number("fps", 30);
  if (frame_limit < 0 || frame_limit > 1e9) throw ToolError{"view: --frames must be a count"};
  // Written as a negation so that a NaN, which fails every comparison, is refused too.
  if (!(fps > 0) || fps > 1e4) throw ToolError{"view: --fps must be a positive number"};
  // --at: the tracks stand still at that frame (pictures that don't depend on the drawing speed).
  const double at = a.number("at", 0);
  if (at < 0 || at > 1e9) throw ToolError{"view: --at must be a frame number of 0 or more"};
  const std::string shot = a.get("shot");

  start_base();
  SYSGLINIT();
  SYSGLUINIT();
  SYSTLINIT();
  if (GLLIB == nullptr) throw ToolError{"view: the OpenGL library could not be opened"};
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    throw ToolError{std::string("view: no display (under Xvfb: scripts/virtual-display qvx view ...): ") + SDL_GetError(),
                    tool_exit_failed};
  // SDL applies these attributes when the window and context are created, so they must be set
  // before that.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  gl_portable_sdl_context_attributes();
  const std::string title = "qvx view " + file;
  SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
  if (ctx == nullptr) {
    // The text is copied before the cleanup calls, which may replace SDL's error message.
    const std::string err = SDL_GetError();
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
    throw ToolError{"view: no window or OpenGL context: " + err, tool_exit_failed};
  }
  GLINITEXT();
  // Software rasterisers take seconds per frame for the largest anisotropic filtering.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer && (strstr(renderer, "llvmpipe") || strstr(renderer, "softpipe") || strstr(renderer, "swrast")))
    _QVX_ANISO = 0;
  if (TXOPTIONS) TXOPTIONS(3, 1);
  TXMAN_INIT();

  _QVX_SCENE s;
  // load_scene's contract in qvx.h holds for this direct load as well: the scene starts zeroed.
  memset(&s, 0, sizeof s);
  _QVX_LOADSCENE(s, file);
  require_scene(file, s);
  _QVX_LOADTEXTURES(s, texture_folder(file, a.get("textures")));
  // A usable camera needs both tracks, a position and a target; with only one of them the C key
  // does nothing.
  const bool has_camera = s.CAMPOSKEYS > 0 && s.CAMTARGETKEYS > 0;
  bool own_camera = a.has("camera");
  if (own_camera && !has_camera) {
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
    throw ToolError{"view: " + file + " has no camera tracks"};
  }

  // The orbit goes round the centre of the stored geometry.
  _QVX_VECTOR lo{-1, -1, -1}, hi{1, 1, 1};
  bool any = false;
  for (int32_t o = 0; o < s.OBJECTS; ++o)
    for (int32_t v = 0; v < s.OBJ[o].VERTICES; ++v) {
      const _QVX_VECTOR& p = s.OBJ[o].VERTEX[v];
      // The first vertex replaces the default box instead of widening it. Otherwise geometry lying
      // between 5 and 7 would get a box from -1 to 7. The default remains only for a scene without
      // vertices.
      if (!any) lo = hi = p, any = true;
      lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
      hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
    }
  const _QVX_VECTOR centre{(lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2, (lo.Z + hi.Z) / 2};
  // Half the diagonal of the box: a 2 x 2 x 2 box gives about 1.73 and a starting distance of
  // about 4.5. The lower bound keeps the distance above zero when all vertices coincide.
  const float radius = std::max(1e-3f, 0.5f * sqrtf((hi.X - lo.X) * (hi.X - lo.X) + (hi.Y - lo.Y) * (hi.Y - lo.Y) +
                                                     (hi.Z - lo.Z) * (hi.Z - lo.Z)));
  // The orbit starts on the negative Y side of the centre, about 20 degrees above it.
  float yaw = -1.5707963f, pitch = 0.35f, dist = radius * 2.6f;
  OrbitCamera orbit;
  orbit.cam.CAMFOV = 0.8f;

  // Giving --at pauses at the start even when its value is 0; Space still starts the tracks.
  bool playing = !a.has("at"), quit = false, dragging = false, shot_failed = false;
  double frame = at;
  long frames_drawn = 0;
  Uint32 last = SDL_GetTicks();
  double shown_fps = 0;
  std::string line;
  while (!quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_q) quit = true;
        if (k == SDLK_SPACE) playing = !playing;
        if (k == SDLK_c && has_camera) own_camera = !own_camera;
        if (k == SDLK_HOME) frame = 0;
      }
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) dragging = true, own_camera = false;
      if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) dragging = false;
      if (e.type == SDL_MOUSEMOTION && dragging) {
        yaw -= e.motion.xrel * 0.01f;
        // Stops just short of a quarter turn (1.5708), where the eye would be straight above or
        // below the centre and yaw would no longer move it.
        pitch = std::max(-1.55f, std::min(1.55f, pitch + e.motion.yrel * 0.01f));
      }
      if (e.type == SDL_MOUSEWHEEL) {
        dist *= e.wheel.y > 0 ? 0.9f : 1.1f;
        own_camera = false;
      }
    }
    const Uint32 now = SDL_GetTicks();
    // Unsigned subtraction stays right when the millisecond counter wraps round.
    const double dt = (now - last) / 1000.0;
    last = now;
    // A running average, nine parts old and one part new: 60 shown and a frame of 0.02 s give 54 +
    // 5 = 59. Two frames within one millisecond are skipped to avoid dividing by zero.
    if (dt > 0) shown_fps = shown_fps == 0 ? 1 / dt : shown_fps * 0.9 + 0.1 / dt;
    // Wraps at FRAMES + 1, so the last frame is shown for its full time: with 100 frames, 100.5
    // plus 0.02 s at 30 per second is 101.1 and becomes 0.1.
    if (playing && s.FRAMES > 0) frame = fmod(frame + dt * fps, double(s.FRAMES) + 1);

    int w = 800, h = 600;
    // Asked anew each frame because the window can be resized.
    SDL_GL_GetDrawableSize(win, &w, &h);
    glViewport(0, 0, w, h);
    // A dark blue-grey background, so that black objects show.
    glClearColor(0.08f, 0.08f, 0.1f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    // The counters are remembered here and subtracted below, which gives the numbers for this
    // frame alone.
    const int32_t faces0 = _QVX_RENDERED_FACE, objs0 = _QVX_RENDERED_OBJ;
    if (own_camera) {
      _QVX_RENDERSCENEANIM(s, float(frame));
    } else {
      const _QVX_VECTOR eye{centre.X + dist * cosf(pitch) * cosf(yaw), centre.Y + dist * cosf(pitch) * sinf(yaw),
                            centre.Z + dist * sinf(pitch)};
      orbit.set(eye, centre);
      // Half the gap between the eye and the sphere round the scene: at the starting distance of
      // 2.6 radii that is 0.8 radii. Zooming into the sphere makes the gap negative, so the lower
      // bound keeps the near plane in front of the eye.
      orbit.cam.CAMNEAR = std::max(1e-4f, (dist - radius) * 0.5f);
      orbit.cam.CAMFAR = dist + radius * 4;
      _QVX_RENDERSCENEANIMX(s, orbit.cam, float(frame), 0);
    }
    char buf[256];
    snprintf(buf, sizeof buf, "frame %.1f/%d %s  objects %d  faces %d  %.1f fps  %s", frame, s.FRAMES,
             playing ? "playing" : "paused", _QVX_RENDERED_OBJ - objs0, _QVX_RENDERED_FACE - faces0, shown_fps,
             own_camera ? "file camera" : "orbit");
    line = buf;
    draw_text(line, w, h);
    ++frames_drawn;
    const bool last_frame = frame_limit > 0 && frames_drawn >= long(frame_limit);
    // Taken after draw_text, so the picture includes the status line, and before the swap, after
    // which the back buffer's contents are undefined.
    if (last_frame && !shot.empty()) {
      Replacement file(shot);  // an interruption leaves no picture half-written
      // commit runs only after a complete write. A failure is just noted here, so that the window
      // is closed before the error is thrown.
      if (!save_shot(file.temp(), w, h) || !file.commit()) shot_failed = true;
    }
    SDL_GL_SwapWindow(win);
    if (last_frame) quit = true;
  }
  // The last status line also goes to standard output, where a script can read the counts.
  printf("%s\n", line.c_str());
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(win);
  SDL_Quit();
  if (shot_failed) throw ToolError{"view: cannot write " + shot, tool_exit_failed};
  return tool_exit_done;
}

}  // namespace qvxtool
