// ife_type: the records of an interface, a 2D overlay animation read from an .ife file (ife_load.h)
// and drawn by ife_draw (ife_draw.h).
//
// An interface is an ordered stack of layers; each layer is one rectangle (textured, or plain when its
// image is "feher.tga") whose position, size, rotation and colour are keyframed. Positions are in the
// overlay space: x from 0 (left) to 1024 (right), y from 0 (bottom) to 768 (top).
//
// The .ife file is a text file read line by line. Wherever a line is expected:
//   - a line whose very first character is '#' is a comment and is skipped (a '#' after leading blanks
//     is not a comment);
//   - the line is cut to its first 255 characters, then blanks (space, tab, CR, LF) are removed at
//     both ends.
// The lines, in order:
//   1. the number of layers (decimal integer, 0 to ife_max_layers)
//   2. HEADERVALUE (decimal integer, stored, not used)
//   then per layer, first drawn first (at the bottom):
//   3. IMAGEFILE: an image name relative to the texture directory, or "RT" (the engine's frame-buffer
//      copy, slot 0) or "GLOW" (the engine's glow texture); exact, case-sensitive
//   4. TEXT1 (any text)
//   5. TEXT2 (any text)
//   6. the number of keys (decimal integer, 0 to ife_max_keys)
//   7. the blend mode (decimal integer, low 8 bits kept): 0 off, 1 additive (ONE, ONE),
//      2 alpha (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), 3 (ONE_MINUS_SRC_ALPHA, SRC_ALPHA),
//      4 (SRC_COLOR, ONE_MINUS_SRC_COLOR), any other value keeps the blending of the layer before
//   8. one line per key, in ascending FRAME order, eleven numbers separated by single spaces:
//      FRAME X Y MODE ROTATION WIDTH HEIGHT RED GREEN BLUE ALPHA
//      Numbers are decimal reals: optional sign, digits, optional '.' and digits, optional exponent
//      (E or e, optional sign, digits). Two spaces in a row make an empty field between them; an empty,
//      missing or malformed field reads as 0. FRAME and MODE are rounded to the nearest integer,
//      halves to the even neighbour; MODE keeps its low 8 bits (0 linear, 1 ease-out, 2 ease-in).
//      Colours and alpha run from 0 to 255.
//
// Example: one plain white layer covering the overlay space, fading in over 100 frames:
//   1
//   0
//   feher.tga
//   (any text)
//   (any text)
//   2
//   2
//   0 512 384 0 0 1024 768 255 255 255 0
//   100 512 384 0 0 1024 768 255 255 255 255
#pragma once
#include <stdint.h>

#include "Modules/Base/shortstring.h"

// Largest key count of a layer and layer count of an interface that a file may give.
constexpr int32_t ife_max_keys = 10001;
constexpr int32_t ife_max_layers = 1001;

// One keyframe: every value of a layer at one frame.
struct ife_keys {
  int32_t FRAME;   // position on the interface's time axis
  float X;         // centre of the rectangle, overlay space
  float Y;         // centre, 0 at the bottom, 768 at the top
  uint8_t MODE;    // interpolation to the next key: 0 linear, 1 ease-out, 2 ease-in
  float ROTATION;  // about the screen normal, degrees
  float WIDTH;     // full width
  float HEIGHT;    // full height
  float RED;       // colour and opacity, 0 to 255
  float GREEN;
  float BLUE;
  float ALPHA;
};

// One layer.
struct ife_layer {
  shortstring IMAGEFILE;  // image name relative to the texture directory, or "RT" or "GLOW"
  shortstring TEXT1;      // stored, not used
  shortstring TEXT2;      // stored, not used
  int32_t TEXTURE;        // OpenGL texture name drawn on the layer
  int32_t KEYCOUNT;       // number of keys
  uint8_t BLEND;          // blend mode (see above)
  ife_keys* KEYS;         // KEYCOUNT keys in file order; block tagged "Animation keys for interface"
};

// One loaded file; all zero when empty.
struct ife_interface {
  int32_t LAYERCOUNT;  // number of layers
  int32_t HEADERVALUE; // the file's second number, stored, not used
  ife_layer* LAYERS;   // LAYERCOUNT layers in drawing order; block tagged "Interface layers"
};
