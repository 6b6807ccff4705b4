#pragma once
// Fixture for engine tests: a private writable folder, a fresh director, off-screen SDL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <ostream>

#include "engine/base/Types.h"

namespace eng {
inline void PrintTo(const Color4B& c, std::ostream* os) {
  *os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) { *os << "size(" << s.width << "," << s.height << ")"; }
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "vec2(" << v.x << "," << v.y << ")"; }
}  // namespace eng

namespace engtest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("eng_test_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    eng::FileUtils::getInstance()->setWritablePath(dir_.string());
    eng::FileUtils::getInstance()->setSearchPaths({dir_.string()});
    eng::UserDefault::destroyInstance();
    eng::Director::destroyInstance();
  }
  void TearDown() override {
    eng::Director::destroyInstance();
    eng::UserDefault::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace engtest
