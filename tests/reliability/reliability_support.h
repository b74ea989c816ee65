#pragma once
// Shared by the reliability tests: how long a run may take, and a seeded
// source of the random choices each test makes.
//
// In CI each test runs a short, fixed round. The long runs set
//   DEALERSHIP_SOAK_MINUTES=25      run rounds until that many minutes passed
//   DEALERSHIP_SOAK_SEED=N          the first seed (rounds count up from it)
// (scripts/reliability.sh sets them) and print their figures at the end.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace reliability {

inline double SoakMinutes() {
  const char* v = std::getenv("DEALERSHIP_SOAK_MINUTES");
  return v && *v ? std::atof(v) : 0.0;
}

inline uint32_t FirstSeed(uint32_t fallback) {
  const char* v = std::getenv("DEALERSHIP_SOAK_SEED");
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : fallback;
}

// Rounds: `ciRounds` in CI; in a soak, as many as fit in the minutes given.
class Rounds {
 public:
  explicit Rounds(int ciRounds) : ci_(ciRounds), minutes_(SoakMinutes()), start_(std::chrono::steady_clock::now()) {}
  bool Next() {
    if (minutes_ <= 0) return done_++ < ci_;
    ++done_;
    return elapsedMinutes() < minutes_;
  }
  double elapsedMinutes() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() / 60.0;
  }
  bool soak() const { return minutes_ > 0; }

 private:
  int ci_;
  int done_ = 0;
  double minutes_;
  std::chrono::steady_clock::time_point start_;
};

// A small seeded generator (SplitMix64): the same seed, the same run.
class Draws {
 public:
  explicit Draws(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // In [0, n).
  uint64_t Below(uint64_t n) { return n ? Next() % n : 0; }
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t s_;
};

}  // namespace reliability
