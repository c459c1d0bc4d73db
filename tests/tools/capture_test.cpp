// The capture: its bad input, and a short range written and read back with FFmpeg's libraries.
#include <gtest/gtest.h>
#include <errno.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <string.h>

#include <fstream>
#include <sstream>

#include <stb/stb_image.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "support/vyr_test.h"
#include "tools/capture/capture.h"
#include "tools/capture/music.h"

namespace {

const std::string capture_program = std::string(VYR_RUN_DIR) + "/vyr-capture";

std::string scratch_dir() {
  std::string dir = "/tmp/vyr_capture_test_" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  return dir;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

// The files of DIR whose names start with PREFIX (the capture's temporary files among them).
int count_entries(const std::string& dir, const std::string& prefix) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) n += std::string(e->d_name).rfind(prefix, 0) == 0;
    closedir(d);
  }
  return n;
}

// Runs the capture with ARGS in the run tree, its standard error read line by line: at the first line
// that contains AFTER, sends SIGNALS (a moment apart). Returns the exit code (-1 for a death by signal)
// and everything it wrote.
ChildResult capture_with_signals(const std::vector<std::string>& args, const std::string& after,
                                 const std::vector<int>& signals) {
  ChildResult r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    if (chdir(VYR_RUN_DIR) != 0) _exit(127);
    std::vector<char*> argv = {const_cast<char*>(capture_program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(capture_program.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  char line[4096];
  bool sent = false;
  while (fgets(line, sizeof line, in)) {
    r.output += line;
    if (!sent && strstr(line, after.c_str())) {
      sent = true;
      for (size_t i = 0; i < signals.size(); ++i) {
        if (i) usleep(50 * 1000);
        kill(pid, signals[i]);
      }
    }
  }
  fclose(in);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What a video file holds, decoded.
struct Decoded {
  std::string video_codec, audio_codec;
  AVRational frame_rate{0, 1};
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> frames;  // RGB, top row first
  int audio_rate = 0;
  std::vector<float> audio;  // the first channel
};

bool decode_file(const std::string& path, Decoded& d) {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return false;
  avformat_find_stream_info(fmt, nullptr);
  int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int ai = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (vi < 0 || ai < 0) {
    avformat_close_input(&fmt);
    return false;
  }
  AVCodecContext* ctx[2] = {nullptr, nullptr};
  int index[2] = {vi, ai};
  for (int k = 0; k < 2; ++k) {
    const AVCodecParameters* par = fmt->streams[index[k]]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    ctx[k] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx[k], par);
    avcodec_open2(ctx[k], codec, nullptr);
  }
  d.video_codec = avcodec_get_name(fmt->streams[vi]->codecpar->codec_id);
  d.audio_codec = avcodec_get_name(fmt->streams[ai]->codecpar->codec_id);
  d.frame_rate = fmt->streams[vi]->avg_frame_rate;
  d.width = ctx[0]->width;
  d.height = ctx[0]->height;
  d.audio_rate = ctx[1]->sample_rate;
  SwsContext* sws = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto take = [&](int k) {
    while (avcodec_receive_frame(ctx[k], frame) == 0) {
      if (k == 0) {
        sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr,
                                   nullptr);
        std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
        uint8_t* dst[1] = {rgb.data()};
        int stride[1] = {frame->width * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
        d.frames.push_back(std::move(rgb));
      } else {
        for (int i = 0; i < frame->nb_samples; ++i) {
          float v = 0;
          if (frame->format == AV_SAMPLE_FMT_FLTP) v = reinterpret_cast<const float*>(frame->data[0])[i];
          else if (frame->format == AV_SAMPLE_FMT_FLT) v = reinterpret_cast<const float*>(frame->data[0])[i * frame->ch_layout.nb_channels];
          else if (frame->format == AV_SAMPLE_FMT_S16) v = reinterpret_cast<const int16_t*>(frame->data[0])[i * frame->ch_layout.nb_channels] / 32768.0f;
          else if (frame->format == AV_SAMPLE_FMT_S16P) v = reinterpret_cast<const int16_t*>(frame->data[0])[i] / 32768.0f;
          d.audio.push_back(v);
        }
      }
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    for (int k = 0; k < 2; ++k)
      if (pkt->stream_index == index[k]) {
        avcodec_send_packet(ctx[k], pkt);
        take(k);
      }
    av_packet_unref(pkt);
  }
  for (int k = 0; k < 2; ++k) {
    avcodec_send_packet(ctx[k], nullptr);
    take(k);
    avcodec_free_context(&ctx[k]);
  }
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return true;
}

// Mean absolute difference per channel value between a decoded frame and an 800x600 picture halved
// (2x2 averages) to the frame's 400x300.
double difference_to_halved(const std::vector<uint8_t>& frame, const uint8_t* full) {
  double sum = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int yy, int xx) { return full[(static_cast<size_t>(yy) * 800 + xx) * 3 + c]; };
        double v = (at(2 * y, 2 * x) + at(2 * y, 2 * x + 1) + at(2 * y + 1, 2 * x) + at(2 * y + 1, 2 * x + 1)) / 4.0;
        sum += fabs(v - frame[(static_cast<size_t>(y) * 400 + x) * 3 + c]);
      }
  return sum / (400.0 * 300 * 3);
}

// The time (ms from the file's start) where the low end of the sound first gets loud after AFTER_MS:
// the kick drum's sine, under a two-pole low-pass at 150 Hz (nothing before the kick comes near).
double low_onset_ms(const std::vector<float>& audio, int rate, double after_ms) {
  const double a = 1.0 - exp(-2.0 * M_PI * 150.0 / rate);
  double l1 = 0, l2 = 0;
  for (size_t i = 0; i < audio.size(); ++i) {
    l1 += a * (audio[i] - l1);
    l2 += a * (l1 - l2);
    double ms = i * 1000.0 / rate;
    if (ms > after_ms && fabs(l2) > 0.2) return ms;
  }
  return -1;
}

}  // namespace

// Bad input: one line naming what is wrong, exit code 2, no file left behind.
TEST(CaptureArgs, BadInputEndsWithCode2AndNoFile) {
  std::string dir = scratch_dir();
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{dir + "/out.avi"}, "unknown container"},
      {{dir + "/out"}, "unknown container"},
      {{"--to", "130", dir + "/out.mp4"}, "--to"},
      {{"--from", "-1", dir + "/out.mp4"}, "--from"},
      {{"--from", "20", "--to", "10", dir + "/out.mp4"}, "--from/--to"},
      {{"--fps", "0", dir + "/out.mp4"}, "--fps"},
      {{"--fps", "241", dir + "/out.mp4"}, "--fps"},
      {{"--fps", "1/2", dir + "/out.mp4"}, "--fps"},
      {{"--fps", "60000/", dir + "/out.mp4"}, "--fps"},
      {{"--motion-blur", "0", dir + "/out.mp4"}, "--motion-blur"},
      {{"--shutter", "0", dir + "/out.mp4"}, "--shutter"},
      {{"--shutter", "1.5", dir + "/out.mp4"}, "--shutter"},
      {{"--lossless", dir + "/out.mp4"}, "--lossless"},
      {{"--lossless", "--quality", "10", dir + "/out.mkv"}, "--quality"},
      {{"--png", dir + "/frames", dir + "/out.mp4"}, "only one output"},
      {{"--size", "641x480", dir + "/out.mp4"}, "--size"},
      {{"--quality", "60", dir + "/out.mp4"}, "--quality"},
      {{"--codec", "h265", dir + "/out.mp4"}, "--codec"},
      {{dir + "/missing/out.mp4"}, "cannot be written"},
      {{"--hashes", dir + "/missing/h.txt", dir + "/out.mp4"}, "cannot be written"},
      {{}, "OUTPUT"},
      {{dir + "/a.mp4", dir + "/b.mp4"}, "only one output"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    ChildResult r = run_child(capture_program, c.args, VYR_RUN_DIR);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  for (const char* name : {"out.avi", "out", "out.mp4", "a.mp4", "b.mp4"}) EXPECT_FALSE(exists(dir + "/" + name)) << name;
}

TEST(CaptureFrames, FrameTimesAndCount) {
  capture_options o;
  o.fps_num = 60;
  o.from_ms = 10000;
  o.to_ms = 11000;
  EXPECT_EQ(capture_frame_count(o), 60);
  EXPECT_EQ(capture_frame_time(o, 0), 10000);
  EXPECT_EQ(capture_frame_time(o, 1), 10016);
  EXPECT_EQ(capture_frame_time(o, 59), 10983);
  o.from_ms = 0;
  o.to_ms = 129000;
  EXPECT_EQ(capture_frame_count(o), 7740);
  o.fps_num = 7;
  o.to_ms = 1001;  // frames at 0, 142, ..., 857 and 1000
  EXPECT_EQ(capture_frame_count(o), 8);
  EXPECT_EQ(capture_frame_time(o, 7), 1000);
}

// One second around the start of segment 2 at 20 frames per second and 400x300, as MP4 and as WebM:
// the frames, their rate, the sound's length, the kick of the segment's first beat on its frame, a
// frame of segment 1 equal to vyr_shot's picture, and the same raw frames in both files.
TEST(CaptureFile, ShortRangeReadsBack) {
  av_log_set_level(AV_LOG_ERROR);  // the decoders' notes on the encoders' padding
  std::string dir = scratch_dir();
  const std::vector<std::string> common = {"--fps", "20", "--from", "10.5", "--to", "11.5", "--size", "400x300"};
  std::vector<std::string> mp4_args = common, webm_args = common;
  mp4_args.insert(mp4_args.end(), {"--hashes", dir + "/mp4.txt", dir + "/out.mp4"});
  webm_args.insert(webm_args.end(), {"--hashes", dir + "/webm.txt", dir + "/out.webm"});
  // No display: the capture makes its context off screen.
  ChildResult r = run_child(capture_program, mp4_args, VYR_RUN_DIR, {"DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("vyr-capture: 100% (20/20 frames"), std::string::npos) << "a line per tenth";

  Decoded d;
  ASSERT_TRUE(decode_file(dir + "/out.mp4", d));
  EXPECT_EQ(d.video_codec, "h264");
  EXPECT_EQ(d.audio_codec, "aac");
  EXPECT_EQ(d.width, 400);
  EXPECT_EQ(d.height, 300);
  EXPECT_EQ(d.frames.size(), 20u);
  EXPECT_EQ(d.frame_rate.num * 1, 20 * d.frame_rate.den);
  ASSERT_GT(d.audio_rate, 0);
  EXPECT_NEAR(d.audio.size() * 1000.0 / d.audio_rate, 1000.0, 50.0) << "the sound lasts the range";
  // Segment 2's first beat is at 10837 ms: 337 ms into the file.
  EXPECT_NEAR(low_onset_ms(d.audio, d.audio_rate, 0.0), 337.0, 50.0) << "within one frame";

  // Frame 0 shows 10500 ms (segment 1, which keeps no state from earlier frames): vyr_shot's picture of
  // that time, halved.
  ChildResult shot = run_child(VYR_SHOT_PROGRAM, {dir, "10500"}, VYR_RUN_DIR);
  ASSERT_EQ(shot.exit_code, 0) << shot.output;
  int w = 0, h = 0, n = 0;
  uint8_t* png = stbi_load((dir + "/shot_10500.png").c_str(), &w, &h, &n, 3);
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  ASSERT_FALSE(d.frames.empty());
  EXPECT_LT(difference_to_halved(d.frames[0], png), 3.0);
  // The next frame, 50 ms on, is already a different picture.
  EXPECT_GT(difference_to_halved(d.frames[1], png), 10.0);
  stbi_image_free(png);

  // The same range again as WebM: VP9 and Opus, and the same raw frames.
  r = run_child(capture_program, webm_args, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  Decoded v;
  ASSERT_TRUE(decode_file(dir + "/out.webm", v));
  EXPECT_EQ(v.video_codec, "vp9");
  EXPECT_EQ(v.audio_codec, "opus");
  EXPECT_EQ(v.frames.size(), 20u);
  EXPECT_NEAR(v.audio.size() * 1000.0 / v.audio_rate, 1000.0, 50.0);
  std::string hashes = read_text(dir + "/mp4.txt");
  EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 20);
  EXPECT_EQ(hashes.substr(0, 8), "0 10500 ");
  EXPECT_EQ(hashes, read_text(dir + "/webm.txt"));
}

// An existing output is refused before the long start-up with one line and code 2, and stays as it
// was; so is one of the other kind even with --force.
TEST(CaptureOutput, ExistingOutputIsKept) {
  std::string dir = scratch_dir() + "/existing";
  mkdir(dir.c_str(), 0755);
  const std::string video = dir + "/old.mp4", locked = dir + "/locked.mp4", folder = dir + "/folder.mp4";
  write_text(video, "old video");
  write_text(locked, "read-only video");
  chmod(locked.c_str(), 0444);
  mkdir(folder.c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{video}, "already exists (--force replaces it)"},
      {{locked}, "already exists"},
      {{"--force", folder}, "is a directory"},
      {{"--force", "--png", video}, "is not a directory"},
      {{"--png", folder}, "already exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ChildResult r = run_child(capture_program, c.args, VYR_RUN_DIR);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "refused before the start-up: " << r.output;
  }
  EXPECT_EQ(read_text(video), "old video");
  EXPECT_EQ(read_text(locked), "read-only video");
  EXPECT_EQ(count_entries(dir, "."), 2) << "no temporary file left (only . and ..)";
}

// Every ordinary way to stop the capture leaves a playable file of the frames done (renamed into
// place over the old one with --force, no temporary file left), ends with code 130, and a stop after
// the last frame of a complete file is no interruption.
TEST(CaptureOutput, StopsLeaveAPlayableFile) {
  av_log_set_level(AV_LOG_ERROR);
  std::string dir = scratch_dir() + "/stops";
  mkdir(dir.c_str(), 0755);
  struct Case {
    const char* name;
    std::vector<int> signals;
    const char* after;
    int code;
  };
  const Case cases[] = {
      {"int", {SIGINT}, "10%", 130},
      {"term", {SIGTERM}, "10%", 130},
      {"hup", {SIGHUP}, "10%", 130},
      {"int_twice", {SIGINT, SIGINT}, "10%", 130},
      {"after_last", {SIGINT}, "100%", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir + "/" + c.name + ".mp4";
    write_text(out, "an older file");
    ChildResult r = capture_with_signals({"--force", "--fps", "10", "--from", "20", "--to", "40", "--size", "160x120", out},
                                         c.after, c.signals);
    ASSERT_EQ(r.exit_code, c.code) << r.output;
    Decoded d;
    ASSERT_TRUE(decode_file(out, d)) << "a playable file: " << r.output;
    if (c.code == 0) {
      EXPECT_EQ(d.frames.size(), 200u);
      continue;
    }
    long long done = -1, total = -1;
    size_t at = r.output.find("interrupted after ");
    ASSERT_NE(at, std::string::npos) << r.output;
    ASSERT_EQ(sscanf(r.output.c_str() + at, "interrupted after %lld of %lld", &done, &total), 2);
    EXPECT_EQ(total, 200);
    EXPECT_GE(done, 20);
    EXPECT_LT(done, 200);
    EXPECT_EQ(static_cast<long long>(d.frames.size()), done);
    EXPECT_NEAR(d.audio.size() * 1000.0 / d.audio_rate, done * 100.0, 50.0) << "the sound of the frames done";
  }
  EXPECT_EQ(count_entries(dir, "."), 2) << "no temporary file left (only . and ..)";
}

// A hash that cannot be written is an error (code 1, one line naming the file), and the video holds
// the frames before it.
TEST(CaptureOutput, FailedHashWriteEndsWithCode1) {
  av_log_set_level(AV_LOG_ERROR);
  std::string dir = scratch_dir();
  const std::string out = dir + "/hash_fail.mp4";
  ChildResult r = run_child(capture_program, {"--fps", "10", "--from", "1", "--to", "30", "--size", "160x120",
                                              "--hashes", "/dev/full", out}, VYR_RUN_DIR);
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("vyr-capture: /dev/full: cannot be written"), std::string::npos) << r.output;
  Decoded d;
  ASSERT_TRUE(decode_file(out, d)) << r.output;
  EXPECT_GT(d.frames.size(), 0u);
  EXPECT_LT(d.frames.size(), 290u);
}

// A read error in the music is an error, never taken for its end (where the music starts again).
TEST(CaptureMusic, ReadErrorIsNotTheEnd) {
  // The disk fails once the file is open and a second of it was read.
  static bool broken = false;
  auto failing = [](void* buffer, size_t size, size_t count, FILE* f) -> size_t {
    if (broken) {
      errno = EIO;
      return 0;
    }
    return fread(buffer, size, count, f);
  };
  const std::string path = std::string(VYR_RUN_DIR) + "/data/dodir3.ogg";
  std::string error;
  capture_music music;
  broken = false;
  ASSERT_TRUE(music.open(path, 0, error, failing)) << error;
  std::vector<int16_t> pcm(static_cast<size_t>(music.rate()) * music.channels());
  ASSERT_TRUE(music.read(pcm.data(), music.rate(), error)) << error;
  broken = true;
  bool ok = true;
  for (int second = 0; second < 200 && ok; ++second) ok = music.read(pcm.data(), music.rate(), error);
  EXPECT_FALSE(ok) << "200 seconds read from a failing disk";
  EXPECT_NE(error.find("dodir3.ogg: the music cannot be read (read error)"), std::string::npos) << error;

  // The whole file read to its end and on starts again.
  capture_music whole;
  ASSERT_TRUE(whole.open(path, 0, error)) << error;
  for (int second = 0; second < 200; ++second) ASSERT_TRUE(whole.read(pcm.data(), whole.rate(), error)) << error;
}
