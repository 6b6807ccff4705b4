#pragma once
// The engine thread as the game session reaches it: the engine's scheduler, or one that a test
// installs and steps frame by frame itself.

#include <functional>

namespace eng {
class Scheduler;
}

class EngineThread {
public:
    // The installed scheduler, else the engine director's.
    static eng::Scheduler& scheduler();
    // Thread-safe: fn runs on the engine thread at the start of the next frame, in the order posted.
    static void post(std::function<void()> fn);

    // Installs a scheduler for one scope (tests step it with update(dt)).
    class Scoped {
    public:
        explicit Scoped(eng::Scheduler& scheduler);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        eng::Scheduler* m_previous;
    };
};
