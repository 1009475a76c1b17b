/*
 * Deletes an object when its count reaches zero and drains the pool in batches; a weak anchor is
 * freed by whichever goes last, the object or its final WeakPtr.
 */
#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

Ref::~Ref() {
  if (!weakAnchor_) return;
  weakAnchor_->alive = false;
  if (weakAnchor_->holders == 0) delete weakAnchor_;
}

WeakAnchor* Ref::weakAnchor() {
  if (!weakAnchor_) weakAnchor_ = new WeakAnchor;
  return weakAnchor_;
}

void Ref::release() {
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance().addObject(this);
  return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::clear() {
  // A destructor may autorelease more objects; those are drained in the same pass.
  while (!objects_.empty()) {
    // Releasing may call addObject, which could reallocate the vector being walked, so the batch
    // is swapped out first.
    std::vector<Ref*> drained;
    drained.swap(objects_);
    for (Ref* object : drained) object->release();
  }
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
