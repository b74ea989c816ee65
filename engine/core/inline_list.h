#pragma once
// A list that keeps its first N items in itself and only the rest on the
// heap: for the short snapshots a frame takes (the behaviours on an object,
// the children of one) where a std::vector would allocate every time.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T, size_t N>
class InlineList {
 public:
  void push_back(T v) {
    if (size_ < N)
      inline_[size_] = std::move(v);
    else
      more_.push_back(std::move(v));
    ++size_;
  }
  // Keeps whatever room the heap part has grown to.
  void clear() {
    more_.clear();
    size_ = 0;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return i < N ? inline_[i] : more_[i - N]; }
  const T& operator[](size_t i) const { return i < N ? inline_[i] : more_[i - N]; }

 private:
  std::array<T, N> inline_{};
  std::vector<T> more_;
  size_t size_ = 0;
};

}  // namespace engine
