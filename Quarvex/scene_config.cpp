#include "Quarvex/scene_config.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "Modules/Base/log.h"
#include "path_open.h"

namespace {

// How a value is written and read.
enum class Kind {
  real,     // float, "%.4f"
  integer,  // int32; a bad value reads as 0 on material lines and skips object lines
  byte,     // uint8, a non-negative decimal kept modulo 256, else 0
  bytemod,  // uint8 field of an object integer key: strict integer, kept modulo 256
  boolean,  // uint8, exactly "1" is true
  vector,   // three floats joined by ","
  text,     // shortstring, the rest of the line
};

struct Key {
  const char* property;
  Kind kind;
  size_t offset;  // of the field in its record
  bool derived;   // the writer writes a line derived from the texture type instead of the field
};

#define MAT(p, k, f) Key{p, Kind::k, offsetof(_QVX_MATERIAL, f), false}
#define OBJ(p, k, f) Key{p, Kind::k, offsetof(_QVX_OBJECT, f), false}
#define LIT(p, k, f) Key{p, Kind::k, offsetof(_QVX_LIGHT, f), false}

// The keys of each section in the order the writer writes them.
const Key kMaterialKeys[] = {
    MAT("texturename", text, TEXTNAME),      MAT("transparency", real, TRANSPARENCY),
    MAT("utile", real, UTILE),               MAT("vtile", real, VTILE),
    MAT("textured", boolean, TEXTURED),      MAT("ambient", vector, AMBIENT),
    MAT("diffuse", vector, DIFFUSE),         MAT("specular", vector, SPECULAR),
    MAT("shine", integer, SHINE),            MAT("envmap", boolean, ENVMAP),
    MAT("envmaptexture", text, ENVTEXTNAME), MAT("magtype", integer, MAGTYPE),
    MAT("receivelight", boolean, RECEIVELIGHT), MAT("depthtest", byte, DEPTHTEST),
    MAT("alphatest", real, ALPHATEST),       MAT("texturewrap", byte, TEXTUREWRAP),
    MAT("constantalpha", real, CONSTANTALPHA), MAT("flaresize", real, FLARESIZE),
    Key{"blend", Kind::byte, offsetof(_QVX_MATERIAL, BLEND), true},
};

const Key kObjectKeys[] = {
    OBJ("material", integer, MATERIAL),
    OBJ("rendermode", bytemod, RENDERMODE),
    OBJ("visible", boolean, VISIBLE),
    OBJ("particleenabled", boolean, PARTICLE.ENABLED),
    OBJ("deltavector", vector, PARTICLE.DELTAVECTOR),
    OBJ("deltavectorspread", vector, PARTICLE.DELTAVECTORSPREAD),
    OBJ("color", vector, PARTICLE.COLOR),
    OBJ("colorspread", vector, PARTICLE.COLORSPREAD),
    OBJ("colorattrib", bytemod, PARTICLE.COLORATTRIB),
    OBJ("power", real, PARTICLE.POWER),
    OBJ("deltapower", real, PARTICLE.DELTAPOWER),
    OBJ("newparticle", integer, PARTICLE.NEWPARTICLE),
    OBJ("particletexture", text, PARTICLE.TEXTURENAME),
    OBJ("size", real, PARTICLE.SIZE),
    Key{"passno", Kind::integer, offsetof(_QVX_OBJECT, PASSNO), true},
    OBJ("backfacecull", boolean, BACKFACECULL),
};

const Key kLightKeys[] = {
    LIT("enabled", boolean, ENABLED), LIT("pos", vector, POS),         LIT("ambient", vector, AMBIENT),
    LIT("diffuse", vector, DIFFUSE),  LIT("specular", vector, SPECULAR),
};

#undef MAT
#undef OBJ
#undef LIT

const char* const kHead[] = {
    "# Quarvex config file",
    "#",
    nullptr,  // the camera lines
    "#",
    "# Material Info",
    "# ",
    "#                  Texture min/mag filters:",
    "# 0 - NEAREST, 1 - LINEAR, 2 - MIPMAP_NEAREST, 3 - MIPMAP_LINEAR (default)",
    "# ",
    "# Depthtest : 0 -R/W ; 1 -R ; 2 -W ; 3 -N/A",
    "# Alphatest : 0 -N/A ; 0..1 -alpha testing value",
    "# Blend     : 0 -NO  ; 1 -ONE/ONE ; 2 -ALPHA ; 3 -1-ALPHA",
    "# ",
};

// ---- Values as text ----

std::string real_text(float v) {
  char buf[64];
  snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
  // A value that rounds to zero is written without a sign.
  if (strcmp(buf, "-0.0000") == 0) return "0.0000";
  return buf;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: blanks or tabs, sign, digits with an optional fraction, an optional exponent, and
// nothing after it. Anything else reads as 0.
float read_real(const std::string& t) {
  const size_t n = t.size();
  size_t i = 0;
  while (i < n && (t[i] == ' ' || t[i] == '\t')) i++;
  const size_t start = i;
  if (i < n && (t[i] == '+' || t[i] == '-')) i++;
  size_t digits = 0;
  while (i < n && is_digit(t[i])) i++, digits++;
  if (i < n && t[i] == '.') {
    i++;
    while (i < n && is_digit(t[i])) i++, digits++;
  }
  if (digits == 0) return 0.0f;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (t[j] == '+' || t[j] == '-')) j++;
    size_t exp_digits = 0;
    while (j < n && is_digit(t[j])) j++, exp_digits++;
    if (exp_digits == 0) return 0.0f;
    i = j;
  }
  if (i != n) return 0.0f;
  return strtof(t.c_str() + start, nullptr);
}

// A decimal integer in the int32 range: an optional sign and digits, nothing else.
bool read_int(const std::string& t, int32_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); i++) {
    if (!is_digit(t[i])) return false;
    v = v * 10 + (t[i] - '0');
    if (v > int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// A non-negative decimal integer of any length, kept modulo 256; anything else reads as 0.
uint8_t read_byte(const std::string& t) {
  size_t i = 0;
  if (i < t.size() && t[i] == '+') i++;
  if (i == t.size()) return 0;
  unsigned v = 0;
  for (; i < t.size(); i++) {
    if (!is_digit(t[i])) return 0;
    v = (v * 10 + unsigned(t[i] - '0')) % 256;
  }
  return static_cast<uint8_t>(v);
}

// ---- Fields ----

template <typename T>
T& field(void* record, const Key& k) {
  return *reinterpret_cast<T*>(static_cast<char*>(record) + k.offset);
}
template <typename T>
const T& field(const void* record, const Key& k) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(record) + k.offset);
}

std::string value_text(const void* record, const Key& k) {
  switch (k.kind) {
    case Kind::real: return real_text(field<float>(record, k));
    case Kind::integer: return std::to_string(field<int32_t>(record, k));
    case Kind::byte:
    case Kind::bytemod: return std::to_string(unsigned(field<uint8_t>(record, k)));
    case Kind::boolean: return field<uint8_t>(record, k) ? "1" : "0";
    case Kind::vector: {
      const float* v = &field<float>(record, k);
      return real_text(v[0]) + "," + real_text(v[1]) + "," + real_text(v[2]);
    }
    case Kind::text: return ss_str(field<shortstring>(record, k));
  }
  return std::string();
}

// ---- Writer ----

struct Writer {
  std::string out;
  void line(const std::string& s) {
    out += s;
    out += "\r\n";
  }
};

// Bits per pixel of the material's texture and its transparency choose blend and pass: 0 for plain
// 24-bit textures, 1 for transparent ones, 2 for textures with an alpha channel; -1 proposes nothing.
int proposed_code(const _QVX_MATERIAL& m) {
  if (m.TEXTURETYPE == 24 && m.TRANSPARENCY == 0.0f) return 0;
  if (m.TEXTURETYPE == 24 && m.TRANSPARENCY > 0.0f) return 1;
  if (m.TEXTURETYPE == 32) return 2;
  return -1;
}

void write_material(Writer& w, const _QVX_MATERIAL& m) {
  const std::string head = "material(" + ss_str(m.NAME) + ").";
  for (const Key& k : kMaterialKeys) {
    if (!k.derived) {
      w.line(head + k.property + "=" + value_text(&m, k));
      continue;
    }
    const int code = proposed_code(m);
    if (code >= 0) w.line(head + "blend=" + std::to_string(code));
  }
  w.line("#");
}

void write_object(Writer& w, const _QVX_SCENE& s, const _QVX_OBJECT& o) {
  static const char* const kPassComment[] = {"#standard texture :", "#transparent material :",
                                             "#alpha channel texture :"};
  const std::string head = "object(" + ss_str(o.NAME) + ").";
  for (const Key& k : kObjectKeys) {
    if (!k.derived) {
      w.line(head + k.property + "=" + value_text(&o, k));
      continue;
    }
    // The pass proposed by the object's material, not the object's own PASSNO.
    if (o.MATERIAL < 0 || o.MATERIAL >= s.MATERIALS || s.MATERIAL == nullptr) continue;
    const _QVX_MATERIAL& m = s.MATERIAL[o.MATERIAL];
    const int code = proposed_code(m);
    if (code < 0) continue;
    w.line(head + "passno=" + std::to_string(code));
    w.line(kPassComment[code] + ss_str(m.TEXTNAME));
  }
  w.line("#");
}

void write_light(Writer& w, const _QVX_LIGHT& l) {
  const std::string head = "light(" + ss_str(l.NAME) + ").";
  for (const Key& k : kLightKeys) w.line(head + k.property + "=" + value_text(&l, k));
  w.line("#");
}

// ---- Reader ----

struct Reader {
  _QVX_SCENE& s;
  const std::string& file;
  int64_t line_no = 0;

  void report(const std::string& what) {
    LOG("Config file (" + file + ") line " + std::to_string(line_no) + ": " + what);
  }

  void apply(const std::string& line);
  void apply_record(const std::string& section, const std::string& line, const std::string& value);
};

// Index of the last record of N whose NAME is NAME, else 0.
template <typename R>
int32_t record_by_name(const R* records, int32_t n, const std::string& name) {
  int32_t found = 0;
  for (int32_t i = 0; i < n; i++)
    if (ss_str(records[i].NAME) == name) found = i;
  return found;
}

// The text between the first A and the first B of the whole line; empty when either is missing or B
// comes first.
std::string between(const std::string& line, char a, char b) {
  const size_t pa = line.find(a);
  const size_t pb = line.find(b);
  if (pa == std::string::npos || pb == std::string::npos || pb <= pa) return std::string();
  return line.substr(pa + 1, pb - pa - 1);
}

void Reader::apply(const std::string& line) {
  if (!line.empty() && line[0] == '#') return;
  const size_t key_end = line.find_first_of("=(.");
  const std::string key = line.substr(0, key_end);
  const size_t eq = line.find('=');
  const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  if (key == "camerafov") {
    s.CAMFOV = read_real(value);
  } else if (key == "cameranear") {
    s.CAMNEAR = read_real(value);
  } else if (key == "camerafar") {
    s.CAMFAR = read_real(value);
  } else if (key == "material" || key == "object" || key == "light") {
    apply_record(key, line, value);
  }
}

void Reader::apply_record(const std::string& section, const std::string& line, const std::string& value) {
  const std::string name = between(line, '(', ')');
  const std::string property = between(line, '.', '=');

  const Key* keys;
  size_t count;
  void* record;
  if (section == "material") {
    keys = kMaterialKeys;
    count = sizeof kMaterialKeys / sizeof kMaterialKeys[0];
    if (s.MATERIALS <= 0 || s.MATERIAL == nullptr) {
      report("the scene has no materials, line ignored");
      return;
    }
    record = &s.MATERIAL[record_by_name(s.MATERIAL, s.MATERIALS, name)];
  } else if (section == "object") {
    keys = kObjectKeys;
    count = sizeof kObjectKeys / sizeof kObjectKeys[0];
    if (s.OBJECTS <= 0 || s.OBJ == nullptr) {
      report("the scene has no objects, line ignored");
      return;
    }
    record = &s.OBJ[record_by_name(s.OBJ, s.OBJECTS, name)];
  } else {
    keys = kLightKeys;
    count = sizeof kLightKeys / sizeof kLightKeys[0];
    record = &s.LIGHT[record_by_name(s.LIGHT, 8, name)];
  }

  const Key* k = nullptr;
  for (size_t i = 0; i < count; i++)
    if (property == keys[i].property) k = &keys[i];
  if (k == nullptr) return;  // an unknown property changes nothing

  const bool object = section == "object";
  const std::string what = section + "(" + name + ")." + property;
  switch (k->kind) {
    case Kind::real: field<float>(record, *k) = read_real(value); break;
    case Kind::byte: field<uint8_t>(record, *k) = read_byte(value); break;
    case Kind::boolean: field<uint8_t>(record, *k) = value == "1" ? 1 : 0; break;
    case Kind::text: ss_set(field<shortstring>(record, *k), value); break;
    case Kind::vector: {
      const size_t c1 = value.find(',');
      const size_t c2 = c1 == std::string::npos ? std::string::npos : value.find(',', c1 + 1);
      float* v = &field<float>(record, *k);
      v[0] = read_real(value.substr(0, c1));
      const size_t len1 = c2 == std::string::npos ? std::string::npos : c2 - c1 - 1;
      v[1] = c1 == std::string::npos ? 0.0f : read_real(value.substr(c1 + 1, len1));
      v[2] = c2 == std::string::npos ? 0.0f : read_real(value.substr(c2 + 1));
      break;
    }
    case Kind::integer:
    case Kind::bytemod: {
      int32_t v = 0;
      if (!read_int(value, v)) {
        if (!object) {
          field<int32_t>(record, *k) = 0;  // material integers read as 0
          break;
        }
        report(what + " is not a decimal integer, line skipped");
        return;
      }
      // The drawing code indexes the material array with it: only existing materials are taken.
      if (object && k->offset == offsetof(_QVX_OBJECT, MATERIAL) && (v < 0 || v >= s.MATERIALS)) {
        report(what + " names no material of the scene, line skipped");
        return;
      }
      if (k->kind == Kind::bytemod)
        field<uint8_t>(record, *k) = static_cast<uint8_t>(static_cast<uint32_t>(v));
      else
        field<int32_t>(record, *k) = v;
      break;
    }
  }
}

}  // namespace

bool qvx_save_config_file(const _QVX_SCENE& SCENE, FILE* file) {
  Writer w;
  for (const char* head : kHead) {
    if (head != nullptr) {
      w.line(head);
      continue;
    }
    w.line("camerafov=" + real_text(SCENE.CAMFOV));
    w.line("cameranear=" + real_text(SCENE.CAMNEAR));
    w.line("camerafar=" + real_text(SCENE.CAMFAR));
  }
  if (SCENE.MATERIAL != nullptr)
    for (int32_t i = 0; i < SCENE.MATERIALS; i++) write_material(w, SCENE.MATERIAL[i]);
  w.line("# Object Info");
  if (SCENE.OBJ != nullptr)
    for (int32_t i = 0; i < SCENE.OBJECTS; i++) write_object(w, SCENE, SCENE.OBJ[i]);
  w.line("# Light Info");
  for (int32_t i = 0; i < 8; i++) write_light(w, SCENE.LIGHT[i]);
  return fwrite(w.out.data(), 1, w.out.size(), file) == w.out.size() && fflush(file) == 0;
}

void _QVX_SAVECONFIG(const _QVX_SCENE& SCENE, const std::string& NAME) {
  FILE* f = path_fopen(NAME.c_str(), "wb");
  if (f == nullptr) {
    LOG("Config file (" + NAME + ") can't be created.");
    return;
  }
  bool ok = qvx_save_config_file(SCENE, f);
  if (fclose(f) != 0) ok = false;
  if (!ok) LOG("Config file (" + NAME + ") can't be written.");
}

void qvx_load_config_file(_QVX_SCENE& SCENE, FILE* file, const std::string& NAME) {
  Reader r{SCENE, NAME};
  // Lines end at LF, a CR before it belongs to the line end; a line keeps at most 255 characters and
  // the rest of a longer one is skipped.
  std::string line;
  bool longer = false;
  bool pending = false;
  for (;;) {
    const int c = getc(file);
    if (c == EOF || c == '\n') {
      if (c == EOF && !pending) break;
      if (!longer && !line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 255) line.resize(255);
      r.line_no++;
      r.apply(line);
      line.clear();
      longer = pending = false;
      if (c == EOF) break;
      continue;
    }
    pending = true;
    if (line.size() < 256)
      line.push_back(static_cast<char>(c));
    else
      longer = true;
  }

  // The pass lines may have moved objects to other passes.
  int32_t maxpass = 0;
  if (SCENE.OBJ != nullptr)
    for (int32_t i = 0; i < SCENE.OBJECTS; i++)
      if (SCENE.OBJ[i].PASSNO > maxpass) maxpass = SCENE.OBJ[i].PASSNO;
  SCENE.MAXPASS = maxpass;
}

void _QVX_LOADCONFIG(_QVX_SCENE& SCENE, const std::string& NAME) {
  FILE* f = path_fopen(NAME.c_str(), "rb");
  if (f == nullptr) {
    // Nothing to apply: the scene stays as it is.
    LOG("Config file (" + NAME + ") not found.");
    return;
  }
  qvx_load_config_file(SCENE, f, NAME);
  fclose(f);
}

qvx_config_kind qvx_config_property_kind(const std::string& section, const std::string& property) {
  if (section == "camera")
    return property == "camerafov" || property == "cameranear" || property == "camerafar" ? qvx_config_kind::real
                                                                                           : qvx_config_kind::unknown;
  const Key* keys = nullptr;
  size_t count = 0;
  if (section == "material") {
    keys = kMaterialKeys;
    count = sizeof kMaterialKeys / sizeof kMaterialKeys[0];
  } else if (section == "object") {
    keys = kObjectKeys;
    count = sizeof kObjectKeys / sizeof kObjectKeys[0];
  } else if (section == "light") {
    keys = kLightKeys;
    count = sizeof kLightKeys / sizeof kLightKeys[0];
  }
  for (size_t i = 0; i < count; i++) {
    if (property != keys[i].property) continue;
    switch (keys[i].kind) {
      case Kind::real: return qvx_config_kind::real;
      case Kind::integer:
      case Kind::bytemod: return qvx_config_kind::integer;
      case Kind::byte: return qvx_config_kind::byte;
      case Kind::boolean: return qvx_config_kind::boolean;
      case Kind::vector: return qvx_config_kind::vector;
      case Kind::text: return qvx_config_kind::text;
    }
  }
  return qvx_config_kind::unknown;
}
