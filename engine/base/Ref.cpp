#include "engine/base/Ref.h"

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    unsigned before = m_referenceCount.fetch_sub(1, std::memory_order_acq_rel);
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

void AutoreleasePool::addObject(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::clear() {
    if (m_clearing) return;
    m_clearing = true;
    // Releasing may delete objects whose destructors autorelease others: drain until empty.
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(m_objects);
        for (Ref* o : batch) o->release();
    }
    m_clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace eng
