/*
 * Exercises CBrick through the ModelTest fixture: construction defaults, refusal of class ids no
 * module holds, wrapping of pose, orientation and colour values, and the changing/changed
 * notification pairs. Bricks built with a null owner change silently. Bricks made through MakeAt
 * or CBrick::Make join root or a nested group, so their notifications reach the pane recorder. The
 * fixture's services object counts module opens and releases and can be made unavailable. That
 * lets tests check that class data are read and released in balance, and that a failed read leaves
 * position and box alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/notification_codes.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "tests/model/model_fixture.h"

using testkit::kBuiltIn;
using testkit::kSquare;
using testkit::kThreePoses;
using testkit::kUnknown;

namespace {

using Codes = std::vector<UINT>;

}  // namespace

// Adds nothing to ModelTest; the brick tests share its root group, pane recorder and services
// under one suite name.
class BrickTest : public ModelTest {};

TEST_F(BrickTest, NewBrickHasTheDefaultsAndTheClassBoxAtTheOrigin)
{
    // With no owner nothing is notified, and the class data are not read yet, so the pose count
    // and box hold construction defaults until Recalc.
    CBrick brick(kThreePoses, nullptr);
    EXPECT_EQ(brick.GetClassId(), kThreePoses);
    EXPECT_EQ(brick.GetPoseCount(), 1);  // not read until the class data are loaded
    EXPECT_EQ(brick.GetPose(), 0);
    EXPECT_EQ(brick.GetOrientation(), 0);
    EXPECT_EQ(brick.GetColorIndex(), 0);
    EXPECT_EQ(brick.GetWorldBox(), CBox3D(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(brick.IsSelectedFlag());
    EXPECT_TRUE(brick.GetVisibleFlag() && brick.IsSelectableFlag());
    EXPECT_TRUE(brick.IsMoveableFlag() && brick.GetColorableFlag());
    EXPECT_EQ(brick.GetPicture(), nullptr);
    EXPECT_EQ(brick.GetOwner(), nullptr);
    EXPECT_TRUE(brick.IsAutomationEnabled());

    // Recalc reads the class data: it reports success, the pose count goes from the placeholder 1
    // to the class's 3, and a picture is attached.
    EXPECT_TRUE(brick.Recalc());
    EXPECT_EQ(brick.GetPoseCount(), 3);
    EXPECT_NE(brick.GetPicture(), nullptr);
}

TEST_F(BrickTest, ClassesNobodyHoldsAreRefused)
{
    // kUnknown names a class no module holds, so the constructor keeps kBuiltIn in its place.
    CBrick made(kUnknown, nullptr);
    EXPECT_EQ(made.GetClassId(), kBuiltIn);

    CBrick changed(kSquare, root.get());
    pane.Clear();
    // Changing to an unheld class keeps kSquare and its 2x2x1 box, yet the changing/changed pair
    // is still sent.
    changed.ChangeType(kUnknown);
    EXPECT_EQ(changed.GetClassId(), kSquare);
    EXPECT_EQ(changed.GetWorldBox(), CBox3D(0, 0, 0, 2, 2, 1));
    EXPECT_EQ(pane.Codes(), (Codes{NOTIFY_CLASS_CHANGING, NOTIFY_CLASS_CHANGED}));

    // MakeAt falls back the same way, and the built-in unit box placed at (1,2,3) spans to
    // (2,3,4).
    CBrick* viaMake = MakeAt(root.get(), 1, 2, 3, kUnknown);
    EXPECT_EQ(viaMake->GetClassId(), kBuiltIn);
    EXPECT_EQ(viaMake->GetWorldBox(), CBox3D(1, 2, 3, 2, 3, 4));
}

TEST_F(BrickTest, PoseAndOrientationWrapToTheOtherEnd)
{
    CBrick brick(kThreePoses, nullptr);
    brick.Recalc();
    struct Case {
        SHORT value;
        SHORT pose;
        SHORT orientation;
    };
    // kThreePoses has poses 0 to 2 and orientations 0 to 3. A value past the top resets to 0
    // rather than taking a remainder: 7 gives pose 0 and orientation 0. A negative value goes to
    // the top however far below zero it is, so -1 and -30000 both give pose 2 and orientation 3.
    const Case cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 0, 3}, {4, 0, 0}, {7, 0, 0}, {-1, 2, 3}, {-30000, 2, 3}};
    for (const Case& c : cases) {
        brick.SetPoseField(c.value);
        brick.SetOrientationField(c.value);
        EXPECT_EQ(brick.GetPose(), c.pose) << c.value;
        EXPECT_EQ(brick.GetOrientation(), c.orientation) << c.value;
    }
    // Pose 1, orientation 1: box (0,0,0)-(2,2,1) from the class's table.
    brick.SetPoseField(1);
    brick.SetOrientationField(1);
    EXPECT_EQ(brick.GetWorldBox(), CBox3D(0, 0, 0, 2, 2, 1));
}

TEST_F(BrickTest, ColoursAreTakenModuloTwelveAndNeverNegative)
{
    struct Case {
        SHORT classId;
        LONG value;
        LONG expected;  // from colour 5
    };
    // The LONG is narrowed to 16 bits before the remainder by 12 is taken. So 65536+7 gives 7, not
    // 65543 % 12 = 11, and 0x8000 turns negative. Any negative value, -12 included, leaves the
    // colour at 5. kThreePoses also refuses colour 3, whether given as 3 or as 15.
    const Case cases[] = {
        {kBuiltIn, 13, 1},     {kBuiltIn, 12, 0},       {kBuiltIn, 99, 3},      {kBuiltIn, 11, 11},
        {kBuiltIn, -1, 5},     {kBuiltIn, -13, 5},      {kBuiltIn, -12, 5},     {kBuiltIn, 65536 + 7, 7},
        {kBuiltIn, 0x8000, 5},  // -32768 as a 16-bit number: remainder -8
        {kThreePoses, 3, 5},   {kThreePoses, 15, 5},    {kThreePoses, 4, 4},
    };
    for (const Case& c : cases) {
        CBrick brick(c.classId, nullptr);
        // Starting each case from 5 makes a refused value show up as an unchanged 5.
        brick.SetColorField(5);
        ASSERT_EQ(brick.GetColorIndex(), 5);
        brick.SetColorField(c.value);
        EXPECT_EQ(brick.GetColorIndex(), c.expected) << c.classId << " " << c.value;
    }
    CBrick brick(kBuiltIn, nullptr);
    // IsColorAllowed answers for the raw value, so it refuses -1 but allows 13, which lies above
    // the twelve colour indexes.
    EXPECT_FALSE(brick.IsColorAllowed(-1));
    EXPECT_TRUE(brick.IsColorAllowed(13));
}

TEST_F(BrickTest, EverySetterSendsItsPair)
{
    // Made in root so that its notifications reach pane; the cases below all act on this one
    // brick.
    CBrick* brick = MakeAt(root.get(), 0, 0, 0, kThreePoses);
    struct Case {
        const char* name;
        std::function<void()> change;
        Codes codes;
    };
    // The cases run in order on shared state. The second SetSelected(TRUE) and SetVisible(TRUE)
    // find nothing to change and send nothing. SetSelectable, SetMoveable and SetColorable send
    // their pair even though each flag is already TRUE. ChangeColor(-3) sends a pair but keeps the
    // colour, and Delete(FALSE) sends nothing.
    const Case cases[] = {
        {"position", [&] { brick->MoveTo(CPoint3D(1, 1, 1)); }, {NOTIFY_POSITION_CHANGING, NOTIFY_POSITION_CHANGED}},
        {"class", [&] { brick->ChangeType(kSquare); }, {NOTIFY_CLASS_CHANGING, NOTIFY_CLASS_CHANGED}},
        {"colour", [&] { brick->ChangeColor(2); }, {NOTIFY_COLOR_CHANGING, NOTIFY_COLOR_CHANGED}},
        {"pose", [&] { brick->ChangePose(0); }, {NOTIFY_POSE_CHANGING, NOTIFY_POSE_CHANGED}},
        {"orientation", [&] { brick->NextOrientation(); }, {NOTIFY_ORIENTATION_CHANGING, NOTIFY_ORIENTATION_CHANGED}},
        {"selected", [&] { brick->SetSelected(TRUE); }, {NOTIFY_SELECTED_CHANGING, NOTIFY_SELECTED_CHANGED}},
        {"selected again", [&] { brick->SetSelected(TRUE); }, {}},
        {"visible again", [&] { brick->SetVisible(TRUE); }, {}},
        {"visible", [&] { brick->SetVisible(FALSE); }, {NOTIFY_VISIBLE_CHANGING, NOTIFY_VISIBLE_CHANGED}},
        {"selectable again", [&] { brick->SetSelectable(TRUE); },
         {NOTIFY_SELECTABLE_CHANGING, NOTIFY_SELECTABLE_CHANGED}},
        {"moveable again", [&] { brick->SetMoveable(TRUE); }, {NOTIFY_MOVEABLE_CHANGING, NOTIFY_MOVEABLE_CHANGED}},
        {"colorable again", [&] { brick->SetColorable(TRUE); }, {NOTIFY_COLORABLE_CHANGING, NOTIFY_COLORABLE_CHANGED}},
        {"refused colour", [&] { brick->ChangeColor(-3); }, {NOTIFY_COLOR_CHANGING, NOTIFY_COLOR_CHANGED}},
        {"keep", [&] { brick->Delete(FALSE); }, {}},
    };
    for (const Case& c : cases) {
        // Clearing before each case makes each comparison see only that case's codes.
        pane.Clear();
        c.change();
        EXPECT_EQ(pane.Codes(), c.codes) << c.name;
        for (const auto& event : pane.events) {
            // Each notification names NOTIFY_ID_LIST as sender and carries the brick pointer as
            // its data.
            EXPECT_EQ(event.sender, NOTIFY_ID_LIST);
            EXPECT_EQ(event.data, reinterpret_cast<LPARAM>(brick));
        }
    }
    // 2 is the colour from the earlier ChangeColor(2), so the refused -3 changed nothing.
    EXPECT_EQ(brick->GetColorIndex(), 2);
    // Delete(FALSE) left the brick in root.
    EXPECT_EQ(root->GetBrickCount(), 1);

    pane.Clear();
    // Delete(TRUE) sends NOTIFY_BRICK_DELETING alone, with no changing/changed pair, and root's
    // brick count drops to 0.
    brick->Delete(TRUE);
    EXPECT_EQ(pane.Codes(), Codes{NOTIFY_BRICK_DELETING});
    EXPECT_EQ(root->GetBrickCount(), 0);
}

TEST_F(BrickTest, BrickWithoutGroupChangesSilently)
{
    // Without an owner each change below is applied directly, and no listener is reached.
    CBrick brick(kThreePoses, nullptr);
    brick.ChangePosition(CPoint3D(4, 5, 6));
    brick.ChangePose(2);
    brick.NextOrientation();
    brick.SetSelected(TRUE);
    brick.Delete(FALSE);
    // The position moved to (4,5,6), and pose 2 at the next orientation gives a 3x2x1 extent,
    // reaching (7,7,7).
    EXPECT_EQ(brick.GetWorldBox(), CBox3D(4, 5, 6, 7, 7, 7));
    EXPECT_TRUE(brick.GetListFlag());
    EXPECT_TRUE(pane.events.empty());
}

TEST_F(BrickTest, MakeSendsItsCodesInOrderAndClosesItsExtentHold)
{
    // The colour 99, the pose 7 and the last 7 come from the caller and are checked the way stored
    // values are.
    CBrick* brick = CBrick::Make(root.get(), CPoint3D(2, 3, 0), kThreePoses, 99, 7, 7);
    // NOTIFY_HOLD_EXTENT comes twice, first with hold FALSE and last with hold TRUE. pane's
    // extentHolds and rebuildHolds both end at 0, so the two balance.
    const Codes expected = {NOTIFY_BRICK_CREATING, NOTIFY_BRICK_JOINING, NOTIFY_BRICK_JOINED, NOTIFY_HOLD_EXTENT,
                            NOTIFY_BRICK_CREATED, NOTIFY_HOLD_EXTENT};
    ASSERT_EQ(pane.Codes(), expected);
    const LPARAM data = reinterpret_cast<LPARAM>(brick);
    // CREATING and JOINING carry 0, while JOINED and CREATED carry the new brick's pointer.
    EXPECT_EQ(pane.events[0].data, 0);
    EXPECT_EQ(pane.events[1].data, 0);
    EXPECT_EQ(pane.events[2].data, data);
    EXPECT_FALSE(pane.events[3].hold);
    EXPECT_EQ(pane.events[4].data, data);
    EXPECT_TRUE(pane.events[5].hold);
    EXPECT_EQ(pane.extentHolds, 0);
    EXPECT_EQ(pane.rebuildHolds, 0);

    // Values from the caller are checked like stored ones: colour 99 is 3,
    // which this class refuses; pose 7 is past the count.
    EXPECT_EQ(brick->GetColorIndex(), 0);
    EXPECT_EQ(brick->GetPose(), 0);
    EXPECT_EQ(brick->GetOrientation(), 0);
    // Pose 0 and orientation 0 of kThreePoses give a unit box, so at (2,3,0) it spans to (3,4,1).
    EXPECT_EQ(brick->GetWorldBox(), CBox3D(2, 3, 0, 3, 4, 1));
    EXPECT_EQ(brick->GetOwner(), root.get());
    // Unlike the bare constructor, Make reads the class data, so a picture is present.
    EXPECT_NE(brick->GetPicture(), nullptr);
}

TEST_F(BrickTest, MakeJoinsWhereTheBrickStays)
{
    // A brick that joined at the origin and moved away made the panes keep
    // its rectangle twice, and left the group's bounds to be walked again.
    struct JoinedAt : CNotifier {
        // Records the box and colour the brick has at the moment JOINED is sent, so they can be
        // compared with where it ends up.
        void OnNotify(UINT, UINT code, LPARAM data) override
        {
            if (code != NOTIFY_BRICK_JOINED)
                return;
            const auto* brick = reinterpret_cast<const CBrick*>(data);
            boxes.push_back(brick->GetWorldBox());
            colours.push_back(brick->GetColorIndex());
        }
        std::vector<CBox3D> boxes;
        std::vector<LONG> colours;
    } joined;
    root->AddListener(&joined);
    // kSquare's 2x2x1 box at (5,6,2) gives (5,6,2)-(7,8,3), and the listener must already see that
    // box at JOINED.
    const CBrick* first = CBrick::Make(root.get(), CPoint3D(5, 6, 2), kSquare, 2, 0, 1);
    // kUnknown falls back to the built-in unit box, here (9,1,0)-(10,2,1).
    const CBrick* second = CBrick::Make(root.get(), CPoint3D(9, 1, 0), kUnknown, 0, 0, 0);
    root->RemoveListener(&joined);
    ASSERT_EQ(joined.boxes.size(), 2u);
    EXPECT_EQ(joined.boxes[0], first->GetWorldBox());
    EXPECT_EQ(joined.boxes[0], CBox3D(5, 6, 2, 7, 8, 3));
    EXPECT_EQ(joined.colours[0], first->GetColorIndex());
    EXPECT_EQ(joined.boxes[1], second->GetWorldBox());
    // The cached bounds are the union of both boxes: minimum (5,1,0), maximum (10,8,3).
    EXPECT_EQ(root->GetCachedBounds(), CBox3D(5, 1, 0, 10, 8, 3));
}

TEST_F(BrickTest, MakeDeepInTheTreeReachesThePanesOnceAndBalancesTheHold)
{
    CBrickGroup* deep = Nest(root.get(), 3);
    testkit::Recorder inner;
    deep->AddListener(&inner);
    pane.Clear();
    CBrick* brick = MakeAt(deep, 0, 0, 0);
    EXPECT_EQ(pane.Count(NOTIFY_BRICK_CREATED), 1);
    EXPECT_EQ(pane.extentHolds, 0);
    // The listener on the innermost group gets nothing, while pane at the top receives CREATED
    // exactly once.
    EXPECT_TRUE(inner.events.empty());
    brick->ChangePosition(CPoint3D(5, 0, 0));
    EXPECT_EQ(pane.Count(NOTIFY_POSITION_CHANGED), 1);
    EXPECT_EQ(pane.events.back().data, reinterpret_cast<LPARAM>(brick));
}

TEST_F(BrickTest, UnopenableClassModuleLeavesPositionAndBox)
{
    CBrick* brick = MakeAt(root.get(), 1, 1, 0);
    // With the module unavailable the class data cannot be read, so ChangePosition still sends its
    // pair but leaves the position and box as they were.
    services->unavailable = true;
    pane.Clear();
    brick->ChangePosition(CPoint3D(9, 9, 9));
    EXPECT_EQ(*brick->GetPositionPtr(), CPoint3D(1, 1, 0));
    EXPECT_EQ(brick->GetWorldBox(), CBox3D(1, 1, 0, 2, 2, 1));
    EXPECT_EQ(pane.Codes(), (Codes{NOTIFY_POSITION_CHANGING, NOTIFY_POSITION_CHANGED}));

    CBrick orphan(kBuiltIn, nullptr);
    // Built while the module is still unavailable, an unowned built-in brick has an empty default
    // box and the placeholder pose count of 1.
    EXPECT_EQ(orphan.GetWorldBox(), CBox3D());
    EXPECT_EQ(orphan.GetPoseCount(), 1);
}

TEST_F(BrickTest, EveryReadingReleasesTheModuleItOpened)
{
    // Each step below reads class data; every module opened along the way must be released, as
    // counted by services.
    CBrick* brick = MakeAt(root.get(), 0, 0, 0, kThreePoses);
    brick->ChangePose(2);
    brick->ChangeColor(4);
    brick->ChangeType(kSquare);
    brick->Rotate(CPoint3D(0, 0, 0), CPoint3D(), TRUE);
    brick->Duplicate(CPoint3D(1, 0, 0));
    EXPECT_GT(services->opened, 0);
    EXPECT_EQ(services->opened, services->released);
}

TEST_F(BrickTest, RotateTurnsTheBoxAboutTheCentre)
{
    CBrick* brick = MakeAt(root.get(), 0, 0, 0, kThreePoses);
    // The inline note gives pose 1's box at orientation 0.
    brick->ChangePose(1);  // (0,0,0)-(2,1,1)
    ASSERT_EQ(brick->GetWorldBox(), CBox3D(0, 0, 0, 2, 1, 1));
    pane.Clear();
    brick->Rotate(CPoint3D(0, 0, 0), CPoint3D(0, 0, 0), TRUE);
    EXPECT_EQ(*brick->GetPositionPtr(), CPoint3D(-1, 0, 0));
    EXPECT_EQ(brick->GetOrientation(), 1);
    EXPECT_EQ(brick->GetWorldBox(), CBox3D(-1, 0, 0, 1, 2, 1));
    // After the turn the orientation is 1, and the class table gives pose 1 a 2x2x1 box there,
    // placed from the new position (-1,0,0). The position pair is sent before the orientation
    // pair.
    EXPECT_EQ(pane.Codes(), (Codes{NOTIFY_POSITION_CHANGING, NOTIFY_POSITION_CHANGED, NOTIFY_ORIENTATION_CHANGING,
                                   NOTIFY_ORIENTATION_CHANGED}));

    // FALSE turns the other way: orientation 1 goes back to 0, and 0 goes to 3.
    brick->Rotate(CPoint3D(0, 0, 0), CPoint3D(0, 0, 0), FALSE);
    EXPECT_EQ(brick->GetOrientation(), 0);
    brick->Rotate(CPoint3D(0, 0, 0), CPoint3D(0, 0, 0), FALSE);
    EXPECT_EQ(brick->GetOrientation(), 3);
}

TEST_F(BrickTest, DuplicateCopiesEveryFieldIntoTheGroupMoved)
{
    CBrick* brick = MakeAt(root.get(), 1, 2, 3, kThreePoses, 7);
    brick->ChangePose(2);
    brick->ChangeOrientation(3);
    brick->SetMoveable(FALSE);
    auto* other = new CBrickGroup;
    other->SetParent(root.get());
    pane.Clear();
    // The copy joins other first and is then moved by (10,0,-1), so the position pair follows
    // JOINING/JOINED; (1,2,3) plus the offset is (11,2,2).
    CBrick* copy = brick->Duplicate(CPoint3D(10, 0, -1), other);
    EXPECT_EQ(pane.Codes(), (Codes{NOTIFY_BRICK_JOINING, NOTIFY_BRICK_JOINED, NOTIFY_POSITION_CHANGING,
                                   NOTIFY_POSITION_CHANGED}));
    EXPECT_EQ(copy->GetOwner(), other);
    EXPECT_EQ(*copy->GetPositionPtr(), CPoint3D(11, 2, 2));
    EXPECT_EQ(copy->GetClassId(), kThreePoses);
    EXPECT_EQ(copy->GetPose(), 2);
    EXPECT_EQ(copy->GetOrientation(), 3);
    EXPECT_EQ(copy->GetColorIndex(), 7);
    EXPECT_FALSE(copy->IsMoveableFlag());
    EXPECT_EQ(copy->GetWorldBox(), brick->GetWorldBox() + CPoint3D(10, 0, -1));

    // With no target group given, the copy goes to the original brick's own owner.
    CBrick* sameGroup = brick->Duplicate(CPoint3D());
    EXPECT_EQ(sameGroup->GetOwner(), root.get());
}

TEST_F(BrickTest, OuterGroupAndInvalidationSwitch)
{
    CBrick* top = MakeAt(root.get(), 0, 0, 0);
    auto* outer = new CBrickGroup;
    outer->SetParent(root.get());
    CBrick* deep = MakeAt(Nest(outer, 2), 0, 0, 0);
    CBrick loose(kBuiltIn, nullptr);

    // A brick directly in root and an unowned brick both give null; a nested brick gives the group
    // just below root, not its innermost group.
    EXPECT_EQ(top->GetOuterGroup(), nullptr);
    EXPECT_EQ(loose.GetOuterGroup(), nullptr);
    EXPECT_EQ(deep->GetOuterGroup(), outer);

    // The switch is called on the class, not on one brick. While it is off, an owned brick's list
    // flag reads FALSE and the unowned one keeps TRUE. It is set back to TRUE before the test
    // ends.
    CBrick::SetBrickInvalidation(FALSE);
    EXPECT_FALSE(top->GetListFlag());
    EXPECT_TRUE(loose.GetListFlag());
    CBrick::SetBrickInvalidation(TRUE);
    EXPECT_TRUE(top->GetListFlag());
}

TEST_F(BrickTest, OwnerChangesAnnounceLeavingAndJoining)
{
    CBrick* brick = MakeAt(root.get(), 0, 0, 0);
    auto* group = new CBrickGroup;
    group->SetParent(root.get());
    pane.Clear();
    brick->SetOwner(group);
    // Moving to another owner sends a leaving pair and then a joining pair; LEFT carries 0 as its
    // data.
    EXPECT_EQ(pane.Codes(),
              (Codes{NOTIFY_BRICK_LEAVING, NOTIFY_BRICK_LEFT, NOTIFY_BRICK_JOINING, NOTIFY_BRICK_JOINED}));
    EXPECT_EQ(pane.events[1].data, 0);
    EXPECT_EQ(root->IndexOfBrick(brick), -1);
    // IndexOfBrick counts from 1 and gives -1 for a brick the group does not hold.
    EXPECT_EQ(group->IndexOfBrick(brick), 1);
    // Detach clears the owner and takes the brick out of group without deleting it, so the test
    // then owns the brick and deletes it.
    brick->Detach();
    EXPECT_EQ(brick->GetOwner(), nullptr);
    EXPECT_EQ(group->GetBrickCount(), 0);
    delete brick;
}
