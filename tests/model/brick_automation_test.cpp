// Bricks and brick lists driven by name: the brick's members with their
// codes, the position and bounds snapshots, the list accessors, and clients
// whose brick or group has left the model.
#include "tests/model/model_fixture.h"

#include "foundation/notification_codes.h"
#include "model/brick_automation.h"

namespace {

// Every test here works on bricks and groups under the fixture's `root` and reaches them only
// through Invoke by member name. The tests then check the codes that `pane` records and the texts
// left in `messages`.
class BrickAutomationTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Done before any brick is made, so every brick the tests create sits under a model root;
        // the last test takes bricks and a group out from below it and puts them back.
        root->SetModelRoot(TRUE);
    }

    // Forwards the name, flags and arguments to Invoke, by default as a method call with no result
    // kept. The HRESULT is returned unchecked so that a test can expect an error code.
    static HRESULT Call(IDispatch* d, const char* name, std::initializer_list<COleVariant> args = {},
                        COleVariant* result = nullptr, WORD flags = DISPATCH_METHOD)
    {
        return d->Invoke(name, flags, args, result);
    }
    // Passing both flags lets one helper read a property such as Length or a method such as
    // GetColor. Any HRESULT but S_OK fails the test with the member's name, and the value is taken
    // from lVal.
    static LONG Get(IDispatch* d, const char* name)
    {
        COleVariant r;
        EXPECT_EQ(S_OK, d->Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &r)) << name;
        return r.lVal;
    }
};

TEST_F(BrickAutomationTest, MembersReachTheBrickWithTheirCodes)
{
    // A kThreePoses brick at (1, 2, 3) in colour 2; the last argument is the colour index, as the
    // record tests also show.
    CBrick* brick = MakeAt(root.get(), 1, 2, 3, testkit::kThreePoses, 2);
    // FALSE takes no extra reference, so `d` is never released here.
    IDispatch* d = brick->GetIDispatch(FALSE);
    struct Case {
        const char* setter;
        COleVariant value;
        const char* getter;
        LONG expected;
        UINT before;
    };
    // The rows run in order on one brick, and each sees what the rows before it left.
    // SetOrientation(5) reads back 0 and -1 reads back 3. The class goes to kSquare and back to
    // kThreePoses before the pose rows, so SetPose(3) on that class reads back 0.
    const Case cases[] = {
        {"SetOrientation", COleVariant(SHORT{5}), "GetOrientation", 0, NOTIFY_ORIENTATION_CHANGING},
        {"SetOrientation", COleVariant(SHORT{-1}), "GetOrientation", 3, NOTIFY_ORIENTATION_CHANGING},
        {"SetType", COleVariant(testkit::kSquare), "GetType", testkit::kSquare, NOTIFY_CLASS_CHANGING},
        {"SetColor", COleVariant(SHORT{7}), "GetColor", 7, NOTIFY_COLOR_CHANGING},
        {"SetType", COleVariant(testkit::kThreePoses), "GetType", testkit::kThreePoses, NOTIFY_CLASS_CHANGING},
        {"SetPose", COleVariant(SHORT{2}), "GetPose", 2, NOTIFY_POSE_CHANGING},
        {"SetPose", COleVariant(SHORT{3}), "GetPose", 0, NOTIFY_POSE_CHANGING},
        {"Select", COleVariant::Bool(TRUE), "IsSelected", TRUE, NOTIFY_SELECTED_CHANGING},
        {"Visible", COleVariant::Bool(FALSE), "IsVisible", FALSE, NOTIFY_VISIBLE_CHANGING},
        {"Selectable", COleVariant::Bool(FALSE), "IsSelectable", FALSE, NOTIFY_SELECTABLE_CHANGING},
        {"Moveable", COleVariant::Bool(FALSE), "IsMoveable", FALSE, NOTIFY_MOVEABLE_CHANGING},
        {"Colorable", COleVariant::Bool(FALSE), "IsColorable", FALSE, NOTIFY_COLORABLE_CHANGING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        pane.events.clear();
        EXPECT_EQ(S_OK, Call(d, c.setter, {c.value}));
        EXPECT_EQ(c.expected, Get(d, c.getter));
        // Each setter gives exactly two events: the row's changing code, and then the code one
        // above it.
        ASSERT_EQ(2u, pane.events.size());
        EXPECT_EQ(c.before, pane.events[0].code);
        EXPECT_EQ(c.before + 1, pane.events[1].code);
    }
    // Selecting again changes nothing and says nothing.
    pane.events.clear();
    EXPECT_EQ(S_OK, Call(d, "Select", {COleVariant::Bool(TRUE)}));
    EXPECT_TRUE(pane.events.empty());
}

// A colour counts modulo 12; a negative one is refused, with the change
// told all the same. An unknown class is refused before anything is told.
TEST_F(BrickAutomationTest, ColoursCountModuloTwelveAndUnknownClassesAreRefused)
{
    // The rows run in order, so a refused colour keeps what the row before it left. 40 leaves 4,
    // and both -1 and -13 then read back 4. 32767 is 12 × 2730 + 7, so it reads back 7.
    CBrick* brick = MakeAt(root.get(), 0, 0, 0, testkit::kBuiltIn, 3);
    IDispatch* d = brick->GetIDispatch(FALSE);
    const struct {
        SHORT given, kept;
    } colours[] = {{13, 1}, {12, 0}, {40, 4}, {-1, 4}, {-13, 4}, {32767, 7}};
    for (const auto& c : colours) {
        pane.events.clear();
        EXPECT_EQ(S_OK, Call(d, "SetColor", {COleVariant(c.given)})) << c.given;
        EXPECT_EQ(c.kept, Get(d, "GetColor")) << c.given;
        ASSERT_EQ(2u, pane.events.size()) << c.given;
        EXPECT_EQ(NOTIFY_COLOR_CHANGING, pane.events[0].code);
    }
    pane.events.clear();
    // Both calls fail before any event is raised. The unknown class is refused, and 70000 lies
    // beyond a SHORT, the type the other rows pass for a pose.
    EXPECT_EQ(DISP_E_EXCEPTION, Call(d, "SetType", {COleVariant(testkit::kUnknown)}));
    EXPECT_EQ(DISP_E_OVERFLOW, Call(d, "SetPose", {COleVariant(LONG{70000})}));
    EXPECT_TRUE(pane.events.empty());
    EXPECT_EQ(testkit::kBuiltIn, brick->GetClassId());
}

TEST_F(BrickAutomationTest, PositionAndBoundsAreSnapshots)
{
    // A kSquare brick at (4, 5, 6) that measures 2 by 2 by 1, which fixes the bounds checked
    // below.
    CBrick* brick = MakeAt(root.get(), 4, 5, 6, testkit::kSquare);
    IDispatch* d = brick->GetIDispatch(FALSE);
    EXPECT_EQ(2, Get(d, "Length"));
    EXPECT_EQ(2, Get(d, "Width"));
    EXPECT_EQ(1, Get(d, "Height"));

    COleVariant position;
    ASSERT_EQ(S_OK, Call(d, "Position", {}, &position, DISPATCH_PROPERTYGET));
    ASSERT_EQ(VT_DISPATCH, position.vt);
    EXPECT_EQ(5, Get(position.pdispVal, "y"));
    // The position object is a copy: writing its x leaves the brick at x = 4.
    ASSERT_EQ(S_OK, Call(position.pdispVal, "x", {COleVariant(SHORT{-9})}, nullptr, DISPATCH_PROPERTYPUT));
    EXPECT_EQ(4, brick->GetPositionPtr()->X());

    // Put back, it moves the brick.
    pane.events.clear();
    // Putting the edited copy back moves the brick to (-9, 5, 6) and raises one changing event and
    // one changed event.
    ASSERT_EQ(S_OK, Call(d, "Position", {position}, nullptr, DISPATCH_PROPERTYPUT));
    EXPECT_EQ(CPoint3D(-9, 5, 6), *brick->GetPositionPtr());
    EXPECT_EQ(1, pane.Count(NOTIFY_POSITION_CHANGING));
    EXPECT_EQ(1, pane.Count(NOTIFY_POSITION_CHANGED));

    COleVariant bounds;
    ASSERT_EQ(S_OK, Call(d, "Bounds", {}, &bounds, DISPATCH_PROPERTYGET));
    // The minimum is the position and the maximum is the position plus the size: -9 + 2 = -7, 5 +
    // 2 = 7 and 6 + 1 = 7.
    const LONG expected[] = {-9, 5, 6, -7, 7, 7};
    const char* names[] = {"minx", "miny", "minz", "maxx", "maxy", "maxz"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], Get(bounds.pdispVal, names[i])) << names[i];

    // Bounds cannot be put; anything but a position object is ignored.
    pane.events.clear();
    // Each of the puts that follows returns S_OK and moves nothing. The first Bounds put leaves
    // the message, a Position put takes only a position object, and a null dispatch is passed
    // over; only a plain number is a type mismatch. Afterwards one message and no event remain.
    EXPECT_EQ(S_OK, Call(d, "Bounds", {bounds}, nullptr, DISPATCH_PROPERTYPUT));
    EXPECT_EQ(std::vector<std::string>{"Read Only: Bounds"}, messages);
    EXPECT_EQ(S_OK, Call(d, "Position", {bounds}, nullptr, DISPATCH_PROPERTYPUT));
    EXPECT_EQ(S_OK, Call(d, "Bounds", {position}, nullptr, DISPATCH_PROPERTYPUT));
    EXPECT_EQ(S_OK, Call(d, "Position", {COleVariant(static_cast<IDispatch*>(nullptr))}, nullptr,
                         DISPATCH_PROPERTYPUT));
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Call(d, "Position", {COleVariant(SHORT{1})}, nullptr, DISPATCH_PROPERTYPUT));
    EXPECT_TRUE(pane.events.empty());
    EXPECT_EQ(1u, messages.size());
}

TEST_F(BrickAutomationTest, SnapshotsGoWithTheirLastReleaseBricksDoNot)
{
    CBrick* brick = MakeAt(root.get(), 0, 0, 0);
    IDispatch* d = brick->GetIDispatch(FALSE);
    COleVariant position;
    ASSERT_EQ(S_OK, Call(d, "Position", {}, &position, DISPATCH_PROPERTYGET));
    // FromIDispatch reaches the object behind the snapshot so its count can be read; the variant
    // holds the only reference.
    CCmdTarget* snapshot = CCmdTarget::FromIDispatch(position.pdispVal);
    ASSERT_NE(nullptr, snapshot);
    EXPECT_EQ(1u, snapshot->GetRefCount());
    // Detaching moves the reference out of the variant, so the Release on the next line is the
    // last one and the variant's destructor has nothing to release.
    IDispatch* kept = position.DetachDispatch();
    kept->Release();  // the snapshot is freed here; the sanitizers check it

    COleVariant listed;
    // The list hands out the brick's own dispatch rather than a new object, and adds a reference
    // for the variant. The brick's 1 plus that reference makes 2, and clearing the variant brings
    // it back to 1.
    ASSERT_EQ(S_OK, Call(root->GetIDispatch(FALSE), "GetBrick", {COleVariant(LONG{0})}, &listed));
    EXPECT_EQ(d, listed.pdispVal);
    EXPECT_EQ(2u, brick->GetRefCount());
    listed.Clear();
    EXPECT_EQ(1u, brick->GetRefCount());
    EXPECT_EQ(1, CBrick::LiveCount());
}

TEST_F(BrickAutomationTest, TheListHandsOutBricksAndSubGroups)
{
    // `second` is nested first and `first` after it, yet GetList(0) hands out `first`: the group
    // added last stands at index 0.
    CBrickGroup* second = Nest(root.get(), 1);
    CBrickGroup* first = Nest(root.get(), 1);
    MakeAt(root.get(), 0, 0, 0);
    CBrick* inFirst = MakeAt(first, 1, 0, 0);
    IDispatch* list = root->GetIDispatch(FALSE);
    // The root counts its two sub-groups and, apart from them, its one brick; the brick inside
    // `first` is not counted here.
    EXPECT_EQ(2, Get(list, "GetListCount"));
    EXPECT_EQ(1, Get(list, "GetBrickCount"));

    COleVariant r;
    ASSERT_EQ(S_OK, Call(list, "GetList", {COleVariant(LONG{0})}, &r));
    EXPECT_EQ(first->GetIDispatch(FALSE), r.pdispVal);
    ASSERT_EQ(S_OK, Call(r.pdispVal, "GetBrick", {COleVariant(LONG{0})}, &r));
    EXPECT_EQ(inFirst->GetIDispatch(FALSE), r.pdispVal);
    ASSERT_EQ(S_OK, Call(list, "GetList", {COleVariant(LONG{1})}, &r));
    EXPECT_EQ(second->GetIDispatch(FALSE), r.pdispVal);

    // An index out of range is not an error: the call returns S_OK with a VT_DISPATCH holding
    // null. The root has one brick, so GetBrick probes with 1 where GetList probes with 2.
    for (LONG index : {-1, 2, 0x7FFFFFFF}) {
        ASSERT_EQ(S_OK, Call(list, "GetList", {COleVariant(index)}, &r));
        EXPECT_EQ(VT_DISPATCH, r.vt);
        EXPECT_EQ(nullptr, r.pdispVal);
        ASSERT_EQ(S_OK, Call(list, "GetBrick", {COleVariant(index == 2 ? 1 : index)}, &r));
        EXPECT_EQ(nullptr, r.pdispVal);
    }
    // Only a missing argument makes the call fail.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(list, "GetBrick"));
}

TEST_F(BrickAutomationTest, ObjectsOutOfTheModelAnswerEveryCallWithAnError)
{
    CBrickGroup* group = Nest(root.get(), 1);
    CBrick* erased = MakeAt(root.get(), 0, 0, 0);
    CBrick* deleted = MakeAt(root.get(), 1, 0, 0);
    CBrick* inGroup = MakeAt(group, 2, 0, 0);
    // TRUE adds a reference for each client, so the dispatch objects stay callable after their
    // bricks and group leave the model; each one is released at the end.
    IDispatch* clients[] = {erased->GetIDispatch(TRUE), deleted->GetIDispatch(TRUE), inGroup->GetIDispatch(TRUE),
                            group->GetIDispatch(TRUE)};

    // Erased (kept for an undo), deleted, and taken out with its group.
    erased->Detach();
    deleted->Delete(TRUE);
    group->SetParent(nullptr);
    pane.events.clear();
    // Each call from a client that is out of the model fails with RPC_E_DISCONNECTED. A result
    // variant preset to 1 comes back VT_EMPTY, and the refused SetColor leaves the colour at 0.
    for (IDispatch* d : {clients[0], clients[1], clients[2]}) {
        EXPECT_EQ(RPC_E_DISCONNECTED, Call(d, "SetColor", {COleVariant(SHORT{4})}));
        COleVariant r(LONG{1});
        EXPECT_EQ(RPC_E_DISCONNECTED, Call(d, "GetColor", {}, &r));
        EXPECT_EQ(VT_EMPTY, r.vt);
    }
    // The group that was taken out answers the same way.
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(clients[3], "GetBrickCount"));
    EXPECT_EQ(0, erased->GetColorIndex());
    EXPECT_EQ(0, inGroup->GetColorIndex());

    // Back in the model (an undo), they answer again.
    erased->SetOwner(root.get());
    group->SetParent(root.get());
    // Once back, the clients are served again, and the group reports its one brick, `inGroup`.
    EXPECT_EQ(S_OK, Call(clients[0], "SetColor", {COleVariant(SHORT{4})}));
    EXPECT_EQ(S_OK, Call(clients[2], "SetColor", {COleVariant(SHORT{5})}));
    EXPECT_EQ(1, Get(clients[3], "GetBrickCount"));

    // A new document: everything below the root is deleted.
    root->DeleteContents();
    // DeleteContents cuts off every client, including the ones just put back; the references taken
    // at the start are given back here.
    for (IDispatch* d : clients) {
        EXPECT_EQ(RPC_E_DISCONNECTED, Call(d, "GetType"));
        d->Release();
    }
}

}  // namespace
