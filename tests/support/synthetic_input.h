// Input a test makes up, sent through the toolkit so that it takes the same
// path as a person's: event translation, capture, cursor messages, tracking
// loops. Test drivers of the layer's windows; the program has no use for them.
#pragma once

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

class CWnd;

namespace platform {

// Leave: the pointer has left the window (no point or button needed).
enum class MouseAction { Press, Release, DoubleClick, Move, Leave };
enum class MouseButton { None, Left, Right, Middle };

// `client` is in `wnd`'s client pixels. `buttons` are MK_LBUTTON, MK_RBUTTON
// and MK_MBUTTON held after the event, `keys` MK_SHIFT and MK_CONTROL.
void SendMouseInput(CWnd* wnd, MouseAction action, MouseButton button, POINT client, UINT buttons, UINT keys);
// `virtualKey` as the key messages carry it.
void SendKeyInput(CWnd* wnd, int virtualKey, bool press, bool autoRepeat = false, UINT keys = 0);
// Mouse input that arrives through the toolkit's queue, so that it reaches a
// drag loop started by input handled before it. `message` is WM_MOUSEMOVE or
// a left or right button's; `keyFlags` as wParam carries them.
void PostMouseInput(CWnd* wnd, UINT message, POINT client, UINT keyFlags);

// A click (press and release at the centre) of the child with `id`; typing
// text into an edit (appended at the caret, each character a key press).
BOOL ClickControl(CWnd* parent, int id);
BOOL TypeIntoEdit(CWnd* edit, const char* text);

// What the toolkit shows of the window's client area when it is exposed,
// read back through the toolkit's own rendering.
Surface GrabPresented(CWnd* wnd);

}  // namespace platform
