// The light baker's texture layout: a mesh cut into charts (faces that look the same way, connected,
// within a bounded patch), each chart flattened onto its plane at a given density, and the charts packed
// into square pages without overlap, with padding around each so that filtering never reads a
// neighbour's texels.
#pragma once
#include <array>
#include <vector>

#include "content/mesh.h"

namespace content {
namespace bake {

struct Chart {
  std::vector<int> faces;  // indexes into the mesh's faces
  int w = 0, h = 0;        // size in texels, padding included
  int x = 0, y = 0;        // place of its lower corner in the page, once packed
};

struct ObjectLayout {
  std::vector<Chart> charts;
  // per face, per corner: the position in its chart in texels (the chart's padding included)
  std::vector<std::array<std::array<double, 2>, 3>> corner;
  std::vector<int> chart_of_face;
};

// Charts of M at DENSITY texels per unit with PAD texels of padding on every side; no chart spans more
// than MAX_EXTENT texels (larger patches are cut along a grid).
ObjectLayout make_charts(const Mesh& m, double density, int pad, int max_extent);

// Packs RECTS (w, h) into SIZE x SIZE, after the rectangles already in SHELF (a packer's state: the
// shelves used so far), rows filled from the bottom. Writes their places; false (and nothing changed)
// when they do not all fit.
struct Shelf {
  int size = 0;
  int y = 0, row_h = 0, x = 0;  // the open row
};
bool pack(Shelf& shelf, std::vector<Chart*> charts);

}  // namespace bake
}  // namespace content
