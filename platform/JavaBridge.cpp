/*
 * Two maps hold the handlers: static methods keyed by class path, name and signature, and native
 * methods keyed by class path and name alone. Lookups copy the handler out under the mutex, and
 * the copy runs after the lock is released, so a handler may register, remove or call others
 * without deadlock.
 */
#include "platform/JavaBridge.h"

namespace plat {

JavaBridge& JavaBridge::getInstance() {
    static JavaBridge* bridge = new JavaBridge();
    return *bridge;
}

void JavaBridge::registerStaticMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature, StaticMethod method) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces a handler already stored under the same three strings; overloads with different
    // signatures live side by side.
    m_static[{classPath, name, signature}] = std::move(method);
}

void JavaBridge::unregisterStaticMethod(const std::string& classPath, const std::string& name,
                                        const std::string& signature) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_static.erase({classPath, name, signature});
}

void JavaBridge::unregisterClass(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_static.begin(); it != m_static.end();) {
        // erase() returns the iterator after the removed entry, so the loop must not advance again
        // in that case.
        it = std::get<0>(it->first) == classPath ? m_static.erase(it) : std::next(it);
    }
}

std::optional<StaticMethod> JavaBridge::findStaticMethod(const std::string& classPath, const std::string& name,
                                                         const std::string& signature) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_static.find({classPath, name, signature});
    if (it == m_static.end()) return std::nullopt;
    return it->second;
}

void JavaBridge::registerNativeMethod(const std::string& classPath, const std::string& name, NativeMethod method) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_native[{classPath, name}] = std::move(method);
}

bool JavaBridge::callNativeMethod(const std::string& classPath, const std::string& name,
                                  const std::vector<JValue>& args) const {
    NativeMethod method;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_native.find({classPath, name});
        if (it == m_native.end()) return false;
        // The copy keeps the handler alive even if another thread replaces it during the call.
        method = it->second;
    }
    method(args);
    return true;
}

}  // namespace plat
