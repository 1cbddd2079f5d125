/*
 * Turns termination signals into calls on the main loop through a pipe, forwards session-manager
 * save requests, and saves the work when the process exits from inside the main loop. Each hook
 * lives in a function-local static, and every caller copies the hook before calling it. OnSignal
 * only writes the signal number into the pipe. A socket notifier on the read end, created by
 * OpenPipe, reads the numbers and calls the close hook once for each.
 */
#include "platform/ui/close_signals.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/ui/app.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Read end first, write end second; both are -1 while no pipe is open, and once opened they are
// never closed here.
int g_pipe[2] = {-1, -1};
std::function<void(int)>& CloseSlot()
{
    static std::function<void(int)> close;
    return close;
}
std::function<void()>& SaveSlot()
{
    static std::function<void()> save;
    return save;
}

std::function<void()>& DisplayLostSlot()
{
    static std::function<void()> save;
    return save;
}
// Set and cleared by NoteMainLoopRunning; OnExitInsideLoop acts only while it is true.
bool g_mainLoopRunning = false;

// Registered when the main loop first starts, after the statics the save
// needs, so it runs before they are destroyed.
extern "C" void OnExitInsideLoop(int status, void*)
{
    // An exit outside the main loop goes through the usual teardown.
    if (!g_mainLoopRunning)
        return;
    g_mainLoopRunning = false;
    if (const std::function<void()> save = DisplayLostSlot())
        save();
    // _exit skips the other exit handlers and the static destructors, so buffered output has to be
    // flushed by hand first.
    std::fflush(nullptr);
    ::_exit(status);
}

extern "C" void OnSignal(int signal)
{
    // write may change errno under the interrupted code, so errno is put back afterwards.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Nothing else is safe here; a full pipe already holds a close to come.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

bool OpenPipe()
{
    if (g_pipe[0] >= 0)
        return true;
    // O_NONBLOCK keeps the handler's write from ever blocking; O_CLOEXEC keeps the pipe out of
    // programs that are executed.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    // The notifier needs qApp, so the toolkit must exist first.
    EnsureToolkit();
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char numbers[16];
        // Reads up to 16 signal numbers per activation.
        const ssize_t got = ::read(g_pipe[0], numbers, sizeof numbers);
        for (ssize_t i = 0; i < got; ++i)
            if (const std::function<void(int)> close = CloseSlot())
                close(numbers[i]);
    });
    return true;
}

}  // namespace

void InstallCloseSignals(std::function<void(int)> close)
{
    CloseSlot() = std::move(close);
    // The handlers are installed only when there is a close hook and a working pipe; otherwise
    // each signal gets its default action back.
    const bool handled = CloseSlot() && OpenPipe();
    for (int signal : kSignals) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls that a signal interrupts go on instead of failing.
        action.sa_flags = SA_RESTART;
        action.sa_handler = handled ? OnSignal : SIG_DFL;
        ::sigaction(signal, &action, nullptr);
    }
}

void SetSessionSaveHook(std::function<void()> save)
{
    SaveSlot() = std::move(save);
#if QT_CONFIG(sessionmanager)
    static bool connected = false;
    // Connects once; later calls only replace the hook. Without a QGuiApplication nothing is
    // connected, and the next call tries again.
    if (connected || !SaveSlot())
        return;
    EnsureToolkit();
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The program saves without asking anyone, so it never needs the
        // manager's permission to interact.
        QObject::connect(gui, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
            if (const std::function<void()> hook = SaveSlot())
                hook();
        });
        QObject::connect(gui, &QGuiApplication::saveStateRequest, [](QSessionManager&) {
            if (const std::function<void()> hook = SaveSlot())
                hook();
        });
        connected = true;
    }
#endif
}

void SetDisplayLostHook(std::function<void()> save)
{
    DisplayLostSlot() = std::move(save);
}

void NoteMainLoopRunning(bool running)
{
    static bool registered = false;
    if (running && !registered)
        registered = ::on_exit(OnExitInsideLoop, nullptr) == 0;
    g_mainLoopRunning = running;
}

}  // namespace platform
