// The capture's music source.
#include "tools/capture/music.h"

#include <errno.h>
#include <string.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>

struct capture_music::file {
  OggVorbis_File vf;
  FILE* stream = nullptr;
  reader read = fread;
  bool opened = false;
  bool read_failed = false;  // libvorbisfile reports a failed read as the end of the stream
};

namespace {

// libvorbisfile tells a read error from the end by errno after a read of nothing.
size_t read_cb(void* ptr, size_t size, size_t count, void* source) {
  auto* f = static_cast<capture_music::file*>(source);
  size_t n = f->read(ptr, size, count, f->stream);
  if (n == 0 && (ferror(f->stream) || errno != 0)) {
    if (errno == 0) errno = EIO;
    f->read_failed = true;
  }
  return n;
}

int seek_cb(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<capture_music::file*>(source);
  return fseeko(f->stream, static_cast<off_t>(offset), whence);
}

long tell_cb(void* source) {
  auto* f = static_cast<capture_music::file*>(source);
  return static_cast<long>(ftello(f->stream));
}

}  // namespace

capture_music::capture_music() = default;

capture_music::~capture_music() {
  if (!f_) return;
  if (f_->opened) ov_clear(&f_->vf);  // closes nothing: the callbacks have no close
  if (f_->stream) fclose(f_->stream);
}

bool capture_music::open(const std::string& path, int32_t from_ms, std::string& error, reader read) {
  f_ = std::make_unique<file>();
  path_ = path;
  f_->read = read;
  f_->stream = fopen(path.c_str(), "rb");
  const ov_callbacks callbacks = {read_cb, seek_cb, nullptr, tell_cb};
  if (!f_->stream || ov_open_callbacks(f_.get(), &f_->vf, nullptr, 0, callbacks) != 0) {
    error = path + ": the music cannot be decoded";
    return false;
  }
  f_->opened = true;
  vorbis_info* vi = ov_info(&f_->vf, -1);
  if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate < 8000 || vi->rate > 192000) {
    error = path + ": the music has an unexpected format";
    return false;
  }
  rate_ = static_cast<int>(vi->rate);
  channels_ = vi->channels;
  ogg_int64_t total = ov_pcm_total(&f_->vf, -1);
  ogg_int64_t start = static_cast<ogg_int64_t>(from_ms) * rate_ / 1000;
  if (total > 0) start %= total;
  if (ov_pcm_seek(&f_->vf, start) != 0) {
    error = path + ": the music cannot be read from " + std::to_string(from_ms) + " ms";
    return false;
  }
  return true;
}

bool capture_music::read(int16_t* pcm, int64_t frames, std::string& error) {
  const int fb = channels_ * 2;
  char* out = reinterpret_cast<char*>(pcm);
  int64_t left = frames * fb;
  int ends = 0;
  while (left > 0) {
    int link = 0;
    long n = ov_read(&f_->vf, out, static_cast<int>(std::min<int64_t>(left, 1 << 20)), 0, 2, 1, &link);
    // A hole is data the decoder skipped and resynchronised after; the next read goes on.
    if (n == OV_HOLE) continue;
    if (n < 0) {
      error = path_ + ": the music cannot be read (" + (n == OV_EREAD ? std::string("read error") : "decoding error " + std::to_string(n)) + ")";
      return false;
    }
    if (n == 0 && (f_->read_failed || ov_pcm_tell(&f_->vf) < ov_pcm_total(&f_->vf, -1))) {
      error = path_ + ": the music cannot be read (read error)";
      return false;
    }
    if (n == 0) {
      // The music starts again at its end; silence when it is empty.
      if (++ends > 1) {
        memset(out, 0, static_cast<size_t>(left));
        return true;
      }
      if (ov_pcm_seek(&f_->vf, 0) != 0) {
        error = path_ + ": the music cannot be read from its start again";
        return false;
      }
      continue;
    }
    ends = 0;
    out += n;
    left -= n;
  }
  return true;
}
