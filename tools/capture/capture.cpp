// The capture's command line, formats, music source and video writer.
#include "tools/capture/capture.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "demo/frame_loop.h"
#include "tools/view/view.h"

namespace {

std::string av_error(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

bool parse_int(const std::string& text, int min, int max, int& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = atoi(text.c_str());
  return out >= min && out <= max;
}

std::string lower_extension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

bool capture_parse_args(int argc, const char* const* argv, capture_options& o, std::string& error) {
  o = capture_options();
  bool output_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i], v;
    auto value = [&]() {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    if (a == "--fps") {
      if (!value() || !parse_int(v, 1, 240, o.fps)) {
        error = "--fps: expected a whole number of frames per second, 1 to 240";
        return false;
      }
    } else if (a == "--from" || a == "--to") {
      int32_t& ms = a == "--from" ? o.from_ms : o.to_ms;
      if (!value() || !view_parse_seconds(v, demo_length, ms)) {
        error = a + ": expected seconds from 0 to 129 (for example 26.7)";
        return false;
      }
    } else if (a == "--size") {
      if (!value() || !view_parse_size(v, 16, 4096, o.width, o.height) || o.width % 2 || o.height % 2) {
        error = "--size: expected WIDTHxHEIGHT, even numbers from 16 to 4096 (for example 1280x720)";
        return false;
      }
    } else if (a == "--quality") {
      if (!value() || !parse_int(v, 0, 63, o.quality)) {
        error = "--quality: expected the encoder's constant quality, 0 (best) to 51 for H.264, 63 for VP9";
        return false;
      }
    } else if (a == "--hashes") {
      if (!value() || v.empty()) {
        error = "--hashes: expected the name of the file for the frames' hashes";
        return false;
      }
      o.hashes = v;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a.size() > 1 && a[0] == '-') {
      error = a + ": unknown option (see --help)";
      return false;
    } else if (output_given) {
      error = a + ": only one output file";
      return false;
    } else {
      o.output = a;
      output_given = true;
    }
  }
  if (o.help || o.version) return true;
  if (!output_given || o.output.empty()) {
    error = "OUTPUT: expected the video file to write (.mp4, .mkv or .webm)";
    return false;
  }
  if (o.from_ms >= o.to_ms) {
    error = "--from/--to: expected a range within 0 to 129 s whose start is before its end";
    return false;
  }
  return true;
}

std::string capture_usage() {
  return "usage: vyr-capture [--fps N] [--from SECONDS] [--to SECONDS] [--size WxH] [--quality Q]\n"
         "                   [--hashes FILE] [--help] [--version] OUTPUT\n"
         "Renders the demo at a fixed frame rate into a video file with its music.\n"
         "  --fps N           frames per second, 1 to 240 (default 60); frame n shows the demo at\n"
         "                    FROM + n * 1000 / N milliseconds\n"
         "  --from SECONDS    start of the range, 0 to 129 (default 0)\n"
         "  --to SECONDS      end of the range, 0 to 129 (default 129)\n"
         "  --size WxH        the video's size, even numbers (default 800x600); the picture keeps its\n"
         "                    aspect, with black bars\n"
         "  --quality Q       constant quality, lower is better: 0 to 51 for H.264 (default 18),\n"
         "                    0 to 63 for VP9 (default 31)\n"
         "  --hashes FILE     write one line per frame: its number, its time and a hash of its raw\n"
         "                    800x600 picture\n"
         "  --help            this text\n"
         "  --version         the program's version\n"
         "OUTPUT's name chooses the container: .mp4 (H.264, AAC), .mkv (H.264, Opus), .webm (VP9,\n"
         "Opus). Ctrl-C ends the capture early with a playable file of the frames done.\n";
}

bool capture_format_for(const std::string& path, capture_format& f, std::string& error) {
  std::string ext = lower_extension(path);
  if (ext == ".mp4") f = {"mp4", "libx264", "aac", 51, 18};
  else if (ext == ".mkv") f = {"matroska", "libx264", "libopus", 51, 18};
  else if (ext == ".webm") f = {"webm", "libvpx-vp9", "libopus", 63, 31};
  else {
    error = path + ": unknown container" + (ext.empty() ? std::string() : " \"" + ext + "\"") +
            " (expected a name ending in .mp4, .mkv or .webm)";
    return false;
  }
  for (const char* codec : {f.video, f.audio}) {
    if (!avcodec_find_encoder_by_name(codec)) {
      error = path + ": this FFmpeg has no " + codec + " encoder";
      return false;
    }
  }
  if (!av_guess_format(f.muxer, nullptr, nullptr)) {
    error = path + ": this FFmpeg cannot write " + f.muxer + " files";
    return false;
  }
  return true;
}

int32_t capture_frame_time(const capture_options& o, int64_t n) {
  return o.from_ms + static_cast<int32_t>(n * 1000 / o.fps);
}

int64_t capture_frame_count(const capture_options& o) {
  // The smallest n whose time is at or past TO.
  int64_t span = o.to_ms - o.from_ms;
  return (span * o.fps + 999) / 1000;
}

// ---- the music ----

struct capture_music::file {
  OggVorbis_File vf;
  bool opened = false;
};

capture_music::capture_music() = default;

capture_music::~capture_music() {
  if (f_ && f_->opened) ov_clear(&f_->vf);
}

bool capture_music::open(const std::string& path, int32_t from_ms, std::string& error) {
  f_ = std::make_unique<file>();
  if (ov_fopen(path.c_str(), &f_->vf) != 0) {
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

void capture_music::read(int16_t* pcm, int64_t frames) {
  const int fb = channels_ * 2;
  char* out = reinterpret_cast<char*>(pcm);
  int64_t left = frames * fb;
  int ends = 0;
  while (left > 0) {
    int link = 0;
    long n = ov_read(&f_->vf, out, static_cast<int>(std::min<int64_t>(left, 1 << 20)), 0, 2, 1, &link);
    if (n == OV_HOLE) continue;
    if (n <= 0) {
      // The music starts again at its end; silence when it cannot.
      if (++ends > 1 || ov_pcm_seek(&f_->vf, 0) != 0) {
        memset(out, 0, static_cast<size_t>(left));
        return;
      }
      continue;
    }
    ends = 0;
    out += n;
    left -= n;
  }
}

// ---- the writer ----

struct capture_writer::state {
  std::string path;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* vc = nullptr;
  AVCodecContext* ac = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVFrame* vframe = nullptr;
  AVFrame* aframe = nullptr;
  AVPacket* pkt = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  AVAudioFifo* fifo = nullptr;
  view_rect place;
  int64_t video_pts = 0;
  int64_t audio_pts = 0;
  int in_rate = 0, in_channels = 0;
  bool header_written = false;
  std::vector<uint8_t> converted;

  ~state() {
    sws_freeContext(sws);
    swr_free(&swr);
    if (fifo) av_audio_fifo_free(fifo);
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // Sends FRAME (nullptr: the end) to C and writes every packet that comes out.
  bool encode(AVCodecContext* c, AVStream* st, AVFrame* frame, std::string& error) {
    int r = avcodec_send_frame(c, frame);
    if (r < 0 && !(frame == nullptr && r == AVERROR_EOF)) {
      error = std::string("encoding failed: ") + av_error(r);
      return false;
    }
    for (;;) {
      r = avcodec_receive_packet(c, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        error = std::string("encoding failed: ") + av_error(r);
        return false;
      }
      av_packet_rescale_ts(pkt, c->time_base, st->time_base);
      pkt->stream_index = st->index;
      r = av_interleaved_write_frame(fmt, pkt);
      if (r < 0) {
        error = path + ": writing failed: " + av_error(r);
        return false;
      }
    }
  }

  // Encodes whole audio frames from the queue; with FINAL also the rest, padded to a frame when the
  // encoder takes only whole ones.
  bool drain_audio(bool final, std::string& error) {
    const int size = ac->frame_size > 0 ? ac->frame_size : 1024;
    while (av_audio_fifo_size(fifo) >= size || (final && av_audio_fifo_size(fifo) > 0)) {
      int n = std::min(size, av_audio_fifo_size(fifo));
      av_frame_unref(aframe);
      aframe->format = ac->sample_fmt;
      aframe->sample_rate = ac->sample_rate;
      av_channel_layout_copy(&aframe->ch_layout, &ac->ch_layout);
      bool pad = n < size && !(ac->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) &&
                 !(ac->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
      aframe->nb_samples = pad ? size : n;
      if (av_frame_get_buffer(aframe, 0) < 0) {
        error = "out of memory";
        return false;
      }
      if (pad) av_samples_set_silence(aframe->data, 0, size, ac->ch_layout.nb_channels, ac->sample_fmt);
      av_audio_fifo_read(fifo, reinterpret_cast<void**>(aframe->data), n);
      aframe->pts = audio_pts;
      audio_pts += aframe->nb_samples;
      if (!encode(ac, as, aframe, error)) return false;
    }
    return true;
  }
};

capture_writer::capture_writer() = default;
capture_writer::~capture_writer() = default;

bool capture_writer::open(const std::string& path, const capture_format& f, const capture_options& o,
                          int audio_rate, int audio_channels, std::string& error) {
  s_ = std::make_unique<state>();
  state& s = *s_;
  s.path = path;
  s.in_rate = audio_rate;
  s.in_channels = audio_channels;
  int r = avformat_alloc_output_context2(&s.fmt, nullptr, f.muxer, path.c_str());
  if (r < 0 || !s.fmt) {
    error = path + ": " + av_error(r);
    return false;
  }
  const bool global_header = (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) != 0;
  s.pkt = av_packet_alloc();
  s.vframe = av_frame_alloc();
  s.aframe = av_frame_alloc();

  // Video.
  const AVCodec* vcodec = avcodec_find_encoder_by_name(f.video);
  s.vs = avformat_new_stream(s.fmt, nullptr);
  s.vc = avcodec_alloc_context3(vcodec);
  if (!vcodec || !s.vs || !s.vc || !s.pkt || !s.vframe || !s.aframe) {
    error = std::string("no ") + f.video + " encoder";
    return false;
  }
  s.vc->width = o.width;
  s.vc->height = o.height;
  s.vc->time_base = AVRational{1, o.fps};
  s.vc->framerate = AVRational{o.fps, 1};
  s.vc->pix_fmt = AV_PIX_FMT_YUV420P;
  s.vc->gop_size = 2 * o.fps;
  // What swscale writes: BT.601 colours in the limited range.
  s.vc->color_range = AVCOL_RANGE_MPEG;
  s.vc->colorspace = AVCOL_SPC_SMPTE170M;
  s.vc->color_primaries = AVCOL_PRI_SMPTE170M;
  s.vc->color_trc = AVCOL_TRC_SMPTE170M;
  if (global_header) s.vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int quality = o.quality < 0 ? f.default_quality : o.quality;
  if (quality > f.max_quality) {
    error = "--quality: " + std::to_string(quality) + " is past " + f.video + "'s scale of 0 to " +
            std::to_string(f.max_quality);
    return false;
  }
  if (strcmp(f.video, "libx264") == 0) {
    av_opt_set(s.vc->priv_data, "preset", "fast", 0);
    av_opt_set_double(s.vc->priv_data, "crf", quality, 0);
  } else {
    s.vc->bit_rate = 0;
    av_opt_set_int(s.vc->priv_data, "crf", quality, 0);
    av_opt_set(s.vc->priv_data, "deadline", "good", 0);
    av_opt_set_int(s.vc->priv_data, "cpu-used", 4, 0);
    av_opt_set_int(s.vc->priv_data, "row-mt", 1, 0);
  }
  if ((r = avcodec_open2(s.vc, vcodec, nullptr)) < 0) {
    error = std::string(f.video) + " cannot encode this video: " + av_error(r);
    return false;
  }
  avcodec_parameters_from_context(s.vs->codecpar, s.vc);
  s.vs->time_base = s.vc->time_base;
  s.vs->avg_frame_rate = s.vc->framerate;
  s.vs->r_frame_rate = s.vc->framerate;

  // Audio.
  const AVCodec* acodec = avcodec_find_encoder_by_name(f.audio);
  s.as = avformat_new_stream(s.fmt, nullptr);
  s.ac = avcodec_alloc_context3(acodec);
  if (!acodec || !s.as || !s.ac) {
    error = std::string("no ") + f.audio + " encoder";
    return false;
  }
  // Opus works at 48 kHz; AAC keeps the music's rate.
  s.ac->sample_rate = strcmp(f.audio, "libopus") == 0 ? 48000 : audio_rate;
  s.ac->sample_fmt = acodec->sample_fmts ? acodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&s.ac->ch_layout, audio_channels);
  s.ac->bit_rate = 192000;
  s.ac->time_base = AVRational{1, s.ac->sample_rate};
  if (global_header) s.ac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((r = avcodec_open2(s.ac, acodec, nullptr)) < 0) {
    error = std::string(f.audio) + " cannot encode this sound: " + av_error(r);
    return false;
  }
  avcodec_parameters_from_context(s.as->codecpar, s.ac);
  s.as->time_base = s.ac->time_base;

  AVChannelLayout in_layout;
  av_channel_layout_default(&in_layout, audio_channels);
  if (swr_alloc_set_opts2(&s.swr, &s.ac->ch_layout, s.ac->sample_fmt, s.ac->sample_rate, &in_layout,
                          AV_SAMPLE_FMT_S16, audio_rate, 0, nullptr) < 0 ||
      swr_init(s.swr) < 0) {
    error = "the sound cannot be converted for " + std::string(f.audio);
    return false;
  }
  s.fifo = av_audio_fifo_alloc(s.ac->sample_fmt, s.ac->ch_layout.nb_channels, s.ac->sample_rate);

  // The picture's place in the frame and its scaler.
  s.place = view_fit(view_width, view_height, o.width, o.height, true);
  s.sws = sws_getContext(view_width, view_height, AV_PIX_FMT_RGB24, s.place.w, s.place.h, AV_PIX_FMT_YUV420P,
                         SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  s.vframe->format = AV_PIX_FMT_YUV420P;
  s.vframe->width = o.width;
  s.vframe->height = o.height;
  if (!s.fifo || !s.sws || av_frame_get_buffer(s.vframe, 0) < 0) {
    error = "out of memory";
    return false;
  }

  if ((r = avio_open(&s.fmt->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
    error = path + ": cannot be written: " + av_error(r);
    return false;
  }
  if ((r = avformat_write_header(s.fmt, nullptr)) < 0) {
    error = path + ": " + av_error(r);
    discard();
    return false;
  }
  s.header_written = true;
  return true;
}

bool capture_writer::add_frame(const uint8_t* rgb, std::string& error) {
  state& s = *s_;
  if (av_frame_make_writable(s.vframe) < 0) {
    error = "out of memory";
    return false;
  }
  AVFrame* f = s.vframe;
  // Black bars: the limited range's black and neutral colour.
  for (int y = 0; y < f->height; ++y) memset(f->data[0] + y * f->linesize[0], 16, static_cast<size_t>(f->width));
  for (int p = 1; p < 3; ++p)
    for (int y = 0; y < f->height / 2; ++y) memset(f->data[p] + y * f->linesize[p], 128, static_cast<size_t>(f->width / 2));
  const uint8_t* src[1] = {rgb};
  const int src_stride[1] = {view_width * 3};
  uint8_t* dst[3] = {f->data[0] + s.place.y * f->linesize[0] + s.place.x,
                     f->data[1] + s.place.y / 2 * f->linesize[1] + s.place.x / 2,
                     f->data[2] + s.place.y / 2 * f->linesize[2] + s.place.x / 2};
  sws_scale(s.sws, src, src_stride, 0, view_height, dst, f->linesize);
  f->pts = s.video_pts++;
  return s.encode(s.vc, s.vs, f, error);
}

bool capture_writer::add_audio(const int16_t* pcm, int frames, std::string& error) {
  state& s = *s_;
  int out_max = swr_get_out_samples(s.swr, frames);
  if (out_max < 0) out_max = 0;
  uint8_t** planes = nullptr;
  int linesize = 0;
  if (av_samples_alloc_array_and_samples(&planes, &linesize, s.ac->ch_layout.nb_channels, out_max + 16,
                                         s.ac->sample_fmt, 0) < 0) {
    error = "out of memory";
    return false;
  }
  const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(pcm)};
  int got = swr_convert(s.swr, planes, out_max + 16, pcm ? in : nullptr, frames);
  bool ok = got >= 0 && av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(planes), got) == got;
  av_freep(&planes[0]);
  av_freep(&planes);
  if (!ok) {
    error = "the sound cannot be converted";
    return false;
  }
  return s.drain_audio(false, error);
}

bool capture_writer::finish(std::string& error) {
  state& s = *s_;
  // What the resampler holds back, then the rest of the queue, then the encoders' ends.
  if (!add_audio(nullptr, 0, error)) return false;
  if (!s.drain_audio(true, error)) return false;
  if (!s.encode(s.vc, s.vs, nullptr, error) || !s.encode(s.ac, s.as, nullptr, error)) return false;
  int r = av_write_trailer(s.fmt);
  if (r < 0) {
    error = s.path + ": " + av_error(r);
    return false;
  }
  r = avio_closep(&s.fmt->pb);
  if (r < 0) {
    error = s.path + ": " + av_error(r);
    return false;
  }
  return true;
}

void capture_writer::discard() {
  if (!s_) return;
  if (s_->fmt && s_->fmt->pb) avio_closep(&s_->fmt->pb);
  unlink(s_->path.c_str());
}
