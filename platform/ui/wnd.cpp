/*
 * Implements CWnd on top of WindowPeer widgets: Create builds the peer and sends the creation
 * messages, and SendMessage calls WindowProc directly, which seeks a handler in the message-map
 * chain and otherwise falls back to DefWindowProc. Painting uses the peer's update region and
 * backing surface: invalidation adds to the region, UpdateWindow sends WM_PAINT, and BeginPaint or
 * CPaintDC clip to the region, erase when asked, empty it and show what was drawn. A static
 * current-message pointer lets Default replay the message being handled. DestroyWindow sends
 * WM_DESTROY, destroys child windows, then WM_NCDESTROY, whose default detaches the peer and may
 * end the program.
 */
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>

#include "platform/core/cmd_ui.h"
#include "platform/ui/app.h"
#include "platform/ui/cursor.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/ole_server_doc.h"
#include "platform/ui/win_app.h"
#include "platform/ui/window_peer.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // Only the terminator, whose null pfn ends OnWndMsg's scan at once, so lookup moves on to
    // CCmdTarget's map.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP messageMap = {&CCmdTarget::GetThisMessageMap, entries, "CWnd"};
    return &messageMap;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

CWnd::CWnd() = default;

// A window still alive when its object dies is destroyed here; during destruction virtual calls
// resolve to CWnd's own, so only CWnd's map and defaults see these messages.
CWnd::~CWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

// A null handle or a detached peer (owner null) gives null.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    return hwnd ? hwnd->Owner() : nullptr;
}

// Answers FALSE when the object already has a window, when PreCreateWindow refuses, when a child
// has no parent window, or when a creation handler fails or destroys the window.
BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context)
{
    if (m_hWnd)
        return FALSE;
    platform::EnsureToolkit();
    CREATESTRUCT cs;
    cs.lpCreateParams = context;
    cs.hwndParent = parent;
    cs.x = rect.left;
    cs.y = rect.top;
    // Negative sizes become 0: a rect (10, 10, 5, 40) gives cx 0 and cy 30.
    cs.cx = std::max<LONG>(0, rect.right - rect.left);
    cs.cy = std::max<LONG>(0, rect.bottom - rect.top);
    cs.style = style;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    // PreCreateWindow may change the structure; the style it leaves decides whether the window is
    // a child.
    const bool allowed = PreCreateWindow(cs) != FALSE;
    const bool child = (cs.style & WS_CHILD) != 0;
    // A child needs a parent that has a window, since its widget is made inside the parent's.
    if (!allowed || (child && (!parent || !parent->m_hWnd))) {
        // As after a window that is destroyed at once: objects that delete
        // themselves with their window do so now.
        PostNcDestroy();
        return FALSE;
    }
    m_pParent = parent;
    m_nID = id;
    m_dwStyle = cs.style;
    // The peer is the handle from here on; a child's widget sits in its parent's, a top-level one
    // has no parent widget.
    auto* peer = new platform::WindowPeer(this, child ? parent->m_hWnd : nullptr);
    m_hWnd = peer;
    // A top-level window without WS_CAPTION gets no title bar or frame from the toolkit.
    if (!child && !(cs.style & WS_CAPTION))
        peer->setWindowFlag(Qt::FramelessWindowHint);
    if (cs.lpszName)
        peer->setWindowTitle(QString::fromUtf8(cs.lpszName));
    const int width = std::max(0, cs.cx);
    const int height = std::max(0, cs.cy);
    peer->setGeometry(cs.x, cs.y, width, height);

    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = RECT{cs.x, cs.y, cs.x + width, cs.y + height};
    // FALSE marks the creation-time calculation; the rectangle the handler leaves is not read.
    SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params));
    cs.cx = width;
    cs.cy = height;
    // -1 from WM_CREATE refuses the window, which is destroyed with all its destruction messages.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A creation handler may have destroyed the window itself; this and the checks below stop the
    // sequence then.
    if (!m_hWnd)
        return FALSE;
    // Only top-level windows take a least size from WM_GETMINMAXINFO.
    if (!child)
        platform::ApplyMinTrackSize(this);
    if (!m_hWnd)
        return FALSE;
    SendMessage(WM_SIZE, SIZE_RESTORED, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height))));
    if (!m_hWnd)
        return FALSE;
    CRgn all;
    all.CreateRectRgn(0, 0, width, height);
    // The whole client is invalid with erase, so the first paint draws everything.
    m_hWnd->AddUpdate(all, true);
    if (cs.style & WS_VISIBLE)
        ShowWindow((cs.style & WS_MAXIMIZE) && !child ? SW_SHOWMAXIMIZED : SW_SHOW);
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

// After WM_NCDESTROY this object may already be deleted, so nothing of it is touched once that
// message is sent.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Releasing capture first makes the window hear WM_CAPTURECHANGED while it still has its
    // handle and before WM_DESTROY.
    if (platform::CaptureWindow() == this)
        platform::SetCaptureWindow(nullptr);
    SendMessage(WM_DESTROY);
    // A WM_DESTROY handler may have destroyed the window already.
    if (!m_hWnd)
        return TRUE;
    // Children go before their parent's last message.
    std::vector<CWnd*> children;
    // Gathered first because destroying a child moves its widget out of this list; only child
    // widgets that are peers are reached, not top-level windows made with this one as parent.
    for (QObject* object : m_hWnd->children())
        if (auto* peer = dynamic_cast<platform::WindowPeer*>(object))
            if (peer->Owner())
                children.push_back(peer->Owner());
    for (CWnd* child : children)
        child->DestroyWindow();
    if (!m_hWnd)
        return TRUE;
    // The last message: the default detaches the window and runs
    // PostNcDestroy, which may delete this object.
    SendMessage(WM_NCDESTROY);
    return TRUE;
}

void CWnd::PostNcDestroy() {}

// --- Messages -------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

// Queued for a later pass of the event loop; FALSE only when there is no window.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return FALSE;
    // The QPointer and the owner check drop the message when the window is gone or detached by
    // delivery time; delivery goes through Deliver, so a running tracking loop queues it and input
    // messages are offered to PreTranslateInput.
    QPointer<platform::WindowPeer> peer(m_hWnd);
    QMetaObject::invokeMethod(
        m_hWnd,
        [peer, message, wParam, lParam] {
            if (peer && peer->Owner())
                peer->Deliver(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

namespace {

// The message being handled, for Default. It belongs to the thread, not to
// the window: a handler may destroy and delete its window, and nothing of the
// object is touched after the handler returns.
platform::WindowMessage*& CurrentMessage()
{
    static platform::WindowMessage* current = nullptr;
    return current;
}

// Saves the message in force and restores it at scope exit, so a SendMessage nested inside a
// handler leaves Default in the outer handler replaying the outer message.
class CurrentMessageScope {
public:
    explicit CurrentMessageScope(platform::WindowMessage* message) : m_previous(CurrentMessage())
    {
        CurrentMessage() = message;
    }
    ~CurrentMessageScope() { CurrentMessage() = m_previous; }

private:
    platform::WindowMessage* m_previous;
};

}  // namespace

// The result stays 0 when a handler takes the message, unless a map handler set it.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    platform::WindowMessage current{message, wParam, lParam, 0};
    CurrentMessageScope scope(&current);
    LRESULT result = 0;
    // WM_COMMAND goes only to OnCommand; DefWindowProc runs when no command handler took it.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            result = DefWindowProc(message, wParam, lParam);
    } else if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

// Walks this class's map, then each base map; the first entry with the same message number wins,
// whatever else the entry holds.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    // The base-map pointer ends the walk when it is null.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            if (entry->nMessage != message)
                continue;
            platform::WindowMessage m{message, wParam, lParam, 0};
            CurrentMessageScope scope(&m);
            // The handler reads its parameters from `m` and writes its result there; Default
            // inside it replays `m`.
            entry->pfn(this, 0, &m);
            if (result)
                *result = m.result;
            return TRUE;
        }
    }
    return FALSE;
}

// The command id is the low word of wParam; lParam nonzero marks a control's notification, whose
// code is the signed high word, so 0xFFFF becomes -1.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A control's notification (a button's click too) carries its code and
    // the control; only menus and accelerators have the update step.
    if (lParam != 0)
        return OnCmdMsg(id, static_cast<int>(static_cast<SHORT>(HIWORD(wParam))), nullptr, nullptr);
    // A command whose update handler disables it is not run.
    CCmdUI state;
    state.m_nID = id;
    state.m_bEnableChanged = FALSE;
    state.m_bEnabled = TRUE;
    // Blocked only when an update handler ran and explicitly disabled the command; TRUE then keeps
    // DefWindowProc from running as well.
    if (OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr) && state.m_bEnableChanged && !state.m_bEnabled)
        return TRUE;
    return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

// Outside any handler there is no current message and the answer is 0.
LRESULT CWnd::Default()
{
    const platform::WindowMessage* current = CurrentMessage();
    if (!current)
        return 0;
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

// Messages not listed here answer 0, which lets WM_CREATE creation continue.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(&paint);
        EndPaint(&paint);
        return 0;
    }
    // A null DC erases nothing and answers 0, which PreparePaint reads as not erased.
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (!dc)
            return 0;
        RECT clip;
        dc->GetClipBox(&clip);
        // Answering 1 tells PreparePaint the background is erased, so fErase ends FALSE.
        dc->FillRect(&clip, CBrush::StockBrush(WHITE_BRUSH));
        return 1;
    }
    // In the client area the arrow cursor is set and TRUE stops further cursor handling; elsewhere
    // FALSE.
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        return FALSE;
    case WM_SETTEXT:
        if (m_hWnd)
            m_hWnd->setWindowTitle(QString::fromUtf8(lParam ? reinterpret_cast<LPCTSTR>(lParam) : ""));
        return TRUE;
    case WM_GETTEXT:
        // lParam: the CString that receives the text.
        if (auto* text = reinterpret_cast<CString*>(lParam))
            *text = m_hWnd ? CString(m_hWnd->windowTitle().toUtf8().constData()) : CString();
        return TRUE;
    // The default close destroys the window, which sends WM_DESTROY and WM_NCDESTROY.
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_NCDESTROY:
        OnNcDestroy();
        return 0;
    default:
        return 0;
    }
}

// --- Geometry --------------------------------------------------------------------

void CWnd::GetClientRect(LPRECT rect) const
{
    // The client area is the whole widget at origin (0, 0); without a window the rectangle is
    // empty.
    if (!rect)
        return;
    *rect = m_hWnd ? RECT{0, 0, m_hWnd->width(), m_hWnd->height()} : RECT{};
}

// Screen coordinates of the widget: at screen (100, 50) and 300 x 200 this gives {100, 50, 400,
// 250}.
void CWnd::GetWindowRect(LPRECT rect) const
{
    if (!rect)
        return;
    if (!m_hWnd) {
        *rect = RECT{};
        return;
    }
    // mapToGlobal of the origin gives the client's top-left on the screen, the same offset the
    // conversions below add or take away.
    const QPoint origin = m_hWnd->mapToGlobal(QPoint(0, 0));
    *rect = RECT{origin.x(), origin.y(), origin.x() + m_hWnd->width(), origin.y() + m_hWnd->height()};
}

// Adds the client origin; a null point or a window that is gone leaves the value as it was.
void CWnd::ClientToScreen(LPPOINT point) const
{
    if (!point || !m_hWnd)
        return;
    const QPoint origin = m_hWnd->mapToGlobal(QPoint(0, 0));
    point->x += origin.x();
    point->y += origin.y();
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    if (!rect || !m_hWnd)
        return;
    const QPoint origin = m_hWnd->mapToGlobal(QPoint(0, 0));
    OffsetRect(rect, origin.x(), origin.y());
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    if (!point || !m_hWnd)
        return;
    const QPoint origin = m_hWnd->mapToGlobal(QPoint(0, 0));
    point->x -= origin.x();
    point->y -= origin.y();
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    if (!rect || !m_hWnd)
        return;
    const QPoint origin = m_hWnd->mapToGlobal(QPoint(0, 0));
    OffsetRect(rect, -origin.x(), -origin.y());
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    // Sizes below zero become zero.
    if (!m_hWnd)
        return;
    m_hWnd->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    // Hidden widgets hear of their size only when shown; the window is told now.
    if (!m_hWnd->isVisible()) {
        // Old and new size are both the current size, and this is sent even when the size did not
        // change; resizeEvent then sends WM_NCCALCSIZE and WM_SIZE and invalidates the client.
        QResizeEvent event(m_hWnd->size(), m_hWnd->size());
        QCoreApplication::sendEvent(m_hWnd, &event);
    }
    if (repaint)
        InvalidateRect(nullptr, TRUE);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Answers whether the widget was visible before; SW_HIDE hides, SW_SHOWMAXIMIZED maximises, and
// every other command shows normally, keeping WS_VISIBLE in the style in step.
BOOL CWnd::ShowWindow(int command)
{
    if (!m_hWnd)
        return FALSE;
    const BOOL wasVisible = m_hWnd->isVisible();
    switch (command) {
    case SW_HIDE:
        m_hWnd->hide();
        m_dwStyle &= ~WS_VISIBLE;
        break;
    case SW_SHOWMAXIMIZED:
        // Only a top-level widget is first given the primary screen's available area.
        if (m_hWnd->isWindow())
            if (QScreen* screen = QGuiApplication::primaryScreen())
                m_hWnd->setGeometry(screen->availableGeometry());
        m_hWnd->showMaximized();
        m_dwStyle |= WS_VISIBLE;
        break;
    default:
        m_hWnd->show();
        m_dwStyle |= WS_VISIBLE;
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && m_hWnd->isVisible();
}

// Stores the pointer and answers the previous one; the icon is shown only while there is a window,
// and the second argument is not used.
const platform::IconShape* CWnd::SetIcon(const platform::IconShape* icon, BOOL)
{
    const platform::IconShape* previous = m_icon;
    m_icon = icon;
    if (m_hWnd)
        m_hWnd->setWindowIcon(QIcon(platform::IconPixmap(icon)));
    return previous;
}

// Through WM_SETTEXT and WM_GETTEXT, so that a control reached as a CWnd
// (an edit, say) keeps its text where it shows it and reports the change.
void CWnd::SetWindowText(LPCTSTR text)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

// Emptied first, so a window whose handler leaves the text alone, or that has no handle, reports
// an empty string.
void CWnd::GetWindowText(CString& text) const
{
    text.Empty();
    const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&text));
}

// Climbs while the window is a child with a parent; a window that is not a child answers itself.
CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* wnd = this;
    while (wnd->m_pParent && (wnd->m_dwStyle & WS_CHILD))
        wnd = wnd->m_pParent;
    return const_cast<CWnd*>(wnd);
}

// Answers whether the window was disabled before the call.
BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!m_hWnd)
        return FALSE;
    const BOOL wasDisabled = !m_hWnd->isEnabled();
    m_hWnd->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd && m_hWnd->isEnabled();
}

// Starts at the parent, so a frame window does not answer itself; climbs every parent link, child
// or not.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* wnd = m_pParent; wnd; wnd = wnd->m_pParent)
        if (wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(wnd);
    return nullptr;
}

// --- Painting ----------------------------------------------------------------------

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    // A null rectangle means the whole client; coordinates are client pixels.
    if (!m_hWnd)
        return;
    CRgn region;
    if (rect)
        region.CreateRectRgnIndirect(rect);
    else
        region.CreateRectRgn(0, 0, m_hWnd->width(), m_hWnd->height());
    m_hWnd->AddUpdate(region, erase != FALSE);
}

void CWnd::InvalidateRgn(CRgn* region, BOOL erase)
{
    if (!region) {
        InvalidateRect(nullptr, erase);
        return;
    }
    if (m_hWnd)
        m_hWnd->AddUpdate(*region, erase != FALSE);
}

// A null rectangle clears the whole update region and the pending erase.
void CWnd::ValidateRect(LPCRECT rect)
{
    if (!m_hWnd)
        return;
    if (!rect) {
        m_hWnd->m_update.SetRectRgn(0, 0, 0, 0);
        m_hWnd->m_erase = false;
        return;
    }
    CRgn region;
    region.CreateRectRgnIndirect(rect);
    ValidateRgn(&region);
}

// The region is taken out of the update region; the pending erase is dropped only when nothing is
// left.
void CWnd::ValidateRgn(CRgn* region)
{
    if (!m_hWnd)
        return;
    if (!region) {
        ValidateRect(nullptr);
        return;
    }
    // RGN_DIFF keeps what lies outside `region`.
    m_hWnd->m_update.CombineRgn(&m_hWnd->m_update, region, RGN_DIFF);
    if (m_hWnd->m_update.IsEmpty())
        m_hWnd->m_erase = false;
}

// Answers whether the update region's bounding box is not empty; the region itself is kept, so a
// later paint still gets it.
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase)
{
    if (!m_hWnd) {
        if (rect)
            *rect = RECT{};
        return FALSE;
    }
    // With `erase` and an erase pending, the background is erased once now, clipped to the update
    // region, and what was drawn is shown.
    if (erase && m_hWnd->m_erase && !m_hWnd->m_update.IsEmpty()) {
        m_hWnd->m_erase = false;
        CDC dc(&m_hWnd->Backing());
        dc.SetVisibleRegion(&m_hWnd->m_update);
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc));
        // The erase handler may have destroyed the window.
        if (m_hWnd) {
            const RECT drawn = dc.GetDrawnBounds();
            m_hWnd->Present(drawn);
        }
    }
    RECT box{};
    if (m_hWnd)
        m_hWnd->m_update.GetRgnBox(&box);
    if (rect)
        *rect = box;
    return !IsRectEmpty(&box);
}

void CWnd::UpdateWindow()
{
    if (!m_hWnd || m_hWnd->m_update.IsEmpty())
        return;
    // The WM_PAINT handler may destroy the window or give it to another object; the QPointer and
    // the owner check stop the clearing then.
    QPointer<platform::WindowPeer> peer(m_hWnd);
    SendMessage(WM_PAINT);
    // A handler that did not paint would be asked again and again.
    if (peer && peer->Owner() == this && !peer->m_update.IsEmpty()) {
        peer->m_update.SetRectRgn(0, 0, 0, 0);
        peer->m_erase = false;
    }
}

// The DC is made here and held in paint->hdc; EndPaint shows what it drew and deletes it.
CDC* CWnd::BeginPaint(PAINTSTRUCT* paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    if (!m_hWnd)
        return nullptr;
    auto* dc = new CDC;
    PreparePaint(dc, paint);
    return dc;
}

// Shared by BeginPaint and CPaintDC: binds the DC to the backing surface, clips it to a copy of
// the update region, erases if pending, then empties the update region.
void CWnd::PreparePaint(CDC* dc, PAINTSTRUCT* paint)
{
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    if (!m_hWnd)
        return;
    dc->SetSurface(&m_hWnd->Backing());
    CRgn update;
    // A copy, so emptying m_update below does not change the DC's clip.
    update.CopyRgn(&m_hWnd->m_update);
    dc->SetVisibleRegion(&update);
    update.GetRgnBox(&paint->rcPaint);
    // fErase is TRUE when the erase handler answered 0, that is when it did not erase.
    if (m_hWnd->m_erase) {
        m_hWnd->m_erase = false;
        paint->fErase = SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)) ? FALSE : TRUE;
    }
    // Emptied before the paint handler draws, so an invalidation the handler makes survives and
    // asks for another paint, while one made during the erase is lost.
    if (m_hWnd)
        m_hWnd->m_update.SetRectRgn(0, 0, 0, 0);
}

// Shows the union of what was drawn and rcPaint, so the whole update box is shown even where
// nothing was drawn.
void CWnd::FinishPaint(CDC* dc, const RECT& painted)
{
    if (!m_hWnd || !dc)
        return;
    RECT shown = dc->GetDrawnBounds();
    UnionRect(&shown, &shown, &painted);
    m_hWnd->Present(shown);
}

void CWnd::EndPaint(const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc)
        return;
    FinishPaint(paint->hdc, paint->rcPaint);
    delete paint->hdc;
}

// The caller hands the DC to ReleaseDC, which shows what it drew and deletes it.
CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    return new CDC(&m_hWnd->Backing());
}

// Answers 0 for a null DC and 1 otherwise; when the window is gone nothing is shown but the DC is
// still deleted.
int CWnd::ReleaseDC(CDC* dc)
{
    if (!dc)
        return 0;
    if (m_hWnd)
        m_hWnd->Present(dc->GetDrawnBounds());
    delete dc;
    return 1;
}

platform::Surface* CWnd::GetBackingSurface()
{
    return m_hWnd ? &m_hWnd->Backing() : nullptr;
}

// --- Mouse, keyboard and focus -----------------------------------------------------

CWnd* CWnd::SetCapture()
{
    // Answers the previous capture; a window without a handle leaves the capture as it was.
    CWnd* previous = platform::CaptureWindow();
    if (m_hWnd)
        platform::SetCaptureWindow(this);
    return previous;
}

CWnd* CWnd::GetCapture()
{
    return platform::CaptureWindow();
}

// Only the primary screen's full width and height are known; any other index, or no screen, gives
// 0.
int GetSystemMetrics(int index)
{
    platform::EnsureToolkit();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    switch (index) {
    case SM_CXSCREEN:
        return screen->geometry().width();
    case SM_CYSCREEN:
        return screen->geometry().height();
    default:
        return 0;
    }
}

// TRUE only for a peer still in the live set that still has its owner.
BOOL IsWindow(HWND hwnd)
{
    return platform::IsLiveWindow(hwnd) && hwnd->Owner() ? TRUE : FALSE;
}

// The window that had capture hears WM_CAPTURECHANGED with a null new owner.
BOOL ReleaseCapture()
{
    platform::SetCaptureWindow(nullptr);
    return TRUE;
}

// Climbs from the widget under the point to the first peer that has an owner, passing over widgets
// of other kinds.
CWnd* CWnd::WindowFromPoint(POINT point)
{
    if (!qApp)
        return nullptr;
    QWidget* widget = QApplication::widgetAt(QPoint(point.x, point.y));
    for (; widget; widget = widget->parentWidget())
        if (auto* peer = dynamic_cast<platform::WindowPeer*>(widget))
            if (peer->Owner())
                return peer->Owner();
    return nullptr;
}

CWnd* CWnd::SetFocus()
{
    // The window focused before the call is answered; the widget's focus change brings WM_SETFOCUS
    // and WM_KILLFOCUS through the focus events.
    CWnd* previous = GetFocus();
    if (m_hWnd)
        m_hWnd->setFocus(Qt::OtherFocusReason);
    return previous;
}

// The nearest peer at or above the focus widget decides; a detached peer there gives null.
CWnd* CWnd::GetFocus()
{
    if (!qApp)
        return nullptr;
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (auto* peer = dynamic_cast<platform::WindowPeer*>(widget))
            return peer->Owner();
    return nullptr;
}

// --- Default handlers ------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // DefWindowProc answers 0 for WM_CREATE, so the default lets creation go on.
    return static_cast<int>(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnNcDestroy()
{
    // m_hWnd is cleared before Detach, so the WM_CAPTURECHANGED that Detach may bring already
    // finds the window without a handle.
    platform::WindowPeer* peer = m_hWnd;
    m_hWnd = nullptr;
    if (peer)
        peer->Detach();
    // Destroying the thread's main window forgets it and, unless the program is still serving
    // another, posts the quit.
    if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
        thread->m_pMainWnd = nullptr;
        // A program started by another one goes on serving it without a
        // window (a failed Open destroys the frame it made) while it is held.
        const CWinApp* app = AfxGetApp();
        // Served means started for automation or embedding while AfxOleCanExitApp answers false.
        const bool served = app && (app->RunAutomated() || app->RunEmbedded()) && !AfxOleCanExitApp();
        if (!served)
            PostQuitMessage(0);
    }
    // Last, because it may delete this object.
    PostNcDestroy();
}

void CWnd::OnPaint()
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

// --- Client and paint contexts ---------------------------------------------------------

namespace {

// Every CClientDC alive, in creation order, so PresentClientDrawing can show what each has drawn
// so far.
std::vector<CClientDC*>& LiveClientDCs()
{
    static std::vector<CClientDC*> live;
    return live;
}

}  // namespace

// The handle is held apart from the window object, so PresentDrawing can ask IsLiveWindow about it
// after the window goes.
CClientDC::CClientDC(CWnd* wnd)
    : CDC(wnd ? wnd->GetBackingSurface() : nullptr), m_pWnd(wnd), m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr)
{
    LiveClientDCs().push_back(this);
}

CClientDC::~CClientDC()
{
    PresentDrawing();
    auto& live = LiveClientDCs();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Shows what was drawn since the last call, then starts the drawn bounds afresh so the next call
// shows only newer drawing.
void CClientDC::PresentDrawing()
{
    // The window may have gone while the context lived: then nothing is
    // shown, and its surface is not touched again.
    if (!m_hWnd || !platform::IsLiveWindow(m_hWnd)) {
        // The surface belonged to a window that is gone; the DC lets go of it.
        SetSurface(nullptr);
        return;
    }
    m_hWnd->Present(GetDrawnBounds());
    ResetDrawnBounds();
}

namespace platform {

void PresentClientDrawing()
{
    // Each live client DC shows its drawing now rather than when it is destroyed.
    for (CClientDC* dc : LiveClientDCs())
        dc->PresentDrawing();
}

// Child windows and windows without a handle are passed over.
void ApplyMinTrackSize(CWnd* wnd)
{
    WindowPeer* peer = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (!peer || (wnd->GetStyle() & WS_CHILD))
        return;
    MINMAXINFO info;
    // The handler writes the least tracking size into `info`.
    wnd->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The handler may have destroyed the window.
    if (!IsLiveWindow(peer))
        return;
    // The toolkit grows a window that is smaller than its new least size.
    peer->setMinimumSize(std::clamp<int>(info.ptMinTrackSize.x, 0, QWIDGETSIZE_MAX),
                         std::clamp<int>(info.ptMinTrackSize.y, 0, QWIDGETSIZE_MAX));
}

// Closes the toolkit's open popup first, then tells the target window to cancel its own modes.
void CancelModes(CWnd* target)
{
    if (qApp)
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    if (target && target->GetSafeHwnd())
        target->SendMessage(WM_CANCELMODE);
}

// The window offered the palette asks first; when it answers nonzero, every other top-level window
// that is still owned hears WM_PALETTECHANGED with the offered peer in wParam.
void OfferPalette(CWnd* top)
{
    if (!top || !top->GetSafeHwnd() || !qApp)
        return;
    QPointer<WindowPeer> offered(top->GetSafeHwnd());
    // A zero answer, or a window destroyed by its own handler, ends the offer.
    if (!top->SendMessage(WM_QUERYNEWPALETTE) || !offered || !offered->Owner())
        return;
    // Gathered as QPointers because a WM_PALETTECHANGED handler may destroy windows while the loop
    // runs.
    std::vector<QPointer<WindowPeer>> others;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* peer = dynamic_cast<WindowPeer*>(widget); peer && peer != offered.data() && peer->Owner())
            others.emplace_back(peer);
    for (const QPointer<WindowPeer>& other : others)
        if (other && other->Owner() && offered)
            other->Owner()->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(offered.data()));
}

}  // namespace platform

// Takes the update region at construction, and the destructor shows what was drawn; the DC is this
// object itself, so nothing is deleted.
CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd)
{
    if (wnd)
        wnd->PreparePaint(this, &m_ps);
}

// Shows the drawn bounds together with the paint rectangle.
CPaintDC::~CPaintDC()
{
    if (m_pWnd)
        m_pWnd->FinishPaint(this, m_ps.rcPaint);
}
