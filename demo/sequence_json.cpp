// Writes the sequence's facts (demo/sequence.h) as JSON for the scripts and the page's tests, which
// read them from the build instead of keeping copies:
//   vyr_sequence_json OUT.json
#include <stdio.h>

#include <string>

#include "demo/sequence.h"

namespace {

// The names and file names hold no quote, backslash or control character; a JSON string of them.
std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: vyr_sequence_json OUT.json\n");
    return 2;
  }
  std::string json = "{\n";
  json += "  \"length_ms\": " + std::to_string(demo_length) + ",\n";
  json += "  \"length_seconds\": " + std::to_string(demo_length_seconds) + ",\n";
  json += "  \"beat_ms\": " + std::to_string(demo_beat_length) + ",\n";
  json += "  \"music_file\": " + quoted(demo_music_file) + ",\n";
  json += "  \"music_bytes_per_second\": " + std::to_string(demo_music_bytes_per_second) + ",\n";
  json += "  \"segments\": [\n";
  std::string samples;
  for (int i = 0; i < demo_segment_count; ++i) {
    const demo_segment& s = demo_segments[i];
    json += "    {\"number\": " + std::to_string(i + 1) + ", \"name\": " + quoted(s.name) +
            ", \"short_name\": " + quoted(s.short_name) + ", \"start_ms\": " + std::to_string(s.start) +
            ", \"end_ms\": " + std::to_string(s.end) + ", \"beat_grid_ms\": " + std::to_string(s.beat_grid) +
            ", \"sample_ms\": " + std::to_string(s.sample_time) + "}" + (i + 1 < demo_segment_count ? ",\n" : "\n");
    samples += (i ? ", " : "") + std::to_string(s.sample_time);
  }
  json += "  ],\n";
  json += "  \"sample_times_ms\": [" + samples + "]\n";
  json += "}\n";
  FILE* f = fopen(argv[1], "wb");
  if (!f || fwrite(json.data(), 1, json.size(), f) != json.size() || fclose(f) != 0) {
    fprintf(stderr, "vyr_sequence_json: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
