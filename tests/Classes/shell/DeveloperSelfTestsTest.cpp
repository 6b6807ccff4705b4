// The developer checks: nothing starts them in a normal start, and the load test reaches a loopback
// server only.
#include <chrono>
#include <cstdio>
#include <thread>

#include "Classes/shell/DeveloperSelfTests.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/WzLayer.h"
#include "engine/platform/Application.h"
#include "support/LogCapture.h"

namespace shelltest {
namespace {

class SelfTests : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(launch());
        ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    }
    void TearDown() override {
        Test_LudoGameManager::stopTestClients();
        ShellTest::TearDown();
    }
};

TEST_F(SelfTests, ANormalStartRunsNoLoadTest) { EXPECT_TRUE(Test_LudoGameManager::getTestClients().empty()); }

TEST_F(SelfTests, TheLoadTestRefusesAnInAppServerAddressOffThisDevice) {
    for (const char* host : {"10.1.2.3", "game.example.net", ""}) {
        AppConfig::Ins()->setValueForKey("local_quarn_server_ip", host);
        EXPECT_FALSE(Test_LudoGameManager::startTestClients(2)) << host;
        EXPECT_TRUE(Test_LudoGameManager::getTestClients().empty());
    }
    for (const char* host : {"127.0.0.1", "127.4.5.6", "localhost", "::1"})
        EXPECT_TRUE(Test_LudoGameManager::isLoopbackHost(host)) << host;
}

TEST_F(SelfTests, TheLoadTestsClientsReachTheInAppServerAndStopWhenAsked) {
    ASSERT_TRUE(Test_LudoGameManager::startTestClients(2));
    const auto& clients = Test_LudoGameManager::getTestClients();
    ASSERT_EQ(clients.size(), 2u);
    for (const auto& client : clients) {
        EXPECT_GE(client->getLifetimeMs(), 0);
        EXPECT_LE(client->getLifetimeMs(), 19980000);
        EXPECT_EQ(client->getLifetimeMs() % 20000, 0);
        EXPECT_EQ(client->getGameChoices()->getGameId(), EGameId::KESTREL);
        EXPECT_EQ(client->getGameChoices()->getPrivateRoomKey(), 100);
        EXPECT_EQ(client->getConnectionPrefs()->connectionMode, CONNECTION_MODE_LOCAL);
    }
    // The thread waits up to five seconds of real time before it connects them. They all play as
    // this device's user, so the server keeps one of them at a time: the test waits for the server to
    // confirm one, on the real clock (frames pass the app's much faster).
    auto confirmed = [&] {
        for (const auto& client : clients)
            if (!client->getConnections().empty() && client->getConnections()[0]->isClientInfoConfirmed()) return true;
        return false;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!confirmed() && std::chrono::steady_clock::now() < giveUp) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(confirmed());
    Test_LudoGameManager::stopTestClients();
    EXPECT_TRUE(Test_LudoGameManager::getTestClients().empty());
}

TEST_F(SelfTests, TheToastShowPutsItsEightToastsOnTheLayer) {
    WzLayer* layer = WzLayer::create();
    scenes()->getCurrentScene()->addChild(layer);
    wzui::ToastTesting::checkDefaultToast(layer);
    EXPECT_EQ(layer->getChildrenCount(), 8u);
    step();
}

// The self-test rolls the dice 10000 times, agrees on 100 keys both ways and names the app's version.
TEST_F(SelfTests, TheApplicationsSelfTestRollsAgreesOnKeysAndNamesTheVersion) {
    LogCapture log;
    m_app->test();
    size_t rolls = 0, agreements = 0, agreed = 0, versions = 0;
    const std::string version = eng::Application::getVersion();
    const std::string versionLine = "appversion = " + version + ", " +
                                    std::to_string(static_cast<int>(Utils::appVersionToInt(version))) + ", " +
                                    std::to_string(static_cast<int>(Utils::appVersionToInt("2,22,sasfd.333")));
    for (const LogLine& line : log.lines()) {
        if (line.text.rfind("top numbers:", 0) == 0) ++rolls;
        unsigned long long a = 0, b = 0, s1 = 0, s2 = 0;
        if (std::sscanf(line.text.c_str(), "a=%llu b=%llu s1=%llu s1=%llu", &a, &b, &s1, &s2) == 4) {
            ++agreements;
            if (s1 == s2) ++agreed;
        }
        if (line.text.find(versionLine) != std::string::npos) ++versions;
    }
    EXPECT_EQ(rolls, 10000u);
    EXPECT_EQ(agreements, 100u);
    EXPECT_EQ(agreed, 100u);
    EXPECT_EQ(versions, 1u) << versionLine;
}

}  // namespace
}  // namespace shelltest
