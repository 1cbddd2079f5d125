// The fixture of the document tests: a document with a recording pane, a
// shell that records what the document asks of the kid frame, message boxes
// and key state caught, a private folder for files, and the in-memory
// clipboard.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/dizado_doc.h"
#include "document/document_services.h"
#include "foundation/notification_codes.h"
#include "foundation/notifier.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "platform/core/archive.h"
#include "platform/core/clipboard.h"
#include "platform/core/cmd_ui.h"
#include "platform/core/file.h"
#include "platform/core/hooks.h"

namespace doctest {

using Bytes = std::vector<unsigned char>;

// Takes `a` by value and appends `b`, so every builder composes files by plain concatenation.
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Most significant byte first, so 1 becomes 00 00 00 01.
inline Bytes Be32(DWORD value)
{
    return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
            static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

// Copies the characters with no terminating zero. SettingsChunks adds the zero for "wpth" itself.
inline Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// One chunk: tag, big-endian length, data.
inline Bytes Chunk(const std::string& tag, const Bytes& data)
{
    // Every tag used in these tests is four characters long. For example Chunk("vers", Be32(1)) is
    // 12 bytes: the tag, a length of 4, and the value.
    return Text(tag) + Be32(static_cast<DWORD>(data.size())) + data;
}

// A block preceded by its big-endian length.
inline Bytes Block(const Bytes& chunks)
{
    // The length counts only the bytes after it, not its own four.
    return Be32(static_cast<DWORD>(chunks.size())) + chunks;
}

// Always 28 bytes: a 4-byte length followed by the 12-byte "bcnt" and "gcnt" chunks.
inline Bytes GroupHead(DWORD bricks, DWORD groups)
{
    return Block(Chunk("bcnt", Be32(bricks)) + Chunk("gcnt", Be32(groups)));
}

// The defaults describe a brick as MakeAt creates it: default class, colour and orientation 0, all
// four abilities on, at the origin and not selected.
struct BrickFields {
    LONG classId = CBrick::GetDefaultType();
    LONG pose = 0;
    LONG orientation = 0;
    LONG colour = 0;
    BOOL visible = TRUE;
    BOOL selectable = TRUE;
    BOOL moveable = TRUE;
    BOOL colorable = TRUE;
    SHORT x = 0, y = 0, z = 0;
    BOOL selected = FALSE;
};

// Always 126 bytes: nine 12-byte chunks, a 14-byte "ppos" and the 4-byte length. Each coordinate
// is a big-endian 16-bit two's-complement value, so -2 gives FF FE. "selc" comes last, which the
// test that overstates its length relies on.
inline Bytes BrickRecord(const BrickFields& f)
{
    Bytes position;
    for (SHORT v : {f.x, f.y, f.z}) {
        position.push_back(static_cast<unsigned char>((static_cast<WORD>(v) >> 8) & 0xFF));
        position.push_back(static_cast<unsigned char>(static_cast<WORD>(v) & 0xFF));
    }
    return Block(Chunk("ptyp", Be32(static_cast<DWORD>(f.classId))) + Chunk("pose", Be32(static_cast<DWORD>(f.pose))) +
                 Chunk("angl", Be32(static_cast<DWORD>(f.orientation))) +
                 Chunk("colr", Be32(static_cast<DWORD>(f.colour))) + Chunk("pvis", Be32(f.visible)) +
                 Chunk("sble", Be32(f.selectable)) + Chunk("mble", Be32(f.moveable)) +
                 Chunk("cble", Be32(f.colorable)) + Chunk("ppos", position) + Chunk("selc", Be32(f.selected)));
}

// A value built with {} matches what a new document writes, since the EmptyModel fixture expects
// SettingsChunks({}).
struct Settings {
    BOOL multiview = FALSE;
    BOOL baseplate = TRUE;
    BOOL tiled = FALSE;
    BYTE red = 0, green = 0, blue = 0;
    WORD sizeX = 2, sizeY = 2;
    std::string path;
};

inline Bytes SettingsChunks(const Settings& s)
{
    // Each colour component is written twice in a row, so red 255 becomes FF FF.
    const Bytes colour = {s.red, s.red, s.green, s.green, s.blue, s.blue};
    // Each dimension is a big-endian 16-bit value followed by two zero bytes, so a width of 16
    // gives 00 10 00 00.
    const Bytes size = {static_cast<unsigned char>(s.sizeX >> 8), static_cast<unsigned char>(s.sizeX & 0xFF), 0, 0,
                        static_cast<unsigned char>(s.sizeY >> 8), static_cast<unsigned char>(s.sizeY & 0xFF), 0, 0};
    return Chunk("vers", Be32(1)) + Chunk("rev ", Be32(0)) + Chunk("mvew", Be32(s.multiview)) +
           Chunk("bpv?", Be32(s.baseplate)) + Chunk("btil", Be32(s.tiled)) + Chunk("brgb", colour) +
           Chunk("bsiz", size) + Chunk("wpth", Text(s.path) + Bytes{0});
}

inline Bytes FileHead(const Bytes& settingsChunks)
{
    return Text("VOSTBRK#") + Block(settingsChunks);
}

inline Bytes ReadFile(const std::filesystem::path& path)
{
    // Reads the whole file as raw bytes. A missing file gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    // Truncates, so a longer earlier file at the same path leaves no tail behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Records what the document sends, and the balance of the pane holds.
class Pane : public CNotifier {
public:
    // Records every code and sender. For the two hold codes with a non-null data pointer, it reads
    // a BOOL: FALSE opens a hold and TRUE releases one, so a count of zero means the holds are
    // balanced.
    void OnNotify(UINT senderId, UINT code, LPARAM data) override
    {
        codes.push_back(code);
        senders.push_back(senderId);
        if ((code == NOTIFY_HOLD_REBUILD || code == NOTIFY_HOLD_EXTENT) && data) {
            const BOOL release = *reinterpret_cast<const BOOL*>(data);
            int& open = code == NOTIFY_HOLD_REBUILD ? rebuildOpen : extentOpen;
            open += release ? -1 : 1;
        }
    }
    int Count(UINT code) const
    {
        int n = 0;
        for (UINT c : codes)
            n += c == code ? 1 : 0;
        return n;
    }
    // Leaves rebuildOpen and extentOpen alone, so the balance carries across a Clear.
    void Clear() { codes.clear(), senders.clear(); }

    std::vector<UINT> codes;
    std::vector<UINT> senders;
    int rebuildOpen = 0;
    int extentOpen = 0;
};

class TestShell : public CHeadlessDocumentShell {
public:
    BOOL HasKidFrame() override { return kidFrame; }
    void CheckButtonRange(UINT first, UINT last, UINT id) override
    {
        checked.push_back({first, last, id});
    }
    int OnBrickListSelect() override { return listAnswer; }
    BOOL ChooseBackground(void*, BackgroundChoice&) override { return FALSE; }
    // When failNextWait is set, throws once before raising waitDepth, so a failed begin leaves the
    // depth unchanged.
    void BeginWaitCursor() override
    {
        if (failNextWait) {
            failNextWait = FALSE;
            AfxThrowFileException(CFileException::diskFull);
        }
        ++waitDepth;
    }
    void EndWaitCursor() override { --waitDepth; }

    struct Check {
        UINT first, last, id;
    };
    BOOL kidFrame = TRUE;
    int listAnswer = -1;
    std::vector<Check> checked;
    int waitDepth = 0;
    BOOL failNextWait = FALSE;
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite and test name, with '/' replaced because parameterised names contain it,
        // together with the process id keep concurrent runs out of each other's folders.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        folder = std::filesystem::temp_directory_path() / ("dizado-doc-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        shell.SetFolders(folder.string().c_str(), "");
        SetDocumentShell(&shell);
        // Every message box returns IDOK and leaves its text in `messages` for the tests to
        // compare.
        m_oldBox = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        // A negative value, with its high bit set, reports the key as held, the way the key-state
        // call does.
        m_oldKeys = platform::SetKeyStateHook([this](int key) -> SHORT {
            return (key == VK_SHIFT && shift) || (key == VK_CONTROL && ctrl) ? SHORT(-128) : SHORT(0);
        });
        platform::SetClipboard(&clipboard);
        doc = std::make_unique<CDizadoDoc>();
        // The pane listens to both the document and its root group, so it sees the document's
        // notices and the group's holds.
        doc->AddListener(&pane);
        doc->GetBrickList()->AddListener(&pane);
    }

    void TearDown() override
    {
        // The document is destroyed first, while the shell, hooks and clipboard it may use are
        // still in place. Everything is then restored in the reverse of SetUp's order.
        doc.reset();
        platform::SetClipboard(nullptr);
        platform::SetKeyStateHook(m_oldKeys);
        platform::SetMessageBoxHook(m_oldBox);
        SetDocumentShell(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

public:
    CBrickGroup* Root() { return doc->GetBrickList(); }

    CBrick* MakeAt(CBrickGroup* group, int x, int y, int z, LONG colour = 0)
    {
        return CBrick::Make(group, CPoint3D(x, y, z), CBrick::GetDefaultType(), colour, 0, 0);
    }

    CBrickGroup* SubGroup(CBrickGroup* parent)
    {
        auto* group = new CBrickGroup;
        group->SetParent(parent);
        return group;
    }

protected:
    // What Serialize writes, without a file on disk.
    Bytes Written()
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        doc->Serialize(ar);
        ar.Close();
        return file.GetData();
    }

    std::string PathOf(const char* name) const { return (folder / name).string(); }

    // A per-test folder under the system temp directory, emptied when the test starts and removed
    // when it ends.
    std::filesystem::path folder;
    TestShell shell;
    platform::MemoryClipboard clipboard;
    std::unique_ptr<CDizadoDoc> doc;
    Pane pane;
    std::vector<std::string> messages;
    bool shift = false;
    bool ctrl = false;

private:
    platform::MessageBoxHook m_oldBox;
    platform::KeyStateHook m_oldKeys;
};

}  // namespace doctest
