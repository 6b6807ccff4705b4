/*
 * Checks when scheduled callbacks run, using hand-fed frame times so that the counts are exact.
 * The first two tests update a Scheduler of their own; the others go through Director::step, which
 * also runs the functions posted from other threads and the callbacks belonging to nodes.
 * Callbacks are grouped by a target pointer, and pausing, resuming and unscheduling act on that
 * target.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Scheduler.h"

using eng::Director;
using eng::Scheduler;
using engtest::EngineTest;

class SchedulerTest : public EngineTest {};

TEST_F(SchedulerTest, TimersFollowIntervalRepeatAndDelay) {
    Scheduler s;
    int every = 0, once = 0, thrice = 0, frames = 0;
    // Only the address of this variable is used, as the identity of the target.
    int tag = 0;
    s.schedule([&](float) { ++every; }, &tag, 0.25f, false, "every");
    s.scheduleOnce([&](float) { ++once; }, &tag, 0.5f, "once");
    // A repeat count of 2 means two runs after the first, so three in total.
    s.schedule([&](float) { ++thrice; }, &tag, 0.1f, 2, 0.f, false, "thrice");
    s.scheduleUpdate(&tag, 0, false, [&](float) { ++frames; });
    // 0.125 is exact in binary, so four frames reach 0.5 exactly: "every" fires at 0.25 and 0.5,
    // and "once" at 0.5.
    for (int i = 0; i < 4; ++i) s.update(0.125f);
    EXPECT_EQ(every, 2);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(thrice, 3);
    EXPECT_EQ(frames, 4);
    // One long frame catches up on every interval it covers.
    s.update(1.0f);
    EXPECT_EQ(every, 6);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(thrice, 3);
    EXPECT_FALSE(s.isScheduled("once", &tag));
    EXPECT_TRUE(s.isScheduled("every", &tag));
    s.pauseTarget(&tag);
    s.update(1.0f);
    EXPECT_EQ(every, 6);
    EXPECT_EQ(frames, 5);  // paused
    s.resumeTarget(&tag);
    s.unscheduleAllForTarget(&tag);
    s.update(1.0f);
    EXPECT_EQ(every, 6);
    EXPECT_EQ(frames, 5);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthers) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    int ta = 0, tb = 0;
    // The lower priority number runs first, so this callback removes the one on tb before its turn
    // in the same frame. The timer "first" shares the target tb but survives, since
    // unscheduleUpdate takes away only the update callback.
    s.scheduleUpdate(&ta, 1, false, [&](float) {
        ++a;
        s.unscheduleUpdate(&ta);
        s.unscheduleUpdate(&tb);
    });
    s.scheduleUpdate(&tb, 2, false, [&](float) { ++b; });
    s.schedule(
            [&](float) {
                ++c;
                s.schedule([&](float) { ++c; }, &ta, 0.f, false, "late");  // joins next frame
            },
            &tb, 0.f, 0, 0.f, false, "first");
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // "first" counts 1 in the first frame and, with repeat 0, is then done; "late" adds 1 in the
    // second.
    EXPECT_EQ(c, 2);
}

TEST_F(SchedulerTest, EngineThreadQueueRunsPostedFunctionsInOrderOnTheFrame) {
    Director* d = Director::getInstance();
    std::vector<int> order;
    std::atomic<int> posted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // t and i are captured by value because the function runs after the loop has moved
                // on. The value encodes both: 2017 is item 17 of thread 2. `order` needs no lock,
                // as it is only touched during step, after the joins.
                d->getScheduler()->runOnEngineThread([&order, t, i] { order.push_back(t * 1000 + i); });
                ++posted;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_TRUE(order.empty());  // nothing runs until a frame
    d->step(0.f);
    ASSERT_EQ(order.size(), 200u);
    // Each thread's functions keep their order.
    for (int t = 0; t < 4; ++t) {
        // Nothing is asserted about how the threads interleave, only that values rise within one
        // thread.
        int last = -1;
        for (int v : order)
            if (v / 1000 == t) {
                EXPECT_GT(v, last);
                last = v;
            }
    }
    // A function posted by a queued function waits for the next frame.
    int runs = 0;
    d->getScheduler()->runOnEngineThread([&] {
        ++runs;
        d->getScheduler()->runOnEngineThread([&] { ++runs; });
    });
    d->step(0.f);
    EXPECT_EQ(runs, 1);
    d->step(0.f);
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, NodeCallbacksRunOnlyWhileRunning) {
    Director* d = Director::getInstance();
    auto* scene = eng::Scene::create();
    d->runWithScene(scene);
    // The RefPtr keeps the node alive while it has no parent.
    eng::RefPtr<eng::Node> node = eng::Node::create();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    d->step(0.1f);
    EXPECT_EQ(ticks, 0);  // not in a running scene yet
    scene->addChild(node);
    d->step(0.1f);
    EXPECT_EQ(ticks, 1);
    node->removeFromParentAndCleanup(false);
    d->step(0.1f);
    EXPECT_EQ(ticks, 1);  // paused while out of the scene, kept without cleanup
    scene->addChild(node);
    d->step(0.1f);
    EXPECT_EQ(ticks, 2);
    node->removeFromParent();  // with cleanup: the callback is gone for good
    scene->addChild(node);
    d->step(0.1f);
    EXPECT_EQ(ticks, 2);
}
