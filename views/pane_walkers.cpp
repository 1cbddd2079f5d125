/*
 * Answers the pane's geometric questions by visiting bricks: each walker's VisitBrick filters a
 * brick, asks the pane for its projection or region, and folds the answer into a target the caller
 * owns (a brick pointer, selection flags, a CRegion or a RECT). The region walkers feed a
 * CRegionAccumulator while walking and unite it into the target only once Walk has ended, or when
 * a caller that offered bricks itself calls Finish. SortInWalkOrder lets such a caller put its
 * bricks in the order a walk would meet them, so that offering them gives what walking would.
 */
#include "views/pane_walkers.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/region.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "views/brick_pane.h"

BOOL RectsMeet(const RECT& a, const RECT& b)
{
    // Strict comparisons: rectangles that only share an edge do not meet, and an empty rectangle
    // meets nothing.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

BOOL PointInRect(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void UnionRects(RECT* target, const RECT& other)
{
    // An empty rectangle has no pixels and must not stretch the union: an empty target {0,0,0,0}
    // united with {2,3,5,6} becomes {2,3,5,6}, not {0,0,5,6}.
    const bool targetEmpty = target->left >= target->right || target->top >= target->bottom;
    const bool otherEmpty = other.left >= other.right || other.top >= other.bottom;
    if (otherEmpty)
        return;
    if (targetEmpty) {
        *target = other;
        return;
    }
    target->left = std::min(target->left, other.left);
    target->top = std::min(target->top, other.top);
    target->right = std::max(target->right, other.right);
    target->bottom = std::max(target->bottom, other.bottom);
}

BOOL RegionCanHold(CBrickPane* pane, const CBox3D& box)
{
    // Room to spare for a picture's mask reaching past its box.
    constexpr LONG kLimit = 30000;
    RECT r{0, 0, 0, 0};
    pane->ProjectBox(&r, box);
    // The limit stays below the 16-bit range of 32767 on all four sides.
    return r.left > -kLimit && r.top > -kLimit && r.right < kLimit && r.bottom < kLimit;
}

// The answer starts null, so a point over no brick leaves it null.
CHitTestWalker::CHitTestWalker(CBrickPane* pane, CBrick** brick, POINT point)
    : CListWalker(pane->GetBrickList(), TRUE, TRUE, TRUE), m_pPane(pane), m_ppBrick(brick), m_point(point)
{
    *m_ppBrick = nullptr;
}

BOOL CHitTestWalker::VisitBrick(CObject* item)
{
    auto* brick = dynamic_cast<CBrick*>(item);
    if (!brick)
        return FALSE;
    const CBox3D& box = brick->GetWorldBox();
    RECT rect;
    // The cheapest test runs first: the projected rectangle, then the box's region, and only then
    // the brick's own region.
    m_pPane->ProjectBox(&rect, box);
    if (!PointInRect(rect, m_point))
        return FALSE;
    if (!m_pPane->BuildBoxRegion(box).PtInRegion(m_point))
        return FALSE;
    CRegion region;
    m_pPane->BuildBrickRegion(&region, brick);
    if (!region.PtInRegion(m_point))
        return FALSE;
    // A later brick replaces the kept one only when CompareDrawOrder answers true, so on an equal
    // order the first brick met stays.
    if (!*m_ppBrick || m_pPane->CompareDrawOrder(box, m_bestBox)) {
        *m_ppBrick = brick;
        m_bestBox = box;
    }
    return FALSE;
}

void SortInWalkOrder(CBrickGroup* root, std::vector<CBrick*>* bricks, bool backward)
{
    // Each brick's way down from the root: the place of every group in its
    // parent's sub-groups, then (after all of them) its own place, which the
    // list stamps give. A group's own bricks come before its sub-groups.
    struct Keyed {
        std::vector<long long> path;
        CBrick* brick;
    };
    // Bricks of the root's own list alone: their stamps are their order.
    if (std::all_of(bricks->begin(), bricks->end(), [root](const CBrick* b) { return b->GetOwner() == root; })) {
        std::sort(bricks->begin(), bricks->end(), [backward](const CBrick* a, const CBrick* b) {
            return backward ? a->GetListStamp() > b->GetListStamp() : a->GetListStamp() < b->GetListStamp();
        });
        return;
    }
    std::vector<Keyed> keyed;
    keyed.reserve(bricks->size());
    std::unordered_map<const CBrickGroup*, long long> places;
    for (CBrick* brick : *bricks) {
        Keyed k{{}, brick};
        CBrickGroup* group = brick->GetOwner();
        // A brick's own place sorts before every sub-group's (2 * place + 1).
        k.path.push_back(2 * static_cast<long long>(brick->GetListStamp() & 0x3FFFFFFFFFFFFFFFULL));
        bool inTree = false;
        while (group) {
            CBrickGroup* parent = group->GetParent();
            if (!parent) {
                inTree = group == root;
                break;
            }
            // Each group's place is found once and cached, so a parent's sub-group list is scanned
            // once per group and not once per brick.
            auto [at, added] = places.try_emplace(group, -1);
            if (added)
                for (int i = 0; i < parent->GetSubGroupCount(); ++i)
                    if (parent->GetSubGroupAt(i) == group)
                        at->second = i;
            k.path.push_back(2 * at->second + 1);
            group = parent;
        }
        if (!inTree)
            continue;
        // The path was gathered from the brick upward. Example: a brick with stamp 5 in sub-group
        // 2 of the root gives [10, 5], reversed to [5, 10]; a root brick with stamp 7 gives [14],
        // and 14, being even, sorts before 5.
        std::reverse(k.path.begin(), k.path.end());
        keyed.push_back(std::move(k));
    }
    // A brick's key ends where its group's sub-groups' keys go on: at the
    // first difference, an own brick (even) sorts before a sub-group (odd).
    auto before = [backward](const Keyed& a, const Keyed& b) {
        const size_t n = std::min(a.path.size(), b.path.size());
        for (size_t i = 0; i < n; ++i) {
            if (a.path[i] == b.path[i])
                continue;
            const bool aOwn = a.path[i] % 2 == 0, bOwn = b.path[i] % 2 == 0;
            if (aOwn != bOwn)
                return aOwn;
            // Places of the same kind are ordered by value, in the direction asked for.
            return backward ? a.path[i] > b.path[i] : a.path[i] < b.path[i];
        }
        return a.path.size() < b.path.size();
    };
    std::sort(keyed.begin(), keyed.end(), before);
    bricks->clear();
    for (const Keyed& k : keyed)
        bricks->push_back(k.brick);
}

void CHitTestWalker::Offer(CBrick* brick)
{
    // The same test as during a walk, so offered bricks pick the same winner as long as they come
    // in the walk's order.
    VisitBrick(brick);
}

CMarqueeSelectWalker::CMarqueeSelectWalker(CBrickPane* pane, const RECT& rect, BOOL toggle)
    : CListWalker(pane->GetBrickList()), m_pPane(pane), m_rect(rect), m_bToggle(toggle)
{
}

BOOL CMarqueeSelectWalker::RectInRect(const RECT& inner, const RECT& outer)
{
    return PointInRect(outer, POINT{inner.left, inner.top}) && PointInRect(outer, POINT{inner.right, inner.bottom});
}

BOOL CMarqueeSelectWalker::VisitBrick(CObject* item)
{
    auto* brick = dynamic_cast<CBrick*>(item);
    if (!brick)
        return FALSE;
    // The old state is read before any change: toggling flips it, and outside the band it decides
    // whether to clear.
    const BOOL was = brick->IsSelectedFlag();
    CRegion region;
    const BOOL held = RegionCanHold(m_pPane, brick->GetWorldBox());
    // A brick whose region cannot be held counts as outside the band.
    if (held)
        m_pPane->BuildBrickRegion(&region, brick);
    if (held && RectInRect(region.GetBounds(), m_rect)) {
        // An unselectable brick inside the band is always set unselected, even when it is toggled.
        const BOOL selected = (m_bToggle ? !was : TRUE) && brick->IsSelectableFlag();
        brick->UpdateSelected(selected);
    } else if (!m_bToggle && was) {
        brick->UpdateSelected(FALSE);
    }
    return FALSE;
}

BOOL CMarqueeSelectWalker::WalkGroup(CWalkableGroup* walkable)
{
    auto* group = dynamic_cast<CBrickGroup*>(walkable);
    // The root group, and anything that is not a brick group, is walked the default way; only a
    // sub-group is judged by its united outline.
    if (!group || !group->GetParent())
        return WalkGroupDefault(walkable);
    const BOOL was = group->CountSelectedGroups() + group->CountSelectedDizado() > 0;
    CRegion region;
    CGroupRegionWalker regions(m_pPane, group, &region);
    regions.Walk();
    // One brick left out keeps the whole group from counting as inside, since its outline would be
    // incomplete.
    if (!regions.LeftOut() && RectInRect(region.GetBounds(), m_rect))
        group->SelectAll(m_bToggle ? !was : TRUE);
    else if (!m_bToggle && was)
        group->SelectAll(FALSE);
    return FALSE;
}

void CRegionAccumulator::Add(const CRegion& region)
{
    // Empty regions are skipped so that they take up no level.
    if (region.IsEmpty())
        return;
    m_parts.push_back(Part{region, 0});
    // Example: three regions leave levels [1, 0]; a fourth adds a 0, which merges into [1, 1] and
    // then into [2].
    while (m_parts.size() >= 2 && m_parts[m_parts.size() - 2].level == m_parts.back().level) {
        Part& below = m_parts[m_parts.size() - 2];
        below.region.Union(below.region, m_parts.back().region);
        ++below.level;
        m_parts.pop_back();
    }
}

void CRegionAccumulator::Finish(CRegion* target)
{
    while (!m_parts.empty()) {
        // The target's existing pixels are kept, and the parts are emptied, so the accumulator can
        // be used again.
        target->Union(*target, m_parts.back().region);
        m_parts.pop_back();
    }
}

CGroupRegionWalker::CGroupRegionWalker(CBrickPane* pane, CBrickGroup* group, CRegion* target)
    : CListWalker(group), m_pPane(pane), m_pTarget(target)
{
}

BOOL CGroupRegionWalker::Walk()
{
    // The union is made only after the walk, whether or not the walk stopped.
    const BOOL stopped = CListWalker::Walk();
    m_parts.Finish(m_pTarget);
    return stopped;
}

BOOL CGroupRegionWalker::VisitBrick(CObject* item)
{
    auto* brick = dynamic_cast<CBrick*>(item);
    if (!brick)
        return FALSE;
    if (!RegionCanHold(m_pPane, brick->GetWorldBox())) {
        // The brick adds nothing, but the flag records that the target is incomplete.
        m_bLeftOut = TRUE;
        return FALSE;
    }
    CRegion region;
    m_pPane->BuildBrickRegion(&region, brick);
    m_parts.Add(region);
    return FALSE;
}

CRegionUnionWalker::CRegionUnionWalker(CBrickPane* pane, CRegion* target)
    : CListWalker(pane->GetBrickList()), m_pPane(pane), m_pTarget(target)
{
}

BOOL CRegionUnionWalker::Walk()
{
    const BOOL stopped = CListWalker::Walk();
    m_parts.Finish(m_pTarget);
    return stopped;
}

BOOL CRegionUnionWalker::VisitBrick(CObject* item)
{
    auto* brick = dynamic_cast<CBrick*>(item);
    // Unlike the group walker, bricks beyond the limits are dropped without any record.
    if (!brick || !brick->IsSelectedFlag() || !RegionCanHold(m_pPane, brick->GetWorldBox()))
        return FALSE;
    CRegion region;
    m_pPane->BuildBrickRegion(&region, brick);
    m_parts.Add(region);
    return FALSE;
}

CBrickRegionWalker::CBrickRegionWalker(CBrickPane* pane, CRegion* target)
    : CListWalker(pane->GetBrickList()), m_pPane(pane), m_pTarget(target)
{
}

BOOL CBrickRegionWalker::VisitBrick(CObject* item)
{
    auto* brick = dynamic_cast<CBrick*>(item);
    if (!brick || !brick->IsSelectedFlag() || !brick->IsMoveableFlag())
        return FALSE;
    CBox3D footprint = brick->GetWorldBox();
    // Flattening both corners to height zero makes the region the brick's shadow on the ground.
    footprint.Min().Z() = 0;
    footprint.Max().Z() = 0;
    if (!RegionCanHold(m_pPane, footprint))
        return FALSE;
    m_parts.Add(m_pPane->BuildBoxRegion(footprint));
    return FALSE;
}

void CBrickRegionWalker::Offer(CBrick* brick)
{
    VisitBrick(brick);
}

void CRegionUnionWalker::Offer(CBrick* brick)
{
    VisitBrick(brick);
}

BOOL CBrickRegionWalker::Walk()
{
    const BOOL stopped = CListWalker::Walk();
    m_parts.Finish(m_pTarget);
    return stopped;
}

CUnionBoundsWalker::CUnionBoundsWalker(CBrickPane* pane, RECT* target)
    : CListWalker(pane->GetBrickList()), m_pPane(pane), m_pTarget(target)
{
}

BOOL CUnionBoundsWalker::VisitBrick(CObject* item)
{
    auto* brick = dynamic_cast<CBrick*>(item);
    if (!brick)
        return FALSE;
    RECT r;
    m_pPane->ProjectBox(&r, brick->GetWorldBox());
    // The first rectangle is copied even if it is empty; UnionRects then replaces an empty target
    // with the first non-empty one. With no bricks, the target is left untouched.
    if (m_bFirst) {
        *m_pTarget = r;
        m_bFirst = FALSE;
    } else {
        UnionRects(m_pTarget, r);
    }
    return FALSE;
}
