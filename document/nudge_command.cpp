/*
 * Moves the selected bricks by one fixed offset. The constructor collects them once into m_pSet.
 * Each Do or Toggle applies the current offset and then negates it, so the calls alternate there
 * and back.
 */
#include "document/nudge_command.h"

#include "document/edit_checkpoint.h"
#include "foundation/sound_player.h"
#include "model/brick_group.h"
#include "model/brick_set_lists.h"

CNudgeDizadoCommand::CNudgeDizadoCommand(CBrickGroup* root, const CPoint3D& offset)
    : CBrickCommand(labelMove), m_pRoot(root), m_offset(offset), m_pSet(new CNudgeBrickList(root))
{
    CollectOrFree(m_pSet);
}

CNudgeDizadoCommand::~CNudgeDizadoCommand()
{
    delete m_pSet;
}

void CNudgeDizadoCommand::Do()
{
    PlaySoundEffect("nudg");
    Move();
}

void CNudgeDizadoCommand::Toggle()
{
    PlaySoundEffect("nudg");
    Move();
    CBrickCommand::Toggle();
}

void CNudgeDizadoCommand::Move()
{
    CEditCheckpoint checkpoint(m_pRoot);
    checkpoint.Keep(*m_pSet);
    {
        CPaneHold hold(m_pRoot);
        try {
            m_pSet->ApplyAll(reinterpret_cast<LPARAM>(&m_offset));
        } catch (...) {
            checkpoint.Restore();
            throw;
        }
    }
    // The offset turns round only after a move that worked, so after a throw it stays as it was.
    m_offset = CPoint3D() - m_offset;
}
