#include "engine/base/Ref.h"

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
  unsigned before = _referenceCount.fetch_sub(1, std::memory_order_acq_rel);
  assert(before > 0);
  if (before == 1) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance()->addObject(this);
  return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
  // Engine objects live on the engine thread only; one pool serves it.
  static AutoreleasePool pool;
  return &pool;
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
  if (_clearing) return;
  _clearing = true;
  // Releasing may delete objects whose destructors autorelease others: drain until empty.
  while (!_objects.empty()) {
    std::vector<Ref*> batch;
    batch.swap(_objects);
    for (Ref* o : batch) o->release();
  }
  _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace eng
