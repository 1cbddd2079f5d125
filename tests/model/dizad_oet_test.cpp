#include <gtest/gtest.h>

#include <vector>

#include "foundation/notification_codes.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "foundation/list_iterator.h"
#include "model/brick_set_lists.h"
#include "model/dizad_oet.h"
#include "tests/model/model_fixture.h"

namespace tk = testkit;

namespace {

using Codes = std::vector<UINT>;

// Counts every hook the traversals reach.
class CountingSet : public CDizadOet {
public:
    using CDizadOet::CDizadOet;
    LPARAM ApplyGroup(CBrickGroup*, LPARAM) override { return ++hooks; }
    LPARAM ApplyBrick(CBrick*, LPARAM) override { return ++hooks; }
    LPARAM DetachGroup(CBrickGroup*, LPARAM) override { return ++hooks; }
    LPARAM DetachBrick(CBrick*, LPARAM) override { return ++hooks; }
    LPARAM AttachGroup(CBrickGroup*, LPARAM) override { return ++hooks; }
    LPARAM AttachBrick(CBrick*, LPARAM) override { return ++hooks; }
    LPARAM DeleteGroup(CBrickGroup*, LPARAM) override { return ++hooks; }
    LPARAM DeleteBrick(CBrick*, LPARAM) override { return ++hooks; }
    int hooks = 0;
};

}  // namespace

class DizadOetTest : public ModelTest {
protected:
    // The root holds a selected and a plain brick; group G holds a plain and
    // a selected brick and a sub-group with a selected brick; group H holds
    // nothing selected.
    void SetUp() override
    {
        ModelTest::SetUp();
        rootSelected = MakeAt(root.get(), 0, 0, 0);
        rootSelected->SetSelected(TRUE);
        MakeAt(root.get(), 1, 0, 0);
        h = new CBrickGroup;
        h->SetParent(root.get());
        MakeAt(h, 9, 9, 0);
        g = new CBrickGroup;
        g->SetParent(root.get());
        MakeAt(g, 2, 0, 0);
        gSelected = MakeAt(g, 3, 0, 0);
        gSelected->SetSelected(TRUE);
        auto* inner = new CBrickGroup;
        inner->SetParent(g);
        innerSelected = MakeAt(inner, 4, 0, 0);
        innerSelected->SetSelected(TRUE);
        pane.Clear();
    }

    std::vector<CObject*> Members(const CMyObList& list)
    {
        std::vector<CObject*> members;
        for (int i = 0; i < list.GetSize(); ++i)
            members.push_back(list.GetAt(i));
        return members;
    }

    CBrick* rootSelected = nullptr;
    CBrick* gSelected = nullptr;
    CBrick* innerSelected = nullptr;
    CBrickGroup* g = nullptr;
    CBrickGroup* h = nullptr;
};

TEST_F(DizadOetTest, ModeOneTakesEverySelectedBrickAndNoGroup)
{
    CDizadOet set(root.get(), CDizadOet::modeDizado);
    set.Collect(0);
    EXPECT_EQ(Members(set), (std::vector<CObject*>{rootSelected, gSelected, innerSelected}));
    EXPECT_EQ(set.GetGroupList()->GetSize(), 0);
    EXPECT_TRUE(pane.events.empty());
}

TEST_F(DizadOetTest, ModeZeroTakesSubGroupsWhole)
{
    CDizadOet set(root.get(), CDizadOet::modeGroups);
    set.Collect(0);
    EXPECT_EQ(Members(set), std::vector<CObject*>{rootSelected});
    EXPECT_EQ(Members(*set.GetGroupList()), std::vector<CObject*>{g});
}

TEST_F(DizadOetTest, EmptySetRunsNoHookAndSendsNothing)
{
    root->SelectAll(FALSE);
    pane.Clear();
    CountingSet set(root.get(), CDizadOet::modeGroups);
    set.Collect(0);
    set.ApplyAll(0);
    set.DetachAll(0);
    set.AttachAll(0);
    set.SetSelection(TRUE);
    set.DeleteAll(0);
    EXPECT_EQ(set.hooks, 0);
    EXPECT_TRUE(pane.events.empty());
}

TEST_F(DizadOetTest, DetachAndAttachAnnounceEveryBrickOfAGroup)
{
    CDizadOet set(root.get(), CDizadOet::modeGroups);
    set.Collect(0);
    const CBox3D whole = root->GetCachedBounds();

    set.DetachAll(0);
    EXPECT_EQ(g->GetParent(), nullptr);
    EXPECT_EQ(rootSelected->GetOwner(), nullptr);
    EXPECT_EQ(root->GetSubGroupCount(), 1);
    EXPECT_EQ(root->GetCachedBounds(), root->GetBounds());
    EXPECT_EQ(pane.Count(NOTIFY_BRICK_LEAVING), 4);  // the loose brick and G's three
    EXPECT_EQ(g->GetBrickCount(), 2);

    pane.Clear();
    set.AttachAll(0);
    EXPECT_EQ(root->GetSubGroupAt(0), g);
    EXPECT_EQ(rootSelected->GetOwner(), root.get());
    EXPECT_EQ(root->GetCachedBounds(), whole);
    // Each brick joins and is placed, so that panes paint it again.
    const Codes placed = {NOTIFY_BRICK_JOINED, NOTIFY_POSITION_CHANGED};
    Codes expected = {NOTIFY_BRICK_JOINING};
    for (int brick = 0; brick < 4; ++brick)
        expected.insert(expected.end(), placed.begin(), placed.end());
    EXPECT_EQ(pane.Codes(), expected);
}

TEST_F(DizadOetTest, ColourUndoGivesEachBrickItsOwnColourBack)
{
    root->SelectAll(FALSE);
    CBrick* red = MakeAt(root.get(), 0, 5, 0, tk::kBuiltIn, 2);
    CBrick* brown = MakeAt(g, 0, 6, 0, tk::kBuiltIn, 7);
    red->SetSelected(TRUE);
    brown->SetSelected(TRUE);
    CColorBrickList set(root.get());
    set.Collect(0);
    SHORT white = 4;
    set.ApplyAll(reinterpret_cast<LPARAM>(&white));
    EXPECT_EQ(red->GetColorIndex(), 4);
    EXPECT_EQ(brown->GetColorIndex(), 4);
    set.ApplyAll(0);
    EXPECT_EQ(red->GetColorIndex(), 2);
    EXPECT_EQ(brown->GetColorIndex(), 7);
    set.ApplyAll(reinterpret_cast<LPARAM>(&white));
    set.ApplyAll(0);
    EXPECT_EQ(brown->GetColorIndex(), 7);
}

TEST_F(DizadOetTest, NudgeMovesEveryMember)
{
    CNudgeBrickList set(root.get());
    set.Collect(0);
    const CPoint3D by(0, 0, 2);
    set.ApplyAll(reinterpret_cast<LPARAM>(&by));
    EXPECT_EQ(*innerSelected->GetPositionPtr(), CPoint3D(4, 0, 2));
    EXPECT_EQ(*rootSelected->GetPositionPtr(), CPoint3D(0, 0, 2));
    EXPECT_EQ(pane.Count(NOTIFY_POSITION_CHANGED), 3);
    EXPECT_EQ(root->GetCachedBounds(), root->GetBounds());
}

TEST_F(DizadOetTest, DuplicateMovesTheSelectionToTheCopies)
{
    CDuplicateBrickList set(root.get(), CPoint3D(0, 10, 0), root.get());
    set.Collect(0);
    set.ApplyAll(0);
    EXPECT_FALSE(rootSelected->IsSelectedFlag());
    EXPECT_FALSE(g->HasSelection());
    ASSERT_EQ(root->GetSubGroupAt(0)->GetBrickCount(), 2);
    EXPECT_EQ(root->GetSubGroupCount(), 3);
    EXPECT_EQ(root->GetBrickCount(), 3);
    EXPECT_EQ(*root->GetBrickAt(2)->GetPositionPtr(), CPoint3D(0, 10, 0));
    EXPECT_TRUE(root->GetBrickAt(2)->IsSelectedFlag());
    EXPECT_EQ(root->GetSubGroupAt(0)->CountSelectedDizadoDeep(), 3);
}

TEST_F(DizadOetTest, DeleteAllLeavesNoDanglingMember)
{
    CDizadOet set(root.get(), CDizadOet::modeGroups);
    set.Collect(0);
    set.DetachAll(0);
    set.DeleteAll(0);
    EXPECT_EQ(Members(set), std::vector<CObject*>{nullptr});
    EXPECT_EQ(Members(*set.GetGroupList()), std::vector<CObject*>{nullptr});
    // Every later traversal skips the emptied entries.
    set.ApplyAll(0);
    set.SetSelection(TRUE);
    EXPECT_EQ(root->GetBrickCount(), 1);
    EXPECT_EQ(root->GetSubGroupCount(), 1);
}

// Bricks taken out of a large group in set order close the group up once,
// at the end of the traversal: what stays keeps its order and its places,
// a live iterator over the group keeps its item, and the undo puts the
// bricks back at the end in set order.
TEST_F(DizadOetTest, DetachingManyBricksKeepsTheGroupsOrderAndItsIterators)
{
    root->SelectAll(FALSE);
    std::vector<CBrick*> all;
    for (int i = 0; i < root->GetBrickCount(); ++i)
        all.push_back(root->GetBrickAt(i));
    for (int i = 0; i < 30; ++i)
        all.push_back(MakeAt(root.get(), i, 5, 0));
    std::vector<CBrick*> taken, kept;
    for (size_t i = 0; i < all.size(); ++i) {
        // The last brick too: a removal at the end closes up at once.
        const bool take = i % 3 != 1 || i + 1 == all.size();
        (take ? taken : kept).push_back(all[i]);
        all[i]->SetSelected(take);
    }
    // An iterator standing on a brick that stays, with taken ones before it.
    CListIterator watching(root.get(), 0);
    CObject* item = nullptr;
    for (int i = 0; i < 14; ++i)
        watching.Next(item);
    ASSERT_EQ(item, all[13]);
    CDizadOet set(root.get(), CDizadOet::modeDizado);
    set.Collect(0);
    pane.Clear();

    set.DetachAll(0);
    std::vector<CBrick*> left;
    for (int i = 0; i < root->GetBrickCount(); ++i)
        left.push_back(root->GetBrickAt(i));
    EXPECT_EQ(left, kept);
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(root->IndexOfBrick(kept[i]), static_cast<int>(i) + 1);
    EXPECT_EQ(root->IndexOfBrick(taken.front()), -1);
    ASSERT_TRUE(watching.Current(item));
    EXPECT_EQ(item, all[13]);
    ASSERT_TRUE(watching.Next(item));
    EXPECT_EQ(item, all[16]);
    // Each brick announced its leaving in set order, before the next one left.
    std::vector<LPARAM> leaving;
    for (const auto& event : pane.events)
        if (event.code == NOTIFY_BRICK_LEAVING)
            leaving.push_back(event.data);
    ASSERT_EQ(leaving.size(), taken.size());
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(leaving[i], reinterpret_cast<LPARAM>(taken[i]));
    EXPECT_EQ(root->CountSelectedDizado(), 0);
    EXPECT_EQ(root->GetCachedBounds(), root->GetBounds());

    set.AttachAll(0);
    std::vector<CBrick*> back = kept;
    back.insert(back.end(), taken.begin(), taken.end());
    left.clear();
    for (int i = 0; i < root->GetBrickCount(); ++i)
        left.push_back(root->GetBrickAt(i));
    EXPECT_EQ(left, back);
    EXPECT_EQ(root->CountSelectedDizado(), static_cast<int>(taken.size()));

    // Deleting them in one traversal leaves no hole behind either.
    CDizadOet again(root.get(), CDizadOet::modeDizado);
    again.Collect(0);
    again.DeleteAll(0);
    left.clear();
    for (int i = 0; i < root->GetBrickCount(); ++i)
        left.push_back(root->GetBrickAt(i));
    EXPECT_EQ(left, kept);
}

// Deselecting everything changes only the selected bricks, in the order a
// walk of the whole tree would meet them, whatever order they were selected in.
TEST_F(DizadOetTest, DeselectingAllGoesThroughTheSelectedBricksInWalkOrder)
{
    CBrick* plain = root->GetBrickAt(1);
    innerSelected->SetSelected(FALSE);
    plain->SetSelected(TRUE);
    innerSelected->SetSelected(TRUE);
    pane.Clear();
    root->SelectAll(FALSE);
    std::vector<LPARAM> changed;
    for (const auto& event : pane.events)
        if (event.code == NOTIFY_SELECTED_CHANGED)
            changed.push_back(event.data);
    const std::vector<LPARAM> expected{reinterpret_cast<LPARAM>(rootSelected), reinterpret_cast<LPARAM>(plain),
                                       reinterpret_cast<LPARAM>(gSelected), reinterpret_cast<LPARAM>(innerSelected)};
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(pane.Count(NOTIFY_SELECTED_CHANGING), 4);
    EXPECT_FALSE(root->HasSelection());
    EXPECT_EQ(root->CountSelectedDizadoDeep(), 0);
}
