/*
 * Erases one group from the root, and puts it back on undo: Do and Toggle both run Move, which
 * takes the group out or puts it back and flips m_bPresent, with a checkpoint that restores the
 * group's place if a listener throws. A group that is out when the command is destroyed is
 * destroyed with it.
 */
#include "document/erase_group_command.h"

#include "document/edit_checkpoint.h"
#include "foundation/sound_player.h"
#include "model/brick_group.h"

CEraseGroupCommand::CEraseGroupCommand(CBrickGroup* root, CBrickGroup* group)
    : CBrickCommand(labelClear), m_pRoot(root), m_pGroup(group)
{
}

CEraseGroupCommand::~CEraseGroupCommand()
{
    if (!m_bPresent && m_pGroup)
        m_pGroup->Destroy(TRUE);
}

void CEraseGroupCommand::Do()
{
    PlaySoundEffect("eras");
    Move();
}

void CEraseGroupCommand::Toggle()
{
    Move();
    CBrickCommand::Toggle();
}

void CEraseGroupCommand::Move()
{
    // Without a group, every call does nothing and the flag never changes.
    if (!m_pGroup)
        return;
    CEditCheckpoint checkpoint(m_pRoot);
    checkpoint.Keep(m_pGroup);
    CPaneHold hold(m_pRoot);
    try {
        // The bricks are announced while the group is in the tree, so that
        // their announcements reach the panes.
        if (m_bPresent) {
            m_pGroup->Broadcast();
            m_pGroup->SetParent(nullptr);
        } else {
            m_pGroup->SetParent(m_pRoot);
            m_pGroup->Broadcast();
        }
    } catch (...) {
        checkpoint.Restore();
        throw;
    }
    m_bPresent = m_bPresent ? FALSE : TRUE;
}
