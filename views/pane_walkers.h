// Small visitors over the document's brick tree that answer the pane's
// questions: the brick under a point, the bricks inside a rubber band, the
// screen outline of the selection, of a group or of the bricks being dragged,
// and the screen rectangle of the whole model. The pane supplies every
// projection and region, so they work for any pane.
#pragma once

#include <vector>

#include "foundation/geometry3d.h"
#include "foundation/region.h"
#include "foundation/list_walker.h"
#include "platform/core/types.h"

class CBrick;
class CBrickGroup;
class CBrickPane;

// Walks backward, so that of two bricks the draw order cannot tell apart the
// one met first (the later in the tree) is kept.
class CHitTestWalker : public CListWalker {
public:
    CHitTestWalker(CBrickPane* pane, CBrick** brick, POINT point);
    BOOL VisitBrick(CObject* item) override;
    // The visit of one brick, for a caller that offers the bricks in the
    // walk's order itself.
    void Offer(CBrick* brick);

private:
    CBrickPane* m_pPane;
    CBrick** m_ppBrick;
    POINT m_point;
    CBox3D m_bestBox;
};

// Puts bricks in the order a walk from `root` visits them (forward: a
// group's bricks first to last, then its sub-groups first to last; backward
// the other way round in both), dropping those that do not hang below it.
void SortInWalkOrder(CBrickGroup* root, std::vector<CBrick*>* bricks, bool backward);

class CMarqueeSelectWalker : public CListWalker {
public:
    CMarqueeSelectWalker(CBrickPane* pane, const RECT& rect, BOOL toggle);
    BOOL VisitBrick(CObject* item) override;
    BOOL WalkGroup(CWalkableGroup* group) override;
    // Both corners inside the outer rectangle, right and bottom edges excluded.
    static BOOL RectInRect(const RECT& inner, const RECT& outer);

private:
    CBrickPane* m_pPane;
    RECT m_rect;
    BOOL m_bToggle;
};

// Unites many regions at a cost that grows as n log n, not n squared: equal
// sized partial unions are united pairwise, as a binary counter adds. Union
// does not depend on the order: the same pixels come out.
class CRegionAccumulator {
public:
    void Add(const CRegion& region);
    // Unites everything added into `target`.
    void Finish(CRegion* target);

private:
    struct Part {
        CRegion region;
        int level;
    };
    std::vector<Part> m_parts;
};

class CGroupRegionWalker : public CListWalker {
public:
    CGroupRegionWalker(CBrickPane* pane, CBrickGroup* group, CRegion* target);
    BOOL Walk() override;
    BOOL VisitBrick(CObject* item) override;
    // Some brick of the group lies beyond what a region holds: the target
    // does not show the whole group.
    BOOL LeftOut() const { return m_bLeftOut; }

private:
    CBrickPane* m_pPane;
    CRegion* m_pTarget;
    CRegionAccumulator m_parts;
    BOOL m_bLeftOut = FALSE;
};

// The selected bricks' regions. A caller that knows the selected bricks
// offers them in the walk's order instead of walking, then finishes.
class CRegionUnionWalker : public CListWalker {
public:
    CRegionUnionWalker(CBrickPane* pane, CRegion* target);
    BOOL Walk() override;
    BOOL VisitBrick(CObject* item) override;
    void Offer(CBrick* brick);
    void Finish() { m_parts.Finish(m_pTarget); }

private:
    CBrickPane* m_pPane;
    CRegion* m_pTarget;
    CRegionAccumulator m_parts;
};

// The ground footprints of the selected moveable bricks; offered bricks as
// above.
class CBrickRegionWalker : public CListWalker {
public:
    CBrickRegionWalker(CBrickPane* pane, CRegion* target);
    BOOL Walk() override;
    BOOL VisitBrick(CObject* item) override;
    void Offer(CBrick* brick);
    void Finish() { m_parts.Finish(m_pTarget); }

private:
    CBrickPane* m_pPane;
    CRegion* m_pTarget;
    CRegionAccumulator m_parts;
};

class CUnionBoundsWalker : public CListWalker {
public:
    CUnionBoundsWalker(CBrickPane* pane, RECT* target);
    BOOL VisitBrick(CObject* item) override;

private:
    CBrickPane* m_pPane;
    RECT* m_pTarget;
    BOOL m_bFirst = TRUE;
};

// Rectangle helpers of the pane code: half-open, as the system's own.
BOOL RectsMeet(const RECT& a, const RECT& b);
BOOL PointInRect(const RECT& r, POINT p);
void UnionRects(RECT* target, const RECT& other);

// Regions hold 16-bit coordinates: the screen region of a box projected
// beyond them comes back wrapped, somewhere else on the screen. The walkers
// that build regions ask this first, as the hit test asks its 32-bit
// projected rectangle first; a box that fails is in no region and inside no
// rubber band.
BOOL RegionCanHold(CBrickPane* pane, const CBox3D& box);
