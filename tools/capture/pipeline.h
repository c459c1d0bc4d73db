// The capture's frames from the drawing thread to the file: the drawing thread fills pictures (frames,
// or the sub-frames of a motion-blurred frame) and queues them; a second thread averages sub-frames,
// hashes each frame, converts and encodes it, and adds the music up to its end, while the drawing
// thread goes on with the next frames. A fixed number of pictures circulate between the two threads,
// so the memory stays the same whatever the capture's length.
#pragma once
#include <signal.h>
#include <stdint.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/capture/capture.h"
#include "tools/capture/frame_queue.h"

class capture_writer;
class capture_music;
class capture_hashes;
class capture_progress;

struct capture_picture {
  int64_t frame = 0;
  int sub = 0;  // sub-frame of the frame, 0 to motion_blur - 1
  std::vector<uint8_t> pixels;  // 800x600, three bytes each in the writer's order (takes_bgr), top row first
};

class capture_pipeline {
 public:
  struct sinks {
    capture_writer* writer;
    capture_music* music;
    capture_hashes* hashes;
    capture_progress* progress;
    // The stop requests so far (a signal handler's count): from 2 on the queued pictures are dropped.
    const volatile sig_atomic_t* stops = nullptr;
  };
  // PICTURES in circulation (at least 2).
  capture_pipeline(const capture_options& options, const sinks& out, int pictures);
  ~capture_pipeline();

  // A picture to fill, waiting while all are in flight; nullptr once the second thread has stopped.
  std::unique_ptr<capture_picture> take();
  // Queues a filled picture.
  void give(std::unique_ptr<capture_picture> picture);
  // The pictures still queued are dropped (a second stop request).
  void hurry() { hurry_ = true; }

  enum class outcome { done, lost, cut_short };
  struct result {
    outcome how = outcome::done;  // lost: the file cannot be completed; cut_short: it can, with an error
    int64_t frames = 0;           // frames in the file
    std::string error;
  };
  // Waits for the queued pictures to be written (or dropped) and ends the second thread.
  result finish();

 private:
  void run();
  bool write_frame(int64_t n, const uint8_t* pixels);

  capture_options o_;
  sinks out_;
  frame_queue<std::unique_ptr<capture_picture>> free_, full_;
  std::atomic<bool> hurry_{false}, stopped_{false};
  result result_;
  int64_t audio_done_ = 0;
  std::vector<int16_t> pcm_;
  std::vector<uint8_t> hashed_;  // a blue-first frame turned red first for its hash
  std::thread thread_;
};
