// The projected rectangles of every brick of a pane's model, kept up to date
// brick by brick as the pane hears of changes: their union (the extent) and
// the bricks by screen cell (the hit test's candidates), so that one change
// costs a few map steps instead of a walk of the whole model. It is built afresh by one walk whenever what
// it was built for (the tree, its sub-groups, the projection origin) is no
// longer there.
#pragma once

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/types.h"

class CBrick;
class CBrickGroup;
class CBrickPane;

class CPaneExtent {
public:
    // The brick's box may have changed, or it joined the tree.
    void Put(CBrickPane* pane, const CBrick* brick);
    // The brick is about to leave the tree, or to change its box.
    void Remove(const CBrick* brick);
    void Forget() { m_bValid = false; }

    // What CBrickPane::GetDizadoRect gives for the pane's model.
    RECT Get(CBrickPane* pane);
    // Every brick of the model whose projected rectangle holds the point, in
    // no particular order.
    void BricksAt(CBrickPane* pane, POINT point, std::vector<CBrick*>* bricks);
    // Every brick whose projected rectangle meets the rows [top, bottom), and
    // those whose rectangles are empty, each once, in no particular order.
    // False, answering nothing, when the kept rectangles are not current (no
    // walk is made to bring them up to date).
    bool BricksInRows(CBrickPane* pane, LONG top, LONG bottom, std::vector<CBrick*>* bricks) const;
    // The same for the bricks whose rectangles meet the area; false too when
    // the area spans more cells than the model has bricks.
    bool BricksInRect(CBrickPane* pane, const RECT& area, std::vector<CBrick*>* bricks) const;

private:
    using Edges = std::map<LONG, int>;  // edge value -> bricks that have it

    bool IsCurrent(CBrickPane* pane) const;
    void Rebuild(CBrickPane* pane);
    void Add(const CBrick* brick, const RECT& r);
    void Take(const CBrick* brick, const RECT& r);
    // Calls `cell` with the key of every screen cell the rectangle meets;
    // false, calling nothing, for a rectangle of too many cells.
    template <class Cell>
    static bool ForEachCell(const RECT& r, Cell cell);

    bool m_bValid = false;
    const CBrickGroup* m_pRoot = nullptr;
    unsigned m_nTreeChanges = 0;
    POINT m_origin{0, 0};
    std::unordered_map<const CBrick*, RECT> m_rects;
    // Of the rectangles that are not empty: the union skips empty ones.
    Edges m_lefts, m_tops, m_rights, m_bottoms;
    // Bricks by the screen cells their rectangles meet; those too large for
    // cells are looked at on every question.
    std::unordered_map<long long, std::vector<const CBrick*>> m_cells;
    std::unordered_set<const CBrick*> m_large;
    // Those whose rectangles are empty: in no cell, and in no edge count.
    std::unordered_set<const CBrick*> m_empty;
};
