/*
 * Writes and reads the brick tree's length-prefixed, big-endian records. Writer::Extend hands out
 * room in one growing buffer. That buffer reaches the archive only at Flush, or when the next
 * extension would pass kWriteAt. Reader takes the bytes left once, reads a file in memory where it
 * lies, and refills a bounded window from any other file through Need. Block checks each declared
 * length against those bytes before reading it, and FindFields and FieldLong pick tagged values
 * out of a block's bytes without building a CChunkBlock.
 */
#include "model/brick_record.h"

#include <algorithm>
#include <cstring>

#include "platform/core/archive.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/global_memory.h"

namespace brick_record {

namespace {

// Most significant byte first: 0x01020304 becomes 01 02 03 04, and FromBigEndian undoes it.
void ToBigEndian(BYTE* p, DWORD value)
{
    p[0] = static_cast<BYTE>(value >> 24);
    p[1] = static_cast<BYTE>(value >> 16);
    p[2] = static_cast<BYTE>(value >> 8);
    p[3] = static_cast<BYTE>(value);
}

DWORD FromBigEndian(const BYTE* p)
{
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) |
           static_cast<DWORD>(p[3]);
}

}  // namespace

void PutLong(CChunkBlock& block, const char* tag, LONG value)
{
    BYTE bytes[4];
    ToBigEndian(bytes, static_cast<DWORD>(value));
    block.Put(tag, bytes, sizeof bytes);
}

// A missing chunk and one shorter than four bytes both answer 0, so a stored 0 cannot be told from
// either.
LONG GetLong(const CChunkBlock& block, const char* tag)
{
    BYTE bytes[4];
    if (block.Get(tag, bytes, sizeof bytes) < sizeof bytes)
        return 0;
    return static_cast<LONG>(FromBigEndian(bytes));
}

// 0 for an archive without a file and for a position at or past the end, so the subtraction never
// wraps.
DWORD BytesLeft(const CArchive& ar)
{
    const CFile* file = ar.GetFile();
    if (!file)
        return 0;
    const DWORD length = file->GetLength();
    const DWORD position = file->GetPosition();
    return position < length ? length - position : 0;
}

namespace {

constexpr size_t kChunkHeader = 8;
// Records of a model are small: the buffer goes out when it holds this much.
constexpr size_t kWriteAt = 1024 * 1024;

}  // namespace

// A chunk is a four-byte tag, a four-byte length and its data; the scan stops at the first chunk
// whose length runs past the block, and a tag seen twice keeps its first chunk. With tags bcnt and
// gcnt over a 24-byte block, bcnt at offset 0 fills fields[0] and sets next to 1, so the chunk at
// offset 12 is compared with gcnt first; then left is 0 and the walk ends.
void FindFields(const BYTE* bytes, size_t length, const char* const* tags, Field* fields, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        fields[i] = Field{};
    size_t left = count;
    size_t offset = 0;
    // Records are written in the order of their tags: the search starts at
    // the tag after the last one found.
    size_t next = 0;
    while (left > 0 && length - offset >= kChunkHeader) {
        const size_t size = FromBigEndian(bytes + offset + 4);
        // Stopping before an overrun keeps offset within length, so length - offset in the loop
        // test cannot wrap.
        if (size > length - offset - kChunkHeader)
            break;
        for (size_t step = 0; step < count; ++step) {
            const size_t i = (next + step) % count;
            if (!fields[i].found && std::memcmp(bytes + offset, tags[i], 4) == 0) {
                fields[i] = Field{bytes + offset + kChunkHeader, size, true};
                --left;
                next = i + 1;
                break;
            }
        }
        offset += kChunkHeader + size;
    }
}

LONG FieldLong(const Field& field)
{
    return field.found && field.length >= 4 ? static_cast<LONG>(FromBigEndian(field.data)) : 0;
}

// Called from Extend only when the buffer is too small. Bytes already held go to the archive
// before the buffer would pass kWriteAt. The buffer then at least doubles, up to kWriteAt, or
// takes exactly what one larger request needs. From empty, 28 bytes give a size of 28, and 12 more
// give max(40, 56) = 56.
BYTE* Writer::Grow(size_t count)
{
    if (m_used + count > kWriteAt)
        Flush();
    if (m_used + count > m_bytes.size())
        m_bytes.resize(std::max(m_used + count, std::min(2 * m_bytes.size(), kWriteAt)));
    // The pointer stays good only until the next Extend, since a resize may move the bytes.
    BYTE* at = m_bytes.data() + m_used;
    m_used += count;
    return at;
}

void Writer::Write(const void* bytes, size_t count)
{
    if (count)
        std::memcpy(Extend(count), bytes, count);
}

void Writer::WriteBlock(const CChunkBlock& block)
{
    const size_t length = static_cast<size_t>(block.GetLength());
    BYTE* at = PutBig32(Extend(4 + length), static_cast<DWORD>(length));
    if (length)
        std::memcpy(at, block.Data(), length);
}

void Writer::Flush()
{
    if (m_used == 0)
        return;
    // m_used is cleared before the write, so bytes handed to a write that throws are not written
    // again by a later Flush.
    const size_t used = m_used;
    m_used = 0;
    m_ar.Write(m_bytes.data(), static_cast<UINT>(used));
}

// A window under eight bytes is raised to eight. Without a file everything stays zero: Left is 0
// and the first Block throws endOfFile.
Reader::Reader(CArchive& ar, size_t window) : m_ar(ar), m_file(ar.GetFile()), m_window(std::max<size_t>(window, 8))
{
    if (!m_file)
        return;
    m_start = m_file->GetPosition();
    const DWORD left = BytesLeft(ar);
    // A memory file is read in place: its whole rest is the window and m_fileLeft stays 0, so Need
    // never reads from the archive and a block past the end throws at once.
    if (auto* memory = dynamic_cast<CMemFile*>(m_file)) {
        m_inPlace = true;
        m_bytes = memory->GetData().data() + (left ? m_start : 0);
        m_end = left;
    } else {
        m_fileLeft = left;
    }
}

// A file read in place never moved, so it is set to its start plus what was used; any other file
// stands at the window's end and steps back over the unused bytes. A failed seek is swallowed,
// since a destructor that throws during unwinding ends the program.
Reader::~Reader()
{
    if (!m_file)
        return;
    // Back to just after what was used, as a reader of one record at a time
    // would leave the file.
    try {
        if (m_inPlace)
            m_file->Seek(static_cast<LONG>(m_start + m_at), CFile::begin);
        else if (m_end > m_at)
            m_file->Seek(-static_cast<LONG>(m_end - m_at), CFile::current);
    } catch (const CException&) {
    }
}

void Reader::Need(size_t count)
{
    const size_t held = m_end - m_at;
    if (held >= count)
        return;
    // Checked before any buffer is sized, so a damaged length cannot ask for more memory than the
    // file holds.
    if (count - held > m_fileLeft)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_file ? m_file->GetFilePath() : CString());
    // What is still unread moves to the front; the window grows only for a
    // block larger than itself, and shrinks back after one.
    const size_t size = std::max(m_window, count);
    // With the default window, a 1 MiB block makes a 1 MiB buffer; the next Need finds it more
    // than twice 256 KiB and goes back to 256 KiB.
    if (m_buffer.size() < size || m_buffer.size() > 2 * size) {
        std::vector<BYTE> buffer(size);
        if (held)
            std::memcpy(buffer.data(), m_buffer.data() + m_at, held);
        m_buffer.swap(buffer);
    } else if (held) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_at, held);
    }
    m_at = 0;
    m_end = held;
    // Fills the whole buffer when the file has that much, so most calls to Need find their bytes
    // already held.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(m_buffer.size() - held, m_fileLeft));
    const UINT got = m_ar.Read(m_buffer.data() + held, static_cast<UINT>(wanted));
    m_fileLeft -= got;
    m_end += got;
    m_bytes = m_buffer.data();
    // A file cut short while it was being read.
    if (got < wanted)
        m_fileLeft = 0;
    // Fewer than count bytes can be held here only after a short read.
    if (m_end < count)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
}

const BYTE* Reader::Block(size_t* length)
{
    Need(4);
    // Left is checked after the four length bytes are taken, so it counts only what can follow
    // them.
    const DWORD declared = FromBigEndian(m_bytes + m_at);
    m_at += 4;
    // The chunk block keeps its length in a LONG.
    if (declared > Left() || declared > 0x7FFFFFFFu)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    Need(declared);
    // Good until the next Block, since Need may move or refill the window.
    const BYTE* bytes = m_bytes + m_at;
    m_at += declared;
    *length = declared;
    return bytes;
}

// Copies the block into movable global memory allocated here; if the CChunkBlock cannot be made,
// that memory is freed before the exception goes on.
std::unique_ptr<CChunkBlock> Reader::ChunkBlock()
{
    size_t length = 0;
    const BYTE* bytes = Block(&length);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, length);
    if (!memory)
        AfxThrowMemoryException();
    std::unique_ptr<CChunkBlock> block;
    try {
        block = std::make_unique<CChunkBlock>(memory, FALSE, TRUE);
    } catch (...) {
        GlobalFree(memory);
        throw;
    }
    if (length)
        std::memcpy(GlobalLock(memory), bytes, length);
    GlobalUnlock(memory);
    // The length is set only after the bytes are in place and the memory unlocked.
    block->SetLength(static_cast<LONG>(length));
    return block;
}

}  // namespace brick_record
