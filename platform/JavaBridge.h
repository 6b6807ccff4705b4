#pragma once
// The app's bridge to its platform classes: static methods looked up by class path, method name and
// signature, called with converted arguments, and native methods the platform side calls back. On the
// desktop the "classes" are C++ handlers registered by DesktopPlatformUtilities. Thread-safe.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace plat {

using JValue = std::variant<std::monostate, bool, int, double, std::string>;
using StaticMethod = std::function<JValue(const std::vector<JValue>& args)>;
using NativeMethod = std::function<void(const std::vector<JValue>& args)>;

class JavaBridge {
public:
    static JavaBridge& getInstance();

    void registerStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                              StaticMethod method);
    void unregisterStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature);
    void unregisterClass(const std::string& classPath);
    // The method, or nothing when the class has no such method with that signature.
    std::optional<StaticMethod> findStaticMethod(const std::string& classPath, const std::string& name,
                                                 const std::string& signature) const;

    void registerNativeMethod(const std::string& classPath, const std::string& name, NativeMethod method);
    // Called by the platform side; false when no native method of that name is registered.
    bool callNativeMethod(const std::string& classPath, const std::string& name, const std::vector<JValue>& args) const;

private:
    JavaBridge() = default;
    mutable std::mutex m_mutex;
    std::map<std::tuple<std::string, std::string, std::string>, StaticMethod> m_static;
    std::map<std::pair<std::string, std::string>, NativeMethod> m_native;
};

}  // namespace plat
