#pragma once

#include <cstddef>
#include <functional>

namespace netthread {

// Stack size actually requested for a thread that asks for `wanted` bytes: never below the C
// library's minimum (smaller requests are refused outright) and roomy under sanitizers, whose
// instrumentation needs far more stack than the plain build.
size_t effectiveStackSize(size_t wanted);

// Starts `fn` on a detached thread with the given stack size. False when the thread could not be
// created (fn is then not run).
bool startDetached(size_t stackSize, std::function<void()> fn);

}  // namespace netthread
