// The developer checks: nothing starts them in a normal start, and the load test reaches a loopback
// server only.
#include "Classes/shell/DeveloperSelfTests.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "app_core/ui_core/WzLayer.h"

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
    // The thread waits up to five seconds before it connects them. They all play as this device's
    // user, so the server keeps one of them at a time: the test waits for the server to confirm one.
    EXPECT_TRUE(runUntil(
            [&] {
                for (const auto& client : clients)
                    if (!client->getConnections().empty() && client->getConnections()[0]->isClientInfoConfirmed())
                        return true;
                return false;
            },
            60.f));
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

TEST_F(SelfTests, TheApplicationsSelfTestRuns) { m_app->test(); }

}  // namespace
}  // namespace shelltest
