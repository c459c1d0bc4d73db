// Loading a saved file again while the player runs.
#include "tools/play/reload.h"

#include <bass.h>
#include <strings.h>
#include <sys/stat.h>

#include <ctype.h>
#include <string.h>

#include "Modules/Base/Base.h"
#include "Quarvex/particles.h"
#include "Quarvex/scene_config.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "Quarvex/txman.h"
#include "demo/sequence.h"
#include "demo/slots.h"
#include "ife/ife_draw.h"
#include "ife/ife_load.h"
#include "sound/sound.h"
#include "tools/play/play.h"

namespace {

// The start-up's files (demo/sequence.h) as this program opens them: with forward slashes.
std::string slashed(const char* file) {
  std::string s = file;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The failed files and their messages, in the order they failed.
std::vector<std::pair<std::string, std::string>> failures;

void set_failure(const std::string& file, const std::string& message) {
  for (auto& f : failures) {
    if (f.first == file) {
      f.second = message;
      return;
    }
  }
  failures.emplace_back(file, message);
}

void clear_failure(const std::string& file) {
  for (size_t i = 0; i < failures.size(); ++i)
    if (failures[i].first == file) failures.erase(failures.begin() + static_cast<ptrdiff_t>(i));
}

// Names as the engine opens them: either separator, letter case as Windows treats it.
bool same_file(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] == '\\' ? '/' : a[i], y = b[i] == '\\' ? '/' : b[i];
    if (tolower(static_cast<unsigned char>(x)) != tolower(static_cast<unsigned char>(y))) return false;
  }
  return true;
}

bool has_suffix(const std::string& s, const char* suffix) {
  size_t n = strlen(suffix);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The log lines written while it lives are kept (and still written).
class log_tee {
 public:
  log_tee() {
    saved_ = SYS_DBGLOG;
    active_ = this;
    SYS_DBGLOG = write;
  }
  ~log_tee() {
    SYS_DBGLOG = saved_;
    active_ = nullptr;
  }
  // The first line kept, without its line feed; empty when none.
  std::string first_line() const { return text_.substr(0, text_.find('\n')); }

 private:
  static void write(const char* text) {
    if (!active_ || !text) return;
    active_->text_ += text;
    if (active_->saved_) active_->saved_(text);
  }
  static log_tee* active_;
  SYS_DbgLog_t saved_ = nullptr;
  std::string text_;
};
log_tee* log_tee::active_ = nullptr;

// Loads FILE into a record of its own; false with MESSAGE set when the loader reported anything.
bool load_scene(_QVX_SCENE& fresh, const std::string& file, std::string& message) {
  memset(&fresh, 0, sizeof fresh);
  log_tee log;
  if (!exists(file)) {
    message = file + ": the file is gone";
    return false;
  }
  _QVX_LOADSCENE(fresh, file);
  const std::string config = reload_config_name(file);
  if (exists(config)) _QVX_LOADCONFIG(fresh, config);
  message = log.first_line();
  if (message.empty()) return true;
  _QVX_FREESCENE(fresh);
  return false;
}

reload_result reload_scene(const std::string& file, const char* slot_file) {
  std::string message;
  for (const demo_scene_file& slot : demo_scene_files) {
    if (strcmp(slot.file, slot_file) != 0) continue;
    _QVX_SCENE fresh;
    if (!load_scene(fresh, slashed(slot_file), message)) {
      set_failure(file, message);
      return reload_result::failed;
    }
    _QVX_SCENE& old = *slot.scene;
    // The new textures are asked for before the old ones go, so that a texture both use stays loaded.
    if (slot.textures) _QVX_LOADTEXTURES(fresh, slot.textures);
    if (slot.textures) _QVX_FREETEXTURES(old);
    // The particle pool stays with the slot.
    fresh.PARTICLE = old.PARTICLE;
    fresh.PARTICLES = old.PARTICLES;
    old.PARTICLE = nullptr;
    _QVX_FREESCENE(old);
    old = fresh;
  }
  clear_failure(file);
  return reload_result::loaded;
}

reload_result reload_overlay(const std::string& file, const demo_overlay_file& slot) {
  ife_interface fresh;
  memset(&fresh, 0, sizeof fresh);
  ife_status s = ife_load(fresh, slot.file, demo_overlay_textures);
  if (!s.ok()) {
    set_failure(file, s.message());
    return reload_result::failed;
  }
  ife_free(*slot.overlay);
  *slot.overlay = fresh;
  clear_failure(file);
  return reload_result::loaded;
}

reload_result reload_texture(const std::string& file) {
  // Every name the manager holds for this file, whatever folder spelling or letter case it was asked by.
  std::vector<std::string> names;
  for (const TXNODE& n : TEXTURES) {
    if (n.EMPTY || !n.UPLOADED) continue;
    const std::string name = ss_str(n.NAME);
    if (!same_file(name, file)) continue;
    bool listed = false;
    for (const std::string& m : names) listed = listed || m == name;
    if (!listed) names.push_back(name);
  }
  if (names.empty()) return reload_result::unused;
  for (const std::string& name : names) {
    log_tee log;
    if (!txman_reload(name)) {
      set_failure(file, log.first_line());
      return reload_result::failed;
    }
  }
  clear_failure(file);
  return reload_result::loaded;
}

reload_result reload_music(const std::string& file) {
  if (!MUSICSTREAM) return reload_result::unused;  // muted, or no sound device
  // A file the audio library cannot open leaves the playing stream alone.
  HSTREAM probe = BASS_StreamCreateFile(FALSE, demo_music_file, 0, 0, 0);
  if (!probe) {
    set_failure(file, file + ": the music cannot be played");
    return reload_result::failed;
  }
  BASS_StreamFree(probe);
  // MUSICPLAY frees the old stream and starts the new one, which then goes to the clock's time and
  // sounds or not as the clock says.
  MUSICPLAY(CURRENTMUSIC < 0 ? 0 : CURRENTMUSIC);
  play_sync_music();
  clear_failure(file);
  return reload_result::loaded;
}

}  // namespace

std::string reload_config_name(const std::string& scene_file) {
  if (has_suffix(scene_file, ".qvx")) return scene_file.substr(0, scene_file.size() - 4) + ".cfg";
  return scene_file + ".cfg";
}

reload_result reload_file(const std::string& file) {
  for (const demo_scene_file& slot : demo_scene_files) {
    if (same_file(file, slot.file) || same_file(file, reload_config_name(slot.file)))
      return reload_scene(file, slot.file);
  }
  for (const demo_overlay_file& slot : demo_overlay_files)
    if (same_file(file, slot.file)) return reload_overlay(file, slot);
  if (same_file(file, demo_music_file)) return reload_music(file);
  return reload_texture(file);
}

std::vector<std::string> reload_messages() {
  std::vector<std::string> out;
  for (const auto& f : failures) out.push_back(f.second);
  return out;
}
