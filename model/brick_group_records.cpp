// The stored form of the brick tree: one group record per group, each with
// its brick records and then its sub-groups' records.
#include <cstdint>
#include <vector>

#include "foundation/notification_codes.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "model/brick_record.h"
#include "platform/core/archive.h"
#include "platform/core/exceptions.h"

namespace {

// Every record starts with its four-byte length, so a count larger than the
// bytes left can only come from a damaged file.
constexpr DWORD kSmallestRecord = 4;
// A group's block as written: its length, then "bcnt" and "gcnt".
constexpr size_t kGroupBlock = 4 + 2 * 12;
// How far ahead of the brick it writes a walk asks for the next ones.
constexpr int kPrefetchAhead = 8;

}  // namespace

void CBrickGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        WriteContents(ar);
    else
        ReadContents(ar);
}

void CBrickGroup::WriteContents(CArchive& ar) const
{
    brick_record::Writer out(ar);
    WriteRecord(out, FALSE);
    out.Flush();
}

void CBrickGroup::WriteContents(brick_record::Writer& out) const
{
    WriteRecord(out, FALSE);
}

void CBrickGroup::WriteSelectedContents(CArchive& ar) const
{
    brick_record::Writer out(ar);
    WriteRecord(out, TRUE);
    out.Flush();
}

// Depth-first on a stack of its own, as deep as the tree goes.
void CBrickGroup::WriteRecord(brick_record::Writer& out, BOOL selectedOnly) const
{
    // Writes one group's block and bricks; answers the sub-groups whose
    // records follow them.
    auto writeGroup = [&](const CBrickGroup* group) {
        std::vector<const CBrickGroup*> groups;
        for (int i = 0; i < group->GetSubGroupCount(); ++i) {
            const CBrickGroup* sub = group->GetSubGroupAt(i);
            if (sub && (!selectedOnly || sub->HasSelection()))
                groups.push_back(sub);
        }
        auto putHead = [&](size_t bricks) {
            BYTE* at = brick_record::PutBig32(out.Extend(kGroupBlock), kGroupBlock - 4);
            at = brick_record::PutLongChunk(at, "bcnt", static_cast<LONG>(bricks));
            brick_record::PutLongChunk(at, "gcnt", static_cast<LONG>(groups.size()));
        };
        if (selectedOnly) {
            std::vector<const CBrick*> bricks;
            for (int i = 0; i < group->GetSize(); ++i) {
                const CBrick* brick = group->GetBrickAt(i);
                if (brick && brick->IsSelectedFlag())
                    bricks.push_back(brick);
            }
            putHead(bricks.size());
            for (const CBrick* brick : bricks)
                brick->Store(out);
            return groups;
        }
        // The own list holds bricks and, while a removal batch lasts, holes:
        // the count needs only the list, and the bricks are read once, as
        // they are written.
        size_t count = 0;
        for (int i = 0; i < group->GetSize(); ++i)
            count += group->GetAt(i) != nullptr;
        putHead(count);
        for (int i = 0; i < group->GetSize(); ++i) {
            group->PrefetchBrickAt(i + kPrefetchAhead);
            if (const CBrick* brick = group->GetBrickAt(i))
                brick->Store(out);
            else if (group->GetAt(i))
                AfxThrowArchiveException(CArchiveException::generic);
        }
        return groups;
    };

    struct Open {
        std::vector<const CBrickGroup*> groups;
        size_t next = 0;
    };
    std::vector<Open> open;
    open.push_back({writeGroup(this)});
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.groups.size()) {
            open.pop_back();
            continue;
        }
        const CBrickGroup* group = top.groups[top.next++];
        open.push_back({writeGroup(group)});
    }
}

void CBrickGroup::ReadBricks(brick_record::Reader& in, DWORD count)
{
    for (DWORD i = 0; i < count; ++i) {
        // Read before it joins: a record that fails half-way leaves nothing behind.
        auto* brick = CBrick::NewForReading();
        try {
            size_t length = 0;
            const BYTE* record = in.Block(&length);
            brick->Load(record, length);
        } catch (...) {
            delete brick;
            throw;
        }
        try {
            brick->SetOwner(this);
        } catch (...) {
            if (!brick->GetOwner())
                delete brick;
            throw;
        }
        brick->Notify(NOTIFY_BRICK_CREATED);
    }
}

// Depth-first on a stack of its own: a file's nesting is bounded only by its
// size.
BOOL CBrickGroup::ReadContents(CArchive& ar)
{
    brick_record::Reader in(ar);
    return ReadContents(in);
}

BOOL CBrickGroup::ReadContents(brick_record::Reader& in)
{
    // Reads a group block; answers its group count, checked with the brick
    // count against the bytes left.
    auto readCounts = [&in](DWORD& bricks) {
        static const char* const kTags[2] = {"bcnt", "gcnt"};
        size_t length = 0;
        const BYTE* block = in.Block(&length);
        brick_record::Field fields[2];
        brick_record::FindFields(block, length, kTags, fields, 2);
        bricks = static_cast<DWORD>(brick_record::FieldLong(fields[0]));
        const auto groups = static_cast<DWORD>(brick_record::FieldLong(fields[1]));
        const DWORD left = in.Left();
        if (static_cast<uint64_t>(bricks) + groups > left / kSmallestRecord)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        return groups;
    };

    // One entry per record being read: the group that takes its contents,
    // that group's depth, and the records of sub-groups still to come.
    struct Open {
        CBrickGroup* group;
        int depth;
        DWORD groupsLeft;
    };
    std::vector<Open> open;
    BOOL flattened = FALSE;
    DWORD bricks = 0;
    DWORD groups = readCounts(bricks);
    ReadBricks(in, bricks);
    open.push_back({this, GetDepth(), groups});
    while (!open.empty()) {
        Open& top = open.back();
        if (top.groupsLeft == 0) {
            open.pop_back();
            continue;
        }
        --top.groupsLeft;
        CBrickGroup* parent = top.group;
        const int parentDepth = top.depth;
        groups = readCounts(bricks);
        // Made only once its block has been read: a damaged record leaves no
        // empty group behind.
        CBrickGroup* group = parent;
        int depth = parentDepth;
        if (parentDepth < kMaxDepth) {
            group = new CBrickGroup;
            try {
                group->SetParent(parent);
            } catch (...) {
                delete group;
                throw;
            }
            ++depth;
        } else {
            flattened = TRUE;
        }
        group->ReadBricks(in, bricks);
        open.push_back({group, depth, groups});
    }
    return flattened;
}
