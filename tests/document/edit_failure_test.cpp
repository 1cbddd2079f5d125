// Every edit, failing at each of its steps in turn: the k-th allocation, or
// the k-th notification a pane hears, throws, for k = 1, 2, ... until the
// edit gets through. After each failure the model is whole, as before the
// edit or as after it, no brick is gone or leaked, and the undo and the
// modified flag say what happened. This binary counts every allocation, so
// that it can refuse the k-th.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "document/add_brick_command.h"
#include "document/brick_command.h"
#include "document/document_services.h"
#include "document/erase_brick_command.h"
#include "document/erase_group_command.h"
#include "document/marquee_command.h"
#include "document/mouse_pane.h"
#include "document/move_command.h"
#include "document/paint_brick_command.h"
#include "platform/core/exceptions.h"
#include "resources/resource_ids.h"
#include "tests/document/command_fixture.h"

namespace {

// The allocation that fails: the k-th after arming, once.
struct AllocationFault {
    bool armed = false;
    long count = 0;
    long failAt = 0;
    bool fired = false;
};
AllocationFault g_allocation;

void* Allocate(std::size_t size)
{
    if (g_allocation.armed && ++g_allocation.count == g_allocation.failAt) {
        g_allocation.armed = false;
        g_allocation.fired = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

using cmdtest::Alive;
using cmdtest::Population;

// A pane that fails at the k-th thing it hears, once. Listens last, so that
// the panes before it have heard what it refuses.
class FailingListener : public CNotifier {
public:
    void OnNotify(UINT, UINT, LPARAM) override
    {
        if (armed && ++count == failAt) {
            armed = false;
            fired = true;
            throw CMemoryException();
        }
    }
    bool armed = false;
    long count = 0;
    long failAt = 0;
    bool fired = false;
};

// The pane a drag runs in, without a window: a drag ends where it began. A
// drop lands `drop` grid units away once the outline has been built.
class FakePane : public IMousePane {
public:
    explicit FakePane(CDizadoDoc* document) : m_pDocument(document) {}

    CDizadoDoc* GetMouseDocument() override { return m_pDocument; }
    CWnd* GetMouseWindow() override { return nullptr; }
    void PrepareMouseDC(CDC*) override {}
    BOOL HitTest(POINT, CBrick** brick) override
    {
        *brick = hit;
        return hit != nullptr;
    }
    void ScreenToGrid(CPoint3D* out, int x, int y, int value, int axis) override
    {
        CPoint3D p(static_cast<SHORT>(x), static_cast<SHORT>(y), 0);
        p[axis] = static_cast<SHORT>(value);
        if (m_bDropping)
            p.X() = static_cast<SHORT>(p.X() + drop);
        *out = p;
    }
    void ProjectPoint(POINT* out, const CPoint3D& point) override { *out = POINT{point.X() * 10, point.Y() * 10}; }
    BOOL BuildListRegion(CRegion*) override
    {
        m_bDropping = TRUE;
        return TRUE;
    }
    void MoveBlinker(int, int) override {}
    void SelectInRect(const RECT&, BOOL) override { m_pDocument->GetBrickList()->SelectAll(TRUE); }

    // A new press, at the place the drop is measured from.
    void Press(CBrick* onBrick, int dropBy)
    {
        hit = onBrick;
        drop = dropBy;
        m_bDropping = FALSE;
    }

    CBrick* hit = nullptr;
    int drop = 0;

private:
    CDizadoDoc* m_pDocument;
    BOOL m_bDropping = FALSE;
};

// A browser that always picks the same picture.
class PickingShell : public CHeadlessDocumentShell {
public:
    BOOL ChooseBackground(void*, BackgroundChoice& choice) override
    {
        choice.path = "sky.bmp";
        return TRUE;
    }
};

// Stands for the undo held before the edit.
class HeldBefore : public CBrickCommand {
public:
    HeldBefore() : CBrickCommand(labelMove) {}
};

enum class Fault { allocation, listener };
enum class Phase { perform, undo, redo };

const char* Name(Fault fault)
{
    return fault == Fault::allocation ? "allocation" : "listener";
}

const char* Name(Phase phase)
{
    return phase == Phase::perform ? "perform" : phase == Phase::undo ? "undo" : "redo";
}

class EditFailureTest : public cmdtest::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        SetDocumentShell(&shell);
        // The child is told as the fixture records it; telling is not a step of the edit.
        m_oldBoxes = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            const bool armed = g_allocation.armed;
            g_allocation.armed = false;
            messages.push_back(text);
            g_allocation.armed = armed;
            return IDOK;
        });
        m_oldKeys = platform::SetKeyStateHook([this](int key) -> SHORT {
            return key == VK_CONTROL && ctrlHeld ? SHORT(-128) : SHORT(0);
        });
    }
    void TearDown() override
    {
        Disarm();
        root->RemoveListener(&failing);
        doc->RemoveListener(&failing);
        platform::SetKeyStateHook(m_oldKeys);
        platform::SetMessageBoxHook(m_oldBoxes);
        SetDocumentShell(nullptr);
        CommandTest::TearDown();
    }

    // Loose bricks, one of another colour and unselected; a selected group
    // with a sub-group; an unselected group.
    void BuildModel()
    {
        doc->SetLastAction(nullptr);
        doc->DeleteContents();
        doc->ChangeBackgroundImage("");
        doc->ChangeTiled(FALSE);
        const COLORREF black = 0;
        doc->ChangeBackgroundColor(&black);
        ForgetNames();
        newBricksAlike = true;
        const auto make = [this](CBrickGroup* group, const char* name, int x, int y, LONG colour, BOOL selected) {
            return Make(group, name, x, y, 0, cmdtest::kBlock, colour, selected);
        };
        a = make(root, "a", 0, 0, 0, TRUE);
        make(root, "b", 4, 0, 0, TRUE);
        make(root, "c", 8, 0, 1, FALSE);
        inner = Group(root);
        make(inner, "d", 0, 6, 0, TRUE);
        make(inner, "e", 4, 6, 0, TRUE);
        CBrickGroup* sub = Group(inner);
        make(sub, "f", 0, 10, 2, TRUE);
        CBrickGroup* other = Group(root);
        make(other, "g", 12, 12, 0, FALSE);
        // Something on the clipboard to paste: the selection, copied.
        doc->OnEditCopy();
        doc->SetLastAction(nullptr);
    }

    std::string State()
    {
        return Shape() + " | " + doc->GetBackgroundImagePath().str();
    }

    void Arm(Fault fault, long k)
    {
        if (fault == Fault::allocation) {
            g_allocation = AllocationFault{true, 0, k, false};
        } else {
            failing.count = 0;
            failing.failAt = k;
            failing.fired = false;
            failing.armed = true;
        }
    }
    // Whether the fault came.
    bool Disarm()
    {
        const bool fired = g_allocation.fired || failing.fired;
        g_allocation = AllocationFault{};
        failing.armed = false;
        failing.fired = false;
        return fired;
    }

    PickingShell shell;
    FailingListener failing;
    bool ctrlHeld = false;
    CBrick* a = nullptr;
    CBrickGroup* inner = nullptr;

private:
    platform::KeyStateHook m_oldKeys;
    platform::MessageBoxHook m_oldBoxes;
};

TEST_F(EditFailureTest, AnEditThatFailsAtAnyStepLeavesTheModelWholeAndTheUndoRight)
{
    FakePane mouse(doc.get());
    const POINT press{20, 20};
    struct Case {
        const char* name;
        std::function<void()> edit;
        bool undoes;  // the undo changes the model
        bool drag = false;
    };
    const Case cases[] = {
        {"cut", [&] { doc->OnEditCut(); }, true},
        {"clear", [&] { doc->OnEditClear(); }, true},
        {"paste", [&] { doc->OnEditPaste(); }, true},
        {"erase brick", [&] { doc->Perform([&] { return new CEraseBrickCommand(root, a); }); }, true},
        {"erase group", [&] { doc->Perform([&] { return new CEraseGroupCommand(root, inner); }); }, true},
        {"paint", [&] { doc->Perform([&] { return new CPaintBrickCommand(a, 5); }); }, true},
        {"colour", [&] { ctrlHeld = true; doc->OnColor(IDM_COLOR_FIRST + 4); ctrlHeld = false; }, true},
        {"nudge", [&] { doc->OnDirection(IDM_MOVE_BACK_RIGHT); }, true},
        {"rotate", [&] { doc->OnDirection(IDM_TURN_LEFT); }, true},
        {"duplicate", [&] { doc->OnEditDuplicate(); }, true},
        {"group", [&] { doc->OnGroup(); }, true},
        {"ungroup", [&] { doc->OnUngroup(); }, true},
        {"background", [&] { doc->OnBackground(); }, true},
        {"add brick",
         [&] {
             mouse.Press(nullptr, 0);
             doc->Perform([&] { return new CAddBrickCommand(&mouse, 30, 30, 0, cmdtest::kPlate, 3, 0, 0); },
                          CDizadoDoc::Tracking(&mouse, POINT{30, 30}, 0));
         },
         true, true},
        {"move",
         [&] {
             mouse.Press(a, 3);
             doc->Perform([&] { return new CMoveDizadoCommand(&mouse, 0, 2, 1); },
                          CDizadoDoc::Tracking(&mouse, press, 0));
         },
         true, true},
        {"marquee",
         [&] {
             mouse.Press(nullptr, 0);
             doc->Perform([&] { return new CMarqueeCommand(&mouse, 0); }, CDizadoDoc::Tracking(&mouse, press, 0));
         },
         false, true},
    };
    root->AddListener(&failing);
    for (const Case& c : cases) {
        // The background's listeners are the document's.
        doc->RemoveListener(&failing);
        if (std::string(c.name) == "background")
            doc->AddListener(&failing);
        // A clean run gives the model before and after.
        BuildModel();
        const std::string before = State();
        const Population aliveBefore = Alive();
        c.edit();
        ASSERT_NE(doc->GetLastAction(), nullptr) << c.name;
        const std::string after = State();
        const Population aliveAfter = Alive();
        ASSERT_NE(after, before) << c.name;
        ASSERT_TRUE(messages.empty()) << c.name << ": " << messages.front();
        // What an undone command keeps out of the model stays alive with it.
        // Undo brings the bricks back (a click's selection stays as the click left it).
        doc->OnEditUndo();
        const Population aliveUndone = Alive();
        const std::string undone = State();

        for (Fault fault : {Fault::allocation, Fault::listener}) {
            for (Phase phase : {Phase::perform, Phase::undo, Phase::redo}) {
                if (phase != Phase::perform && !c.undoes)
                    continue;
                // Undo goes from after to before, redo back again.
                const std::string& from = phase == Phase::undo ? after : phase == Phase::redo ? undone : before;
                const std::string& to = phase == Phase::undo ? undone : after;
                const Population& aliveFrom =
                    phase == Phase::undo ? aliveAfter : phase == Phase::redo ? aliveUndone : aliveBefore;
                const Population& aliveTo = phase == Phase::undo ? aliveUndone : aliveAfter;
                bool through = false;
                for (long k = 1; !through && k < 2000; ++k) {
                    SCOPED_TRACE(std::string(c.name) + ", " + Name(phase) + ", " + Name(fault) + " " +
                                 std::to_string(k));
                    BuildModel();
                    CBrickCommand* held = nullptr;
                    if (phase != Phase::perform) {
                        c.edit();
                        held = doc->GetLastAction();
                        if (phase == Phase::redo)
                            doc->OnEditUndo();
                    } else {
                        held = new HeldBefore;
                        doc->SetLastAction(held);
                    }
                    ASSERT_EQ(State(), from);
                    const BOOL wasUndone = held->IsUndone();
                    doc->SetModifiedFlag(FALSE);
                    messages.clear();
                    pane.Clear();

                    Arm(fault, k);
                    try {
                        if (phase == Phase::perform)
                            c.edit();
                        else
                            doc->OnEditUndo();
                    } catch (...) {
                        Disarm();
                        ADD_FAILURE() << "the failure reached the caller";
                        return;
                    }
                    const bool fired = Disarm();
                    through = !fired;

                    ExpectSettled();
                    const std::string now = State();
                    if (c.drag && phase == Phase::perform && !messages.empty() && doc->GetLastAction() != held) {
                        // A drag ends where it got to and is kept: its undo
                        // and redo agree with the model.
                        EXPECT_TRUE(fired);
                        EXPECT_EQ(messages.size(), 1u);
                        CBrickCommand* kept = doc->GetLastAction();
                        ASSERT_NE(kept, nullptr);
                        EXPECT_FALSE(kept->IsUndone());
                        EXPECT_TRUE(now == from || now == to) << now;
                        doc->OnEditUndo();
                        doc->OnEditUndo();
                        EXPECT_EQ(State(), now);
                    } else if (now == from && (phase != Phase::perform || doc->GetLastAction() == held)) {
                        // Failed: nothing changed, the child heard, the undo held stays as it was.
                        EXPECT_TRUE(fired);
                        EXPECT_EQ(messages.size(), 1u);
                        EXPECT_EQ(doc->GetLastAction(), held);
                        EXPECT_EQ(held->IsUndone(), wasUndone);
                        EXPECT_FALSE(doc->IsModified());
                        EXPECT_EQ(Alive(), aliveFrom);
                        // The undo still does what it says.
                        if (phase != Phase::perform) {
                            doc->OnEditUndo();
                            EXPECT_EQ(State(), to);
                        }
                    } else {
                        // Got through, a failure taken in its stride.
                        EXPECT_TRUE(messages.empty());
                        EXPECT_EQ(now, to);
                        ASSERT_NE(doc->GetLastAction(), nullptr);
                        if (phase != Phase::perform) {
                            EXPECT_EQ(doc->GetLastAction(), held);
                        }
                        EXPECT_EQ(doc->GetLastAction()->IsUndone(), phase == Phase::undo);
                        EXPECT_TRUE(doc->IsModified());
                        EXPECT_EQ(Alive(), aliveTo);
                    }
                    if (HasFailure())
                        return;
                }
                EXPECT_TRUE(through) << c.name << " never got through";
            }
        }
    }
}

}  // namespace
