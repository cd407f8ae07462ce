// Scene-graph objects are shared: a parent holds its children, a pool may hold
// a sprite that is not in the tree. Everything node-like is handled through Ptr.
#pragma once

#include <memory>

namespace zx {
template <class T>
using Ptr = std::shared_ptr<T>;
}
