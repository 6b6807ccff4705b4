/*
 * Exercises the static signals of SignalManager: the order of handlers, the passing of arguments,
 * connecting and disconnecting during an emission, and use from several threads. The tests connect
 * lambdas that record their calls in locals, emit by calling the signal like a function, and
 * compare the record with what is expected. The signals are shared by the whole process, so the
 * fixture disconnects the three used here after a test. A test that connects to another signal
 * must have it added there.
 */
#include "app_core/foundation/SignalManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

class SignalManagerTest : public ::testing::Test {
protected:
    // Handlers hold references to locals of the test body, which are gone by now; one left
    // connected would write to them at a later emission.
    void TearDown() override {
        SignalManager::onNameChanged.disconnect_all_slots();
        SignalManager::onRelayServerNewRoomInvite.disconnect_all_slots();
        SignalManager::onJWTForWebsocketServer.disconnect_all_slots();
    }
};

TEST_F(SignalManagerTest, HandlersRunInConnectionOrderAndTwiceWhenConnectedTwice) {
    SignalManager::onNameChanged();  // no handlers: nothing happens
    std::vector<int> calls;
    auto first = [&calls] { calls.push_back(1); };
    SignalManager::onNameChanged.connect(first);
    SignalManager::onNameChanged.connect([&calls] { calls.push_back(2); });
    // Connecting a callable copies it into a slot of its own, so first runs again in third place.
    SignalManager::onNameChanged.connect(first);
    SignalManager::onNameChanged.connect([&calls] { calls.push_back(3); });
    SignalManager::onNameChanged();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 3}));
}

TEST_F(SignalManagerTest, ArgumentsReachEveryHandlerUnchanged) {
    std::vector<std::string> seen;
    SignalManager::onJWTForWebsocketServer.connect([&seen](std::string token) {
        seen.push_back(token);
        // The handler takes the token by value, so this changes its own copy, and neither the next
        // handler nor the caller sees it.
        token = "changed";
    });
    SignalManager::onJWTForWebsocketServer.connect([&seen](std::string token) { seen.push_back(token); });
    std::string token = "jwt";
    SignalManager::onJWTForWebsocketServer(token);
    EXPECT_EQ(seen, (std::vector<std::string>{"jwt", "jwt"}));
    EXPECT_EQ(token, "jwt");
}

TEST_F(SignalManagerTest, HandlerMayDisconnectItselfOrConnectAnotherDuringEmission) {
    std::vector<std::string> calls;
    // Declared before the connect call so that the lambda can capture it by reference; it is
    // filled by the time the handler runs.
    boost::signals2::connection self;
    self = SignalManager::onNameChanged.connect([&] {
        calls.push_back("once");
        self.disconnect();
        self.disconnect();  // a second disconnect does nothing
    });
    bool added = false;
    SignalManager::onNameChanged.connect([&] {
        calls.push_back("adder");
        if (!added) {
            added = true;
            SignalManager::onNameChanged.connect([&calls] { calls.push_back("late"); });
        }
    });
    SignalManager::onNameChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "adder"}));  // the new handler waits for the next emission
    calls.clear();
    SignalManager::onNameChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "late"}));
}

TEST_F(SignalManagerTest, ScopedConnectionsDisconnectOnDestructionEvenInsideTheirHandler) {
    std::vector<int> calls;
    // The optional lets the handler destroy its own connection with reset() while it is running.
    std::optional<boost::signals2::scoped_connection> guarded;
    guarded.emplace(SignalManager::onRelayServerNewRoomInvite.connect([&](long roomId) {
        calls.push_back(static_cast<int>(roomId));
        guarded.reset();
    }));
    SignalManager::onRelayServerNewRoomInvite.connect(
            [&](long roomId) { calls.push_back(static_cast<int>(roomId) * 10); });
    SignalManager::onRelayServerNewRoomInvite(7);
    EXPECT_EQ(calls, (std::vector<int>{7, 70}));  // the emission went on
    SignalManager::onRelayServerNewRoomInvite(8);
    EXPECT_EQ(calls, (std::vector<int>{7, 70, 80}));
    {
        boost::signals2::scoped_connection screen =
                SignalManager::onRelayServerNewRoomInvite.connect([&](long) { calls.push_back(-1); });
    }
    // The connection named screen ended with its block, so -1 is not recorded and the 90 of the
    // remaining handler comes last.
    SignalManager::onRelayServerNewRoomInvite(9);
    EXPECT_EQ(calls.back(), 90);
}

TEST_F(SignalManagerTest, EmitConnectAndDisconnectFromSeveralThreads) {
    std::atomic<long> total{0};
    SignalManager::onRelayServerNewRoomInvite.connect([&total](long roomId) { total += roomId; });
    constexpr int kThreads = 4;
    constexpr int kEmits = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kEmits; ++i) {
                SignalManager::onRelayServerNewRoomInvite(1);
            }
        });
    }
    // This thread connects and disconnects while the others emit. How many emissions reach its
    // handlers depends on timing, so churned is not checked, while total must be 4 * 500 = 2000.
    std::atomic<long> churned{0};
    threads.emplace_back([&churned] {
        for (int i = 0; i < kEmits; ++i) {
            boost::signals2::scoped_connection c =
                    SignalManager::onRelayServerNewRoomInvite.connect([&churned](long roomId) { churned += roomId; });
        }
    });
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(total.load(), kThreads * kEmits);
}

}  // namespace
