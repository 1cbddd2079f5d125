/*
 * Tests the undo command family: the base command's menu text for each label and its undone flag,
 * that each concrete command reads under its own name in both Undo and Redo, and that a pane
 * throwing mid-notification does not leave pane holds open or single-brick invalidation off.
 * MenuText turns GetMenuText's output into a plain string so every case compares against a
 * literal. The command tests run on CommandTest, whose document root carries the recording pane.
 * The last test checks CBrickInvalidationPause on a bare group tree with no document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "document/brick_command.h"
#include "document/change_background_command.h"
#include "document/clipboard_command.h"
#include "document/color_command.h"
#include "document/duplicate_command.h"
#include "document/erase_brick_command.h"
#include "document/erase_group_command.h"
#include "document/group_command.h"
#include "document/hold_guard.h"
#include "document/nudge_command.h"
#include "document/paint_brick_command.h"
#include "document/paste_command.h"
#include "document/rotate_command.h"
#include "document/ungroup_command.h"
#include "platform/core/exceptions.h"
#include "tests/document/command_fixture.h"

namespace {

using cmdtest::CommandTest;

// Converts the CString that GetMenuText fills into a std::string for EXPECT_EQ; undone picks
// "&Redo " over "&Undo ".
std::string MenuText(CBrickCommand& command, BOOL undone)
{
    CString text;
    command.GetMenuText(text, undone);
    return text.str();
}

TEST(BrickCommandBase, MenuTextNamesTheCommandOnlyWhenItHasALabel)
{
    struct Case {
        WORD label;
        BOOL undone;
        const char* text;
    };
    // Label 0 reads only the verb and a trailing space, with no name and no accelerator; labels 1,
    // 5 and 12 add their name and "\tCtrl+Z".
    const Case cases[] = {
        {0, FALSE, "&Undo "},
        {0, TRUE, "&Redo "},
        {1, FALSE, "&Undo Cut Dizado\tCtrl+Z"},
        {5, TRUE, "&Redo Move Dizado\tCtrl+Z"},
        {12, FALSE, "&Undo Change Background\tCtrl+Z"},
    };
    for (const Case& c : cases) {
        CBrickCommand command(c.label);
        EXPECT_EQ(MenuText(command, c.undone), c.text) << c.label;
    }
}

// Each label reads its own words between "&Undo " and the accelerator; a
// label without a string of its own would read another's or nothing.
TEST(BrickCommandBase, EveryLabelHasItsOwnText)
{
    std::set<std::string> seen;
    // Walks every label from labelCut up to, but not including, labelEnd.
    for (WORD label = CBrickCommand::labelCut; label < CBrickCommand::labelEnd; ++label) {
        CBrickCommand command(label);
        const std::string text = MenuText(command, FALSE);
        ASSERT_TRUE(text.starts_with("&Undo ") && text.ends_with("\tCtrl+Z")) << label << ": " << text;
        // Strips the 6-character "&Undo " and the 7-character "\tCtrl+Z": for "&Undo Cut
        // Dizado\tCtrl+Z" (23 characters) substr(6, 10) keeps "Cut Dizado".
        const std::string name = text.substr(6, text.size() - 6 - 7);
        EXPECT_FALSE(name.empty()) << label;
        // An '&' inside the name would mark a second mnemonic in the same menu item.
        EXPECT_EQ(name.find('&'), std::string::npos) << label << ": " << text;
        // set::insert reports false in .second for a name already seen, so two labels sharing one
        // text fail here.
        EXPECT_TRUE(seen.insert(name).second) << label << " reads like another label: " << name;
    }
    // labelEnd itself falls back to the bare "&Undo ", as label 0 does.
    CBrickCommand beyond(CBrickCommand::labelEnd);
    EXPECT_EQ(MenuText(beyond, FALSE), "&Undo ");
}

TEST(BrickCommandBase, TheBaseOnlyFlipsItsUndoneFlag)
{
    // A bare base command starts not undone, claims to modify the document and reports nothing
    // performed.
    CBrickCommand command(0);
    EXPECT_FALSE(command.IsUndone());
    EXPECT_TRUE(command.ModifiesDocument());
    EXPECT_EQ(command.GetPerformed(), 0u);
    // Toggle and Undo on the base only flip the flag; SetLabel afterwards switches the text to
    // label 7's.
    command.Toggle();
    EXPECT_TRUE(command.IsUndone());
    command.Undo();
    EXPECT_FALSE(command.IsUndone());
    command.SetLabel(7);
    EXPECT_EQ(MenuText(command, FALSE), "&Undo Color Dizado\tCtrl+Z");
}

class CommandFamilyTest : public CommandTest {};

// Each command reads in the Edit menu under its own name.
TEST_F(CommandFamilyTest, EveryCommandCarriesItsOwnMenuText)
{
    CBrick* loose = Make(root, "loose", 0, 0, 0, cmdtest::kPlate, 0, TRUE);
    CBrickGroup* group = Group(root);
    Make(group, "inside", 4, 0);

    struct Case {
        const char* text;
        std::function<CBrickCommand*()> make;
    };
    // Some texts are shared: erasing a brick or a group reads as "Clear Dizado", like the
    // clipboard clear, and painting one brick reads as "Color Dizado", like recolouring the
    // selection.
    const Case cases[] = {
        {"Cut Dizado", [&] { return new CClipboardCommand(root, CClipboardCommand::codeCut); }},
        {"Copy Dizado", [&] { return new CClipboardCommand(root, CClipboardCommand::codeCopy); }},
        {"Clear Dizado", [&] { return new CClipboardCommand(root, CClipboardCommand::codeClear); }},
        {"Paste Dizado", [&] { return new CPasteDizadoCommand(root); }},
        {"Clear Dizado", [&] { return new CEraseBrickCommand(root, loose); }},
        {"Clear Dizado", [&] { return new CEraseGroupCommand(root, group); }},
        {"Move Dizado", [&] { return new CNudgeDizadoCommand(root, CPoint3D(1, 0, 0)); }},
        {"Color Dizado", [&] { return new CPaintBrickCommand(loose, 2); }},
        {"Color Dizado", [&] { return new CColorDizadoCommand(root, 2); }},
        {"Rotate Dizado", [&] { return new CRotateDizadoCommand(root, 1); }},
        {"Duplicate Dizado", [&] { return new CDuplicateDizadoCommand(root, CPoint3D(2, -2, 0)); }},
        {"Group Dizado", [&] { return new CGroupDizadoCommand(root); }},
        {"Ungroup Dizado", [&] { return new CUngroupDizadoCommand(root); }},
        {"Change Background", [&] { return new CChangeBackgroundCommand(doc.get()); }},
    };
    for (const Case& c : cases) {
        // The unique_ptr owns each command, because none is handed to the document, so each is
        // freed before the next case.
        std::unique_ptr<CBrickCommand> command(c.make());
        EXPECT_EQ(MenuText(*command, FALSE), std::string("&Undo ") + c.text + "\tCtrl+Z");
        EXPECT_EQ(MenuText(*command, TRUE), std::string("&Redo ") + c.text + "\tCtrl+Z");
    }
}

// A pane that fails while it reacts must not leave the panes held or single
// brick invalidation off: both would freeze every later drawing.
class FailingPane : public CNotifier {
public:
    explicit FailingPane(UINT code) : m_code(code) {}
    // Throws once, on the first notification carrying the chosen code while armed, then disarms so
    // later ones pass; every other code is ignored.
    void OnNotify(UINT, UINT code, LPARAM) override
    {
        if (code == m_code && armed) {
            armed = false;
            throw CMemoryException();
        }
    }
    bool armed = true;

private:
    UINT m_code;
};

TEST_F(CommandFamilyTest, HoldsAndInvalidationAreRestoredWhenAPaneThrows)
{
    struct Case {
        const char* name;
        UINT failOn;
        std::function<CBrickCommand*()> make;
        bool failInUndo;
    };
    // The failInUndo cases start disarmed, so Do finishes and the throw comes from the Toggle that
    // undoes it.
    const Case cases[] = {
        {"group", NOTIFY_BRICK_JOINED, [&] { return new CGroupDizadoCommand(root); }, false},
        {"group undo", NOTIFY_BRICK_JOINED, [&] { return new CGroupDizadoCommand(root); }, true},
        {"ungroup", NOTIFY_BRICK_JOINED, [&] { return new CUngroupDizadoCommand(root); }, false},
        {"ungroup undo", NOTIFY_BRICK_JOINED, [&] { return new CUngroupDizadoCommand(root); }, true},
        {"nudge", NOTIFY_POSITION_CHANGED, [&] { return new CNudgeDizadoCommand(root, CPoint3D(0, 1, 0)); }, false},
        {"rotate", NOTIFY_ORIENTATION_CHANGED, [&] { return new CRotateDizadoCommand(root, 0); }, false},
        {"clear undo", NOTIFY_BRICK_JOINED,
         [&] { return new CClipboardCommand(root, CClipboardCommand::codeClear); }, true},
        {"erase group", NOTIFY_BRICK_BROADCAST, [&] { return new CEraseGroupCommand(root, root->GetSubGroupAt(0)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the last action before emptying the document, then rebuilds two selected bricks
        // in a group and one selected brick on the root, so every case starts from the same model.
        doc->SetLastAction(nullptr);
        doc->DeleteContents();
        CBrickGroup* group = Group(root);
        Make(group, "a", 0, 0, 0, cmdtest::kPlate, 0, TRUE);
        Make(group, "b", 2, 0, 0, cmdtest::kPlate, 0, TRUE);
        Make(root, "c", 4, 0, 0, cmdtest::kPlate, 0, TRUE);

        FailingPane failing(c.failOn);
        failing.armed = !c.failInUndo;
        root->AddListener(&failing);
        std::unique_ptr<CBrickCommand> command(c.make());
        // Re-arming between Do and Toggle lets the undo cases throw there; ADD_FAILURE is reached
        // only when neither call lets the exception out.
        try {
            command->Do();
            failing.armed = true;
            command->Toggle();
            ADD_FAILURE() << "the pane's failure was swallowed";
        } catch (const CMemoryException&) {
        }
        root->RemoveListener(&failing);
        // After the throw, both hold counts must be back to zero.
        EXPECT_EQ(pane.rebuildHolds, 0);
        EXPECT_EQ(pane.extentHolds, 0);
        // A brick made after the throw must have its list flag set; as the pause test shows, the
        // flag is off while invalidation is paused.
        CBrick* probe = Make(group, "probe", 9, 9);
        EXPECT_TRUE(probe->GetListFlag());
        // The command is destroyed before the bounds walk, so the check sees the model as it
        // stands once the command is gone.
        command.reset();
        ExpectFreshBounds(root);
    }
}

TEST(BrickInvalidationPause, SwitchesOffForItsScopeOnly)
{
    CBrickGroup root;
    // The group is attached to the stack root through SetParent, and the brick is made inside that
    // group.
    CBrickGroup* group = new CBrickGroup;
    group->SetParent(&root);
    CBrick* brick = new CBrick(group);
    {
        // The flag reads false only inside the pause's scope and reads true again once the pause
        // is destroyed.
        CBrickInvalidationPause pause;
        EXPECT_FALSE(brick->GetListFlag());
    }
    EXPECT_TRUE(brick->GetListFlag());
}

}  // namespace
