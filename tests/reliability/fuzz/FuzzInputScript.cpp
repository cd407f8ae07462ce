// Any bytes as a headless input script: parse or refuse with a message,
// never crash; what parses is in frame order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zx::InputScript script;
  std::string error;
  if (!zx::InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), script, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (size_t i = 1; i < script.events.size(); ++i)
    if (script.events[i].frame < script.events[i - 1].frame) std::abort();
  return 0;
}
