// The capture's pipeline between the drawing thread and the writer.
#include "tools/capture/pipeline.h"

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "tools/capture/hash_file.h"
#include "tools/capture/motion_blur.h"
#include "tools/capture/music.h"
#include "tools/capture/progress.h"
#include "tools/capture/writer.h"
#include "tools/view/view.h"

namespace {

const size_t picture_bytes = view_picture_bytes;

// The drawing comes first: this thread (and any threads the encoder starts from it, which inherit
// its priority) takes mostly the processor time the drawing leaves, while the rasteriser's threads
// wait for the drawing thread, and when it falls behind the full queue makes the drawing wait for it.
// At equal priority the two shared every core, which slowed the drawing more than the encoder gained.
// Five nice levels: as fast as ten on a quiet machine (bench/capture.cpp), while beside other busy
// programs ten starved the encoder and the capture ran at two thirds of its speed at equal priority.
const int encoder_nice_step = 5;

void yield_to_the_drawing() {
  const id_t self = static_cast<id_t>(gettid());
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(19, now + encoder_nice_step));
}

}  // namespace

capture_pipeline::capture_pipeline(const capture_options& options, const sinks& out, int pictures)
    : o_(options), out_(out), free_(static_cast<size_t>(pictures)), full_(static_cast<size_t>(pictures)) {
  for (int i = 0; i < pictures; ++i) {
    auto p = std::make_unique<capture_picture>();
    p->pixels.resize(picture_bytes);
    free_.push(std::move(p));
  }
  thread_ = std::thread([this] { run(); });
}

capture_pipeline::~capture_pipeline() {
  if (thread_.joinable()) finish();
}

std::unique_ptr<capture_picture> capture_pipeline::take() {
  std::unique_ptr<capture_picture> p;
  if (stopped_ || !free_.pop(p)) return nullptr;
  return p;
}

void capture_pipeline::give(std::unique_ptr<capture_picture> picture) { full_.push(std::move(picture)); }

capture_pipeline::result capture_pipeline::finish() {
  full_.close();
  if (thread_.joinable()) thread_.join();
  result_.frames = out_.writer->frames();
  return result_;
}

void capture_pipeline::run() {
  yield_to_the_drawing();
  std::unique_ptr<capture_motion_blur> blur;
  std::vector<uint8_t> blurred;
  if (o_.motion_blur > 1) {
    blur = std::make_unique<capture_motion_blur>(picture_bytes);
    blurred.resize(picture_bytes);
  }
  std::unique_ptr<capture_picture> p;
  while (full_.pop(p)) {
    if (out_.stops && *out_.stops >= 2) hurry_ = true;
    if (!stopped_ && !hurry_) {
      if (!blur) {
        write_frame(p->frame, p->pixels.data());
      } else {
        blur->add(p->pixels.data());
        if (p->sub == o_.motion_blur - 1) {
          blur->take(blurred.data());
          write_frame(p->frame, blurred.data());
        }
      }
    }
    // Back into circulation; once stopped the drawing thread takes no more.
    if (stopped_) free_.close();
    else free_.push(std::move(p));
  }
}

bool capture_pipeline::write_frame(int64_t n, const uint8_t* pixels) {
  auto stop = [&](outcome how) {
    result_.how = how;
    stopped_ = true;
    return false;
  };
  // The hash is always of the red-first picture.
  const uint8_t* rgb = pixels;
  if (out_.writer->takes_bgr() && out_.hashes->active()) {
    hashed_.resize(picture_bytes);
    for (size_t i = 0; i < picture_bytes; i += 3) {
      hashed_[i] = pixels[i + 2];
      hashed_[i + 1] = pixels[i + 1];
      hashed_[i + 2] = pixels[i];
    }
    rgb = hashed_.data();
  }
  if (!out_.hashes->add(n, capture_frame_time(o_, n), rgb, picture_bytes, result_.error))
    return stop(outcome::cut_short);
  if (!out_.writer->add_frame(pixels, result_.error)) return stop(outcome::lost);
  // The music up to the end of this frame (the whole range with the last one).
  const int64_t audio_to = capture_audio_end(o_, n, out_.music->rate());
  if (audio_to > audio_done_) {
    const int64_t count = audio_to - audio_done_;
    pcm_.resize(static_cast<size_t>(count * out_.music->channels()));
    if (!out_.music->read(pcm_.data(), count, result_.error)) return stop(outcome::cut_short);
    if (!out_.writer->add_audio(pcm_.data(), static_cast<int>(count), result_.error)) return stop(outcome::lost);
    audio_done_ = audio_to;
  }
  out_.progress->update(n + 1, out_.writer->bytes());
  return true;
}
