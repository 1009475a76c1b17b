// Intrusive reference counting, weak pointers and the autorelease pool.
// A Ref starts with a count of 1 owned by its creator. create...() functions call autorelease(),
// handing that first reference to the pool, which releases it when the frame ends; whoever wants
// the object beyond that retains it (addChild does). release() at count 0 deletes the object.
// A WeakPtr names an object without keeping it alive and reads null once it is gone. Like the
// counts, weak pointers belong to the main thread.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Shared between an object and its weak pointers; outlives whichever goes last.
struct WeakAnchor {
  unsigned holders = 0;
  bool alive = true;
};

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain() { ++referenceCount_; }
  void release();
  Ref* autorelease();
  unsigned getReferenceCount() const { return referenceCount_; }

 private:
  template <class T>
  friend class WeakPtr;
  WeakAnchor* weakAnchor();

  unsigned referenceCount_ = 1;
  WeakAnchor* weakAnchor_ = nullptr;
};

// Objects handed over by autorelease(); drained by the director at the end of every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& getInstance();
  void addObject(Ref* object) { objects_.push_back(object); }
  // Releases every object added so far, including objects added while draining.
  void clear();
  bool contains(const Ref* object) const;
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Makes T with new, runs init(args...) and autoreleases it; null (and nothing leaked) when init fails.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
  T* object = new T();
  if (!object->init(std::forward<Args>(args)...)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

// A retaining pointer for members that keep a node alive (layout members, cached frames).
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  RefPtr& operator=(RefPtr o) { std::swap(p_, o.p_); return *this; }
  ~RefPtr() { if (p_) p_->release(); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset(T* p = nullptr) { *this = RefPtr(p); }

 private:
  T* p_ = nullptr;
};

// A non-owning pointer that knows when its object has been destroyed.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* p) : p_(p), anchor_(p ? static_cast<Ref*>(p)->weakAnchor() : nullptr) { hold(); }
  WeakPtr(const WeakPtr& o) : p_(o.p_), anchor_(o.anchor_) { hold(); }
  WeakPtr& operator=(WeakPtr o) {
    std::swap(p_, o.p_);
    std::swap(anchor_, o.anchor_);
    return *this;
  }
  ~WeakPtr() {
    if (anchor_ && --anchor_->holders == 0 && !anchor_->alive) delete anchor_;
  }
  // The object, or null once it has been destroyed.
  T* get() const { return anchor_ && anchor_->alive ? p_ : nullptr; }
  bool expired() const { return get() == nullptr; }

 private:
  void hold() {
    if (anchor_) ++anchor_->holders;
  }
  T* p_ = nullptr;
  WeakAnchor* anchor_ = nullptr;
};

}  // namespace engine
