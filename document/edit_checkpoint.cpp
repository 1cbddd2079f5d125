/*
 * Records a model edit's starting state so that it can be put back if the edit throws part way.
 * Callers Keep bricks (owner, position, orientation, colour, selection), groups (parent), a
 * selection root and the root's direct contents, and note what the edit Made. Restore then
 * reparents groups, resets the kept bricks, deletes the made items and, after KeepRootContents,
 * anything new directly in the root. It swallows every failure so it never throws.
 */
#include "document/edit_checkpoint.h"

#include "foundation/notification_codes.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "model/dizad_oet.h"

namespace {

// Made never stores past the reserved capacity, so its push_back never reallocates; an item past
// that room is simply not recorded.
constexpr size_t kMadeRoom = 4;

// One step back, tried again when a listener refused it before it was done.
template <class Step, class Done>
void Settle(Step step, Done done) noexcept
{
    // Runs the step at most twice, and not at all once done() holds: a step that throws once and
    // then succeeds is retried, and one that throws twice is given up silently.
    for (int attempt = 0; attempt < 2 && !done(); ++attempt) {
        try {
            step();
        } catch (...) {
        }
    }
}

// Runs a step whose failure must not escape Restore.
void Quietly(void (*step)(CBrickGroup*), CBrickGroup* group) noexcept
{
    try {
        step(group);
    } catch (...) {
    }
}

void Announce(CBrickGroup* group)
{
    group->Broadcast();
}

}  // namespace

CEditCheckpoint::CEditCheckpoint(CBrickGroup* root) : m_pRoot(root)
{
    m_made.reserve(kMadeRoom);
}

void CEditCheckpoint::Keep(CBrick* brick)
{
    if (!brick)
        return;
    m_bricks.push_back(BrickState{brick, brick->GetOwner(), *brick->GetPositionPtr(), brick->GetOrientation(),
                                  brick->GetColorIndex(), brick->IsSelectedFlag()});
}

void CEditCheckpoint::Keep(CBrickGroup* group)
{
    if (group)
        m_groups.push_back(GroupPlace{group, group->GetParent()});
}

// dynamic_cast turns any member that is not a brick (or group) into null, which the single Keep
// overloads ignore.
void CEditCheckpoint::Keep(const CDizadOet& set)
{
    for (int i = 0; i < set.GetSize(); ++i)
        Keep(dynamic_cast<CBrick*>(set.GetAt(i)));
    const CMyObList* groups = set.GetGroupList();
    for (int i = 0; i < groups->GetSize(); ++i)
        Keep(dynamic_cast<CBrickGroup*>(groups->GetAt(i)));
}

void CEditCheckpoint::KeepAll(CBrickGroup* group)
{
    // A list rather than recursion: a group may be nested very deep.
    std::vector<CBrickGroup*> pending{group};
    while (!pending.empty()) {
        CBrickGroup* next = pending.back();
        pending.pop_back();
        if (!next)
            continue;
        Keep(next);
        for (int i = 0; i < next->GetBrickCount(); ++i)
            Keep(next->GetBrickAt(i));
        for (int i = 0; i < next->GetSubGroupCount(); ++i)
            pending.push_back(next->GetSubGroupAt(i));
    }
}

void CEditCheckpoint::KeepSelection(CBrickGroup* group)
{
    m_pSelection = group;
    std::vector<CBrickGroup*> pending{group};
    while (!pending.empty()) {
        CBrickGroup* next = pending.back();
        pending.pop_back();
        // A group with nothing selected anywhere beneath it is skipped with its whole subtree; one
        // whose selection lies only deeper keeps none of its own bricks but still queues its
        // subgroups.
        if (!next || next->GetCachedSelectedDeep() == 0)
            continue;
        if (next->CountSelectedDizado() > 0)
            for (int i = 0; i < next->GetBrickCount(); ++i)
                if (CBrick* brick = next->GetBrickAt(i); brick && brick->IsSelectedFlag())
                    Keep(brick);
        for (int i = 0; i < next->GetSubGroupCount(); ++i)
            pending.push_back(next->GetSubGroupAt(i));
    }
}

void CEditCheckpoint::KeepRootContents()
{
    for (int i = 0; i < m_pRoot->GetBrickCount(); ++i)
        m_rootContents.insert(m_pRoot->GetBrickAt(i));
    for (int i = 0; i < m_pRoot->GetSubGroupCount(); ++i)
        m_rootContents.insert(m_pRoot->GetSubGroupAt(i));
    // Tells Restore to delete whatever is directly in the root afterwards but not in this set.
    m_bKeepsRoot = TRUE;
}

void CEditCheckpoint::Made(CBrickGroup* group)
{
    if (group && m_made.size() < m_made.capacity())
        m_made.push_back(group);
}

void CEditCheckpoint::Made(CBrick* brick)
{
    if (brick && m_made.size() < m_made.capacity())
        m_made.push_back(brick);
}

void CEditCheckpoint::Restore() noexcept
{
    // Groups first, so that the bricks find their groups where they were;
    // latest first, so that a group moved twice ends where it began.
    for (auto place = m_groups.rbegin(); place != m_groups.rend(); ++place) {
        CBrickGroup* group = place->group;
        // A group already back under its kept parent is neither moved nor announced.
        if (group->GetParent() == place->parent)
            continue;
        // The panes draw a group's bricks by their announcements.
        if (group->GetParent())
            Quietly(Announce, group);
        Settle([&] { group->SetParent(place->parent); }, [&] { return group->GetParent() == place->parent; });
        if (place->parent)
            Quietly(Announce, group);
    }
    // The kept bricks are selected again below.
    if (m_pSelection)
        Settle([&] { m_pSelection->SelectAll(FALSE); }, [&] { return m_pSelection->GetCachedSelectedDeep() == 0; });
    // Latest kept first, as with the groups; the owner goes back before the other attributes, and
    // a kept null owner detaches the brick.
    for (auto state = m_bricks.rbegin(); state != m_bricks.rend(); ++state) {
        CBrick* brick = state->brick;
        Settle(
            [&] {
                if (state->owner) {
                    brick->SetOwner(state->owner);
                    brick->Notify(NOTIFY_POSITION_CHANGED);
                } else {
                    brick->Detach();
                }
            },
            [&] { return brick->GetOwner() == state->owner; });
        Settle([&] { brick->ChangeOrientation(state->orientation); },
               [&] { return brick->GetOrientation() == state->orientation; });
        Settle([&] { brick->ChangePosition(state->position); },
               [&] { return *brick->GetPositionPtr() == state->position; });
        Settle([&] { brick->ChangeColor(state->colour); }, [&] { return brick->GetColorIndex() == state->colour; });
        Settle([&] { brick->SetSelected(state->selected); },
               [&] { return brick->IsSelectedFlag() == state->selected; });
    }
    // Items the edit made are deleted latest first, whether brick or group.
    for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
        if (auto* group = dynamic_cast<CBrickGroup*>(*made))
            Forget(group);
        else if (auto* brick = dynamic_cast<CBrick*>(*made))
            Forget(brick);
    }
    if (!m_bKeepsRoot)
        return;
    // From the back: what the edit added came last among the bricks.
    for (int i = m_pRoot->GetBrickCount() - 1; i >= 0; --i)
        if (CBrick* brick = m_pRoot->GetBrickAt(i); brick && !m_rootContents.count(brick))
            Forget(brick);
    for (int i = m_pRoot->GetSubGroupCount() - 1; i >= 0; --i)
        if (CBrickGroup* group = m_pRoot->GetSubGroupAt(i); group && !m_rootContents.count(group))
            Forget(group);
}

void CEditCheckpoint::Forget(CBrick* brick) noexcept
{
    try {
        // Delete(TRUE) is the usual removal; if it throws, the brick is freed directly.
        brick->Delete(TRUE);
        return;
    } catch (...) {
    }
    // Its listeners would not hear of it: it goes without a word.
    delete brick;
}

void CEditCheckpoint::Forget(CBrickGroup* group) noexcept
{
    // It announces itself only while it still has a parent, before it is freed.
    if (group->GetParent())
        Quietly(Announce, group);
    delete group;
}
