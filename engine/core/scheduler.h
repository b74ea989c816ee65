#pragma once
// Delayed calls by name: a binary heap of due times over a slot table, so a
// frame with thousands of pending calls costs only the ones that fall due.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class Time;

class Scheduler {
 public:
  uint32_t Add(Behaviour* owner, std::string name, double due, double repeat, std::function<void()> fn, int frame);
  void Cancel(uint32_t slot);
  bool Pending(uint32_t slot) const { return slot < slots_.size() && slots_[slot].live; }
  const std::string& NameOf(uint32_t slot) const { return slots_[slot].name; }
  // Runs every call due at `now` that was not added this frame.
  void RunDue(double now, int frame);
  size_t pending() const { return live_; }

 private:
  struct Slot {
    Behaviour* owner = nullptr;
    std::string name;
    std::function<void()> fn;
    double repeat = 0;
    uint32_t generation = 0;
    bool live = false;
  };
  struct Entry {
    double due;
    uint64_t seq;
    uint32_t slot;
    uint32_t generation;
    int frame;
  };
  static bool Later(const Entry& a, const Entry& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  void Release(uint32_t slot);

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<Entry> heap_;
  std::vector<Entry> deferred_;
  uint64_t seq_ = 0;
  size_t live_ = 0;
};

}  // namespace engine
