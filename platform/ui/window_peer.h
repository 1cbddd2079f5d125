// The toolkit side of a window: a widget that owns the window's backing
// image, presents it on expose, and turns the toolkit's events into the
// window's messages. Inside the layer only.
#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include "platform/gdi/rgn.h"
#include "platform/gdi/surface.h"
#include "platform/ui/wnd.h"

class CWnd;

namespace platform {

struct IconShape;

class WindowPeer : public QWidget {
public:
    WindowPeer(CWnd* owner, QWidget* parent);
    ~WindowPeer() override;

    CWnd* Owner() const { return m_owner; }
    // The window is gone: no more messages; the widget goes when it may.
    void Detach();
    // Another object takes the window over (a dialog's control subclassed by
    // the program's class): it gets the handle, parent, id and style, and
    // `Owner()`'s object lets go of the window.
    void TransferOwner(CWnd* owner);

    // Made at the window's size when something first draws or asks for it,
    // so that a window laid out after it was made gets one surface, not two.
    Surface& Backing();

    // The update region, client pixels, and whether it is to be erased.
    CRgn m_update;
    bool m_erase = false;
    // Adds to the update region (clipped to the client area) and asks for a
    // paint once. An update region of more rectangles than this becomes its
    // bounding box.
    static constexpr size_t kMostUpdateRects = 256;
    void AddUpdate(const CRgn& region, bool erase);
    // Asks for a paint once; a window that is not shown paints when it is,
    // and one painted less than a frame ago at the frame's end.
    void RequestPaint();
    // The paint a request put off to the frame's end, now.
    void PaintDeferred();
    bool m_paintDeferred = false;
    // Shows the backing image's rectangle on the screen.
    void Present(const RECT& rect);

    // Mouse and key messages the layer made, for the translation.
    void SendMouse(UINT message, QPointF local, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void Deliver(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void MouseButton(QMouseEvent* event, bool press);

    void Paint();

    static constexpr qint64 kPaintInterval = 15;  // ms, about a screen frame

    CWnd* m_owner;
    Surface m_backing;
    bool m_backingMade = false;
    bool m_paintRequested = false;
    QElapsedTimer m_lastPaint;
};

// Offers an input message (keys, mouse buttons) to the PreTranslateMessage of
// `peer`'s window and its parents; true when one ate it.
bool PreTranslateInput(WindowPeer* peer, UINT message, WPARAM wParam, LPARAM lParam);

// The picture of an icon; null for none.
QPixmap IconPixmap(const IconShape* icon);

// Keys held down, as the key messages told them; cleared when the program
// loses the keyboard.
void NoteKey(int virtualKey, bool down);
bool KeyHeld(int virtualKey);

// Whether `peer` is a window that still exists (not yet detached).
bool IsLiveWindow(const WindowPeer* peer);
// Asks every window with an update region for its paint (after a tracking
// loop, during which paints wait).
void RequestPendingPaints();
// Paints the windows whose paint waits for the frame's end (for tests and
// nested loops that want what is pending done now).
void PaintDeferredWindows();

// Layer-wide mouse state shared by the translation and the capture.
CWnd* CaptureWindow();
void SetCaptureWindow(CWnd* wnd);

// Key messages: the virtual-key code of a toolkit key, 0 for none.
int VirtualKeyOf(int qtKey);
// MK_ flags of a toolkit mouse state.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The window whose WM_SETCURSOR is being handled: SetCursor sets its cursor.
WindowPeer* CursorMessageWindow();

// The last pointer position seen in an event, screen pixels.
void NotePointer(QPoint global);
bool PointerSeen(QPoint* global);
// Where the pointer is becomes unknown again, as before the first event: on
// the offscreen platform a later window is then under no pointer.
void ForgetPointer();

// Tracking loops (PeekMessage): translated messages are queued instead of
// dispatched while one runs.
bool Tracking();
void QueueMessage(const MSG& msg);
// The loop is over however it ended: from the main loop, what waited goes out.
void EndTrackingSoon();

}  // namespace platform
