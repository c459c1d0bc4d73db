// qvx info, check and dump: what a scene file holds, what is wrong with it and its meshes as text,
// all through the engine's own loader and scene operations.
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_textures.h"
#include "path_open.h"
#include "tools/qvx/qvx.h"

namespace qvxtool {

namespace {

// Summary of one key track: how many keys it has and the KEY values of its first and last entries.
// All zeros stands for a track without keys.
struct TrackInfo {
  int32_t keys = 0;
  int32_t first = 0, last = 0;
};

// A template because position, rotation and camera keys are different structs that share only the
// KEY member used here. It reads the two end elements and does not search, so the range is right
// only for keys stored in ascending order: keys at 0, 10 and 50 give 3 keys, first 0, last 50.
template <typename K>
TrackInfo track(const K* keys, int32_t n) {
  TrackInfo t;
  // Without this test an empty track would read keys[-1] below.
  if (keys == nullptr || n <= 0) return t;
  t.keys = n;
  t.first = keys[0].KEY;
  t.last = keys[n - 1].KEY;
  return t;
}

// A single key prints both ends alike, for example "1 key, frames 5..5".
std::string track_text(const TrackInfo& t) {
  if (t.keys == 0) return "none";
  return std::to_string(t.keys) + (t.keys == 1 ? " key" : " keys") + ", frames " + std::to_string(t.first) + ".." +
         std::to_string(t.last);
}

// An empty track keeps the same three fields, all zero, so a reader must look at "keys" to tell it
// from a track whose one key is at frame 0.
std::string track_json(const TrackInfo& t) {
  return "{\"keys\": " + std::to_string(t.keys) + ", \"first\": " + std::to_string(t.first) +
         ", \"last\": " + std::to_string(t.last) + "}";
}

// What `info` reports about one file.
struct Info {
  std::string file;
  int64_t file_bytes = 0;
  // Sums over all objects are 64-bit because the counts of each object are only 32-bit.
  int64_t faces = 0, vertices = 0, strip = 0;
  int32_t lights_enabled = 0, lights_tracked = 0;
  TrackInfo eye, target;
  // While this is false no vertex has been seen, and lo and hi hold placeholder zeros that must
  // not be reported.
  bool has_box = false;
  _QVX_VECTOR lo{0, 0, 0}, hi{0, 0, 0};
  std::vector<std::string> textures;
  std::vector<std::pair<std::string, int64_t>> bytes;  // by kind, in a fixed order
  size_t repairs = 0;
};

// Gathers totals in one walk over the objects, then the lights and camera. The byte figures are
// computed from element counts and fixed element sizes, not measured in the file; only file_bytes
// comes from the disk.
Info gather(const std::string& path, const _QVX_SCENE& s, size_t repairs) {
  Info in;
  in.file = path;
  in.repairs = repairs;
  struct stat st;
  // If stat fails, file_bytes stays 0 and the report still goes out, with "total" and "other" both
  // 0.
  if (stat(path_resolve(path.c_str()).c_str(), &st) == 0) in.file_bytes = st.st_size;
  int64_t positions = 0, normals = 0, uvs = 0, colours = 0, faces = 0, connectivity = 0, strips = 0, tracks = 0;
  for (int32_t o = 0; o < s.OBJECTS; ++o) {
    const _QVX_OBJECT& ob = s.OBJ[o];
    in.faces += ob.FACES;
    in.vertices += ob.VERTICES;
    in.strip += ob.STRIPLENGTH;
    // The cast comes before the multiplication so that the product is 64-bit: 200,000,000 vertices
    // times 12 is 2,400,000,000, more than an int32_t can hold.
    positions += int64_t(ob.VERTICES) * 12;
    // Normals, texture coordinates and colours are optional, so they count only when the object
    // has the array.
    if (ob.NORMALS) normals += int64_t(ob.VERTICES) * 12;
    if (ob.TEXTURE) uvs += int64_t(ob.VERTICES) * 8;
    if (ob.COLOR) colours += int64_t(ob.VERTICES) * 12;
    faces += int64_t(ob.FACES) * 24;  // the triangles and their original numbering
    connectivity += int64_t(ob.FACES) * 12;
    strips += int64_t(ob.STRIPLENGTH) * 2;
    tracks += int64_t(ob.POSKEYS) * 16 + int64_t(ob.ROTKEYS) * 20 + int64_t(ob.SCALEKEYS) * 16;
    for (int32_t v = 0; v < ob.VERTICES; ++v) {
      const _QVX_VECTOR& p = ob.VERTEX[v];
      // The first vertex sets both corners. Starting from the zero defaults would pull the origin
      // into every box: a lone vertex at (5, 5, 5) would give 0..5 instead of 5..5.
      if (!in.has_box) {
        in.lo = in.hi = p;
        in.has_box = true;
      }
      in.lo = {std::min(in.lo.X, p.X), std::min(in.lo.Y, p.Y), std::min(in.lo.Z, p.Z)};
      in.hi = {std::max(in.hi.X, p.X), std::max(in.hi.Y, p.Y), std::max(in.hi.Z, p.Z)};
    }
  }
  // Enabled and tracked are counted independently, so a disabled light with keys still adds to
  // lights_tracked and to the track bytes.
  for (int32_t l = 0; l < 8; ++l) {
    if (s.LIGHT[l].ENABLED) ++in.lights_enabled;
    if (s.LIGHT[l].POSKEYS > 0) ++in.lights_tracked;
    tracks += int64_t(s.LIGHT[l].POSKEYS) * 16;
  }
  tracks += int64_t(s.CAMPOSKEYS) * 16 + int64_t(s.CAMTARGETKEYS) * 16;
  in.eye = track(s.CAMPOSITION, s.CAMPOSKEYS);
  in.target = track(s.CAMTARGET, s.CAMTARGETKEYS);
  // The set only filters repeats, while the vector keeps the order of first reference: a, b, a is
  // listed as a, b.
  std::set<std::string> seen;
  for (const auto& t : referenced_textures(s))
    if (seen.insert(t.second).second) in.textures.push_back(t.second);
  // Files of version 1.0 and 1.1 store no connectivity: the loader computes it.
  if (s.MAJORVERSION == 1 && s.MINORVERSION < 2) connectivity = 0;
  // Must follow the version test above, which may clear connectivity. What the arrays do not
  // explain becomes "other": a 10000 byte file with 9400 bytes of arrays leaves 600. The clamp
  // keeps "other" from going negative, and then the kinds no longer add up to "total".
  const int64_t arrays = positions + normals + uvs + colours + faces + connectivity + strips + tracks;
  // Both output formats loop over this list, so its order is the order shown and a new kind needs
  // adding only here.
  in.bytes = {{"positions", positions}, {"normals", normals},          {"uvs", uvs},
              {"colours", colours},     {"faces", faces},              {"connectivity", connectivity},
              {"strips", strips},       {"tracks", tracks},            {"other", std::max<int64_t>(0, in.file_bytes - arrays)},
              {"total", in.file_bytes}};
  return in;
}

void print_text(const Info& in, const _QVX_SCENE& s) {
  printf("%s\n", in.file.c_str());
  printf("  version       %d.%d\n", s.MAJORVERSION, s.MINORVERSION);
  printf("  name          %s\n", ss_str(s.NAME).c_str());
  printf("  frames        %d\n", s.FRAMES);
  printf("  objects       %d\n", s.OBJECTS);
  printf("  materials     %d\n", s.MATERIALS);
  printf("  lights        %d enabled of 8, %d with a track\n", in.lights_enabled, in.lights_tracked);
  printf("  faces         %lld\n", (long long)in.faces);
  printf("  vertices      %lld\n", (long long)in.vertices);
  printf("  strips        %lld indices\n", (long long)in.strip);
  printf("  camera        fov %s rad, near %s, far %s\n", fmt_float(s.CAMFOV).c_str(), fmt_float(s.CAMNEAR).c_str(),
         fmt_float(s.CAMFAR).c_str());
  printf("    eye         %s\n", track_text(in.eye).c_str());
  printf("    target      %s\n", track_text(in.target).c_str());
  for (int32_t o = 0; o < s.OBJECTS; ++o) {
    const _QVX_OBJECT& ob = s.OBJ[o];
    // Built as one string first so that the width in the format pads word and number together and
    // the values stay in line.
    const std::string label = "object " + std::to_string(o);
    printf("  %-13s %s: %d vertices, %d faces, material %d, pass %d%s\n", label.c_str(), ss_str(ob.NAME).c_str(),
           ob.VERTICES, ob.FACES, ob.MATERIAL, ob.PASSNO, ob.VISIBLE ? "" : ", hidden");
    // One track with keys is enough for the line; the other two then read "none".
    if (ob.POSKEYS || ob.ROTKEYS || ob.SCALEKEYS)
      printf("    tracks      position %s; rotation %s; scale %s\n", track_text(track(ob.POSITION, ob.POSKEYS)).c_str(),
             track_text(track(ob.ROTATE, ob.ROTKEYS)).c_str(), track_text(track(ob.SCALE, ob.SCALEKEYS)).c_str());
  }
  for (int32_t l = 0; l < 8; ++l)
    if (s.LIGHT[l].POSKEYS > 0)
      printf("  light %d track %s\n", l, track_text(track(s.LIGHT[l].POSITION, s.LIGHT[l].POSKEYS)).c_str());
  std::string tex;
  for (const std::string& t : in.textures) tex += (tex.empty() ? "" : ", ") + t;
  printf("  textures      %s\n", tex.empty() ? "none" : tex.c_str());
  if (in.has_box)
    printf("  bounding box  (%s, %s, %s) .. (%s, %s, %s)\n", fmt_float(in.lo.X).c_str(), fmt_float(in.lo.Y).c_str(),
           fmt_float(in.lo.Z).c_str(), fmt_float(in.hi.X).c_str(), fmt_float(in.hi.Y).c_str(), fmt_float(in.hi.Z).c_str());
  else
    printf("  bounding box  none\n");
  std::string bytes;
  for (const auto& b : in.bytes) bytes += (bytes.empty() ? "" : ", ") + b.first + " " + std::to_string(b.second);
  printf("  bytes         %s\n", bytes.c_str());
  if (in.repairs > 0) printf("  repairs       %zu (qvx check lists them)\n", in.repairs);
}

std::string vec_json(const _QVX_VECTOR& v) {
  return "[" + fmt_float(v.X) + ", " + fmt_float(v.Y) + ", " + fmt_float(v.Z) + "]";
}

// Every key is present whatever the scene holds: a missing box is null and lists may be empty, so
// readers need not test for absent keys.
std::string info_json(const Info& in, const _QVX_SCENE& s) {
  std::string j = "{\"file\": " + json_string(in.file);
  j += ", \"version\": \"" + std::to_string(s.MAJORVERSION) + "." + std::to_string(s.MINORVERSION) + "\"";
  j += ", \"name\": " + json_string(ss_str(s.NAME));
  j += ", \"frames\": " + std::to_string(s.FRAMES);
  j += ", \"objects\": " + std::to_string(s.OBJECTS);
  j += ", \"materials\": " + std::to_string(s.MATERIALS);
  j += ", \"lights\": {\"enabled\": " + std::to_string(in.lights_enabled) +
       ", \"with_track\": " + std::to_string(in.lights_tracked) + "}";
  j += ", \"faces\": " + std::to_string(in.faces);
  j += ", \"vertices\": " + std::to_string(in.vertices);
  j += ", \"strip_indices\": " + std::to_string(in.strip);
  j += ", \"camera\": {\"fov\": " + fmt_float(s.CAMFOV) + ", \"near\": " + fmt_float(s.CAMNEAR) +
       ", \"far\": " + fmt_float(s.CAMFAR) + ", \"eye\": " + track_json(in.eye) +
       ", \"target\": " + track_json(in.target) + "}";
  j += ", \"object_list\": [";
  for (int32_t o = 0; o < s.OBJECTS; ++o) {
    const _QVX_OBJECT& ob = s.OBJ[o];
    // The std::string wrapper is needed because the choice yields a plain character pointer, and
    // two of those cannot be joined with +.
    j += std::string(o ? ", " : "") + "{\"name\": " + json_string(ss_str(ob.NAME)) +
         ", \"vertices\": " + std::to_string(ob.VERTICES) + ", \"faces\": " + std::to_string(ob.FACES) +
         ", \"material\": " + std::to_string(ob.MATERIAL) + ", \"passno\": " + std::to_string(ob.PASSNO) +
         ", \"visible\": " + (ob.VISIBLE ? "true" : "false") +
         ", \"position\": " + track_json(track(ob.POSITION, ob.POSKEYS)) +
         ", \"rotation\": " + track_json(track(ob.ROTATE, ob.ROTKEYS)) +
         ", \"scale\": " + track_json(track(ob.SCALE, ob.SCALEKEYS)) + "}";
  }
  j += "], \"light_tracks\": [";
  // The light number cannot decide the comma, since the first light with a track may be, say,
  // number 2.
  bool first = true;
  for (int32_t l = 0; l < 8; ++l)
    if (s.LIGHT[l].POSKEYS > 0) {
      j += std::string(first ? "" : ", ") + "{\"light\": " + std::to_string(l) +
           ", \"track\": " + track_json(track(s.LIGHT[l].POSITION, s.LIGHT[l].POSKEYS)) + "}";
      first = false;
    }
  j += "], \"textures\": [";
  for (size_t t = 0; t < in.textures.size(); ++t) j += (t ? ", " : "") + json_string(in.textures[t]);
  j += "], \"bounding_box\": ";
  j += in.has_box ? "{\"min\": " + vec_json(in.lo) + ", \"max\": " + vec_json(in.hi) + "}" : "null";
  j += ", \"bytes\": {";
  for (size_t b = 0; b < in.bytes.size(); ++b)
    j += (b ? ", " : "") + json_string(in.bytes[b].first) + ": " + std::to_string(in.bytes[b].second);
  j += "}, \"repairs\": " + std::to_string(in.repairs) + "}";
  return j;
}

// "FILE: " before a line that does not name the file already.
std::string finding(const std::string& file, const std::string& line) {
  // Compares the leading name, colon and space: 7 characters for "a.qvx". A shorter line simply
  // compares unequal.
  if (line.compare(0, file.size() + 2, file + ": ") == 0) return line;
  return file + ": " + line;
}

}  // namespace

// A file that fails to load is reported and left out while the others are still shown; one failure
// is enough to change the exit status.
int cmd_info(int argc, char** argv) {
  Args a = parse_args("info", argc, argv, 2, {}, {"json"});
  if (a.files.empty()) throw ToolError{"info: no scene file given (qvx info --help)"};
  const bool json = a.has("json");
  int status = tool_exit_done;
  // JSON objects wait here until the end so that stdout carries a single array; text is printed
  // file by file.
  std::vector<std::string> out;
  for (const std::string& file : a.files) {
    // Declared inside the loop so that nothing from one file carries over into the next.
    _QVX_SCENE s;
    try {
      std::vector<std::string> repairs = load_scene(file, s);
      require_scene(file, s);
      Info in = gather(file, s, repairs.size());
      if (json)
        out.push_back(info_json(in, s));
      else
        print_text(in, s);
    } catch (const ToolError& e) {
      fprintf(stderr, "qvx: %s\n", e.what.c_str());
      status = tool_exit_usage;
    }
    // Keeps the output in step with the messages on stderr when both go to the same place.
    fflush(stdout);
  }
  // With no readable file this still prints a valid empty array.
  if (json) {
    printf("[");
    for (size_t i = 0; i < out.size(); ++i) printf("%s\n%s", i ? "," : "", out[i].c_str());
    printf("]\n");
  }
  return status;
}

// Findings go to stdout and load failures to stderr. The repair messages returned by load_scene,
// which info merely counts, are findings here.
int cmd_check(int argc, char** argv) {
  Args a = parse_args("check", argc, argv, 2, {"textures"}, {});
  if (a.files.empty()) throw ToolError{"check: no scene file given (qvx check --help)"};
  bool unreadable = false, findings = false;
  for (const std::string& file : a.files) {
    _QVX_SCENE s;
    std::vector<std::string> lines;
    try {
      lines = load_scene(file, s);
    } catch (const ToolError& e) {
      fprintf(stderr, "qvx: %s\n", e.what.c_str());
      unreadable = true;
      continue;
    }
    for (std::string& l : lines) l = finding(file, l);
    // Every file the writer makes starts with the version chunks; without them the file is no scene.
    if (s.MAJORVERSION == 0) lines.push_back(file + ": no version chunk: not a scene file");
    const std::string folder = texture_folder(file, a.get("textures"));
    // Repeated names are not filtered as in gather, because each line also names the place that
    // refers to the texture.
    for (const auto& t : referenced_textures(s))
      if (t.second.empty())
        lines.push_back(file + ": " + t.first + " has no name");
      else if (!texture_exists(folder, t.second))
        lines.push_back(file + ": " + t.first + " " + folder + "/" + t.second + " not found");
    for (const std::string& l : lines) printf("%s\n", l.c_str());
    if (lines.empty()) printf("%s: ok\n", file.c_str());
    findings = findings || !lines.empty();
    fflush(stdout);
  }
  // An unreadable file outranks findings, so the findings status means that every file could be
  // loaded.
  return unreadable ? tool_exit_usage : findings ? exit_findings : tool_exit_done;
}

int cmd_dump(int argc, char** argv) {
  Args a = parse_args("dump", argc, argv, 2, {"out"}, {});
  if (a.files.size() != 1) throw ToolError{"dump: give exactly one scene file (qvx dump --help)"};
  const std::string file = a.files[0];
  // A given --out is used as it stands, with no dot added: "x" gives "xv" and "xf".
  std::string base = a.get("out");
  if (base.empty()) {
    base = file;
    // "a/cube.qvx" becomes "a/cube." and so yields "a/cube.v" and "a/cube.f". A file called just
    // ".qvx" keeps its name.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".qvx") == 0) base.resize(base.size() - 4);
    base += ".";
  }
  _QVX_SCENE s;
  load_scene(file, s);
  require_scene(file, s);
  // Both files are written under temporary names first: a failure leaves neither behind half-written.
  const std::string temp = base + "partial.";
  // The temporary names must match what the dump writes from its prefix: "cube.partial.v" is put
  // in place as "cube.v".
  Replacement v(base + "v", temp + "v"), f(base + "f", temp + "f");
  // The dump's result is judged by its log, so capture must start before the call. Any captured
  // line counts as failure and throws before either commit.
  LogCapture cap;
  _QVX_DUMPMESH(s, temp);
  std::vector<std::string> lines = cap.stop();
  if (!lines.empty()) throw ToolError{"dump: " + lines[0], tool_exit_failed};
  if (!v.commit() || !f.commit()) throw ToolError{"dump: cannot write " + base + "v and " + base + "f", tool_exit_failed};
  printf("%sv\n%sf\n", base.c_str(), base.c_str());
  return tool_exit_done;
}

}  // namespace qvxtool
