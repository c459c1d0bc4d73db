// qvx config: a scene's configuration file written and applied through the engine's own writer and
// reader.
//
// The engine's writer proposes each object's pass and each material's blend from the texture type
// instead of writing the fields, and writes reals with four decimals. So that a file written here and
// applied unedited gives back the same scene, --write adds after the proposals the pass and blend the
// scene has (the later line of a property counts), and --apply hands the engine only the lines that
// differ from what --write would write now; every other line is checked first, and a line that names
// no record, no known property or holds no number where one belongs is reported with its line number
// before anything is written.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>

#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_config.h"
#include "path_open.h"
#include "tools/qvx/qvx.h"

namespace qvxtool {

namespace {

// The lines of a configuration text as the engine's reader takes them: split at LF, a CR before it
// dropped, at most 255 characters kept.
std::vector<std::string> config_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    const bool last = nl == std::string::npos;
    if (last) nl = text.size();
    std::string line = text.substr(start, nl - start);
    if (!last && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) line.resize(255);
    lines.push_back(line);
    start = nl + 1;
  }
  return lines;
}

// The property a line sets: its text before the first "=" (the whole line without one).
std::string line_key(const std::string& line) { return line.substr(0, line.find('=')); }
std::string line_value(const std::string& line) {
  const size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

// The engine's file for S with the scene's own pass and blend lines added.
std::string config_text(const _QVX_SCENE& s) {
  char* buf = nullptr;
  size_t size = 0;
  FILE* mem = open_memstream(&buf, &size);
  if (mem == nullptr) throw ToolError{"config: out of memory", tool_exit_failed};
  const bool ok = qvx_save_config_file(s, mem);
  fclose(mem);
  std::string engine(buf, size);
  free(buf);
  if (!ok) throw ToolError{"config: out of memory", tool_exit_failed};

  // Line by line (CR LF), each material's actual blend before the "#" that ends its block and each
  // object's actual pass before its backfacecull line, the records taken in index order.
  std::string out;
  int32_t material = 0, object = 0;
  bool in_material = false;
  size_t start = 0;
  while (start < engine.size()) {
    size_t end = engine.find("\r\n", start);
    end = end == std::string::npos ? engine.size() : end + 2;
    const std::string line = engine.substr(start, end - start);
    start = end;
    if (s.MATERIAL != nullptr && material < s.MATERIALS && line.compare(0, 9, "material(") == 0) in_material = true;
    if (in_material && line == "#\r\n") {
      const _QVX_MATERIAL& m = s.MATERIAL[material++];
      out += "#blend as in the scene file:\r\nmaterial(" + ss_str(m.NAME) + ").blend=" + std::to_string(m.BLEND) + "\r\n";
      in_material = false;
    }
    if (s.OBJ != nullptr && object < s.OBJECTS) {
      const _QVX_OBJECT& o = s.OBJ[object];
      const std::string head = "object(" + ss_str(o.NAME) + ").backfacecull=";
      if (line.compare(0, head.size(), head) == 0) {
        out += "#pass as in the scene file:\r\nobject(" + ss_str(o.NAME) + ").passno=" + std::to_string(o.PASSNO) + "\r\n";
        ++object;
      }
    }
    out += line;
  }
  return out;
}

bool digits(const std::string& t, size_t& i) {
  const size_t from = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  return i > from;
}

// A decimal number as the engine reads one: blanks or tabs, a sign, digits with a fraction, an exponent.
bool is_real(const std::string& t) {
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool any = digits(t, i);
  if (i < t.size() && t[i] == '.') {
    ++i;
    any = digits(t, i) || any;
  }
  if (!any) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits(t, i)) return false;
  }
  return i == t.size();
}

bool is_integer(const std::string& t, bool sign) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || (sign && t[i] == '-'))) ++i;
  if (!digits(t, i) || i != t.size()) return false;
  return strtoll(t.c_str(), nullptr, 10) >= INT32_MIN && strtoll(t.c_str(), nullptr, 10) <= INT32_MAX;
}

template <typename R>
bool has_record(const R* records, int32_t n, const std::string& name) {
  for (int32_t i = 0; records != nullptr && i < n; ++i)
    if (ss_str(records[i].NAME) == name) return true;
  return false;
}

// What is wrong with LINE for scene S; empty when the engine can apply it as it stands.
std::string line_fault(const _QVX_SCENE& s, const std::string& line) {
  const std::string key = line.substr(0, line.find_first_of("=(."));
  const std::string value = line_value(line);
  std::string section = key, property = key, what = key;
  if (key == "camerafov" || key == "cameranear" || key == "camerafar") {
    section = "camera";
  } else if (key == "material" || key == "object" || key == "light") {
    const size_t open = line.find('('), close = line.find(')');
    const size_t dot = line.find('.'), eq = line.find('=');
    if (open == std::string::npos || close == std::string::npos || close < open)
      return "no record name in parentheses";
    const std::string name = line.substr(open + 1, close - open - 1);
    if (dot == std::string::npos || eq == std::string::npos || eq < dot) return "no property (" + key + "(NAME).property=value)";
    property = line.substr(dot + 1, eq - dot - 1);
    what = key + " " + property;
    const bool known = key == "material" ? has_record(s.MATERIAL, s.MATERIALS, name)
                       : key == "object" ? has_record(s.OBJ, s.OBJECTS, name)
                                         : has_record(s.LIGHT, 8, name);
    if (!known) return "the scene has no " + key + " named \"" + name + "\"";
  } else {
    return "unknown key \"" + key + "\"";
  }
  if (line.find('=') == std::string::npos) return what + " has no value";
  switch (qvx_config_property_kind(section, property)) {
    case qvx_config_kind::unknown: return "unknown " + section + " property \"" + property + "\"";
    case qvx_config_kind::real:
      if (!is_real(value)) return what + ": \"" + value + "\" is not a number";
      break;
    case qvx_config_kind::vector: {
      const size_t c1 = value.find(','), c2 = c1 == std::string::npos ? c1 : value.find(',', c1 + 1);
      if (c2 == std::string::npos || value.find(',', c2 + 1) != std::string::npos || !is_real(value.substr(0, c1)) ||
          !is_real(value.substr(c1 + 1, c2 - c1 - 1)) || !is_real(value.substr(c2 + 1)))
        return what + ": \"" + value + "\" is not three numbers joined by commas";
      break;
    }
    case qvx_config_kind::integer:
      if (!is_integer(value, true)) return what + ": \"" + value + "\" is not a whole number";
      if (key == "object" && property == "material" && (atoi(value.c_str()) < 0 || atoi(value.c_str()) >= s.MATERIALS))
        return what + ": the scene has no material " + value;
      break;
    case qvx_config_kind::byte:
      if (!is_integer(value, false)) return what + ": \"" + value + "\" is not a whole number of 0 or more";
      break;
    case qvx_config_kind::boolean:
      if (value != "0" && value != "1") return what + ": \"" + value + "\" is not 0 or 1";
      break;
    case qvx_config_kind::text: break;
  }
  return std::string();
}

std::string read_all(const std::string& path) {
  FILE* f = path_fopen(path.c_str(), "rb");
  if (f == nullptr) throw ToolError{"cannot read " + path};
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) throw ToolError{"cannot read " + path};
  return text;
}

}  // namespace

int cmd_config(int argc, char** argv) {
  Args a = parse_args("config", argc, argv, 2, {"write", "apply", "out"}, {});
  if (a.files.size() != 1) throw ToolError{"config: give exactly one scene file (qvx config --help)"};
  if (a.has("write") == a.has("apply")) throw ToolError{"config: give either --write CFG or --apply CFG --out NEW.qvx"};
  if (a.has("apply") && !a.has("out")) throw ToolError{"config: --apply needs --out NEW.qvx"};
  if (a.has("write") && a.has("out")) throw ToolError{"config: --out goes with --apply"};
  const std::string file = a.files[0];
  _QVX_SCENE s;
  load_scene(file, s);
  require_scene(file, s);
  const std::string written = config_text(s);
  if (a.has("write")) {
    const std::string cfg = a.get("write");
    Replacement cfg_file(cfg);
    FILE* f = fopen(cfg_file.temp().c_str(), "wb");
    if (f == nullptr) throw ToolError{"config: cannot create " + cfg};
    bool ok = fwrite(written.data(), 1, written.size(), f) == written.size();
    if (fclose(f) != 0) ok = false;
    if (!ok || !cfg_file.commit()) throw ToolError{"config: cannot write " + cfg, tool_exit_failed};
    return tool_exit_done;
  }

  const std::string cfg = a.get("apply"), out = a.get("out");
  require_readable(cfg);
  // What --write gives now: every line of it, and the value each property ends up with.
  std::set<std::string> as_written;
  std::map<std::string, std::string> current;
  for (const std::string& l : config_lines(written)) {
    as_written.insert(l);
    if (!l.empty() && l[0] != '#') current[line_key(l)] = line_value(l);
  }
  const std::vector<std::string> lines = config_lines(read_all(cfg));
  std::map<std::string, size_t> last;  // the line of each property that counts
  int faults = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] == '#') continue;
    last[line_key(l)] = i;
    if (as_written.count(l)) continue;  // a line as --write writes it is left as it is
    const std::string fault = line_fault(s, l);
    if (fault.empty()) continue;
    fprintf(stderr, "qvx config: %s:%zu: %s\n", cfg.c_str(), i + 1, fault.c_str());
    ++faults;
  }
  if (faults > 0) {
    fprintf(stderr, "qvx config: %d line%s of %s can't be applied; %s not written\n", faults, faults == 1 ? "" : "s",
            cfg.c_str(), out.c_str());
    return tool_exit_failed;
  }
  // Only the properties whose value differs from the scene's go to the engine's reader: the others
  // would come back rounded to four decimals.
  std::vector<size_t> counted;
  for (const auto& k : last) {
    auto now = current.find(k.first);
    if (now == current.end() || now->second != line_value(lines[k.second])) counted.push_back(k.second);
  }
  std::sort(counted.begin(), counted.end());  // in the file's order
  std::string changes;
  for (size_t i : counted) changes += lines[i] + "\r\n";
  if (!changes.empty()) {
    FILE* mem = fmemopen(&changes[0], changes.size(), "rb");
    if (mem == nullptr) throw ToolError{"config: out of memory", tool_exit_failed};
    LogCapture cap;
    qvx_load_config_file(s, mem, cfg);
    fclose(mem);
    for (const std::string& l : cap.stop()) fprintf(stderr, "qvx config: %s\n", l.c_str());
  }
  Replacement scene_file(out);
  LogCapture save_cap;
  const bool saved = _QVX_SAVESCENE(s, scene_file.temp()) && scene_file.commit();
  std::vector<std::string> saving = save_cap.stop();
  if (!saved) throw ToolError{"config: " + (saving.empty() ? "cannot write " + out : saving[0]), tool_exit_failed};
  return tool_exit_done;
}

}  // namespace qvxtool
