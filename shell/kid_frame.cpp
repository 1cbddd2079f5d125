/*
 * Builds the child's main window: owner-drawn picture buttons placed from a fixed table, a sorted
 * owner-drawn brick list down the right side, the document's view in the middle and a tiled
 * backdrop around it. OnCreate makes the controls at 640 by 480, and OnSize, Relayout and
 * ActivateFrame move them for the real client size, below the menu bar while it shows. Button i
 * always goes with Specs()[i], which is how GetButton, layout and idle updating find a button by
 * its command. The frame also realizes the application's palette, pages the brick list by pixel
 * height and mirrors the update handlers' check and enable states on its buttons.
 */
#include "shell/kid_frame.h"

#include <algorithm>

#include "document/dizado_doc.h"
#include "foundation/notification_codes.h"
#include "foundation/sound_player.h"
#include "model/bitmap_check.h"
#include "model/brick_group.h"
#include "model/kit_list.h"
#include "platform/core/cmd_ui.h"
#include "platform/core/hooks.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/palette.h"
#include "platform/ui/document.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"
#include "shell/kid_frame_host.h"
#include "views/brick_pane.h"

IMPLEMENT_DYNCREATE(CKidFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CKidFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_GETMINMAXINFO()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
    ON_COMMAND(IDM_LIST_PAGE_UP, OnListPageUp)
    ON_COMMAND(IDM_LIST_PAGE_DOWN, OnListPageDown)
    ON_COMMAND(IDM_TOGGLE_MENU_BAR, OnToggleMenuBar)
    ON_UPDATE_COMMAND_UI(IDM_LIST_PAGE_UP, OnUpdateListPageUp)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// Written and read only by the menu bar toggle.
LONG g_savedWindowStyle = 0;

// Resource type under which the backdrop bitmap is stored; PaintBackdrop looks m_nBackdropId up
// with it.
constexpr const char* kBackdropType = "BRICKIMAGE";

// Where a button goes for a client area of cx by cy: each coordinate is a
// fixed offset from the left or top edge, or from the right or bottom one.
struct ButtonSpec {
    UINT id;
    const char* text;
    UINT normal;
    UINT pressed;
    int width;
    int height;
    int x;
    bool fromRight;
    int y;
    bool fromBottom;
    // A toggle button stays pressed after a click, as the tools and colours do; extraStyle is
    // added to the window style when the button is created.
    bool toggle;
    DWORD extraStyle;
};

// Colours sit in two columns of 24-pixel buttons below the tools: colour 5 goes to x = 5 + 24 = 29
// and y = 199 + 24 * 2 = 247.
constexpr int kColourCount = 12;

// Fills the table in a fixed order, four tools, twelve colours, then seventeen other buttons; that
// order is the index shared with m_buttons.
std::array<ButtonSpec, CKidFrame::kButtonCount> MakeSpecs()
{
    std::array<ButtonSpec, CKidFrame::kButtonCount> specs{};
    int n = 0;
    const ButtonSpec tools[] = {
        {IDM_TOOL_SELECT, "h", IDB_TOOL_SELECT, IDB_TOOL_SELECT_PRESSED, 48, 48, 5, false, 5, false, true, 0},
        {IDM_TOOL_PAINT, "p", IDB_TOOL_PAINT, IDB_TOOL_PAINT_PRESSED, 48, 48, 5, false, 53, false, true, 0},
        {IDM_TOOL_NEW_BRICK, "b", IDB_TOOL_NEW_BRICK, IDB_TOOL_NEW_BRICK_PRESSED, 48, 48, 5, false, 101, false, true, 0},
        {IDM_TOOL_ERASE, "e", IDB_TOOL_ERASE, IDB_TOOL_ERASE_PRESSED, 48, 48, 5, false, 149, false, true, 0},
    };
    for (const ButtonSpec& s : tools)
        specs[static_cast<size_t>(n++)] = s;
    for (int i = 0; i < kColourCount; ++i)
        specs[static_cast<size_t>(n++)] = {static_cast<UINT>(IDM_COLOR_FIRST + i), "c", static_cast<UINT>(IDB_COLOR_FIRST + i),
                                           static_cast<UINT>(IDB_COLOR_PRESSED_FIRST + i), 24, 24, 5 + 24 * (i % 2),
                                           false, 199 + 24 * (i / 2), false, true, WS_GROUP};
    const ButtonSpec rest[] = {
        {IDM_FILE_NEW, "n", IDB_FILE_NEW, IDB_FILE_NEW_PRESSED, 50, 28, 5, false, 345, false, false, 0},
        {IDM_FILE_OPEN, "o", IDB_FILE_OPEN, IDB_FILE_OPEN_PRESSED, 50, 28, 5, false, 374, false, false, 0},
        {IDM_FILE_SAVE, "s", IDB_FILE_SAVE, IDB_FILE_SAVE_PRESSED, 50, 28, 5, false, 403, false, false, 0},
        {IDM_APP_EXIT, "q", IDB_FILE_EXIT, IDB_FILE_EXIT_PRESSED, 50, 28, 5, false, 432, false, false, 0},
        {IDM_FILE_PRINT, "p", IDB_PRINT, IDB_PRINT_PRESSED, 45, 45, 58, false, 50, true, false, 0},
        {IDM_EDIT_UNDO, "u", IDB_UNDO, IDB_UNDO_PRESSED, 45, 45, 103, false, 50, true, false, 0},
        {IDM_BACKGROUND, "b", IDB_BACKGROUND, IDB_BACKGROUND_PRESSED, 45, 45, 148, false, 50, true, false, 0},
        {IDM_MOVE_BACK_LEFT, "lu", IDB_MOVE_BACK_LEFT, IDB_MOVE_BACK_LEFT_PRESSED, 45, 45, 434, true, 50, true, false, 0},
        {IDM_MOVE_UP, "u", IDB_MOVE_UP, IDB_MOVE_UP_PRESSED, 45, 45, 389, true, 50, true, false, 0},
        {IDM_MOVE_BACK_RIGHT, "ru", IDB_MOVE_BACK_RIGHT, IDB_MOVE_BACK_RIGHT_PRESSED, 45, 45, 344, true, 50, true, false, 0},
        {IDM_TURN_LEFT, "cc", IDB_TURN_LEFT, IDB_TURN_LEFT_PRESSED, 45, 45, 299, true, 50, true, false, 0},
        {IDM_MOVE_FRONT_LEFT, "dl", IDB_MOVE_FRONT_LEFT, IDB_MOVE_FRONT_LEFT_PRESSED, 45, 45, 254, true, 50, true, false, 0},
        {IDM_MOVE_DOWN, "d", IDB_MOVE_DOWN, IDB_MOVE_DOWN_PRESSED, 45, 45, 209, true, 50, true, false, 0},
        {IDM_MOVE_FRONT_RIGHT, "dr", IDB_MOVE_FRONT_RIGHT, IDB_MOVE_FRONT_RIGHT_PRESSED, 45, 45, 164, true, 50, true, false, 0},
        {IDM_TURN_RIGHT, "c", IDB_TURN_RIGHT, IDB_TURN_RIGHT_PRESSED, 45, 45, 119, true, 50, true, false, 0},
        {IDM_LIST_PAGE_UP, "^", IDB_LIST_UP, IDB_LIST_UP_PRESSED, 64, 32, 69, true, 5, false, false, 0},
        {IDM_LIST_PAGE_DOWN, "v", IDB_LIST_DOWN, IDB_LIST_DOWN_PRESSED, 64, 32, 69, true, 37, true, false, 0},
    };
    for (const ButtonSpec& s : rest)
        specs[static_cast<size_t>(n++)] = s;
    return specs;
}

const std::array<ButtonSpec, CKidFrame::kButtonCount>& Specs()
{
    // Built on first use and shared by every frame afterwards.
    static const auto specs = MakeSpecs();
    return specs;
}

// Turns a spec into a client point: with cx 640, cy 460 and top 20, Undo (103 from the left, 50
// from the bottom) goes to (103, 430) and Move up (389 from the right) to x 251.
POINT PlaceOf(const ButtonSpec& spec, int cx, int cy, int top = 0)
{
    return POINT{spec.fromRight ? cx - spec.x : spec.x, top + (spec.fromBottom ? cy - spec.y : spec.y)};
}

}  // namespace

CKidFrame::CKidFrame() : m_nBackdropId(IDB_FRAME_BACKDROP) {}

CKidFrame::~CKidFrame()
{
    // OnDestroy normally has already released the menu and set the pointer to null, so this delete
    // acts only when it did not.
    delete m_pMenu;
    // The saved style is this frame's: a frame made later (New, Open, another
    // start in the same process) must not take on a maximised style it never had.
    g_savedWindowStyle = 0;
}

BOOL CKidFrame::LoadFrame(UINT resourceId, DWORD, CWnd* parent, CCreateContext* context)
{
    // No caption, no system menu, no boxes: only the sizing border.
    const DWORD style = kFrameStyle | (GetKidFrameHost()->StartsMaximized() ? WS_MAXIMIZE : 0);
    // The style passed in is not used: the frame always gets kFrameStyle, plus WS_MAXIMIZE when
    // the host says it starts maximized.
    return CFrameWnd::LoadFrame(resourceId, style, parent, context);
}

CGTransButton* CKidFrame::GetButton(UINT id)
{
    // Linear search of the spec table; the first matching place gives the button, and an id no
    // button has gives null.
    for (size_t i = 0; i < Specs().size(); ++i)
        if (Specs()[i].id == id)
            return &m_buttons[i];
    return nullptr;
}

void CKidFrame::ReportLoadFailure()
{
    // Once per window: a missing picture must not bring a box up on every paint.
    if (m_bLoadReported)
        return;
    m_bLoadReported = TRUE;
    ++m_nLoadReports;
    AfxMessageBox("Scream and Yell", MB_OK);
}

int CKidFrame::OnCreate(LPCREATESTRUCT createStruct)
{
    SetNotifyId(NOTIFY_ID_FRAME);
    if (CFrameWnd::OnCreate(createStruct) == -1)
        return -1;
    // A button or list that cannot be made fails the window's creation; the 640 by 480 places are
    // moved to the real size by OnSize.
    if (!CreateControls(640, 480))
        return -1;
    // Redraw is off while the host fills the list, then the first row is selected.
    m_brickList.SetRedraw(FALSE);
    GetKidFrameHost()->FillBrickList(&m_brickList);
    m_brickList.SetRedraw(TRUE);
    m_brickList.SetCurSel(0);
    m_pMenu = new CMenu;
    m_pMenu->LoadMenu(IDR_MAINFRAME);
    m_hAccelTable = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    // The menu is loaded first because OnToggleMenuBar only shows a loaded menu.
    OnToggleMenuBar();
    // The frame starts with the new-brick tool and the first colour pressed.
    CheckButtonRange(IDM_TOOL_SELECT, IDM_TOOL_ERASE, IDM_TOOL_NEW_BRICK);
    CheckButtonRange(IDM_COLOR_FIRST, IDM_COLOR_LAST, IDM_COLOR_FIRST);
    return 0;
}

BOOL CKidFrame::CreateControls(int cx, int cy)
{
    CPalette* palette = GetKidFrameHost()->GetPalette();
    HINSTANCE resources = AfxGetResourceHandle();
    for (size_t i = 0; i < Specs().size(); ++i) {
        const ButtonSpec& spec = Specs()[i];
        CGTransButton& button = m_buttons[i];
        const POINT at = PlaceOf(spec, cx, cy);
        const RECT rect{at.x, at.y, at.x + spec.width, at.y + spec.height};
        // A button that cannot be created fails the whole step, while a missing picture is only
        // reported, once per window, and the button keeps its spec's size.
        if (!button.Create(spec.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | spec.extraStyle, rect, this, spec.id))
            return FALSE;
        const BOOL normal = button.LoadImageResource(resources, spec.normal, CGTransButton::kNormal);
        const BOOL pressed = button.LoadImageResource(resources, spec.pressed, CGTransButton::kPressed);
        if (!normal || !pressed)
            ReportLoadFailure();
        button.SetPalette(palette);
        button.SetAutoState(TRUE);
        // Without its picture a button keeps its place in the layout.
        button.SizeToImage(spec.width, spec.height);
        button.SetToggle(spec.toggle ? TRUE : FALSE);
    }
    // The list takes a 64-pixel column 69 from the right edge, from y 37 to 38 above the bottom:
    // at 640 by 480 it spans (571, 37) to (635, 442).
    const RECT listRect{cx - 69, 37, cx - 69 + 64, 37 + cy - 75};
    const DWORD listStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWVARIABLE;
    return m_brickList.Create(listStyle, listRect, this, IDM_BRICK_LIST);
}

void CKidFrame::PlaceControls(int cx, int cy, int top)
{
    for (size_t i = 0; i < Specs().size(); ++i) {
        const POINT at = PlaceOf(Specs()[i], cx, cy, top);
        // Only positions change; sizes stay as set at creation, and the Print button's visibility
        // is set again from the settings on every layout.
        m_buttons[i].SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowPrintButton(GetKidFrameHost()->GetPrintOn());
    m_brickList.MoveWindow(cx - 69, top + 37, 64, cy - 75);
}

void CKidFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    // The menu bar lies over the top of the window: what is laid out starts
    // below it.
    const int top = platform::MenuBarHeight(this);
    // Example with 640 by 480 and a 20-pixel menu bar: cy becomes 460, m_viewRect is (58, 20) to
    // (566, 425), the view goes to y 19 at 508 by 405, and the pane's origin is (254, 350), half
    // its width and seven eighths of its height.
    cy = std::max(0, cy - top);
    m_viewRect = RECT{58, top, 58 + (cx - 132), top + cy - 55};
    // Before it becomes the active view the pane is the frame's first pane:
    // placed at the frame's first size, it is made once at its own.
    CView* view = GetActiveView();
    if (!view)
        view = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
    if (view && view->GetSafeHwnd()) {
        view->SetWindowPos(nullptr, 58, top - 1, cx - 132, cy - 55, SWP_NOZORDER);
        if (auto* pane = dynamic_cast<CBrickPane*>(view))
            pane->SetOrigin((cx - 132) / 2, ((cy - 55) / 8) * 7, TRUE);
    }
    // The buttons and list are placed and the list's page recounted only once the buttons exist.
    if (m_buttons[0].GetSafeHwnd()) {
        PlaceControls(cx, cy, top);
        RecalcListPage();
    }
}

// Lays everything out again at the current client size and repaints the whole frame, for changes
// to the space under the menu bar that come without a resize.
void CKidFrame::Relayout()
{
    RECT client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    Invalidate(TRUE);
}

void CKidFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (!info)
        return;
    // The smallest size the user can drag to, with the menu bar's height added.
    info->ptMinTrackSize.x = kMinClientWidth;
    info->ptMinTrackSize.y = kMinClientHeight + platform::MenuBarHeight(this);
}

void CKidFrame::ActivateFrame(int command)
{
    CFrameWnd::ActivateFrame(command);
    // The pane became the active view after the first size: place it now.
    RECT client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
}

// When another window has changed the system palette, the shared palette is realized again as a
// background palette; nothing happens when this frame caused the change or there is no palette.
void CKidFrame::OnPaletteChanged(CWnd* focusWnd)
{
    CPalette* palette = GetKidFrameHost()->GetPalette();
    if (focusWnd == this || !palette || !GetSafeHwnd())
        return;
    CClientDC dc(this);
    CPalette* old = dc.SelectPalette(palette, TRUE);
    dc.RealizePalette();
    if (old)
        dc.SelectPalette(old, TRUE);
}

// Realizes the shared palette in the foreground when the frame is asked, and always answers TRUE.
BOOL CKidFrame::OnQueryNewPalette()
{
    CPalette* palette = GetKidFrameHost()->GetPalette();
    if (palette && GetSafeHwnd()) {
        CClientDC dc(this);
        CPalette* old = dc.SelectPalette(palette, FALSE);
        dc.RealizePalette();
        if (old)
            dc.SelectPalette(old, FALSE);
    }
    return TRUE;
}

void CKidFrame::RecalcListPage()
{
    RECT client;
    m_brickList.GetClientRect(&client);
    const int rowHeight = m_brickList.GetItemHeight(0);
    // Rows per page from the first row's height: a 405-pixel list with 40-pixel rows gives 10; a
    // height of 0 or an error value gives 0.
    m_nListPage = static_cast<SHORT>(rowHeight > 0 ? client.bottom / rowHeight : 0);
    m_nListRows = static_cast<SHORT>(m_brickList.GetCount());
}

void CKidFrame::OnDestroy()
{
    CFrameWnd::OnDestroy();
    // The kit list outlives the frame: it must not keep the list box.
    if (CKitList* kits = GetKidFrameHost()->GetKitList(); kits && kits->GetListBox() == &m_brickList)
        kits->FillListBox(nullptr);
    if (m_pMenu) {
        m_pMenu->DestroyMenu();
        delete m_pMenu;
        m_pMenu = nullptr;
    }
}

// Checks checkId among first..last and also shows the pressed picture on it and the normal one on
// the others, since these owner-drawn buttons show their state through their pictures; ids without
// a button are skipped.
void CKidFrame::CheckButtonRange(UINT first, UINT last, UINT checkId)
{
    if (!GetSafeHwnd())
        return;
    CheckRadioButton(static_cast<int>(first), static_cast<int>(last), static_cast<int>(checkId));
    for (UINT id = first; id <= last; ++id)
        if (CGTransButton* button = GetButton(id); button && button->GetSafeHwnd())
            button->ShowImage(id == checkId ? CGTransButton::kPressed : CGTransButton::kNormal);
}

int CKidFrame::OnBrickListSelect()
{
    const int row = m_brickList.GetCurSel();
    // With no row chosen the current class stays.
    if (row == LB_ERR)
        return m_nCurrentBrickClass;
    // A kit row is handed to the kit list's ExpandKit with its m_bClosed flag and gives -1; a
    // brick row makes its class current; any other row data keeps the current class.
    auto* item = static_cast<CObject*>(m_brickList.GetItemDataPtr(row));
    if (auto* kit = dynamic_cast<CBrickKitListData*>(item)) {
        if (CKitList* kits = GetKidFrameHost()->GetKitList())
            kits->ExpandKit(kit, kit->m_bClosed);
        return -1;
    }
    if (auto* entry = dynamic_cast<CBrickModData*>(item))
        m_nCurrentBrickClass = entry->m_nClassId;
    return m_nCurrentBrickClass;
}

void CKidFrame::ShowPrintButton(BOOL show)
{
    if (CGTransButton* print = GetButton(IDM_FILE_PRINT); print && print->GetSafeHwnd())
        print->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Pages are counted in pixels, not rows: rows differ in height, so a count
// taken from the first row would skip rows never shown or leave a page of
// blank list below the last one.
int CKidFrame::RowsFitting(int from, int step) const
{
    RECT client;
    m_brickList.GetClientRect(&client);
    const int rows = m_brickList.GetCount();
    int fitted = 0;
    // Adds row heights from row from in direction step until they pass the list's height: with a
    // 100-pixel list and 40-pixel rows it counts 2, since the third would end at 120. An
    // out-of-range start gives 0; a negative height counts as 0.
    for (int row = from, height = 0; row >= 0 && row < rows; row += step, ++fitted) {
        height += std::max(0, m_brickList.GetItemHeight(row));
        if (height > client.bottom)
            break;
    }
    return fitted;
}

void CKidFrame::OnListPageUp()
{
    const int top = m_brickList.GetTopIndex();
    // The page above ends with the row just above this one.
    const int newTop = std::max(0, top - std::max(1, RowsFitting(top - 1, -1)));
    if (newTop == top)
        return;
    PlaySoundEffect("SEARCH");
    m_brickList.SetTopIndex(newTop);
}

void CKidFrame::OnListPageDown()
{
    const int top = m_brickList.GetTopIndex();
    const int rows = m_brickList.GetCount();
    // The next page starts with the first row not wholly shown, and never
    // after the top of the last page, which ends with the last row.
    const int next = top + std::max(1, RowsFitting(top, 1));
    // With 20 rows, 5 fitting from the top and 5 fitting up from the end, top 0 goes to 5, while
    // top 15 stays because the last page already starts there.
    const int lastTop = std::max(0, rows - std::max(1, RowsFitting(rows - 1, -1)));
    const int newTop = std::min(next, lastTop);
    if (newTop <= top)
        return;
    PlaySoundEffect("SEARCH");
    m_brickList.SetTopIndex(newTop);
}

void CKidFrame::OnUpdateListPageUp(CCmdUI* cmdUI)
{
    // Page-up is disabled while the first row is at the top.
    cmdUI->Enable(m_brickList.GetTopIndex() != 0);
}

void CKidFrame::OnToggleMenuBar()
{
    auto* document = dynamic_cast<CDizadoDoc*>(GetActiveDocument());
    CBrickGroup* held = document ? document->GetBrickList() : nullptr;
    // The document's brick list gets HoldPaneRebuild(FALSE) before the change and TRUE after it,
    // bracketing the style change and the relayout.
    if (held)
        held->HoldPaneRebuild(FALSE);
    if (m_bMenuBarShown) {
        if (g_savedWindowStyle != 0)
            SetWindowLong(GWL_STYLE, g_savedWindowStyle);
        SetMenu(nullptr);
        m_bMenuBarShown = FALSE;
    } else if (m_pMenu && m_pMenu->IsLoaded()) {
        // The current style is kept and the frame takes kFrameStyle alone while the bar shows;
        // hiding the bar puts the kept style back only when one was saved.
        g_savedWindowStyle = GetWindowLong(GWL_STYLE);
        SetWindowLong(GWL_STYLE, static_cast<LONG>(kFrameStyle));
        SetMenu(m_pMenu);
        m_bMenuBarShown = TRUE;
    }
    // The bar took or gave back the top of the window.
    if (m_buttons[0].GetSafeHwnd())
        Relayout();
    if (held)
        held->HoldPaneRebuild(TRUE);
}

BOOL CKidFrame::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN)
        platform::CancelModes(CWnd::FromHandle(msg->hwnd));
    if (CFrameWnd::PreTranslateMessage(msg))
        return TRUE;
    // Only key messages the base class did not handle reach the frame's own accelerator table.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !m_hAccelTable)
        return FALSE;
    // The key's command may destroy the window that had the mouse: it gets
    // the capture back only while it still exists.
    CWnd* capture = GetCapture();
    HWND captureHandle = capture ? capture->GetSafeHwnd() : nullptr;
    if (capture)
        ReleaseCapture();
    const BOOL translated = TranslateAccelerator(this, m_hAccelTable, msg) ? TRUE : FALSE;
    if (captureHandle && IsWindow(captureHandle))
        if (CWnd* still = CWnd::FromHandle(captureHandle))
            still->SetCapture();
    return translated;
}

// The update handlers tick the tool and colour buttons and tell the list's
// page-up button whether it can go.
LRESULT CKidFrame::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // Only the tool, colour and list page-up buttons are asked; a picture or enabled state changes
    // only when it differs, so idle passes do not repaint unchanged buttons.
    if (!m_buttons[0].GetSafeHwnd())
        return 0;
    for (size_t i = 0; i < Specs().size(); ++i) {
        const UINT id = Specs()[i].id;
        const bool ticked = (id >= IDM_TOOL_SELECT && id <= IDM_TOOL_ERASE) || (id >= IDM_COLOR_FIRST && id <= IDM_COLOR_LAST);
        if (!ticked && id != IDM_LIST_PAGE_UP)
            continue;
        CCmdUI state(id);
        state.DoUpdate(this, FALSE);
        CGTransButton& button = m_buttons[i];
        if (ticked && state.m_bCheckChanged) {
            const int image = state.m_nCheck ? CGTransButton::kPressed : CGTransButton::kNormal;
            if (button.GetCurrentImage() != image)
                button.ShowImage(image);
        }
        if (state.m_bEnableChanged && (button.IsWindowEnabled() != FALSE) != (state.m_bEnabled != FALSE))
            button.EnableWindow(state.m_bEnabled);
    }
    return 0;
}

BOOL CKidFrame::OnEraseBkgnd(CDC*)
{
    // The whole client area is left to OnPaint's backdrop and to the view.
    return TRUE;
}

void CKidFrame::OnPaint()
{
    CPaintDC dc(this);
    PaintBackdrop(&dc);
}

// Draws the backdrop from the custom bitmap resource once CheckPackedBitmap accepts it, decoding
// it into one tile bitmap and copying that tile across the clip box; a missing or damaged resource
// restores the palette and reports once.
void CKidFrame::PaintBackdrop(CDC* dc)
{
    CPalette* palette = GetKidFrameHost()->GetPalette();
    CPalette* oldPalette = palette ? dc->SelectPalette(palette, FALSE) : nullptr;
    if (palette)
        dc->RealizePalette();
    RECT clip;
    dc->GetClipBox(&clip);

    HINSTANCE resources = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(resources, MAKEINTRESOURCE(m_nBackdropId), kBackdropType);
    HGLOBAL data = resource ? LoadResource(resources, resource) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    BitmapLayout layout;
    if (!bytes || !CheckPackedBitmap(bytes, SizeofResource(resources, resource), true, &layout)) {
        if (data)
            FreeResource(data);
        if (palette)
            dc->SelectPalette(oldPalette, FALSE);
        ReportLoadFailure();
        return;
    }
    const int tileWidth = layout.width;
    const int tileHeight = layout.height;
    CDC memory;
    CBitmap tile;
    const auto* base = static_cast<const unsigned char*>(bytes);
    if (tileWidth > 0 && tileHeight > 0 && memory.CreateCompatibleDC(dc) &&
        tile.CreateCompatibleBitmap(dc, tileWidth, tileHeight)) {
        CBitmap* oldBitmap = memory.SelectObject(&tile);
        CPalette* oldMemoryPalette = palette ? memory.SelectPalette(palette, FALSE) : nullptr;
        memory.SetDIBitsToDevice(0, 0, static_cast<DWORD>(tileWidth), static_cast<DWORD>(tileHeight), 0, 0, 0,
                                 static_cast<UINT>(tileHeight), base + layout.pixelOffset,
                                 reinterpret_cast<const BITMAPINFO*>(base + layout.infoOffset), DIB_RGB_COLORS);
        // Tiles start at the client origin rather than the clip box, so repainted parts line up
        // with the rest; a tile is skipped only when its top-left and the point just past its
        // bottom-right both lie in m_viewRect, and PtInRect leaves out the right and bottom edges,
        // so a tile ending exactly on the view's edge is still drawn.
        for (int y = 0; y < clip.bottom; y += tileHeight) {
            for (int x = 0; x < clip.right; x += tileWidth) {
                const POINT topLeft{x, y};
                const POINT bottomRight{x + tileWidth, y + tileHeight};
                if (PtInRect(&m_viewRect, topLeft) && PtInRect(&m_viewRect, bottomRight))
                    continue;
                dc->BitBlt(x, y, tileWidth, tileHeight, &memory, 0, 0, SRCCOPY);
            }
        }
        if (palette)
            memory.SelectPalette(oldMemoryPalette, FALSE);
        memory.SelectObject(oldBitmap);
    }
    // data cannot be null here, since bytes came from it.
    FreeResource(data);
    if (palette)
        dc->SelectPalette(oldPalette, FALSE);
}
