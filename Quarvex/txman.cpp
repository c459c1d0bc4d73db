// The texture manager: slots shared by file name and texture type, request counting, upload of the
// texture loader's images and the text report.
#include "Quarvex/txman.h"

#include <stdio.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "Modules/TL/TL.h"
#include "path_open.h"

TXNODE TEXTURES[txman_slots];

namespace {

bool live(const TXNODE& n) { return !n.EMPTY && n.UPLOADED; }

bool name_is(const TXNODE& n, const std::string& name) {
  return n.NAME.len == name.size() && name.compare(0, name.size(), n.NAME.chars, n.NAME.len) == 0;
}

void clear_slot(TXNODE& n) {
  ss_set(n.NAME, "empty");
  n.TEXTURE = 0;
  n.UPLOADED = 0;
  n.EMPTY = 1;
  n.TEXTTYPE = 3;
  n.REQS = 0;
}

// Tells the texture loader which block-compressed formats the GL takes, so that it hands out
// compressed levels only in those.
void send_format_options() {
  if (!TXOPTIONS) return;
  TXOPTIONS(0x83F0, GLHAVEDXT1 ? 1 : 0);
  TXOPTIONS(0x83F2, GLHAVEDXT3 ? 1 : 0);
  TXOPTIONS(0x83F3, GLHAVEDXT5 ? 1 : 0);
}

void delete_texture(int32_t texture) {
  GLuint name = static_cast<GLuint>(texture);
  glDeleteTextures(1, &name);
}

// Binds the slot's texture and uploads IMAGE with the filters of its TEXTTYPE; types outside 0 to 3
// get neither filters nor image data.
int32_t upload_texture(TXNODE& slot, PXBITMAP image);

// Generates a texture name, binds it and uploads IMAGE as upload_texture does. Returns the new name.
int32_t create_texture(TXNODE& slot, PXBITMAP image) {
  GLuint name = 0;
  glGenTextures(1, &name);
  slot.TEXTURE = static_cast<int32_t>(name);
  return upload_texture(slot, image);
}

int32_t upload_texture(TXNODE& slot, PXBITMAP image) {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(slot.TEXTURE));
  slot.DATATYPE = image->BPP;
  switch (slot.TEXTTYPE) {
    case 0:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      TXMAN_UPLOAD(image, 1);
      break;
    case 1:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      TXMAN_UPLOAD(image, 1);
      break;
    case 2:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
      TXMAN_UPLOAD(image, 0);
      break;
    case 3:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      TXMAN_UPLOAD(image, 0);
      break;
    default:
      break;
  }
  slot.UPLOADED = 1;
  return slot.TEXTURE;
}

void release_image(PXBITMAP& image) {
  if (TXFREE) TXFREE(&image);
}

}  // namespace

void TXMAN_INIT() {
  for (TXNODE& n : TEXTURES) clear_slot(n);
}

void txman_init() { TXMAN_INIT(); }

int32_t TXMAN_LOAD(const std::string& FILENAME, int32_t texturetype) {
  // A name holds at most 255 characters: a longer one is cut once here, so that the lookup compares
  // the same name that a slot keeps, and the request finds its own slot again.
  const std::string filename = FILENAME.substr(0, 255);
  send_format_options();

  // The whole table is scanned; every live slot of this name and type counts the request.
  int32_t result = 0;
  for (TXNODE& n : TEXTURES) {
    if (name_is(n, filename) && n.TEXTTYPE == texturetype && live(n)) {
      result = n.TEXTURE;
      n.REQS += 1;
    }
  }
  if (result != 0) return result;

  TXNODE* slot = nullptr;
  for (TXNODE& n : TEXTURES) {
    if (n.EMPTY) {
      slot = &n;
      break;
    }
  }
  if (!slot) {
    LOG("Error occoured ! Texture Manager: no free texture slot. ( " + filename + " )");
    return 0;
  }
  ss_set(slot->NAME, filename);
  slot->EMPTY = 0;
  slot->TEXTTYPE = texturetype;
  slot->REQS = 1;

  PXBITMAP image = TXLOAD(filename);
  if (!image) {
    LOG("Error occoured ! Texture Loader Error. ( " + filename + " )");
    // Nothing was uploaded: the slot goes back to the free ones and the caller gets no texture.
    slot->EMPTY = 1;
    slot->UPLOADED = 0;
    slot->REQS = 0;
    return 0;
  }
  int32_t texture = create_texture(*slot, image);
  release_image(image);
  return texture;
}

void TXMAN_UPLOAD(TXBITMAP* SMP, int32_t TYP) {
  // The record holds room for 13 levels; a larger count from the loader is not trusted.
  int32_t levels = SMP->MIPMAP;
  if (levels > 13) levels = 13;
  int32_t w = SMP->WIDTH;
  int32_t h = SMP->HEIGHT;

  if (SMP->TYP == 5) {
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    for (int32_t level = 0; level < levels; ++level) {
      if (w < 1) w = 1;
      if (h < 1) h = 1;
      if (glCompressedTexImage2DARB)
        glCompressedTexImage2DARB(GL_TEXTURE_2D, level, static_cast<GLenum>(SMP->SUBTYPE), w, h, 0,
                                  SMP->IMAGESIZE[level], SMP->IMAGE[level]);
      w /= 2;
      h /= 2;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, SMP->MIPMAP - 1);
    return;
  }

  GLenum format = SMP->SUBTYPE == 0 ? GL_RGB : GL_RGBA;
  GLint components = SMP->BPP / 8;
  if (SMP->MIPMAP > 1) {
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    for (int32_t level = 0; level < levels; ++level) {
      if (w < 1) w = 1;
      if (h < 1) h = 1;
      glTexImage2D(GL_TEXTURE_2D, level, components, w, h, 0, format, GL_UNSIGNED_BYTE,
                   SMP->IMAGE[level]);
      w /= 2;
      h /= 2;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, SMP->MIPMAP - 1);
  } else if (TYP == 0) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, SMP->WIDTH, SMP->HEIGHT, format, GL_UNSIGNED_BYTE,
                      SMP->IMAGE[0]);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, components, w < 1 ? 1 : w, h < 1 ? 1 : h, 0, format,
                 GL_UNSIGNED_BYTE, SMP->IMAGE[0]);
  }
}

void TXMAN_UNLOAD(int32_t texture) {
  for (TXNODE& n : TEXTURES) {
    if (n.TEXTURE != texture || !live(n)) continue;
    n.REQS -= 1;
    if (n.REQS < 1) {
      delete_texture(n.TEXTURE);
      n.EMPTY = 1;
      n.UPLOADED = 0;
    }
  }
}

int32_t TXMAN_DATATYPE(int32_t texture) {
  int32_t result = 0;
  for (const TXNODE& n : TEXTURES)
    if (n.TEXTURE == texture && live(n)) result = n.DATATYPE;
  return result;
}

void TXMAN_INFO(const std::string& filename) {
  FILE* f = path_fopen(filename.c_str(), "wb");
  if (!f) return;
  fputs("zelio!lorvantis texture management system\r\n", f);
  fputs(" \r\n", f);
  for (const TXNODE& n : TEXTURES) {
    if (n.EMPTY) continue;
    fwrite(n.NAME.chars, 1, n.NAME.len, f);
    fprintf(f, " OpenGL ref.:%d uploaded:%s type:%d reqs.:%d\r\n", static_cast<int>(n.TEXTURE),
            n.UPLOADED ? "TRUE" : "FALSE", static_cast<int>(n.TEXTTYPE), static_cast<int>(n.REQS));
  }
  fclose(f);
}

void TXMAN_RELEASE_ALL() {
  for (TXNODE& n : TEXTURES)
    if (live(n)) delete_texture(n.TEXTURE);
  for (TXNODE& n : TEXTURES) clear_slot(n);
}

void TXMAN_RELOAD_ALL() {
  send_format_options();
  for (TXNODE& n : TEXTURES) {
    if (!live(n)) continue;
    PXBITMAP image = TXLOAD(ss_str(n.NAME));
    if (!image) {
      LOG("Error occoured ! Texture Loader Error. (NIL RETURN VALUE)");
      // The slot keeps its old texture: a picture that was there stays there.
      continue;
    }
    delete_texture(n.TEXTURE);
    create_texture(n, image);
    release_image(image);
  }
}

bool txman_reload(const std::string& filename) {
  bool held = false;
  for (const TXNODE& n : TEXTURES)
    if (live(n) && name_is(n, filename)) held = true;
  if (!held) return true;
  send_format_options();
  PXBITMAP image = TXLOAD(filename);
  if (!image) {
    LOG("Error occoured ! Texture Loader Error. ( " + filename + " )");
    return false;
  }
  for (TXNODE& n : TEXTURES) {
    if (!live(n) || !name_is(n, filename)) continue;
    // A texture that had stored levels keeps no level limit for an image without them.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(n.TEXTURE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    upload_texture(n, image);
  }
  release_image(image);
  return true;
}
