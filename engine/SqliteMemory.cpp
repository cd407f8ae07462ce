#include "engine/SqliteMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zx {

namespace {

// Every block starts with a header that says which pool it came from (or,
// past the last pool, its size), 16 bytes so the payload keeps malloc's
// alignment.
constexpr size_t kHeader = 16;
constexpr std::array<size_t, 10> kBlockSizes = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};
constexpr uint64_t kLarge = ~uint64_t(0);
// A pool grows by a slab of this many bytes at least (or one block).
constexpr size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Header {
  uint64_t pool;  // index into kBlockSizes, or kLarge
  uint64_t size;  // the payload's size for a large block
};
static_assert(sizeof(Header) <= kHeader);

class Pools {
 public:
  void* allocate(int bytes) {
    if (bytes <= 0) return nullptr;
    const size_t n = size_t(bytes);
    const int pool = poolFor(n);
    if (pool < 0) {
      auto* h = static_cast<Header*>(std::malloc(kHeader + n));
      if (!h) return nullptr;
      h->pool = kLarge;
      h->size = n;
      return reinterpret_cast<char*>(h) + kHeader;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_[size_t(pool)] && !grow(pool)) return nullptr;
    FreeBlock* b = free_[size_t(pool)];
    free_[size_t(pool)] = b->next;
    auto* h = reinterpret_cast<Header*>(reinterpret_cast<char*>(b) - kHeader);
    h->pool = uint64_t(pool);
    return b;
  }

  void release(void* p) {
    if (!p) return;
    Header* h = header(p);
    if (h->pool == kLarge) {
      std::free(h);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_[size_t(h->pool)];
    free_[size_t(h->pool)] = b;
  }

  static int sizeOf(void* p) {
    if (!p) return 0;
    const Header* h = header(p);
    return int(h->pool == kLarge ? h->size : kBlockSizes[size_t(h->pool)]);
  }

  void* resize(void* p, int bytes) {
    if (!p) return allocate(bytes);
    if (bytes <= 0) {
      release(p);
      return nullptr;
    }
    const int have = sizeOf(p);
    const Header* h = header(p);
    // Still fits its pool's block, and not a large block shrinking a lot.
    if (h->pool != kLarge && bytes <= have) return p;
    void* q = allocate(bytes);
    if (!q) return nullptr;
    std::memcpy(q, p, size_t(std::min(have, bytes)));
    release(p);
    return q;
  }

  static int roundUp(int bytes) {
    const int pool = bytes > 0 ? poolFor(size_t(bytes)) : 0;
    return pool < 0 ? (bytes + 7) & ~7 : int(kBlockSizes[size_t(pool)]);
  }

  size_t slabs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return slabs_;
  }

 private:
  static int poolFor(size_t n) {
    for (size_t i = 0; i < kBlockSizes.size(); ++i)
      if (n <= kBlockSizes[i]) return int(i);
    return -1;
  }
  static Header* header(void* p) { return reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader); }

  // A slab carved into blocks of one pool; slabs stay for the process.
  bool grow(int pool) {
    const size_t stride = kHeader + kBlockSizes[size_t(pool)];
    const size_t count = std::max<size_t>(1, kSlabBytes / stride);
    char* slab = static_cast<char*>(std::malloc(stride * count));
    if (!slab) return false;
    ++slabs_;
    for (size_t i = 0; i < count; ++i) {
      auto* b = reinterpret_cast<FreeBlock*>(slab + i * stride + kHeader);
      b->next = free_[size_t(pool)];
      free_[size_t(pool)] = b;
    }
    return true;
  }

  std::mutex mutex_;
  std::array<FreeBlock*, kBlockSizes.size()> free_{};
  size_t slabs_ = 0;
};

// Lives for the whole process: SQLite may free blocks during exit.
Pools& pools() {
  static Pools* p = new Pools();
  return *p;
}

void* poolMalloc(int n) {
  return pools().allocate(n);
}
void poolFree(void* p) {
  pools().release(p);
}
void* poolRealloc(void* p, int n) {
  return pools().resize(p, n);
}
int poolSize(void* p) {
  return Pools::sizeOf(p);
}
int poolRoundup(int n) {
  return Pools::roundUp(n);
}
int poolInit(void*) {
  pools();
  return SQLITE_OK;
}
void poolShutdown(void*) {}

}  // namespace

bool useSqlitePoolMemory() {
  static const bool installed = [] {
    static const sqlite3_mem_methods methods = {poolMalloc,  poolFree, poolRealloc,  poolSize,
                                                poolRoundup, poolInit, poolShutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
  }();
  return installed;
}

// Installed as the program starts, before anything can have used SQLite
// (the engine's profile store asks again when it opens, in case).
[[maybe_unused]] const bool kInstalledAtStart = useSqlitePoolMemory();

size_t sqlitePoolSlabs() {
  return pools().slabs();
}

}  // namespace zx
