/*
 * Runs a callable on a detached pthread with a chosen stack size, raised first to what the
 * platform and the build need.
 */
#include "app_core/net/NetThread.h"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <memory>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUDO_NET_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LUDO_NET_SANITIZED 1
#endif
#endif

namespace netthread {

size_t effectiveStackSize(size_t wanted) {
    size_t size = std::max(wanted, static_cast<size_t>(PTHREAD_STACK_MIN));
#ifdef LUDO_NET_SANITIZED
    // A request for 256 KiB becomes 2 MiB here, while one for 4 MiB stays as it is.
    size = std::max(size, static_cast<size_t>(2 * 1024 * 1024));
#endif
    return size;
}

namespace {
void* runThread(void* arg) {
    // Takes over the heap copy made by startDetached, so it is freed when the callable returns.
    std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(arg));
    (*fn)();
    return nullptr;
}
}  // namespace

bool startDetached(size_t stackSize, std::function<void()> fn) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return false;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, effectiveStackSize(stackSize));
    auto* heapFn = new std::function<void()>(std::move(fn));
    pthread_t tid;
    int rc = pthread_create(&tid, &attr, &runThread, heapFn);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // runThread never started, so ownership of the callable is still here.
        delete heapFn;
        return false;
    }
    return true;
}

}  // namespace netthread
