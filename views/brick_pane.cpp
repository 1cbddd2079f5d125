/*
 * Carries the half of a brick view that does not depend on its projection. Window creation and
 * AttachDocument both register the pane with the brick list, the application notifier and the
 * document; OnDestroyPane takes back only what the flags record. Notifications then drive three
 * pieces of state: the kept extent of brick rectangles, the blinking selection outline built from
 * the selected bricks, and the cursor brick whose region becomes the outline under the mouse.
 * Rebuild and extent holds are counters that defer invalidation, and the held work runs when a
 * counter returns to zero.
 */
#include "views/brick_pane.h"

#include <vector>

#include "document/dizado_doc.h"
#include "foundation/notification_codes.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "model/brick_services.h"
#include "platform/core/hooks.h"
#include "platform/core/tick_count.h"
#include "platform/gdi/dc.h"
#include "platform/ui/app.h"
#include "platform/ui/print.h"
#include "resources/resource_ids.h"
#include "views/mask_cache.h"
#include "views/pane_walkers.h"

IMPLEMENT_DYNAMIC(CBrickPane, CPaneWindow)

BEGIN_MESSAGE_MAP(CBrickPane, CPaneWindow)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_COMMAND(IDM_FILE_PRINT, OnFilePrint)
    ON_COMMAND(IDM_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

constexpr UINT kVirtualKeyControl = 0x11;

}  // namespace

DWORD CBrickPane::TickCount()
{
    // GetTickCount's milliseconds wrap after about 49.7 days; the blinker's unsigned difference
    // carries across the wrap.
    return GetTickCount();
}

int CBrickPane::OnCreate(LPCREATESTRUCT createStruct)
{
    // A failing base creation returns -1 before any listener is registered.
    if (CPaneWindow::OnCreate(createStruct) == -1)
        return -1;
    return OnCreatePane();
}

void CBrickPane::OnDestroy()
{
    CPaneWindow::OnDestroy();
    OnDestroyPane();
}

void CBrickPane::OnInitialUpdate()
{
    CPaneWindow::OnInitialUpdate();
}

void CBrickPane::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CPaneWindow::OnActivateView(activate, activateView, deactiveView);
}

BOOL CBrickPane::OnPreparePrinting(CPrintInfo* info)
{
    return DoPreparePrinting(info);
}

void CBrickPane::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CBrickPane::OnEndPrinting(CDC*, CPrintInfo*) {}

void CBrickPane::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // Only a Control key press with repeat count 1 is passed to the parent. The lParam is rebuilt
    // with the repeat count in the low word and the flags in the high word.
    if (key == kVirtualKeyControl && repeatCount == 1 && GetParent())
        GetParent()->SendMessage(WM_KEYDOWN, key, static_cast<LPARAM>((repeatCount & 0xFFFF) | ((flags & 0xFFFF) << 16)));
    CPaneWindow::OnKeyDown(key, repeatCount, flags);
}

LRESULT CBrickPane::OnHelpHitTest(WPARAM, LPARAM)
{
    return kHelpContext;
}

// The pane owns the cursor brick and deletes it in its destructor.
CBrickPane::CBrickPane() : m_pCursorBrick(new CBrick(nullptr))
{
}

CBrickPane::~CBrickPane()
{
    // Unregisters panes that never had a window, such as attached ones. After OnDestroy the
    // cleared flags make this call do nothing.
    OnDestroyPane();
    delete m_pCursorBrick;
}

CDizadoDoc* CBrickPane::GetDocument() const
{
    return m_pDocument;
}

CBrickGroup* CBrickPane::GetBrickList() const
{
    return m_pDocument ? m_pDocument->GetBrickList() : nullptr;
}

CPalette* CBrickPane::GetPalette() const
{
    return m_pPalette ? m_pPalette : GetBrickServices()->GetPalette();
}

BOOL CBrickPane::AttachDocument(CDizadoDoc* document)
{
    if (!document)
        return FALSE;
    // Joins the document's view list only when the pane has no framework document yet and the
    // document is a new one.
    if (GetDocument() != document && !CView::GetDocument())
        document->AddView(this);
    m_pDocument = document;
    // The kept rectangles describe the previous document's bricks, so they are dropped.
    m_extent.Forget();
    return OnCreatePane() == 0;
}

int CBrickPane::OnCreatePane()
{
    // Window creation finds the document through the view framework; a document attached
    // beforehand is kept.
    if (!m_pDocument)
        m_pDocument = dynamic_cast<CDizadoDoc*>(CView::GetDocument());
    if (!m_pDocument)
        return -1;
    SetNotifyId(NOTIFY_ID_PANE);
    // The flags make repeated calls, such as AttachDocument followed by window creation, register
    // each listener once.
    if (!m_bListensToGroup) {
        m_pDocument->GetBrickList()->AddListener(this);
        m_bListensToGroup = TRUE;
    }
    // Without an application notifier no blink ticks arrive, and the flag stays FALSE so
    // destruction does not unregister.
    if (!m_bListensToApp && GetApplicationNotifier()) {
        GetApplicationNotifier()->AddListener(this);
        m_bListensToApp = TRUE;
    }
    if (!m_bListensToDocument) {
        m_pDocument->AddListener(this);
        m_bListensToDocument = TRUE;
    }
    RebuildCursorBrick();
    return 0;
}

void CBrickPane::OnDestroyPane()
{
    // Only what creation registered is taken back: a creation that failed
    // halfway leaves nothing behind to remove.
    if (m_bListensToGroup && m_pDocument)
        m_pDocument->GetBrickList()->RemoveListener(this);
    if (m_bListensToApp && GetApplicationNotifier())
        GetApplicationNotifier()->RemoveListener(this);
    if (m_bListensToDocument && m_pDocument)
        m_pDocument->RemoveListener(this);
    m_bListensToGroup = m_bListensToApp = m_bListensToDocument = FALSE;
}

void CBrickPane::RebuildCursorBrick()
{
    if (!m_pDocument)
        return;
    SHORT classId = m_pDocument->GetCurrentBrickType();
    // An unknown current class falls back to the built-in class.
    if (!GetBrickServices()->HasBrickClass(classId))
        classId = IDC_BUILTIN_CLASS;
    m_pCursorBrick->SetTypeField(classId);
    m_pCursorBrick->SetPoseField(0);
    m_pCursorBrick->SetOrientationField(static_cast<SHORT>(m_pDocument->GetCurrentOrientationIndex()));
    m_pCursorBrick->Recalc();
    // Placed at the grid origin, so its region is measured from there.
    m_pCursorBrick->ChangePosition(CPoint3D(0, 0, 0));
    // The outline is moved by the cursor brick's own region origin, whatever
    // bricks had their regions built since.
    BuildBrickRegion(&m_cursorBrickRegion, m_pCursorBrick);
    m_cursorAnchor = m_pCursorBrick->GetRegionOrigin();
    UpdateOrigin();
    // Makes the next MoveCursorOutline redraw even at an unchanged point.
    m_bOutlineForced = TRUE;
}

void CBrickPane::OnNotify(UINT senderId, UINT code, LPARAM data)
{
    // Any code from the application is taken as a blink tick.
    if (senderId == NOTIFY_ID_APP) {
        OnBlinkTick();
        return;
    }
    if (senderId == NOTIFY_ID_DOCUMENT && (code == NOTIFY_DOC_ORIENTATION_CHANGED || code == NOTIFY_DOC_CLASS_CHANGED)) {
        RebuildCursorBrick();
        return;
    }
    // Brick codes carry a brick pointer in data; hold codes carry a pointer to a BOOL instead.
    auto* brick = reinterpret_cast<CBrick*>(data);
    // Only the brick list's notifications update the kept extent.
    if (senderId == NOTIFY_ID_LIST)
        KeepExtent(code, brick);
    switch (code) {
    case NOTIFY_BRICK_CREATED:
    case NOTIFY_POSITION_CHANGED:
    case NOTIFY_CLASS_CHANGED:
    case NOTIFY_POSE_CHANGED:
    case NOTIFY_ORIENTATION_CHANGED:
        // Sent by the document, these codes change nothing here.
        if (senderId == NOTIFY_ID_DOCUMENT)
            break;
        // Invalidates the brick's new place, updates the changed area, then rebuilds the selection
        // outline.
        InvalidateBrick(brick);
        UpdateChangedArea();
        RebuildAndRedraw();
        break;
    case NOTIFY_BRICK_DELETING:
    case NOTIFY_BRICK_LEAVING:
    case NOTIFY_POSITION_CHANGING:
    case NOTIFY_CLASS_CHANGING:
    case NOTIFY_COLOR_CHANGING:
    case NOTIFY_POSE_CHANGING:
    case NOTIFY_ORIENTATION_CHANGING:
    case NOTIFY_VISIBLE_CHANGING:
    case NOTIFY_BRICK_BROADCAST:
        // Invalidating before the change covers the old screen area; the matching changed code
        // later covers the new one.
        if (senderId != NOTIFY_ID_DOCUMENT)
            InvalidateBrick(brick);
        break;
    case NOTIFY_BRICK_LEFT:
        RebuildAndRedraw();
        UpdateChangedArea();
        break;
    case NOTIFY_SELECTED_CHANGED:
        RebuildAndRedraw();
        break;
    case NOTIFY_HOLD_REBUILD:
        // TRUE releases one hold and FALSE adds one. A null pointer is ignored.
        if (data)
            HoldRebuild(*reinterpret_cast<const BOOL*>(data));
        break;
    case NOTIFY_HOLD_EXTENT:
        if (data)
            HoldExtent(*reinterpret_cast<const BOOL*>(data));
        break;
    case NOTIFY_DOC_BKCOLOR_CHANGED:
        InvalidateAll();
        break;
    default:
        break;
    }
}

void CBrickPane::KeepExtent(UINT code, const CBrick* brick)
{
    switch (code) {
    case NOTIFY_BRICK_CREATED:
    case NOTIFY_BRICK_JOINED:
    case NOTIFY_POSITION_CHANGED:
    case NOTIFY_CLASS_CHANGED:
    case NOTIFY_POSE_CHANGED:
    case NOTIFY_ORIENTATION_CHANGED:
        m_extent.Put(this, brick);
        break;
    case NOTIFY_BRICK_DELETING:
    case NOTIFY_BRICK_LEAVING:
        m_extent.Remove(brick);
        break;
    case NOTIFY_ROOT_DESTROYING:
        m_extent.Forget();
        break;
    default:
        break;
    }
}

void CBrickPane::HoldRebuild(BOOL release)
{
    // Example: 0 holds, hold gives 1 and defers invalidation; the release brings it back to 0,
    // which ends deferral unless extent holds remain, and rebuilds.
    m_nRebuildHolds = static_cast<SHORT>(m_nRebuildHolds + (release ? -1 : 1));
    DeferInvalidation(m_nRebuildHolds > 0 || m_nExtentHolds > 0);
    if (m_nRebuildHolds == 0)
        RebuildAndRedraw();
}

void CBrickPane::HoldExtent(BOOL release)
{
    m_nExtentHolds = static_cast<SHORT>(m_nExtentHolds + (release ? -1 : 1));
    DeferInvalidation(m_nRebuildHolds > 0 || m_nExtentHolds > 0);
    if (m_nExtentHolds == 0)
        UpdateChangedArea();
}

void CBrickPane::RebuildAndRedraw()
{
    // While held, the rebuild is skipped; the release that reaches zero runs it.
    if (m_nRebuildHolds != 0 || !m_pDocument)
        return;
    // Erases and empties the old outline first, so deselecting everything also removes it from the
    // screen.
    m_blinker.SetTarget(this, nullptr);
    if (GetBrickList() && GetBrickList()->GetCachedSelectedDeep() == 0)
        return;
    // The groups keep their selected bricks: they are the ones a walk of
    // every brick would find, offered in its order.
    std::vector<CBrick*> selected;
    SelectedInWalkOrder(&selected);
    CRegion region;
    CRegionUnionWalker walker(this, &region);
    for (CBrick* brick : selected)
        walker.Offer(brick);
    walker.Finish();
    const RECT& r = region.GetBounds();
    // A union with no area leaves the blinker empty and hidden as it was.
    if (!region.IsEmpty() && r.right > r.left && r.bottom > r.top) {
        m_blinker.SetTarget(this, &region);
        // SetTarget draws only if already shown; showing draws it the first time.
        m_blinker.Show(TRUE, TRUE);
    }
}

void CBrickPane::SelectedInWalkOrder(std::vector<CBrick*>* bricks)
{
    bricks->clear();
    if (CBrickGroup* root = GetBrickList()) {
        root->GetSelectedBricks(bricks);
        SortInWalkOrder(root, bricks, false);
    }
}

void CBrickPane::MoveBlinker(int dx, int dy)
{
    m_blinker.Offset(dx, dy);
}

void CBrickPane::OnBlinkTick()
{
    // Holds left open past the command (a drag's) must not keep its
    // invalidations from the next paint.
    FlushInvalidation();
    // The idle passes need not come back before the next flip.
    platform::IdleDue(m_blinker.OnTick());
}

void CBrickPane::UpdateOrigin()
{
    const CBox3D& box = m_pCursorBrick->GetWorldBox();
    RECT r;
    ProjectBox(&r, box);
    POINT p;
    ProjectPoint(&p, box.Min());
    const int l = m_cursorBrickRegion.GetLeft();
    const int t = m_cursorBrickRegion.GetTop();
    // Puts the region's left edge at r.left - p.x. Example: l 5, p.x 30, r.left 10 shifts it by
    // -25, leaving the left edge at -20.
    m_cursorBrickRegion.OffsetX(static_cast<SHORT>(-(l + p.x - r.left)));
    m_cursorBrickRegion.OffsetY(static_cast<SHORT>(-(t + p.y - r.top)));
}

void CBrickPane::SetOrigin(int x, int y, BOOL redraw)
{
    const bool moved = x != m_origin.x || y != m_origin.y;
    m_origin = POINT{x, y};
    // The outlines' screen places follow the origin: the cursor outline is
    // drawn at the next placement, the selection outline is built anew.
    m_bOutlineForced = TRUE;
    // The selection outline is rebuilt only on a real move, and only with a document.
    if (moved && m_pDocument)
        RebuildAndRedraw();
    if (redraw)
        InvalidateAll();
}

void CBrickPane::GetDizadoRect(RECT* rect)
{
    *rect = RECT{0, 0, 0, 0};
    if (!m_pDocument)
        return;
    // Unions every brick's rectangle; without a document the rectangle stays all zero.
    CUnionBoundsWalker walker(this, rect);
    walker.Walk();
}

BOOL CBrickPane::HitTest(POINT point, CBrick** brick)
{
    *brick = nullptr;
    if (!m_pDocument)
        return FALSE;
    // Only the bricks whose rectangles hold the point pass the walk's first
    // test; they are offered to its visit in the order the walk meets them.
    std::vector<CBrick*> candidates;
    // The kept extent narrows the search to bricks whose rectangles hold the point.
    m_extent.BricksAt(this, point, &candidates);
    SortInWalkOrder(GetBrickList(), &candidates, true);
    CHitTestWalker walker(this, brick, point);
    for (CBrick* candidate : candidates)
        walker.Offer(candidate);
    // A hit is whatever brick the walker stored.
    return *brick != nullptr;
}

void CBrickPane::SetExtent(const RECT&) {}

void CBrickPane::GetDefaultPair(SHORT* mainAxis, SHORT* alternateAxis)
{
    *mainAxis = 2;
    *alternateAxis = 1;
}

void CBrickPane::XorCursorOutline()
{
    // An empty outline draws nothing, but the flag below still flips, so it follows the calls, not
    // the pixels.
    if (!m_cursorOutline.IsEmpty()) {
        WithDeviceDC([this](CDC* dc) { m_cursorOutline.DrawOutline(dc, static_cast<COLORREF>(-1), 2, RGB(0, 0, 0)); });
    }
    m_bOutlineDrawn = !m_bOutlineDrawn;
}

void CBrickPane::ShowCursorOutline(BOOL on)
{
    // Draws only when the wanted state differs from the screen; hiding erases a drawn outline.
    if ((on ? TRUE : FALSE) != m_bOutlineDrawn)
        XorCursorOutline();
    m_bOutlineActive = on ? TRUE : FALSE;
}

void CBrickPane::MoveCursorOutline(const CPoint3D& point, BOOL valid)
{
    if (!m_bOutlineActive)
        return;
    // The same point does nothing unless the origin or cursor brick changed since.
    if (point == m_lastOutlinePoint && !m_bOutlineForced)
        return;
    // Erases the old outline before it is replaced.
    if (m_bOutlineDrawn)
        XorCursorOutline();
    if (valid) {
        POINT s;
        ProjectPoint(&s, point);
        // The outline is drawn on a device context, so the projected logical point is converted to
        // device units.
        WithClientDC([&s](CDC* dc) { dc->LPtoDP(&s); });
        m_cursorOutline = m_cursorBrickRegion;
        // Example: anchor (-20, -40) and device point (300, 200) offset the copy by (280, 160).
        m_cursorOutline.OffsetX(static_cast<SHORT>(m_cursorAnchor.x + s.x));
        m_cursorOutline.OffsetY(static_cast<SHORT>(m_cursorAnchor.y + s.y));
    } else {
        // An invalid point leaves an empty outline; the draw below then only flips the flag.
        m_cursorOutline.Empty();
    }
    XorCursorOutline();
    m_lastOutlinePoint = point;
    m_bOutlineForced = FALSE;
}

void CBrickPane::BeginCapture()
{
    // Capture starts first, then the outline is shown; EndCapture undoes both in the same order.
    SetPaneCapture();
    ShowCursorOutline(TRUE);
}

void CBrickPane::EndCapture()
{
    ReleasePaneCapture();
    ShowCursorOutline(FALSE);
}

BOOL CBrickPane::BuildListRegion(CRegion*)
{
    return TRUE;
}

BOOL CBrickPane::CompareDrawOrder(const CBox3D&, const CBox3D&)
{
    return FALSE;
}

void CBrickPane::ProjectXYZ(POINT* out, int, int, int)
{
    *out = POINT{0, 0};
}

void CBrickPane::ProjectPoint(POINT* out, const CPoint3D&)
{
    *out = POINT{0, 0};
}

void CBrickPane::ScreenToGrid(CPoint3D* out, int, int, int, int)
{
    *out = CPoint3D(0, 0, 0);
}

void CBrickPane::BuildBrickRegion(CRegion* out, CBrick*)
{
    out->SetRect(0, 0, 2, 2);
}

CRegion CBrickPane::BuildBoxRegion(const CBox3D&)
{
    m_workRegion.SetRect(0, 0, 2, 2);
    return m_workRegion;
}

void CBrickPane::ProjectBox(RECT*, const CBox3D&) {}

void CBrickPane::GetDepthBox(CBox3D* out, const CBox3D&)
{
    *out = CBox3D();
}

void CBrickPane::ReportPaintFailure()
{
    if (m_bPaintFailureShown)
        return;
    // Set before the message box, so a failure while it is open does not show a second one.
    m_bPaintFailureShown = TRUE;
    AfxMessageBox("The model could not be drawn completely.", MB_OK);
}

void CBrickPane::PaintLayer(const std::function<void()>& layer)
{
    try {
        layer();
    } catch (...) {
        ReportPaintFailure();
    }
}
