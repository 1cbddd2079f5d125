/*
 * Recolours the collected bricks through a CColorBrickList: Do and redo paint the chosen colour,
 * while undo applies 0, which the set takes as each brick's saved colour. Every application is
 * checkpointed, so a failure restores the colours it changed.
 */
#include "document/color_command.h"

#include "document/edit_checkpoint.h"
#include "model/brick_set_lists.h"

CColorDizadoCommand::CColorDizadoCommand(CBrickGroup* root, LONG colour)
    : CBrickCommand(labelColor), m_nColor(colour), m_pSet(new CColorBrickList(root))
{
    CollectOrFree(m_pSet);
}

CColorDizadoCommand::~CColorDizadoCommand()
{
    delete m_pSet;
}

void CColorDizadoCommand::Do()
{
    Paint();
}

void CColorDizadoCommand::Toggle()
{
    if (IsUndone())
        Paint();
    else
        Apply(0);  // each brick its own saved colour, in collection order
    CBrickCommand::Toggle();
}

void CColorDizadoCommand::Paint()
{
    // The set reads the colour as a 16-bit number.
    SHORT colour = static_cast<SHORT>(m_nColor);
    // The set gets a pointer to this local, which lives only until Apply returns.
    Apply(reinterpret_cast<LPARAM>(&colour));
}

void CColorDizadoCommand::Apply(LPARAM colour)
{
    CEditCheckpoint checkpoint(nullptr);
    checkpoint.Keep(*m_pSet);
    try {
        m_pSet->ApplyAll(colour);
    } catch (...) {
        checkpoint.Restore();
        throw;
    }
}
