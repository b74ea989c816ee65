/*
 * Keeps delayed calls in reusable slots, ordered by a heap of small entries that name a slot and
 * its generation. Cancelling frees the slot at once but leaves its heap entry, which RunDue
 * discards when it surfaces because the slot is dead or its generation has moved on.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"

namespace engine {

uint32_t Scheduler::Add(Behaviour* owner, std::string name, double due, double repeat, std::function<void()> fn,
                        int frame) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.owner = owner;
  s.name = std::move(name);
  s.fn = std::move(fn);
  s.repeat = repeat;
  s.live = true;
  ++live_;
  // The rising seq makes calls with equal due times run in the order they were added.
  heap_.push_back({due, seq_++, slot, s.generation, frame});
  std::push_heap(heap_.begin(), heap_.end(), Later);
  return slot;
}

void Scheduler::Release(uint32_t slot) {
  Slot& s = slots_[slot];
  if (!s.live) return;
  s.live = false;
  ++s.generation;  // the heap entry left behind no longer matches
  s.fn = nullptr;
  if (s.owner) std::erase(s.owner->invokes_, slot);
  s.owner = nullptr;
  free_.push_back(slot);
  --live_;
}

void Scheduler::Cancel(uint32_t slot) {
  if (slot < slots_.size()) Release(slot);
}

void Scheduler::RunDue(double now, int frame) {
  deferred_.clear();
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    Entry e = heap_.back();
    heap_.pop_back();
    Slot& s = slots_[e.slot];
    if (!s.live || s.generation != e.generation) continue;
    if (e.frame >= frame) {
      // Added during this frame: it runs next frame at the earliest.
      deferred_.push_back(e);
      continue;
    }
    // Copied because the call may add entries, which can reallocate slots_, or cancel itself,
    // which clears the stored function.
    std::function<void()> fn = s.fn;
    if (s.repeat > 0) {
      // Counts from the old due time, not from `now`, so repeats do not drift. The frame stamp
      // limits a late repeat to one run per frame.
      Entry next{e.due + s.repeat, seq_++, e.slot, e.generation, frame};
      heap_.push_back(next);
      std::push_heap(heap_.begin(), heap_.end(), Later);
    } else {
      Release(e.slot);
    }
    if (fn) fn();
  }
  // Put back only after the loop; earlier, the same due entries would surface again without end.
  for (auto& e : deferred_) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), Later);
  }
}

}  // namespace engine
