// The document's command handlers: the kid frame's buttons and list, the
// menus and the accelerators arrive here, change the current choices or
// build one edit command, perform it and keep it for undo.
#include <memory>
#include <new>
#include <vector>

#include "document/brick_command.h"
#include "document/change_background_command.h"
#include "document/clipboard_command.h"
#include "document/color_command.h"
#include "document/dizado_doc.h"
#include "document/document_services.h"
#include "document/drag_command.h"
#include "document/duplicate_command.h"
#include "document/group_command.h"
#include "document/nudge_command.h"
#include "document/paste_command.h"
#include "document/rotate_command.h"
#include "document/ungroup_command.h"
#include "foundation/notification_codes.h"
#include "platform/core/clipboard.h"
#include "platform/core/cmd_ui.h"
#include "platform/core/exceptions.h"
#include "platform/core/hooks.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "resources/resource_ids.h"

namespace {

// GetKeyState sets the high bit of its SHORT result while the key is down, so a negative value
// means the key is held.
bool KeyHeld(int virtualKey)
{
    return GetKeyState(virtualKey) < 0;
}

// Answers true as soon as any group in the tree has a brick of its own. It walks depth first from
// an explicit vector, skips null sub-groups, and answers false for a tree that holds only empty
// groups.
bool HoldsAnyBrick(const CBrickGroup* top)
{
    // On a stack of its own, like the group tree's walks, however deep the model.
    std::vector<const CBrickGroup*> pending{top};
    while (!pending.empty()) {
        const CBrickGroup* group = pending.back();
        pending.pop_back();
        if (group->GetBrickCount() > 0)
            return true;
        for (int i = 0; i < group->GetSubGroupCount(); ++i)
            if (const CBrickGroup* sub = group->GetSubGroupAt(i))
                pending.push_back(sub);
    }
    return false;
}

void Report(const CException& error)
{
    // An exception that describes nothing still gets a message, so the child is always told
    // something went wrong.
    CString text = error.Describe();
    if (text.IsEmpty())
        text = "The command could not be completed.";
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Cut and Copy. A clipboard that cannot be had changes nothing: the model
// and the undo held before stay, and the child is told.
void CopyOrCut(CDizadoDoc* doc, SHORT code)
{
    CDizadoDoc::EditPath path;
    // A command that runs but reports nothing performed is dropped, and the undo held before
    // stays.
    path.onlyIfPerformed = TRUE;
    path.notPerformedText = "The bricks could not be put on the clipboard.";
    // The lambda is a temporary that lives until the end of this full expression. The
    // CommandMaker's reference to it therefore stays valid for the whole Perform call.
    doc->Perform(
        [doc, code] {
            auto* command = new CClipboardCommand(doc->GetBrickList(), code);
            command->SetDocument(doc);
            return command;
        },
        path);
}

}  // namespace

// The ranged entries pass the command id itself, so OnTool, OnDirection and OnColor tell their
// buttons apart by id. Each range must stay contiguous in resource_ids.h.
BEGIN_MESSAGE_MAP(CDizadoDoc, COleServerDoc)
ON_COMMAND_RANGE(IDM_TOOL_SELECT, IDM_TOOL_ERASE, OnTool)
ON_UPDATE_COMMAND_UI_RANGE(IDM_TOOL_SELECT, IDM_TOOL_ERASE, OnUpdateTool)
ON_COMMAND_RANGE(IDM_MOVE_BACK_LEFT, IDM_TURN_RIGHT, OnDirection)
ON_COMMAND_RANGE(IDM_COLOR_FIRST, IDM_COLOR_LAST, OnColor)
ON_UPDATE_COMMAND_UI_RANGE(IDM_COLOR_FIRST, IDM_COLOR_LAST, OnUpdateColor)
ON_CONTROL(LBN_SELCHANGE, IDM_BRICK_LIST, OnBrickListSelChange)
ON_UPDATE_COMMAND_UI(IDM_BRICK_LIST, OnUpdateBrickList)
ON_COMMAND(IDM_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(IDM_EDIT_COPY, OnUpdateEditCopy)
ON_COMMAND(IDM_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(IDM_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(IDM_EDIT_CUT, OnEditCut)
ON_UPDATE_COMMAND_UI(IDM_EDIT_CUT, OnUpdateEditCut)
ON_COMMAND(IDM_EDIT_UNDO, OnEditUndo)
ON_UPDATE_COMMAND_UI(IDM_EDIT_UNDO, OnUpdateEditUndo)
ON_COMMAND(IDM_TOGGLE_TOOL, OnToggleTool)
ON_COMMAND(IDM_EDIT_CLEAR, OnEditClear)
ON_UPDATE_COMMAND_UI(IDM_EDIT_CLEAR, OnUpdateEditClear)
ON_COMMAND(IDM_DUPLICATE, OnEditDuplicate)
ON_UPDATE_COMMAND_UI(IDM_DUPLICATE, OnUpdateEditDuplicate)
ON_COMMAND(IDM_SELECT_ALL, OnEditSelectAll)
ON_UPDATE_COMMAND_UI(IDM_SELECT_ALL, OnUpdateEditSelectAll)
ON_COMMAND(IDM_SELECT_NONE, OnEditSelectNone)
ON_UPDATE_COMMAND_UI(IDM_SELECT_NONE, OnUpdateEditSelectNone)
ON_COMMAND(IDM_GROUP, OnGroup)
ON_UPDATE_COMMAND_UI(IDM_GROUP, OnUpdateGroup)
ON_COMMAND(IDM_UNGROUP, OnUngroup)
ON_UPDATE_COMMAND_UI(IDM_UNGROUP, OnUpdateUngroup)
ON_COMMAND(IDM_SHOW_BASEPLATE, OnShowBaseplate)
ON_UPDATE_COMMAND_UI(IDM_SHOW_BASEPLATE, OnUpdateShowBaseplate)
ON_COMMAND(IDM_PRINT_PLANS, OnPrintPlans)
ON_UPDATE_COMMAND_UI(IDM_PRINT_PLANS, OnUpdatePrintPlans)
ON_COMMAND(IDM_PRINT_PARTS, OnPrintParts)
ON_UPDATE_COMMAND_UI(IDM_PRINT_PARTS, OnUpdatePrintParts)
ON_COMMAND(IDM_PRINT_PREVIEW_PLANS, OnPrintPreviewPlans)
ON_UPDATE_COMMAND_UI(IDM_PRINT_PREVIEW_PLANS, OnUpdatePrintPreviewPlans)
ON_COMMAND(IDM_PRINT_PREVIEW_PARTS, OnPrintPreviewParts)
ON_UPDATE_COMMAND_UI(IDM_PRINT_PREVIEW_PARTS, OnUpdatePrintPreviewParts)
ON_COMMAND(IDM_BACKGROUND, OnBackground)
ON_UPDATE_COMMAND_UI(IDM_BACKGROUND, OnUpdateBackground)
ON_COMMAND(IDM_SHOW_MULTIVIEW, OnShowMultiview)
ON_UPDATE_COMMAND_UI(IDM_SHOW_MULTIVIEW, OnUpdateShowMultiview)
ON_COMMAND(IDM_FILE_SAVE, OnFileSave)
ON_UPDATE_COMMAND_UI(IDM_FILE_SAVE, OnUpdateFileSave)
ON_UPDATE_COMMAND_UI(IDM_FILE_PRINT, OnUpdateFilePrint)
END_MESSAGE_MAP()

BOOL CDizadoDoc::Perform(CommandMaker make)
{
    // The default path runs the command's Do, and a failure keeps the held undo and the modified
    // flag.
    return Perform(make, EditPath{});
}

// The steps run in order: make the command, run it, give up if the model was emptied meanwhile,
// drop it if it was not performed, and only then hand it over. Until SetLastAction takes it, the
// unique_ptr owns the command, so every early return destroys it.
BOOL CDizadoDoc::Perform(CommandMaker make, const EditPath& path)
{
    // Calls from other programs wait until the edit is kept: a NewDoc inside
    // a drag would take the bricks the command is making.
    platform::OutsideCallsWait calls;
    LiveEdit live(this);
    std::unique_ptr<CBrickCommand> command;
    // This is taken before anything runs, so that a keepUndo failure can put the flag back
    // exactly.
    const BOOL wasModified = IsModified();
    // A failed command that is not kept goes before the child is told, as
    // it would leaving a scope: its destructor may close pane holds.
    const auto fail = [&](const CException& error) {
        // The model it began on is gone: nothing of it is kept.
        if (live.Abandoned()) {
            // The undo store was already emptied by DeleteContents, so nothing is handed to it.
            command.reset();
            Report(error);
            return FALSE;
        }
        // If make() itself threw, command is null and this falls to the else branch, leaving the
        // held command in place.
        if (path.onFailure == OnFailure::keepCommand && command) {
            SetLastAction(command.release());
        } else {
            // Nothing changed: the undo held before still fits the model.
            command.reset();
            SetModifiedFlag(wasModified);
        }
        Report(error);
        return FALSE;
    };
    try {
        command.reset(make());
        // A command that is not a CDragCommand gets a null here even with a trackPane, and so
        // falls through to Do.
        auto* drag = path.trackPane ? dynamic_cast<CDragCommand*>(command.get()) : nullptr;
        // A given run takes precedence over tracking.
        if (path.run)
            path.run(*command);
        else if (drag)
            drag->Track(path.trackPane, path.trackKeyFlags, path.trackPoint);
        else
            command->Do();
    } catch (const CException& error) {
        return fail(error);
    } catch (const std::bad_alloc&) {
        // Turning bad_alloc into a CMemoryException lets both failures share one path and one kind
        // of message.
        return fail(CMemoryException());
    }
    // The command was for a model that is gone; the unique_ptr destroys it on return, and no
    // message is shown.
    if (live.Abandoned())
        return FALSE;
    // No modified flag is restored on this path; the held command simply stays.
    if (path.onlyIfPerformed && !command->GetPerformed()) {
        if (path.notPerformedText)
            AfxMessageBox(path.notPerformedText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // SetLastAction deletes the previous command and marks the document modified when this one
    // modifies it.
    SetLastAction(command.release());
    return TRUE;
}

CDizadoDoc::EditPath CDizadoDoc::Tracking(IMousePane* pane, POINT point, UINT keyFlags)
{
    // Anything but a drag acts at once, as on any other path.
    EditPath path;
    // Perform uses trackPane both to choose tracking and as the pane passed to Track.
    path.trackPane = pane;
    path.trackPoint = point;
    path.trackKeyFlags = keyFlags;
    // A failure inside the drag has already ended it where it got to.
    path.onFailure = OnFailure::keepCommand;
    return path;
}

void CDizadoDoc::OnTool(UINT id)
{
    // An id outside the four tools is still stored, and it gets IDC_TOOL_OTHER below.
    m_nCurrentTool = static_cast<SHORT>(id);
    switch (m_nCurrentTool) {
    case IDM_TOOL_SELECT:
        m_nToolCursorId = IDC_TOOL_SELECT;
        break;
    case IDM_TOOL_PAINT:
        m_nToolCursorId = IDC_TOOL_PAINT;
        break;
    case IDM_TOOL_NEW_BRICK:
        m_nToolCursorId = IDC_TOOL_NEW_BRICK;
        break;
    case IDM_TOOL_ERASE:
        m_nToolCursorId = IDC_TOOL_ERASE;
        break;
    default:
        m_nToolCursorId = IDC_TOOL_OTHER;
        break;
    }
    IDocumentShell* shell = GetDocumentShell();
    // The button row is ticked only while the kid frame exists; the menus tick through
    // OnUpdateTool.
    if (shell->HasKidFrame())
        shell->CheckButtonRange(IDM_TOOL_SELECT, IDM_TOOL_ERASE, static_cast<UINT>(m_nCurrentTool));
}

void CDizadoDoc::OnUpdateTool(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(static_cast<LONG>(cmdUI->m_nID) == m_nCurrentTool ? 1 : 0);
}

void CDizadoDoc::OnToggleTool()
{
    // Any tool but select switches to new brick, so paint or erase also goes to new brick.
    OnTool(m_nCurrentTool == static_cast<SHORT>(IDM_TOOL_SELECT) ? IDM_TOOL_NEW_BRICK : IDM_TOOL_SELECT);
}

void CDizadoDoc::AdvanceOrientation()
{
    // This wraps within 0 to 3: 3 becomes 4 and then 0, and a stored -5 becomes -4 and then 0.
    ++m_nCurrentOrientation;
    if (m_nCurrentOrientation < 0 || m_nCurrentOrientation > 3)
        m_nCurrentOrientation = 0;
}

void CDizadoDoc::Nudge(LONG dx, LONG dy, LONG dz)
{
    // With nothing selected, a move key turns the new-brick orientation instead of moving
    // anything.
    if (HasSelection()) {
        Perform([&] { return new CNudgeDizadoCommand(&m_brickList, CPoint3D(dx, dy, dz)); });
        return;
    }
    AdvanceOrientation();
    // The new-brick cursor outline turns with the orientation.
    NotifyListeners(NOTIFY_DOC_ORIENTATION_CHANGED, 0);
}

void CDizadoDoc::Rotate(LONG direction)
{
    if (HasSelection())
        Perform([&] { return new CRotateDizadoCommand(&m_brickList, direction); });
    else
        AdvanceOrientation();
    // The notification fires after rotating a selection too, not only after the orientation
    // changes.
    NotifyListeners(NOTIFY_DOC_ORIENTATION_CHANGED, 0);
}

void CDizadoDoc::OnDirection(UINT id)
{
    switch (id) {
    case IDM_MOVE_BACK_LEFT:
        // Each direction id maps to a one-unit step on a single axis, or to a rotation value
        // passed unchanged to the command.
        Nudge(0, 1, 0);
        break;
    case IDM_MOVE_UP:
        Nudge(0, 0, 1);
        break;
    case IDM_MOVE_BACK_RIGHT:
        Nudge(1, 0, 0);
        break;
    case IDM_TURN_LEFT:
        Rotate(1);
        break;
    case IDM_MOVE_FRONT_LEFT:
        Nudge(-1, 0, 0);
        break;
    case IDM_MOVE_DOWN:
        Nudge(0, 0, -1);
        break;
    case IDM_MOVE_FRONT_RIGHT:
        Nudge(0, -1, 0);
        break;
    case IDM_TURN_RIGHT:
        Rotate(0);
        break;
    default:
        break;
    }
}

void CDizadoDoc::OnColor(UINT id)
{
    IDocumentShell* shell = GetDocumentShell();
    if (shell->HasKidFrame())
        shell->CheckButtonRange(IDM_COLOR_FIRST, IDM_COLOR_LAST, id);
    // The colour index is the button's offset in the range; the third colour button, for example,
    // gives 2.
    m_nCurrentColor = static_cast<LONG>(id - IDM_COLOR_FIRST);
    // With Shift held, the bricks of that colour are selected, and the held undo is forgotten.
    if (KeyHeld(VK_SHIFT)) {
        {
            // The inner block closes the pane hold before the undo is dropped.
            CPaneHold hold(&m_brickList, CPaneHold::rebuild);
            m_brickList.SelectByColor(TRUE, m_nCurrentColor);
        }
        SetLastAction(nullptr);
    }
    // With Ctrl held, the selection is repainted in this colour as one undoable command.
    if (KeyHeld(VK_CONTROL) && HasSelection())
        Perform([&] { return new CColorDizadoCommand(&m_brickList, m_nCurrentColor); });
    // The new-brick tool is kept, so the next brick takes the colour; any other tool switches to
    // paint.
    if (m_nCurrentTool != static_cast<SHORT>(IDM_TOOL_NEW_BRICK))
        OnTool(IDM_TOOL_PAINT);
}

void CDizadoDoc::OnUpdateColor(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(static_cast<LONG>(cmdUI->m_nID - IDM_COLOR_FIRST) == m_nCurrentColor ? 1 : 0);
}

void CDizadoDoc::OnBrickListSelChange()
{
    IDocumentShell* shell = GetDocumentShell();
    if (!shell->HasKidFrame())
        return;
    const int classId = shell->OnBrickListSelect();
    // -1 from the shell means no class was chosen, and the current type and tool stay.
    if (classId == -1)
        return;
    SetCurrentBrickType(static_cast<SHORT>(classId));
    OnTool(IDM_TOOL_NEW_BRICK);
}

void CDizadoDoc::OnUpdateBrickList(CCmdUI*) {}

void CDizadoDoc::OnEditCopy()
{
    CopyOrCut(this, CClipboardCommand::codeCopy);
}

void CDizadoDoc::OnUpdateEditCopy(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelection());
}

void CDizadoDoc::OnEditPaste()
{
    Perform([&] {
        auto* command = new CPasteDizadoCommand(&m_brickList);
        command->SetDocument(this);
        return command;
    });
}

void CDizadoDoc::OnUpdateEditPaste(CCmdUI* cmdUI)
{
    const UINT format = GetClipboardFormat();
    // The format is 0 until the first document registers it, and Paste stays disabled then.
    cmdUI->Enable(format != 0 && IsClipboardFormatAvailable(format));
}

void CDizadoDoc::OnEditCut()
{
    CopyOrCut(this, CClipboardCommand::codeCut);
}

void CDizadoDoc::OnUpdateEditCut(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelection());
}

void CDizadoDoc::OnEditUndo()
{
    // The one held command serves both undo and redo; it stays held whichever way it turns.
    CBrickCommand* command = m_pLastAction;
    if (!command)
        return;
    // A toggle that fails has put the model back as it was before it: the
    // command stays, undone or done as it was, and may be tried again.
    const BOOL wasModified = IsModified();
    try {
        if (!command->IsUndone())
            command->Toggle();
        else
            command->Undo();
    } catch (const CException& error) {
        // The command has put the model back itself, so only the flag needs restoring.
        SetModifiedFlag(wasModified);
        Report(error);
        return;
    } catch (const std::bad_alloc&) {
        SetModifiedFlag(wasModified);
        Report(CMemoryException());
        return;
    }
    // Undoing an edit changes the model as much as the edit did.
    if (command->ModifiesDocument())
        SetModifiedFlag(TRUE);
}

void CDizadoDoc::OnUpdateEditUndo(CCmdUI* cmdUI)
{
    if (!m_pLastAction) {
        cmdUI->Enable(FALSE);
        return;
    }
    cmdUI->Enable(TRUE);
    CString text;
    // The command chooses its own menu words for its done or undone state.
    m_pLastAction->GetMenuText(text, m_pLastAction->IsUndone());
    cmdUI->SetText(text);
}

void CDizadoDoc::OnEditClear()
{
    Perform([&] {
        auto* command = new CClipboardCommand(&m_brickList, CClipboardCommand::codeClear);
        command->SetDocument(this);
        return command;
    });
}

void CDizadoDoc::OnUpdateEditClear(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelection());
}

void CDizadoDoc::OnEditDuplicate()
{
    // The default path is used, so a failure keeps the held undo.
    Perform([&] { return new CDuplicateDizadoCommand(&m_brickList, CPoint3D(2, -2, 0)); });
}

void CDizadoDoc::OnUpdateEditDuplicate(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelection());
}

void CDizadoDoc::OnEditSelectAll()
{
    // Shift+Select All only reports how many bricks are selected in the whole tree, and changes
    // neither the selection nor the undo.
    if (KeyHeld(VK_SHIFT)) {
        CString text;
        // The value is cast so that it matches %ld whatever type the count has.
        text.Format("count = %ld", static_cast<long>(m_brickList.CountSelectedDizadoDeep()));
        AfxMessageBox(text, MB_OK);
        return;
    }
    {
        CPaneHold hold(&m_brickList, CPaneHold::rebuild);
        m_brickList.SelectAll(TRUE);
    }
    // Selecting is not a command, and the undo held before is forgotten.
    SetLastAction(nullptr);
}

void CDizadoDoc::OnUpdateEditSelectAll(CCmdUI* cmdUI)
{
    // Bricks inside groups count: a model made only of groups can be selected too.
    cmdUI->Enable(HoldsAnyBrick(&m_brickList) ? TRUE : FALSE);
}

void CDizadoDoc::OnEditSelectNone()
{
    {
        CPaneHold hold(&m_brickList, CPaneHold::rebuild);
        m_brickList.SelectAll(FALSE);
    }
    // As with Select All, the undo held before is forgotten.
    SetLastAction(nullptr);
}

void CDizadoDoc::OnUpdateEditSelectNone(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelection());
}

void CDizadoDoc::OnGroup()
{
    // A grouping refused for its depth beeps and is not kept, so that the
    // last command stays for undo.
    EditPath path;
    path.onlyIfPerformed = TRUE;
    // No notPerformedText is set, so Perform itself shows no message for a refused grouping.
    Perform([this] { return new CGroupDizadoCommand(&m_brickList); }, path);
}

void CDizadoDoc::OnUpdateGroup(CCmdUI* cmdUI)
{
    // Grouping needs at least two selected items counted together; one brick and one group, for
    // example, give 2.
    cmdUI->Enable(m_brickList.CountSelectedDizado() + m_brickList.CountSelectedGroups() > 1 ? TRUE : FALSE);
}

void CDizadoDoc::OnUngroup()
{
    Perform([&] { return new CUngroupDizadoCommand(&m_brickList); });
}

void CDizadoDoc::OnUpdateUngroup(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_brickList.CountSelectedGroups() > 0 ? TRUE : FALSE);
}

void CDizadoDoc::OnShowBaseplate()
{
    // The document is not marked modified, and the views are redrawn with the IDM_SHOW_BASEPLATE
    // hint.
    m_bBaseplateShown = m_bBaseplateShown ? FALSE : TRUE;
    UpdateAllViews(nullptr, IDM_SHOW_BASEPLATE);
}

void CDizadoDoc::OnUpdateShowBaseplate(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_bBaseplateShown ? 1 : 0);
}

void CDizadoDoc::OnShowMultiview()
{
    // Unlike the baseplate, no views are updated here.
    m_bMultiView = m_bMultiView == 0 ? 1 : 0;
}

void CDizadoDoc::OnUpdateShowMultiview(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_bMultiView != 0 ? 1 : 0);
}

// The program makes no plans or parts views, so these print nothing.
void CDizadoDoc::OnPrintPlans() {}
// These stay empty while their update handlers enable them.
void CDizadoDoc::OnPrintParts() {}
void CDizadoDoc::OnPrintPreviewPlans() {}
void CDizadoDoc::OnPrintPreviewParts() {}

void CDizadoDoc::OnUpdatePrintPlans(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

void CDizadoDoc::OnUpdatePrintParts(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

void CDizadoDoc::OnUpdatePrintPreviewPlans(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

void CDizadoDoc::OnUpdatePrintPreviewParts(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

void CDizadoDoc::OnBackground()
{
    // A cancelled dialog keeps the previous undo.
    EditPath path;
    path.onlyIfPerformed = TRUE;
    Perform(
        [this] {
            // The unique_ptr frees the command if SetOwnerWindow throws. The maker then returns
            // nothing, and Perform fails with the undo kept.
            std::unique_ptr<CChangeBackgroundCommand> command(new CChangeBackgroundCommand(this));
            command->SetOwnerWindow(GetDocumentShell()->GetMainWindow());
            return command.release();
        },
        path);
}

void CDizadoDoc::OnUpdateBackground(CCmdUI*) {}

void CDizadoDoc::OnUpdateFileSave(CCmdUI* cmdUI)
{
    // Save stays enabled; OnFileSave itself returns early when nothing is modified.
    cmdUI->Enable(TRUE);
}

void CDizadoDoc::OnUpdateFilePrint(CCmdUI* cmdUI)
{
    // Print is always enabled here.
    cmdUI->Enable(TRUE);
}
