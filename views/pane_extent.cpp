/*
 * Caches each brick's projected screen rectangle for a pane, so that its bounds and the bricks
 * near a point or area are found without walking the model. Edge maps count every left, top, right
 * and bottom, and their first and last keys give the bounds. Each brick is filed under the 64-unit
 * cells its rectangle covers, or in a large set, or in an empty set. The cache is valid while
 * root, change count and origin match what Rebuild recorded, and Put and Remove keep it in step
 * between rebuilds.
 */
#include "views/pane_extent.h"

#include <algorithm>
#include <limits>

#include "foundation/list_walker.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "views/brick_pane.h"

namespace {

bool IsEmpty(const RECT& r)
{
    // Right and bottom are exclusive, so zero width or height is empty.
    return r.left >= r.right || r.top >= r.bottom;
}

// Screen cells of 64 by 64 units; a rectangle of more cells than this is
// kept apart.
constexpr int kCellShift = 6;
// A rectangle covering more than 256 cells goes into m_large instead.
constexpr long long kMostCells = 256;

long long CellKey(long long column, long long row)
{
    // Column goes in the high 32 bits and the row's low 32 bits below it, so column 1, row 2 gives
    // 0x100000002. The mask keeps a negative row off the column bits.
    return static_cast<long long>((static_cast<unsigned long long>(column) << 32) ^
                                  static_cast<unsigned long long>(row & 0xFFFFFFFFLL));
}

void Count(std::map<LONG, int>& edges, LONG value, int delta)
{
    // A counted multiset whose entries are dropped at zero, so the first and last keys are the
    // least and greatest edges still in use.
    auto [at, added] = edges.try_emplace(value, 0);
    at->second += delta;
    if (at->second == 0)
        edges.erase(at);
}

class CRecordingWalker : public CListWalker {
public:
    CRecordingWalker(CBrickPane* pane, std::unordered_map<const CBrick*, RECT>& rects)
        : CListWalker(pane->GetBrickList()), m_pPane(pane), m_rects(rects)
    {
    }
    // Records each brick's projected rectangle, replacing any earlier one for the same brick, and
    // ignores other items.
    BOOL VisitBrick(CObject* item) override
    {
        if (auto* brick = dynamic_cast<CBrick*>(item)) {
            RECT r;
            m_pPane->ProjectBox(&r, brick->GetWorldBox());
            m_rects[brick] = r;
        }
        return FALSE;
    }

private:
    CBrickPane* m_pPane;
    std::unordered_map<const CBrick*, RECT>& m_rects;
};

}  // namespace

bool CPaneExtent::IsCurrent(CBrickPane* pane) const
{
    const CBrickGroup* root = pane->GetBrickList();
    const POINT origin = pane->GetOrigin();
    // A null root is never current.
    return m_bValid && root == m_pRoot && root && root->GetTreeChanges() == m_nTreeChanges &&
           origin.x == m_origin.x && origin.y == m_origin.y;
}

void CPaneExtent::Rebuild(CBrickPane* pane)
{
    m_rects.clear();
    m_lefts.clear();
    m_tops.clear();
    m_rights.clear();
    m_bottoms.clear();
    m_pRoot = pane->GetBrickList();
    // With no root, the rectangles and edge maps are empty and the cache is invalid.
    m_bValid = m_pRoot != nullptr;
    if (!m_bValid)
        return;
    // Change count and origin are recorded before the walk, as IsCurrent compares them.
    m_nTreeChanges = m_pRoot->GetTreeChanges();
    m_origin = pane->GetOrigin();
    m_cells.clear();
    m_large.clear();
    m_empty.clear();
    CRecordingWalker walker(pane, m_rects);
    walker.Walk();
    for (const auto& [brick, r] : m_rects)
        Add(brick, r);
}

template <class Cell>
bool CPaneExtent::ForEachCell(const RECT& r, Cell cell)
{
    // Right and bottom edges are outside the rectangle.
    const long long c0 = static_cast<long long>(r.left) >> kCellShift;
    // Subtracting one picks the last cell actually covered: left 0 with right 64 spans column 0
    // only, while right 65 reaches column 1. The shift rounds negatives down, so -1 falls in cell
    // -1.
    const long long c1 = (static_cast<long long>(r.right) - 1) >> kCellShift;
    const long long r0 = static_cast<long long>(r.top) >> kCellShift;
    const long long r1 = (static_cast<long long>(r.bottom) - 1) >> kCellShift;
    // Too many cells returns false before any is visited, so the callback sees all of the cells or
    // none.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostCells)
        return false;
    for (long long row = r0; row <= r1; ++row)
        for (long long column = c0; column <= c1; ++column)
            cell(CellKey(column, row));
    return true;
}

void CPaneExtent::Add(const CBrick* brick, const RECT& r)
{
    // Empty rectangles are only listed, so they never move the edge maps or bounds.
    if (IsEmpty(r)) {
        m_empty.insert(brick);
        return;
    }
    Count(m_lefts, r.left, 1);
    Count(m_tops, r.top, 1);
    Count(m_rights, r.right, 1);
    Count(m_bottoms, r.bottom, 1);
    if (!ForEachCell(r, [&](long long key) { m_cells[key].push_back(brick); }))
        m_large.insert(brick);
}

void CPaneExtent::Take(const CBrick* brick, const RECT& r)
{
    if (IsEmpty(r)) {
        m_empty.erase(brick);
        return;
    }
    Count(m_lefts, r.left, -1);
    Count(m_tops, r.top, -1);
    Count(m_rights, r.right, -1);
    Count(m_bottoms, r.bottom, -1);
    const bool celled = ForEachCell(r, [&](long long key) {
        const auto at = m_cells.find(key);
        if (at == m_cells.end())
            return;
        auto& list = at->second;
        // The last entry is moved into the freed place, so order within a cell is not kept.
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == brick) {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        }
        if (list.empty())
            m_cells.erase(at);
    });
    // Given the same rectangle that Add saw, ForEachCell answers the same way, so the brick leaves
    // exactly the cells or set it joined.
    if (!celled)
        m_large.erase(brick);
}

void CPaneExtent::Put(CBrickPane* pane, const CBrick* brick)
{
    // A stale cache is left as it is, to be rebuilt whole.
    if (!brick || !IsCurrent(pane))
        return;
    RECT r;
    pane->ProjectBox(&r, brick->GetWorldBox());
    auto [at, added] = m_rects.try_emplace(brick, r);
    // A brick already cached has its old rectangle taken out first, keeping counts and cells
    // balanced.
    if (!added) {
        Take(brick, at->second);
        at->second = r;
    }
    Add(brick, r);
}

void CPaneExtent::Remove(const CBrick* brick)
{
    if (!m_bValid || !brick)
        return;
    if (const auto at = m_rects.find(brick); at != m_rects.end()) {
        Take(brick, at->second);
        m_rects.erase(at);
    }
}

void CPaneExtent::BricksAt(CBrickPane* pane, POINT point, std::vector<CBrick*>* bricks)
{
    bricks->clear();
    if (!pane->GetBrickList())
        return;
    if (!IsCurrent(pane))
        Rebuild(pane);
    auto offer = [&](const CBrick* brick) {
        const auto at = m_rects.find(brick);
        if (at == m_rects.end())
            return;
        const RECT& r = at->second;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            bricks->push_back(const_cast<CBrick*>(brick));
    };
    // Only the one cell under the point and the large bricks are checked, each against its exact
    // rectangle with right and bottom exclusive. Bricks with empty rectangles never match.
    const long long key = CellKey(static_cast<long long>(point.x) >> kCellShift,
                                  static_cast<long long>(point.y) >> kCellShift);
    if (const auto at = m_cells.find(key); at != m_cells.end())
        for (const CBrick* brick : at->second)
            offer(brick);
    for (const CBrick* brick : m_large)
        offer(brick);
}

bool CPaneExtent::BricksInRows(CBrickPane* pane, LONG top, LONG bottom, std::vector<CBrick*>* bricks) const
{
    using Limits = std::numeric_limits<LONG>;
    // Spans the full LONG range, so only the rows limit the search.
    return BricksInRect(pane, RECT{Limits::min(), top, Limits::max(), bottom}, bricks);
}

bool CPaneExtent::BricksInRect(CBrickPane* pane, const RECT& area, std::vector<CBrick*>* bricks) const
{
    bricks->clear();
    // This const query never rebuilds, and false tells the caller the cache could not answer.
    if (!IsCurrent(pane))
        return false;
    // An empty area, or a model holding only empty rectangles, yields just the empty-rectangle
    // bricks.
    if (IsEmpty(area) || m_lefts.empty()) {
        for (const CBrick* brick : m_empty)
            bricks->push_back(const_cast<CBrick*>(brick));
        return true;
    }
    // The cells of the area within the model, unless there are more of them
    // than bricks: then the cells are no short cut.
    const long long c0 = static_cast<long long>(std::max(area.left, m_lefts.begin()->first)) >> kCellShift;
    const long long c1 = (static_cast<long long>(std::min(area.right, m_rights.rbegin()->first)) - 1) >> kCellShift;
    const long long r0 = static_cast<long long>(std::max(area.top, m_tops.begin()->first)) >> kCellShift;
    const long long r1 = (static_cast<long long>(std::min(area.bottom, m_bottoms.rbegin()->first)) - 1) >> kCellShift;
    // With model bounds 0..640 by 0..320 and a larger area, columns 0..9 and rows 0..4 make 50
    // cells, so with 30 bricks this returns false.
    if (r0 <= r1 && c0 <= c1 && static_cast<unsigned long long>((c1 - c0 + 1) * (r1 - r0 + 1)) > m_rects.size())
        return false;
    auto offer = [&](const CBrick* brick) {
        const auto at = m_rects.find(brick);
        if (at == m_rects.end())
            return;
        const RECT& r = at->second;
        if (r.top < area.bottom && r.bottom > area.top && r.left < area.right && r.right > area.left)
            bricks->push_back(const_cast<CBrick*>(brick));
    };
    for (long long row = r0; row <= r1; ++row)
        for (long long column = c0; column <= c1; ++column)
            if (const auto at = m_cells.find(CellKey(column, row)); at != m_cells.end())
                for (const CBrick* brick : at->second)
                    offer(brick);
    for (const CBrick* brick : m_large)
        offer(brick);
    // A brick in several of the cells was offered by each.
    std::sort(bricks->begin(), bricks->end());
    bricks->erase(std::unique(bricks->begin(), bricks->end()), bricks->end());
    // Empty-rectangle bricks are added after the sort and unfiltered, so they are in every answer.
    for (const CBrick* brick : m_empty)
        bricks->push_back(const_cast<CBrick*>(brick));
    return true;
}

RECT CPaneExtent::Get(CBrickPane* pane)
{
    if (!pane->GetBrickList())
        return RECT{0, 0, 0, 0};
    if (!IsCurrent(pane))
        Rebuild(pane);
    if (m_rects.empty())
        return RECT{0, 0, 0, 0};
    // Only empty rectangles: the walk's answer is the first brick's.
    if (m_lefts.empty()) {
        RECT walked;
        // The qualified call takes CBrickPane's own version, not an override.
        pane->CBrickPane::GetDizadoRect(&walked);
        return walked;
    }
    // Least left and top, greatest right and bottom over every non-empty rectangle.
    return RECT{m_lefts.begin()->first, m_tops.begin()->first, m_rights.rbegin()->first, m_bottoms.rbegin()->first};
}
