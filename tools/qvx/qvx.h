// qvx: the scene tool for content authors. Every subcommand works through the engine's own scene
// reader, writer, configuration file and dump operations; this header holds what they share.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Quarvex/records.h"
#include "tools/common/exit.h"

namespace qvxtool {

// Exit codes of every subcommand: done; failed while running (`check` found something, an output
// could not be written, a configuration file has lines that can't be applied); a bad command line or
// an input that can't be used; interrupted (Ctrl-C, TERM, HUP).
// The codes are every tool's (tools/common/exit.h); `check`'s findings end as a failure.
constexpr int exit_findings = tool_exit_failed;

// Thrown for a bad command line or an input that cannot be used (CODE 2), or a failure while running
// (CODE 1): main prints "qvx: " + what as one line and exits with CODE.
struct ToolError {
  std::string what;
  int code = tool_exit_usage;
};

// The command line of one subcommand: positional arguments and options ("--name value" or "--flag").
struct Args {
  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> options;
  bool has(const std::string& name) const;
  std::string get(const std::string& name, const std::string& fallback = "") const;
  double number(const std::string& name, double fallback) const;
};
// Splits ARGV[FIRST..] into files and options; VALUED names the options that take a value, FLAGS
// those that don't. Anything else is a ToolError naming SUB.
Args parse_args(const std::string& sub, int argc, char** argv, int first, const std::vector<std::string>& valued,
                const std::vector<std::string>& flags);

// Ctrl-C, TERM and HUP end the run with exit code 130 after removing the temporary files of
// a Replacement; nothing the tool writes is left half-written. Once, at the start.
void handle_interruptions();

// A temporary file TEMP beside PATH (PATH + ".partial" unless given) that becomes PATH only through
// commit(): until then a failure or an interruption leaves whatever was at PATH as it was, and the
// temporary file is removed (by the destructor, or by the interruption handler).
class Replacement {
 public:
  explicit Replacement(const std::string& path, const std::string& temp = "");
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  const std::string& temp() const { return temp_; }
  // Renames the temporary file to PATH; false (the temporary file removed) when that fails.
  bool commit();

 private:
  std::string path_, temp_;
  int slot_ = -1;
  bool done_ = false;
};

// Loads the Base services module (log, memory) from beside the program, without changing the
// current directory. Once per process.
void start_base();

// Everything the engine logs between start and stop is kept here instead of going to standard error.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  // The captured lines, without their line feeds.
  std::vector<std::string> stop();

 private:
  bool stopped_ = false;
};

// A regular, readable file; throws a ToolError naming it otherwise.
void require_readable(const std::string& path);

// Loads PATH with the engine's scene loader into a zeroed SCENE. The loader's own lines (repairs of a
// damaged file) are returned; the line about the GL upload, which a tool without a GL context always
// gets, is left out when SKIP_UPLOAD_LINE. Throws a ToolError when the file can't be read.
std::vector<std::string> load_scene(const std::string& path, _QVX_SCENE& scene, bool skip_upload_line = true);

// A file without the version chunk that every scene file starts with (random bytes, an empty file)
// is no scene file: a ToolError "FILE: not a scene file".
void require_scene(const std::string& path, const _QVX_SCENE& scene);

// The texture folder for a scene file: DIR when given, else "textures" beside the file, else
// "textures" beside the file's folder (the run tree's 3ddata/ and textures/), else the first of these.
std::string texture_folder(const std::string& scene_path, const std::string& dir);
// True when FOLDER/NAME names a regular file (letter case matched as the engine opens files).
bool texture_exists(const std::string& folder, const std::string& name);
// The texture names a scene refers to: (what refers to it, name), in the order the engine loads them.
std::vector<std::pair<std::string, std::string>> referenced_textures(const _QVX_SCENE& scene);

std::string json_string(const std::string& s);
std::string fmt_float(double v);

int cmd_info(int argc, char** argv);
int cmd_check(int argc, char** argv);
int cmd_dump(int argc, char** argv);
int cmd_config(int argc, char** argv);
int cmd_import(int argc, char** argv);
int cmd_view(int argc, char** argv);

}  // namespace qvxtool
