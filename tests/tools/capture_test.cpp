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
#include <libavutil/md5.h>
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
  double video_start = -1, audio_start = -1;  // seconds: the first picture, the first sample kept
  double video_end = 0, audio_end = 0;        // seconds: the end of the last picture and sample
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
    // With the packets' time base the decoder's frames carry times with the start-up padding taken off.
    ctx[k]->pkt_timebase = fmt->streams[index[k]]->time_base;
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
      const double tb = av_q2d(fmt->streams[index[k]]->time_base);
      const int64_t pts = frame->best_effort_timestamp;
      if (pts != AV_NOPTS_VALUE) {
        double& start = k == 0 ? d.video_start : d.audio_start;
        if (start < 0 || pts * tb < start) start = pts * tb;
        double end = k == 0 ? (pts + frame->pkt_duration) * tb : pts * tb + frame->nb_samples / static_cast<double>(frame->sample_rate);
        double& last = k == 0 ? d.video_end : d.audio_end;
        last = std::max(last, end);
      }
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

// The MD5 of a picture as the capture's hash file writes it.
std::string md5_hex(const std::vector<uint8_t>& rgb) {
  uint8_t digest[16];
  av_md5_sum(digest, rgb.data(), static_cast<int>(rgb.size()));
  char hex[33];
  for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  return hex;
}

// The hash file's lines: time and hash per frame.
std::vector<std::pair<int, std::string>> read_hashes(const std::string& path) {
  std::vector<std::pair<int, std::string>> out;
  std::ifstream in(path);
  long long n = 0;
  int t = 0;
  std::string h;
  while (in >> n >> t >> h) out.push_back({t, h});
  return out;
}

// The music of the run tree from FROM_MS on, first channel, as the capture decodes it.
std::vector<float> ogg_channel(int32_t from_ms, int64_t frames, int& rate) {
  capture_music music;
  std::string error;
  if (!music.open(std::string(VYR_RUN_DIR) + "/" + demo_music_file, from_ms, error)) return {};
  rate = music.rate();
  std::vector<int16_t> pcm(static_cast<size_t>(frames * music.channels()));
  if (!music.read(pcm.data(), frames, error)) return {};
  std::vector<float> out(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i) out[static_cast<size_t>(i)] = pcm[static_cast<size_t>(i * music.channels())] / 32768.0f;
  return out;
}

// The shift of A against B (within MAX_LAG samples) where their cross-correlation peaks.
int best_lag(const std::vector<float>& a, const std::vector<float>& b, int max_lag) {
  int best = 0;
  double best_sum = -1e300;
  const int n = static_cast<int>(std::min(a.size(), b.size())) - 2 * max_lag;
  for (int lag = -max_lag; lag <= max_lag; ++lag) {
    double sum = 0;
    for (int i = max_lag; i < n; ++i) sum += a[static_cast<size_t>(i + lag)] * b[static_cast<size_t>(i)];
    if (sum > best_sum) {
      best_sum = sum;
      best = lag;
    }
  }
  return best;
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
      {{"--preset", "fastest", dir + "/out.mp4"}, "--preset"},
      {{"--preset", "slow", dir + "/out.webm"}, "only for H.264"},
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
  o.to_ms = demo_length;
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
  // The sound is the music of the range to the sample (AAC keeps its rate).
  int ogg_rate = 0;
  std::vector<float> ogg = ogg_channel(10500, d.audio_rate, ogg_rate);
  ASSERT_EQ(ogg_rate, d.audio_rate);
  EXPECT_EQ(best_lag(d.audio, ogg, 200), 0);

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
  // As Matroska: H.264 and Opus.
  std::vector<std::string> mkv_args = common;
  mkv_args.insert(mkv_args.end(), {dir + "/out.mkv"});
  r = run_child(capture_program, mkv_args, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  Decoded k;
  ASSERT_TRUE(decode_file(dir + "/out.mkv", k));
  EXPECT_EQ(k.frames.size(), 20u);

  // In every container the first picture and the first sample of the music are at time 0 (Opus's
  // start-up padding before it), and MP4's sound ends with the last picture, not after it by the
  // encoder's padding (Matroska keeps times in whole milliseconds).
  const struct {
    const char* name;
    const Decoded* file;
    double tolerance;
  } containers[] = {{"mp4", &d, 1e-4}, {"webm", &v, 1e-3}, {"mkv", &k, 1e-3}};
  for (const auto& c : containers) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.file->video_start, 0.0, 1e-6);
    EXPECT_NEAR(c.file->audio_start, 0.0, c.tolerance);
    EXPECT_NEAR(c.file->video_end, 1.0, 1e-6);
  }
  EXPECT_LE(d.audio_end, d.video_end + 1e-4) << "MP4's sound ends with its last picture, within an AAC frame";
  EXPECT_GE(d.audio_end, d.video_end - 1024.0 / d.audio_rate - 1e-4);

  std::string hashes = read_text(dir + "/mp4.txt");
  EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 20);
  EXPECT_EQ(hashes.substr(0, 8), "0 10500 ");
  EXPECT_EQ(hashes, read_text(dir + "/webm.txt"));
}

// The same settings make the same file, byte for byte: the encoder on one thread, the frames at their
// own times whatever the drawing's speed. A slower preset makes a smaller file of the same frames.
TEST(CaptureFile, SameSettingsSameBytes) {
  std::string dir = scratch_dir();
  const std::vector<std::string> range = {"--fps", "20", "--from", "26.7", "--to", "27.2"};
  for (const char* name : {"/a.mp4", "/b.mp4", "/slow.mp4"}) {
    std::vector<std::string> args = range;
    if (std::string(name) == "/slow.mp4") args.insert(args.end(), {"--preset", "veryfast"});
    args.push_back(dir + name);
    ChildResult r = run_child(capture_program, args, VYR_RUN_DIR);
    ASSERT_EQ(r.exit_code, 0) << r.output;
  }
  const std::string a = read_text(dir + "/a.mp4");
  EXPECT_GT(a.size(), 10000u);
  EXPECT_TRUE(a == read_text(dir + "/b.mp4"));
  EXPECT_LT(read_text(dir + "/slow.mp4").size(), a.size() * 9 / 10);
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
  const std::string path = std::string(VYR_RUN_DIR) + "/" + demo_music_file;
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
  EXPECT_NE(error.find(std::string(demo_music_file) + ": the music cannot be read (read error)"), std::string::npos) << error;

  // The whole file read to its end and on starts again.
  capture_music whole;
  ASSERT_TRUE(whole.open(path, 0, error)) << error;
  for (int second = 0; second < 200; ++second) ASSERT_TRUE(whole.read(pcm.data(), whole.rate(), error)) << error;
}

TEST(CaptureFrames, FractionalRates) {
  struct Case {
    const char* text;
    int num, den;
    int64_t n;
    int32_t time;  // of frame n, from 0
    int64_t count;  // frames of the first second
  };
  const Case cases[] = {
      {"60000/1001", 60000, 1001, 1, 16, 60},    {"60000/1001", 60000, 1001, 1000, 16683, 60},
      {"30000/1001", 30000, 1001, 3, 100, 30},   {"30000/1001", 30000, 1001, 29, 967, 30},
      {"29.97", 2997, 100, 2997, 100000, 30},    {"24", 24, 1, 5, 208, 24},
      {"23.976", 23976, 1000, 23976, 1000000, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* argv[] = {"vyr-capture", "--fps", c.text, "out.mp4"};
    capture_options o;
    std::string error;
    ASSERT_TRUE(capture_parse_args(4, argv, o, error)) << error;
    EXPECT_EQ(o.fps_num, c.num);
    EXPECT_EQ(o.fps_den, c.den);
    o.to_ms = demo_length;
    EXPECT_EQ(capture_frame_time(o, c.n), c.time) << "n * 1000 * den / num, rounded down";
    o.to_ms = 1000;
    EXPECT_EQ(capture_frame_count(o), c.count);
    EXPECT_LT(capture_frame_time(o, c.count - 1), 1000);
  }
}

// 16:9 frames keep the 4:3 picture between black columns; --stretch fills them.
TEST(CaptureForms, PillarboxAndStretch) {
  av_log_set_level(AV_LOG_ERROR);
  std::string dir = scratch_dir();
  struct Case {
    bool stretch;
    int bar;  // black columns on each side
  };
  for (const Case c : {Case{false, 40}, Case{true, 0}}) {
    SCOPED_TRACE(c.stretch ? "stretch" : "pillarbox");
    const std::string out = dir + (c.stretch ? "/stretch.mp4" : "/pillarbox.mp4");
    std::vector<std::string> args = {"--fps", "5", "--from", "30", "--to", "30.4", "--size", "320x180", out};
    if (c.stretch) args.insert(args.begin(), "--stretch");
    ChildResult r = run_child(capture_program, args, VYR_RUN_DIR);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Decoded d;
    ASSERT_TRUE(decode_file(out, d));
    ASSERT_EQ(d.width, 320);
    ASSERT_EQ(d.height, 180);
    ASSERT_FALSE(d.frames.empty());
    const std::vector<uint8_t>& f = d.frames[0];
    // A column is black when no value in it is above the encoder's noise.
    auto column_black = [&](int x) {
      for (int y = 0; y < 180; ++y)
        for (int k = 0; k < 3; ++k)
          if (f[(static_cast<size_t>(y) * 320 + x) * 3 + k] > 12) return false;
      return true;
    };
    int left = 0, right = 0;
    while (left < 160 && column_black(left)) ++left;
    while (right < 160 && column_black(319 - right)) ++right;
    EXPECT_NEAR(left, c.bar, 1);
    EXPECT_NEAR(right, c.bar, 1);
    if (!c.stretch) {
      EXPECT_NEAR((320 - left - right) / 180.0, 4.0 / 3.0, 1.0 / 180) << "the picture is 4:3 within a pixel";
    }
  }
}

// A lossless master: decoded, every frame is the raw frame whose hash --hashes gives, and the sound is
// the music's own samples.
TEST(CaptureForms, LosslessRoundTrip) {
  av_log_set_level(AV_LOG_ERROR);
  std::string dir = scratch_dir();
  ChildResult r = run_child(capture_program, {"--lossless", "--fps", "10", "--from", "26.7", "--to", "27.1",
                                              "--hashes", dir + "/lossless.txt", dir + "/master.mkv"}, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  Decoded d;
  ASSERT_TRUE(decode_file(dir + "/master.mkv", d));
  EXPECT_EQ(d.video_codec, "ffv1");
  EXPECT_EQ(d.audio_codec, "flac");
  auto hashes = read_hashes(dir + "/lossless.txt");
  ASSERT_EQ(d.frames.size(), 4u);
  ASSERT_EQ(hashes.size(), 4u);
  for (size_t i = 0; i < hashes.size(); ++i) EXPECT_EQ(md5_hex(d.frames[i]), hashes[i].second) << "frame " << i;
  int rate = 0;
  std::vector<float> ogg = ogg_channel(26700, static_cast<int64_t>(d.audio.size()), rate);
  ASSERT_EQ(rate, d.audio_rate);
  ASSERT_EQ(d.audio.size(), ogg.size());
  EXPECT_EQ(d.audio, ogg) << "the music's samples, to the bit";

  // The default MP4 of the same range reads the frames blue first for its conversion: the same raw
  // frames' hashes, and decoded, pictures close to them channel by channel.
  r = run_child(capture_program, {"--fps", "10", "--from", "26.7", "--to", "27.1", "--hashes", dir + "/mp4.txt",
                                  dir + "/default.mp4"}, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir + "/mp4.txt"), read_text(dir + "/lossless.txt"));
  Decoded m;
  ASSERT_TRUE(decode_file(dir + "/default.mp4", m));
  ASSERT_EQ(m.frames.size(), 4u);
  for (size_t i = 0; i < m.frames.size(); ++i) {
    ASSERT_EQ(m.frames[i].size(), d.frames[i].size());
    double sum[3] = {0, 0, 0};
    for (size_t k = 0; k < m.frames[i].size(); ++k) sum[k % 3] += fabs(double(m.frames[i][k]) - d.frames[i][k]);
    for (int c = 0; c < 3; ++c) EXPECT_LT(sum[c] / (800.0 * 600), 6.0) << "frame " << i << ", channel " << c;  // swapped: 18-20
  }
}

// PNG frames and a WAV of the same range: the frames are the raw frames, the WAV the music; with
// motion blur of 1 the frames are the plain ones, with 8 each frame lies between its sub-frames and
// equals them where they all agree (where nothing moves), and differs where something moves.
TEST(CaptureForms, PngWavAndMotionBlur) {
  std::string dir = scratch_dir();
  const std::string plain = dir + "/plain", blur1 = dir + "/blur1", blur8 = dir + "/blur8";
  // Segment 1 has no particles: its picture is a function of the time alone. Frames 5 ms apart from
  // 500 ms are the sub-frames of frame 0 at 10 frames per second with a shutter of 0.4
  // (500 + 40 * i / 8 ms).
  ChildResult r = run_child(capture_program, {"--png", plain, "--fps", "200", "--from", "0.5", "--to", "0.54",
                                              "--hashes", dir + "/plain.txt"}, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  r = run_child(capture_program, {"--png", blur1, "--motion-blur", "1", "--fps", "200", "--from", "0.5", "--to",
                                  "0.54", "--hashes", dir + "/blur1.txt"}, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  r = run_child(capture_program, {"--png", blur8, "--motion-blur", "8", "--shutter", "0.4", "--fps", "10", "--from",
                                  "0.5", "--to", "0.6"}, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;

  auto plain_hashes = read_hashes(dir + "/plain.txt");
  ASSERT_EQ(plain_hashes.size(), 8u);
  EXPECT_EQ(read_text(dir + "/plain.txt"), read_text(dir + "/blur1.txt")) << "--motion-blur 1 is the plain capture";
  auto load = [](const std::string& path) {
    int w = 0, h = 0, n = 0;
    std::vector<uint8_t> rgb;
    if (uint8_t* p = stbi_load(path.c_str(), &w, &h, &n, 3)) {
      if (w == 800 && h == 600) rgb.assign(p, p + 800 * 600 * 3);
      stbi_image_free(p);
    }
    return rgb;
  };
  for (size_t i = 0; i < plain_hashes.size(); ++i) {
    char name[32];
    snprintf(name, sizeof name, "/%06zu.png", i);
    std::vector<uint8_t> frame = load(plain + name);
    ASSERT_FALSE(frame.empty()) << name;
    EXPECT_EQ(md5_hex(frame), plain_hashes[i].second) << name << ": the raw frame";
  }
  EXPECT_FALSE(exists(plain + "/000008.png"));

  // The WAV: the music of the range, 40 ms of it.
  FILE* wav = fopen((plain + "/music.wav").c_str(), "rb");
  ASSERT_NE(wav, nullptr);
  std::vector<uint8_t> bytes(1 << 20);
  bytes.resize(fread(bytes.data(), 1, bytes.size(), wav));
  fclose(wav);
  ASSERT_GT(bytes.size(), 12u);
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The chunks after the header: the samples are in "data" (16-bit stereo).
  size_t at = 12, data = 0, data_size = 0;
  while (at + 8 <= bytes.size()) {
    const size_t size = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | static_cast<size_t>(bytes[at + 7]) << 24;
    if (std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4) == "data") {
      data = at + 8;
      data_size = std::min(size, bytes.size() - data);
      break;
    }
    at += 8 + size + (size & 1);
  }
  ASSERT_GT(data, 0u) << "a data chunk";
  int rate = 0;
  const size_t samples = data_size / 4;
  std::vector<float> ogg = ogg_channel(500, static_cast<int64_t>(samples), rate);
  ASSERT_EQ(samples, static_cast<size_t>(40 * rate / 1000));
  for (size_t i = 0; i < samples; i += 97)
    ASSERT_EQ(static_cast<int16_t>(bytes[data + 4 * i] | bytes[data + 1 + 4 * i] << 8), static_cast<int16_t>(ogg[i] * 32768.0f)) << i;

  std::vector<uint8_t> blurred = load(blur8 + "/000000.png");
  ASSERT_FALSE(blurred.empty());
  std::vector<std::vector<uint8_t>> subs;
  for (int i = 0; i < 8; ++i) {
    char name[32];
    snprintf(name, sizeof name, "/%06d.png", i);
    subs.push_back(load(plain + name));
    ASSERT_FALSE(subs.back().empty());
  }
  size_t still = 0, moving = 0, changed = 0;
  for (size_t v = 0; v < blurred.size(); ++v) {
    uint8_t lo = 255, hi = 0;
    for (const auto& s : subs) {
      lo = std::min(lo, s[v]);
      hi = std::max(hi, s[v]);
    }
    if (lo == hi) {
      ++still;
      ASSERT_EQ(blurred[v], lo) << "value " << v << " where nothing moves";
    } else {
      ++moving;
      ASSERT_GE(blurred[v], lo) << v;
      ASSERT_LE(blurred[v], hi) << v;
      changed += blurred[v] != subs[0][v];
    }
  }
  EXPECT_GT(still, blurred.size() / 10) << "much of the picture is still";
  EXPECT_GT(moving, 0u);
  EXPECT_GT(changed, 0u) << "the blur shows where something moves";
}
