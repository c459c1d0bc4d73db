// Inner state of the audio library layer: the open device, the streams, samples and playbacks the
// mixer reads, and the lock that keeps the mixer thread and the callers apart. This part (the handles,
// streams, samples, mixer and reverb) is shared by every build; what differs is gathered at the end of
// this file, each side in its own folder: the output device (SDL audio natively, sdl/; waveOut on
// Windows, windows/; Web Audio in the browser, web/), the decoders and the sample converter
// (libvorbisfile and SDL natively, sdl/; stb_vorbis and our own on Windows and in the browser,
// portable/).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "bass.h"
#include "reverb.h"

namespace bass_layer {

// The kind of object a handle names, in its top four bits.
enum : DWORD {
  kind_mask = 0xF0000000u,
  kind_stream = 0x10000000u,
  kind_sample = 0x20000000u,
  kind_playback = 0x30000000u,
  kind_sync = 0x40000000u,
};

// Encoded bytes: the caller's memory, or a copy of (part of) a file.
struct Source {
  std::vector<uint8_t> owned;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// The arguments of BASS_StreamCreateFile / BASS_SampleLoad as a Source; false when there is nothing to
// read (unknown or unreadable file, an offset past its end, empty data).
bool open_source(BOOL mem, const void* file, DWORD offset, DWORD length, Source& src);

// Whether the data starts as a RIFF WAVE file.
bool is_wav(const Source& src);

// PCM in the file's own sample format.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Up to BYTES bytes of whole frames into OUT; 0 at the end of the data.
  virtual size_t read(uint8_t* out, size_t bytes) = 0;
  // Back to the first frame; false when that is not possible.
  virtual bool rewind() = 0;
  // To frame FRAME of the data (the end of the data included); false when it lies past the end or the
  // data cannot seek. The decoder stays where it was on failure.
  virtual bool seek(uint64_t frame) = 0;
  int frame_bytes() const { return sample_bytes * channels; }

  uint32_t format = 0;   // the sample format, in the terms of the decoder's side and its converter
  int sample_bytes = 2;  // bytes of one channel's sample
  uint8_t silence = 0;   // the byte that silence is made of (0x80 for unsigned 8-bit samples)
  int channels = 0;
  int rate = 0;
};

// A decoder of PCM that lies whole in one byte buffer (a WAV file's samples): reading, rewinding and
// seeking in whole frames over it. Each side's WAV decoder sets the format fields, then the buffer.
class PcmDecoder : public Decoder {
 public:
  size_t read(uint8_t* out, size_t bytes) override;
  bool rewind() override;
  bool seek(uint64_t frame) override;

 protected:
  // The samples: LEN bytes at DATA, cut to whole frames of the format already set; the buffer stays
  // the derived decoder's.
  void set_pcm(const uint8_t* data, size_t len);
  size_t pcm_bytes() const { return len_; }

 private:
  const uint8_t* pcm_ = nullptr;
  size_t len_ = 0, pos_ = 0;
};

// An Ogg Vorbis or WAV decoder for SRC (by its first bytes), or nullptr when it cannot be decoded.
std::unique_ptr<Decoder> open_decoder(Source src);

// A decoder's PCM to the output's: 16-bit stereo at the output rate. Fed in pieces, emptied in pieces.
class Converter {
 public:
  virtual ~Converter() = default;
  // Adds BYTES of the decoder's whole frames; false on failure.
  virtual bool put(const uint8_t* data, size_t bytes) = 0;
  // Converts what is held back for the resampler's filter as if the input ended here.
  virtual void flush() = 0;
  // Bytes of output ready.
  virtual size_t available() = 0;
  // Up to BYTES bytes of output frames into OUT; the bytes given.
  virtual size_t get(uint8_t* out, size_t bytes) = 0;
  // Forgets all input and output.
  virtual void clear() = 0;
};

struct Sync {
  HSYNC handle;
  SYNCPROC* proc;
  DWORD user;
};

struct Stream {
  HSTREAM handle = 0;
  std::unique_ptr<Decoder> decoder;
  std::unique_ptr<Converter> convert;  // the file's format to the output's
  bool playing = false;
  bool input_done = false;   // the decoder is exhausted and the converter flushed
  bool end_due = false;      // played to its end; the notifications wait for BASS_Update
  uint64_t out_frames = 0;   // output frames mixed since the start
  uint64_t out_total = 0;    // output frames of the whole data, known once the decoder is exhausted
  uint64_t decoded_bytes = 0;
  uint32_t level = 0;
  std::vector<Sync> syncs;
};

// A sample, converted at load time to the output's rate, 16-bit stereo.
struct Sample {
  HSAMPLE handle = 0;
  std::vector<int16_t> pcm;
  DWORD max = 1;
};

struct Playback {
  HCHANNEL handle = 0;
  const Sample* sample = nullptr;
  size_t frame = 0;
  uint32_t level = 0;
};

// Real time that passed while the output ran (between BASS_Start and BASS_Stop): the output's clock, by
// which the mixer tells when the output lost time.
class OutputClock {
 public:
  void reset();
  void run(bool on);                 // starts or stops the clock
  uint64_t frames(int rate) const;   // time on the clock in frames at RATE
 private:
  bool running_ = false;
  std::chrono::steady_clock::time_point since_;
  std::chrono::steady_clock::duration banked_{};
};

struct State {
  std::mutex lock;  // guards everything below against the mixer thread
  bool open = false;
  int rate = 44100;
  std::map<DWORD, std::unique_ptr<Stream>> streams;
  std::map<DWORD, std::unique_ptr<Sample>> samples;
  std::vector<Playback> playbacks;
  DWORD next_id = 1;
  // The environment values in force; mix 0 is no reverb.
  DWORD eax_env = 0;
  float eax_mix = 0.0f, eax_decay = 1.493f, eax_damp = 0.5f;
  Reverb reverb;
  OutputClock clock;
  bool real_time = false;         // the output plays by the clock (output_real_time)
  uint64_t output_frames = 0;     // frames handed to the output since the device opened, or skipped
  std::vector<float> mix;         // the mixer's float buffer, stereo
  std::vector<uint8_t> scratch;   // converted output of one stream
  // The drift report (drift_report.cpp): on when VYR_AUDIO_DRIFT is set at BASS_Init; when the first
  // stream started playing, and the output frames its music has gone through since.
  bool drift_on = false, drift_started = false;
  std::chrono::steady_clock::time_point drift_start;
  uint64_t drift_frames = 0;
};

State& state();

// The mixing rate of the open device, read under the lock; 0 when no device is open.
int open_device_rate();

// A new handle of KIND (caller holds the lock).
DWORD new_handle(State& s, DWORD kind);

// Counts one call of the library's interface.
void count_call();

// Fills OUT with the next FRAMES 16-bit stereo output frames: every playing stream and sample playback
// summed, the reverb added, clipped. Called by the output device's thread; takes the lock. When a
// real-time output's clock has run more than a block past the frames it was given (the thread came
// late, the device ran dry), the playing streams first skip the time lost, so that music stays with
// the clock.
void mix_output(int16_t* out, int frames);
// The lost-time skip for an output that keeps its own clock: the playing streams go through FRAMES
// output frames unheard, as if mixed and dropped. Takes the lock.
void skip_output(uint64_t frames);

// Adds the stream's / playbacks' next FRAMES output frames to MIX (mixer thread, lock held).
void mix_stream(State& s, Stream& st, float* mix, int frames);
// Lets the stream go through FRAMES output frames unheard: time the output lost (mixer thread, lock held).
void skip_stream(State& s, Stream& st, uint64_t frames);
void mix_playbacks(State& s, float* mix, int frames);

// Ends the input of CONVERT after DECODED_BYTES of DECODER's data: silence that pushes the
// resampler's held-back frames out, then a flush. The output frames that belong to the data.
uint64_t finish_input(Converter& convert, const Decoder& decoder, uint64_t decoded_bytes, int rate);

// The drift report: how far the music has fallen behind (or run ahead of) the time since it started,
// one line on standard error when the device closes, for measuring the layer's timing under load.
// Counted over the streams played one after another (the demo's music and its restarts).
void drift_begin(State& s);                    // BASS_Init: read the switch, clear the counts
void drift_play(State& s);                     // a stream starts playing (lock held)
void drift_frames(State& s, uint64_t frames);  // a stream went through FRAMES output frames (lock held)
void drift_end(State& s);                      // BASS_Free: the line

// Peak level word pair of a block of 16-bit stereo frames.
uint32_t peak_level(const int16_t* pcm, size_t frames);

// ---- What each side provides ----

// Decoders of the side (see open_decoder): nullptr when SRC cannot be decoded.
std::unique_ptr<Decoder> open_ogg_decoder(Source src);
std::unique_ptr<Decoder> open_wav_decoder(Source src);

// A converter from DECODER's format to 16-bit stereo at RATE Hz, or nullptr.
std::unique_ptr<Converter> new_converter(const Decoder& decoder, int rate);

// The output device: opens DEVICE (0 or -1 the default, n >= 1 the n-th the system lists) for 16-bit
// stereo at RATE Hz, paused; from then on the device calls mix_output for every block it plays (from
// a thread of its own, or in the browser from the page's timer, which also skips lost time through
// skip_output). False when there is no such device. Never called with the lock held.
bool output_open(int device, int rate);
// Whether the open device plays at the real-time rate (a sound card); false for one that takes blocks at
// whatever pace they come (a file), which has no time to lose.
bool output_real_time();
// Pauses (true) or resumes (false) the open device.
void output_pause(bool pause);
// Closes the device; returns once the mixer is no longer called.
void output_close();

}  // namespace bass_layer
