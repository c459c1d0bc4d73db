// vyr_flashes: the general flashes of the numbered PNG frames that `vyr-capture --png DIR` writes.
//   vyr_flashes --fps N [--from SECONDS] DIR
// prints the frames read, the changes of luminance counted and the most flashes in any one second
// (with the second where that window starts, counted from --from: the capture's start).
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "tools/flashes/flashes.h"

int main(int argc, char** argv) {
  double fps = 0, from = 0;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--fps" || a == "--from") && i + 1 < argc) {
      (a == "--fps" ? fps : from) = atof(argv[++i]);
    } else if (dir.empty() && !a.empty() && a[0] != '-') {
      dir = a;
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty() || fps <= 0) {
    fprintf(stderr, "usage: vyr_flashes --fps N [--from SECONDS] DIR\n");
    return 2;
  }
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
    return 1;
  }
  flash_count c = count_flashes(luminance, fps);
  printf("frames %zu\nchanges %d\nmost flashes in one second %d\nat %.1f s\n", luminance.size(), c.changes,
         c.most_in_one_second, from + c.at_seconds);
  return 0;
}
