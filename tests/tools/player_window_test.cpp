// The player's window: the picture's letterbox follows the drawable's real size, the player's timeline
// is drawn in the window only, and saved files of a copied run tree are loaded again.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <stb/stb_image_write.h>

#include "Modules/GL/GL.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "demo/segments.h"
#include "demo/slots.h"
#include "demo/startup.h"
#include "support/gl_context.h"
#include "tools/play/reload.h"
#include "tools/player_x11.h"
#include "tools/play/timeline.h"
#include "tools/play/watch.h"
#include "tools/view/text_box.h"
#include "tools/view/view.h"

namespace {

// The GL and extension bindings from the fixtures' context, then the view's own window as the player
// makes it.
void open_view(int width, int height, bool hidden) {
  test_gl_context(64, 64);
  fixture_gl_context_close();
  view_window_request w;
  w.width = width;
  w.height = height;
  w.hidden = hidden;
  view_set_window_request(w);
  ASSERT_TRUE(view_open_window());
  ASSERT_TRUE(view_make_target());
}

void fill_target(float r, float g, float b) {
  view_bind_target();
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void settle() {
  for (int i = 0; i < 30; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
}

// First and last white pixel of a line of RGB pixels; -1 when none.
std::pair<int, int> white_span(const std::vector<uint8_t>& px) {
  int first = -1, last = -1;
  for (size_t i = 0; i + 2 < px.size(); i += 3) {
    if (px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200) {
      if (first < 0) first = static_cast<int>(i / 3);
      last = static_cast<int>(i / 3);
    }
  }
  return {first, last};
}

// The white picture in the window's back buffer: its middle row and middle column against the place a
// 4:3 picture must have in the window's real size.
void expect_letterbox(const char* what, bool pump = true) {
  SCOPED_TRACE(what);
  if (pump) settle();
  int w = 0, h = 0;
  ASSERT_TRUE(x_window_size(w, h));
  view_compose("");
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3), column(static_cast<size_t>(h) * 3);
  glReadPixels(0, h / 2, w, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
  glReadPixels(w / 2, 0, 1, h, GL_RGB, GL_UNSIGNED_BYTE, column.data());
  view_swap();
  const view_rect want = view_fit(view_width, view_height, w, h);
  EXPECT_NEAR(want.w * 3, want.h * 4, 4) << "4:3";
  const auto across = white_span(row), down = white_span(column);
  EXPECT_EQ(across.first, want.x) << w << "x" << h;
  EXPECT_EQ(across.second, want.x + want.w - 1) << w << "x" << h;
  EXPECT_EQ(down.first, want.y) << w << "x" << h;
  EXPECT_EQ(down.second, want.y + want.h - 1) << w << "x" << h;
}

}  // namespace

// A 1280x720 window: 960x720 in the middle; after F the picture fills the screen's height, and when the
// window is kept at 1280x720 instead (as a window manager may keep it, without SDL hearing of it) the
// picture stays 960x720 in the middle; the same again in the window and after its size changed.
TEST(PlayerWindow, LetterboxFollowsTheRealDrawable) {
  open_view(1280, 720, false);
  fill_target(1, 1, 1);
  expect_letterbox("window");
  int w = 0, h = 0;
  view_drawable_size(w, h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  view_toggle_fullscreen();
  expect_letterbox("full screen");
  ASSERT_TRUE(x_resize_window(1280, 720));
  expect_letterbox("full screen kept smaller", false);
  view_toggle_fullscreen();
  expect_letterbox("window again");
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1000, 500);
  expect_letterbox("resized");
  view_close_window();
}

// The timeline is drawn over the picture in the window: the off-screen target, which frame copies and
// the capture read, never holds it.
TEST(PlayerWindow, TimelineIsNotInTheTarget) {
  open_view(800, 600, false);
  fill_target(0.2f, 0.4f, 0.6f);
  std::vector<uint8_t> before(view_width * view_height * 3), after(before.size());
  view_read_target(before.data());
  timeline_state s;
  s.time = 30000;
  s.range = true;
  s.range_in = 28000;
  s.range_out = 32000;
  view_compose("a line", [&](int w, int h, const view_rect&) { timeline_draw(w, h, s); });
  // The bar is in the window.
  const view_rect bar = timeline_bar(800, 600);
  std::vector<uint8_t> px(static_cast<size_t>(bar.w) * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(bar.x, 600 - bar.y - bar.h / 2, bar.w, 1, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  int picture_coloured = 0;
  for (int i = 0; i < bar.w; ++i)
    if (abs(px[i * 3] - 51) <= 2 && abs(px[i * 3 + 1] - 102) <= 2 && abs(px[i * 3 + 2] - 153) <= 2) ++picture_coloured;
  EXPECT_LT(picture_coloured, bar.w / 10) << "the bar covers the picture";
  view_swap();
  view_read_target(after.data());
  EXPECT_TRUE(before == after) << "the target is untouched";
  view_close_window();
}

namespace {

// The window's back buffer, W x H, RGB, top row first.
std::vector<uint8_t> read_window(int w, int h) {
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 3), top_first(rows.size());
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  const size_t stride = static_cast<size_t>(w) * 3;
  for (int y = 0; y < h; ++y) memcpy(&top_first[y * stride], &rows[(h - 1 - y) * stride], stride);
  return top_first;
}

// The white pixels (the texts) of a window's picture: how many lie in BOXES, and where the first one
// outside them all is (-1 when none).
struct white_pixels {
  int inside = 0;
  int outside_x = -1, outside_y = -1;
};
white_pixels find_white(const std::vector<uint8_t>& rgb, int w, int h, const std::vector<view_text_box>& boxes) {
  white_pixels r;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      if (p[0] < 250 || p[1] < 250 || p[2] < 250) continue;
      bool in = false;
      for (const view_text_box& b : boxes)
        in = in || (x + 1 > b.x && x < b.x + b.w && y + 1 > b.y && y < b.y + b.h);
      if (in) {
        ++r.inside;
      } else if (r.outside_x < 0) {
        r.outside_x = x;
        r.outside_y = y;
      }
    }
  }
  return r;
}

}  // namespace

// As drawn at 640x480 and 800x600: the timeline's texts and the status line lie where their layouts
// say (inside the window), and a reload's note shows in the window, with the timeline and without,
// but never in the off-screen target.
TEST(PlayerWindow, TextsWhereTheLayoutSays) {
  for (const auto& size : std::vector<std::pair<int, int>>{{640, 480}, {800, 600}}) {
    const int w = size.first, h = size.second;
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open_view(w, h, false);
    settle();
    fill_target(0.2f, 0.4f, 0.6f);
    std::vector<uint8_t> before(view_picture_bytes), after(view_picture_bytes);
    view_read_target(before.data());
    const std::string note = "reloaded Textures/intro_bg.jpg";

    // The status line with the note on its own row.
    const std::string line = note + "\n0:31.000 / 2:09.000  segment 3 gyar02  speed 0.25x, music muted  range "
                                    "0:31.000 - 0:35.000  paused";
    view_compose(line);
    const std::vector<view_text_box> rows = view_line_boxes(line, w, h, view_fit(view_width, view_height, w, h));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front().text, note);
    std::vector<uint8_t> window = read_window(w, h);
    white_pixels white = find_white(window, w, h, rows);
    EXPECT_EQ(white.outside_x, -1) << "a white pixel at " << white.outside_x << "," << white.outside_y;
    EXPECT_GT(find_white(window, w, h, {rows.front()}).inside, 100) << "the note is drawn";
    view_swap();

    // The timeline with the note above it.
    timeline_state s;
    s.time = 127500;
    s.speed = 0.5;
    s.music_held = true;
    s.range = true;
    s.range_in = 31000;
    s.range_out = 35000;
    s.paused = true;
    s.message = note;
    view_compose("", [&](int ww, int wh, const view_rect&) { timeline_draw(ww, wh, s); });
    const timeline_layout l = timeline_lay_out(w, h, s);
    std::vector<view_text_box> texts = l.labels;
    texts.insert(texts.end(), l.text.begin(), l.text.end());
    texts.insert(texts.end(), l.message.begin(), l.message.end());
    window = read_window(w, h);
    white = find_white(window, w, h, texts);
    EXPECT_EQ(white.outside_x, -1) << "a white pixel at " << white.outside_x << "," << white.outside_y;
    ASSERT_EQ(l.message.size(), 1u);
    EXPECT_GT(find_white(window, w, h, l.message).inside, 100) << "the note is drawn";
    for (const view_text_box& label : l.labels)
      EXPECT_GT(find_white(window, w, h, {label}).inside, 10) << label.text << " is drawn";
    view_swap();

    view_read_target(after.data());
    EXPECT_TRUE(before == after) << "the target holds neither the timeline nor the note";
    view_close_window();
  }
}

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Saved as an editor saves: a file beside it, renamed into place.
void save_file(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".saving";
  std::ofstream(temp, std::ios::binary) << bytes;
  ASSERT_EQ(rename(temp.c_str(), path.c_str()), 0);
}

std::vector<uint8_t> frame(int32_t time) {
  std::vector<uint8_t> rgb(view_width * view_height * 3);
  view_bind_target();
  DRAWSEGMENT(time);
  view_read_target(rgb.data());
  return rgb;
}

int count_pixels(const std::vector<uint8_t>& rgb, uint8_t r, uint8_t g, uint8_t b) {
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (abs(rgb[i] - r) < 24 && abs(rgb[i + 1] - g) < 24 && abs(rgb[i + 2] - b) < 24) ++n;
  return n;
}

double differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); i += 3)
    if (abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) > 24) ++n;
  return static_cast<double>(n) / static_cast<double>(a.size() / 3);
}

// Waits for the watcher to report FILE (other files it reports are loaded too) and loads it again;
// whether that load succeeded, and how long it took from the save.
bool reload_when_seen(play_watch& watch, const std::string& file, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) {
    bool seen = false, result = true;
    for (const std::string& f : watch.poll(SDL_GetTicks())) {
      bool ok = reload_file(f) == reload_result::loaded;
      if (f == file) {
        seen = true;
        result = ok;
      }
    }
    if (seen) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << file << " never reported";
  return false;
}

}  // namespace

// In a copy of the run tree: a texture replaced by one of a single colour shows that colour; a scene
// saved with one object moved shows it moved; a truncated scene or overlay keeps the old picture and
// gives the loader's message until the next good save clears it.
TEST(PlayerWatch, SavedFilesLoadAgain) {
  const std::string copy = "/tmp/vyr_watch_test_" + std::to_string(getpid());
  ASSERT_EQ(system(("rm -rf " + copy + " && cp -r " + VYR_RUN_DIR + " " + copy).c_str()), 0);
  setenv("VYR_BASEDIR", copy.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  view_window_request w;
  w.hidden = true;
  view_set_window_request(w);
  demo_startup_load(view_open_window);
  ASSERT_TRUE(view_make_target());
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(std::string(cwd), copy) << "the start-up works in the copy";
  play_watch watch;
  std::string error;
  ASSERT_TRUE(watch.start(play_watched_folders, error)) << error;
  double seconds = 0;

  // A texture of one colour: the intro's background turns magenta.
  const std::vector<uint8_t> intro = frame(3000);
  EXPECT_EQ(count_pixels(intro, 255, 0, 255), 0);
  {
    std::vector<uint8_t> magenta(64 * 64 * 3);
    for (size_t i = 0; i < magenta.size(); i += 3) magenta[i] = 255, magenta[i + 1] = 0, magenta[i + 2] = 255;
    ASSERT_TRUE(stbi_write_jpg("Textures/intro_bg.jpg", 64, 64, 3, magenta.data(), 95));
  }
  EXPECT_TRUE(reload_when_seen(watch, "Textures/intro_bg.jpg", seconds));
  printf("texture reloaded %.3f s after the save\n", seconds);
  EXPECT_GT(count_pixels(frame(3000), 255, 0, 255), view_width * view_height / 10);

  // A scene with its largest object moved.
  const std::vector<uint8_t> scene_before = frame(100000);
  _QVX_SCENE edited;
  memset(&edited, 0, sizeof edited);
  _QVX_LOADSCENE(edited, "3ddata/gyar03.qvx");
  ASSERT_GT(edited.OBJECTS, 0);
  int32_t largest = 0;
  for (int32_t i = 0; i < edited.OBJECTS; ++i)
    if (edited.OBJ[i].FACES > edited.OBJ[largest].FACES) largest = i;
  for (int32_t v = 0; v < edited.OBJ[largest].VERTICES; ++v) edited.OBJ[largest].VERTEX[v].X += 60.0f;
  ASSERT_TRUE(_QVX_SAVESCENE(edited, "3ddata/moved.qvx"));
  const float moved_x = edited.OBJ[largest].VERTEX[0].X;
  _QVX_FREESCENE(edited);
  const std::string moved = read_file("3ddata/moved.qvx");
  unlink("3ddata/moved.qvx");
  watch.poll(SDL_GetTicks(), 0);
  EXPECT_EQ(reload_file("3ddata/moved.qvx"), reload_result::unused) << "not one of the sequence's files";
  save_file("3ddata/gyar03.qvx", moved);
  EXPECT_TRUE(reload_when_seen(watch, "3ddata/gyar03.qvx", seconds));
  printf("scene reloaded %.3f s after the save\n", seconds);
  ASSERT_GT(GYAR03.OBJECTS, largest);
  EXPECT_EQ(GYAR03.OBJ[largest].VERTEX[0].X, moved_x);
  const std::vector<uint8_t> scene_moved = frame(100000);
  EXPECT_GT(differing(scene_before, scene_moved), 0.005) << "the moved object shows";
  EXPECT_TRUE(reload_messages().empty());

  // Truncated: the old scene stays and the loader says what is wrong, until a good save.
  save_file("3ddata/gyar03.qvx", moved.substr(0, moved.size() / 2));
  EXPECT_FALSE(reload_when_seen(watch, "3ddata/gyar03.qvx", seconds));
  ASSERT_EQ(reload_messages().size(), 1u);
  EXPECT_NE(reload_messages()[0].find("gyar03"), std::string::npos) << reload_messages()[0];
  EXPECT_TRUE(frame(100000) == scene_moved) << "the old picture";
  save_file("3ddata/gyar03.qvx", moved);
  EXPECT_TRUE(reload_when_seen(watch, "3ddata/gyar03.qvx", seconds));
  EXPECT_TRUE(reload_messages().empty());
  EXPECT_TRUE(frame(100000) == scene_moved) << "the old picture";

  // An overlay file that ends early, then the good one again.
  const std::string overlay = read_file("2ddata/intro.ife");
  const std::vector<uint8_t> intro_magenta = frame(3000);
  save_file("2ddata/intro.ife", overlay.substr(0, overlay.size() / 2));
  EXPECT_FALSE(reload_when_seen(watch, "2ddata/intro.ife", seconds));
  ASSERT_EQ(reload_messages().size(), 1u);
  EXPECT_NE(reload_messages()[0].find("intro.ife"), std::string::npos) << reload_messages()[0];
  EXPECT_TRUE(frame(3000) == intro_magenta) << "the old picture";
  save_file("2ddata/intro.ife", overlay);
  EXPECT_TRUE(reload_when_seen(watch, "2ddata/intro.ife", seconds));
  EXPECT_TRUE(reload_messages().empty());

  demo_shutdown();
  view_close_window();
  EXPECT_EQ(system(("rm -rf " + copy).c_str()), 0);
}
