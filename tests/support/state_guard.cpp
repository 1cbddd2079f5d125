// Every test leaves the process as it found it: after each test, what the
// window layer keeps for the whole process (the capture, the application
// object and its main window) is compared with what it was before, and a test
// that leaves something changed fails here, by name, instead of the test that
// happens to run after it. A quit the program asked for is taken back. (The hooks are put back by ScopedHook and
// ScopedValue; reading them here would mean setting them.) The pointer's last
// place is forgotten in any case: a person's pointer stays where it was, but
// a test's is no other test's business.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/ui/app.h"
#include "platform/ui/window_peer.h"

namespace {

struct Held {
    const char* what;
    std::string value;
};

Held Window(const char* what, const CWnd* wnd)
{
    return {what, std::to_string(reinterpret_cast<uintptr_t>(wnd))};
}

struct Snapshot {
    CWinThread* application = nullptr;
    std::vector<Held> held;
};

Snapshot Take()
{
    Snapshot now;
    now.application = AfxGetThread();
    now.held = {
        Window("the capture", CWnd::GetCapture()),
        Window("the main window", now.application ? now.application->m_pMainWnd : nullptr),
    };
    return now;
}

// The application's own loop runs once and ends: it starts and ends by
// taking the quit back.
void EndQuitting()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Whether the thread is quitting: a quit the program asked for (its main
// window closed) ran outside the application's own loop, and every modal loop
// after it would end at once. What the test left queued runs first.
bool Quitting()
{
    if (!QCoreApplication::instance())
        return false;
    for (int probe = 0; probe < 2; ++probe) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop] { loop.exit(0); });
        if (loop.exec() == -1)
            return true;
    }
    return false;
}

class StateGuard : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { m_before = Take(); }
    void OnTestEnd(const testing::TestInfo&) override
    {
        const Snapshot after = Take();
        // The first test that needs the application object makes the one the
        // binary keeps; none may take it away or put another in its place.
        if (m_before.application && after.application != m_before.application)
            ADD_FAILURE() << "the test left another application object (or none) in place of the one before";
        for (size_t i = 0; i < after.held.size(); ++i) {
            const Held& was = m_before.held[i];
            const Held& is = after.held[i];
            if (is.value != was.value)
                ADD_FAILURE() << "the test left " << is.what << " changed (" << was.value << " before, " << is.value
                              << " after): the next test would start from it";
        }
        // Closing a main window asks the program to quit, as it should; in a
        // test binary the next test goes on, with its modal loops running.
        if (Quitting())
            EndQuitting();
        if (CWnd::GetCapture())
            ReleaseCapture();
        platform::ForgetPointer();
    }

    Snapshot m_before;
};

// Installed before main: every binary this is linked into is guarded.
const bool g_installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new StateGuard);
    return true;
}();

}  // namespace
