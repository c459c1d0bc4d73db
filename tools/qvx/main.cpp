// qvx: inspect, check, dump, configure, view and import scene files.
//   qvx <subcommand> [arguments]     qvx <subcommand> --help
// Exit codes: 0 done, 1 failed while running (`check` found something, an output could not be written,
// configuration lines that can't be applied), 2 a bad command line or an input that can't be used,
// 130 interrupted.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tools/qvx/qvx.h"
#include "tools/common/version.h"

namespace {

// One row of the subcommand table. run gets main's argc and argv unchanged, so a subcommand's own
// arguments start at index 2, where cmd_view begins parsing. usage is finished text with its own
// line feeds.
struct Sub {
  const char* name;
  int (*run)(int, char**);
  const char* usage;
};

// The first row whose name matches wins, so names must differ. The list printed by usage() is
// written out by hand: a row added here has to be named there as well.
const Sub kSubs[] = {
    {"info", qvxtool::cmd_info,
     "usage: qvx info [--json] FILE...\n"
     "  What each scene file holds: version, objects, materials, lights, faces, vertices, strips, the\n"
     "  camera and object tracks with their key and frame ranges, the textures named, the bounding box\n"
     "  and the bytes by kind. --json prints one array with an object per file.\n"},
    {"check", qvxtool::cmd_check,
     "usage: qvx check [--textures DIR] FILE...\n"
     "  Lists every repair the engine's loader makes to each file and every texture it names that is\n"
     "  missing, one finding per line; a file without findings prints FILE: ok. Textures are looked for\n"
     "  in DIR, else in textures/ beside the file or beside its folder. Exit code 1 when there is any\n"
     "  finding. Needs no display.\n"},
    {"dump", qvxtool::cmd_dump,
     "usage: qvx dump FILE [--out BASE]\n"
     "  Writes the vertices of every object to BASEv and the faces to BASEf (text, CR LF lines).\n"
     "  BASE defaults to FILE without .qvx, followed by a dot.\n"},
    {"config", qvxtool::cmd_config,
     "usage: qvx config FILE --write CFG\n"
     "       qvx config FILE --apply CFG --out NEW.qvx\n"
     "  --write writes the scene's configuration file (camera lens, materials, objects, lights), with\n"
     "  each object's pass and each material's blend as the scene has them after the engine's proposals;\n"
     "  --apply applies a configuration file to the scene and writes the result as NEW.qvx: a file\n"
     "  written by --write and applied unedited gives back the same scene. A line naming no record or\n"
     "  no known property, or without a number where one belongs, is reported with its line number\n"
     "  and nothing is written (exit code 1).\n"},
    {"import", qvxtool::cmd_import,
     "usage: qvx import MODEL --out FILE.qvx [--textures DIR] [--scale S] [--fps F]\n"
     "  Turns a glTF 2.0 (.gltf, .glb), OBJ/MTL or FBX model into a scene file: meshes become objects\n"
     "  (triangulated, vertices welded, in world coordinates with Z up), materials keep their colours,\n"
     "  shininess and base colour texture (copied, or converted to PNG, into DIR), node animation\n"
     "  becomes position, rotation and scale tracks (F frames per second, 30), the first camera the\n"
     "  camera tracks, point lights the scene's lights. S scales the model (1). DIR defaults to\n"
     "  textures/ beside FILE.qvx, or beside its folder when that is 3ddata/. Whatever can't be carried\n"
     "  over is one warning line each on standard error.\n"},
    {"view", qvxtool::cmd_view,
     "usage: qvx view FILE [--camera] [--textures DIR] [--fps F] [--at FRAME] [--frames N] [--shot PNG]\n"
     "  A window drawing the scene through the engine's passes. Left mouse button: orbit; wheel: zoom;\n"
     "  C: the file's camera or the orbit (--camera starts with the file's camera); Space: play or\n"
     "  pause the tracks (F frames per second, 30); Home: frame 0; Escape or Q: quit. The line at the\n"
     "  top shows the frame and the objects and faces drawn. --frames N quits after N frames, --shot\n"
     "  saves the last one as PNG; --at FRAME starts paused at that frame. Textures are found as qvx\n"
     "  check finds them. Needs a display.\n"},
};

// The stream is a parameter because the same text serves two cases: help that was asked for goes
// to standard output with exit code 0, a call without a subcommand gets it on standard error with
// exit code 2.
void usage(FILE* to) {
  fprintf(to,
          "usage: qvx <subcommand> [arguments]\n"
          "subcommands: info, check, dump, config, import, view (qvx <subcommand> --help for each)\n"
          "exit codes: 0 done, 1 failed while running (check found something), 2 bad command line or unusable\n"
          "input, 130 interrupted\n");
}

}  // namespace

// Settles the general questions first (version, no arguments, general help) and only then looks
// for a subcommand. Whatever a subcommand returns or throws as a ToolError becomes the exit code
// of the process.
int main(int argc, char** argv) {
  // A missing module is a message on standard error and exit code 1, never a dialog that waits for
  // a click: the tool runs from terminals and scripts.
  setenv("VYR_NO_DIALOG", "1", 1);
  // Has to come before any subcommand runs, since a subcommand may create a temporary file that an
  // interruption must remove.
  qvxtool::handle_interruptions();
  // Answered ahead of the argument count and the table, so asking for the version needs no
  // subcommand.
  if (tool_version_asked(argc, argv, "qvx")) return tool_exit_done;
  // argv[1] is read below only because this test has ruled out its absence.
  if (argc < 2) {
    usage(stderr);
    return tool_exit_usage;
  }
  // A std::string makes the comparisons below compare text; two char pointers would compare
  // addresses.
  const std::string sub = argv[1];
  if (sub == "--help" || sub == "-h" || sub == "help") {
    usage(stdout);
    return tool_exit_done;
  }
  // Names match whole and with letter case: "View" or "vie" falls through to the unknown
  // subcommand message.
  for (const Sub& s : kSubs) {
    if (sub != s.name) continue;
    // Help is looked for at every position after the subcommand and before run is called, so "qvx
    // view a.qvx --help" prints the usage and ends with 0 without opening a.qvx.
    for (int i = 2; i < argc; ++i)
      if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
        fputs(s.usage, stdout);
        return tool_exit_done;
      }
    try {
      return s.run(argc, argv);
    } catch (const qvxtool::ToolError& e) {
      // The code travels with the error: cmd_view's "give exactly one scene file" leaves the
      // default and ends with 2, its "cannot write" passes tool_exit_failed and ends with 1.
      fprintf(stderr, "qvx: %s\n", e.what.c_str());
      return e.code;
    }
  }
  // Reached only when no row matched, because a matching row returns on each of its paths.
  fprintf(stderr, "qvx: unknown subcommand %s (qvx --help)\n", sub.c_str());
  return tool_exit_usage;
}
