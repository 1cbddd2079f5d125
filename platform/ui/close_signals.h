// The ends that come from outside the program: SIGTERM (logout, shutdown),
// SIGHUP (the terminal went), SIGINT (Ctrl+C), the session manager's
// request to save, and the display going away. Each signal becomes a call on
// the main loop, never code inside a signal handler, so that the program can
// save and close as it would for the child.
#pragma once

#include <functional>

namespace platform {

// `close` runs on the main loop once per signal received, with its number.
// The handler itself only writes that number into a pipe. Call again to
// replace `close`; an empty one restores the default ends.
void InstallCloseSignals(std::function<void(int signal)> close);

// `save` runs when the session manager asks the program to save its work
// (the desktop is about to end the session). Empty: not answered.
void SetSessionSaveHook(std::function<void()> save);

// `save` runs when the toolkit ends the process from inside the main loop,
// which it does when its display connection breaks (the X server ended, as
// at logout): the work is saved, then the process ends at once with the
// toolkit's status, before any static object is torn down under a model
// that still refers to it. Empty: nothing is saved.
void SetDisplayLostHook(std::function<void()> save);

// Told by the main loop when it starts (true) and returns (false): only an
// end from inside it is the toolkit's.
void NoteMainLoopRunning(bool running);

}  // namespace platform
