/*
 * Binds toolkit widgets to the program's windows: each WindowPeer is a widget tied to one CWnd
 * owner that turns mouse, key, focus, close, show and resize events into that window's messages,
 * and holds the update region and backing surface that painting draws into. Layer-wide state lives
 * in function-local statics: the capture peer, the last pointer position and move, the set of live
 * peers, the peer whose WM_SETCURSOR is running and the held keys. A paint request is posted once
 * per peer at low priority, waits while a tracking loop runs or the widget is hidden, and is
 * spaced at least kPaintInterval apart.
 */
#include "platform/ui/window_peer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "platform/core/tick_count.h"
#include "platform/ui/app.h"
#include "platform/ui/cursor.h"

namespace platform {

namespace {

// Paint requests wait for everything else in the queue.
const QEvent::Type kPaintRequest = static_cast<QEvent::Type>(QEvent::User + 0x2D1);

// A QPointer, so the capture reads null once its widget is deleted, even when SetCaptureWindow was
// never called for it.
QPointer<WindowPeer>& Capture()
{
    static QPointer<WindowPeer> capture;
    return capture;
}

// Until the first mouse event `seen` is false, so PointerSeen can report that no position is known
// yet.
struct Pointer {
    bool seen = false;
    QPoint global;
    // The last mouse move dispatched, to tell real moves from repeats.
    CWnd* lastMoveWindow = nullptr;
    // lastMoveWindow starts null, so no first move can count as a repeat whatever this holds.
    LPARAM lastMovePoint = -1;
};

Pointer& PointerState()
{
    static Pointer pointer;
    return pointer;
}

// Peers from construction until Detach or destruction; IsLiveWindow only compares addresses
// against it, so a pointer to a deleted peer is answered without being dereferenced.
std::set<const WindowPeer*>& LiveWindows()
{
    static std::set<const WindowPeer*> live;
    return live;
}

// Set by SendMouse just before it sends WM_SETCURSOR; as a QPointer it reads null when that widget
// is deleted.
QPointer<WindowPeer>& CursorMessageSlot()
{
    static QPointer<WindowPeer> peer;
    return peer;
}

// Each coordinate is clamped to the signed 16-bit range and packed with x in the low word and y in
// the high word: x = -5, y = 40000 gives x word 0xFFFB and y clamped to 32767 (0x7FFF), so
// 0x7FFFFFFB.
LPARAM PackPoint(int x, int y)
{
    const auto clamp16 = [](int v) { return static_cast<WORD>(static_cast<SHORT>(std::clamp(v, SHRT_MIN, SHRT_MAX))); };
    return static_cast<LPARAM>(MAKELONG(clamp16(x), clamp16(y)));
}

}  // namespace

namespace {

// A set, so a key reported down again by auto-repeat is held once and one release clears it.
std::set<int>& HeldKeys()
{
    static std::set<int> held;
    return held;
}

}  // namespace

void NoteKey(int virtualKey, bool down)
{
    if (down)
        HeldKeys().insert(virtualKey);
    else
        HeldKeys().erase(virtualKey);
}

bool KeyHeld(int virtualKey)
{
    return HeldKeys().count(virtualKey) > 0;
}

bool IsLiveWindow(const WindowPeer* peer)
{
    return peer && LiveWindows().count(peer) > 0;
}

// The set stores const pointers, hence the cast; peers with an empty update region or no owner are
// skipped, and RequestPaint posts at most one request per peer however often this runs.
void RequestPendingPaints()
{
    for (const WindowPeer* live : LiveWindows()) {
        auto* peer = const_cast<WindowPeer*>(live);
        if (peer->Owner() && !peer->m_update.IsEmpty())
            peer->RequestPaint();
    }
}

WindowPeer* CursorMessageWindow()
{
    return CursorMessageSlot().data();
}

CWnd* CaptureWindow()
{
    WindowPeer* peer = Capture().data();
    return peer ? peer->Owner() : nullptr;
}

// The window losing capture hears WM_CAPTURECHANGED with the new peer in lParam (null on release);
// giving capture to the window that already has it sends nothing.
void SetCaptureWindow(CWnd* wnd)
{
    WindowPeer* previous = Capture().data();
    WindowPeer* next = wnd ? wnd->GetPeer() : nullptr;
    if (previous == next)
        return;
    // Assigned before the notice, so the losing window's handler already reads the new capture.
    Capture() = next;
    if (previous && previous->Owner())
        previous->Deliver(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(next));
}

void NotePointer(QPoint global)
{
    PointerState().seen = true;
    PointerState().global = global;
}

// Clears the remembered last move too, so the next move anywhere is dispatched as a real one.
void ForgetPointer()
{
    PointerState() = Pointer{};
}

bool PointerSeen(QPoint* global)
{
    if (!PointerState().seen)
        return false;
    *global = PointerState().global;
    return true;
}

// Alt has no MK_ flag and is dropped; left button with Ctrl held gives MK_LBUTTON | MK_CONTROL.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// The virtual-key codes of letters and digits are their uppercase characters, so Qt::Key_C gives
// 'A' + 2 = 'C'; F1 to F12 are offsets from VK_F1; Backtab (Shift+Tab) reports VK_TAB. Any other
// key gives 0, which keyPressEvent hands back to the widget.
int VirtualKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Period:
        return VK_DECIMAL;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

// --- The peer ------------------------------------------------------------------------

WindowPeer::WindowPeer(CWnd* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    // paintEvent covers every exposed rectangle from the backing image, so the toolkit need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves arrive without a button held too, which WM_MOUSEMOVE and WM_SETCURSOR need.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_update.CreateRectRgn(0, 0, 0, 0);
    LiveWindows().insert(this);
}

// A widget deleted while still owned (say with its parent widget) leaves its CWnd with a null
// handle, so the object reads as having no window.
WindowPeer::~WindowPeer()
{
    LiveWindows().erase(this);
    if (m_owner)
        m_owner->m_hWnd = nullptr;
}

// Made once, white, at the widget's size when first asked for; resizeEvent only resizes a surface
// that already exists.
Surface& WindowPeer::Backing()
{
    if (!m_backingMade) {
        m_backingMade = true;
        m_backing.Resize(width(), height(), RGB(255, 255, 255));
    }
    return m_backing;
}

// Capture is released while m_owner is still set, so the window itself hears WM_CAPTURECHANGED.
// The widget leaves its parent before deleteLater so the parent's destruction cannot delete it
// first, and it survives until control returns to the event loop, past any handler still on the
// stack.
void WindowPeer::Detach()
{
    if (Capture().data() == this)
        SetCaptureWindow(nullptr);
    if (PointerState().lastMoveWindow == m_owner)
        PointerState().lastMoveWindow = nullptr;
    m_owner = nullptr;
    LiveWindows().erase(this);
    hide();
    setParent(nullptr);
    deleteLater();
}

// Example for a 100 x 50 window: a region boxed (120, 0, 140, 10) starts past the right edge and
// adds nothing; one boxed (90, 40, 130, 70) is cut to (90, 40, 100, 50) before the union.
void WindowPeer::AddUpdate(const CRgn& region, bool erase)
{
    // Short cuts for a model's worth of invalidations in a row: a region
    // wholly outside the window adds nothing, and nothing can be added to an
    // update region that is already the whole window.
    RECT box;
    region.GetRgnBox(&box);
    // box.left >= box.right also catches an empty region.
    if (box.left >= width() || box.right <= 0 || box.top >= height() || box.bottom <= 0 || box.left >= box.right)
        return;
    // Only a single-rectangle region can cover the whole client; the erase flag is still merged
    // and a paint asked for.
    if (m_update.Kind() == SIMPLEREGION) {
        RECT whole;
        m_update.GetRgnBox(&whole);
        if (whole.left <= 0 && whole.top <= 0 && whole.right >= width() && whole.bottom >= height()) {
            m_erase = m_erase || erase;
            RequestPaint();
            return;
        }
    }
    // The client rectangle intersected with the new region, so the update region never holds
    // pixels outside the window.
    CRgn area;
    area.CreateRectRgn(0, 0, width(), height());
    area.CombineRgn(&area, &region, RGN_AND);
    if (area.IsEmpty())
        return;
    m_update.CombineRgn(&m_update, &area, RGN_OR);
    // Past a few hundred rectangles each union costs more than painting the
    // pixels between them: the update becomes its bounding box, which the
    // paint fills with the same picture.
    if (m_update.RectCount() > kMostUpdateRects) {
        RECT bounds;
        m_update.GetRgnBox(&bounds);
        m_update.SetRectRgn(&bounds);
    }
    m_erase = m_erase || erase;
    RequestPaint();
}

// m_paintRequested stays true until event() takes the request, so any number of invalidations
// before then post one event; LowEventPriority lets queued input and other events go first.
void WindowPeer::RequestPaint()
{
    if (m_paintRequested)
        return;
    m_paintRequested = true;
    QCoreApplication::postEvent(this, new QEvent(kPaintRequest), Qt::LowEventPriority);
}

// Only schedules a paintEvent for that rectangle; the pixels come from the backing image when the
// toolkit paints.
void WindowPeer::Present(const RECT& rect)
{
    if (IsRectEmpty(&rect))
        return;
    update(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

// A detached peer delivers nothing. While a tracking loop runs, every message but WM_PAINT becomes
// an MSG stamped with this peer and the tick count and waits in that loop's queue.
void WindowPeer::Deliver(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_owner)
        return;
    if (Tracking() && message != WM_PAINT) {
        MSG msg;
        msg.hwnd = this;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        msg.time = GetTickCount();
        QueueMessage(msg);
        return;
    }
    NoteMessage(message);
    if (PreTranslateInput(this, message, wParam, lParam))
        return;
    // Checked again because PreTranslateInput runs program code that may have destroyed the
    // window.
    if (m_owner)
        m_owner->SendMessage(message, wParam, lParam);
}

// Handles the posted paint request, a captured window's Leave and activation, and passes every
// other event to the widget.
bool WindowPeer::event(QEvent* event)
{
    // The flag is cleared first so an invalidation made during this paint posts a new request.
    if (event->type() == kPaintRequest) {
        m_paintRequested = false;
        if (!m_owner)
            return true;
        // Paints wait while a tracking loop runs; its end asks again. A
        // window not on the screen keeps its update region until it is shown.
        if (Tracking() || !isVisible())
            return true;
        // Changes that come faster than the screen shows them (a client
        // making bricks one call at a time) share one paint a frame.
        const qint64 wait = m_lastPaint.isValid() ? kPaintInterval - m_lastPaint.elapsed() : 0;
        // Painted 6 ms ago with kPaintInterval 15 gives wait 9: a timer paints in 9 ms, and
        // m_paintRequested stays true so invalidations in between post nothing.
        if (wait > 0) {
            m_paintRequested = true;
            m_paintDeferred = true;
            // The timer uses this peer as its context, so it is dropped if the widget is deleted
            // first.
            QTimer::singleShot(static_cast<int>(wait), Qt::PreciseTimer, this, [this] { PaintDeferred(); });
            return true;
        }
        Paint();
        return true;
    }
    if (event->type() == QEvent::Leave && m_owner && Capture().data() == this &&
        QGuiApplication::mouseButtons() == Qt::NoButton) {
        // The toolkit sends no moves outside the window without a button
        // held; a captured window hears once that the pointer left, as a
        // move to where it is now.
        POINT p;
        if (GetCursorPos(&p))
            SendMouse(WM_MOUSEMOVE, mapFromGlobal(QPointF(p.x, p.y)), Qt::NoButton,
                      QGuiApplication::queryKeyboardModifiers());
        return true;
    }
    // The base class handles activation first; only a top-level window is then offered the
    // palette.
    if (event->type() == QEvent::WindowActivate && m_owner && isWindow()) {
        const bool handled = QWidget::event(event);
        OfferPalette(m_owner);
        return handled;
    }
    return QWidget::event(event);
}

// The interval restarts as the paint begins; UpdateWindow sends WM_PAINT only when the update
// region is not empty.
void WindowPeer::Paint()
{
    m_lastPaint.start();
    m_owner->UpdateWindow();
}

// The m_paintDeferred guard makes the timer and PaintDeferredWindows paint once between them, and
// clearing m_paintRequested lets later invalidations post again.
void WindowPeer::PaintDeferred()
{
    if (!m_paintDeferred)
        return;
    m_paintDeferred = false;
    m_paintRequested = false;
    // Tracking or hidden now: the update region is kept for RequestPendingPaints or showEvent.
    if (m_owner && !Tracking() && isVisible())
        Paint();
}

// Gathered into QPointers first, since a paint can destroy windows and change LiveWindows while
// the loop would still be walking it.
void PaintDeferredWindows()
{
    std::vector<QPointer<WindowPeer>> deferred;
    for (const WindowPeer* live : LiveWindows())
        if (live->m_paintDeferred)
            deferred.emplace_back(const_cast<WindowPeer*>(live));
    for (const QPointer<WindowPeer>& peer : deferred)
        if (peer)
            peer->PaintDeferred();
}

// An update region gathered while hidden is painted once the widget shows.
void WindowPeer::showEvent(QShowEvent*)
{
    if (m_owner && !m_update.IsEmpty())
        RequestPaint();
}

// The image is laid over the surface's bits with 4 bytes a pixel and drawn only within the exposed
// region's rectangles; Backing() first makes sure the surface exists, and a zero-sized one draws
// nothing.
void WindowPeer::paintEvent(QPaintEvent* event)
{
    Backing();
    if (m_backing.Width() == 0 || m_backing.Height() == 0)
        return;
    const QImage image(reinterpret_cast<const uchar*>(m_backing.Bits()), m_backing.Width(), m_backing.Height(),
                       m_backing.Width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    for (const QRect& rect : event->region())
        painter.drawImage(rect.topLeft(), image, rect);
}

// In order: keep the old pixels that fit, clip the update region to the new size, send
// WM_NCCALCSIZE and WM_SIZE, then invalidate the whole client with erase.
void WindowPeer::resizeEvent(QResizeEvent*)
{
    // The widget's own size: a maximised window may have been given less
    // than the event says.
    const int w = width();
    const int h = height();
    if (m_backingMade && (w != m_backing.Width() || h != m_backing.Height())) {
        // Keep what was drawn where it still fits: the window is repainted
        // whole anyway.
        Surface resized(w, h, RGB(255, 255, 255));
        // From 200 x 100 to 150 x 120: 100 rows of 150 pixels are copied, and rows 100 to 119 stay
        // white.
        const int cw = std::min(w, m_backing.Width());
        for (int y = 0; y < std::min(h, m_backing.Height()); ++y)
            std::copy(m_backing.ScanLine(y), m_backing.ScanLine(y) + cw, resized.ScanLine(y));
        m_backing = std::move(resized);
    }
    CRgn inside;
    inside.CreateRectRgn(0, 0, w, h);
    m_update.CombineRgn(&m_update, &inside, RGN_AND);
    if (!m_owner)
        return;
    // Either message may destroy the window or delete this widget; the QPointer and owner checks
    // end the work after each.
    QPointer<WindowPeer> self(this);
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = RECT{x(), y(), x() + w, y() + h};
    // The rectangle is the widget's position within its parent plus the new size; what the handler
    // writes back is not read.
    m_owner->SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (!self || !m_owner)
        return;
    m_owner->SendMessage(WM_SIZE, isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         static_cast<LPARAM>(MAKELONG(static_cast<WORD>(w), static_cast<WORD>(h))));
    // Checked again because the WM_SIZE handler may have destroyed the window.
    if (!self || !m_owner)
        return;
    CRgn all;
    all.CreateRectRgn(0, 0, w, h);
    // Whole client invalid with erase, so the next paint redraws everything at the new size.
    AddUpdate(all, true);
}

// Routes a mouse message to the capture window when there is one, in that window's client
// coordinates, after recording the screen position for PointerSeen.
void WindowPeer::SendMouse(UINT message, QPointF local, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const QPoint global = mapToGlobal(local.toPoint());
    NotePointer(global);
    WindowPeer* target = this;
    QPoint client = local.toPoint();
    // A capture whose peer is detached or deleted is passed over, and the message goes to the
    // window under the pointer.
    if (WindowPeer* capture = Capture().data(); capture && capture->Owner()) {
        target = capture;
        client = capture->mapFromGlobal(global);
    }
    CWnd* owner = target->Owner();
    if (!owner)
        return;
    const LPARAM point = PackPoint(client.x(), client.y());
    const WPARAM flags = MouseKeyFlags(buttons, modifiers);
    QPointer<WindowPeer> alive(target);
    // Only with no capture and no tracking loop does a window get WM_SETCURSOR: wParam the target
    // peer, lParam HTCLIENT in the low word and the mouse message in the high word.
    if (!Capture() && !Tracking()) {
        CursorMessageSlot() = target;
        owner->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                           static_cast<LPARAM>(MAKELONG(static_cast<WORD>(HTCLIENT), static_cast<WORD>(message))));
        if (!alive || !alive->Owner())
            return;
    }
    if (message == WM_MOUSEMOVE) {
        Pointer& state = PointerState();
        // A repeat is a move to the same packed point in the same window as the previous move; it
        // goes straight to SendMessage, past PreTranslateInput.
        const bool repeat = state.lastMoveWindow == owner && state.lastMovePoint == point;
        state.lastMoveWindow = owner;
        state.lastMovePoint = point;
        if (repeat && !Tracking()) {
            // Not a message that restarts the idle count.
            owner->SendMessage(message, flags, point);
            return;
        }
    }
    target->Deliver(message, flags, point);
}

// Buttons other than left, right and middle send nothing.
void WindowPeer::MouseButton(QMouseEvent* event, bool press)
{
    UINT message = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case Qt::RightButton:
        message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case Qt::MiddleButton:
        message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    // event->buttons() is the state after the event, so a press includes its own button and a
    // release no longer does.
    SendMouse(message, event->position(), event->buttons(), event->modifiers());
}

void WindowPeer::mousePressEvent(QMouseEvent* event)
{
    MouseButton(event, true);
}

void WindowPeer::mouseReleaseEvent(QMouseEvent* event)
{
    MouseButton(event, false);
}

// Windows of the program take no double clicks: a quick second press is a
// press.
void WindowPeer::mouseDoubleClickEvent(QMouseEvent* event)
{
    MouseButton(event, true);
}

void WindowPeer::mouseMoveEvent(QMouseEvent* event)
{
    SendMouse(WM_MOUSEMOVE, event->position(), event->buttons(), event->modifiers());
}

// Keys with no virtual-key code go to the widget's default handling and send no message.
void WindowPeer::keyPressEvent(QKeyEvent* event)
{
    const int key = VirtualKeyOf(event->key());
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Flags word: scan code, bit 14 the key was already down.
    const WORD flags = static_cast<WORD>((event->nativeScanCode() & 0xFF) | (event->isAutoRepeat() ? 0x4000 : 0));
    NoteKey(key, true);
    // lParam's low word is the repeat count 1 and its high word the flags, so an auto-repeat with
    // scan code 0x20 gives flags 0x4020.
    Deliver(WM_KEYDOWN, static_cast<WPARAM>(key), static_cast<LPARAM>(MAKELONG(1, flags)));
}

// Auto-repeat releases are passed over, so the key stays held until it is really let go.
void WindowPeer::keyReleaseEvent(QKeyEvent* event)
{
    const int key = VirtualKeyOf(event->key());
    if (!key || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // 0xC000 sets bit 14 (was down) and bit 15 (being released).
    const WORD flags = static_cast<WORD>((event->nativeScanCode() & 0xFF) | 0xC000);
    NoteKey(key, false);
    Deliver(WM_KEYUP, static_cast<WPARAM>(key), static_cast<LPARAM>(MAKELONG(1, flags)));
}

// The widget stays open whatever happens; it goes only if the WM_CLOSE handler destroys the
// window.
void WindowPeer::closeEvent(QCloseEvent* event)
{
    // The window decides: WM_CLOSE destroys it by default.
    event->ignore();
    if (m_owner)
        Deliver(WM_CLOSE, 0, 0);
}

void WindowPeer::focusInEvent(QFocusEvent*)
{
    if (m_owner)
        Deliver(WM_SETFOCUS, 0, 0);
}

// With no active window left the keyboard went to another program, whose key releases never reach
// here, so all held keys are forgotten.
void WindowPeer::focusOutEvent(QFocusEvent*)
{
    // Keys let go in another program are never told here.
    if (!QApplication::activeWindow())
        HeldKeys().clear();
    if (m_owner)
        Deliver(WM_KILLFOCUS, 0, 0);
}

}  // namespace platform
