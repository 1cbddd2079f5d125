// The fast way of drawing the bricks: the same bricks carve the same regions
// as the walkers decide, so every pixel comes out the same, but
// - the bricks that may lie in front of a brick are looked up in a grid of
//   screen cells instead of walking the whole tree for each brick;
// - regions are row bit masks, kept between paints until a brick changes,
//   and carved by word operations, the bricks most likely to hide one first,
//   stopping when nothing is left;
// - on a 1:1 target the visible pixels are written straight into the surface
//   through a colour table made once per brick.
// Anything the short cuts do not cover (scaled targets, a brick whose picture
// does not check) is drawn through the brick's own drawing with the same
// carved region built the walkers' way. A target that shrinks the drawing (a
// preview) shows only some rows and columns of it: only the bricks that reach
// one of each are drawn, and only those rows are carved.
#include <algorithm>
#include <bit>
#include <limits>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "foundation/region.h"
#include "model/bitmap_check.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/surface.h"
#include "views/brick_pane.h"
#include "views/direct_paint.h"
#include "views/draw_walkers.h"
#include "views/mask_cache.h"
#include "views/pane_walkers.h"

namespace {

using views::DirectPainter;
using views::Mask;

// How far ahead of the brick it looks at a walk over a group asks for the
// next ones.
constexpr int kPrefetchAhead = 8;

struct Group {
    RECT rect;
    int parent;
};

struct Item {
    CBrick* brick;
    RECT rect;
    CBox3D depth;
    int group;
    bool drawn;
    RECT bounds{};      // of the brick's region, once built
    bool empty = true;  // the brick's region holds nothing
};

// The depth boxes' strict overlap, as the boxes' own test gives it.
inline bool Overlap(const CBox3D& a, const CBox3D& b)
{
    return Max16(a.Min().X(), b.Min().X()) < Min16(a.Max().X(), b.Max().X()) &&
           Max16(a.Min().Y(), b.Min().Y()) < Min16(a.Max().Y(), b.Max().Y()) &&
           Max16(a.Min().Z(), b.Min().Z()) < Min16(a.Max().Z(), b.Max().Z());
}

// What a context that shrinks the drawing can show. A brick is drawn one row
// of its region at a time, each run of a row copied onto the device rows from
// the row's mapped top to the next row's and the device columns from the
// run's mapped start to its end: a row that maps to no device row shows
// nothing, and a run shows only when it holds a column that maps to a device
// column. So the pixels come from the rows and columns that show, and from the
// runs of the bricks' carved regions in those rows; a brick that reaches no
// such row takes nothing from them either.
class Sampling {
public:
    void Prepare(CDC* dc)
    {
        m_active = false;
        std::vector<RECT> device;
        if (dc->GetMapMode() == MM_TEXT || dc->GetClipRects(&device) == 0)
            return;
        const SIZE window = dc->GetWindowExt();
        const SIZE viewport = dc->GetViewportExt();
        // Only a mapping that shrinks and keeps the axes' directions.
        auto shrinks = [](LONG w, LONG v) { return w > 0 && v > 0 && v < w; };
        if (!shrinks(window.cx, viewport.cx) || !shrinks(window.cy, viewport.cy))
            return;
        RECT area = device.front();
        for (const RECT& r : device)
            UnionRects(&area, r);
        auto mapX = [dc](LONG x) {
            POINT p{x, 0};
            dc->LPtoDP(&p);
            return static_cast<long long>(p.x);
        };
        auto mapY = [dc](LONG y) {
            POINT p{0, y};
            dc->LPtoDP(&p);
            return static_cast<long long>(p.y);
        };
        if (!Shown(mapX, area.left, area.right, m_columns) || !Shown(mapY, area.top, area.bottom, m_rows))
            return;
        m_active = true;
        BuildHiddenRows();
    }

    bool Active() const { return m_active; }
    // The logical rows that show, in order, when active.
    const std::vector<LONG>& Rows() const { return m_rows; }
    // Whether a shown row lies in [top, bottom); every row shows when inactive.
    bool ShowsRow(long long top, long long bottom) const { return !m_active || Meets(m_rows, top, bottom); }
    bool ShowsColumn(long long left, long long right) const { return !m_active || Meets(m_columns, left, right); }
    // Whether a run of the region in a row that shows holds a column that
    // shows: only then can the region show anything.
    bool ShowsAny(const CRegion& region) const
    {
        if (!m_active)
            return true;
        CRegion::BandReader band(region);
        while (band.Next()) {
            if (!ShowsRow(band.Top(), band.Bottom()))
                continue;
            for (int i = 0; i < band.RunCount(); ++i)
                if (ShowsColumn(band.RunStart(i), band.RunEnd(i)))
                    return true;
        }
        return false;
    }
    // The rows that do not show, as a region, to take out of a brick's before
    // it is carved; empty when they cannot be told in 16-bit rows.
    const CRegion& HiddenRows() const { return m_hidden; }

private:
    // For each device coordinate in [from, to), the last logical one that maps
    // at or before it: the one whose copy reaches it. False when one cannot be
    // found (a mapping beyond what the search covers).
    template <class Map>
    static bool Shown(Map map, long long from, long long to, std::vector<LONG>& out)
    {
        constexpr long long kLimit = 1LL << 30;
        out.clear();
        for (long long d = from; d < to; ++d) {
            long long lo = -kLimit, hi = kLimit;
            if (map(static_cast<LONG>(lo)) > d || map(static_cast<LONG>(hi)) <= d)
                return false;
            while (hi - lo > 1) {
                const long long mid = lo + (hi - lo) / 2;
                (map(static_cast<LONG>(mid)) <= d ? lo : hi) = mid;
            }
            const auto row = static_cast<LONG>(lo);
            if (!(map(row) <= d && d < map(row + 1)))
                return false;
            if (out.empty() || out.back() != row)
                out.push_back(row);
        }
        return true;
    }

    static bool Meets(const std::vector<LONG>& sorted, long long from, long long to)
    {
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), from,
                                         [](LONG value, long long key) { return value < key; });
        return it != sorted.end() && *it < to;
    }

    void BuildHiddenRows()
    {
        m_hidden.Empty();
        constexpr LONG kLow = -32767, kHigh = 32767;
        if (m_rows.empty() || m_rows.front() <= kLow || m_rows.back() >= kHigh)
            return;
        LONG from = kLow;
        for (size_t i = 0; i <= m_rows.size(); ++i) {
            const LONG to = i < m_rows.size() ? m_rows[i] : kHigh;
            if (to > from) {
                CRegion gap;
                gap.SetRect(-32767, static_cast<SHORT>(from), 32767, static_cast<SHORT>(to));
                CRegion joined;
                joined.Union(m_hidden, gap);
                m_hidden = joined;
            }
            from = i < m_rows.size() ? m_rows[i] + 1 : kHigh;
        }
    }

    bool m_active = false;
    std::vector<LONG> m_rows, m_columns;
    CRegion m_hidden;
};

// Whether two regions share a pixel: a subtraction of a region that shares
// none changes no run, and is spared. For regions of a few bands, the shown
// parts; the bands' and runs' order is not relied on.
bool RunsMeet(const CRegion& a, const CRegion& b)
{
    CRegion::BandReader bandA(a);
    while (bandA.Next()) {
        CRegion::BandReader bandB(b);
        while (bandB.Next()) {
            if (bandB.Top() >= bandA.Bottom() || bandB.Bottom() <= bandA.Top())
                continue;
            for (int i = 0; i < bandA.RunCount(); ++i)
                for (int j = 0; j < bandB.RunCount(); ++j)
                    if (std::max(bandA.RunStart(i), bandB.RunStart(j)) < std::min(bandA.RunEnd(i), bandB.RunEnd(j)))
                        return true;
        }
    }
    return false;
}

class FastDrawing {
public:
    FastDrawing(CBrickPane* pane, CBrickPane::MaskCache& cache, CDC* dc, const RECT& clip)
        : m_pane(pane), m_cache(cache), m_dc(dc), m_clip(clip)
    {
        m_sampling.Prepare(dc);
    }

    void Run(CBrickGroup* root)
    {
        RECT rootRect;
        m_pane->ProjectBox(&rootRect, root->GetCachedBounds());
        // The draw walk ends at once when the whole model misses the area.
        if (!RectsMeet(rootRect, m_clip))
            return;
        if (m_sampling.Active()) {
            // Few bricks reach a row that shows: they are found in one walk,
            // for a grid over the whole model. No mask is made or kept.
            m_area = rootRect;
        } else {
            // Only bricks near the drawn ones can hide them, so the model is
            // walked twice: once for the bricks the paint draws, once for those
            // whose rectangles meet the grid about them; a model of the root's
            // own bricks asks the pane's kept rectangles instead, when current.
            const size_t bricks = BrickCount(root);
            m_indexed = FindDrawnKept(root);
            if (!m_indexed) {
                m_drawnWalk.reserve(bricks);
                FindDrawn(root, true);
            }
            if (!m_anyDrawn)
                return;
            // Masks of bricks that are gone are dropped now and then.
            if (++m_cache.paint == 0)
                m_cache.paint = 1;
            if (m_cache.entries.size() > 4 * bricks + 1024)
                m_cache.entries.clear();
        }
        PlaceGrid();
        const bool collected = m_sampling.Active() ? CollectShown(root) : m_indexed && CollectKept(root);
        if (!collected)
            Collect(root, -1, true);
        BuildGrid();
        m_painter.Prepare(m_dc);
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].drawn)
                DrawItem(static_cast<int>(i));
    }

private:
    // The rectangles of the bricks in the groups the draw walk enters, in
    // walk order, and the union of those that meet the area.
    bool FindDrawn(CBrickGroup* group, bool root)
    {
        if (!root) {
            RECT rect;
            m_pane->ProjectBox(&rect, group->GetCachedBounds());
            if (!RectsMeet(rect, m_clip))
                return m_anyDrawn;
        }
        for (int i = 0; i < group->GetSize(); ++i) {
            group->PrefetchBrickAt(i + kPrefetchAhead);
            CBrick* brick = group->GetBrickAt(i);
            if (!CBrickDrawWalker::Admits(brick, 0, 0))
                continue;
            RECT rect;
            m_pane->ProjectBox(&rect, brick->GetWorldBox());
            m_drawnWalk.push_back(rect);
            NoteIfDrawn(rect);
        }
        for (int i = 0; i < group->GetSubGroupCount(); ++i)
            if (CBrickGroup* sub = group->GetSubGroupAt(i))
                FindDrawn(sub, false);
        return m_anyDrawn;
    }

    // What FindDrawn finds in a model whose bricks are all the root's own,
    // from the bricks whose kept rectangles meet the area alone. False,
    // finding nothing, when the kept rectangles cannot tell.
    bool FindDrawnKept(CBrickGroup* root)
    {
        if (root->GetSubGroupCount() != 0)
            return false;
        std::vector<CBrick*> bricks;
        if (!m_pane->KeptBricksInRect(m_clip, &bricks))
            return false;
        for (CBrick* brick : bricks) {
            if (!CBrickDrawWalker::Admits(brick, 0, 0))
                continue;
            RECT rect;
            m_pane->ProjectBox(&rect, brick->GetWorldBox());
            NoteIfDrawn(rect);
        }
        return true;
    }

    // A brick's rectangle that meets the area and shows is drawn: it joins
    // the union of those found.
    void NoteIfDrawn(const RECT& rect)
    {
        if (!RectsMeet(rect, m_clip) || !Shows(rect))
            return;
        if (!m_anyDrawn)
            m_area = rect;
        else
            UnionRects(&m_area, rect);
        m_anyDrawn = true;
    }

    static size_t BrickCount(CBrickGroup* group)
    {
        size_t count = static_cast<size_t>(std::max(0, group->GetSize()));
        for (int i = 0; i < group->GetSubGroupCount(); ++i)
            if (CBrickGroup* sub = group->GetSubGroupAt(i))
                count += BrickCount(sub);
        return count;
    }

    // Screen cells of the area that the drawn bricks cover, grown by two
    // pixels.
    void PlaceGrid()
    {
        m_gridLeft = m_area.left - 2;
        m_gridTop = m_area.top - 2;
        const long long width = static_cast<long long>(m_area.right) - m_area.left + 4;
        const long long height = static_cast<long long>(m_area.bottom) - m_area.top + 4;
        m_cell = 32;
        while ((width / m_cell + 1) * (height / m_cell + 1) > 65536)
            m_cell *= 2;
        m_columns = static_cast<int>(width / m_cell + 1);
        m_rowsCount = static_cast<int>(height / m_cell + 1);
    }

    // Keeps the bricks whose rectangles, grown by two pixels, touch a cell:
    // no other brick is ever looked up as lying in front of a drawn one.
    void Collect(CBrickGroup* group, int parent, bool drawn)
    {
        RECT rect;
        m_pane->ProjectBox(&rect, group->GetCachedBounds());
        // A sub-group that misses the area is not entered by the draw walk;
        // its bricks may still lie in front of bricks that are drawn.
        const bool groupDrawn = drawn && (parent < 0 || RectsMeet(rect, m_clip));
        // Nor is a group entered by the carving walk when it misses the grid,
        // which holds every drawn brick's region.
        int c0, c1, r0, r1;
        if (parent >= 0 && !groupDrawn && !CellRange(rect, 0, c0, c1, r0, r1))
            return;
        const int index = static_cast<int>(m_groups.size());
        m_groups.push_back(Group{rect, parent});
        for (int i = 0; i < group->GetSize(); ++i) {
            group->PrefetchBrickAt(i + kPrefetchAhead);
            Offer(group->GetBrickAt(i), index, groupDrawn);
        }
        for (int i = 0; i < group->GetSubGroupCount(); ++i)
            if (CBrickGroup* sub = group->GetSubGroupAt(i))
                Collect(sub, index, groupDrawn);
    }

    // Keeps the brick as an item of the group at `group` when it reaches a
    // row that shows, as the walk meets it.
    void Offer(CBrick* brick, int group, bool groupDrawn)
    {
        if (!CBrickDrawWalker::Admits(brick, 0, 0))
            return;
        Item item{brick, {}, {}, group, false};
        if (groupDrawn && m_drawnNext < m_drawnWalk.size())
            item.rect = m_drawnWalk[m_drawnNext++];
        else
            m_pane->ProjectBox(&item.rect, brick->GetWorldBox());
        // A brick that reaches no row that shows neither shows nor hides.
        int c0, c1, r0, r1;
        if (!CellRange(item.rect, 2, c0, c1, r0, r1) || !ShowsRows(item.rect))
            return;
        m_pane->GetDepthBox(&item.depth, brick->GetWorldBox());
        item.drawn = groupDrawn && RectsMeet(item.rect, m_clip) && Shows(item.rect);
        m_items.push_back(item);
    }

    // What Collect keeps of a model whose bricks are all the root's own, for
    // a drawing that shows few rows: only the bricks whose kept rectangles
    // come near a row that shows are looked at, in the walk's order. False,
    // keeping nothing, when the kept rectangles cannot tell.
    bool CollectShown(CBrickGroup* root)
    {
        const std::vector<LONG>& rows = m_sampling.Rows();
        if (root->GetSubGroupCount() != 0 || rows.empty())
            return false;
        // A rectangle within two pixels of a row reaches it (ShowsRows).
        std::vector<CBrick*> bricks;
        if (!m_pane->KeptBricksInRows(rows.front() - 2, rows.back() + 3, &bricks))
            return false;
        OfferRootBricks(root, &bricks);
        return true;
    }

    // Offers the root's own bricks as Collect would, in the walk's order.
    void OfferRootBricks(CBrickGroup* root, std::vector<CBrick*>* bricks)
    {
        SortInWalkOrder(root, bricks, false);
        RECT rect;
        m_pane->ProjectBox(&rect, root->GetCachedBounds());
        m_groups.push_back(Group{rect, -1});
        for (CBrick* brick : *bricks)
            Offer(brick, 0, true);
    }

    // What Collect keeps of a model whose bricks are all the root's own, from
    // the bricks whose kept rectangles come near the grid, in the walk's
    // order. False, keeping nothing, when the kept rectangles cannot tell.
    bool CollectKept(CBrickGroup* root)
    {
        // Offer keeps a rectangle that, grown by two pixels, touches a cell
        // (CellRange): one whose right edge reaches the grid's left less two,
        // and so on.
        auto clamp = [](long long v) {
            using Limits = std::numeric_limits<LONG>;
            return static_cast<LONG>(std::clamp<long long>(v, Limits::min(), Limits::max()));
        };
        const RECT near{clamp(m_gridLeft - 3LL), clamp(m_gridTop - 3LL),
                        clamp(m_gridLeft + static_cast<long long>(m_columns) * m_cell + 2),
                        clamp(m_gridTop + static_cast<long long>(m_rowsCount) * m_cell + 2)};
        std::vector<CBrick*> bricks;
        if (!m_pane->KeptBricksInRect(near, &bricks))
            return false;
        OfferRootBricks(root, &bricks);
        return true;
    }

    // A brick is listed in every cell its rectangle (grown by two pixels)
    // touches.
    void BuildGrid()
    {
        m_cells.assign(static_cast<size_t>(m_columns) * m_rowsCount, {});
        // Bricks that hide most come first: higher tops, then nearer. The
        // order only makes carving end sooner; the pixels do not depend on it.
        std::vector<int> order(m_items.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return HidingKey(a) < HidingKey(b); });
        for (int i : order) {
            int c0, c1, r0, r1;
            if (!CellRange(m_items[i].rect, 2, c0, c1, r0, r1))
                continue;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    m_cells[static_cast<size_t>(r) * m_columns + c].push_back(i);
        }
        m_stamp.assign(m_items.size(), 0);
    }

    // A brick's region lies within its rectangle grown by two pixels.
    bool ShowsRows(const RECT& r) const { return m_sampling.ShowsRow(r.top - 2LL, r.bottom + 2LL); }
    bool Shows(const RECT& r) const { return ShowsRows(r) && m_sampling.ShowsColumn(r.left - 2LL, r.right + 2LL); }

    bool CellRange(const RECT& rect, int grow, int& c0, int& c1, int& r0, int& r1) const
    {
        const long long left = static_cast<long long>(rect.left) - grow - m_gridLeft;
        const long long right = static_cast<long long>(rect.right) + grow - m_gridLeft;
        const long long top = static_cast<long long>(rect.top) - grow - m_gridTop;
        const long long bottom = static_cast<long long>(rect.bottom) + grow - m_gridTop;
        if (right < 0 || bottom < 0 || left >= static_cast<long long>(m_columns) * m_cell ||
            top >= static_cast<long long>(m_rowsCount) * m_cell)
            return false;
        c0 = static_cast<int>(std::max(0LL, left / m_cell));
        c1 = static_cast<int>(std::min<long long>(m_columns - 1, right / m_cell));
        r0 = static_cast<int>(std::max(0LL, top / m_cell));
        r1 = static_cast<int>(std::min<long long>(m_rowsCount - 1, bottom / m_cell));
        return true;
    }

    // Calls `visit` for each brick that may lie in front of this one, cell by
    // cell, each cell's nearest first, until it answers false.
    template <class Visit>
    void ForEachCandidate(int index, Visit visit)
    {
        int c0, c1, r0, r1;
        if (!CellRange(m_items[index].rect, 2, c0, c1, r0, r1))
            return;
        ++m_generation;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                for (int other : m_cells[static_cast<size_t>(r) * m_columns + c]) {
                    if (m_stamp[other] == m_generation || other == index)
                        continue;
                    m_stamp[other] = m_generation;
                    if (!visit(other))
                        return;
                }
            }
        }
    }

    // Whether the walkers would carve `other`'s region out of the drawn one's.
    bool Carves(const Item& drawn, int other, const RECT& regionBounds)
    {
        const Item& o = m_items[other];
        return Overlap(o.depth, drawn.depth) &&
               m_pane->CompareDrawOrder(o.brick->GetWorldBox(), drawn.brick->GetWorldBox()) &&
               GroupsReached(o.group, regionBounds);
    }

    // Every group on the way up meets the region's bounds, so the carving
    // walk enters it.
    bool GroupsReached(int group, const RECT& bounds) const
    {
        for (; group > 0; group = m_groups[group].parent)
            if (!RectsMeet(m_groups[group].rect, bounds))
                return false;
        return true;
    }

    // Regions are made of 16-bit coordinates: a shape is moved only where
    // neither it nor the moved one comes near their limit.
    static bool Movable(const RECT& r)
    {
        constexpr LONG kLimit = 30000;
        return r.left > -kLimit && r.top > -kLimit && r.right < kLimit && r.bottom < kLimit;
    }

    void ShapeOf(CBrick* brick, CBrickPane::MaskCache::Entry& entry)
    {
        const CSize3D size = entry.box.Size();
        const std::array<int, 6> key{entry.classId, entry.pose, entry.orientation, size.CX(), size.CY(), size.CZ()};
        POINT anchor;
        m_pane->ProjectPoint(&anchor, entry.box.Min());
        const auto found = m_cache.shapes.find(key);
        if (found != m_cache.shapes.end()) {
            const auto& shape = found->second;
            const LONG dx = anchor.x - shape.anchor.x, dy = anchor.y - shape.anchor.y;
            const RECT moved{shape.bounds.left + dx, shape.bounds.top + dy, shape.bounds.right + dx,
                             shape.bounds.bottom + dy};
            if (Movable(moved) && Movable(RECT{anchor.x, anchor.y, anchor.x, anchor.y})) {
                entry.mask = shape.mask;
                entry.mask.left += dx;
                entry.mask.top += dy;
                entry.bounds = moved;
                entry.empty = false;
                return;
            }
        }
        CRegion region;
        m_pane->BuildBrickRegion(&region, brick);
        entry.bounds = region.GetBounds();
        entry.empty = region.IsEmpty() != FALSE;
        entry.mask = Mask::From(region);
        if (found == m_cache.shapes.end() && !entry.empty && Movable(entry.bounds) &&
            Movable(RECT{anchor.x, anchor.y, anchor.x, anchor.y}))
            m_cache.shapes.emplace(key, CBrickPane::MaskCache::Shape{anchor, entry.mask, entry.bounds});
    }

    const Mask& MaskOf(int index)
    {
        Item& item = m_items[index];
        CBrick* brick = item.brick;
        auto& entry = m_cache.entries[brick];
        const POINT origin = m_pane->GetOrigin();
        if (entry.seen == 0 || !(entry.box == brick->GetWorldBox()) || entry.classId != brick->GetClassId() ||
            entry.pose != brick->GetPose() || entry.orientation != brick->GetOrientation() ||
            entry.origin.x != origin.x || entry.origin.y != origin.y) {
            entry.box = brick->GetWorldBox();
            entry.classId = brick->GetClassId();
            entry.pose = brick->GetPose();
            entry.orientation = brick->GetOrientation();
            entry.origin = origin;
            ShapeOf(brick, entry);
        }
        entry.seen = m_cache.paint;
        item.bounds = entry.bounds;
        item.empty = entry.empty;
        return entry.mask;
    }

    void DrawItem(int index)
    {
        if (!m_painter.Ready()) {
            // The context's own drawing: masks would be made only to be dropped.
            const Part& part = PartOf(index);
            if (part.region.IsEmpty() || !m_sampling.ShowsAny(part.region))
                return;
            CRegion region = part.region;
            DrawCarved(index, region, part.bounds);
            return;
        }
        const Mask& own = MaskOf(index);
        Item& item = m_items[index];
        if (item.empty)
            return;
        const RECT bounds = item.bounds;
        // The carving walk ends at once when the model misses the region.
        m_carving = RectsMeet(m_groups[0].rect, bounds);
        if (PaintFast(index, own, bounds))
            return;
        CRegion region;
        m_pane->BuildBrickRegion(&region, item.brick);
        DrawCarved(index, region, bounds);
    }

    // A brick's region for the context's own drawing, made once a drawing:
    // only its rows that show, when a shrinking context shows few, with the
    // bounds of the whole.
    struct Part {
        CRegion region;
        RECT bounds{};
        bool made = false;
    };
    const Part& PartOf(int index)
    {
        if (m_parts.size() != m_items.size())
            m_parts.assign(m_items.size(), Part{});
        Part& part = m_parts[static_cast<size_t>(index)];
        if (!part.made) {
            part.made = true;
            m_pane->BuildBrickRegion(&part.region, m_items[index].brick);
            part.bounds = part.region.GetBounds();
            if (!part.region.IsEmpty() && !m_sampling.HiddenRows().IsEmpty())
                part.region.Subtract(part.region, m_sampling.HiddenRows());
        }
        return part;
    }

    // The walkers' way, with the same carvers: `region` (the brick's own, or
    // the part of it that shows) less the regions of the bricks in front of
    // it. A subtraction keeps the runs' ends and cuts them where a carver lies,
    // so the carvers may come in any order: cell by cell, those most likely to
    // hide it first, until nothing is left. `bounds` are those of the whole
    // region.
    void DrawCarved(int index, CRegion& region, const RECT& bounds)
    {
        const Item& item = m_items[index];
        bool left = true;
        if (RectsMeet(m_groups[0].rect, bounds))
            ForEachCandidate(index, [&](int other) {
                // Of a part that shows, only the rows that show can be cut.
                const RECT& r = m_items[other].rect;
                if (!m_sampling.ShowsRow(std::max<long long>(r.top - 2LL, bounds.top),
                                         std::min<long long>(r.bottom + 2LL, bounds.bottom)) ||
                    !Carves(item, other, bounds))
                    return true;
                if (m_painter.Ready()) {
                    CRegion front;
                    m_pane->BuildBrickRegion(&front, m_items[other].brick);
                    region.Subtract(region, front);
                } else if (const CRegion& front = PartOf(other).region;
                           m_sampling.HiddenRows().IsEmpty() || RunsMeet(region, front)) {
                    region.Subtract(region, front);
                }
                left = !region.IsEmpty();
                return left;
            });
        if (left)
            m_pane->DrawBrick(item.brick, m_dc, region);
    }

    // Bricks that hide most come first: higher tops, then nearer, then in
    // tree order.
    std::tuple<int, int, int> HidingKey(int i) const
    {
        const CBox3D& box = m_items[i].brick->GetWorldBox();
        return {-box.Max().Z(), box.Min().X() + box.Min().Y(), i};
    }

    bool PaintFast(int index, const Mask& own, const RECT& bounds)
    {
        const Item& item = m_items[index];
        CBrick* brick = item.brick;
        HGLOBAL picture = brick->GetPicture();
        if (!picture)
            return false;
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(picture));
        BitmapLayout layout;
        if (!bytes || !CheckPackedBitmap(bytes, GlobalSize(picture), true, &layout)) {
            if (bytes)
                GlobalUnlock(picture);
            return false;
        }
        m_visible = own;
        bool left = !m_visible.Empty();
        if (left && m_carving)
            ForEachCandidate(index, [&](int other) {
                if (Carves(item, other, bounds))
                    left = m_visible.Subtract(MaskOf(other));
                return left;
            });
        if (left) {
            WORD table[256];
            for (int i = 0; i < 256; ++i)
                table[i] = static_cast<WORD>(i);
            CBrick::FillColorRamp(table, CBrick::kFirstShadeEntry + CBrick::kShadeCount * brick->GetColorIndex());
            m_painter.Paint(m_visible, 0, 0, item.rect.left, item.rect.top, bytes + layout.pixelOffset, layout.width,
                            layout.height, layout.stride, table);
        }
        GlobalUnlock(picture);
        return true;
    }

    CBrickPane* m_pane;
    CBrickPane::MaskCache& m_cache;
    CDC* m_dc;
    RECT m_clip;
    std::vector<Group> m_groups;
    std::vector<Item> m_items;
    std::vector<RECT> m_drawnWalk;
    size_t m_drawnNext = 0;
    RECT m_area{0, 0, 0, 0};
    bool m_anyDrawn = false;
    // The drawn bricks were found from the kept rectangles.
    bool m_indexed = false;
    bool m_carving = false;
    Mask m_visible;
    std::vector<std::vector<int>> m_cells;
    std::vector<unsigned> m_stamp;
    unsigned m_generation = 0;
    long long m_gridLeft = 0, m_gridTop = 0;
    int m_cell = 32, m_columns = 0, m_rowsCount = 0;

    DirectPainter m_painter;
    Sampling m_sampling;
    std::vector<Part> m_parts;
};

}  // namespace

void CBrickPane::DrawDizadoFast(CDC* dc, const RECT& clip, SHORT)
{
    CBrickGroup* root = GetBrickList();
    if (!root || !dc)
        return;
    if (!m_maskCache)
        m_maskCache = std::make_unique<MaskCache>();
    FastDrawing drawing(this, *m_maskCache, dc, clip);
    drawing.Run(root);
}
