// The sequence's facts, written once: its length, its six segments (name, span, beat grid and a time
// inside each), the beat, the music file and its byte rate, and the files the start-up loads. The
// segment drawer, the frame loop, every tool, benchmark and usage text read them from here; the build
// writes the same facts as JSON (demo/sequence_json.cpp) for the scripts and the page's tests.
#pragma once
#include <stdint.h>

#include "demo/slots.h"

// The length of the sequence in milliseconds: the first frame at or past it is the last one drawn.
constexpr int32_t demo_length = 129000;
// The length in whole seconds, as the tools' usage texts and messages name the range of times.
constexpr int32_t demo_length_seconds = demo_length / 1000;

// The beat the sequence cuts to, in milliseconds.
constexpr int32_t demo_beat_length = 333;

// A segment of the sequence: its name (and a short one for a narrow timeline), its span in
// milliseconds (the start included, the end excluded; the last one ends with the sequence), where its
// beat grid starts (-1 for a segment that does not cut on the beat), and a time inside it that shows
// what the segment draws (for pictures and checks of every segment).
struct demo_segment {
  const char* name;
  const char* short_name;
  int32_t start, end;
  int32_t beat_grid;
  int32_t sample_time;
};
constexpr int demo_segment_count = 6;
constexpr demo_segment demo_segments[demo_segment_count] = {
    {"intro", "in", 0, 10700, -1, 5000},
    {"gyar01", "g1", 10700, 26700, 10837, 15000},  // the beat grid starts 137 ms into the segment
    {"gyar02", "g2", 26700, 69700, 26700, 34000},
    {"robot", "rob", 69700, 90700, -1, 80000},
    {"gyar03", "g3", 90700, 127190, 90700, 110000},
    {"outro", "out", 127190, demo_length, -1, 128000},
};
// The segment (0 to 5) that holds TIME: the first before its start, the last from its start on.
constexpr int demo_segment_at(int32_t time) {
  int i = 0;
  while (i + 1 < demo_segment_count && time >= demo_segments[i + 1].start) ++i;
  return i;
}

// The music: the first entry of the sound unit's list, Ogg Vorbis that decodes to 16-bit stereo at
// 44100 Hz, so the audio layer's positions count 44100 * 4 bytes a second.
constexpr char demo_music_file[] = "data/dodir3.ogg";
constexpr int64_t demo_music_bytes_per_second = 44100 * 4;

// The files the start-up loads, in its order, with the slots they fill: the scenes (their textures
// from TEXTURES when set, a particle pool of PARTICLES when above 0) and the overlays (their images
// from "Textures"). The player's reload finds a saved file's slot here.
struct demo_scene_file {
  _QVX_SCENE* scene;
  const char* file;
  const char* textures;
  int32_t particles;
};
constexpr int demo_scene_file_count = 23;
extern const demo_scene_file demo_scene_files[demo_scene_file_count];
struct demo_overlay_file {
  ife_interface* overlay;
  const char* file;
};
constexpr int demo_overlay_file_count = 6;
extern const demo_overlay_file demo_overlay_files[demo_overlay_file_count];
constexpr char demo_overlay_textures[] = "Textures";

// Moves the music stream (when there is one) to TIME ms of the sequence, on a whole sample frame.
void demo_music_seek(int32_t time);
// The music's position in ms of the sequence, from the audio layer; -1 without a stream.
int32_t demo_music_ms();
