#include "app_core/foundation/FoundationRestCalls.h"

namespace {
FoundationRestCalls* g_calls = nullptr;
}

FoundationRestCalls* FoundationRestCalls::get() { return g_calls; }

void FoundationRestCalls::install(FoundationRestCalls* calls) { g_calls = calls; }
