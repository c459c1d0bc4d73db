// Texture objects: GL 1.x formats and pixel storage turned into what ES 2.0 takes (its internal format
// equals its format, and it knows no row length, skips or BGR), S3TC decoded where ES lacks it, the
// parameters ES does not have (maximum level, GL_CLAMP, automatic mipmaps) emulated, and the queries
// answered from our own record of each level.
#include "dxt.h"
#include "entry.h"
#include "layer.h"

namespace glp {

namespace {

// v & (v - 1) clears the lowest set bit, which leaves nothing for a power of two: 8 & 7 = 0, but 6
// & 5 = 4. Zero and negative values are false, so a level with no image counts as not a power of
// two.
bool power_of_two(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The block format of the S3TC internal format INTERNAL; false for any other format.
bool dxt_format(GLenum internal, DxtFormat* format) {
  // Also serves as the test for a compressed format: TexImage2D refuses what this accepts, and
  // CompressedTexImage2D refuses the rest. *FORMAT is left unset when the result is false.
  switch (internal) {
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT: *format = DxtFormat::dxt1; return true;
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT: *format = DxtFormat::dxt1_alpha; return true;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT: *format = DxtFormat::dxt3; return true;
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: *format = DxtFormat::dxt5; return true;
    default: return false;
  }
}

// The ES format that holds INTERNAL; 0 for an internal format we do not know.
GLenum es_format_for(GLint internal, bool* alpha_only) {
  *alpha_only = false;
  switch (internal) {
    // The plain numbers 1 to 4 are the component counts that GL 1.0 took as internal formats.
    // Sized formats such as GL_RGB5 or GL_RGBA4 lose their size here, since uploads go to ES as
    // one byte per component.
    case 1: case GL_LUMINANCE: case GL_LUMINANCE8: return GL_LUMINANCE;
    case 2: case GL_LUMINANCE_ALPHA: case GL_LUMINANCE8_ALPHA8: return GL_LUMINANCE_ALPHA;
    case GL_ALPHA: case GL_ALPHA8: *alpha_only = true; return GL_ALPHA;
    case 3: case GL_RGB: case GL_RGB8: case GL_RGB5: case GL_R3_G3_B2: case GL_RGB4: return GL_RGB;
    case 4: case GL_RGBA: case GL_RGBA8: case GL_RGBA4: case GL_RGB5_A1: return GL_RGBA;
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT: return GL_RGB;
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT: case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return GL_RGBA;
    default: return 0;
  }
}

// The default stands for GL_RGBA. The result has to agree with the number of bytes rgba_to_es
// writes, because convert_upload sizes its buffer and advances its output pointer by it.
int es_components(GLenum es_format) {
  switch (es_format) {
    case GL_LUMINANCE: case GL_ALPHA: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    default: return 4;
  }
}

// Keep this list in step with texel_to_rgba: that function takes any format it has no case for as
// GL_BLUE, and relies on this check having been made.
bool valid_source_format(GLenum f) {
  switch (f) {
    case GL_RGB: case GL_RGBA: case GL_BGR: case GL_BGRA: case GL_LUMINANCE: case GL_LUMINANCE_ALPHA:
    case GL_ALPHA: case GL_RED: case GL_GREEN: case GL_BLUE:
      return true;
    default: return false;
  }
}

// One source texel of FORMAT (components as bytes) as RGBA, as GL's unpacking defines it.
void texel_to_rgba(GLenum format, const uint8_t* p, uint8_t o[4]) {
  switch (format) {
    case GL_RGB: o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = 255; break;
    case GL_BGR: o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = 255; break;
    case GL_RGBA: o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = p[3]; break;
    case GL_BGRA: o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = p[3]; break;
    // Luminance is spread over red, green and blue, which lets rgba_to_es take it back from red
    // alone.
    case GL_LUMINANCE: o[0] = o[1] = o[2] = p[0], o[3] = 255; break;
    case GL_LUMINANCE_ALPHA: o[0] = o[1] = o[2] = p[0], o[3] = p[1]; break;
    case GL_ALPHA: o[0] = o[1] = o[2] = 0, o[3] = p[0]; break;
    case GL_RED: o[0] = p[0], o[1] = o[2] = 0, o[3] = 255; break;
    case GL_GREEN: o[1] = p[0], o[0] = o[2] = 0, o[3] = 255; break;
    // GL_BLUE, the one accepted format without a case of its own.
    default: o[2] = p[0], o[0] = o[1] = 0, o[3] = 255; break;
  }
}

// Luminance is the red component, not a weighted sum, as GL defines it: an RGB texel (200, 100,
// 50) stored as GL_LUMINANCE becomes 200. Components the ES format lacks are dropped.
void rgba_to_es(GLenum es_format, const uint8_t i[4], uint8_t* o) {
  switch (es_format) {
    case GL_LUMINANCE: o[0] = i[0]; break;
    case GL_ALPHA: o[0] = i[3]; break;
    case GL_LUMINANCE_ALPHA: o[0] = i[0], o[1] = i[3]; break;
    case GL_RGB: o[0] = i[0], o[1] = i[1], o[2] = i[2]; break;
    default: memcpy(o, i, 4);
  }
}

uint8_t to_byte(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// The W x H image PIXELS of FORMAT and TYPE under the unpack state, as tight rows of ES_FORMAT; nil
// when no conversion is needed (PIXELS go as they are, with *ALIGNMENT) or there are no pixels.
const uint8_t* convert_upload(Context& c, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* pixels,
                              GLenum es_format, GLint* alignment) {
  // *ALIGNMENT is set before the early returns, so the caller can hand it to es.PixelStorei on
  // every path.
  const PixelStore& u = c.c.unpack;
  *alignment = u.alignment;
  if (!pixels) return nullptr;
  const int comps = gl_components(format);
  const int tsize = gl_type_size(type);
  // The row alignment is not part of this test because ES has that setting itself. Row length,
  // skips, another type or another component order each force the conversion.
  const bool plain = type == GL_UNSIGNED_BYTE && u.row_length == 0 && u.skip_pixels == 0 && u.skip_rows == 0 &&
                     format == es_format;
  if (plain) return static_cast<const uint8_t*>(pixels);
  // A row length describes the caller's full image, of which W pixels per row are used.
  const int row_pixels = u.row_length > 0 ? u.row_length : w;
  size_t row_bytes = static_cast<size_t>(row_pixels) * comps * tsize;
  const size_t a = static_cast<size_t>(u.alignment);
  // Rows are padded up to the alignment when a component is smaller than it. Three RGB byte texels
  // take 9 bytes; with alignment 4 that is (9 + 3) / 4 * 4 = 12.
  if (tsize < u.alignment) row_bytes = (row_bytes + a - 1) / a * a;
  // Skipped rows count with their padding, skipped pixels as bare texels, so the row size must be
  // final before this line.
  const uint8_t* src = static_cast<const uint8_t*>(pixels) + u.skip_rows * row_bytes +
                       static_cast<size_t>(u.skip_pixels) * comps * tsize;
  const int out_comps = es_components(es_format);
  // The result lives in the context's scratch buffer and is good until that buffer is next resized
  // or written; callers pass it to ES straight away.
  c.scratch.resize(static_cast<size_t>(w) * h * out_comps);
  uint8_t* out = c.scratch.data();
  for (GLsizei y = 0; y < h; y++) {
    const uint8_t* row = src + y * row_bytes;
    for (GLsizei x = 0; x < w; x++) {
      uint8_t bytes[4];
      for (int k = 0; k < comps; k++) {
        const uint8_t* p = row + (static_cast<size_t>(x) * comps + k) * tsize;
        // Each type is brought down to one byte per component, so the format conversion below
        // deals with bytes alone.
        switch (type) {
          case GL_FLOAT: bytes[k] = to_byte(*reinterpret_cast<const float*>(p)); break;
          case GL_UNSIGNED_SHORT: {
            uint16_t v = *reinterpret_cast<const uint16_t*>(p);
            // The swap must come before the high byte is taken: 0xABCD gives 0xAB as it is, but
            // 0xCDAB and so 0xCD when swapped. The low byte is discarded.
            if (u.swap_bytes) v = static_cast<uint16_t>((v >> 8) | (v << 8));
            bytes[k] = static_cast<uint8_t>(v >> 8);
            break;
          }
          // GL_UNSIGNED_BYTE; the callers have refused any other type or, failing that, it is read
          // as bytes.
          default: bytes[k] = *p;
        }
      }
      uint8_t rgba[4];
      // Going through RGBA means one step per source format and one per ES format, instead of a
      // case for each pair. BGR into GL_RGB, for instance, is reordered by the first step and
      // loses its alpha of 255 in the second.
      texel_to_rgba(format, bytes, rgba);
      rgba_to_es(es_format, rgba, out);
      out += out_comps;
    }
  }
  *alignment = 1;
  // The rows in the buffer have no padding. With an alignment of 4, ES would expect 12 bytes for a
  // row of three RGB texels where there are 9, hence the 1.
  return c.scratch.data();
}

// ES 2.0 has neither GL_CLAMP nor a border, and the edge is the nearest it offers. Repeat and
// mirrored repeat pass through.
GLenum es_wrap(GLenum wrap) { return wrap == GL_CLAMP || wrap == GL_CLAMP_TO_BORDER ? GL_CLAMP_TO_EDGE : wrap; }

// The filters and wraps on the ES side for the record T: ES knows no maximum level, so a texture whose
// levels end at the maximum samples its base level alone; a texture that is not a power of two on a
// context without full support is clamped and not mipmapped (as WebGL 1 requires).
void apply_sampler(Context& c, TextureObject& t) {
  // T must be the texture bound in ES, since es.TexParameteri acts on the binding. The substitutes
  // are worked out in locals and the requested values in T stay untouched, so mipmapping or repeat
  // returns by itself once the size or the levels allow it.
  GLenum min = t.min_filter;
  const TextureLevel& l0 = t.level[0];
  bool mipmaps_usable = t.max_level > t.base_level;
  // Without an image in level 0 its width is 0, which counts as not a power of two. The uploads
  // therefore call this again after recording the size.
  const bool npot = !power_of_two(l0.width) || !power_of_two(l0.height);
  if (npot && !c.has_npot) mipmaps_usable = false;
  if (!mipmaps_usable) {
    // The part of the filter that works within one level is kept: GL_LINEAR_MIPMAP_NEAREST becomes
    // GL_LINEAR, GL_NEAREST_MIPMAP_LINEAR becomes GL_NEAREST.
    if (min == GL_NEAREST_MIPMAP_NEAREST || min == GL_NEAREST_MIPMAP_LINEAR) min = GL_NEAREST;
    if (min == GL_LINEAR_MIPMAP_NEAREST || min == GL_LINEAR_MIPMAP_LINEAR) min = GL_LINEAR;
  }
  const bool clamp = npot && !c.has_npot;
  const GLenum values[4] = {min, t.mag_filter, clamp ? GL_CLAMP_TO_EDGE : es_wrap(t.wrap_s),
                            clamp ? GL_CLAMP_TO_EDGE : es_wrap(t.wrap_t)};
  // Same order as VALUES and as the es_sampler array; a change to one needs the same change in the
  // other two.
  const GLenum names[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
  for (int i = 0; i < 4; i++)
    if (t.es_sampler[i] != static_cast<GLint>(values[i])) {
      // es_sampler holds what ES was last told for this texture, so a parameter goes out only when
      // its effective value differs.
      t.es_sampler[i] = static_cast<GLint>(values[i]);
      es.TexParameteri(GL_TEXTURE_2D, names[i], t.es_sampler[i]);
    }
  // Anisotropy only where the ES side samples mipmaps (the extension lets a GL take more texels for
  // one pixel but does not require it). Over a single level it adds little to the picture and is
  // dear: behind a browser's WebGL on Mesa's llvmpipe single draws took seconds to minutes with it,
  // and the page never started there.
  const float anisotropy = min == GL_NEAREST || min == GL_LINEAR ? 1.0f : t.max_anisotropy;
  // Uses the filter after the replacement above, so a texture that loses its mipmaps falls back to
  // 1, and gets its own value back when they return.
  if (c.has_aniso && t.es_anisotropy != anisotropy) {
    t.es_anisotropy = anisotropy;
    es.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  }
}

// The record of the bound texture, made ready for ES calls: it is created if missing, given an ES
// name on first use and bound there. For a target other than GL_TEXTURE_2D the error is already
// set and nil returned, so callers just leave.
TextureObject* bound_texture(GLenum target) {
  Context& c = *current_context;
  if (target != GL_TEXTURE_2D) {
    set_error(GL_INVALID_ENUM);
    return nullptr;
  }
  TextureObject* t = texture_object(c.s.texture.bound_2d, true);
  ensure_es_objects();
  if (t->es_name == 0) es.GenTextures(1, &t->es_name);
  bind_es_texture(t->es_name);
  return t;
}

// Records the sizes of the levels that es.GenerateMipmap makes, so that level queries and the
// bounds checks of the sub-image calls know them. Each side halves, rounding down, and stops at 1:
// 16 x 4 is followed by 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
void fill_mipmap_levels(TextureObject& t) {
  int w = t.level[0].width, h = t.level[0].height;
  for (int lv = 1; lv < TextureObject::kLevels && (w > 1 || h > 1); lv++) {
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    t.level[lv].width = w;
    t.level[lv].height = h;
    t.level[lv].internal_format = t.level[0].internal_format;
  }
}

}  // namespace

// A texture name is an index into the context's table. With CREATE the table grows to hold the
// name; without it an unknown or unused name gives nil. Name 0 is a record like the others, the
// default texture of GL. Fetch the pointer again after the table may have grown instead of keeping
// it.
TextureObject* texture_object(GLuint name, bool create) {
  Context& c = *current_context;
  if (name >= c.textures.size()) {
    if (!create) return nullptr;
    c.textures.resize(name + 1);
  }
  TextureObject& t = c.textures[name];
  if (!t.live) {
    if (!create) return nullptr;
    // A slot that is not live was reserved by GenTextures, skipped over when the table grew, or
    // deleted. It starts from the default parameters.
    t = TextureObject{};
    t.live = true;
  }
  return &t;
}

void GLP_APIENTRY GenTextures(GLsizei n, GLuint* names) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (n < 0) return set_error(GL_INVALID_VALUE);
  for (GLsizei i = 0; i < n; i++) {
    // New names come from the end of the table: with 5 slots, three names are 5, 6 and 7. Binding
    // a name of the caller's own, say 100, grows the table to 101 slots, so later names cannot
    // collide with it. Slots of deleted textures are not handed out again.
    names[i] = static_cast<GLuint>(c.textures.size());
    c.textures.emplace_back();
  }
}

void GLP_APIENTRY BindTexture(GLenum target, GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) {
    // Targets that GL knows but this layer does not implement are ignored without an error;
    // anything else is GL_INVALID_ENUM.
    if (target == GL_TEXTURE_1D || target == GL_TEXTURE_3D || target == GL_TEXTURE_CUBE_MAP) return;
    return set_error(GL_INVALID_ENUM);
  }
  // Pending drawing samples the old texture, so it goes out before the binding changes. Binding
  // the same name again needs no flush.
  if (c.s.texture.bound_2d != name) flush_if_pending();
  c.s.texture.bound_2d = name;
  TextureObject* t = texture_object(name, true);
  ensure_es_objects();
  if (t->es_name == 0) {
    es.GenTextures(1, &t->es_name);
    bind_es_texture(t->es_name);
    // A new ES object has the ES defaults, so the record's parameters are sent at once; the object
    // must be bound first.
    apply_sampler(c, *t);
  } else {
    bind_es_texture(t->es_name);
  }
}

void GLP_APIENTRY DeleteTextures(GLsizei n, const GLuint* names) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (n < 0) return set_error(GL_INVALID_VALUE);
  // Pending drawing may still sample one of these textures.
  flush_if_pending();
  for (GLsizei i = 0; i < n; i++) {
    const GLuint name = names[i];
    // Zero and names beyond the table are ignored without an error, as GL requires.
    if (name == 0 || name >= c.textures.size()) continue;
    TextureObject& t = c.textures[name];
    if (t.es_name) es.DeleteTextures(1, &t.es_name);
    if (t.es_name && t.es_name == c.es_texture) c.es_texture = 0;  // ES binds 0 in its place
    // The reset also clears the live mark, so IsTexture says no and a later bind of the same name
    // starts afresh.
    t = TextureObject{};
    if (c.s.texture.bound_2d == name) c.s.texture.bound_2d = 0;
  }
}

GLboolean GLP_APIENTRY IsTexture(GLuint name) {
  Context& c = current();
  if (!outside_begin_end(c)) return GL_FALSE;
  // A name from GenTextures that has not been bound yet is not live and gives GL_FALSE, as in GL.
  return name && name < c.textures.size() && c.textures[name].live ? GL_TRUE : GL_FALSE;
}

void GLP_APIENTRY TexParameterf(GLenum target, GLenum pname, GLfloat param) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Binds the texture in ES, which apply_sampler at the end depends on.
  TextureObject* t = bound_texture(target);
  if (!t) return;
  flush_if_pending();
  // Enum values are far below 2^24, so they survive the trip through float exactly; the integer
  // entry points rely on this too.
  const GLenum e = static_cast<GLenum>(param);
  switch (pname) {
    case GL_TEXTURE_MIN_FILTER:
      if (e != GL_NEAREST && e != GL_LINEAR && e != GL_NEAREST_MIPMAP_NEAREST && e != GL_LINEAR_MIPMAP_NEAREST &&
          e != GL_NEAREST_MIPMAP_LINEAR && e != GL_LINEAR_MIPMAP_LINEAR)
        return set_error(GL_INVALID_ENUM);
      t->min_filter = e;
      break;
    case GL_TEXTURE_MAG_FILTER:
      if (e != GL_NEAREST && e != GL_LINEAR) return set_error(GL_INVALID_ENUM);
      t->mag_filter = e;
      break;
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
      if (e != GL_CLAMP && e != GL_REPEAT && e != GL_CLAMP_TO_EDGE && e != GL_CLAMP_TO_BORDER && e != GL_MIRRORED_REPEAT)
        return set_error(GL_INVALID_ENUM);
      (pname == GL_TEXTURE_WRAP_S ? t->wrap_s : t->wrap_t) = e;
      break;
    // ES 2.0 has no base or maximum level. The two values stay in the record, where apply_sampler
    // compares them to decide on mipmapping; the base level also tells which upload starts
    // automatic mipmaps.
    case GL_TEXTURE_BASE_LEVEL:
      if (param < 0) return set_error(GL_INVALID_VALUE);
      t->base_level = static_cast<GLint>(param);
      break;
    case GL_TEXTURE_MAX_LEVEL:
      if (param < 0) return set_error(GL_INVALID_VALUE);
      t->max_level = static_cast<GLint>(param);
      break;
    // Takes effect with the next upload or copy to the base level; levels are not generated here.
    case GL_GENERATE_MIPMAP: t->generate_mipmap = param != 0; break;
    case GL_TEXTURE_MAX_ANISOTROPY_EXT:
      if (param < 1) return set_error(GL_INVALID_VALUE);
      // Limited to what ES offers: a request for 16 where the limit is 8 is stored, and later
      // reported, as 8.
      t->max_anisotropy = param < c.es_max_aniso ? param : c.es_max_aniso;
      break;
    // Accepted and dropped, since ES 2.0 has no counterpart; an error here would trouble programs
    // that merely set them.
    case GL_TEXTURE_PRIORITY: case GL_TEXTURE_MIN_LOD: case GL_TEXTURE_MAX_LOD: case GL_TEXTURE_LOD_BIAS: break;
    default: return set_error(GL_INVALID_ENUM);
  }
  apply_sampler(c, *t);
}

void GLP_APIENTRY TexParameteri(GLenum target, GLenum pname, GLint param) {
  TexParameterf(target, pname, static_cast<GLfloat>(param));
}
void GLP_APIENTRY TexParameterfv(GLenum target, GLenum pname, const GLfloat* params) {
  // The border colour is dropped before the other checks: ES 2.0 has no border, and es_wrap turns
  // the border modes into the edge. It is also the one parameter with four values, where the call
  // below passes on just the first.
  if (pname == GL_TEXTURE_BORDER_COLOR) return;
  TexParameterf(target, pname, params[0]);
}
void GLP_APIENTRY TexParameteriv(GLenum target, GLenum pname, const GLint* params) {
  if (pname == GL_TEXTURE_BORDER_COLOR) return;
  TexParameterf(target, pname, static_cast<GLfloat>(params[0]));
}

void GLP_APIENTRY GetTexParameteriv(GLenum target, GLenum pname, GLint* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) return set_error(GL_INVALID_ENUM);
  // Reports what the program asked for, not what ES was given: GL_CLAMP is returned as GL_CLAMP
  // although ES has GL_CLAMP_TO_EDGE.
  const TextureObject* t = texture_object(c.s.texture.bound_2d, true);
  switch (pname) {
    case GL_TEXTURE_MIN_FILTER: *params = static_cast<GLint>(t->min_filter); break;
    case GL_TEXTURE_MAG_FILTER: *params = static_cast<GLint>(t->mag_filter); break;
    case GL_TEXTURE_WRAP_S: *params = static_cast<GLint>(t->wrap_s); break;
    case GL_TEXTURE_WRAP_T: *params = static_cast<GLint>(t->wrap_t); break;
    case GL_TEXTURE_BASE_LEVEL: *params = t->base_level; break;
    case GL_TEXTURE_MAX_LEVEL: *params = t->max_level; break;
    case GL_GENERATE_MIPMAP: *params = t->generate_mipmap; break;
    case GL_TEXTURE_MAX_ANISOTROPY_EXT: *params = static_cast<GLint>(t->max_anisotropy); break;
    case GL_TEXTURE_RESIDENT: *params = GL_TRUE; break;
    default: set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY GetTexParameterfv(GLenum target, GLenum pname, GLfloat* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  // Answered apart from the integer query, which would cut 2.5 down to 2.
  if (pname == GL_TEXTURE_MAX_ANISOTROPY_EXT && target == GL_TEXTURE_2D) {
    *params = texture_object(c.s.texture.bound_2d, true)->max_anisotropy;
    return;
  }
  // Stays 0 if the query below fails, so *PARAMS then gets 0 rather than something undefined.
  GLint v = 0;
  GetTexParameteriv(target, pname, &v);
  *params = static_cast<GLfloat>(v);
}

void GLP_APIENTRY GetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) return set_error(GL_INVALID_ENUM);
  if (level < 0 || level >= TextureObject::kLevels) return set_error(GL_INVALID_VALUE);
  const TextureLevel& l = texture_object(c.s.texture.bound_2d, true)->level[level];
  bool alpha_only = false;
  // The component sizes below follow from the ES format: 8 bits for a component it has, 0 for one
  // it lacks. GL_LUMINANCE_ALPHA thus reports 8 for luminance and alpha and 0 for red.
  const GLenum es_format = es_format_for(l.internal_format, &alpha_only);
  switch (pname) {
    case GL_TEXTURE_WIDTH: *params = l.width; break;
    case GL_TEXTURE_HEIGHT: *params = l.height; break;
    case GL_TEXTURE_BORDER: *params = 0; break;
    // A level without an image reports 1, the initial value GL defines for the internal format.
    case GL_TEXTURE_INTERNAL_FORMAT: *params = l.width ? l.internal_format : 1; break;
    case GL_TEXTURE_COMPRESSED: *params = l.compressed; break;
    case GL_TEXTURE_COMPRESSED_IMAGE_SIZE:
      if (!l.compressed) return set_error(GL_INVALID_OPERATION);
      *params = l.compressed_size;
      break;
    case GL_TEXTURE_RED_SIZE: case GL_TEXTURE_GREEN_SIZE: case GL_TEXTURE_BLUE_SIZE:
      *params = l.width && (es_format == GL_RGB || es_format == GL_RGBA) ? 8 : 0;
      break;
    case GL_TEXTURE_ALPHA_SIZE:
      *params = l.width && (es_format == GL_RGBA || es_format == GL_ALPHA || es_format == GL_LUMINANCE_ALPHA) ? 8 : 0;
      break;
    case GL_TEXTURE_LUMINANCE_SIZE:
      *params = l.width && (es_format == GL_LUMINANCE || es_format == GL_LUMINANCE_ALPHA) ? 8 : 0;
      break;
    default: set_error(GL_INVALID_ENUM);
  }
}

void GLP_APIENTRY TexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                             GLenum format, GLenum type, const void* pixels) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) return set_error(GL_INVALID_ENUM);
  bool alpha_only = false;
  const GLenum es_format = es_format_for(internal, &alpha_only);
  DxtFormat dxt;
  // The S3TC formats map to an ES format too, so they need this second test to be refused here.
  if (!es_format || dxt_format(static_cast<GLenum>(internal), &dxt)) return set_error(GL_INVALID_VALUE);
  if (!valid_source_format(format)) return set_error(GL_INVALID_ENUM);
  if (type != GL_UNSIGNED_BYTE && type != GL_FLOAT && type != GL_UNSIGNED_SHORT) return set_error(GL_INVALID_ENUM);
  if (level < 0 || level >= TextureObject::kLevels || w < 0 || h < 0 || border != 0) return set_error(GL_INVALID_VALUE);
  // Comes after the argument checks, so a refused call neither creates a record nor changes the ES
  // binding.
  TextureObject* t = bound_texture(target);
  if (!t) return;
  // Pending drawing must still see the old image.
  flush_if_pending();
  GLint alignment;
  // Nil when the caller passes no pixels; ES then allocates the level with undefined contents.
  const uint8_t* data = convert_upload(c, w, h, format, type, pixels, es_format, &alignment);
  es.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  es.TexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(es_format), w, h, 0, es_format, GL_UNSIGNED_BYTE, data);
  TextureLevel& l = t->level[level];
  l.width = w;
  l.height = h;
  l.internal_format = internal;
  l.compressed = false;
  if (level == 0) {
    // The format ES holds for level 0, which CopyTexSubImage2D consults before copying.
    t->es_format = es_format;
    t->alpha_only = alpha_only;
  }
  // ES 2.0 refuses to generate mipmaps for sizes that are not powers of two unless an extension
  // allows it, so such a texture is left with its one level, and apply_sampler picks a filter to
  // match.
  if (level == t->base_level && t->generate_mipmap && w > 0 && h > 0 &&
      (c.has_npot || (power_of_two(w) && power_of_two(h)))) {
    es.GenerateMipmap(GL_TEXTURE_2D);
    fill_mipmap_levels(*t);
  }
  // Must follow the update of the record, since the choice of filter and wrap depends on the new
  // size of level 0.
  apply_sampler(c, *t);
}

void GLP_APIENTRY TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                GLenum type, const void* pixels) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) return set_error(GL_INVALID_ENUM);
  if (!valid_source_format(format)) return set_error(GL_INVALID_ENUM);
  TextureObject* t = bound_texture(target);
  if (!t) return;
  if (level < 0 || level >= TextureObject::kLevels) return set_error(GL_INVALID_VALUE);
  const TextureLevel& l = t->level[level];
  // Checked against the recorded size: in a level 64 wide, x = 32 with w = 32 fits and w = 33 does
  // not. A level without an image has size 0, so nothing but an empty area passes.
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > l.width || y + h > l.height) return set_error(GL_INVALID_VALUE);
  flush_if_pending();
  bool alpha_only = false;
  // The pixels are converted to the format of the existing level, not to one chosen from FORMAT,
  // because ES wants the two to agree.
  const GLenum es_format = es_format_for(l.internal_format, &alpha_only);
  GLint alignment;
  const uint8_t* data = convert_upload(c, w, h, format, type, pixels, es_format, &alignment);
  es.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  es.TexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, es_format, GL_UNSIGNED_BYTE, data);
  // The smaller levels are made again from the changed image. Their sizes stay the same, so the
  // record needs no update.
  if (level == t->base_level && t->generate_mipmap) es.GenerateMipmap(GL_TEXTURE_2D);
}

void GLP_APIENTRY CompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h,
                                       GLint border, GLsizei size, const void* data) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) return set_error(GL_INVALID_ENUM);
  DxtFormat dxt;
  if (!dxt_format(internal, &dxt)) return set_error(GL_INVALID_ENUM);
  if (level < 0 || level >= TextureObject::kLevels || w < 0 || h < 0 || border != 0) return set_error(GL_INVALID_VALUE);
  // The size must match exactly, which keeps the decoder within the caller's data. A 16 x 16 DXT1
  // image is 4 x 4 blocks of 8 bytes, 128 in all.
  if (static_cast<size_t>(size) != dxt_image_size(dxt, w, h)) return set_error(GL_INVALID_VALUE);
  TextureObject* t = bound_texture(target);
  if (!t) return;
  flush_if_pending();
  // Decoded on our side: every ES context and WebGL take RGB and RGBA, whether or not they know S3TC.
  bool alpha_only = false;
  const GLenum es_format = es_format_for(static_cast<GLint>(internal), &alpha_only);
  // The number of bytes per texel the decoder writes; it must match the ES format of the upload
  // below.
  const int components = es_format == GL_RGB ? 3 : 4;
  c.scratch2.resize(static_cast<size_t>(w) * h * components);
  // Without data nothing is decoded, and ES gets nil instead of the stale contents of the buffer.
  if (data) dxt_decode_image(dxt, w, h, static_cast<const uint8_t*>(data), c.scratch2.data(), components);
  es.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  es.TexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(es_format), w, h, 0, es_format, GL_UNSIGNED_BYTE,
                data ? c.scratch2.data() : nullptr);
  TextureLevel& l = t->level[level];
  l.width = w;
  l.height = h;
  // The record keeps the S3TC format and the compressed size, so queries answer as if ES held the
  // blocks, though it has the decoded image.
  l.internal_format = static_cast<GLint>(internal);
  l.compressed = true;
  l.compressed_size = size;
  if (level == 0) {
    t->es_format = es_format;
    t->alpha_only = false;
  }
  apply_sampler(c, *t);
}

// The copy functions read the current frame buffer into the bound texture (pixels.cpp has the reads).
void GLP_APIENTRY CopyTexImage2D(GLenum target, GLint level, GLenum internal, GLint x, GLint y, GLsizei w,
                                 GLsizei h, GLint border) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) return set_error(GL_INVALID_ENUM);
  if (level < 0 || level >= TextureObject::kLevels || w < 0 || h < 0 || border != 0) return set_error(GL_INVALID_VALUE);
  bool alpha_only = false;
  GLenum es_format = es_format_for(static_cast<GLint>(internal), &alpha_only);
  // Depth formats are unknown to es_format_for and would otherwise end in the error below.
  if (internal == GL_DEPTH_COMPONENT || internal == GL_DEPTH_COMPONENT16 || internal == GL_DEPTH_COMPONENT24) {
    // ES 2.0 cannot copy depth: the texture gets its size with undefined contents.
    es_format = GL_RGBA;
  } else if (!es_format) {
    return set_error(GL_INVALID_ENUM);
  }
  TextureObject* t = bound_texture(target);
  if (!t) return;
  flush_if_pending();
  // A frame buffer without alpha cannot give ES an RGBA copy; GL then stores alpha 1, which an RGB
  // texture samples as well.
  GLint alpha_bits = 0;
  es.GetIntegerv(GL_ALPHA_BITS, &alpha_bits);
  // The format the copy can really have. From a frame buffer without alpha, GL_RGBA becomes GL_RGB
  // and GL_LUMINANCE_ALPHA becomes GL_LUMINANCE.
  GLenum copy_format = es_format;
  if ((es_format == GL_RGBA || es_format == GL_LUMINANCE_ALPHA || es_format == GL_ALPHA) && alpha_bits == 0)
    copy_format = es_format == GL_RGBA ? GL_RGB : GL_LUMINANCE;
  if (internal == GL_DEPTH_COMPONENT || internal == GL_DEPTH_COMPONENT16 || internal == GL_DEPTH_COMPONENT24)
    es.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  else
    es.CopyTexImage2D(GL_TEXTURE_2D, level, copy_format, x, y, w, h, 0);
  TextureLevel& l = t->level[level];
  l.width = w;
  l.height = h;
  // The requested format is kept for queries even where the copy was made in a reduced one;
  // es_format below takes the reduced one.
  l.internal_format = static_cast<GLint>(internal);
  l.compressed = false;
  if (level == 0) {
    t->es_format = copy_format;
    t->alpha_only = alpha_only;
  }
  // As in TexImage2D, the mipmaps follow a new base image where ES can make them.
  if (level == t->base_level && t->generate_mipmap && (c.has_npot || (power_of_two(w) && power_of_two(h)))) {
    es.GenerateMipmap(GL_TEXTURE_2D);
    fill_mipmap_levels(*t);
  }
  apply_sampler(c, *t);
}

void GLP_APIENTRY CopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                                    GLsizei w, GLsizei h) {
  Context& c = current();
  if (!outside_begin_end(c)) return;
  if (target != GL_TEXTURE_2D) return set_error(GL_INVALID_ENUM);
  TextureObject* t = bound_texture(target);
  if (!t) return;
  if (level < 0 || level >= TextureObject::kLevels) return set_error(GL_INVALID_VALUE);
  const TextureLevel& l = t->level[level];
  // An area reaching past the recorded level is refused before the frame buffer is read.
  if (xoffset < 0 || yoffset < 0 || w < 0 || h < 0 || xoffset + w > l.width || yoffset + h > l.height)
    return set_error(GL_INVALID_VALUE);
  flush_if_pending();
  if (level == 0 && t->es_format == GL_RGBA) {
    // ES copies only into an image whose channels the frame buffer has; from one without alpha GL
    // stores alpha 1. Level 0 becomes, once, an RGB image of its size (which samples alpha as 1),
    // black as an image made without data is, and the copies go into it from then on.
    GLint alpha_bits = 0;
    es.GetIntegerv(GL_ALPHA_BITS, &alpha_bits);
    if (alpha_bits == 0) {
      // Three zero bytes per texel; a 64 x 64 level takes 12288.
      c.scratch2.assign(static_cast<size_t>(l.width) * l.height * 3, 0);
      es.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, l.width, l.height, 0, GL_RGB, GL_UNSIGNED_BYTE, c.scratch2.data());
      // With GL_RGB recorded, the test above fails from the next call on, so the image is not
      // cleared again and earlier copies survive.
      t->es_format = GL_RGB;
    }
  }
  es.CopyTexSubImage2D(GL_TEXTURE_2D, level, xoffset, yoffset, x, y, w, h);
  // Runs after the copy, so the smaller levels show the new contents.
  if (level == t->base_level && t->generate_mipmap) es.GenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace glp
