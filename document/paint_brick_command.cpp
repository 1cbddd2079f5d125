/*
 * Recolours one brick. The colour it had is read at construction, and each Paint swaps the two
 * colours, so the toggles alternate.
 */
#include "document/paint_brick_command.h"

#include <utility>

#include "document/edit_checkpoint.h"
#include "foundation/sound_player.h"
#include "model/brick.h"

CPaintBrickCommand::CPaintBrickCommand(CBrick* brick, LONG colour)
    : CBrickCommand(labelColor), m_pBrick(brick), m_nOtherColor(brick->GetColorIndex()), m_nColor(colour)
{
}

void CPaintBrickCommand::Do()
{
    PlaySoundEffect("buck");
    Paint();
}

void CPaintBrickCommand::Toggle()
{
    PlaySoundEffect("buck");
    Paint();
    CBrickCommand::Toggle();
}

void CPaintBrickCommand::Paint()
{
    CEditCheckpoint checkpoint(nullptr);
    checkpoint.Keep(m_pBrick);
    try {
        m_pBrick->ChangeColor(m_nColor);
    } catch (...) {
        checkpoint.Restore();
        throw;
    }
    // The swap follows only a change that worked, so a failed paint keeps both colours in place
    // for the next try.
    std::swap(m_nColor, m_nOtherColor);
}
