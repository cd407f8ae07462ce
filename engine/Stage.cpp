/*
 * Detaches a dying stage's scenes and numbers starts.
 */
#include "engine/Stage.h"

#include "engine/Scene.h"

namespace zx {

// Each setStage(nullptr) must shrink scenes_, or this loop never ends.
Stage::~Stage() {
  while (!scenes_.empty()) scenes_.back()->setStage(nullptr);
}

namespace {
// Stays 0 until the first start takes 1.
uint64_t g_lastStart = 0;
}  // namespace

uint64_t nextStartNumber() {
  return ++g_lastStart;
}

uint64_t lastStartNumber() {
  return g_lastStart;
}

}  // namespace zx
