// txman: the texture manager. A fixed table of texture slots shared by file name and texture type:
// a second request for a file already loaded in the same type returns the same OpenGL texture name and
// counts one more user; each unload counts one user less and deletes the texture with its last user.
// Images are read by the texture loader module and uploaded here.
#pragma once
#include <stdint.h>

#include <string>

#include "Modules/Base/shortstring.h"

struct TXBITMAP;  // the texture loader's decoded image (Modules/TL/TL.h)

// One texture slot.
struct TXNODE {
  shortstring NAME;   // the file name exactly as requested; "empty" in a cleared slot
  int32_t TEXTURE;    // OpenGL texture name; 0 in a cleared slot, kept when the slot is freed
  uint8_t UPLOADED;   // the slot holds a texture that is ready
  uint8_t EMPTY;      // the slot is free for a new request
  int32_t TEXTTYPE;   // texture type of the request; 3 in a cleared slot
  int32_t REQS;       // outstanding requests (users)
  int32_t DATATYPE;   // bits per pixel of the uploaded image
};

// Number of texture slots (indexes 0 to 1000).
constexpr int32_t txman_slots = 1001;
extern TXNODE TEXTURES[txman_slots];

// Texture types: 0 nearest, 1 linear (a single level, or the stored levels), 2 nearest with nearest
// mipmap, 3 linear with linear mipmaps (mipmapped); any other type uploads nothing.

// Clears every slot without any OpenGL call.
void TXMAN_INIT();
// The OpenGL texture name of FILENAME in TEXTURETYPE, read and uploaded on its first request (the new
// texture is left bound to GL_TEXTURE_2D). 0 when the file cannot be read or every slot is taken.
int32_t TXMAN_LOAD(const std::string& filename, int32_t texturetype);
// Releases one request of the texture with that OpenGL name; the last one deletes the texture.
void TXMAN_UNLOAD(int32_t texture);
// Bits per pixel of the image behind an OpenGL texture name; 0 when no live slot holds it.
int32_t TXMAN_DATATYPE(int32_t texture);
// Uploads SMP to the texture bound to GL_TEXTURE_2D: TYP 0 builds mipmaps, any other value a single
// level; stored levels and block-compressed levels are uploaded as they are.
void TXMAN_UPLOAD(TXBITMAP* SMP, int32_t TYP);
// Writes a text report of every slot in use to FILENAME; nothing when it cannot be created.
void TXMAN_INFO(const std::string& filename);
// Deletes every live texture and clears every slot.
void TXMAN_RELEASE_ALL();
// Reads and uploads again the image of every live slot (the OpenGL names may change).
void TXMAN_RELOAD_ALL();

// Reads FILENAME again and uploads it into every live slot of that name (any texture type), keeping
// their OpenGL names, so that every holder of the texture shows the new image. False, with the loader's
// log line, when the file cannot be read: the slots keep their old image. True too when no slot holds it.
bool txman_reload(const std::string& filename);

// The unit's start-up: clears the table.
void txman_init();
