/*
 * Walkers over a brick group's tree, each built on CListWalker and changing only how a brick or a
 * group is visited. The collecting walkers hand bricks or groups to a CDizadOet, which first
 * accepts each one with the walker's argument. The detach, attach and broadcast walkers send
 * notification codes. CDuplicateWalker rebuilds the groups it walks under a destination and
 * duplicates their bricks into the matching copies.
 */
#include "model/brick_walkers.h"

#include "foundation/notification_codes.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "model/dizad_oet.h"

CCollectDizadoWalker::CCollectDizadoWalker(CBrickGroup* group, CDizadOet* set, LPARAM argument)
    : CListWalker(group, TRUE, TRUE, FALSE), m_pSet(set), m_argument(argument)
{
}

// Items that are not bricks answer TRUE and are not offered to the set; a brick answers FALSE
// whether or not it was accepted.
BOOL CCollectDizadoWalker::VisitBrick(CObject* item)
{
    auto* brick = dynamic_cast<CBrick*>(item);
    if (!brick)
        return TRUE;
    if (m_pSet->AcceptBrick(brick, m_argument))
        m_pSet->CollectBrick(brick, m_argument);
    return FALSE;
}

// Only the root gets the default walk; every other group is offered to the set and answers FALSE
// without this override walking its contents. A walkable group that is not a CBrickGroup is
// skipped.
BOOL CCollectGroupsWalker::WalkGroup(CWalkableGroup* group)
{
    if (group == m_pRoot)
        return WalkGroupDefault(group);
    auto* brickGroup = dynamic_cast<CBrickGroup*>(group);
    if (brickGroup && m_pSet->AcceptGroup(brickGroup, m_argument))
        m_pSet->CollectGroup(brickGroup, m_argument);
    return FALSE;
}

CDetachGroupWalker::CDetachGroupWalker(CBrickGroup* group) : CListWalker(group, TRUE, TRUE, TRUE) {}

BOOL CDetachGroupWalker::VisitBrick(CObject* item)
{
    if (auto* brick = dynamic_cast<CBrick*>(item))
        brick->Notify(NOTIFY_BRICK_LEAVING);
    return FALSE;
}

CAttachGroupWalker::CAttachGroupWalker(CBrickGroup* group) : CListWalker(group, TRUE, TRUE, FALSE) {}

// JOINED goes out before POSITION_CHANGED for each brick.
BOOL CAttachGroupWalker::VisitBrick(CObject* item)
{
    if (auto* brick = dynamic_cast<CBrick*>(item)) {
        brick->Notify(NOTIFY_BRICK_JOINED);
        brick->Notify(NOTIFY_POSITION_CHANGED);
    }
    return FALSE;
}

CBroadcastWalker::CBroadcastWalker(CBrickGroup* group) : CListWalker(group, TRUE, TRUE, FALSE), m_pGroup(group) {}

// The group's own handler is called with the broadcast code, not the brick's Notify.
BOOL CBroadcastWalker::VisitBrick(CObject* item)
{
    if (auto* brick = dynamic_cast<CBrick*>(item))
        m_pGroup->OnBrickNotify(brick, NOTIFY_BRICK_BROADCAST);
    return FALSE;
}

CDuplicateWalker::CDuplicateWalker(CBrickGroup* group, const CPoint3D& offset, CBrickGroup* destination)
    : CListWalker(group, FALSE, FALSE, FALSE), m_offset(offset), m_pDestination(destination)
{
}

// Groups in m_copies were made by this walk; skipping them keeps a destination inside the walked
// tree from having its new copies copied again.
BOOL CDuplicateWalker::WalkGroup(CWalkableGroup* group)
{
    if (m_copies.count(group))
        return FALSE;
    auto* copy = new CBrickGroup;
    // The copy is recorded before SetParent; on a throw it is taken out of the set and deleted, so
    // no unparented group stays behind.
    try {
        m_copies.insert(copy);
        copy->SetParent(m_pDestination);
    } catch (...) {
        m_copies.erase(copy);
        delete copy;
        throw;
    }
    // The first copy made is the top of the new tree.
    if (!m_pResult)
        m_pResult = copy;
    // The copy becomes the destination for the group's bricks and sub-groups, and then the outer
    // one is restored: walking A with sub-group B into D puts A' under D and B' under A'. When
    // VisitDizado answers TRUE, the sub-groups are not visited.
    CBrickGroup* outer = m_pDestination;
    m_pDestination = copy;
    const BOOL stopped = VisitDizado(group) || VisitSubGroups(group);
    m_pDestination = outer;
    return stopped;
}

// Each brick is duplicated, moved by m_offset, into the copy of the group being walked.
BOOL CDuplicateWalker::VisitBrick(CObject* item)
{
    if (auto* brick = dynamic_cast<CBrick*>(item))
        brick->Duplicate(m_offset, m_pDestination);
    return FALSE;
}
