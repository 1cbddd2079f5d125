/*
 * Builds dialogs from parsed DIALOG templates and runs them modally or modelessly. Build parses
 * the template bytes, creates the popup window and one control per template item, and keeps those
 * controls in m_controls. DoModal disables the owner, sends WM_INITDIALOG, focuses the first
 * control that takes focus and runs a nested QEventLoop until EndDialog quits it; it then restores
 * the owner and destroys the window and controls. Function-local statics hold the background
 * colour, the test hook and a stack of the modal dialogs that are running. PreTranslateMessage
 * maps Enter, Escape and Tab onto commands and focus moves.
 */
#include "platform/ui/dialog.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "platform/ui/app.h"
#include "platform/ui/res_templates.h"
#include "platform/ui/window_peer.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_INITDIALOG, OnInitDialogMessage)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

COLORREF& Background()
{
    // The default grey stays in force until SetDialogBackground replaces it.
    static COLORREF colour = RGB(192, 192, 192);
    return colour;
}

platform::ModalHook& Hook()
{
    static platform::ModalHook hook;
    return hook;
}

std::vector<CDialog*>& ModalStack()
{
    static std::vector<CDialog*> stack;
    return stack;
}

// Used both for the first focus after WM_INITDIALOG and for Tab moves, so a hidden, disabled or
// non-tab-stop control is never picked by either.
bool TakesFocus(CWnd* control)
{
    return control && control->GetSafeHwnd() && (control->GetStyle() & WS_TABSTOP) && control->IsWindowVisible() &&
           control->IsWindowEnabled();
}

// Children are gathered in sibling order into a vector so that NextDlgCtrl can index them and wrap
// around.
std::vector<CWnd*> Children(CWnd* parent)
{
    std::vector<CWnd*> children;
    for (CWnd* child = parent->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Owner-drawn buttons count as push buttons, so Enter on one clicks it instead of sending IDOK.
bool IsPushButton(CWnd* wnd)
{
    if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CButton)))
        return false;
    const DWORD type = wnd->GetStyle() & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// The predefined classes may also be named.
WORD ClassOrdinal(const std::string& name)
{
    // Names match case-insensitively, so "Button" gives the button ordinal; any other name gives
    // 0, which Build turns into a static.
    const CString lower = CString(name.c_str());
    static const struct {
        const char* name;
        WORD ordinal;
    } known[] = {{"button", platform::DIALOG_CLASS_BUTTON},
                 {"edit", platform::DIALOG_CLASS_EDIT},
                 {"static", platform::DIALOG_CLASS_STATIC},
                 {"listbox", platform::DIALOG_CLASS_LISTBOX}};
    for (const auto& entry : known)
        if (lower.CompareNoCase(entry.name) == 0)
            return entry.ordinal;
    return 0;
}

}  // namespace

// --- Taking over a control ------------------------------------------------------------------

namespace platform {

// Moves this peer from its current CWnd to `owner`, copying parent, ID and style, and clears the
// old CWnd's m_hWnd so it no longer refers to the peer. It does nothing when there is no current
// owner, no new owner, the same owner, or a new owner that already has a window.
void WindowPeer::TransferOwner(CWnd* owner)
{
    CWnd* previous = m_owner;
    if (!previous || !owner || owner == previous || owner->m_hWnd)
        return;
    owner->m_hWnd = this;
    owner->m_pParent = previous->m_pParent;
    owner->m_nID = previous->m_nID;
    owner->m_dwStyle = previous->m_dwStyle;
    previous->m_hWnd = nullptr;
    m_owner = owner;
}

}  // namespace platform

// The text is read before the transfer because the old CWnd has no window afterwards; SetUpControl
// reapplies it to this CWnd. Fails when the item is missing or this already has a window, and
// succeeds without change when the item is already this.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    CWnd* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!item || m_hWnd)
        return FALSE;
    if (item == this)
        return TRUE;
    CString text;
    item->GetWindowText(text);
    item->GetSafeHwnd()->TransferOwner(this);
    platform::SetUpControl(this, text);
    Invalidate();
    return TRUE;
}

// --- Dialogs ----------------------------------------------------------------------------------

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog()
{
    if (GetSafeHwnd())
        DestroyWindow();
    // DoModal deletes and clears these itself, so here they are a modeless dialog's controls.
    for (CWnd* control : m_controls)
        delete control;
}

BOOL CDialog::Build(CWnd* owner)
{
    // An empty resource or a failed parse returns FALSE before any window exists, which DoModal
    // reports as -1.
    const std::vector<uint8_t> bytes = platform::ResourceBytes(nullptr, MAKEINTRESOURCE(m_nIDTemplate), RT_DIALOG);
    platform::DialogTemplate form;
    if (bytes.empty() || !platform::ParseDialogTemplate(bytes.data(), bytes.size(), form))
        return FALSE;
    if (owner)
        owner = owner->GetTopLevelParent();
    // Template places are relative to the owner's client area.
    POINT origin{form.x * kDialogUnitPixels, form.y * kDialogUnitPixels};
    if (owner && owner->GetSafeHwnd())
        owner->ClientToScreen(&origin);
    const RECT rect{origin.x, origin.y, origin.x + form.cx * kDialogUnitPixels, origin.y + form.cy * kDialogUnitPixels};
    // WS_CHILD and WS_VISIBLE are dropped and WS_POPUP added, so the dialog is a top-level window
    // that stays hidden until DoModal or Create shows it after WM_INITDIALOG.
    const DWORD style = (form.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
    if (!CWnd::Create(nullptr, form.title.c_str(), style, rect, owner, 0))
        return FALSE;
    platform::WindowPeer* peer = GetSafeHwnd();
    Qt::WindowFlags flags = Qt::Dialog;
    if (!(form.style & WS_CAPTION))
        flags |= Qt::FramelessWindowHint;
    peer->setWindowFlags(flags);
    peer->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);

    for (const platform::DialogItemTemplate& item : form.items) {
        CWnd* control = nullptr;
        const WORD kind = item.windowClass.isOrdinal ? item.windowClass.ordinal : ClassOrdinal(item.windowClass.name);
        switch (kind) {
        case platform::DIALOG_CLASS_BUTTON:
            control = new CButton;
            break;
        case platform::DIALOG_CLASS_EDIT:
            control = new CEdit;
            break;
        case platform::DIALOG_CLASS_LISTBOX:
            control = new CListBox;
            break;
        default:
            // Statics, and classes the layer does not know, show their text.
            control = new CStatic;
            break;
        }
        // E.g. an item at x=5, y=8, cx=40, cy=14 fills (10,16)-(90,44).
        const RECT place{item.x * kDialogUnitPixels, item.y * kDialogUnitPixels,
                         (item.x + item.cx) * kDialogUnitPixels, (item.y + item.cy) * kDialogUnitPixels};
        // An ordinal text gives an empty caption.
        const std::string text = item.text.isOrdinal ? std::string() : item.text.name;
        // The ID is cut to its low word and WS_CHILD is forced; a control that fails to create is
        // deleted and skipped while the others are still built.
        if (!control->CWnd::Create(nullptr, text.c_str(), item.style | WS_CHILD, place, this, LOWORD(item.id))) {
            delete control;
            continue;
        }
        platform::SetUpControl(control, text.c_str());
        m_controls.push_back(control);
    }
    // DS_CENTER overrides the template position.
    if (form.style & DS_CENTER)
        CenterWindow();
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    // The owner is the given parent, else the main window; an owner without a window is dropped,
    // and the rest is raised to its top-level parent.
    CWnd* owner = m_pParentWnd;
    if (!owner)
        if (CWinThread* thread = AfxGetThread())
            owner = thread->m_pMainWnd;
    if (owner && !owner->GetSafeHwnd())
        owner = nullptr;
    if (owner)
        owner = owner->GetTopLevelParent();
    // Stays -1 when the loop ends without EndDialog.
    m_nModalResult = -1;
    platform::EnsureToolkit();
    if (!Build(owner))
        return -1;
    // Guarded by QPointer so that an owner destroyed during the loop is not touched afterwards.
    QPointer<platform::WindowPeer> ownerPeer(owner ? owner->GetSafeHwnd() : nullptr);
    // The owner is re-enabled only if it was enabled before; with no owner, TRUE means there is
    // nothing to re-enable.
    const BOOL ownerWasDisabled = owner ? !owner->IsWindowEnabled() : TRUE;
    if (owner)
        owner->EnableWindow(FALSE);

    platform::ModalScope scope;
    ModalStack().push_back(this);
    m_running = true;
    // The dialog is told it exists before it is shown.
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG);
    // OnInitDialog may have destroyed the window or ended the dialog; then nothing is shown and no
    // loop runs. A zero result means OnInitDialog set the focus itself.
    if (GetSafeHwnd() && m_running) {
        if (focusDefault)
            for (CWnd* child : Children(this))
                if (TakesFocus(child)) {
                    child->SetFocus();
                    break;
                }
        ShowWindow(SW_SHOW);
        SetActiveWindow();
        QEventLoop loop;
        m_loop = &loop;
        if (Hook()) {
            QPointer<platform::WindowPeer> self(GetSafeHwnd());
            // Posted on the loop so it fires only once the loop runs; it checks again that the
            // peer still belongs to this dialog, the dialog still runs and the hook is still set.
            QTimer::singleShot(0, &loop, [this, self] {
                if (self && self->Owner() == this && m_running && Hook())
                    Hook()(*this);
            });
        }
        // Checked again because showing or activating can end the dialog, and a quit sent before
        // exec would not stop the loop.
        if (m_running)
            loop.exec();
        m_loop = nullptr;
    }
    // Cleanup runs whether or not the loop ran: leave the stack, restore the owner, destroy the
    // window, delete the controls.
    m_running = false;
    ModalStack().erase(std::remove(ModalStack().begin(), ModalStack().end(), this), ModalStack().end());
    if (ownerPeer && ownerPeer->Owner()) {
        if (!ownerWasDisabled)
            ownerPeer->Owner()->EnableWindow(TRUE);
        ownerPeer->Owner()->SetActiveWindow();
    }
    if (GetSafeHwnd())
        DestroyWindow();
    for (CWnd* control : m_controls)
        delete control;
    m_controls.clear();
    return m_nModalResult;
}

// Unlike DoModal, this uses the parent as given, disables nothing, runs no loop, and keeps the
// controls until the destructor.
BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    if (!Build(parent))
        return FALSE;
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG);
    if (!GetSafeHwnd())
        return FALSE;
    if (focusDefault)
        for (CWnd* child : Children(this))
            if (TakesFocus(child)) {
                child->SetFocus();
                break;
            }
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    // While the loop runs, clearing m_running first keeps the hook and DoModal's checks from
    // treating the dialog as live; DoModal destroys the hidden window afterwards.
    if (m_running) {
        m_running = false;
        if (m_loop)
            static_cast<QEventLoop*>(m_loop)->quit();
        if (GetSafeHwnd())
            ShowWindow(SW_HIDE);
    } else if (GetSafeHwnd()) {
        ShowWindow(SW_HIDE);
    }
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // TRUE asks DoModal or Create to focus the first control that takes focus.
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Routing through WM_COMMAND lets an overridden OnCancel or a mapped IDCANCEL handler decide.
void CDialog::OnClose()
{
    // As the system does: closing is cancelling.
    SendMessage(WM_COMMAND, IDCANCEL, 0);
}

BOOL CDialog::OnEraseBkgnd(CDC* dc)
{
    if (!dc)
        return FALSE;
    RECT clip;
    dc->GetClipBox(&clip);
    // Only the clip box is filled; TRUE reports the background as erased.
    dc->FillSolidRect(&clip, platform::DialogBackground());
    return TRUE;
}

void CDialog::NextDlgCtrl()
{
    const std::vector<CWnd*> children = Children(this);
    if (children.empty())
        return;
    // Holding Shift walks backwards.
    const bool back = GetKeyState(VK_SHIFT) < 0;
    CWnd* focus = GetFocus();
    auto at = std::find(children.begin(), children.end(), focus);
    const size_t count = children.size();
    // With the focus outside the dialog, starting at the last index forwards (or at 0 backwards)
    // makes the first step land on the first (or last) child; e.g. with 4 children and the focus
    // on index 2 going forwards, it tries 3, 0, 1, 2.
    size_t start = at == children.end() ? (back ? 0 : count - 1) : static_cast<size_t>(at - children.begin());
    // At most one full round; when no child takes focus, the focus stays where it was.
    for (size_t step = 1; step <= count; ++step) {
        const size_t i = back ? (start + count - step) % count : (start + step) % count;
        if (TakesFocus(children[i])) {
            children[i]->SetFocus();
            return;
        }
    }
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control && control->GetSafeHwnd())
        control->SetFocus();
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN || !GetSafeHwnd())
        return FALSE;
    switch (msg->wParam) {
    case VK_RETURN: {
        // Enter on one of this dialog's push buttons clicks it; otherwise IDOK is sent, unless an
        // IDOK control exists but is disabled, in which case the key is swallowed.
        CWnd* focus = GetFocus();
        if (IsPushButton(focus) && focus->GetParent() == this) {
            focus->SendMessage(BM_CLICK);
            return TRUE;
        }
        CWnd* ok = GetDlgItem(IDOK);
        if (ok && !ok->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), ok ? reinterpret_cast<LPARAM>(ok->GetSafeHwnd()) : 0);
        return TRUE;
    }
    case VK_ESCAPE: {
        // Escape sends IDCANCEL even when there is no Cancel control; lParam is then 0.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                    cancel ? reinterpret_cast<LPARAM>(cancel->GetSafeHwnd()) : 0);
        return TRUE;
    }
    case VK_TAB:
        NextDlgCtrl();
        return TRUE;
    default:
        return FALSE;
    }
}

namespace platform {

void SetDialogBackground(COLORREF colour)
{
    Background() = colour;
}

COLORREF DialogBackground()
{
    return Background();
}

ModalHook SetModalHook(ModalHook hook)
{
    // The previous hook is returned so that a test can put it back.
    ModalHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

}  // namespace platform
