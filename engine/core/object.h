#pragma once
// Every scene object and component is an Object. An Object shares a small life
// block with every Ref that points at it; destroying the Object marks the block
// dead, so a Ref reads as null afterwards instead of dangling.
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace engine {

struct LifeBlock {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeBlock>()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeBlock>& life() const { return life_; }
  // Destroy() was called; the object goes away at the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

 protected:
  friend class Engine;
  bool destroyPending_ = false;

 private:
  std::shared_ptr<LifeBlock> life_;
};

[[noreturn]] inline void RefNullAbort() {
  std::fprintf(stderr, "fatal: dereferenced a null or destroyed Ref\n");
  std::abort();
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), block_(p ? p->life() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.get()), block_(o.get() ? o.get()->life() : nullptr) {}

  T* get() const { return block_ && block_->alive ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) RefNullAbort();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() {
    ptr_ = nullptr;
    block_.reset();
  }
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeBlock> block_;
};

}  // namespace engine
