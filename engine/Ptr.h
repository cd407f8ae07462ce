// Scene-graph objects are shared: a parent holds its children, a pool may hold
// a sprite that is not in the tree. Everything node-like is handled through Ptr.
#pragma once

#include <memory>
#include <utility>

namespace zx {
template <class T>
using Ptr = std::shared_ptr<T>;

// The create() of a node with a two-step set-up: made shared first, so that
// init may hand out the node (to listeners, timers, children), then init.
template <class T, class... Args>
Ptr<T> createInitialized(Args&&... args) {
  auto node = std::make_shared<T>();
  node->init(std::forward<Args>(args)...);
  return node;
}
}  // namespace zx
