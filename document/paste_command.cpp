/*
 * Pastes the clipboard into the document. Do keeps the previous selection and the root's contents,
 * clears that selection, has the document paste, and gathers whatever newly appeared under the
 * root into m_pPasted. Toggle flips the pasted set and the previous selection between present and
 * absent. The destructor destroys the pasted members only while they are absent.
 */
#include "document/paste_command.h"

#include <memory>

#include "document/detached_set.h"
#include "document/dizado_doc.h"
#include "document/edit_checkpoint.h"
#include "foundation/sound_player.h"
#include "model/brick_group.h"
#include "platform/core/exceptions.h"
#include "platform/core/hooks.h"

namespace {

CString DescribeFailure(const CException& error)
{
    char reason[256] = {};
    CString text = "Not all the bricks on the clipboard could be pasted.";
    // The library's reason is added on its own line only when it is non-empty; otherwise the fixed
    // sentence stands alone.
    if (error.GetErrorMessage(reason, sizeof reason) && reason[0]) {
        text += "\n";
        text += reason;
    }
    return text;
}

}  // namespace

CPasteDizadoCommand::CPasteDizadoCommand(CBrickGroup* root)
    : CBrickCommand(labelPaste), m_pRoot(root), m_pPrevious(new CDizadOet(root, CDizadOet::modeDizado))
{
    CollectOrFree(m_pPrevious);
}

CPasteDizadoCommand::~CPasteDizadoCommand()
{
    delete m_pPrevious;
    if (m_pPasted && !m_bPresent)
        m_pPasted->DestroyMembers();
    delete m_pPasted;
}

const CDizadOet* CPasteDizadoCommand::GetPastedSet() const
{
    return m_pPasted;
}

void CPasteDizadoCommand::Do()
{
    PlaySoundEffect("clik");
    CString failure;
    BOOL flattened = FALSE;
    {
        // Anything but a damaged record (memory, a failing pane) takes the
        // whole paste back: the previous selection returns, nothing read stays.
        CEditCheckpoint checkpoint(m_pRoot);
        checkpoint.Keep(*m_pPrevious);
        checkpoint.KeepRootContents();
        std::unique_ptr<CDetachedSet> pasted(new CDetachedSet(m_pRoot, CDizadOet::modeGroups));
        CPaneHold hold(m_pRoot);
        try {
            m_pPrevious->SetSelection(FALSE);
            try {
                if (m_pDocument)
                    flattened = m_pDocument->PasteFromClipboard();
            } catch (const CMemoryException&) {
                throw;
            } catch (const CException& error) {
                failure = DescribeFailure(error);
            }
            // What lies under the root now but was not in the kept contents counts as pasted.
            pasted->CollectAdded(checkpoint.GetRootContents());
        } catch (...) {
            checkpoint.Restore();
            throw;
        }
        m_pPasted = pasted.release();
        m_bPresent = TRUE;
    }
    // The message boxes open only after the checkpoint and the hold have gone out of scope.
    if (!failure.IsEmpty())
        AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
    else if (flattened)
        AfxMessageBox(CDizadoDoc::kPasteFlattenedMessage, MB_OK | MB_ICONINFORMATION);
}

void CPasteDizadoCommand::Toggle()
{
    if (m_pPasted) {
        CPaneHold hold(m_pRoot);
        m_pPasted->Flip(m_bPresent, m_pPrevious);
    }
    CBrickCommand::Toggle();
}
