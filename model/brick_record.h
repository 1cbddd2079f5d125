// The pieces of the stored brick-tree records: chunks whose numbers are
// big-endian, each block preceded by its big-endian length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/chunk_block.h"
#include "platform/core/types.h"

class CArchive;
class CFile;

namespace brick_record {

void PutLong(CChunkBlock& block, const char* tag, LONG value);
// 0 when the chunk is missing or shorter than four bytes.
LONG GetLong(const CChunkBlock& block, const char* tag);

// One chunk's data found by FindFields; `found` false when the tag is missing.
struct Field {
    const BYTE* data = nullptr;
    size_t length = 0;
    bool found = false;
};
// Walks a block's bytes once and gives each of `count` tags the chunk that
// CChunkBlock would find for it: the first, among the chunks that lie wholly
// inside the block before the first that does not. The tags are distinct.
void FindFields(const BYTE* bytes, size_t length, const char* const* tags, Field* fields, size_t count);
// As GetLong: 0 when missing or shorter than four bytes.
LONG FieldLong(const Field& field);

// Bytes between the archive's position and the end of its file.
DWORD BytesLeft(const CArchive& ar);

// A record built in place: each returns the byte after what it put. Inline:
// a model's save puts ten of them for every brick.
inline BYTE* PutBig32(BYTE* at, DWORD value)
{
    at[0] = static_cast<BYTE>(value >> 24);
    at[1] = static_cast<BYTE>(value >> 16);
    at[2] = static_cast<BYTE>(value >> 8);
    at[3] = static_cast<BYTE>(value);
    return at + 4;
}

inline BYTE* PutChunk(BYTE* at, const char* tag, const void* data, DWORD count)
{
    std::memcpy(at, tag, 4);
    at = PutBig32(at + 4, count);
    if (count)
        std::memcpy(at, data, count);
    return at + count;
}

// A chunk of four bytes holding the value big-endian.
inline BYTE* PutLongChunk(BYTE* at, const char* tag, LONG value)
{
    std::memcpy(at, tag, 4);
    at = PutBig32(at + 4, 4);
    return PutBig32(at, static_cast<DWORD>(value));
}

// Records go straight into one buffer, and the buffer to the archive in large
// writes: a model of any size is written in a few of them, without a call
// into the file per record. Nothing reaches the archive until Flush or the
// buffer has filled.
class Writer {
public:
    explicit Writer(CArchive& ar) : m_ar(ar) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Room for `count` more bytes, to be filled before the next call.
    BYTE* Extend(size_t count)
    {
        if (m_used + count > m_bytes.size())
            return Grow(count);
        BYTE* at = m_bytes.data() + m_used;
        m_used += count;
        return at;
    }
    void Write(const void* bytes, size_t count);
    // The block's length, then its bytes.
    void WriteBlock(const CChunkBlock& block);
    void Flush();

private:
    BYTE* Grow(size_t count);

    CArchive& m_ar;
    std::vector<BYTE> m_bytes;
    size_t m_used = 0;
};

// Reads the records of an archive's file through a window of bounded size, so
// that a model is never held whole; a file in memory is read where it lies.
// The bytes left are taken once, and every length is checked against them
// before anything is read or allocated. When it is done the file is left just
// after the last byte it used.
class Reader {
public:
    static constexpr size_t kWindow = 256 * 1024;

    explicit Reader(CArchive& ar, size_t window = kWindow);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    DWORD Left() const { return static_cast<DWORD>(m_end - m_at + m_fileLeft); }
    // One length-prefixed block: its bytes, valid until the next read. A
    // length past the end of the file throws CArchiveException::endOfFile, as
    // a file cut short does.
    const BYTE* Block(size_t* length);
    // The same as a chunk block of its own.
    std::unique_ptr<CChunkBlock> ChunkBlock();

private:
    // Makes `count` bytes readable at the cursor, or throws endOfFile.
    void Need(size_t count);

    CArchive& m_ar;
    CFile* m_file;
    size_t m_window;
    bool m_inPlace = false;
    std::vector<BYTE> m_buffer;
    const BYTE* m_bytes = nullptr;  // the window: unread bytes are [m_at, m_end)
    size_t m_at = 0;
    size_t m_end = 0;
    uint64_t m_fileLeft = 0;  // not yet in the window
    DWORD m_start = 0;        // the file's position when reading began
};

}  // namespace brick_record
