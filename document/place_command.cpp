/*
 * Moves the selected bricks by dragging in a pane. BeginDrag turns the press into a grid point and
 * draws the outline. DragTo follows the mouse on the main axis, or on the alternate axis while the
 * space bar is down, moving the blinker and the ground outline. EndDrag works out the whole-grid
 * offset, refuses any drop that leaves the 16-bit grid, and moves the moveable selected bricks
 * under a checkpoint. m_offset then holds the opposite step, so each Toggle moves the bricks back
 * or forth. SelectClicked handles a plain click.
 */
#include "document/place_command.h"

#include <climits>
#include <memory>

#include "document/dizado_doc.h"
#include "document/edit_checkpoint.h"
#include "document/mouse_pane.h"
#include "foundation/sound_player.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "model/brick_set_lists.h"
#include "platform/core/hooks.h"
#include "platform/gdi/dc.h"

namespace {

// Every outline fill uses this value. DragTo and EndDrag erase the outline by filling the same
// rows again.
constexpr COLORREF kInvert = static_cast<COLORREF>(-1);
constexpr int kVirtualKeySpace = 0x20;

// The selected bricks of the drop; only the moveable ones move.
class CDraggedBrickList : public CNudgeBrickList {
public:
    explicit CDraggedBrickList(CBrickGroup* root) : CNudgeBrickList(root) {}

    // Only moveable bricks take the offset. The others stay in the set and are still kept by the
    // checkpoint.
    BOOL AcceptBrickForApply(CBrick* brick, LPARAM) override { return brick->IsMoveableFlag(); }

    // Whether every moveable brick, moved by the offset, keeps its box on the
    // 16-bit grid.
    BOOL FitsGrid(const int offset[3]) const
    {
        for (int i = 0; i < GetSize(); ++i) {
            auto* brick = dynamic_cast<CBrick*>(GetAt(i));
            if (!brick || !brick->IsMoveableFlag())
                continue;
            const CBox3D& box = brick->GetWorldBox();
            for (int axis = 0; axis < 3; ++axis) {
                // The sums are made in int, so they cannot wrap before the test: a box whose
                // maximum X is 32760, moved by 10, gives 32770 > SHRT_MAX and refuses the drop.
                const int low = box.Min()[axis] + offset[axis];
                const int high = box.Max()[axis] + offset[axis];
                if (low < SHRT_MIN || high > SHRT_MAX)
                    return FALSE;
            }
        }
        return TRUE;
    }
};

CPoint3D OnGround(CPoint3D p)
{
    // With the height dropped, two projected points differ only by their ground position.
    p.Z() = 0;
    return p;
}

}  // namespace

CPlaceDizadoCommand::CPlaceDizadoCommand(IMousePane* pane, WORD label, SHORT mainAxis, SHORT alternateAxis)
    : CDragCommand(label),
      m_pPane(pane),
      m_pRoot(pane->GetMouseDocument()->GetBrickList()),
      m_nMainAxis(mainAxis),
      m_nAlternateAxis(alternateAxis)
{
}

CPlaceDizadoCommand::~CPlaceDizadoCommand()
{
    delete m_pDraggedSet;
}

void CPlaceDizadoCommand::SelectClicked(UINT keyFlags, CBrick* brick)
{
    if (!brick)
        return;
    const BOOL shift = (keyFlags & 4) != 0;
    CPaneHold hold(m_pRoot, CPaneHold::rebuild);
    // Without shift, a click on an unselected brick first clears every other selection. A click on
    // a brick that is already selected keeps the selection.
    if (!brick->IsSelectedFlag() && !shift)
        m_pRoot->SelectAll(FALSE);
    // A brick inside a group is selected through its outer group as a whole. With shift, the group
    // is turned on when nothing in it is selected and off otherwise.
    CBrickGroup* outer = brick->GetOuterGroup();
    if (!outer) {
        if (!shift)
            brick->SetSelected(brick->IsSelectableFlag());
        else
            brick->SetSelected(!brick->IsSelectedFlag() && brick->IsSelectableFlag());
        return;
    }
    if (!shift)
        outer->SelectAll(TRUE);
    else
        outer->SelectAll(!outer->HasSelection());
}

SHORT CPlaceDizadoCommand::AxisNow(BOOL async) const
{
    const SHORT state = async ? GetAsyncKeyState(kVirtualKeySpace) : GetKeyState(kVirtualKeySpace);
    // The high bit of the key state means the key is down. The async read gives the key now; the
    // other gives the state as of the current message.
    return (state & 0x8000) ? m_nAlternateAxis : m_nMainAxis;
}

void CPlaceDizadoCommand::BeginDrag(CDC* dc, int x, int y)
{
    CDragCommand::BeginDrag(dc, x, y);
    m_pPane->ScreenToGrid(&m_startGrid, x, y, 0, m_nMainAxis);
    m_currentGrid = m_startGrid;
    m_pPane->BuildListRegion(&m_outline);
    m_pDC = dc;
    m_outline.FillRows(m_pDC, kInvert);
}

void CPlaceDizadoCommand::DragTo(int x, int y, int, int, int, int)
{
    const SHORT axis = AxisNow(TRUE);
    CPoint3D next;
    m_pPane->ScreenToGrid(&next, x, y, m_currentGrid[axis], axis);
    if (next == m_currentGrid)
        return;
    POINT a;
    POINT b;
    m_pPane->ProjectPoint(&a, next);
    m_pPane->ProjectPoint(&b, m_currentGrid);
    // The blinker follows the full 3D step as the screen sees it, height included.
    m_pPane->MoveBlinker(a.x - b.x, a.y - b.y);
    // The footprint stays on the ground while the bricks go up and down.
    m_pPane->ProjectPoint(&a, OnGround(next));
    m_pPane->ProjectPoint(&b, OnGround(m_currentGrid));
    // The outline is redrawn only when the ground projection moves: it is erased at the old place,
    // shifted, and drawn at the new one.
    if (a.x != b.x || a.y != b.y) {
        m_outline.FillRows(m_pDC, kInvert);
        m_outline.OffsetX(static_cast<SHORT>(a.x - b.x));
        m_outline.OffsetY(static_cast<SHORT>(a.y - b.y));
        m_outline.FillRows(m_pDC, kInvert);
    }
    m_currentGrid = next;
}

void CPlaceDizadoCommand::EndDrag(int x, int y, int lastX, int lastY, int startX, int startY)
{
    CDragCommand::EndDrag(x, y, lastX, lastY, startX, startY);
    // A last DragTo brings the current point up to the release before the outline is erased.
    DragTo(x, y, lastX, lastY, startX, startY);
    m_outline.FillRows(m_pDC, kInvert);
    const SHORT axis = AxisNow(FALSE);
    // The end point takes its axis from the key state of this message, not from the async state
    // that DragTo used.
    m_pPane->ScreenToGrid(&m_endGrid, x, y, m_currentGrid[axis], axis);
    const int offset[3] = {m_endGrid.X() - m_startGrid.X(), m_endGrid.Y() - m_startGrid.Y(),
                           m_endGrid.Z() - m_startGrid.Z()};
    // A drop where the drag began changes nothing, and no set is made.
    if (offset[0] == 0 && offset[1] == 0 && offset[2] == 0)
        return;
    std::unique_ptr<CDraggedBrickList> set(new CDraggedBrickList(m_pRoot));
    set->Collect(0);
    // A drop that would carry a brick off the grid is refused as a bad click
    // is, rather than wrapped to the far side of the model.
    if (!set->FitsGrid(offset)) {
        MessageBeep(0);
        return;
    }
    // A drop tried again after a failure replaces the set of the first try.
    delete m_pDraggedSet;
    m_pDraggedSet = set.release();
    m_offset = CPoint3D(offset[0], offset[1], offset[2]);
    try {
        // ApplyOffset ignores its argument and moves by m_offset, which is why m_offset is set
        // first.
        ApplyOffset(m_offset);
    } catch (...) {
        // The bricks stayed where they were: undo has nothing to move back.
        m_offset = CPoint3D();
        throw;
    }
    // The offset is stored turned round, so the first Toggle moves the bricks back: an offset of
    // (2,0,-1) is kept as (-2,0,1).
    m_offset = CPoint3D() - m_offset;
}

void CPlaceDizadoCommand::ApplyOffset(const CPoint3D&)
{
    // Without a set, no brick moves and no sound plays.
    if (!m_pDraggedSet)
        return;
    {
        // Every brick by the offset or none.
        CEditCheckpoint checkpoint(m_pRoot);
        checkpoint.Keep(*m_pDraggedSet);
        CPaneHold hold(m_pRoot);
        try {
            m_pDraggedSet->ApplyAll(reinterpret_cast<LPARAM>(&m_offset));
        } catch (...) {
            checkpoint.Restore();
            throw;
        }
    }
    // The sound plays only once the move has stood.
    PlaySoundEffect("clik");
}

void CPlaceDizadoCommand::Toggle()
{
    // A zero offset, as after a failed or empty drop, makes Toggle move nothing.
    if (m_offset != CPoint3D()) {
        ApplyOffset(m_offset);
        m_offset = CPoint3D() - m_offset;
    }
    CDragCommand::Toggle();
}
