// Any bytes as a sprite-sheet property list: parse or refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/PlistReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zx::PlistValue value;
  std::string error;
  zx::PlistReader::parse(std::string(reinterpret_cast<const char*>(data), size), value, error);
  return 0;
}
