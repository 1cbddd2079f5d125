// A thread for work the program does beside its main thread while it starts,
// on a small stack: a program short of address space (ulimit -v) must not
// lose the default 8 MB to each. Its destructor waits for the work.
#pragma once

#include <functional>

#include <pthread.h>

namespace platform {

class HelperThread {
public:
    HelperThread() = default;
    ~HelperThread() { Join(); }
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // Runs `work` on a new thread; false, and nothing runs, when the system
    // gives no thread (or one already runs).
    bool Start(std::function<void()> work);
    // Waits for the work; nothing when none was started.
    void Join();

private:
    static void* Run(void* self);

    std::function<void()> m_work;
    pthread_t m_thread{};
    bool m_started = false;
};

}  // namespace platform
