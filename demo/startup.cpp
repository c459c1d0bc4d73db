// The program's start-up: units and subsystems, the window and its OpenGL context, everything the
// sequence draws, the music registered, the GL state of the sequence. Every step runs once, in this
// order, on the main thread.
#include "demo/startup.h"

#include <string.h>

#include <string>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/TL/TL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/particles.h"
#include "Quarvex/records.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "Quarvex/txman.h"
#include "demo/sequence.h"
#include "demo/slots.h"
#include "demo/units.h"
#include "demo/warmup.h"
#include "demo/window.h"
#include "ife/ife_load.h"
#include "sound/sound.h"

namespace {

// The music file's name as the program keeps it: 256 bytes, the name followed by zero bytes.
char MUSICFILE[256];

// Mesa's software rasterisers filter anisotropically at a cost of seconds per frame at the driver's
// largest setting, which would stall the sequence for minutes; there the demo draws without it.
void software_rasteriser_settings() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return;
  for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
    if (strstr(renderer, software)) {
      _QVX_ANISO = 0;
      LOG(std::string("[gl] ") + renderer + " : anisotropic filtering off");
      return;
    }
  }
}

// The sound device is stopped only when it was opened.
bool sound_opened = false;

}  // namespace

void demo_shutdown() {
  if (sound_opened) {
    sound_opened = false;
    SOUNDDONE();
  }
  CLOSEDEMOWINDOW();
}

void demo_startup_load(bool (*open_window)()) {
  // Units in their fixed order; the Base services module is loaded here.
  demo_units_start();
  SYS_SYSINIT();
  // From here on every end of the program, a fatal one too, stops the sound and closes the window
  // before the stop procedures: otherwise the mixing thread runs on into the exit handlers and the
  // rasteriser's threads can deadlock while the display connection closes.
  sys_set_shutdown_proc(demo_shutdown);

  // Nothing can be drawn without the window and its context: end with a reason instead.
  if (!open_window()) {
    LOG("[init] the window or its OpenGL context could not be made.");
    SYS_SYSEXIT(1);
  }
  GLINITEXT();
  software_rasteriser_settings();
  if (TXOPTIONS) TXOPTIONS(3, 1);
  TXMAN_INIT();

  // The beat offsets draw from the program's generator before the sound unit does.
  demo_fill_beat_offsets();
  // A sound failure leaves the demo running silent.
  SOUNDINIT(0, GetForegroundWindow());
  sound_opened = true;

  // Initial GL state.
  glEnable(GL_TEXTURE_2D);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_TEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glDisable(GL_LIGHTING);

  // Scenes, with their textures and particle pools. Their loaders report their own failures; the demo
  // goes on with what was loaded.
  for (const demo_scene_file& f : demo_scene_files) {
    _QVX_LOADSCENE(*f.scene, f.file);
    if (f.textures) _QVX_LOADTEXTURES(*f.scene, f.textures);
    if (f.particles > 0) _QVX_GENPARTICLES(*f.scene, f.particles);
  }

  _QVX_INITFRAMEBUFFER();

  // Overlays: the program cannot run without them.
  for (const demo_overlay_file& f : demo_overlay_files) ife_load_or_exit(*f.overlay, f.file, demo_overlay_textures);

  // The music, the first entry of the list (index 0).
  memset(MUSICFILE, 0, sizeof MUSICFILE);
  strcpy(MUSICFILE, demo_music_file);
  MUSICADDFILE(MUSICFILE);

  // GL state for the sequence.
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

void demo_startup(bool (*open_window)()) {
  demo_startup_load(open_window);
  // Every segment drawn once where nobody sees it, so that the rasteriser's code for each state
  // combination exists before the sequence starts.
  demo_warm_up();
}
