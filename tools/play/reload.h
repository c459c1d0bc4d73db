// Loading a saved file of the run tree again while the player runs, through the engine's own
// operations: a scene is loaded into a record of its own (with its configuration file, when one lies
// beside it) and, when that succeeded, takes the old one's place with its textures, the old one released;
// a texture goes through the texture manager's reload; an overlay file is loaded anew and replaces the
// old one; the music stream is created again at the clock's time. A file that fails to load leaves the
// old content in place, and the loader's message is kept until that file loads again.
#pragma once
#include <string>
#include <vector>

// A scene file's configuration file: the same name with ".cfg" in place of ".qvx".
std::string reload_config_name(const std::string& scene_file);

enum class reload_result {
  loaded,  // loaded again; the sequence shows it from the next frame
  unused,  // not one of the sequence's files
  failed,  // the old content stays; reload_messages says why
};
// Loads FILE ("folder/name" as the watcher names it) again when the sequence uses it.
reload_result reload_file(const std::string& file);

// The messages of the files whose last load failed, oldest first; empty when all are well.
std::vector<std::string> reload_messages();
