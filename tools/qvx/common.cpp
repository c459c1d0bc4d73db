// What the subcommands share: the command line, the Base services module, the log capture, loading
// a scene through the engine and finding its textures.
#include <errno.h>
#include <signal.h>
#include <unistd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include "Modules/Base/Base.h"
#include "Quarvex/scene_load.h"
#include "path_open.h"
#include "tools/common/options.h"
#include "tools/common/signals.h"
#include "tools/qvx/qvx.h"

namespace qvxtool {

// Gives the subcommands option parsing, output files that appear whole or not at all, capture of
// the engine's log, scene loading and texture lookup. Bad input is thrown as ToolError. Two pieces
// of state are shared by the whole process: g_temps, through which each Replacement tells the
// signal handler what to delete, and the capture globals behind LogCapture, which hold one capture
// at a time. load_scene ties several parts together, checking the file first and then loading it
// inside a capture.
bool Args::has(const std::string& name) const {
  for (const auto& o : options)
    if (o.first == name) return true;
  return false;
}

std::string Args::get(const std::string& name, const std::string& fallback) const {
  std::string v = fallback;
  for (const auto& o : options)
    if (o.first == name) v = o.second;  // the last one counts
  return v;
}

// The fallback is returned only when the option is absent; one given with text that doesn't parse
// throws.
double Args::number(const std::string& name, double fallback) const {
  if (!has(name)) return fallback;
  double v = 0;
  if (!tool_parse_number(get(name), v)) throw ToolError{tool_expected("--" + name, "a number", "1.5")};
  return v;
}

// Anything that isn't "--" plus at least one character is a file, so "-x" and a bare "--" land in
// files. A valued option takes the next argument whatever it looks like: "--out --scale" stores
// "--scale" as the value of out.
Args parse_args(const std::string& sub, int argc, char** argv, int first, const std::vector<std::string>& valued,
                const std::vector<std::string>& flags) {
  Args a;
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      std::string name = arg.substr(2);
      if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
        a.options.push_back({name, ""});
      } else if (std::find(valued.begin(), valued.end(), name) != valued.end()) {
        if (i + 1 >= argc) throw ToolError{sub + ": " + arg + " needs a value"};
        a.options.push_back({name, argv[++i]});
      } else {
        throw ToolError{sub + ": unknown option " + arg + " (qvx " + sub + " --help)"};
      }
    } else {
      a.files.push_back(arg);
    }
  }
  return a;
}

namespace {
// The temporary files being written, for the interruption handler: fixed buffers it can read safely.
char g_temps[4][4096];

// Destructors don't run on this way out, so the temporary files are removed here. unlink and _exit
// may be called in a signal handler; exit and most of the library may not.
void on_interrupt(int) {
  for (char* t : g_temps)
    if (t[0] != 0) unlink(t);
  _exit(tool_exit_interrupted);
}
}  // namespace

void handle_interruptions() { tool_catch_signals(on_interrupt); }

// The default temporary name is built from path_, so path_ must be declared before temp_ in the
// class. Nothing is created here: the caller opens temp() itself. With all four slots taken, or a
// name of 4096 bytes or more, the replacement still works but the handler doesn't know its file.
Replacement::Replacement(const std::string& path, const std::string& temp)
    : path_(path_resolve(path.c_str())), temp_(temp.empty() ? path_ + ".partial" : path_resolve(temp.c_str())) {
  for (int i = 0; i < 4 && slot_ < 0; ++i)
    if (g_temps[i][0] == 0 && temp_.size() < sizeof g_temps[i]) {
      // The signals wait while the slot is filled, so the handler never sees half a name.
      sigset_t block, old;
      sigemptyset(&block);
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&block, sig);
      sigprocmask(SIG_BLOCK, &block, &old);
      memcpy(g_temps[i], temp_.c_str(), temp_.size() + 1);
      sigprocmask(SIG_SETMASK, &old, nullptr);
      slot_ = i;
    }
}

// Without a commit the target stays untouched. The file is unlinked before its slot is freed, so
// an interruption between the two still finds the name.
Replacement::~Replacement() {
  if (!done_) unlink(temp_.c_str());
  if (slot_ >= 0) g_temps[slot_][0] = 0;
}

bool Replacement::commit() {
  done_ = true;
  // rename swaps the finished file in as one step, so a reader sees the old content or the new,
  // never a part.
  const bool ok = rename(temp_.c_str(), path_.c_str()) == 0;
  if (!ok) unlink(temp_.c_str());
  if (slot_ >= 0) g_temps[slot_][0] = 0;
  return ok;
}

void start_base() {
  static bool started = false;
  if (started) return;
  started = true;
  // Only the module: the units' full start-up would make the base directory current, and the tool's
  // paths are relative to where it was started.
  BASEINIT();
}

namespace {
std::string* g_captured = nullptr;
SYS_DbgLog_t g_saved_log = nullptr;

void capture_log(const char* text) {
  if (g_captured != nullptr && text != nullptr) *g_captured += text;
}
}  // namespace

// Captures must not overlap: a second one would replace the buffer and save capture_log as the log
// to restore.
LogCapture::LogCapture() {
  start_base();
  g_captured = new std::string;
  g_saved_log = SYS_DBGLOG;
  SYS_DBGLOG = capture_log;
}

LogCapture::~LogCapture() { stop(); }

// The destructor calls this too, so a second call returns nothing. The old log goes back before
// the buffer is deleted. Text "a\n\nb\n" gives "a", "" and "b": inner blank lines are kept, the
// final newline adds none.
std::vector<std::string> LogCapture::stop() {
  std::vector<std::string> lines;
  if (stopped_) return lines;
  stopped_ = true;
  SYS_DBGLOG = g_saved_log;
  std::string text = *g_captured;
  delete g_captured;
  g_captured = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

void require_readable(const std::string& path) {
  const std::string real = path_resolve(path.c_str());
  struct stat st;
  if (stat(real.c_str(), &st) != 0) throw ToolError{"cannot read " + path + ": " + strerror(errno)};
  // Opening a directory for reading can succeed on Linux and a pipe could block, so the type is
  // checked before fopen.
  if (!S_ISREG(st.st_mode)) throw ToolError{"cannot read " + path + ": not a regular file"};
  FILE* f = fopen(real.c_str(), "rb");
  if (f == nullptr) throw ToolError{"cannot read " + path + ": " + strerror(errno)};
  fclose(f);
}

std::vector<std::string> load_scene(const std::string& path, _QVX_SCENE& scene, bool skip_upload_line) {
  require_readable(path);
  memset(&scene, 0, sizeof scene);
  LogCapture cap;
  _QVX_LOADSCENE(scene, path);
  std::vector<std::string> lines = cap.stop();
  if (skip_upload_line) {
    const std::string upload = path + ": no GL buffer objects, upload skipped";
    lines.erase(std::remove(lines.begin(), lines.end(), upload), lines.end());
  }
  return lines;
}

void require_scene(const std::string& path, const _QVX_SCENE& scene) {
  // load_scene zeroes the scene first, so a version still 0 means the loader never filled it in.
  if (scene.MAJORVERSION == 0) throw ToolError{path + ": not a scene file"};
}

namespace {
bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path_resolve(path.c_str()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

// An explicit DIR wins unchecked. Otherwise "3ddata/a.qvx" tries "3ddata/textures", then
// "3ddata/../textures"; when neither exists the first is returned, so the result may name a
// missing folder.
std::string texture_folder(const std::string& scene_path, const std::string& dir) {
  if (!dir.empty()) return dir;
  size_t slash = scene_path.find_last_of('/');
  const std::string here = slash == std::string::npos ? "." : scene_path.substr(0, slash);
  const std::string beside = here + "/textures", above = here + "/../textures";
  if (is_dir(beside)) return beside;
  if (is_dir(above)) return above;
  return beside;
}

bool texture_exists(const std::string& folder, const std::string& name) {
  struct stat st;
  const std::string path = path_resolve((folder + "/" + name).c_str());
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::pair<std::string, std::string>> referenced_textures(const _QVX_SCENE& s) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int32_t m = 0; m < s.MATERIALS; ++m) {
    const _QVX_MATERIAL& mat = s.MATERIAL[m];
    const std::string who = "material " + std::to_string(m) + " (" + ss_str(mat.NAME) + ")";
    // The frame-buffer name is the engine's capture texture, not a file.
    if (mat.TEXTURED && ss_str(mat.TEXTNAME) != "$framebuffer$.jpg") out.push_back({who + " texture", ss_str(mat.TEXTNAME)});
    if (mat.ENVMAP) out.push_back({who + " environment map", ss_str(mat.ENVTEXTNAME)});
  }
  for (int32_t o = 0; o < s.OBJECTS; ++o) {
    const _QVX_OBJECT& obj = s.OBJ[o];
    if (obj.PARTICLE.ENABLED && obj.PARTICLE.TEXTURENAME.len > 0)
      out.push_back({"object " + std::to_string(o) + " (" + ss_str(obj.NAME) + ") particle texture",
                     ss_str(obj.PARTICLE.TEXTURENAME)});
  }
  return out;
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7f) {
      // Names are single-byte texts of any code page: every byte outside ASCII is kept as its code.
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string fmt_float(double v) {
  // Only NaN differs from itself, and the bounds catch both infinities.
  if (!(v == v) || v > 3e38 || v < -3e38) return "null";  // not representable in JSON
  char buf[48];
  snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace qvxtool
