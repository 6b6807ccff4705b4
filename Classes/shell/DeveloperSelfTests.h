#pragma once
// Developer checks beside the app shell, which nothing in the app starts: a load test that opens
// game clients against the game server on this device, and a show of the configurable toasts (the
// application object's start-up self-test is AppDelegate::test). The load test connects to a
// loopback address only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/table/LudoGameManager.h"

namespace eng {
class Node;
}

class Test_LudoGameManager : public LudoGameManager {
public:
    // Makes count clients of a private room of the powers game (key 100) on the in-app server and
    // starts the thread that connects them and closes each once its lifetime has passed. False (and
    // nothing made) when the in-app server's address is not a loopback address.
    static bool startTestClients(int count);
    // Ends the thread and closes every client (the thread would otherwise run until the app ends).
    static void stopTestClients();
    static const std::vector<std::shared_ptr<Test_LudoGameManager>>& getTestClients();

    // Closes this client once its lifetime has passed since its start.
    void periodicCheck();
    int64_t getCreationTimeMs() const { return m_creationTimeMs; }
    int64_t getLifetimeMs() const { return m_lifetimeMs; }

    static bool isLoopbackHost(const std::string& host);

protected:
    Test_LudoGameManager();

private:
    static void testClientThread();

    int64_t m_creationTimeMs = 0;
    int64_t m_startTimeMs = 0;
    int64_t m_lifetimeMs = 0;
};

namespace wzui {

class ToastTesting {
public:
    // Eight toasts one after the other on the layer, each a change of the default look.
    static void checkDefaultToast(eng::Node* layer);
};

}  // namespace wzui
