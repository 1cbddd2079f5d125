/*
 * Tests the byte form of brick and group records and how they load back. The helpers build the
 * expected bytes by hand: big-endian 32-bit values, 16-bit position triples, and chunks written as
 * tag, length and data inside a record that starts with its own length. Written and ReadFrom run a
 * store or load lambda through a CArchive over a CMemFile, so each test can compare exact bytes or
 * feed in bytes of its own. The tests cover a brick stored byte for byte, odd values passed
 * through the raw setters, a group tree and a selection round-tripped, damaged records, nesting
 * deeper than kMaxDepth, and a class id that no kit provides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/notification_codes.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "platform/core/archive.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "resources/resource_ids.h"
#include "tests/model/model_fixture.h"

namespace tk = testkit;
using tk::Bytes;

namespace {

// Most significant byte first, as every 32-bit chunk value is stored: 2000 gives 00 00 07 D0.
Bytes Be32(DWORD value)
{
    return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
            static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

// Three 16-bit values, high byte first, as a position is stored: -2 gives FF FE and 300 gives 01
// 2C.
Bytes Be16s(int x, int y, int z)
{
    Bytes out;
    for (int v : {x, y, z}) {
        out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        out.push_back(static_cast<unsigned char>(v & 0xFF));
    }
    return out;
}

using Chunks = std::vector<std::pair<std::string, Bytes>>;

// A length-prefixed block of chunks, as the records are written.
Bytes Record(const Chunks& chunks)
{
    Bytes block;
    // Each chunk is its four-letter tag, its data length as Be32, and then the data; the block's
    // own size goes in front of all of them.
    for (const auto& [tag, data] : chunks) {
        block.insert(block.end(), tag.begin(), tag.end());
        const Bytes length = Be32(static_cast<DWORD>(data.size()));
        block.insert(block.end(), length.begin(), length.end());
        block.insert(block.end(), data.begin(), data.end());
    }
    Bytes out = Be32(static_cast<DWORD>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

// Holds only the two counts, and the records of those bricks and groups follow it in the stream.
// Each chunk takes 4 + 4 + 4 = 12 bytes, so the record is 4 + 24 = 28, as the empty-group test
// checks.
Bytes GroupRecord(DWORD bricks, DWORD groups)
{
    return Record({{"bcnt", Be32(bricks)}, {"gcnt", Be32(groups)}});
}

// Takes the left side by value and appends to that copy, so a case can be built inline, as in
// Be32(1000) + Bytes(10, 0).
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <typename Write>
Bytes Written(Write write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // Close runs inside the inner scope, before GetData, so the archive has passed everything
        // it buffered to the memory file by the time the bytes are taken.
        ar.Close();
    }
    return file.GetData();
}

template <typename Read>
void ReadFrom(const Bytes& bytes, Read read)
{
    // The archive reads straight from the caller's bytes. An exception thrown by `read` propagates
    // out of ReadFrom, and the damaged-record test expects exactly that.
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    read(ar);
}

}  // namespace

// Adds nothing to ModelTest; it only gives these tests their own name.
class BrickRecordTest : public ModelTest {};

TEST_F(BrickRecordTest, BrickRecordIsBigEndianChunksInTableOrder)
{
    CBrick brick(tk::kThreePoses, nullptr);
    // The raw setters fill the fields directly. Visible, moveable and colourable are left as the
    // brick was made, and they are written as 1 below.
    brick.SetPoseField(2);
    brick.SetOrientationField(3);
    brick.SetColorField(10);
    brick.SetPositionField(CPoint3D(-2, 300, 5));
    brick.SetSelectable(FALSE);
    brick.SetSelected(TRUE);
    const Bytes bytes = Written([&](CArchive& ar) { brick.Store(ar); });
    // The chunks come in this fixed order, and every value but the position is a full 32 bits.
    // Nine 12-byte chunks plus the 14-byte ppos chunk make a 122-byte block after the 4-byte
    // length.
    const Bytes expected = Record({{"ptyp", Be32(2000)},
                                   {"pose", Be32(2)},
                                   {"angl", Be32(3)},
                                   {"colr", Be32(10)},
                                   {"pvis", Be32(1)},
                                   {"sble", Be32(0)},
                                   {"mble", Be32(1)},
                                   {"cble", Be32(1)},
                                   {"ppos", Be16s(-2, 300, 5)},
                                   {"selc", Be32(1)}});
    ASSERT_EQ(bytes.size(), 4u + 122u);
    EXPECT_EQ(bytes, expected);

    // Loading rebuilds the derived state as well: the world box matches the original's and the
    // brick gets a picture.
    CBrick copy;
    ReadFrom(bytes, [&](CArchive& ar) { copy.Load(ar); });
    EXPECT_EQ(copy.GetClassId(), tk::kThreePoses);
    EXPECT_EQ(copy.GetPose(), 2);
    EXPECT_EQ(copy.GetOrientation(), 3);
    EXPECT_EQ(copy.GetColorIndex(), 10);
    EXPECT_EQ(*copy.GetPositionPtr(), CPoint3D(-2, 300, 5));
    EXPECT_EQ(copy.GetWorldBox(), brick.GetWorldBox());
    EXPECT_FALSE(copy.IsSelectableFlag());
    EXPECT_TRUE(copy.IsSelectedFlag() && copy.GetVisibleFlag());
    EXPECT_NE(copy.GetPicture(), nullptr);
}

TEST_F(BrickRecordTest, StoredValuesGoThroughTheRawSetters)
{
    struct Case {
        const char* name;
        Chunks chunks;
        SHORT classId;
        SHORT pose;
        SHORT orientation;
        LONG colour;
        CPoint3D position;
        BOOL visible;
    };
    // Each case loads one record into a fresh brick. A chunk the record lacks leaves its field at
    // zero or FALSE, which is why selected, selectable and moveable read FALSE in every case.
    const Chunks typical = {{"ptyp", Be32(2000)}, {"ppos", Be16s(1, 2, 3)}, {"pvis", Be32(1)}};
    auto with = [&](std::string tag, Bytes data) {
        Chunks chunks = typical;
        chunks.push_back({std::move(tag), std::move(data)});
        return chunks;
    };
    // Class 2000 is the one the first test writes for kThreePoses. Colour 23 reads 11; 99 mod 12
    // is 3, which this class refuses, so it reads 0. Orientation 0x00050002 reads 2 and 7 reads 0.
    // Pose -1 reads 2 and 3 reads 0. Ids 2999 and kShortClass read as 1030, any nonzero pvis
    // counts as visible, and 0x00010000 + 2001 keeps only the 2001 in its low 16 bits.
    const Case cases[] = {
        {"colour 99", with("colr", Be32(99)), 2000, 0, 0, 0, {1, 2, 3}, TRUE},  // 3 is refused by this class
        {"colour 23", with("colr", Be32(23)), 2000, 0, 0, 11, {1, 2, 3}, TRUE},
        {"colour -1", with("colr", Be32(0xFFFFFFFF)), 2000, 0, 0, 0, {1, 2, 3}, TRUE},
        {"orientation 7", with("angl", Be32(7)), 2000, 0, 0, 0, {1, 2, 3}, TRUE},
        {"orientation high bits", with("angl", Be32(0x00050002)), 2000, 0, 2, 0, {1, 2, 3}, TRUE},
        {"pose past the count", with("pose", Be32(3)), 2000, 0, 0, 0, {1, 2, 3}, TRUE},
        {"pose -1", with("pose", Be32(0xFFFFFFFF)), 2000, 2, 0, 0, {1, 2, 3}, TRUE},
        {"unknown class",
         {{"ptyp", Be32(2999)}, {"colr", Be32(3)}, {"ppos", Be16s(4, 5, 6)}},
         1030, 0, 0, 3, {4, 5, 6}, FALSE},
        {"damaged class", {{"ptyp", Be32(tk::kShortClass)}, {"pvis", Be32(7)}}, 1030, 0, 0, 0, {0, 0, 0}, TRUE},
        {"class in the low bits", {{"ptyp", Be32(0x00010000 + 2001)}}, 2001, 0, 0, 0, {0, 0, 0}, FALSE},
        {"short position", {{"ptyp", Be32(1030)}, {"ppos", Bytes{0, 1, 0, 2}}}, 1030, 0, 0, 0, {0, 0, 0}, FALSE},
        {"nothing", {}, 1030, 0, 0, 0, {0, 0, 0}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBrick brick;
        ReadFrom(Record(c.chunks), [&](CArchive& ar) { brick.Load(ar); });
        EXPECT_EQ(brick.GetClassId(), c.classId);
        EXPECT_EQ(brick.GetPose(), c.pose);
        EXPECT_EQ(brick.GetOrientation(), c.orientation);
        EXPECT_EQ(brick.GetColorIndex(), c.colour);
        EXPECT_EQ(*brick.GetPositionPtr(), c.position);
        EXPECT_EQ(brick.GetVisibleFlag(), c.visible);
        EXPECT_FALSE(brick.IsSelectedFlag() || brick.IsSelectableFlag() || brick.IsMoveableFlag());
    }
}

TEST_F(BrickRecordTest, TreeComesBackWithSubGroupsInReverse)
{
    // The root holds one brick. `second` is attached before `first` and holds two bricks plus a
    // nested group with one more, so the tree has five bricks in all.
    MakeAt(root.get(), 1, 0, 0, tk::kSquare, 4);
    auto* second = new CBrickGroup;
    second->SetParent(root.get());
    MakeAt(second, 5, 5, 0)->SetSelected(TRUE);
    MakeAt(second, 6, 5, 0);
    auto* nested = new CBrickGroup;
    nested->SetParent(second);
    MakeAt(nested, 9, 9, 9);
    auto* first = new CBrickGroup;
    first->SetParent(root.get());
    MakeAt(first, -3, 0, 0, tk::kThreePoses, 2);
    const Bytes bytes = Written([&](CArchive& ar) { root->Serialize(ar); });

    CBrickGroup copy;
    testkit::Recorder listener;
    // The listener on the copy hears one creation for each of the five bricks, at whatever depth
    // the brick is read.
    copy.AddListener(&listener);
    ReadFrom(bytes, [&](CArchive& ar) { copy.Serialize(ar); });
    EXPECT_EQ(listener.Count(NOTIFY_BRICK_CREATED), 5);
    ASSERT_EQ(copy.GetBrickCount(), 1);
    EXPECT_EQ(copy.GetBrickAt(0)->GetColorIndex(), 4);
    ASSERT_EQ(copy.GetSubGroupCount(), 2);
    // Read back, sub-group 0 is the group attached first (`second`), and `first` comes after it.
    CBrickGroup* readFirst = copy.GetSubGroupAt(0);
    CBrickGroup* readSecond = copy.GetSubGroupAt(1);
    ASSERT_EQ(readFirst->GetBrickCount(), 2);  // the old second group
    EXPECT_TRUE(readFirst->GetBrickAt(0)->IsSelectedFlag());
    EXPECT_EQ(*readFirst->GetBrickAt(1)->GetPositionPtr(), CPoint3D(6, 5, 0));
    ASSERT_EQ(readFirst->GetSubGroupCount(), 1);
    EXPECT_EQ(readFirst->GetSubGroupAt(0)->GetBrickCount(), 1);
    ASSERT_EQ(readSecond->GetBrickCount(), 1);
    EXPECT_EQ(readSecond->GetBrickAt(0)->GetClassId(), tk::kThreePoses);
    // The bounds cached after reading equal the source's and also match a call to GetBounds.
    EXPECT_EQ(copy.GetCachedBounds(), root->GetCachedBounds());
    EXPECT_EQ(copy.GetCachedBounds(), copy.GetBounds());
    copy.RemoveListener(&listener);
}

TEST_F(BrickRecordTest, EmptyGroupRecordAndSelectedContents)
{
    EXPECT_EQ(Written([&](CArchive& ar) { root->WriteContents(ar); }), GroupRecord(0, 0));
    EXPECT_EQ(GroupRecord(0, 0).size(), 4u + 24u);

    MakeAt(root.get(), 0, 0, 0);
    MakeAt(root.get(), 1, 0, 0)->SetSelected(TRUE);
    auto* holding = new CBrickGroup;
    holding->SetParent(root.get());
    auto* inner = new CBrickGroup;
    inner->SetParent(holding);
    MakeAt(holding, 2, 0, 0);
    MakeAt(inner, 3, 0, 0)->SetSelected(TRUE);
    auto* other = new CBrickGroup;
    other->SetParent(root.get());
    MakeAt(other, 4, 0, 0);

    // Only the selected bricks at (1, 0, 0) and (3, 0, 0) are written, together with the groups
    // that lead to them. `holding` is kept although its own brick is not selected, and `other`,
    // which has no selected brick, is left out.
    const Bytes bytes = Written([&](CArchive& ar) { root->WriteSelectedContents(ar); });
    CBrickGroup copy;
    ReadFrom(bytes, [&](CArchive& ar) { copy.ReadContents(ar); });
    ASSERT_EQ(copy.GetBrickCount(), 1);
    EXPECT_EQ(*copy.GetBrickAt(0)->GetPositionPtr(), CPoint3D(1, 0, 0));
    ASSERT_EQ(copy.GetSubGroupCount(), 1);
    CBrickGroup* readHolding = copy.GetSubGroupAt(0);
    EXPECT_EQ(readHolding->GetBrickCount(), 0);
    ASSERT_EQ(readHolding->GetSubGroupCount(), 1);
    EXPECT_EQ(readHolding->GetSubGroupAt(0)->GetBrickCount(), 1);
}

TEST_F(BrickRecordTest, DamagedRecordsThrowAndLeaveNoPhantom)
{
    const Bytes brick = Record({{"ptyp", Be32(1030)}, {"ppos", Be16s(1, 1, 1)}});
    Bytes truncatedBrick = Record({{"ptyp", Be32(1030)}, {"ppos", Be16s(2, 2, 2)}});
    // Cutting the last five bytes ends the record inside the six bytes of its ppos data.
    truncatedBrick.resize(truncatedBrick.size() - 5);
    struct Case {
        const char* name;
        Bytes bytes;
        int bricksLeft;
    };
    // Every case throws CArchiveException. A brick read whole before the damage stays, and a
    // refused one is never created or joined. With a count of 0x7FFFFFFF no brick survives, not
    // even the whole one that follows, while in the cut-short case the first brick stays.
    const Case cases[] = {
        {"group length past the end", Be32(1000) + Bytes(10, 0), 0},
        {"brick count past the end", GroupRecord(0x7FFFFFFF, 0) + brick, 0},
        {"group count past the end", GroupRecord(0, 0xFFFFFFFF), 0},
        {"brick length past the end", GroupRecord(1, 0) + Be32(0xFFFFFFF0) + Bytes(8, 0), 0},
        {"second brick cut short", GroupRecord(2, 0) + brick + truncatedBrick, 1},
        {"no group record", Bytes{0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBrickGroup group;
        testkit::Recorder listener;
        group.AddListener(&listener);
        EXPECT_THROW(ReadFrom(c.bytes, [&](CArchive& ar) { group.ReadContents(ar); }), CArchiveException);
        EXPECT_EQ(group.GetBrickCount(), c.bricksLeft);
        EXPECT_EQ(listener.Count(NOTIFY_BRICK_JOINED), c.bricksLeft);
        EXPECT_EQ(listener.Count(NOTIFY_BRICK_CREATED), c.bricksLeft);
        EXPECT_EQ(group.GetSubGroupCount(), 0);
        group.RemoveListener(&listener);
    }
}

// Older files may nest deeper than a model can: the groups past the limit
// are not made, and their bricks go to the deepest group there is room for.
TEST_F(BrickRecordTest, GroupsPastTheDepthLimitAreFlattenedIntoTheDeepestOne)
{
    const Bytes brick = Record({{"ptyp", Be32(1030)}, {"ppos", Be16s(1, 1, 1)}});
    // `depth` nested records below the top one, a brick in the top record, a
    // brick in the last, and one record just past the limit beside its
    // deeper sibling.
    auto nested = [&](int depth) {
        Bytes bytes = GroupRecord(1, 1) + brick;
        auto append = [&bytes](const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
        // Only when the chain goes past kMaxDepth does the record at level kMaxDepth name two
        // sub-groups: the chain that goes on, and the sibling appended after it.
        for (int level = 1; level < depth; ++level)
            append(GroupRecord(0, level == CBrickGroup::kMaxDepth ? 2 : 1));
        append(GroupRecord(1, 0) + brick);
        if (depth > CBrickGroup::kMaxDepth)
            append(GroupRecord(1, 0) + brick);
        return bytes;
    };
    // Counts the bricks along the chain of first sub-groups only; every brick these records hold
    // lands on that chain.
    auto bricksIn = [](const CBrickGroup& top) {
        int count = 0;
        for (const CBrickGroup* group = &top; group; group = group->GetSubGroupAt(0))
            count += group->GetBrickCount();
        return count;
    };
    auto deepest = [](CBrickGroup& top) {
        CBrickGroup* group = &top;
        while (group->GetSubGroupCount() > 0)
            group = group->GetSubGroupAt(0);
        return group;
    };
    // At kMaxDepth + 1, neither record past the limit is made, and both of their bricks join the
    // group at kMaxDepth: 2 there and 3 in all. 100000 levels end the same way. Read into a group
    // at kMaxDepth - 4, only four levels are made below it. Into a group already at kMaxDepth none
    // are made, so both bricks stay in `into`.
    const struct {
        int depth;
        int above;  // groups above the one read into
        int levels;
        int bricksInDeepest;
    } cases[] = {
        {CBrickGroup::kMaxDepth, 0, CBrickGroup::kMaxDepth, 1},
        {CBrickGroup::kMaxDepth + 1, 0, CBrickGroup::kMaxDepth, 2},
        {100000, 0, CBrickGroup::kMaxDepth, 2},
        {10, CBrickGroup::kMaxDepth - 4, 4, 1},
        {10, CBrickGroup::kMaxDepth, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " deep into a group at depth " << c.above);
        CBrickGroup top;
        // With `above` at 0 this is `top` itself; otherwise the read starts that many groups down,
        // which the expected depth of the deepest group counts in.
        CBrickGroup* into = Nest(&top, c.above);
        ReadFrom(nested(c.depth), [&](CArchive& ar) { into->ReadContents(ar); });
        EXPECT_EQ(into->GetLevelsBelow(), c.levels);
        EXPECT_EQ(deepest(top)->GetDepth(), std::min(c.above + c.depth, CBrickGroup::kMaxDepth));
        EXPECT_EQ(deepest(top)->GetBrickCount(), c.bricksInDeepest);
        EXPECT_EQ(bricksIn(top), c.depth > CBrickGroup::kMaxDepth ? 3 : 2);
    }
}

TEST_F(BrickRecordTest, ClassNoKitProvidesIsShownAsTheDefaultAndWrittenBackAsRead)
{
    CBrickGroup root;
    auto* brick = new CBrick(&root);
    ReadFrom(Record({{"ptyp", Be32(2999)}, {"pose", Be32(2)}, {"ppos", Be16s(4, 5, 6)}}),
             [&](CArchive& ar) { brick->Load(ar); });
    // 2999 is a class no kit provides. The brick shows the built-in class with pose 0 and marks
    // the class as missing, yet it remembers the id it read.
    EXPECT_EQ(brick->GetClassId(), IDC_BUILTIN_CLASS);
    EXPECT_EQ(brick->GetPose(), 0);
    EXPECT_TRUE(brick->IsClassMissing());

    const auto storedClass = [](const CBrick& b) {
        const Bytes bytes = Written([&](CArchive& ar) { b.Store(ar); });
        return Bytes(bytes.begin() + 12, bytes.begin() + 16);  // length, "ptyp", its length, then the id
    };
    // The pose chunk follows the 12-byte ptyp chunk: its tag sits at 16, its length at 20 and its
    // value from 24 to 28.
    const auto storedPose = [](const CBrick& b) {
        const Bytes bytes = Written([&](CArchive& ar) { b.Store(ar); });
        return Bytes(bytes.begin() + 24, bytes.begin() + 28);
    };
    EXPECT_EQ(storedClass(*brick), Be32(2999));
    EXPECT_EQ(storedPose(*brick), Be32(2)) << "the default class's one pose is not the brick's";
    // A copy (duplicate, paste) keeps the id too, and so does a refused re-typing.
    CBrick* copy = brick->Duplicate(CPoint3D(1, 0, 0), nullptr);
    EXPECT_EQ(storedClass(*copy), Be32(2999));
    copy->ChangeType(2998);
    EXPECT_EQ(storedClass(*copy), Be32(2999));
    // A child's re-typing takes the new class, the default one included.
    for (SHORT kind : {tk::kThreePoses, SHORT{IDC_BUILTIN_CLASS}}) {
        // A re-typing that takes effect clears the missing mark, and from then on the stored class
        // and pose are the brick's own.
        brick->ChangeType(kind);
        EXPECT_FALSE(brick->IsClassMissing());
        EXPECT_EQ(storedClass(*brick), Be32(static_cast<DWORD>(kind)));
        EXPECT_EQ(storedPose(*brick), Be32(static_cast<DWORD>(brick->GetPose())));
    }
    // Clears `root`, under which `brick` was made, before `root` goes out of scope.
    root.DeleteContents();
}
