// Reading an interface from its .ife file.
#include "ife/ife_load.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/records.h"
#include "Quarvex/txman.h"
#include "ife/ife_parse.h"
#include "path_open.h"

std::string ife_status::message() const {
  if (ok()) return std::string();
  if (line > 0) return file + " line " + std::to_string(line) + ": " + what;
  return file + ": " + what;
}

namespace {

enum class line_read { ok, end, error };

// The file's lines as the format sees them: comment lines skipped, each line cut to 255 characters
// and trimmed.
class ife_lines {
 public:
  explicit ife_lines(FILE* file) : file_(file) {}

  line_read next(std::string& out) {
    for (;;) {
      std::string raw;
      bool any = false;
      int c;
      while ((c = getc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (raw.size() < 255) raw.push_back(static_cast<char>(c));
      }
      if (ferror(file_)) return line_read::error;
      if (!any) return line_read::end;
      ++line_;
      if (!raw.empty() && raw[0] == '#') continue;
      out = ife_trim(raw);
      return line_read::ok;
    }
  }

  // The last line read; the one after it once the file has ended.
  int32_t line() const { return line_; }

 private:
  FILE* file_;
  int32_t line_ = 0;
};

// One load in progress: the records built so far, given back when the load fails.
class ife_loader {
 public:
  ife_loader(FILE* file, const std::string& path, const std::string& texdir)
      : lines_(file), path_(path), texdir_(texdir) {
    memset(&built_, 0, sizeof built_);
  }

  ife_status run(ife_interface& out) {
    if (!read_all()) {
      release();
      return failure_;
    }
    out = built_;
    return ife_status();
  }

 private:
  bool fail(int32_t line, const std::string& what) {
    failure_.file = path_;
    failure_.line = line;
    failure_.what = what;
    return false;
  }

  bool text_line(std::string& out, const char* what) {
    switch (lines_.next(out)) {
      case line_read::ok:
        return true;
      case line_read::end:
        return fail(lines_.line() + 1, std::string("the file ends where ") + what + " was expected");
      default:
        return fail(lines_.line() + 1, "the file cannot be read");
    }
  }

  // An integer line: a decimal integer from LOW to HIGH; TOO_HIGH names the fault above HIGH.
  bool int_line(int32_t& out, const char* what, int64_t low, int64_t high, const char* too_high) {
    std::string text;
    if (!text_line(text, what)) return false;
    int64_t v;
    if (!ife_parse_int(text, v) || v < INT32_MIN || v > INT32_MAX)
      return fail(lines_.line(), std::string(what) + " is not a decimal integer");
    if (v < low) return fail(lines_.line(), std::string(what) + " is negative");
    if (v > high) return fail(lines_.line(), too_high);
    out = static_cast<int32_t>(v);
    return true;
  }

  bool read_all() {
    int32_t count;
    if (!int_line(count, "the layer count", 0, ife_max_layers, "more than 1001 layers")) return false;
    if (!int_line(built_.HEADERVALUE, "the header value", INT32_MIN, INT32_MAX, "")) return false;
    built_.LAYERS = static_cast<ife_layer*>(SYS_MEMGET(count * sizeof(ife_layer), "Interface layers"));
    if (!built_.LAYERS) return fail(lines_.line(), "no memory for the layers");
    memset(built_.LAYERS, 0, count * sizeof(ife_layer));
    for (int32_t i = 0; i < count; ++i) {
      // Counted before the layer is read, so a failure inside it gives back what it took.
      built_.LAYERCOUNT = i + 1;
      if (!read_layer(built_.LAYERS[i])) return false;
    }
    return true;
  }

  bool read_layer(ife_layer& layer) {
    std::string text;
    if (!text_line(text, "the image name")) return false;
    ss_set(layer.IMAGEFILE, text);
    if (!text_line(text, "the first text")) return false;
    ss_set(layer.TEXT1, text);

    const std::string image = ss_str(layer.IMAGEFILE);
    if (image == "RT") {
      layer.TEXTURE = static_cast<int32_t>(_QVX_FRAME_BUFFER_TEXTURE[0]);
    } else if (image == "GLOW") {
      layer.TEXTURE = _QVX_GLOW_TEXTURE;
    } else {
      // Linear filtering, no mipmaps.
      layer.TEXTURE = TXMAN_LOAD(texdir_ + "/" + image, 1);
      requested_.push_back(layer.TEXTURE);
    }
    // On the texture bound last: the layer's own only when the manager has just created it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

    if (!text_line(text, "the second text")) return false;
    ss_set(layer.TEXT2, text);
    int32_t keycount;
    if (!int_line(keycount, "the key count", 0, ife_max_keys, "more than 10001 keys")) return false;
    int32_t blend;
    if (!int_line(blend, "the blend mode", INT32_MIN, INT32_MAX, "")) return false;
    layer.BLEND = static_cast<uint8_t>(blend & 0xFF);

    layer.KEYS = static_cast<ife_keys*>(
        SYS_MEMGET(keycount * sizeof(ife_keys), "Animation keys for interface"));
    if (!layer.KEYS) return fail(lines_.line(), "no memory for the keys");
    layer.KEYCOUNT = keycount;
    for (int32_t k = 0; k < keycount; ++k) {
      if (!text_line(text, "a key line")) return false;
      layer.KEYS[k] = ife_parse_key(text);
    }
    return true;
  }

  // Gives back every block and texture request of this load.
  void release() {
    for (int32_t texture : requested_) TXMAN_UNLOAD(texture);
    if (built_.LAYERS) {
      for (int32_t i = 0; i < built_.LAYERCOUNT; ++i) {
        void* keys = built_.LAYERS[i].KEYS;
        SYS_MEMFREE(&keys);
      }
      void* layers = built_.LAYERS;
      SYS_MEMFREE(&layers);
    }
    memset(&built_, 0, sizeof built_);
  }

  ife_lines lines_;
  const std::string& path_;
  const std::string& texdir_;
  ife_interface built_;
  std::vector<int32_t> requested_;
  ife_status failure_;
};

}  // namespace

ife_status ife_load(ife_interface& INTERFACE, const std::string& PATH, const std::string& TEXDIR) {
  LOG("[ife] load: " + PATH);
  FILE* file = path_fopen(PATH.c_str(), "r");
  if (!file) {
    ife_status s;
    s.file = PATH;
    s.what = "the file cannot be opened";
    return s;
  }
  ife_status s = ife_loader(file, PATH, TEXDIR).run(INTERFACE);
  fclose(file);
  return s;
}

void ife_load_or_exit(ife_interface& INTERFACE, const std::string& PATH, const std::string& TEXDIR) {
  ife_status s = ife_load(INTERFACE, PATH, TEXDIR);
  if (s.ok()) return;
  // In pieces, so a long path does not cut off what was wrong.
  _LOG("[ife] ");
  _LOG(s.file);
  LOG((s.line > 0 ? " line " + std::to_string(s.line) : std::string()) + ": " + s.what);
  SYS_SYSEXIT(1);
}
