/*
 * Tests the document's file format from both sides. The fixture's builders (FileHead, Block,
 * Chunk, GroupHead, BrickRecord) spell out the expected bytes. A parameterised test builds a model
 * through the document, compares what Serialize writes, then loads those bytes into a fresh
 * document and writes them again. The other tests feed hand-made, cut or oversized files through
 * Load or OnOpenDocument and check settings, paths, unknown classes, subgroup order, pane hold
 * balance, the damaged and foreign paths, and depth flattening. The last test pins the output of
 * seeded random models by size and hash.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "model/brick_record.h"
#include "platform/ui/doc_template.h"
#include "resources/resource_ids.h"
#include "tests/document/document_fixture.h"

using namespace doctest;

namespace {

// Reads `bytes` into the document as an open would, without a file.
void Load(CDizadoDoc& doc, const Bytes& bytes)
{
    // The archive is made in load mode, so Serialize takes its reading branch, just as an open
    // from disk does.
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
    ar.Close();
}

// One parameterised case. `name` becomes the test's suffix, `build` shapes the fixture's document,
// and `expected` returns the bytes that document must write. `build` gets the DocumentTest so that
// cases can use its MakeAt and SubGroup helpers.
struct FixtureCase {
    const char* name;
    std::function<void(DocumentTest&, CDizadoDoc&)> build;
    std::function<Bytes()> expected;
};

// The parameter indexes FixtureCases(), so the Range in the instantiation below must cover exactly
// its four entries.
class FileFixtureTest : public DocumentTest, public ::testing::WithParamInterface<int> {};

// Settings used both to build the BackgroundPicture bytes and to check reading. They differ from a
// new document everywhere: multiview on, baseplate off, tiled, orange, a 16 by 8 plate and a
// picture path.
const Settings kPictureSettings = [] {
    Settings s;
    s.multiview = TRUE;
    s.baseplate = FALSE;
    s.tiled = TRUE;
    s.red = 255, s.green = 128, s.blue = 0;
    s.sizeX = 16, s.sizeY = 8;
    s.path = "C:\\dizado\\backgrnd\\sky.bmp";
    return s;
}();

const std::vector<FixtureCase>& FixtureCases()
{
    // A function-local static, so the test body and the name generator share one vector that is
    // built once.
    static const std::vector<FixtureCase> cases = {
        {"EmptyModel", [](DocumentTest&, CDizadoDoc&) {},
         [] { return FileHead(SettingsChunks({})) + GroupHead(0, 0); }},
        {"OneBrick",
         [](DocumentTest& t, CDizadoDoc& doc) {
             // The expected record keeps BrickFields' default class, so these bytes match only
             // while CBrick::GetDefaultType() is 1030.
             CBrick* brick = CBrick::Make(doc.GetBrickList(), CPoint3D(3, -2, 1), 1030, 4, 0, 2);
             brick->SetSelected(TRUE);
             brick->SetMoveable(FALSE);
             (void)t;
         },
         [] {
             BrickFields f;
             f.colour = 4, f.orientation = 2, f.x = 3, f.y = -2, f.z = 1, f.selected = TRUE, f.moveable = FALSE;
             return FileHead(SettingsChunks({})) + GroupHead(1, 0) + BrickRecord(f);
         }},
        {"NestedGroup",
         [](DocumentTest& t, CDizadoDoc& doc) {
             // Root holds the brick at x=1 and one subgroup. That subgroup holds x=2 and a further
             // subgroup, which holds x=3 in colour 7. The expected bytes show that the writer
             // emits each group's head, then its bricks, then its subgroups, depth first.
             t.MakeAt(doc.GetBrickList(), 1, 0, 0);
             CBrickGroup* outer = t.SubGroup(doc.GetBrickList());
             t.MakeAt(outer, 2, 0, 0);
             CBrickGroup* inner = t.SubGroup(outer);
             t.MakeAt(inner, 3, 0, 0, 7);
         },
         [] {
             BrickFields a, b, c;
             a.x = 1, b.x = 2, c.x = 3, c.colour = 7;
             return FileHead(SettingsChunks({})) + GroupHead(1, 1) + BrickRecord(a) + GroupHead(1, 1) +
                    BrickRecord(b) + GroupHead(1, 0) + BrickRecord(c);
         }},
        {"BackgroundPicture",
         [](DocumentTest&, CDizadoDoc& doc) {
             // Each toggle flips a new document's value: multiview goes from off to on and the
             // baseplate from on to off, which matches kPictureSettings.
             doc.OnShowMultiview();
             doc.OnShowBaseplate();
             doc.ChangeTiled(TRUE);
             const COLORREF orange = RGB(255, 128, 0);
             doc.ChangeBackgroundColor(&orange);
             doc.SetBaseplateSize(16, 8);
             doc.ChangeBackgroundImage(kPictureSettings.path.c_str());
         },
         [] { return FileHead(SettingsChunks(kPictureSettings)) + GroupHead(0, 0); }},
    };
    return cases;
}

}  // namespace

TEST_P(FileFixtureTest, WritesTheExactBytesAndReadsThemBack)
{
    const FixtureCase& fixture = FixtureCases()[static_cast<size_t>(GetParam())];
    fixture.build(*this, *doc);
    const Bytes expected = fixture.expected();
    ASSERT_EQ(Written(), expected);

    // The reload goes into a separate document, so a field the reader skipped cannot be hidden by
    // a value left over in `doc`.
    CDizadoDoc copy;
    Load(copy, expected);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        copy.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(file.GetData(), expected);
    // Byte equality says nothing about the live flags, so the selection counts of the two
    // documents are compared as well.
    EXPECT_EQ(copy.GetBrickList()->CountSelectedDizadoDeep(), doc->GetBrickList()->CountSelectedDizadoDeep());
}

// Names each instance after its case, for example
// Fixtures/FileFixtureTest.WritesTheExactBytesAndReadsThemBack/OneBrick.
INSTANTIATE_TEST_SUITE_P(Fixtures, FileFixtureTest, ::testing::Range(0, 4), [](const auto& info) {
    return std::string(FixtureCases()[static_cast<size_t>(info.param)].name);
});

TEST_F(DocumentTest, EmptyModelIs139Bytes)
{
    // The magic takes 8 bytes and the settings length 4. Five 12-byte chunks take 60, brgb 14,
    // bsiz 16 and an empty wpth with its zero 9, so the settings total 111 bytes. GroupHead(0, 0)
    // adds 28, giving 139.
    EXPECT_EQ(Written().size(), 139u);
}

TEST_F(DocumentTest, ReadingTakesEverySetting)
{
    Load(*doc, FileHead(SettingsChunks(kPictureSettings)) + GroupHead(0, 0));
    EXPECT_TRUE(doc->IsMultiViewShown());
    EXPECT_FALSE(doc->IsBaseplateShown());
    EXPECT_TRUE(doc->IsBackgroundTiled());
    EXPECT_EQ(doc->GetBackgroundRGB(), RGB(255, 128, 0));
    EXPECT_EQ(doc->GetBaseplateSize().cx, 16);
    EXPECT_EQ(doc->GetBaseplateSize().cy, 8);
    EXPECT_EQ(doc->GetBackgroundImagePath(), kPictureSettings.path.c_str());
}

// The document is given non-default values first, so the assertions can tell values that were
// reset from values that were kept. Missing flags and colour come back FALSE and black, while a
// missing size and picture path leave the earlier values.
TEST_F(DocumentTest, MissingSettingsTakeTheirDefaultsOrKeepTheDocument)
{
    doc->ChangeBackgroundImage("C:\\old.bmp");
    doc->ChangeTiled(TRUE);
    doc->SetBaseplateSize(5, 6);
    const COLORREF blue = RGB(0, 0, 255);
    doc->ChangeBackgroundColor(&blue);
    // An unknown chunk among them is skipped.
    Load(*doc, FileHead(Chunk("vers", Be32(1)) + Chunk("xtra", Bytes(9, 0xAB))) + GroupHead(0, 0));
    EXPECT_FALSE(doc->IsBaseplateShown());
    EXPECT_FALSE(doc->IsBackgroundTiled());
    EXPECT_EQ(doc->GetBackgroundRGB(), RGB(0, 0, 0));
    EXPECT_EQ(doc->GetBaseplateSize().cx, 5);
    EXPECT_EQ(doc->GetBaseplateSize().cy, 6);
    EXPECT_EQ(doc->GetBackgroundImagePath(), "C:\\old.bmp");
}

// Three cases: a path ended by its zero, one whose zero comes early ("ab" is kept, "cd" dropped),
// and an empty chunk that gives an empty path.
TEST_F(DocumentTest, PathIsReadUpToItsZeroOrItsChunksEnd)
{
    struct Case {
        Bytes data;
        const char* path;
    };
    const Case cases[] = {
        {Text("sky.bmp"), "sky.bmp"},
        {Text("ab") + Bytes{0} + Text("cd"), "ab"},
        {Bytes{}, ""},
    };
    for (const Case& c : cases) {
        // The "tail" chunk sits right after the path, so a reader that ran past a zero-less path's
        // chunk would pick up its bytes.
        Load(*doc, FileHead(Chunk("wpth", c.data) + Chunk("tail", Be32(0x41414141))) + GroupHead(0, 0));
        EXPECT_EQ(doc->GetBackgroundImagePath(), c.path);
    }
}

TEST_F(DocumentTest, LongBackgroundPathsSurviveWhole)
{
    // The path is 3 + 300 + 4 = 307 characters long.
    const std::string path = "C:\\" + std::string(300, 'p') + ".bmp";
    doc->ChangeBackgroundImage(path.c_str());
    CDizadoDoc copy;
    Load(copy, Written());
    EXPECT_EQ(copy.GetBackgroundImagePath(), path.c_str());
}

// Class 5555 is one the reader does not know. It comes back as 1030 while keeping its position and
// selection.
TEST_F(DocumentTest, UnknownBrickClassComesBackAsTheBuiltInOne)
{
    BrickFields f;
    f.classId = 5555, f.x = 4, f.y = 5, f.z = 6, f.selected = TRUE;
    Load(*doc, FileHead(SettingsChunks({})) + GroupHead(1, 0) + BrickRecord(f));
    ASSERT_EQ(Root()->GetBrickCount(), 1);
    const CBrick* brick = Root()->GetBrickAt(0);
    EXPECT_EQ(brick->GetClassId(), 1030);
    EXPECT_EQ(*brick->GetPositionPtr(), CPoint3D(4, 5, 6));
    EXPECT_TRUE(brick->IsSelectedFlag());
}

// SubGroup makes the newest group index 0, so `second` comes first in memory. After a write and a
// read, `first` (x=1) is back at index 0, so one round trip reverses the order.
TEST_F(DocumentTest, SubGroupsComeBackInTheOppositeOrder)
{
    CBrickGroup* first = SubGroup(Root());
    MakeAt(first, 1, 0, 0);
    CBrickGroup* second = SubGroup(Root());
    MakeAt(second, 2, 0, 0);
    ASSERT_EQ(Root()->GetSubGroupAt(0), second);

    CDizadoDoc copy;
    Load(copy, Written());
    ASSERT_EQ(copy.GetBrickList()->GetSubGroupCount(), 2);
    EXPECT_EQ(copy.GetBrickList()->GetSubGroupAt(0)->GetBrickAt(0)->GetPositionPtr()->X(), 1);
    EXPECT_EQ(copy.GetBrickList()->GetSubGroupAt(1)->GetBrickAt(0)->GetPositionPtr()->X(), 2);
}

// Reading two bricks sends each hold code twice, once to open and once to release. The open counts
// end at zero, which shows the holds are balanced.
TEST_F(DocumentTest, ReadingRebuildsThePanesOnce)
{
    BrickFields f;
    Load(*doc, FileHead(SettingsChunks({})) + GroupHead(2, 0) + BrickRecord(f) + BrickRecord(f));
    EXPECT_EQ(Root()->GetBrickCount(), 2);
    EXPECT_EQ(pane.Count(NOTIFY_HOLD_REBUILD), 2);
    EXPECT_EQ(pane.Count(NOTIFY_HOLD_EXTENT), 2);
    EXPECT_EQ(pane.rebuildOpen, 0);
    EXPECT_EQ(pane.extentOpen, 0);
}

// Opening from disk: the damaged and the foreign files.
class OpenTest : public DocumentTest {
protected:
    // A model with a name, so that the tests see whether it is kept.
    void NameTheDocument()
    {
        MakeAt(Root(), 9, 9, 0);
        doc->SetPathName(PathOf("previous.brk").c_str(), FALSE);
        doc->SetModifiedFlag(FALSE);
    }

    BOOL Open(const Bytes& bytes)
    {
        // Writes the bytes into the test's private folder and clears `messages`, so that only this
        // open's boxes are counted.
        const std::string path = PathOf("opened.brk");
        WriteFile(path, bytes);
        messages.clear();
        return doc->OnOpenDocument(path.c_str());
    }

    void ExpectDamagedPath(const std::string& label)
    {
        // The damaged path must show exactly one message and leave an empty, unnamed, unmodified
        // model with no background picture. The pane holds and the wait cursor must also be
        // balanced, so a read that stops midway has to unwind everything it opened.
        SCOPED_TRACE(label);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(Root()->GetBrickCount(), 0);
        EXPECT_EQ(Root()->GetSubGroupCount(), 0);
        EXPECT_TRUE(doc->GetPathName().IsEmpty());
        EXPECT_TRUE(doc->GetBackgroundImagePath().IsEmpty());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(pane.rebuildOpen, 0);
        EXPECT_EQ(pane.extentOpen, 0);
        EXPECT_EQ(shell.waitDepth, 0);
    }
};

TEST_F(OpenTest, EveryTruncationOfASmallFileTakesTheDamagedPath)
{
    BrickFields f;
    f.selected = TRUE;
    Settings s;
    s.path = "sky.bmp";
    const Bytes whole =
        FileHead(SettingsChunks(s)) + GroupHead(1, 1) + BrickRecord(f) + GroupHead(1, 0) + BrickRecord(f);
    // Shorter than the magic is no model at all: see the foreign files below.
    for (size_t length = 8; length < whole.size(); ++length) {
        NameTheDocument();
        EXPECT_FALSE(Open(Bytes(whole.begin(), whole.begin() + static_cast<long>(length))));
        ExpectDamagedPath("length " + std::to_string(length));
    }
    NameTheDocument();
    EXPECT_TRUE(Open(whole));
    EXPECT_EQ(Root()->CountSelectedDizadoDeep(), 2);
}

TEST_F(OpenTest, HugeLengthsAndCountsTakeTheDamagedPath)
{
    BrickFields f;
    const Bytes head = FileHead(SettingsChunks({}));
    const Bytes brick = BrickRecord(f);
    const struct {
        const char* label;
        Bytes file;
    } cases[] = {
        {"settings length", Text("VOSTBRK#") + Be32(0xFFFFFFF0u) + SettingsChunks({})},
        {"group block length", head + Be32(0x7FFFFFFFu) + Chunk("bcnt", Be32(0))},
        {"brick count", head + GroupHead(0x40000000u, 0) + brick},
        {"group count", head + GroupHead(0, 0xFFFFFFFFu) + GroupHead(0, 0)},
        {"brick block length", head + GroupHead(1, 0) + Be32(0xFFFFFF00u) + Bytes(16, 0)},
    };
    for (const auto& c : cases) {
        NameTheDocument();
        EXPECT_FALSE(Open(c.file));
        ExpectDamagedPath(c.label);
    }
}

// A file larger than the window it is read through: records that straddle
// the window's end, and one record larger than the window, read as they
// would from memory; a cut anywhere near them takes the damaged path.
TEST_F(OpenTest, AModelLargerThanTheReadingWindowReadsWhole)
{
    Bytes bricks;
    std::vector<BrickFields> fields;
    // 3000 bricks with colour, orientation, selection and position all varied by index, so that
    // every record differs from its neighbours.
    for (int i = 0; i < 3000; ++i) {
        BrickFields f;
        f.colour = i % 12, f.orientation = i % 4, f.selected = i % 3 == 0;
        f.x = static_cast<SHORT>(i % 50), f.y = static_cast<SHORT>(i / 50), f.z = static_cast<SHORT>(i % 7);
        fields.push_back(f);
        bricks = bricks + BrickRecord(f);
    }
    // A record whose unknown chunk is longer than the window.
    BrickFields big;
    big.colour = 5, big.x = -7;
    const Bytes bigRecord = BrickRecord(big);
    // bigRecord's own 4-byte length is dropped, and Block puts a new one in front that also covers
    // the 300 KiB unknown chunk.
    const Bytes padded = Block(Chunk("zzzz", Bytes(300 * 1024, 0x5A)) +
                               Bytes(bigRecord.begin() + 4, bigRecord.end()));
    const Bytes head = FileHead(SettingsChunks({}));
    const Bytes whole = head + GroupHead(3000, 1) + bricks + GroupHead(1, 0) + padded;
    ASSERT_TRUE(Open(whole));
    ASSERT_EQ(Root()->GetBrickCount(), 3000);
    ASSERT_EQ(Root()->GetSubGroupCount(), 1);
    // The unknown "zzzz" chunk is not written back, so the saved file holds the plain bigRecord.
    EXPECT_EQ(Written(), head + GroupHead(3000, 1) + bricks + GroupHead(1, 0) + bigRecord);

    const size_t window = brick_record::Reader::kWindow;
    // bigAt is the offset at which the padded record's length begins.
    const size_t bigAt = whole.size() - padded.size();
    // The cuts fall just before, at and just after the window's end, and inside the oversized
    // record.
    for (size_t length : {window - 3, window, window + 1, window + 70, bigAt + 2, bigAt + 5000, whole.size() - 1}) {
        NameTheDocument();
        EXPECT_FALSE(Open(Bytes(whole.begin(), whole.begin() + static_cast<long>(length))));
        ExpectDamagedPath("length " + std::to_string(length));
    }
}

// A megabyte of empty brick records: each list the reading grows must grow
// in steps that keep the whole read linear (a sanitized run shows it).
TEST_F(OpenTest, AQuarterMillionEmptyBrickRecordsOpenAsDefaultBricks)
{
    // Each brick is a 4-byte zero, which is an empty block, so 262144 records fill exactly
    // 1,048,576 bytes. Every record should give a brick of the built-in class at the origin.
    constexpr DWORD kBricks = 262144;
    Bytes file = FileHead(SettingsChunks({})) + GroupHead(kBricks, 0);
    file.resize(file.size() + 4 * kBricks, 0);
    ASSERT_TRUE(Open(file));
    ASSERT_EQ(Root()->GetBrickCount(), static_cast<int>(kBricks));
    for (int index : {0, static_cast<int>(kBricks) - 1}) {
        EXPECT_EQ(Root()->GetBrickAt(index)->GetClassId(), IDC_BUILTIN_CLASS);
        EXPECT_EQ(*Root()->GetBrickAt(index)->GetPositionPtr(), CPoint3D(0, 0, 0));
    }
}

TEST_F(OpenTest, ChunkLongerThanItsBlockIsOnlyMissing)
{
    BrickFields f;
    f.x = 7, f.selected = TRUE;
    Bytes brick = BrickRecord(f);
    // The "selc" chunk claims more bytes than its block holds.
    brick[brick.size() - 5] = 0x7F;
    EXPECT_TRUE(Open(FileHead(SettingsChunks({})) + GroupHead(1, 0) + brick));
    ASSERT_EQ(Root()->GetBrickCount(), 1);
    EXPECT_FALSE(Root()->GetBrickAt(0)->IsSelectedFlag());
    EXPECT_EQ(Root()->GetBrickAt(0)->GetPositionPtr()->X(), 7);
}

TEST_F(OpenTest, ForeignFileOpensEmptyAndUnnamedWithoutAMessage)
{
    // Fewer than eight bytes hold no magic, even when they begin it.
    for (size_t length = 1; length < 8; ++length) {
        NameTheDocument();
        // std::string(s, n) takes the first `length` characters of the magic.
        EXPECT_TRUE(Open(Text(std::string("VOSTBRK#", length)))) << length;
        EXPECT_TRUE(messages.empty()) << length;
        EXPECT_EQ(Root()->GetBrickCount(), 0) << length;
        EXPECT_TRUE(doc->GetPathName().IsEmpty()) << length;
        EXPECT_FALSE(doc->IsModified()) << length;
    }
    NameTheDocument();
    const Bytes foreign = Text("NOTABRK!") + Bytes(200, 0x5A);
    // A file with some other magic opens as the empty model, unnamed and without a message, unlike
    // the damaged path.
    EXPECT_TRUE(Open(foreign));  // the open succeeds, with the empty model
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Root()->GetBrickCount(), 0);
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_FALSE(doc->IsModified());

    // Closing later saves under a new name and leaves both files alone.
    MakeAt(Root(), 1, 1, 0);
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc->SaveModified());
    // The save must not reuse the foreign file's name, and the foreign file's bytes must stay as
    // they were written.
    EXPECT_NE(doc->GetPathName(), PathOf("opened.brk").c_str());
    EXPECT_EQ(ReadFile(PathOf("opened.brk")), foreign);
}

TEST_F(OpenTest, MissingFileLeavesTheModelAndItsName)
{
    NameTheDocument();
    doc->SetModifiedFlag(TRUE);
    // A file that cannot be opened at all returns FALSE and, unlike the damaged path, keeps the
    // brick, the name and the modified flag.
    EXPECT_FALSE(doc->OnOpenDocument(PathOf("absent.brk").c_str()));
    EXPECT_EQ(Root()->GetBrickCount(), 1);
    EXPECT_EQ(doc->GetPathName(), PathOf("previous.brk").c_str());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(OpenTest, TheTemplatesOpenLeavesNoNameOnAFileItCouldNotRead)
{
    CSingleDocTemplate docTemplate(0, RUNTIME_CLASS(CDizadoDoc), nullptr, nullptr);
    // Passing nullptr makes the template create its single document. Later opens must reuse that
    // same object.
    auto* only = static_cast<CDizadoDoc*>(docTemplate.OpenDocumentFile(nullptr));
    ASSERT_NE(only, nullptr);

    const std::string good = PathOf("good.brk");
    WriteFile(good, FileHead(SettingsChunks({})) + GroupHead(1, 0) + BrickRecord(BrickFields{}));
    ASSERT_EQ(docTemplate.OpenDocumentFile(good.c_str()), only);
    EXPECT_EQ(only->GetPathName(), good.c_str());

    const struct {
        const char* label;
        Bytes file;
        size_t messages;
        bool opens;  // a file that is no model opens as the empty one
    } cases[] = {
        {"damaged", FileHead(SettingsChunks({})) + GroupHead(2, 0) + BrickRecord(BrickFields{}), 1, false},
        {"foreign", Text("GIF89a") + Bytes(40, 1), 0, true},
    };
    for (const auto& c : cases) {
        // Each case first reopens the good file, so the document holds a name that the failed or
        // foreign open must then clear.
        ASSERT_EQ(docTemplate.OpenDocumentFile(good.c_str()), only);
        const std::string path = PathOf("bad.brk");
        WriteFile(path, c.file);
        messages.clear();
        EXPECT_EQ(docTemplate.OpenDocumentFile(path.c_str()), c.opens ? only : nullptr) << c.label;
        EXPECT_EQ(messages.size(), c.messages) << c.label;
        EXPECT_TRUE(only->GetPathName().IsEmpty()) << c.label;
        EXPECT_EQ(only->GetBrickList()->GetBrickCount(), 0) << c.label;
        EXPECT_FALSE(only->IsModified()) << c.label;
        EXPECT_EQ(ReadFile(path), c.file) << c.label;
    }
}

TEST_F(OpenTest, AModelNestedPastTheDepthLimitSaysOnceThatItWasFlattened)
{
    // One brick in every group, `depth` groups each inside the one before.
    auto nested = [](int depth) {
        Bytes bytes = FileHead(SettingsChunks({})) + GroupHead(0, 1);
        for (int level = 1; level < depth; ++level)
            bytes = bytes + GroupHead(1, 1) + BrickRecord({});
        return bytes + GroupHead(1, 0) + BrickRecord({});
    };
    // Follows the first-subgroup chain from `group` and adds up the bricks at every level.
    auto bricks = [](const CBrickGroup* group) {
        int count = 0;
        for (; group; group = group->GetSubGroupCount() > 0 ? group->GetSubGroupAt(0) : nullptr)
            count += group->GetBrickCount();
        return count;
    };
    const struct {
        int depth;
        bool told;
    } cases[] = {
        {CBrickGroup::kMaxDepth, false},
        {CBrickGroup::kMaxDepth + 1, true},
        {CBrickGroup::kMaxDepth + 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        ASSERT_TRUE(Open(nested(c.depth)));
        EXPECT_EQ(messages, c.told ? std::vector<std::string>{CDizadoDoc::kFlattenedMessage}
                                   : std::vector<std::string>{});
        EXPECT_EQ(Root()->GetLevelsBelow(), CBrickGroup::kMaxDepth);
        EXPECT_EQ(bricks(Root()), c.depth) << "no brick is lost";
    }
    // The next open of a model within the limit says nothing.
    ASSERT_TRUE(Open(nested(3)));
    EXPECT_TRUE(messages.empty());
}

namespace {

// FNV-1a: pins a writer's bytes without keeping them in the source.
uint64_t Fingerprint(const Bytes& bytes)
{
    // Each byte is XORed in and the product wraps at 64 bits, so one number changes whenever any
    // byte or the length changes.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char b : bytes)
        hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

// Every kind of record: groups nested at random, every flag, colour and
// orientation, positions below zero, bricks of classes no kit provides (read
// from records, so that they keep their ids and poses), a background.
void BuildMixedModel(DocumentTest& test, CDizadoDoc& doc, unsigned seed)
{
    // A fixed seed makes std::mt19937 give the same sequence on every platform, which is what lets
    // the pinned values hold.
    std::mt19937 random(seed);
    auto pick = [&](size_t n) { return static_cast<int>(random() % n); };
    std::vector<CBrickGroup*> groups{doc.GetBrickList()};
    for (int i = 0; i < 150; ++i) {
        // About one step in seven adds a subgroup under a random existing group, so the nesting
        // depth varies with the seed.
        if (pick(7) == 0)
            groups.push_back(test.SubGroup(groups[static_cast<size_t>(pick(groups.size()))]));
        CBrickGroup* into = groups[static_cast<size_t>(pick(groups.size()))];
        // x and y fall in -200..199 and z in -20..39, so negative positions are written too.
        CBrick* brick = CBrick::Make(into, CPoint3D(pick(400) - 200, pick(400) - 200, pick(60) - 20),
                                     IDC_BUILTIN_CLASS, pick(12), 0, static_cast<SHORT>(pick(4)));
        brick->SetSelected(pick(3) == 0);
        brick->SetVisible(pick(5) != 0);
        brick->SetSelectable(pick(6) != 0);
        brick->SetMoveable(pick(4) != 0);
        brick->SetColorable(pick(3) != 0);
    }
    Bytes records;
    const int strangers = 12;
    for (int i = 0; i < strangers; ++i) {
        BrickFields f;
        // Classes 2000..2039 with random poses. They are added through ReadContents rather than
        // Make, as the comment above says, so that they keep their ids and poses.
        f.classId = 2000 + pick(40);
        f.pose = pick(4);
        f.orientation = pick(4);
        f.colour = pick(12);
        f.x = static_cast<SHORT>(pick(100) - 50), f.y = static_cast<SHORT>(pick(100)), f.z = static_cast<SHORT>(pick(9));
        f.selected = pick(2);
        records = records + BrickRecord(f);
    }
    // The same group block that a file holds. It is read into the last group created, or into root
    // when no subgroup was made.
    const Bytes group = GroupHead(strangers, 0) + records;
    CMemFile file(group.data(), group.size());
    CArchive ar(&file, CArchive::load);
    groups.back()->ReadContents(ar);

    const COLORREF colour = RGB(pick(256), pick(256), pick(256));
    doc.ChangeBackgroundColor(&colour);
    doc.ChangeTiled(pick(2));
    doc.SetBaseplateSize(pick(40), pick(40));
    doc.ChangeBackgroundImage(("C:\\dizado\\backgrnd\\" + std::to_string(seed) + ".bmp").c_str());
}

}  // namespace

// The bytes of a saved model and of the bricks put on the clipboard stay
// those the program has always written (pinned from an earlier writer).
TEST_F(DocumentTest, MixedModelsSaveAsTheyAlwaysHave)
{
    struct Pinned {
        unsigned seed;
        size_t fileSize;
        uint64_t file;
        size_t clipSize;
        uint64_t clip;
    };
    const Pinned pinned[] = {
        {1, 21023, 0x122f49cdb49a7ff9ull, 6538, 0xb02e160e259414e6ull},
        {2, 21275, 0x3253933a9414b8a2ull, 9366, 0x6c4db831d892e8d0ull},
        {3, 21135, 0xfe94710d135d2650ull, 7126, 0x16cdfd7143d29486ull},
    };
    for (const Pinned& p : pinned) {
        SCOPED_TRACE(p.seed);
        // A fresh document per seed, so the three models never mix.
        doc = std::make_unique<CDizadoDoc>();
        BuildMixedModel(*this, *doc, p.seed);
        const Bytes file = Written();
        CMemFile clip;
        {
            CArchive ar(&clip, CArchive::store);
            // What the clipboard receives: only the selected bricks, written through the root
            // group.
            Root()->WriteSelectedContents(ar);
            ar.Close();
        }
        EXPECT_EQ(file.size(), p.fileSize);
        EXPECT_EQ(Fingerprint(file), p.file);
        EXPECT_EQ(clip.GetData().size(), p.clipSize);
        EXPECT_EQ(Fingerprint(clip.GetData()), p.clip);
    }
}
