/*
 * Turns input a test makes up into toolkit events delivered to a window's peer, so the layer's own
 * translation handles it. SendMouseInput and SendKeyInput deliver at once with sendEvent;
 * PostMouseInput queues its event so it runs when a loop next processes events. Each maps MK_
 * flags to toolkit buttons and modifiers. ClickControl and TypeIntoEdit build on this for a dialog
 * child and an edit's line edit, guarding with QPointer because the input may destroy its target.
 * GrabPresented renders the peer through the toolkit and copies it into a Surface pixel by pixel.
 */
#include "tests/support/synthetic_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>

#include "platform/ui/window_peer.h"

namespace platform {

namespace {

// Only the three button bits are read; MK_SHIFT or MK_CONTROL in `buttons` are ignored here.
Qt::MouseButtons ButtonsOf(UINT buttons)
{
    Qt::MouseButtons result;
    if (buttons & MK_LBUTTON)
        result |= Qt::LeftButton;
    if (buttons & MK_RBUTTON)
        result |= Qt::RightButton;
    if (buttons & MK_MBUTTON)
        result |= Qt::MiddleButton;
    return result;
}

// Only shift and control are translated; any other bit in `keys` is dropped.
Qt::KeyboardModifiers ModifiersOf(UINT keys)
{
    Qt::KeyboardModifiers result;
    if (keys & MK_SHIFT)
        result |= Qt::ShiftModifier;
    if (keys & MK_CONTROL)
        result |= Qt::ControlModifier;
    return result;
}

// Letters, digits and F1 to F12 map by offset because both codes run contiguously there, so 'C'
// gives Key_A + 2; other keys are found by searching the layer's own translation backwards, and 0
// means none.
int QtKeyOf(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return Qt::Key_A + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return Qt::Key_0 + (virtualKey - '0');
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return Qt::Key_F1 + (virtualKey - VK_F1);
    // Every other key the translation knows, found through it.
    for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key)
        if (VirtualKeyOf(key) == virtualKey)
            return key;
    // The printable ASCII range, searched after the special keys; the first key translating to
    // `virtualKey` wins.
    for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key)
        if (VirtualKeyOf(key) == virtualKey)
            return key;
    return 0;
}

}  // namespace

void SendMouseInput(CWnd* wnd, MouseAction action, MouseButton button, POINT client, UINT buttons, UINT keys)
{
    WindowPeer* peer = wnd ? wnd->GetPeer() : nullptr;
    if (!peer)
        return;
    // A leave carries no position or buttons, so `client`, `button`, `buttons` and `keys` are
    // unused for it.
    if (action == MouseAction::Leave) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(peer, &leave);
        return;
    }
    const QPointF local(client.x, client.y);
    // The global point comes from the peer's own mapping so handlers reading screen coordinates
    // see the same place.
    const QPointF global = QPointF(peer->mapToGlobal(QPoint(client.x, client.y)));
    Qt::MouseButton qtButton = Qt::NoButton;
    switch (button) {
    case MouseButton::Left:
        qtButton = Qt::LeftButton;
        break;
    case MouseButton::Right:
        qtButton = Qt::RightButton;
        break;
    case MouseButton::Middle:
        qtButton = Qt::MiddleButton;
        break;
    case MouseButton::None:
        break;
    }
    QEvent::Type type = QEvent::MouseMove;
    switch (action) {
    case MouseAction::Press:
        type = QEvent::MouseButtonPress;
        break;
    case MouseAction::Release:
        type = QEvent::MouseButtonRelease;
        break;
    case MouseAction::DoubleClick:
        type = QEvent::MouseButtonDblClick;
        break;
    case MouseAction::Move:
    case MouseAction::Leave:
        // A move reports no changed button whatever `button` says; `buttons` still tells which are
        // held.
        qtButton = Qt::NoButton;
        break;
    }
    QMouseEvent event(type, local, global, qtButton, ButtonsOf(buttons), ModifiersOf(keys));
    // Delivered synchronously: the handlers, and anything they send, have run before this returns.
    QCoreApplication::sendEvent(peer, &event);
}

void SendKeyInput(CWnd* wnd, int virtualKey, bool press, bool autoRepeat, UINT keys)
{
    WindowPeer* peer = wnd ? wnd->GetPeer() : nullptr;
    const int key = QtKeyOf(virtualKey);
    // A key with no toolkit code, or a window without a peer, sends nothing.
    if (!peer || !key)
        return;
    // No text is attached, so only the key code reaches handlers.
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, ModifiersOf(keys), QString(), autoRepeat);
    QCoreApplication::sendEvent(peer, &event);
}

Surface GrabPresented(CWnd* wnd)
{
    WindowPeer* peer = wnd ? wnd->GetPeer() : nullptr;
    if (!peer)
        return Surface();
    // Converted to RGB32 so every scanline can be read as QRgb values; alpha is dropped in the
    // copy below.
    const QImage image = peer->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Surface surface(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            surface.SetPixel(x, y, RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
    return surface;
}

void PostMouseInput(CWnd* wnd, UINT message, POINT client, UINT keyFlags)
{
    WindowPeer* peer = wnd ? wnd->GetPeer() : nullptr;
    if (!peer)
        return;
    // Any message other than the four button ones goes out as a move with no changed button.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case WM_LBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        break;
    case WM_LBUTTONUP:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        break;
    case WM_RBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        button = Qt::RightButton;
        break;
    case WM_RBUTTONUP:
        type = QEvent::MouseButtonRelease;
        button = Qt::RightButton;
        break;
    default:
        break;
    }
    Qt::MouseButtons buttons;
    if (keyFlags & MK_LBUTTON)
        buttons |= Qt::LeftButton;
    if (keyFlags & MK_RBUTTON)
        buttons |= Qt::RightButton;
    Qt::KeyboardModifiers modifiers;
    if (keyFlags & MK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (keyFlags & MK_CONTROL)
        modifiers |= Qt::ControlModifier;
    const QPointF local(client.x, client.y);
    const QPointF global = peer->mapToGlobal(local);
    // The queue takes ownership of the heap event and delivers it from an event loop later, which
    // is how it reaches a drag loop already running.
    QCoreApplication::postEvent(peer, new QMouseEvent(type, local, global, button, buttons, modifiers));
}

BOOL ClickControl(CWnd* parent, int id)
{
    CWnd* control = parent ? parent->GetDlgItem(id) : nullptr;
    if (!control || !control->IsWindowEnabled())
        return FALSE;
    RECT client;
    control->GetClientRect(&client);
    // The centre of the client area: an 80 x 24 control is pressed at (40, 12).
    const POINT centre{client.right / 2, client.bottom / 2};
    // The press may destroy the peer, for instance by ending the dialog; the guard then becomes
    // null and no release is sent.
    QPointer<WindowPeer> alive(control->GetSafeHwnd());
    SendMouseInput(control, MouseAction::Press, MouseButton::Left, centre, MK_LBUTTON, 0);
    // The release goes to the peer's owner as read after the press.
    if (alive && alive->Owner())
        SendMouseInput(alive->Owner(), MouseAction::Release, MouseButton::Left, centre, 0, 0);
    // TRUE once the press is sent, whether or not a release followed.
    return TRUE;
}

BOOL TypeIntoEdit(CWnd* edit, const char* text)
{
    WindowPeer* peer = edit ? edit->GetSafeHwnd() : nullptr;
    // The edit's text is held by a line edit among its peer's direct children; without one nothing
    // is typed.
    QLineEdit* field = peer ? peer->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!field || !text)
        return FALSE;
    const QString typed = QString::fromUtf8(text);
    QPointer<QLineEdit> alive(field);
    for (const QChar ch : typed) {
        // A keystroke's handler may destroy the field; the rest of the text is then dropped and
        // FALSE answered.
        if (!alive)
            return FALSE;
        // Key code 0 with the character as text: the line edit inserts it at the caret, so each
        // character makes its own change, three for "Ann".
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &release);
    }
    return TRUE;
}

}  // namespace platform
