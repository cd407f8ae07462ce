// A first-in, first-out list of idle objects that keeps its storage: once it
// has grown to the largest number of idle objects, pushing and popping never
// allocate, so recycling during a flight costs no heap traffic.
#pragma once

#include <cstddef>
#include <vector>

template <class T>
class FifoList {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }

  void push_back(T* item) {
    if (count_ == slots_.size()) grow();
    slots_[(head_ + count_) % slots_.size()] = item;
    ++count_;
  }

  // Null when empty.
  T* pop_front() {
    if (count_ == 0) return nullptr;
    T* item = slots_[head_];
    slots_[head_] = nullptr;
    head_ = (head_ + 1) % slots_.size();
    --count_;
    return item;
  }

  T* at(size_t i) const { return slots_[(head_ + i) % slots_.size()]; }

  void clear() {
    for (auto& s : slots_) s = nullptr;
    head_ = count_ = 0;
  }

 private:
  void grow() {
    std::vector<T*> bigger(slots_.empty() ? 8 : slots_.size() * 2, nullptr);
    for (size_t i = 0; i < count_; ++i) bigger[i] = at(i);
    slots_.swap(bigger);
    head_ = 0;
  }

  std::vector<T*> slots_;
  size_t head_ = 0;
  size_t count_ = 0;
};
