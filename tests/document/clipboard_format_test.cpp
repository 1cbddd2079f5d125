/*
 * Tests the document's native clipboard format: its registered name, the exact bytes a copy
 * writes, a grouped selection coming back as a new sub-group, repeated pastes, and how the reader
 * treats trailing, truncated, oversized and overly deep payloads. Expected bytes are built from
 * the fixture's GroupHead, BrickRecord and Be32, wrapped in global memory by BlockOf and read back
 * by BlockBytes. Damaged input must throw CArchiveException yet keep the bricks already read. A
 * damaged paste must report once and leave no pane hold or wait open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/clipboard_format.h"
#include "platform/core/exceptions.h"
#include "resources/resource_ids.h"
#include "tests/document/document_fixture.h"

using namespace doctest;

namespace {

Bytes BlockBytes(HGLOBAL block)
{
    // Copies the whole block; GlobalSize may exceed what was written, which is why callers compare
    // only a prefix.
    const auto* data = static_cast<const unsigned char*>(GlobalLock(block));
    Bytes bytes(data, data + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

HGLOBAL BlockOf(const Bytes& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    // Skips the copy for empty input, so memcpy never runs on the zero-size block that the
    // truncation loop's length 0 produces.
    if (!bytes.empty())
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Frees a test's block however the test ends.
struct OwnedBlock {
    explicit OwnedBlock(HGLOBAL b) : block(b) {}
    // The destructor frees the block even when a failed ASSERT returns early.
    ~OwnedBlock() { GlobalFree(block); }
    HGLOBAL block;
};

}  // namespace

TEST_F(DocumentTest, FormatIsRegisteredByName)
{
    EXPECT_NE(CDizadoDoc::GetClipboardFormat(), 0u);
    // Registering the same name again yields the same id within the process, so equality shows
    // which name the document registered.
    EXPECT_EQ(CDizadoDoc::GetClipboardFormat(), RegisterClipboardFormatA("Vostrel Dizado Data"));
}

TEST_F(DocumentTest, CopyOfOneRootBrickPutsOneRecordOnTheClipboard)
{
    MakeAt(Root(), 5, 6, 0, 3)->SetSelected(TRUE);
    MakeAt(Root(), 9, 9, 0);
    // Paste starts disabled and must turn enabled once the copy has put data of this format on the
    // clipboard.
    CCmdUI paste(IDM_EDIT_PASTE);
    doc->OnUpdateEditPaste(&paste);
    EXPECT_FALSE(paste.m_bEnabled);

    ASSERT_TRUE(doc->CopyToClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    const Bytes bytes = BlockBytes(GetClipboardData(CDizadoDoc::GetClipboardFormat()));
    CloseClipboard();

    BrickFields f;
    f.x = 5, f.y = 6, f.colour = 3, f.selected = TRUE;
    // One root head with one brick and no sub-groups, then that brick's record, 154 bytes in all;
    // only the selected brick at (5,6,0) in colour 3 goes out, not the unselected one at (9,9,0).
    const Bytes record = GroupHead(1, 0) + BrickRecord(f);
    ASSERT_EQ(record.size(), 154u);
    ASSERT_GE(bytes.size(), record.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 154), record);
    doc->OnUpdateEditPaste(&paste);
    EXPECT_TRUE(paste.m_bEnabled);
}

TEST_F(DocumentTest, GroupedSelectionTravelsAsANewSubGroup)
{
    CBrickGroup* group = SubGroup(Root());
    MakeAt(group, 1, 0, 0)->SetSelected(TRUE);
    MakeAt(group, 2, 0, 0);
    // The only selected brick sits inside a sub-group of the root the block is written from.
    OwnedBlock block(WriteNativeBlock(*Root()));

    CBrickGroup target;
    ReadNativeBlock(block.block, &target);
    // Nothing arrives loose on the root; the one selected brick comes back inside a single new
    // sub-group, still selected.
    EXPECT_EQ(target.GetBrickCount(), 0);
    ASSERT_EQ(target.GetSubGroupCount(), 1);
    ASSERT_EQ(target.GetSubGroupAt(0)->GetBrickCount(), 1);
    EXPECT_TRUE(target.GetSubGroupAt(0)->GetBrickAt(0)->IsSelectedFlag());
}

TEST_F(DocumentTest, PastingTwiceAddsTwoSelectedSetsInPlace)
{
    MakeAt(Root(), 3, 4, 5)->SetSelected(TRUE);
    ASSERT_TRUE(doc->CopyToClipboard());
    // DeleteContents empties the model, so both pastes add the same selected brick at its copied
    // position (3,4,5).
    doc->DeleteContents();
    doc->PasteFromClipboard();
    doc->PasteFromClipboard();
    ASSERT_EQ(Root()->GetBrickCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(*Root()->GetBrickAt(i)->GetPositionPtr(), CPoint3D(3, 4, 5));
        EXPECT_TRUE(Root()->GetBrickAt(i)->IsSelectedFlag());
    }
    // A wait depth of 0 means every wait the pastes opened was closed again.
    EXPECT_EQ(shell.waitDepth, 0);
}

TEST_F(DocumentTest, ReaderTakesOnlyTheRecordOfALargerBlock)
{
    BrickFields f;
    // 4000 trailing 0xEE bytes after a complete one-brick record are ignored, and exactly one
    // brick is read.
    OwnedBlock block(BlockOf(GroupHead(1, 0) + BrickRecord(f) + Bytes(4000, 0xEE)));
    doc->ReadNativeData(block.block);
    EXPECT_EQ(Root()->GetBrickCount(), 1);
}

TEST_F(DocumentTest, DamagedBlocksThrowAndKeepWhatWasRead)
{
    BrickFields f;
    // A root with 2 bricks and 1 sub-group holding 1 brick; every strict prefix, from 0 bytes to
    // one byte short, must throw.
    const Bytes whole = GroupHead(2, 1) + BrickRecord(f) + BrickRecord(f) + GroupHead(1, 0) + BrickRecord(f);
    const size_t firstBrickEnd = GroupHead(2, 1).size() + BrickRecord(f).size();
    for (size_t length = 0; length < whole.size(); ++length) {
        CBrickGroup target;
        OwnedBlock block(BlockOf(Bytes(whole.begin(), whole.begin() + static_cast<long>(length))));
        EXPECT_THROW(ReadNativeBlock(block.block, &target), CArchiveException) << length;
        // Once a prefix covers the root head and the first brick record, that brick stays in the
        // target despite the throw.
        if (length >= firstBrickEnd) {
            EXPECT_GE(target.GetBrickCount(), 1) << length;
        }
    }
    // Each header claims far more than the bytes after it hold, and each must throw.
    const struct {
        const char* label;
        Bytes bytes;
    } huge[] = {
        {"block length", Be32(0xFFFFFFF0u) + Bytes(24, 0)},
        {"brick count", GroupHead(0x7FFFFFFFu, 0) + BrickRecord(f)},
        {"group count", GroupHead(0, 0x10000000u) + GroupHead(0, 0)},
    };
    for (const auto& c : huge) {
        CBrickGroup target;
        OwnedBlock block(BlockOf(c.bytes));
        EXPECT_THROW(ReadNativeBlock(block.block, &target), CArchiveException) << c.label;
    }
}

TEST_F(DocumentTest, DamagedClipboardPasteIsReportedAndBalanced)
{
    MakeAt(Root(), 0, 0, 0)->SetSelected(TRUE);
    // The head claims 3 bricks, but only one record follows, so the paste fails part way.
    const Bytes cut = GroupHead(3, 0) + BrickRecord(BrickFields{});
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CDizadoDoc::GetClipboardFormat(), BlockOf(cut)), nullptr);
    CloseClipboard();

    doc->OnEditPaste();
    EXPECT_EQ(messages.size(), 1u);
    // The error is reported once, the one brick read stays beside the existing one for a count of
    // 2, and both pane holds and the wait are closed.
    EXPECT_EQ(Root()->GetBrickCount(), 2);
    EXPECT_EQ(pane.rebuildOpen, 0);
    EXPECT_EQ(pane.extentOpen, 0);
    EXPECT_EQ(shell.waitDepth, 0);
}

// A payload nested deeper than a model may be (another program's, or a
// crafted one) pastes every brick, the groups past the limit merged into the
// deepest one there is room for, and says so once, as an open does; undo
// takes it all out again.
TEST_F(DocumentTest, PasteOfAPayloadPastTheDepthLimitFlattensItsDeepestGroupsAndSaysSo)
{
    BrickFields f;
    f.selected = TRUE;
    // Builds a chain of single sub-groups: the head at level kMaxDepth also carries one selected
    // brick, and the chain ends kMaxDepth + 5 levels down in a group holding a second selected
    // brick.
    Bytes payload = GroupHead(0, 1);
    for (int level = 1; level < CBrickGroup::kMaxDepth + 5; ++level) {
        const Bytes record = level == CBrickGroup::kMaxDepth ? GroupHead(1, 1) + BrickRecord(f) : GroupHead(0, 1);
        payload.insert(payload.end(), record.begin(), record.end());
    }
    payload = payload + GroupHead(1, 0) + BrickRecord(f);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CDizadoDoc::GetClipboardFormat(), BlockOf(payload)), nullptr);
    CloseClipboard();

    doc->OnEditPaste();
    // Exactly one message, the flattening notice; the tree is cut to kMaxDepth levels below the
    // root and both selected bricks survive.
    EXPECT_EQ(messages, std::vector<std::string>{CDizadoDoc::kPasteFlattenedMessage});
    EXPECT_EQ(Root()->GetLevelsBelow(), CBrickGroup::kMaxDepth);
    EXPECT_EQ(Root()->CountSelectedDizadoDeep(), 2);
    // Undo takes out the whole pasted tree, leaving the root with no sub-groups.
    doc->OnEditUndo();
    EXPECT_EQ(Root()->GetSubGroupCount(), 0);
}
