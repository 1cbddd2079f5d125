/*
 * Makes an undoable duplicate of bricks under a root, given an offset. Do collects the source and
 * the current brick set, keeps that set and the root's direct contents in a checkpoint, applies
 * the copy under a pane hold and collects the new items; a throw restores the checkpoint and
 * rethrows. Toggle flips the copies in or out with the earlier set.
 */
#include "document/duplicate_command.h"

#include <memory>

#include "document/detached_set.h"
#include "document/edit_checkpoint.h"
#include "model/brick_group.h"
#include "model/brick_set_lists.h"

CDuplicateDizadoCommand::CDuplicateDizadoCommand(CBrickGroup* root, const CPoint3D& offset)
    : CBrickCommand(labelDuplicate), m_pSource(new CDuplicateBrickList(root, offset, root)), m_pRoot(root)
{
}

CDuplicateDizadoCommand::~CDuplicateDizadoCommand()
{
    delete m_pSource;
    delete m_pPrevious;
    // The copies' members are destroyed only while they are out of the model (undone); while
    // present they are left alone.
    if (m_pCopies && !m_bPresent)
        m_pCopies->DestroyMembers();
    delete m_pCopies;
}

void CDuplicateDizadoCommand::Do()
{
    m_pSource->Collect(0);
    std::unique_ptr<CDizadOet> previous(new CDizadOet(m_pRoot, CDizadOet::modeDizado));
    previous->Collect(0);
    std::unique_ptr<CDetachedSet> copies(new CDetachedSet(m_pRoot, CDizadOet::modeGroups));
    // A copy that fails part way takes every copy made before it back out
    // and the selection back to the originals.
    CEditCheckpoint checkpoint(m_pRoot);
    checkpoint.Keep(*previous);
    checkpoint.KeepRootContents();
    CPaneHold hold(m_pRoot);
    try {
        m_pSource->ApplyAll(0);
        copies->CollectAdded(checkpoint.GetRootContents());
    } catch (...) {
        checkpoint.Restore();
        throw;
    }
    // Ownership is taken only after success, so a throw above frees both sets.
    m_pPrevious = previous.release();
    m_pCopies = copies.release();
    m_bPresent = TRUE;
}

void CDuplicateDizadoCommand::Toggle()
{
    if (m_pCopies) {
        CPaneHold hold(m_pRoot);
        m_pCopies->Flip(m_bPresent, m_pPrevious);
    }
    CBrickCommand::Toggle();
}
