#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

namespace engine {

// The one random generator of the game, seeded. Tests queue the next draws:
// a queued value is returned (clamped into the asked range) before the
// generator is used again.
class Random {
 public:
  explicit Random(uint32_t seed = 1) : gen_(seed) {}
  void Seed(uint32_t seed) {
    gen_.seed(seed);
    queued_.clear();
  }
  void QueueNext(std::initializer_list<double> values) { queued_.insert(queued_.end(), values); }
  void QueueNext(double value) { queued_.push_back(value); }
  size_t queued() const { return queued_.size(); }

  // Whole number from lo to hi, both included.
  int RangeInclusive(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    if (!queued_.empty()) return static_cast<int>(std::clamp<double>(Pop(), lo, hi));
    return std::uniform_int_distribution<int>(lo, hi)(gen_);
  }
  // Whole number from lo to hi, hi excluded (hi <= lo gives lo).
  int Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) {
      if (!queued_.empty()) Pop();
      return lo;
    }
    return RangeInclusive(lo, hiExclusive - 1);
  }
  // Float from lo to hi, both included.
  float Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    if (!queued_.empty()) return static_cast<float>(std::clamp<double>(Pop(), lo, hi));
    return lo + (hi - lo) * std::uniform_real_distribution<float>(0.f, 1.f)(gen_);
  }
  float value() { return Range(0.f, 1.f); }

 private:
  double Pop() {
    double v = queued_.front();
    queued_.pop_front();
    return v;
  }
  std::mt19937 gen_;
  std::deque<double> queued_;
};

}  // namespace engine
