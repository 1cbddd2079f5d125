/*
 * Gathers and moves the bricks and sub-groups that a command takes out of or puts back into a
 * group. CollectAdded takes only the owner's direct members missing from an earlier snapshot; Flip
 * detaches or attaches them all under one checkpoint.
 */
#include "document/detached_set.h"

#include "document/edit_checkpoint.h"
#include "model/brick.h"
#include "model/brick_group.h"

void CDetachedSet::CollectAdded(const Snapshot& before)
{
    for (int i = 0; i < m_pOwner->GetBrickCount(); ++i)
        if (CBrick* brick = m_pOwner->GetBrickAt(i); brick && !before.count(brick))
            CollectBrick(brick, 0);
    for (int i = 0; i < m_pOwner->GetSubGroupCount(); ++i)
        if (CBrickGroup* group = m_pOwner->GetSubGroupAt(i); group && !before.count(group))
            CollectGroup(group, 0);
}

void CDetachedSet::Flip(BOOL& present, CDizadOet* others)
{
    CEditCheckpoint checkpoint(m_pOwner);
    checkpoint.Keep(*this);
    if (others)
        checkpoint.Keep(*others);
    const BOOL wasPresent = present;
    try {
        if (present)
            DetachAll(0);
        else
            AttachAll(0);
        if (others)
            others->SetSelection(wasPresent);
    } catch (...) {
        checkpoint.Restore();
        throw;
    }
    // Reached only when every step succeeded; after a failure, present keeps its value.
    present = present ? FALSE : TRUE;
}
