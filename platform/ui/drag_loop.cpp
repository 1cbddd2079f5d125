#include "platform/ui/drag_loop.h"

#include "platform/core/tick_count.h"
#include "platform/ui/app.h"
#include "platform/ui/window_peer.h"

namespace platform {

namespace {

// The drag is over unless the window still shows and still holds the capture.
bool DragCanGoOn(CWnd* wnd)
{
    return wnd && wnd->GetPeer() && wnd->IsWindowVisible() && CWnd::GetCapture() == wnd;
}

}  // namespace

void GetDragMessage(CWnd* wnd, LPARAM lastPoint, MSG* msg)
{
    for (;;) {
        if (!DragCanGoOn(wnd)) {
            *msg = MSG{};
            msg->hwnd = wnd ? wnd->GetPeer() : nullptr;
            msg->message = WM_LBUTTONUP;
            msg->lParam = lastPoint;
            msg->time = GetTickCount();
            return;
        }
        if (::PeekMessage(msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
            return;
        // Until input arrives; a capture taken away arrives as a message too.
        ::WaitMessage();
    }
}

void EndDragLoop()
{
    EndTrackingSoon();
}

}  // namespace platform
