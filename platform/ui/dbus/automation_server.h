// The program's one automation server on the session bus, without Qt in
// sight of its callers: the top object is served under its programmatic id
// until StopAutomationServing.
#pragma once

#include <functional>

#include "platform/core/cmd_target.h"
#include "platform/core/cstring.h"

class CAutomationBus;

namespace platform {

// Exports `root` (the server takes a reference of its own) and takes the
// well-known name. FALSE with `problem` saying why: no session bus, or the
// name belongs to another program. TRUE at once when already serving.
BOOL StartAutomationServing(const char* progId, IDispatch* root, CString& problem);
void StopAutomationServing();
// Whether the session announces a bus (its address, or the user bus's
// socket), so that reaching it starts no bus of its own.
bool SessionBusAnnounced();
// Runs from the main loop when the session bus the server is on goes away
// (the session ended); empty: nothing. Answers the hook it replaced.
std::function<void()> SetAutomationBusLostHook(std::function<void()> lost);
// Whether a program answers on the session bus under the server's name: it
// is there and its connection is alive (a ping is answered).
bool AutomationServerAnswers(const char* progId);

}  // namespace platform
