// The capture's video writer.
#include "tools/capture/writer.h"

#include <string.h>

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

#include "tools/view/view.h"

namespace {

std::string av_error(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// The picture's place in the frame: all of it when stretched, else the 4:3 picture centred with bars.
view_rect picture_place(const capture_options& o) {
  if (!o.stretch) return view_fit(view_width, view_height, o.width, o.height, true);
  view_rect whole;
  whole.w = o.width;
  whole.h = o.height;
  return whole;
}

}  // namespace

// YUV at the drawn size: libswscale's direct conversion of blue-first pixels, 0.4 ms a frame here
// against 1.1 ms for its general path, which the encoder's thread cannot spare beside the drawing.
// It rounds down (half a level darker on average), far below what the encoder itself changes.
bool capture_takes_bgr(const capture_format& format, const capture_options& options) {
  const view_rect place = picture_place(options);
  return !format.rgb && place.w == view_width && place.h == view_height;
}


struct capture_writer::state {
  std::string path;
  AVFormatContext* fmt = nullptr;   // the video's container (and the sound's, but for PNG files)
  AVFormatContext* afmt = nullptr;  // the sound's own file (WAV beside PNG frames); else fmt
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
  bool direct = false;  // the frame is the picture as drawn, copied without the scaler
  bool bgr = false;     // add_frame takes blue first
  bool whole_audio_frames = false;
  int64_t audio_delay = 0;  // added to the sound's packet times
  int64_t video_pts = 0;
  int64_t audio_pts = 0;
  int64_t written = 0;
  bool header_written = false;

  ~state() {
    sws_freeContext(sws);
    swr_free(&swr);
    if (fifo) av_audio_fifo_free(fifo);
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    for (AVFormatContext* f : {afmt, fmt}) {
      if (!f) continue;
      if (f->pb) avio_closep(&f->pb);
      avformat_free_context(f);
      if (afmt == fmt) break;
    }
  }

  // Sends FRAME (nullptr: the end) to C and writes every packet that comes out.
  bool encode(AVCodecContext* c, AVStream* st, AVFrame* frame, std::string& error) {
    int r = avcodec_send_frame(c, frame);
    if (r < 0 && !(frame == nullptr && r == AVERROR_EOF)) {
      error = std::string("encoding failed: ") + av_error(r);
      return false;
    }
    AVFormatContext* out = st == vs ? fmt : afmt;
    for (;;) {
      r = avcodec_receive_packet(c, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        error = std::string("encoding failed: ") + av_error(r);
        return false;
      }
      if (c == ac) {
        if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += audio_delay;
        if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += audio_delay;
      }
      av_packet_rescale_ts(pkt, c->time_base, st->time_base);
      pkt->stream_index = st->index;
      written += pkt->size;
      r = av_interleaved_write_frame(out, pkt);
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

  bool open_file(AVFormatContext* f, const std::string& name, std::string& error) {
    if (f->oformat->flags & AVFMT_NOFILE) return true;
    int r = avio_open(&f->pb, name.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
      error = name + ": cannot be written: " + av_error(r);
      return false;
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
  const bool png = strcmp(f.muxer, "image2") == 0;
  const std::string video_name = png ? path + "/%06d.png" : path;
  int r = avformat_alloc_output_context2(&s.fmt, nullptr, f.muxer, video_name.c_str());
  if (r < 0 || !s.fmt) {
    error = path + ": " + av_error(r);
    return false;
  }
  s.afmt = s.fmt;
  if (png) {
    const std::string wav = path + "/music.wav";
    s.afmt = nullptr;
    r = avformat_alloc_output_context2(&s.afmt, nullptr, "wav", wav.c_str());
    if (r < 0 || !s.afmt) {
      error = wav + ": " + av_error(r);
      return false;
    }
    // Numbered from 0, as the frames of --hashes.
    av_opt_set_int(s.fmt->priv_data, "start_number", 0, 0);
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
  s.vc->time_base = AVRational{o.fps_den, o.fps_num};
  s.vc->framerate = AVRational{o.fps_num, o.fps_den};
  const AVPixelFormat pix = png ? AV_PIX_FMT_RGB24 : f.rgb ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
  s.vc->pix_fmt = pix;
  s.vc->gop_size = 2 * std::max(1, o.fps_num / o.fps_den);
  if (!f.rgb) {
    // What swscale writes: BT.601 colours in the limited range.
    s.vc->color_range = AVCOL_RANGE_MPEG;
    s.vc->colorspace = AVCOL_SPC_SMPTE170M;
    s.vc->color_primaries = AVCOL_PRI_SMPTE170M;
    s.vc->color_trc = AVCOL_TRC_SMPTE170M;
  }
  if (global_header) s.vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int quality = o.quality < 0 ? f.default_quality : o.quality;
  if (strcmp(f.video, "libx264") == 0) {
    av_opt_set(s.vc->priv_data, "preset", o.x264_preset.c_str(), 0);
    s.vc->thread_count = o.encoder_threads;
    av_opt_set_double(s.vc->priv_data, "crf", quality, 0);
  } else if (strcmp(f.video, "libvpx-vp9") == 0) {
    s.vc->bit_rate = 0;
    av_opt_set_int(s.vc->priv_data, "crf", quality, 0);
    av_opt_set(s.vc->priv_data, "deadline", "good", 0);
    av_opt_set_int(s.vc->priv_data, "cpu-used", 4, 0);
    av_opt_set_int(s.vc->priv_data, "row-mt", 1, 0);
  } else if (strcmp(f.video, "ffv1") == 0) {
    // Version 3 with slices (coded on the encoder's threads) and a check sum per slice.
    av_opt_set_int(s.vc->priv_data, "slicecrc", 1, 0);
    s.vc->level = 3;
    s.vc->thread_count = 0;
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
  s.as = avformat_new_stream(s.afmt, nullptr);
  s.ac = avcodec_alloc_context3(acodec);
  if (!acodec || !s.as || !s.ac) {
    error = std::string("no ") + f.audio + " encoder";
    return false;
  }
  // Opus works at 48 kHz; the others keep the music's rate.
  s.ac->sample_rate = strcmp(f.audio, "libopus") == 0 ? 48000 : audio_rate;
  s.ac->sample_fmt = acodec->sample_fmts ? acodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&s.ac->ch_layout, audio_channels);
  if (!f.rgb) s.ac->bit_rate = 192000;
  s.ac->time_base = AVRational{1, s.ac->sample_rate};
  if (s.afmt->oformat->flags & AVFMT_GLOBALHEADER) s.ac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((r = avcodec_open2(s.ac, acodec, nullptr)) < 0) {
    error = std::string(f.audio) + " cannot encode this sound: " + av_error(r);
    return false;
  }
  avcodec_parameters_from_context(s.as->codecpar, s.ac);
  s.as->time_base = s.ac->time_base;
  s.whole_audio_frames = strcmp(f.muxer, "mp4") == 0;
  // Matroska readers take the encoder's start-up padding (its codec delay) off the sound's times, and
  // its times cannot be negative: the sound's packets are written that much later, so that both the
  // first picture and the first sample of the music are at time 0 (shifting every stream instead
  // would start the pictures 6.5 ms after the sound).
  if (strcmp(f.muxer, "matroska") == 0 || strcmp(f.muxer, "webm") == 0) s.audio_delay = s.ac->initial_padding;

  AVChannelLayout in_layout;
  av_channel_layout_default(&in_layout, audio_channels);
  if (swr_alloc_set_opts2(&s.swr, &s.ac->ch_layout, s.ac->sample_fmt, s.ac->sample_rate, &in_layout,
                          AV_SAMPLE_FMT_S16, audio_rate, 0, nullptr) < 0 ||
      swr_init(s.swr) < 0) {
    error = "the sound cannot be converted for " + std::string(f.audio);
    return false;
  }
  s.fifo = av_audio_fifo_alloc(s.ac->sample_fmt, s.ac->ch_layout.nb_channels, s.ac->sample_rate);

  // The picture's place in the frame and its scaler: a good filter when enlarging (Lanczos), bicubic
  // when making smaller; the frame as drawn without any scaler when it is the whole picture in RGB.
  s.place = picture_place(o);
  s.direct = f.rgb && s.place.w == view_width && s.place.h == view_height;
  const int filter = s.place.w > view_width || s.place.h > view_height ? SWS_LANCZOS : SWS_BICUBIC;
  s.bgr = capture_takes_bgr(f, o);
  if (s.bgr)
    s.sws = sws_getContext(view_width, view_height, AV_PIX_FMT_BGR24, view_width, view_height, pix, SWS_BICUBIC,
                           nullptr, nullptr, nullptr);
  else if (!s.direct)
    s.sws = sws_getContext(view_width, view_height, AV_PIX_FMT_RGB24, s.place.w, s.place.h, pix,
                           filter | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  s.vframe->format = pix;
  s.vframe->width = o.width;
  s.vframe->height = o.height;
  if (!s.fifo || (!s.direct && !s.sws) || av_frame_get_buffer(s.vframe, 0) < 0) {
    error = "out of memory";
    return false;
  }

  if (!s.open_file(s.fmt, path, error)) return false;
  if (png && !s.open_file(s.afmt, path + "/music.wav", error)) return false;
  for (AVFormatContext* out : {s.fmt, s.afmt}) {
    if ((r = avformat_write_header(out, nullptr)) < 0) {
      error = path + ": " + av_error(r);
      return false;
    }
    if (!png) break;
  }
  s.header_written = true;
  return true;
}

bool capture_writer::takes_bgr() const { return s_ && s_->bgr; }

bool capture_writer::add_frame(const uint8_t* rgb, std::string& error) {
  state& s = *s_;
  if (av_frame_make_writable(s.vframe) < 0) {
    error = "out of memory";
    return false;
  }
  AVFrame* f = s.vframe;
  const AVPixelFormat pix = static_cast<AVPixelFormat>(f->format);
  const size_t row = static_cast<size_t>(view_width) * 3;
  if (s.direct && pix == AV_PIX_FMT_RGB24) {
    for (int y = 0; y < view_height; ++y) memcpy(f->data[0] + y * f->linesize[0], rgb + y * row, row);
  } else if (s.direct) {
    // 0RGB32: one 32-bit value per pixel, 0x00RRGGBB in the machine's byte order.
    for (int y = 0; y < view_height; ++y) {
      const uint8_t* in = rgb + y * row;
      uint32_t* out = reinterpret_cast<uint32_t*>(f->data[0] + y * f->linesize[0]);
      for (int x = 0; x < view_width; ++x)
        out[x] = static_cast<uint32_t>(in[3 * x]) << 16 | static_cast<uint32_t>(in[3 * x + 1]) << 8 | in[3 * x + 2];
    }
  } else {
    const int bytes = pix == AV_PIX_FMT_RGB24 ? 3 : 4;  // per pixel of the RGB formats
    // Black bars: black in the frame's own colours (the limited range's black and neutral colour in
    // YUV), then the picture scaled into its place.
    if (pix == AV_PIX_FMT_YUV420P) {
      for (int y = 0; y < f->height; ++y) memset(f->data[0] + y * f->linesize[0], 16, static_cast<size_t>(f->width));
      for (int p = 1; p < 3; ++p)
        for (int y = 0; y < f->height / 2; ++y)
          memset(f->data[p] + y * f->linesize[p], 128, static_cast<size_t>(f->width / 2));
    } else {
      for (int y = 0; y < f->height; ++y) memset(f->data[0] + y * f->linesize[0], 0, static_cast<size_t>(f->width) * bytes);
    }
    const uint8_t* src[1] = {rgb};
    const int src_stride[1] = {view_width * 3};
    uint8_t* dst[4] = {nullptr, nullptr, nullptr, nullptr};
    if (pix == AV_PIX_FMT_YUV420P) {
      dst[0] = f->data[0] + s.place.y * f->linesize[0] + s.place.x;
      dst[1] = f->data[1] + s.place.y / 2 * f->linesize[1] + s.place.x / 2;
      dst[2] = f->data[2] + s.place.y / 2 * f->linesize[2] + s.place.x / 2;
    } else {
      dst[0] = f->data[0] + s.place.y * f->linesize[0] + s.place.x * bytes;
    }
    sws_scale(s.sws, src, src_stride, 0, view_height, dst, f->linesize);
  }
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
  // MP4 readers play an AAC frame whole: a last frame padded with silence would run past the last
  // picture, so the sound ends with the last whole frame of music instead (within 1024 samples before
  // the end of the pictures).
  if (s.whole_audio_frames && s.ac->frame_size > 0)
    av_audio_fifo_drain(s.fifo, av_audio_fifo_size(s.fifo) % s.ac->frame_size);
  if (!s.drain_audio(true, error)) return false;
  if (!s.encode(s.vc, s.vs, nullptr, error) || !s.encode(s.ac, s.as, nullptr, error)) return false;
  for (AVFormatContext* out : {s.fmt, s.afmt}) {
    int r = av_write_trailer(out);
    if (r >= 0 && out->pb) r = avio_closep(&out->pb);
    if (r < 0) {
      error = s.path + ": " + av_error(r);
      return false;
    }
    if (out == s.afmt) break;
  }
  return true;
}

int64_t capture_writer::bytes() const { return s_ ? s_->written : 0; }
int64_t capture_writer::frames() const { return s_ ? s_->video_pts : 0; }
