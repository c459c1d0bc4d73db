// The content generator: writes every data file of the demo into a run tree.
//   vyr_content_gen <run directory>
//   vyr_content_gen --icon <file.png>      the program's icon only (it is no part of the run tree)
// Everything is made from code with fixed seeds, so each build writes the same bytes.
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "content/overlay_images.h"
#include "content/music.h"
#include "content/overlays.h"
#include "content/scenes.h"
#include "content/textures/surfaces.h"

namespace {

bool make_dir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icon") return content::write_icon(argv[2]) ? 0 : 1;
  if (argc != 2) {
    fprintf(stderr, "usage: vyr_content_gen <run directory> | --icon <file.png>\n");
    return 2;
  }
  std::string root = argv[1];
  for (const char* d : {"", "/3ddata", "/2ddata", "/textures", "/Textures", "/data"}) {
    if (!make_dir(root + d)) {
      fprintf(stderr, "vyr_content_gen: cannot create %s%s\n", root.c_str(), d);
      return 1;
    }
  }
  bool ok = true;
  ok = content::write_scene_textures(root + "/textures") && ok;
  ok = content::write_overlay_images(root + "/Textures") && ok;
  ok = content::write_overlays(root + "/2ddata") && ok;
  ok = content::write_scenes(root + "/3ddata") && ok;
  ok = content::write_music(root + "/data/dodir3.ogg") && ok;
  if (!ok) {
    fprintf(stderr, "vyr_content_gen: writing the content failed\n");
    return 1;
  }
  return 0;
}
