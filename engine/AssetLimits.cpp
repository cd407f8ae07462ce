/*
 * Sets a byte limit from a file name's extension and checks a file on disk against it by its
 * reported size, without opening it. Separately, works out how long an Ogg Vorbis sound lasts from
 * the two ends of the file, so no audio is decoded. No state is kept between calls.
 */
#include "engine/AssetLimits.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zx {

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

std::string extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A dot before the last slash belongs to a directory: "a.b/c" has no extension.
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

uint64_t littleEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  // Goes from the top byte down, so 44 AC 00 00 gives 0xAC44, or 44100.
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

}  // namespace

uint64_t maxFileBytes(const std::string& name) {
  const std::string ext = extension(name);
  if (ext == "json") return 4 * kMiB;
  if (ext == "plist") return 1 * kMiB;
  if (ext == "ogg" || ext == "wav") return 32 * kMiB;
  return 16 * kMiB;  // images, fonts and the rest
}

bool fileWithinLimit(const std::string& path, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = "cannot be looked at";
    return false;
  }
  const uint64_t limit = maxFileBytes(path);
  if (uint64_t(st.st_size) <= limit) return true;
  why = std::to_string(uint64_t(st.st_size)) + " bytes, beyond the " + std::to_string(limit / kMiB) +
        " MiB a file of its kind may hold";
  return false;
}

double oggSeconds(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  // The identification header is in the first page; the last page's granule
  // position is the number of samples in the stream.
  std::vector<uint8_t> head(4096), tail(65536);
  head.resize(std::fread(head.data(), 1, head.size(), f));
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  // An Ogg page is at most 65307 bytes, so the tail has room for a whole last page; a shorter file
  // is read from its start.
  std::fseek(f, std::max(0L, size - long(tail.size())), SEEK_SET);
  tail.resize(std::fread(tail.data(), 1, tail.size(), f));
  std::fclose(f);
  static constexpr uint8_t kIdent[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  const auto ident = std::search(head.begin(), head.end(), std::begin(kIdent), std::end(kIdent));
  // The rate ends 16 bytes into the header; a failed search returns end() and is refused here too.
  if (head.size() < 4 || std::memcmp(head.data(), "OggS", 4) != 0 || head.end() - ident < 16) return -1;
  const uint64_t rate = littleEndian(&*ident + 12, 4);
  static constexpr uint8_t kPage[] = {'O', 'g', 'g', 'S'};
  const auto last = std::find_end(tail.begin(), tail.end(), std::begin(kPage), std::end(kPage));
  if (rate == 0 || tail.end() - last < 14) return -1;
  // 88200 samples at a rate of 44100 give 2 s.
  return double(littleEndian(&*last + 6, 8)) / double(rate);
}

}  // namespace zx
