// Pixels in and out: pixel storage, glReadPixels in the formats and types GL 1.x has (ES reads RGBA
// bytes only), glGetTexImage through a frame buffer object, the raster position and glDrawPixels.
#include <math.h>

#include "entry.h"
#include "layer.h"

namespace glp {

// Moves pixels between the caller's memory and OpenGL ES, which reads back only RGBA bytes. Read
// paths fetch RGBA bytes into a scratch buffer of the context and then repack them under the pack
// state; plain RGBA byte reads go straight to the caller, and stencil is rebuilt from colour by
// drawing one pass per bit. Drawing goes the other way: the image becomes a texture on a quad
// placed at the raster position, which the raster and window position calls record beforehand. The
// helpers that draw change the shared context state and matrices, and put them back before
// returning.
int gl_components(GLenum format) {
  switch (format) {
    case GL_RGB: case GL_BGR: return 3;
    case GL_RGBA: case GL_BGRA: return 4;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 1;
  }
}

// Size in bytes of one component. The default of 4 covers GL_FLOAT and the 32-bit integer types,
// and a type not listed here also counts as 4, so callers have to check the type themselves.
int gl_type_size(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE: case GL_BYTE: return 1;
    case GL_UNSIGNED_SHORT: case GL_SHORT: return 2;
    case GL_DOUBLE: return 8;
    default: return 4;
  }
}

namespace {

// Writes the W x H RGBA bytes RGBA to DST in FORMAT and TYPE under the pack state.
void pack_pixels(Context& c, const uint8_t* rgba, GLsizei w, GLsizei h, GLenum format, GLenum type, void* dst) {
  // The source is tightly packed, w * 4 bytes a row with no padding. Only the destination follows
  // the pack state, so the two offsets are computed separately.
  const PixelStore& p = c.c.pack;
  const int comps = gl_components(format);
  const int tsize = gl_type_size(type);
  // A row length of 0 means the rows are as long as the image. A larger one leaves the remaining
  // pixels of each destination row untouched.
  const int row_pixels = p.row_length > 0 ? p.row_length : w;
  size_t row_bytes = static_cast<size_t>(row_pixels) * comps * tsize;
  const size_t a = static_cast<size_t>(p.alignment);
  // Rounds the row up to the alignment. Five GL_RGB byte pixels take 15 bytes, and with alignment
  // 4 that gives (15 + 3) / 4 * 4 = 16. Components at least as large as the alignment need no
  // padding, because their rows are already a multiple of it.
  if (static_cast<size_t>(tsize) < a) row_bytes = (row_bytes + a - 1) / a * a;
  // Skipped rows count in padded rows and skipped pixels in whole pixels, so row_bytes must be
  // final before this line.
  uint8_t* base = static_cast<uint8_t*>(dst) + p.skip_rows * row_bytes + static_cast<size_t>(p.skip_pixels) * comps * tsize;
  for (GLsizei y = 0; y < h; y++) {
    uint8_t* row = base + y * row_bytes;
    for (GLsizei x = 0; x < w; x++) {
      const uint8_t* s = rgba + (static_cast<size_t>(y) * w + x) * 4;
      float v[4];
      int n = 0;
      switch (format) {
        case GL_RGB: v[0] = s[0], v[1] = s[1], v[2] = s[2], n = 3; break;
        case GL_BGR: v[0] = s[2], v[1] = s[1], v[2] = s[0], n = 3; break;
        case GL_BGRA: v[0] = s[2], v[1] = s[1], v[2] = s[0], v[3] = s[3], n = 4; break;
        case GL_RED: v[0] = s[0], n = 1; break;
        case GL_GREEN: v[0] = s[1], n = 1; break;
        case GL_BLUE: v[0] = s[2], n = 1; break;
        case GL_ALPHA: v[0] = s[3], n = 1; break;
        // GL defines luminance on reading as the sum of red, green and blue, not an average, and
        // the sum can pass the byte range: 100 + 100 + 100 = 300 is stored as 255.
        case GL_LUMINANCE: v[0] = fminf(255.0f, static_cast<float>(s[0] + s[1] + s[2])), n = 1; break;
        case GL_LUMINANCE_ALPHA: v[0] = fminf(255.0f, static_cast<float>(s[0] + s[1] + s[2])), v[1] = s[3], n = 2; break;
        default: v[0] = s[0], v[1] = s[1], v[2] = s[2], v[3] = s[3], n = 4; break;
      }
      uint8_t* d = row + static_cast<size_t>(x) * comps * tsize;
      for (int k = 0; k < n; k++) {
        switch (type) {
          // The values in v run from 0 to 255, and each type stretches them so that 255 reaches
          // its maximum: 1.0 for float, 255 * 257 = 65535 for short, 255 * 16843009 = 4294967295
          // for int. The int case multiplies after the cast, since a float could not hold the
          // product exactly.
          case GL_FLOAT: reinterpret_cast<float*>(d)[k] = v[k] / 255.0f; break;
          case GL_UNSIGNED_SHORT: reinterpret_cast<uint16_t*>(d)[k] = static_cast<uint16_t>(v[k] * 257.0f); break;
          case GL_UNSIGNED_INT: reinterpret_cast<uint32_t*>(d)[k] = static_cast<uint32_t>(v[k]) * 16843009u; break;
          default: d[k] = static_cast<uint8_t>(v[k]); break;
        }
      }
    }
  }
}

// Depth and stencil pass here because they are legal formats. ReadPixels branches on both before
// it reaches pack_pixels, and depth then fails with GL_INVALID_OPERATION instead of
// GL_INVALID_ENUM.
bool valid_read_format(GLenum f) {
  switch (f) {
    case GL_RGB: case GL_RGBA: case GL_BGR: case GL_BGRA: case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA:
    case GL_LUMINANCE: case GL_LUMINANCE_ALPHA: case GL_DEPTH_COMPONENT: case GL_STENCIL_INDEX:
      return true;
    default: return false;
  }
}

}  // namespace

namespace {

// Draws a quad over the whole viewport with the current ES fixed state and our program for TEXTURED
// (the blit texture, replacing) or plain white, with identity matrices; our state is left as found.
void draw_viewport_quad(Context& c, bool textured) {
  // The whole server state is copied, so the fields below can be changed freely. The matrix stacks
  // are not covered by this copy, which is why their top entries are kept separately.
  const ServerState saved = c.s;
  const Mat4 mv = c.modelview.top(), pr = c.projection.top(), tm = c.texture_matrix.top();
  ServerState& s = c.s;
  const bool keep_clip[6] = {};
  // Turns off all six user clip planes, which could otherwise cut away part of the quad.
  memcpy(s.enable.clip_plane, keep_clip, sizeof keep_clip);
  // Each of these could change or discard the quad's fragments, while read_stencil relies on exact
  // white in the marking passes and on unchanged texels when the colours are drawn back.
  s.enable.lighting = s.enable.fog = s.enable.alpha_test = s.enable.texgen_s = s.enable.texgen_t = false;
  s.enable.texture_2d = textured;
  s.texture.bound_2d = c.blit_texture;
  s.texture.env_mode = GL_REPLACE;
  c.modelview.top() = c.projection.top() = c.texture_matrix.top() = mat_identity();
  // The tops were written directly, so each stack has to be told of the change, here before the
  // draw and again after the restore.
  matrix_changed(c.modelview);
  matrix_changed(c.projection);
  matrix_changed(c.texture_matrix);
  Vertex v[6];
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const int order[6] = {0, 1, 3, 1, 2, 3};
  for (int i = 0; i < 6; i++) {
    const float* k = corners[order[i]];
    // Positions are already clip coordinates, with w = 1. Texture coordinates map -1..1 to 0..1,
    // so the corner (-1, 1) samples (0, 1) and the first image row lands at the bottom, matching
    // the order in which ES reads rows.
    v[i] = Vertex{{k[0], k[1], 0, 1}, {1, 1, 1, 1}, {0, 0, 1}, {(k[0] + 1) / 2, (k[1] + 1) / 2, 0, 1}};
  }
  draw_vertices(v, 6, PrimClass::triangles);
  c.s = saved;
  c.modelview.top() = mv;
  c.projection.top() = pr;
  c.texture_matrix.top() = tm;
  matrix_changed(c.modelview);
  matrix_changed(c.projection);
  matrix_changed(c.texture_matrix);
}

// glReadPixels of stencil indices, which ES 2.0 cannot read: one pass per stencil bit marks the pixels
// that have it (stencil test EQUAL on that bit) in the colour buffer and reads them back; the colour
// buffer's pixels are saved before and drawn back after, and the ES state restored from our record.
void read_stencil(Context& c, GLint x, GLint y, GLsizei w, GLsizei h, GLenum type, void* pixels) {
  const size_t n = static_cast<size_t>(w) * h;
  // scratch2 holds the saved colours until they are drawn back at the end, so the passes must read
  // into the other buffer, scratch.
  c.scratch2.resize(n * 4);
  c.scratch.resize(n * 4);
  es.PixelStorei(GL_PACK_ALIGNMENT, 4);
  es.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, c.scratch2.data());  // the colours, kept
  std::vector<uint8_t>& stencil = c.expand_bytes;
  stencil.assign(n, 0);
  const GLint* vp = c.s.viewport.viewport;
  // The viewport becomes the rectangle being read, so the quad from -1 to 1 covers just those
  // pixels.
  es.Viewport(x, y, w, h);
  // Depth test, blending, culling and dithering could each drop or alter the white fragments, and
  // the result must depend on the stencil test alone.
  es.Disable(GL_DEPTH_TEST);
  es.Disable(GL_BLEND);
  es.Disable(GL_CULL_FACE);
  es.Disable(GL_DITHER);
  // glClear ignores the viewport, so without the scissor the clears below would wipe colours
  // outside the saved rectangle, which are not drawn back.
  es.Enable(GL_SCISSOR_TEST);
  es.Scissor(x, y, w, h);
  es.ColorMask(1, 1, 1, 1);
  // The marking quads must leave depth and stencil as they are. A stencil write would also spoil
  // the bits that later passes have yet to read.
  es.DepthMask(0);
  es.StencilMask(0);
  es.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // Without stencil bits the loop does not run and all indices stay 0.
  const int bits = c.es_stencil_bits > 0 ? c.es_stencil_bits : 0;
  for (int b = 0; b < bits; b++) {
    es.Disable(GL_STENCIL_TEST);
    es.ClearColor(0, 0, 0, 0);
    es.Clear(GL_COLOR_BUFFER_BIT);
    es.Enable(GL_STENCIL_TEST);
    // Reference and mask are the same single bit, so a pixel passes when that bit is set, whatever
    // the others hold. A stencil value of 5 passes for b = 0 and b = 2, and the results combine as
    // 1 | 4 = 5.
    es.StencilFunc(GL_EQUAL, 1 << b, 1u << b);
    draw_viewport_quad(c, false);
    es.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, c.scratch.data());
    for (size_t i = 0; i < n; i++)
      if (c.scratch[i * 4] > 127) stencil[i] |= static_cast<uint8_t>(1 << b);
  }
  // The colours back, through the layer's own texture.
  es.Disable(GL_STENCIL_TEST);
  // The texture is made on first use and 0 means there is none yet. Its name is its index in the
  // texture list, so the size has to be taken before the new entry is added.
  if (!c.blit_texture) {
    c.blit_texture = static_cast<GLuint>(c.textures.size());
    c.textures.emplace_back();
  }
  TextureObject* t = texture_object(c.blit_texture, true);
  if (!t->es_name) es.GenTextures(1, &t->es_name);
  bind_es_texture(t->es_name);
  es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // These calls go directly to ES, so the object's record is updated by hand to match. If it were
  // left stale, the record and the real ES texture would disagree about filter, wrap, size and
  // format.
  t->es_sampler[0] = t->es_sampler[1] = GL_NEAREST;
  t->es_sampler[2] = t->es_sampler[3] = GL_CLAMP_TO_EDGE;
  es.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  es.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, c.scratch2.data());
  t->level[0].width = w;
  t->level[0].height = h;
  t->level[0].internal_format = GL_RGBA;
  t->min_filter = t->mag_filter = GL_NEAREST;
  t->wrap_s = t->wrap_t = GL_CLAMP_TO_EDGE;
  t->es_format = GL_RGBA;
  draw_viewport_quad(c, true);
  (void)vp;
  // Everything above changed ES directly, so this has to come after the last draw and before
  // control returns to the caller.
  sync_es(c);
  // The indices in the asked type under the pack state.
  const PixelStore& p = c.c.pack;
  const int tsize = gl_type_size(type);
  const int row_pixels = p.row_length > 0 ? p.row_length : w;
  // Same layout rule as in pack_pixels with one component per pixel: five byte indices under
  // alignment 4 take 8 bytes a row.
  size_t row_bytes = static_cast<size_t>(row_pixels) * tsize;
  const size_t a = static_cast<size_t>(p.alignment);
  if (static_cast<size_t>(tsize) < a) row_bytes = (row_bytes + a - 1) / a * a;
  uint8_t* base = static_cast<uint8_t*>(pixels) + p.skip_rows * row_bytes + static_cast<size_t>(p.skip_pixels) * tsize;
  for (GLsizei yy = 0; yy < h; yy++)
    for (GLsizei xx = 0; xx < w; xx++) {
      const uint8_t s = stencil[static_cast<size_t>(yy) * w + xx];
      uint8_t* d = base + yy * row_bytes + static_cast<size_t>(xx) * tsize;
      switch (type) {
        // Indices are stored as plain numbers, not scaled like colours: index 5 becomes 5.0 as a
        // float and 5 as a short.
        case GL_FLOAT: *reinterpret_cast<float*>(d) = s; break;
        case GL_UNSIGNED_SHORT: *reinterpret_cast<uint16_t*>(d) = s; break;
        case GL_UNSIGNED_INT: *reinterpret_cast<uint32_t*>(d) = s; break;
        default: *d = s;
      }
    }
}

}  // namespace

void GLP_APIENTRY PixelStorei(GLenum pname, GLint param) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  PixelStore* s = nullptr;
  // The first switch only chooses the pack or unpack record, and the second checks and stores the
  // value. An unknown name falls to unpack here but ends in GL_INVALID_ENUM below, with nothing
  // written.
  switch (pname) {
    case GL_PACK_ALIGNMENT: case GL_PACK_ROW_LENGTH: case GL_PACK_SKIP_ROWS: case GL_PACK_SKIP_PIXELS:
    case GL_PACK_SWAP_BYTES: case GL_PACK_LSB_FIRST:
      s = &c.c.pack;
      break;
    default: s = &c.c.unpack;
  }
  switch (pname) {
    case GL_PACK_ALIGNMENT:
    case GL_UNPACK_ALIGNMENT:
      // The check comes before the store, so a rejected value leaves the old one in force. Row
      // padding divides by the alignment, so it must never become 0.
      if (param != 1 && param != 2 && param != 4 && param != 8) return set_error(GL_INVALID_VALUE);
      s->alignment = param;
      break;
    case GL_PACK_ROW_LENGTH: case GL_UNPACK_ROW_LENGTH:
      if (param < 0) return set_error(GL_INVALID_VALUE);
      s->row_length = param;
      break;
    case GL_PACK_SKIP_ROWS: case GL_UNPACK_SKIP_ROWS:
      if (param < 0) return set_error(GL_INVALID_VALUE);
      s->skip_rows = param;
      break;
    case GL_PACK_SKIP_PIXELS: case GL_UNPACK_SKIP_PIXELS:
      if (param < 0) return set_error(GL_INVALID_VALUE);
      s->skip_pixels = param;
      break;
    case GL_PACK_SWAP_BYTES: case GL_UNPACK_SWAP_BYTES: s->swap_bytes = param != 0; break;
    case GL_PACK_LSB_FIRST: case GL_UNPACK_LSB_FIRST: s->lsb_first = param != 0; break;
    default: set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY PixelStoref(GLenum pname, GLfloat param) { PixelStorei(pname, static_cast<GLint>(param)); }

void GLP_APIENTRY ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (w < 0 || h < 0) return set_error(GL_INVALID_VALUE);
  if (!valid_read_format(format)) return set_error(GL_INVALID_ENUM);
  if (type != GL_UNSIGNED_BYTE && type != GL_FLOAT && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT)
    return set_error(GL_INVALID_ENUM);
  ensure_es_objects();
  // Drawing still held back by the layer has to reach the frame buffer first, or the read would
  // miss it.
  flush_if_pending();
  if (w == 0 || h == 0 || !pixels) return;
  if (format == GL_DEPTH_COMPONENT) {
    // ES 2.0 cannot read depth values back.
    return set_error(GL_INVALID_OPERATION);
  }
  if (format == GL_STENCIL_INDEX) return read_stencil(c, x, y, w, h, type, pixels);
  const PixelStore& p = c.c.pack;
  // ES 2.0 knows the pack alignment but no row length or skips, so the direct read is possible
  // only while those are 0. Anything else goes through the scratch buffer.
  if (format == GL_RGBA && type == GL_UNSIGNED_BYTE && p.row_length == 0 && p.skip_pixels == 0 && p.skip_rows == 0) {
    es.PixelStorei(GL_PACK_ALIGNMENT, p.alignment);
    es.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  c.scratch2.resize(static_cast<size_t>(w) * h * 4);
  // RGBA byte rows are always a multiple of 4, so alignment 4 adds no padding and the buffer has
  // the tight layout pack_pixels expects.
  es.PixelStorei(GL_PACK_ALIGNMENT, 4);
  es.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, c.scratch2.data());
  if (c.es_alpha_bits == 0) {
    // Without alpha bits GL reads alpha 1 (ES does the same; kept for drivers that do not).
    for (size_t i = 3, n = c.scratch2.size(); i < n; i += 4) c.scratch2[i] = 255;
  }
  pack_pixels(c, c.scratch2.data(), w, h, format, type, pixels);
}

void GLP_APIENTRY GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) return set_error(GL_INVALID_ENUM);
  if (level < 0 || level >= TextureObject::kLevels) return set_error(GL_INVALID_VALUE);
  TextureObject* t = texture_object(c.s.texture.bound_2d, true);
  const TextureLevel& l = t->level[level];
  // A level without a size, or a texture ES has no object for, has nothing to read; the caller's
  // memory stays untouched and no error is set.
  if (!l.width || !l.height || !t->es_name) return;
  flush_if_pending();
  ensure_es_objects();
  // Read back through a frame buffer object with the level as its colour buffer.
  GLint previous = 0;
  // The caller's frame buffer may be something other than 0, so the binding is asked for and put
  // back after the read.
  es.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  if (!c.read_fbo) es.GenFramebuffers(1, &c.read_fbo);
  es.BindFramebuffer(GL_FRAMEBUFFER, c.read_fbo);
  es.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->es_name, level);
  c.scratch2.resize(static_cast<size_t>(l.width) * l.height * 4);
  if (es.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    es.PixelStorei(GL_PACK_ALIGNMENT, 4);
    es.ReadPixels(0, 0, l.width, l.height, GL_RGBA, GL_UNSIGNED_BYTE, c.scratch2.data());
    // These formats store no alpha, and GL defines the missing alpha as 1.
    if (t->es_format == GL_RGB || t->es_format == GL_LUMINANCE)
      for (size_t i = 3, n = c.scratch2.size(); i < n; i += 4) c.scratch2[i] = 255;
  } else {
    // ES may refuse to render to the level's format. The caller then gets zeros instead of
    // whatever an earlier read left in the scratch buffer.
    memset(c.scratch2.data(), 0, c.scratch2.size());
  }
  // Detached while read_fbo is still bound, so the long-lived frame buffer object does not hold on
  // to the caller's texture.
  es.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  es.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  bind_es_texture(t->es_name);
  pack_pixels(c, c.scratch2.data(), l.width, l.height, format, type, pixels);
}

// ---- Raster position ----

namespace {

void set_raster_window(Context& c, float x, float y, float z, bool valid) {
  CurrentState& cur = c.s.current;
  cur.raster_pos[0] = x;
  cur.raster_pos[1] = y;
  cur.raster_pos[2] = z;
  cur.raster_pos[3] = 1;
  cur.raster_valid = valid;
  // Colour and texture coordinates are copied at the moment the position is set, so later changes
  // to the current values do not affect it. The distance is left to the callers, which set it
  // afterwards.
  memcpy(cur.raster_color, cur.color, 16);
  memcpy(cur.raster_texcoord, cur.texcoord, 16);
}

}  // namespace

void GLP_APIENTRY RasterPos4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  const float obj[4] = {x, y, z, w};
  float eye[4], clip[4];
  mat_transform(c.modelview.top(), obj, eye);
  mat_transform(c.projection.top(), eye, clip);
  // Valid when the point lies inside the view volume and on the kept side of every clip plane.
  bool valid = clip[3] > 0 || clip[3] < 0 ? true : false;
  // Tests -w <= x, y, z <= w. A negative w can never satisfy both sides, so only points with w
  // above 0 get past this loop and the division below cannot meet 0.
  for (int k = 0; k < 3 && valid; k++) valid = clip[k] >= -clip[3] && clip[k] <= clip[3];
  for (int i = 0; i < 6 && valid; i++)
    if (c.s.enable.clip_plane[i]) {
      const float* p = c.s.transform.clip_plane[i];
      // Clip planes are tested against the eye coordinates, before projection. A point exactly on
      // the plane gives 0 and is kept.
      valid = p[0] * eye[0] + p[1] * eye[1] + p[2] * eye[2] + p[3] * eye[3] >= 0;
    }
  if (!valid) {
    // Only the flag is cleared; the previous position, colour and distance remain stored.
    c.s.current.raster_valid = false;
    return;
  }
  const GLint* vp = c.s.viewport.viewport;
  const double* dr = c.s.viewport.depth_range;
  const float nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
  // Maps -1..1 onto the viewport: with origin 0 and width 640, nx = 0 gives (0 + 1) * 640 * 0.5 =
  // 320. Depth is mapped onto the depth range in the same way.
  const float wx = vp[0] + (nx + 1) * vp[2] * 0.5f;
  const float wy = vp[1] + (ny + 1) * vp[3] * 0.5f;
  const float wz = static_cast<float>(dr[0] + (nz + 1) * (dr[1] - dr[0]) * 0.5);
  set_raster_window(c, wx, wy, wz, true);
  c.s.current.raster_distance = sqrtf(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
}

void GLP_APIENTRY RasterPos2f(GLfloat x, GLfloat y) { RasterPos4f(x, y, 0, 1); }
void GLP_APIENTRY RasterPos2i(GLint x, GLint y) { RasterPos4f(static_cast<float>(x), static_cast<float>(y), 0, 1); }
void GLP_APIENTRY RasterPos3f(GLfloat x, GLfloat y, GLfloat z) { RasterPos4f(x, y, z, 1); }

void GLP_APIENTRY WindowPos3f(GLfloat x, GLfloat y, GLfloat z) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  const double* dr = c.s.viewport.depth_range;
  // Window coordinates skip the matrices and clip tests, so the position is always valid. Only z
  // is mapped: 0.25 in a depth range of 0.5 to 1 becomes 0.625.
  set_raster_window(c, x, y, static_cast<float>(dr[0] + z * (dr[1] - dr[0])), true);
  c.s.current.raster_distance = 0;
}
void GLP_APIENTRY WindowPos2i(GLint x, GLint y) { WindowPos3f(static_cast<float>(x), static_cast<float>(y), 0); }
void GLP_APIENTRY WindowPos2f(GLfloat x, GLfloat y) { WindowPos3f(x, y, 0); }

// glDrawPixels: the image as a texture on a window-aligned quad at the raster position, drawn with the
// current fragment state but without texturing, lighting or texture generation (pixels carry their
// own colour), at the raster position's depth.
void GLP_APIENTRY DrawPixels(GLsizei w, GLsizei h, GLenum format, GLenum type, const void* pixels) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (w < 0 || h < 0) return set_error(GL_INVALID_VALUE);
  if (format != GL_RGB && format != GL_RGBA && format != GL_BGR && format != GL_BGRA && format != GL_LUMINANCE &&
      format != GL_LUMINANCE_ALPHA && format != GL_ALPHA)
    return set_error(GL_INVALID_ENUM);
  flush_if_pending();
  // With an invalid raster position GL draws nothing and reports no error, so this test comes
  // after the argument checks, which do report.
  if (!c.s.current.raster_valid || w == 0 || h == 0 || c.render_mode != GL_RENDER) return;
  ensure_es_objects();
  // Upload into the layer's own texture object (a name the caller never sees).
  const GLuint saved_bound = c.s.texture.bound_2d;
  // Taken before the bind below, so it still holds the caller's texture binding and enables.
  const ServerState saved = c.s;
  if (!c.blit_texture) {
    c.blit_texture = static_cast<GLuint>(c.textures.size());
    c.textures.emplace_back();
  }
  // The calls that follow act on the bound texture, so the layer's texture must be bound first or
  // the caller's own image would be overwritten.
  BindTexture(GL_TEXTURE_2D, c.blit_texture);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, format, type, pixels);
  // A quad in window coordinates through identity-free matrices: clip = window mapped back.
  ServerState& s = c.s;
  s.enable.lighting = false;
  s.enable.texgen_s = s.enable.texgen_t = false;
  s.enable.texture_2d = true;
  s.enable.fog = saved.enable.fog;
  // Replacing makes the texel the fragment colour, so the white of the vertices has no effect.
  s.texture.env_mode = GL_REPLACE;
  const Mat4 mv = c.modelview.top(), pr = c.projection.top(), tm = c.texture_matrix.top();
  const GLint* vp = s.viewport.viewport;
  c.modelview.top() = mat_identity();
  c.texture_matrix.top() = mat_identity();
  Mat4 o = mat_identity();
  // Scale and offset turn window coordinates into clip coordinates, undoing the viewport mapping.
  // For a viewport at 100 with width 200, x = 100 gives 1 - 1 - 1 = -1 and x = 300 gives 3 - 2 =
  // 1.
  o.m[0] = 2.0f / vp[2];
  o.m[5] = 2.0f / vp[3];
  o.m[12] = -1.0f - 2.0f * vp[0] / vp[2];
  o.m[13] = -1.0f - 2.0f * vp[1] / vp[3];
  c.projection.top() = o;
  matrix_changed(c.modelview);
  matrix_changed(c.projection);
  matrix_changed(c.texture_matrix);
  const float x0 = s.current.raster_pos[0], y0 = s.current.raster_pos[1];
  const float z = s.current.raster_pos[2] * 2 - 1;
  // The quad is as many window units wide and high as the image has pixels, so one texel covers
  // one pixel, with the first row at the bottom.
  const float x1 = x0 + w, y1 = y0 + h;
  const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
  Vertex v[6];
  const int order[6] = {0, 1, 3, 1, 2, 3};
  for (int i = 0; i < 6; i++) {
    const float* k = corners[order[i]];
    v[i] = Vertex{{k[0], k[1], z, 1}, {1, 1, 1, 1}, {0, 0, 1}, {k[2], k[3], 0, 1}};
  }
  draw_vertices(v, 6, PrimClass::triangles);
  // The restore has to wait until the quad is drawn, because the draw uses these matrices and the
  // changed state.
  c.modelview.top() = mv;
  c.projection.top() = pr;
  c.texture_matrix.top() = tm;
  matrix_changed(c.modelview);
  matrix_changed(c.projection);
  matrix_changed(c.texture_matrix);
  c.s = saved;
  c.s.texture.bound_2d = saved_bound;
  TextureObject* t = texture_object(saved_bound, true);
  // Restoring the record does not touch ES, where the layer's texture is still bound, so the
  // caller's texture is bound again here if it has an ES object.
  if (t->es_name) bind_es_texture(t->es_name);
}

void GLP_APIENTRY Finish() {
  Context& c = current();
  // The layer's own held-back drawing must be handed to ES first, otherwise glFinish would return
  // before that drawing was even submitted.
  if (!outside_begin_end_and_flush(c)) return;
  es.Finish();
}

void GLP_APIENTRY Flush() {
  Context& c = current();
  if (!outside_begin_end_and_flush(c)) return;
  es.Flush();
}

}  // namespace glp
