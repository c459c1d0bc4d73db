// Ogg Vorbis encoding (see ogg_writer.h): the headers on pages of their own, then the audio fed in
// blocks of frames until the encoder has put out the page that ends the stream.
#include "content/ogg/ogg_writer.h"

#include <vorbis/vorbisenc.h>

namespace content {

namespace {

void put_page(std::vector<uint8_t>& out, const ogg_page& pg) {
  out.insert(out.end(), pg.header, pg.header + pg.header_len);
  out.insert(out.end(), pg.body, pg.body + pg.body_len);
}

}  // namespace

std::vector<uint8_t> encode_ogg_vorbis(const OggFormat& format, size_t frames,
                                       const std::function<float(int channel, size_t frame)>& sample) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, format.channels, format.rate, format.quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& tag : format.tags) vorbis_comment_add_tag(&vc, tag.first.c_str(), tag.second.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, format.serial);
  ogg_packet h0, h1, h2;
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg)) put_page(out, pg);

  const size_t block = 4096;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    size_t n = frames - done < block ? frames - done : block;
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);  // the end of the audio
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t f = 0; f < n; f++)
        for (int c = 0; c < format.channels; c++) buf[c][f] = sample(c, done + f);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &pg)) {
          put_page(out, pg);
          if (ogg_page_eos(&pg)) eos = true;
        }
      }
    }
    // Whatever the encoder still holds after the end goes out on a last page.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &pg)) put_page(out, pg);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace content
