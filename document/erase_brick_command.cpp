#include "document/erase_brick_command.h"

#include "document/edit_checkpoint.h"
#include "foundation/notification_codes.h"
#include "foundation/sound_player.h"
#include "model/brick.h"
#include "model/brick_group.h"

CEraseBrickCommand::CEraseBrickCommand(CBrickGroup* root, CBrick* brick)
    : CBrickCommand(labelClear), m_pRoot(root), m_pBrick(brick)
{
}

CEraseBrickCommand::~CEraseBrickCommand()
{
    if (!m_bPresent)
        delete m_pBrick;
}

void CEraseBrickCommand::Do()
{
    PlaySoundEffect("eras");
    Move();
}

void CEraseBrickCommand::Toggle()
{
    Move();
    CBrickCommand::Toggle();
}

void CEraseBrickCommand::Move()
{
    // A listener that fails part way leaves the brick where it was, owned once.
    CEditCheckpoint checkpoint(m_pRoot);
    checkpoint.Keep(m_pBrick);
    try {
        if (m_bPresent) {
            m_pBrick->Detach();
        } else {
            m_pBrick->SetOwner(m_pRoot);
            // Joining alone repaints nothing; the panes draw the brick again
            // and take it into their extent on the position code.
            m_pBrick->Notify(NOTIFY_POSITION_CHANGED);
        }
    } catch (...) {
        checkpoint.Restore();
        throw;
    }
    m_bPresent = m_bPresent ? FALSE : TRUE;
}
