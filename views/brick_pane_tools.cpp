// The pane's side of editing with the mouse: a press of the left button
// becomes a command according to the document's current tool, tracking
// commands get the mouse until the release, and every command goes through
// the document's edit path (CDizadoDoc::Perform), which keeps it for undo and
// reports a failure. With the new-brick tool the outline of the brick a click
// would place follows the pointer.
#include <map>

#include "document/add_brick_command.h"
#include "document/dizado_doc.h"
#include "document/erase_brick_command.h"
#include "document/erase_group_command.h"
#include "document/marquee_command.h"
#include "document/move_command.h"
#include "document/paint_brick_command.h"
#include "document/pick_up_command.h"
#include "model/brick.h"
#include "platform/gdi/dc.h"
#include "platform/ui/cursor.h"
#include "resources/resource_ids.h"
#include "views/brick_pane.h"
#include "views/pane_mouse_site.h"
#include "views/pane_walkers.h"

namespace {


// Tool cursors, loaded once each: a missing or damaged resource shows the arrow.
HCURSOR ToolCursor(UINT id)
{
    // Each id keeps its handle for the life of the program, including the arrow used in its place,
    // so a failed load is not tried again.
    static std::map<UINT, HCURSOR> loaded;
    auto found = loaded.find(id);
    if (found == loaded.end()) {
        // Id zero skips the resource lookup and falls through to the arrow.
        HCURSOR cursor = id ? LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)) : nullptr;
        if (!cursor)
            cursor = LoadCursor(nullptr, IDC_ARROW);
        found = loaded.emplace(id, cursor).first;
    }
    return found->second;
}

}  // namespace

// --- The pane as the commands see it --------------------------------------------------

CDizadoDoc* CPaneMouseSite::GetMouseDocument()
{
    // Each CPaneMouseSite member forwards to the pane held in m_pPane; the commands reach the pane
    // only through these calls.
    return m_pPane->GetDocument();
}

CWnd* CPaneMouseSite::GetMouseWindow()
{
    return m_pPane;
}

void CPaneMouseSite::PrepareMouseDC(CDC* dc)
{
    m_pPane->OnPrepareDC(dc);
}

BOOL CPaneMouseSite::HitTest(POINT point, CBrick** brick)
{
    return m_pPane->HitTest(point, brick);
}

void CPaneMouseSite::ScreenToGrid(CPoint3D* out, int x, int y, int value, int axis)
{
    m_pPane->ScreenToGrid(out, x, y, value, axis);
}

void CPaneMouseSite::ProjectPoint(POINT* out, const CPoint3D& point)
{
    m_pPane->ProjectPoint(out, point);
}

BOOL CPaneMouseSite::BuildListRegion(CRegion* region)
{
    return m_pPane->BuildListRegion(region);
}

void CPaneMouseSite::MoveBlinker(int dx, int dy)
{
    m_pPane->MoveBlinker(dx, dy);
}

void CPaneMouseSite::SelectInRect(const RECT& rect, BOOL extend)
{
    // The extend flag goes to the walker as given; the marquee walker does the selecting.
    CMarqueeSelectWalker walker(m_pPane, rect, extend);
    walker.Walk();
}

// --- Messages -----------------------------------------------------------------------------

void CBrickPane::OnLButtonDown(UINT flags, CPoint point)
{
    // The press arrives in device pixels; the tools, hit tests and commands all take logical
    // coordinates, so it is converted once through a client DC.
    POINT logical = point;
    WithClientDC([&logical](CDC* dc) { dc->DPtoLP(&logical); });
    // EndCapture runs on every press, before the document is even checked.
    EndCapture();
    if (!m_pDocument)
        return;
    // Shift with Control picks up whatever the current tool is.
    if ((flags & MK_SHIFT) && (flags & MK_CONTROL)) {
        // Never the undo record: it changes only the document's choices.
        CPaneMouseSite site(this);
        CPickUpCommand pickUp(&site, logical.x, logical.y);
        pickUp.Do();
        return;
    }
    // A tool not listed here leaves the press unused.
    switch (m_pDocument->GetCurrentTool()) {
    case IDM_TOOL_SELECT:
        OnSelectTool(logical, flags);
        break;
    case IDM_TOOL_PAINT:
        OnPaintTool(logical, flags);
        break;
    case IDM_TOOL_NEW_BRICK:
        OnNewBrickTool(logical, flags);
        break;
    case IDM_TOOL_ERASE:
        OnEraseTool(logical, flags);
        break;
    default:
        break;
    }
}

void CBrickPane::OnMouseMove(UINT flags, CPoint point)
{
    if (m_pDocument && m_pDocument->GetCurrentTool() == IDM_TOOL_NEW_BRICK) {
        POINT screen = point;
        ClientToScreen(&screen);
        RECT client;
        GetClientRect(&client);
        ClientToScreen(&client);
        // The client-rectangle test alone would also pass when another window covers the pane, so
        // the window under the pointer must be this pane too.
        const BOOL over = CWnd::WindowFromPoint(screen) == this && PtInRect(&client, screen);
        if (!m_bOutlineActive && over) {
            // While a paint is pending, no new outline capture starts; the outline is still moved
            // below.
            if (!m_bPaintPending)
                BeginCapture();
        } else if (m_bOutlineActive && !over) {
            EndCapture();
        }
        POINT logical = point;
        WithClientDC([&logical](CDC* dc) { dc->DPtoLP(&logical); });
        TrackNewBrick(logical, flags);
    } else if (m_bOutlineActive) {
        EndCapture();
    }
    // The base handler runs for every move, whatever the tool.
    CPaneWindow::OnMouseMove(flags, point);
}

BOOL CBrickPane::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (hitTest != HTCLIENT || !m_pDocument)
        return CPaneWindow::OnSetCursor(wnd, hitTest, message);
    // A nonzero id from the document wins; zero falls back to the current tool's cursor, and an
    // unknown tool gets IDC_TOOL_OTHER.
    UINT id = m_pDocument->GetToolCursorId();
    if (!id) {
        // No tool chosen yet: the cursor of the tool the document starts with.
        switch (m_pDocument->GetCurrentTool()) {
        case IDM_TOOL_SELECT:
            id = IDC_TOOL_SELECT;
            break;
        case IDM_TOOL_PAINT:
            id = IDC_TOOL_PAINT;
            break;
        case IDM_TOOL_NEW_BRICK:
            id = IDC_TOOL_NEW_BRICK;
            break;
        case IDM_TOOL_ERASE:
            id = IDC_TOOL_ERASE;
            break;
        default:
            id = IDC_TOOL_OTHER;
            break;
        }
    }
    SetCursor(ToolCursor(id));
    return TRUE;
}

// --- Tools ---------------------------------------------------------------------------------

void CBrickPane::OnSelectTool(POINT point, UINT keyFlags)
{
    CBrick* brick = nullptr;
    // A press on a brick that is not selectable does nothing: it neither moves nor starts a
    // marquee. Only a press on empty space starts a marquee.
    if (HitTest(point, &brick) && brick) {
        if (brick->IsSelectableFlag())
            TrackMove(point, keyFlags);
        return;
    }
    TrackMarquee(point, keyFlags);
}

void CBrickPane::TrackMarquee(POINT point, UINT keyFlags)
{
    CPaneMouseSite site(this);
    // Perform receives a factory, not a command. The factory captures the stack-held site by
    // reference, so the site must outlive the whole Perform call, tracking included.
    m_pDocument->Perform([&] { return new CMarqueeCommand(&site, keyFlags); },
                         CDizadoDoc::Tracking(&site, point, keyFlags));
}

void CBrickPane::TrackMove(POINT point, UINT keyFlags)
{
    // These defaults are used unless GetDefaultPair overwrites them.
    SHORT mainAxis = 2;
    SHORT alternateAxis = 1;
    GetDefaultPair(&mainAxis, &alternateAxis);
    CPaneMouseSite site(this);
    m_pDocument->Perform([&] { return new CMoveDizadoCommand(&site, keyFlags, mainAxis, alternateAxis); },
                         CDizadoDoc::Tracking(&site, point, keyFlags));
}

void CBrickPane::OnPaintTool(POINT point, UINT)
{
    CBrick* brick = nullptr;
    // Painting needs a hit brick whose colourable flag is set; anything else is ignored.
    if (!HitTest(point, &brick) || !brick || !brick->GetColorableFlag())
        return;
    // The colour is read at the press and captured by value, so the command keeps it even if the
    // document's choice changes later.
    const LONG colour = m_pDocument->GetCurrentColorIndex();
    m_pDocument->Perform([brick, colour] { return new CPaintBrickCommand(brick, colour); });
}

void CBrickPane::OnNewBrickTool(POINT point, UINT keyFlags)
{
    // The blinker is shown before the command tracks the mouse.
    m_blinker.Show(TRUE, TRUE);
    CPaneMouseSite site(this);
    m_pDocument->Perform(
        [&] {
            // The brick type, colour and orientation are read when the factory runs. The
            // orientation index is narrowed to SHORT.
            return new CAddBrickCommand(&site, point.x, point.y, keyFlags, m_pDocument->GetCurrentBrickType(),
                                        m_pDocument->GetCurrentColorIndex(), 0,
                                        static_cast<SHORT>(m_pDocument->GetCurrentOrientationIndex()));
        },
        CDizadoDoc::Tracking(&site, point, keyFlags));
}

void CBrickPane::OnEraseTool(POINT point, UINT)
{
    CBrick* brick = nullptr;
    if (!HitTest(point, &brick) || !brick)
        return;
    CBrickGroup* root = GetBrickList();
    // A brick inside an outer group erases that whole group; a loose brick is erased alone from
    // the root list.
    if (CBrickGroup* outer = brick->GetOuterGroup())
        m_pDocument->Perform([root, outer] { return new CEraseGroupCommand(root, outer); });
    else
        m_pDocument->Perform([root, brick] { return new CEraseBrickCommand(root, brick); });
}

// --- The cursor outline --------------------------------------------------------------------

void CBrickPane::TrackNewBrick(POINT point, UINT)
{
    // Drawing by XOR a second time removes the outline, so a drawn outline is cleared once the
    // tool is no longer new-brick.
    if (!m_pDocument || m_pDocument->GetCurrentTool() != IDM_TOOL_NEW_BRICK) {
        if (m_bOutlineDrawn)
            XorCursorOutline();
        return;
    }
    CBrick* brick = nullptr;
    CPoint3D g;
    if (HitTest(point, &brick) && brick) {
        const CBox3D& box = brick->GetWorldBox();
        // Over a brick, the grid point is taken at the brick's top height on axis 2. The flag
        // passed on says whether that point falls inside the brick's box.
        ScreenToGrid(&g, point.x, point.y, box.Max().Z(), 2);
        MoveCursorOutline(g, box.Contains(g));
    } else {
        // Over empty space, the point is taken at height zero and the flag is always TRUE.
        ScreenToGrid(&g, point.x, point.y, 0, 2);
        MoveCursorOutline(g, TRUE);
    }
}
