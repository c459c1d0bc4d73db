// The capture's hash file.
#include "tools/capture/hash_file.h"

#include <errno.h>
#include <string.h>

extern "C" {
#include <libavutil/md5.h>
}

// A null stream means no hashes are wanted, and add and close then succeed without doing anything.
// Lines are buffered, so a full disk may show only in close; the destructor closes a stream left
// open but drops that result.
capture_hashes::~capture_hashes() {
  if (f_) fclose(f_);
}

bool capture_hashes::open(const std::string& path, std::string& error) {
  path_ = path;
  if (!(f_ = fopen(path.c_str(), "w"))) return failed(error);
  return true;
}

bool capture_hashes::add(int64_t n, int32_t t, const uint8_t* rgb, size_t size, std::string& error) {
  if (!f_) return true;
  uint8_t digest[16];
  av_md5_sum(digest, rgb, static_cast<int>(size));
  char hex[33];
  for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  if (fprintf(f_, "%lld %d %s\n", static_cast<long long>(n), t, hex) < 0) return failed(error);
  return true;
}

bool capture_hashes::close(std::string& error) {
  if (!f_) return true;
  const int r = fclose(f_);
  // Cleared before the result is looked at: even a failed fclose ends the stream, and the
  // destructor must not close it twice.
  f_ = nullptr;
  if (r != 0) return failed(error);
  return true;
}

bool capture_hashes::failed(std::string& error) {
  error = path_ + ": cannot be written (" + strerror(errno) + ")";
  return false;
}
