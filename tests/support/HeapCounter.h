// Counts every heap allocation of the program that includes it, for the
// checks that steady flight allocates nothing: malloc, calloc, realloc, the
// aligned forms and every form of new, from our code and from the libraries
// (SDL, SQLite, Box2D, the C++ library) alike. It replaces the C allocator's
// entry points, so exactly one source file of a binary includes it plainly;
// any other source file of that binary that reads the counts defines
// ZX_HEAP_COUNTER_ELSEWHERE before including it.
//
// Under AddressSanitizer the sanitizer owns the allocator; there its
// allocation hook does the counting (every kind lands in one total).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZX_HEAP_COUNTER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZX_HEAP_COUNTER_ASAN 1
#endif
#endif

// What asked for the memory.
enum class HeapKind { MALLOC, CALLOC, REALLOC, ALIGNED, NEW, COUNT };

namespace heap_counter_detail {
inline std::atomic<long> gByKind[int(HeapKind::COUNT)];
inline void (*gWatcher)() = nullptr;
inline thread_local bool gInWatcher = false;
inline thread_local long gOnThisThread = 0;
inline void note(HeapKind k) {
  gByKind[int(k)].fetch_add(1, std::memory_order_relaxed);
  ++gOnThisThread;
  if (gWatcher && !gInWatcher) {
    gInWatcher = true;  // what the watcher allocates itself is counted, not watched
    gWatcher();
    gInWatcher = false;
  }
}
}  // namespace heap_counter_detail

// Allocations so far, all threads and kinds together.
inline long heapAllocations() {
  long n = 0;
  for (const auto& k : heap_counter_detail::gByKind) n += k.load(std::memory_order_relaxed);
  return n;
}

// Allocations so far by the calling thread, every kind.
inline long heapAllocationsOnThisThread() {
  return heap_counter_detail::gOnThisThread;
}

// Called at every allocation while set (null: none), e.g. to print where
// allocations come from.
inline void watchHeapAllocations(void (*watcher)()) {
  heap_counter_detail::gWatcher = watcher;
}

// Allocations of one kind so far (under AddressSanitizer all count as MALLOC).
inline long heapAllocations(HeapKind kind) {
  return heap_counter_detail::gByKind[int(kind)].load(std::memory_order_relaxed);
}

#ifdef ZX_HEAP_COUNTER_ASAN

// From the sanitizer runtime (its interface header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace heap_counter_detail {
inline void onMalloc(const volatile void*, std::size_t) {
  note(HeapKind::MALLOC);
}
inline void onFree(const volatile void*) {}
inline const int gInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace heap_counter_detail

#elif !defined(ZX_HEAP_COUNTER_ELSEWHERE)

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
  heap_counter_detail::note(HeapKind::MALLOC);
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  heap_counter_detail::note(HeapKind::CALLOC);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t n) noexcept {
  // Shrinking or growing in place is still a trip into the allocator.
  if (n != 0 || !p) heap_counter_detail::note(HeapKind::REALLOC);
  return __libc_realloc(p, n);
}
void free(void* p) noexcept {
  __libc_free(p);
}
void* memalign(std::size_t align, std::size_t n) noexcept {
  heap_counter_detail::note(HeapKind::ALIGNED);
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
  heap_counter_detail::note(HeapKind::ALIGNED);
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return 22;  // EINVAL
  heap_counter_detail::note(HeapKind::ALIGNED);
  void* p = __libc_memalign(align, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}

namespace heap_counter_detail {
inline void* fromNew(std::size_t n, std::size_t align = 0) noexcept {
  note(HeapKind::NEW);
  if (n == 0) n = 1;
  if (align <= alignof(std::max_align_t)) return __libc_malloc(n);
  return __libc_memalign(align, n);
}
inline void* fromNewOrThrow(std::size_t n, std::size_t align = 0) {
  if (void* p = fromNew(n, align)) return p;
  throw std::bad_alloc();
}
}  // namespace heap_counter_detail

void* operator new(std::size_t n) {
  return heap_counter_detail::fromNewOrThrow(n);
}
void* operator new[](std::size_t n) {
  return heap_counter_detail::fromNewOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return heap_counter_detail::fromNew(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return heap_counter_detail::fromNew(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return heap_counter_detail::fromNewOrThrow(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return heap_counter_detail::fromNewOrThrow(n, std::size_t(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return heap_counter_detail::fromNew(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return heap_counter_detail::fromNew(n, std::size_t(a));
}
void operator delete(void* p) noexcept {
  __libc_free(p);
}
void operator delete[](void* p) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  __libc_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  __libc_free(p);
}

#endif
