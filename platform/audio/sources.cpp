// The encoded data of streams and samples: the caller's memory or (part of) a file, and the choice of
// decoder by the data's first bytes; the reading of PCM that lies in one buffer, which the WAV decoders
// of both sides share.
#include <string.h>
#include <sys/stat.h>

#include "layer.h"
#include "path_open.h"

namespace bass_layer {

namespace {

bool read_file(const char* name, DWORD offset, DWORD length, std::vector<uint8_t>& out) {
  FILE* f = path_fopen(name, "rb");
  if (!f) return false;
  struct stat st;
  bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && (uint64_t)offset < (uint64_t)st.st_size;
  if (ok) {
    uint64_t avail = (uint64_t)st.st_size - offset;
    uint64_t n = length != 0 && length < avail ? length : avail;
    out.resize((size_t)n);
    ok = fseek(f, (long)offset, SEEK_SET) == 0 && fread(out.data(), 1, out.size(), f) == out.size();
  }
  fclose(f);
  return ok;
}

}  // namespace

bool open_source(BOOL mem, const void* file, DWORD offset, DWORD length, Source& src) {
  if (!file) return false;
  if (mem) {
    if (length == 0) return false;
    src.data = static_cast<const uint8_t*>(file) + offset;
    src.size = length;
    return true;
  }
  if (!read_file(static_cast<const char*>(file), offset, length, src.owned) || src.owned.empty())
    return false;
  src.data = src.owned.data();
  src.size = src.owned.size();
  return true;
}

bool is_wav(const Source& src) {
  return src.size >= 12 && memcmp(src.data, "RIFF", 4) == 0 && memcmp(src.data + 8, "WAVE", 4) == 0;
}

std::unique_ptr<Decoder> open_decoder(Source src) {
  // The decoder keeps the source: a copied file's bytes move with it.
  if (is_wav(src)) return open_wav_decoder(std::move(src));
  return open_ogg_decoder(std::move(src));
}

void PcmDecoder::set_pcm(const uint8_t* data, size_t len) {
  pcm_ = data;
  len_ = len - len % (size_t)frame_bytes();
  pos_ = 0;
}

size_t PcmDecoder::read(uint8_t* out, size_t bytes) {
  bytes -= bytes % (size_t)frame_bytes();
  size_t n = len_ - pos_;
  if (n > bytes) n = bytes;
  memcpy(out, pcm_ + pos_, n);
  pos_ += n;
  return n;
}

bool PcmDecoder::rewind() {
  pos_ = 0;
  return true;
}

bool PcmDecoder::seek(uint64_t frame) {
  if (frame > len_ / (uint64_t)frame_bytes()) return false;
  pos_ = (size_t)frame * (size_t)frame_bytes();
  return true;
}

}  // namespace bass_layer
