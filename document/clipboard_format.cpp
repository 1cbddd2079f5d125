/*
 * Moves the selected bricks to and from global memory blocks in the program's own format.
 * WriteNativeBlock archives the selection into a memory file and copies its bytes into a new
 * block; ReadNativeBlock copies a block into a private memory file and reads one group record from
 * it into a target group. Copying goes through the document's embedded item, while pasting opens
 * the clipboard and reads its block into the document's brick list.
 */
#include "document/clipboard_format.h"

#include <cstring>
#include <memory>
#include <vector>

#include "document/dizado_doc.h"
#include "document/document_services.h"
#include "model/brick_group.h"
#include "model/class_reading.h"
#include "platform/core/archive.h"
#include "platform/core/clipboard.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/ui/ole_server_item.h"

namespace {

// Closes the clipboard on every way out.
class OpenedClipboard {
public:
    OpenedClipboard() : m_bOpen(OpenClipboard(nullptr)) {}
    ~OpenedClipboard()
    {
        if (m_bOpen)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;

    BOOL IsOpen() const { return m_bOpen; }

private:
    BOOL m_bOpen;
};

}  // namespace

HGLOBAL WriteNativeBlock(const CBrickGroup& root)
{
    CMemFile memory(4096);
    {
        // The archive is closed in its own scope so that its buffered bytes reach the memory file
        // before GetData reads them.
        CArchive ar(&memory, CArchive::store);
        root.WriteSelectedContents(ar);
        ar.Close();
    }
    const std::vector<unsigned char>& bytes = memory.GetData();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    if (!block)
        AfxThrowMemoryException();
    // An empty record still yields a block, of size zero, and nothing is locked or copied.
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

BOOL ReadNativeBlock(HGLOBAL block, CBrickGroup* group)
{
    if (!block || !group)
        return FALSE;
    // GlobalSize can exceed the bytes written, since the system may round the block up; reading
    // stops at the end of the record.
    const size_t size = GlobalSize(block);
    const void* bytes = GlobalLock(block);
    if (!bytes)
        AfxThrowArchiveException(CArchiveException::generic);
    // A private copy: the clipboard's block may go while the bricks are read.
    std::unique_ptr<CMemFile> file;
    // The lock is released on both paths, so a failed copy does not leave the block locked.
    try {
        file = std::make_unique<CMemFile>(bytes, size);
    } catch (...) {
        GlobalUnlock(block);
        throw;
    }
    GlobalUnlock(block);
    CArchive ar(file.get(), CArchive::load);
    // As when a file opens: each class's module is read once for the whole
    // record, not once per brick.
    CClassReading reading;
    const BOOL flattened = group->ReadContents(ar);
    ar.Close();
    return flattened;
}

BOOL CDizadoDoc::CopyToClipboard()
{
    COleServerItem* item = GetEmbeddedItem();
    return item ? item->CopyToClipboard(TRUE) : FALSE;
}

BOOL CDizadoDoc::PasteFromClipboard()
{
    CWaitCursorScope wait;
    // A zero format, or one not on the clipboard, answers FALSE before the clipboard is opened.
    const UINT format = GetClipboardFormat();
    if (format == 0 || !IsClipboardFormatAvailable(format))
        return FALSE;
    OpenedClipboard clipboard;
    if (!clipboard.IsOpen())
        return FALSE;
    // The clipboard stays open while the block is read and closes when clipboard leaves scope,
    // even if reading throws.
    return ReadNativeData(GetClipboardData(format));
}

BOOL CDizadoDoc::ReadNativeData(HGLOBAL block)
{
    return ReadNativeBlock(block, &m_brickList);
}
