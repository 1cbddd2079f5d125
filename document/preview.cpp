/*
 * Makes the document's preview picture and writes it as an 8-bit palette bitmap file. The colours
 * come from a RIFF palette resource. CreatePaletteDIB builds a packed DIB with that table, and
 * WriteBitmapFile fills it with the background index. It then lets the first view draw into a
 * 32-bit surface scaled to the picture, maps each drawn colour to its nearest table entry, and
 * passes the DIB to ReplaceWithPicture, which will not overwrite a file that starts with the model
 * signature. The file also holds helpers for the preview path beside a document and for telling
 * whether two paths name the same file.
 */
#include "document/preview.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "document/dizado_doc.h"
#include "platform/core/cstring.h"
#include "platform/core/file.h"
#include "platform/core/find_file.h"
#include "platform/core/hooks.h"
#include "platform/core/regular_file.h"
#include "platform/core/resources.h"
#include "platform/core/safe_replace.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"

namespace {

// A RIFF palette file: 20 bytes of RIFF header, then a logical palette.
constexpr size_t kRiffHeader = 20;
// These are the run-length compressions, whose stored image size is kept as it is rather than
// worked out again.
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;

// The low byte comes first, which is how the fields of a bitmap file header are stored.
void PutLittle16(BYTE* p, WORD value)
{
    p[0] = LOBYTE(value);
    p[1] = HIBYTE(value);
}

void PutLittle32(BYTE* p, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(value >> (8 * i));
}

uint64_t ImageSize(const BITMAPINFOHEADER& header)
{
    // A negative height marks a top-down DIB, so the row count is its magnitude: -100 gives 100
    // rows. The height is widened first, so the most negative value negates without overflow.
    const int64_t height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    return DibRowStride(header.biWidth, header.biBitCount) * static_cast<uint64_t>(height);
}

// Releases a global block's lock on every way out.
class LockedBlock {
public:
    // The lock is taken only for a non-null block, and released only if taking it worked.
    explicit LockedBlock(HGLOBAL block) : m_block(block), m_data(block ? GlobalLock(block) : nullptr) {}
    ~LockedBlock()
    {
        if (m_data)
            GlobalUnlock(m_block);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    BYTE* Data() const { return static_cast<BYTE*>(m_data); }

private:
    HGLOBAL m_block;
    void* m_data;
};

// The start of every model file: a picture must never take its place.
constexpr char kModelMagic[8] = {'V', 'O', 'S', 'T', 'B', 'R', 'K', '#'};

bool HoldsModel(const std::filesystem::path& path)
{
    char head[sizeof kModelMagic] = {};
    // A target that cannot be opened counts as holding no model, so it may be replaced.
    std::FILE* file = platform::OpenRegularStream(path.string(), "rb");
    if (!file)
        return false;
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // A file shorter than the signature holds no model.
    return got == sizeof head && std::memcmp(head, kModelMagic, sizeof head) == 0;
}

// The picture goes to a new file beside the target, which replaces the target
// only once it is whole and on the disk: an interrupted write leaves the
// older picture in its place. A model there is never replaced.
BOOL ReplaceWithPicture(const char* path, HGLOBAL dib)
{
    try {
        platform::ReplaceFileSafely(
            path,
            [&](CFile& file) {
                // WriteDIBFile reports failure by its return value; throwing turns that into an
                // exception that leaves the replace.
                if (!WriteDIBFile(dib, &file))
                    AfxThrowFileException(CFileException::generic, -1, path);
            },
            [](const std::filesystem::path& target) { return !HoldsModel(target); },
            // A preview belongs beside its model: a link there is replaced,
            // never the file it names elsewhere.
            platform::LinkAtPath::replaced);
    } catch (const CException&) {
        // Any CException, from the write, the check or the replace, ends in FALSE. Other exception
        // types pass on to the caller.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL IsSameFile(const char* first, const char* second)
{
    const std::filesystem::path a(platform::NativePath(first));
    const std::filesystem::path b(platform::NativePath(second));
    // Paths that read the same once normalized, such as a/./b and a/b, match without asking the
    // file system. Otherwise equivalent decides, and an error there, such as a missing file, means
    // the two are not the same.
    if (a.lexically_normal() == b.lexically_normal())
        return TRUE;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

BOOL LoadPreviewColourTable(RGBQUAD table[kPaletteDibColours])
{
    // The table is zeroed first, so a failed or short load leaves the unfilled entries all zero.
    std::memset(table, 0, sizeof(RGBQUAD) * kPaletteDibColours);
    HMODULE program = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(program, MAKEINTRESOURCE(IDR_PALETTE), "MYPALETTE");
    if (!resource)
        return FALSE;
    const DWORD size = SizeofResource(program, resource);
    HGLOBAL data = LoadResource(program, resource);
    const auto* bytes = static_cast<const BYTE*>(LockResource(data));
    BOOL loaded = FALSE;
    // The resource must hold the RIFF header and the four bytes before the entries. The entry
    // count is read little-endian from bytes 22 and 23 and clamped to the table size.
    if (bytes && size >= kRiffHeader + 4) {
        size_t count = static_cast<WORD>(bytes[kRiffHeader + 2] | (bytes[kRiffHeader + 3] << 8));
        if (count > kPaletteDibColours)
            count = kPaletteDibColours;
        // The entries must lie inside the resource: a count of 16 needs 20 + 4 + 64 = 88 bytes.
        if (count > 0 && kRiffHeader + 4 + 4 * count <= size) {
            const BYTE* entry = bytes + kRiffHeader + 4;
            for (size_t i = 0; i < count; ++i, entry += 4)
                table[i] = RGBQUAD{entry[2], entry[1], entry[0], entry[3]};
            loaded = TRUE;
        }
    }
    FreeResource(data);
    return loaded;
}

HGLOBAL CreatePaletteDIB(int width, int height, int bitCount, BITMAPINFOHEADER** header, BYTE** pixels,
                         BOOL* outOfMemory)
{
    if (outOfMemory)
        *outOfMemory = FALSE;
    RGBQUAD table[kPaletteDibColours];
    if (!LoadPreviewColourTable(table))
        return nullptr;
    constexpr size_t kHeadAndTable = sizeof(BITMAPINFOHEADER) + sizeof table;
    // A height of zero or less gives no pixel bytes.
    const uint64_t imageSize = DibRowStride(width, bitCount) * static_cast<uint64_t>(height > 0 ? height : 0);
    // Without a pixel out-pointer, only the header and the table are allocated.
    const uint64_t total = kHeadAndTable + (pixels ? imageSize : 0);
    // A total above 0x7FFFFFFF is refused as a failed allocation would be, and is reported as out
    // of memory.
    HGLOBAL block = total <= 0x7FFFFFFFu ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total) : nullptr;
    if (!block) {
        if (outOfMemory)
            *outOfMemory = TRUE;
        return nullptr;
    }
    // The block is returned still locked, so the header and pixel pointers stay usable until the
    // caller unlocks it.
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bitCount);
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(imageSize);
    // The full table is always present, so biClrUsed names every entry.
    info.biClrUsed = kPaletteDibColours;
    std::memcpy(bytes, &info, sizeof info);
    std::memcpy(bytes + sizeof info, table, sizeof table);
    if (header)
        *header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
    if (pixels)
        *pixels = bytes + kHeadAndTable;
    return block;
}

BOOL WriteDIBFile(HGLOBAL packed, CFile* file)
{
    if (!packed || !file)
        return FALSE;
    LockedBlock locked(packed);
    BYTE* bytes = locked.Data();
    // The checks below measure against the size the block really has.
    const size_t blockSize = GlobalSize(packed);
    if (!bytes || blockSize < sizeof(BITMAPINFOHEADER))
        return FALSE;
    BITMAPINFOHEADER info;
    std::memcpy(&info, bytes, sizeof info);
    if (info.biSize != sizeof(BITMAPINFOHEADER))
        return FALSE;
    uint64_t imageSize = info.biSizeImage;
    // For an uncompressed DIB, the image size is worked out again from width, height and bit count
    // and written back into the block, so the header on disk agrees with the bytes that follow it.
    if (info.biCompression != BI_RLE8 && info.biCompression != BI_RLE4) {
        imageSize = ImageSize(info);
        info.biSizeImage = static_cast<DWORD>(imageSize);
        std::memcpy(bytes, &info, sizeof info);
    }
    // The packed size is the 40-byte header, a full-size table as CreatePaletteDIB makes it, and
    // the image.
    const uint64_t packedSize = sizeof(BITMAPINFOHEADER) + 4 * kPaletteDibColours + imageSize;
    // A block too small for what its header claims is refused, and so is any size whose total with
    // the 14-byte file header would not fit the 32-bit size field.
    if (packedSize > blockSize || packedSize + 14 > 0xFFFFFFFFu)
        return FALSE;

    BYTE fileHeader[14];
    PutLittle16(fileHeader, kBitmapFileType);
    PutLittle32(fileHeader + 2, static_cast<DWORD>(14 + packedSize));
    PutLittle16(fileHeader + 6, 0);
    PutLittle16(fileHeader + 8, 0);
    PutLittle32(fileHeader + 10, kPaletteDibPixelOffset);
    file->Write(fileHeader, sizeof fileHeader);
    // The block goes out as it lies: the header, the table, then the pixels.
    file->Write(bytes, static_cast<UINT>(packedSize));
    return TRUE;
}

BYTE NearestTableIndex(const RGBQUAD table[kPaletteDibColours], COLORREF colour)
{
    const int red = GetRValue(colour);
    const int green = GetGValue(colour);
    const int blue = GetBValue(colour);
    BYTE best = 0;
    // -1 means no candidate yet, so the first entry always takes the lead. On a tie the lower
    // index stays, and an exact match ends the search.
    long bestDistance = -1;
    for (DWORD i = 0; i < kPaletteDibColours; ++i) {
        const long dr = table[i].rgbRed - red;
        const long dg = table[i].rgbGreen - green;
        const long db = table[i].rgbBlue - blue;
        // The distance is at most 3 × 255² = 195075, well inside long.
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<BYTE>(i);
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

CString CDizadoDoc::GetPreviewPath(const char* documentPath)
{
    const std::string path(documentPath ? documentPath : "");
    const size_t slash = path.find_last_of("\\/");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The name is cut at its first dot, not its last, and dots in folder names are ignored:
    // a/b.c/car.x.y gives a/b.c/car.pbk. A name without a dot just gains the extension.
    const size_t dot = path.find('.', nameStart);
    return CString(path.substr(0, dot)) + ".pbk";
}

BOOL CDizadoDoc::WriteBitmapFile(const char* path, int width, int height)
{
    // If either size is not positive, both fall back to the default preview size.
    if (width <= 0 || height <= 0) {
        width = kPreviewWidth;
        height = kPreviewHeight;
    }
    // The whole picture is made before the file is touched, so a picture that
    // cannot be made leaves an older preview as it was.
    BITMAPINFOHEADER* header = nullptr;
    BYTE* pixels = nullptr;
    BOOL outOfMemory = FALSE;
    HGLOBAL dib = CreatePaletteDIB(width, height, 8, &header, &pixels, &outOfMemory);
    if (!dib) {
        // Only a failed allocation is reported here; a missing palette resource fails with no
        // message.
        if (outOfMemory) {
            CString text;
            if (!text.LoadString(IDS_NO_BITMAP_MEMORY))
                text = "Not Enough Memory For Bitmap.";
            AfxMessageBox(text, MB_OK);
        }
        return FALSE;
    }
    // The first view draws the model into the picture, its client area scaled
    // with equal scales on both axes. Without a view, or with a view of no
    // size, the picture shows the background colour.
    const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
    const size_t stride = DibRowStride(width, 8);
    // Every byte, row padding included, starts as the background's nearest index. The mask drops
    // the top byte of the COLORREF.
    std::memset(pixels, NearestTableIndex(table, m_backgroundColor & 0xFFFFFF), stride * static_cast<size_t>(height));
    POSITION position = GetFirstViewPosition();
    // A first view that is not a preview source is treated as no view.
    auto* source = position ? dynamic_cast<IPreviewSource*>(GetNextView(position)) : nullptr;
    RECT client{0, 0, 0, 0};
    if (source)
        source->GetPreviewClientRect(&client);
    if (source && client.right > client.left && client.bottom > client.top) {
        platform::Surface picture(width, height, m_backgroundColor & 0xFFFFFF);
        CDC dc(&picture);
        // MM_ISOTROPIC maps the client extent onto the picture with one scale for both axes,
        // keeping the drawing's shape.
        dc.SetMapMode(MM_ISOTROPIC);
        dc.SetWindowExt(client.right - client.left, client.bottom - client.top);
        dc.SetViewportExt(width, height);
        source->DrawPreview(&dc);
        // Every drawn colour is a palette colour: each is looked up once.
        std::unordered_map<uint32_t, BYTE> nearest;
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = picture.ScanLine(y);
            // A DIB with positive height is stored bottom-up, so surface row y goes to stored row
            // height-1-y: with height 64, row 0 lands in row 63.
            BYTE* out = pixels + stride * static_cast<size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                auto found = nearest.find(row[x]);
                if (found == nearest.end())
                    found = nearest.emplace(row[x], NearestTableIndex(table, platform::Surface::ToColour(row[x]))).first;
                out[x] = found->second;
            }
        }
    }
    // The block is unlocked before the write, which locks it again for itself.
    GlobalUnlock(dib);

    BOOL written = FALSE;
    try {
        written = ReplaceWithPicture(path, dib);
    } catch (const std::bad_alloc&) {
        written = FALSE;
    }
    GlobalFree(dib);
    if (!written)
        AfxMessageBox("Failed to write preview file", MB_OK);
    return written;
}
