// vyr_flashes: the general flashes of the numbered PNG frames that `vyr-capture --png DIR` writes.
//   vyr_flashes --fps N [--from SECONDS] DIR
// prints the frames read, the changes of luminance counted and the most flashes in any one second
// (with the second where that window starts, counted from --from: the capture's start). Exit codes as
// every tool's (tools/common/exit.h).
#include <stdio.h>

#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "tools/common/exit.h"
#include "tools/common/options.h"
#include "tools/common/version.h"
#include "tools/flashes/flashes.h"

namespace {

const char usage[] = "usage: vyr_flashes --fps N [--from SECONDS] DIR\n";

// The command line into FPS, FROM (seconds) and DIR. -1 to go on, else the exit code.
int read_command_line(int argc, char** argv, double& fps, double& from, std::string& dir) {
  if (tool_version_asked(argc, argv, "vyr_flashes")) return tool_exit_done;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string v = i + 1 < argc ? argv[i + 1] : "";
    int32_t from_ms = 0;
    if (a == "--fps") {
      if (!tool_parse_number(v, fps) || !(fps > 0)) {
        fprintf(stderr, "vyr_flashes: %s\n", tool_expected(a, "the frames per second of the capture", "60").c_str());
        return tool_exit_usage;
      }
      ++i;
    } else if (a == "--from") {
      if (!tool_parse_seconds(v, from_ms)) {
        fprintf(stderr, "vyr_flashes: %s\n", tool_seconds_expected(a).c_str());
        return tool_exit_usage;
      }
      from = from_ms / 1000.0;
      ++i;
    } else if (dir.empty() && !a.empty() && a[0] != '-') {
      dir = a;
    } else {
      fputs(usage, stderr);
      return tool_exit_usage;
    }
  }
  if (dir.empty() || fps <= 0) {
    fputs(usage, stderr);
    return tool_exit_usage;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  double fps = 0, from = 0;
  std::string dir;
  const int code = read_command_line(argc, argv, fps, from, dir);
  if (code >= 0) return code;
  std::vector<double> luminance;
  for (int n = 0;; ++n) {
    char name[32];
    snprintf(name, sizeof name, "/%06d.png", n);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load((dir + name).c_str(), &w, &h, &channels, 3);
    if (!pixels) break;
    luminance.push_back(frame_relative_luminance(pixels, w, h, 3));
    stbi_image_free(pixels);
  }
  if (luminance.empty()) {
    fprintf(stderr, "vyr_flashes: no frames %s/000000.png, ...\n", dir.c_str());
    return tool_exit_failed;
  }
  flash_count c = count_flashes(luminance, fps);
  printf("frames %zu\nchanges %d\nmost flashes in one second %d\nat %.1f s\n", luminance.size(), c.changes,
         c.most_in_one_second, from + c.at_seconds);
  return tool_exit_done;
}
