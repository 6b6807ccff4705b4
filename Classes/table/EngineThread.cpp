/*
 * Hands work to the engine thread through one scheduler, which a Scoped object can replace for a
 * while by swapping a shared atomic pointer.
 */
#include "Classes/table/EngineThread.h"

#include <atomic>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace {
std::atomic<eng::Scheduler*> g_scheduler{nullptr};
}

eng::Scheduler& EngineThread::scheduler() {
    if (eng::Scheduler* installed = g_scheduler.load(std::memory_order_acquire)) {
        return *installed;
    }
    return *eng::Director::getInstance()->getScheduler();
}

void EngineThread::post(std::function<void()> fn) { scheduler().runOnEngineThread(std::move(fn)); }

EngineThread::Scoped::Scoped(eng::Scheduler& scheduler) : m_previous(g_scheduler.exchange(&scheduler)) {}

// Puts back what was installed before, so nested scopes must end in reverse order.
EngineThread::Scoped::~Scoped() { g_scheduler.store(m_previous); }
