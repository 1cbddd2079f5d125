/*
 * Turns cursor and icon resources into toolkit cursors and pixmaps, and keeps the program's cursor
 * state: the current cursor, the wait-cursor nesting, a position set by tests and a pending
 * synthetic move. LoadCursor and LoadIcon find a group resource, pick one image with GroupImage,
 * and decode it with DecodeCursor or DecodeIcon, both of which rest on DecodeMaskedDib. Each
 * result is cached by instance and name, so a handle is a pointer to a shape owned by a static
 * cache. SetCursor records the handle and applies it to the window CursorTarget picks.
 * SetCursorPos ignores its coordinates and only schedules DeliverCursorNudge, which sends a
 * WM_MOUSEMOVE at the current position.
 */
#include "platform/ui/cursor.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/ui/app.h"
#include "platform/ui/window_peer.h"

namespace platform {

// An HCURSOR is a pointer to one of these. Every one is owned by a static container in this file
// that never removes entries.
struct CursorShape {
    QCursor cursor;
};

struct IconShape {
    QPixmap pixmap;
};

namespace {

// current is whatever SetCursor stored last, not read back from the toolkit. testPosition and
// position override GetCursorPos. nudgePending folds many SetCursorPos calls into one move.
struct CursorState {
    HCURSOR current = nullptr;
    int waitDepth = 0;
    bool testPosition = false;
    POINT position;
    bool nudgePending = false;
};

CursorState& State()
{
    static CursorState state;
    return state;
}

// One shape per toolkit shape, made on first request, so repeated loads of the same system cursor
// return the same handle.
HCURSOR Standard(Qt::CursorShape shape)
{
    static std::map<int, std::unique_ptr<CursorShape>> cursors;
    auto& slot = cursors[shape];
    if (!slot)
        slot = std::make_unique<CursorShape>(CursorShape{QCursor(shape)});
    return slot.get();
}

// Little-endian reads that do not depend on host byte order; the caller must have checked that the
// bytes exist.
uint16_t Word(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Dword(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The bitmap of a cursor or icon image resource: twice the height, the
// colour rows then the AND mask rows (bottom-up both). Every size is checked
// against the bytes there are; null image when anything is wrong.
QImage DecodeMaskedDib(const BYTE* dib, DWORD dibSize)
{
    // The fixed-offset reads below all fall inside the first 36 bytes, so this check keeps them in
    // bounds.
    if (dibSize < 40)
        return QImage();
    const uint32_t headerSize = Dword(dib);
    const int32_t width = static_cast<int32_t>(Dword(dib + 4));
    const int32_t doubleHeight = static_cast<int32_t>(Dword(dib + 8));
    const int planes = Word(dib + 12);
    const int bits = Word(dib + 14);
    const uint32_t compression = Dword(dib + 16);
    const uint32_t used = Dword(dib + 32);
    // Only uncompressed pictures with one plane and a listed depth are taken, at most 256 pixels
    // each way.
    if (headerSize < 40 || headerSize > dibSize || width <= 0 || width > 256 || doubleHeight <= 0 ||
        doubleHeight % 2 || doubleHeight > 512 || planes != 1 || compression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return QImage();
    const int height = doubleHeight / 2;
    // The colour table has the stated count, or 2^bits entries when the count is zero. For
    // example, 4 bits with used 0 gives 16 entries, that is 64 bytes. Deeper pictures get no
    // table.
    const uint64_t colours = bits <= 8 ? (used ? used : (1u << bits)) : 0;
    if (bits <= 8 && colours > (1u << bits))
        return QImage();
    const uint64_t xorStride = DibRowStride(width, bits);
    const uint64_t andStride = DibRowStride(width, 1);
    // The header, table, colour rows and mask rows must all fit. The 64-bit sum cannot wrap for
    // the sizes allowed above.
    const uint64_t need = headerSize + colours * 4 + xorStride * height + andStride * height;
    if (need > dibSize)
        return QImage();
    const BYTE* table = dib + headerSize;
    const BYTE* xorBits = table + colours * 4;
    const BYTE* andBits = xorBits + xorStride * height;

    // 32-bit pictures with any alpha carry their own transparency.
    bool alpha = false;
    // The scan stops at the first non-zero alpha byte. A 32-bit picture whose alpha bytes are all
    // zero falls back to the AND mask.
    if (bits == 32)
        for (int y = 0; y < height && !alpha; ++y)
            for (int x = 0; x < width && !alpha; ++x)
                alpha = xorBits[xorStride * y + static_cast<size_t>(x) * 4 + 3] != 0;

    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so output row y reads stored row height-1-y.
        const BYTE* xorRow = xorBits + xorStride * (height - 1 - y);
        const BYTE* andRow = andBits + andStride * (height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mask is read most significant bit first: for x=10 that is byte 1, shifted right
            // by 5.
            const bool transparent = (andRow[x / 8] >> (7 - x % 8)) & 1;
            QRgb colour = 0;
            if (bits <= 8) {
                // Indices are packed from the high bits. With 4 bits, x=2 takes the high nibble of
                // byte 1 (shift 4) and x=3 its low nibble (shift 0). An index past the table
                // leaves the colour at 0.
                const int shift = 8 - bits - (x * bits) % 8;
                const unsigned index = (xorRow[(x * bits) / 8] >> shift) & ((1u << bits) - 1);
                if (index < colours)
                    colour = qRgb(table[index * 4 + 2], table[index * 4 + 1], table[index * 4]);
            } else {
                const BYTE* p = xorRow + static_cast<size_t>(x) * (bits / 8);
                colour = qRgb(p[2], p[1], p[0]);
                if (alpha) {
                    // With alpha the AND mask is ignored.
                    out[x] = qRgba(p[2], p[1], p[0], p[3]);
                    continue;
                }
            }
            // A masked pixel with colour inverts the screen on the original;
            // it is drawn black here.
            if (transparent)
                out[x] = (colour & 0xFFFFFF) ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0);
            else
                out[x] = colour | 0xFF000000u;
        }
    }
    return image;
}

// A cursor image resource: the hot spot, then the masked bitmap.
std::unique_ptr<CursorShape> DecodeCursor(const BYTE* data, DWORD size)
{
    // The first four bytes are the hot spot as two 16-bit words.
    if (size < 4)
        return nullptr;
    const QImage image = DecodeMaskedDib(data + 4, size - 4);
    if (image.isNull())
        return nullptr;
    const int hotX = Word(data);
    const int hotY = Word(data + 2);
    auto shape = std::make_unique<CursorShape>();
    // The hot spot is clamped into the image: a hotX of 40 on a 32-wide image becomes 31.
    shape->cursor =
        QCursor(QPixmap::fromImage(image), std::min(hotX, image.width() - 1), std::min(hotY, image.height() - 1));
    return shape;
}

// An icon image resource: a PNG, or the masked bitmap.
std::unique_ptr<IconShape> DecodeIcon(const BYTE* data, DWORD size)
{
    static const BYTE png[] = {0x89, 'P', 'N', 'G'};
    QImage image;
    // A failed load leaves the image null, which the check below turns into a null result.
    if (size >= 4 && std::memcmp(data, png, 4) == 0)
        image.loadFromData(data, static_cast<qsizetype>(size), "PNG");
    else
        image = DecodeMaskedDib(data, size);
    if (image.isNull())
        return nullptr;
    auto shape = std::make_unique<IconShape>();
    shape->pixmap = QPixmap::fromImage(image);
    return shape;
}

// The image resource of a group (RT_GROUP_CURSOR or RT_GROUP_ICON) that is
// largest up to 64 pixels wide, else the first; null when the group is not
// well formed.
const BYTE* GroupImage(HINSTANCE instance, LPCSTR name, UINT groupType, UINT imageType, DWORD* size)
{
    // A group directory is a 6-byte header with the entry count at offset 4, then 14-byte entries
    // that each hold an image id at offset 12.
    HRSRC group = FindResourceA(instance, name, MAKEINTRESOURCE(groupType));
    if (!group)
        return nullptr;
    const DWORD groupSize = SizeofResource(instance, group);
    const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(instance, group)));
    if (!dir || groupSize < 6)
        return nullptr;
    const unsigned count = Word(dir + 4);
    // The directory must hold every entry it claims; a count of 3 needs 48 bytes.
    if (count == 0 || groupSize < 6u + 14u * count)
        return nullptr;
    unsigned best = 0;
    int bestWidth = -1;
    for (unsigned i = 0; i < count; ++i) {
        // Icons give their width in a byte (0: 256), cursors in a word.
        const BYTE* entry = dir + 6 + 14 * i;
        const int width = groupType == 14 ? (entry[0] ? entry[0] : 256) : Word(entry);
        // The strict comparison keeps the first of equal widths. When no width is 64 or less, best
        // stays 0. For example, widths 16, 32, 48 and a byte of 0 (256) pick the 48.
        if (width <= 64 && width > bestWidth) {
            best = i;
            bestWidth = width;
        }
    }
    const WORD id = Word(dir + 6 + 14 * best + 12);
    HRSRC image = FindResourceA(instance, MAKEINTRESOURCE(id), MAKEINTRESOURCE(imageType));
    if (!image)
        return nullptr;
    *size = SizeofResource(instance, image);
    // *size is set before the lock; callers go by the returned pointer.
    return static_cast<const BYTE*>(LockResource(LoadResource(instance, image)));
}

// Values below 0x10000 are integer ids, keyed by number (id 101 gives "#101"). Others are keyed by
// a copy of the string, so the caller's buffer need not last.
std::string KeyOf(LPCSTR name)
{
    const uintptr_t raw = reinterpret_cast<uintptr_t>(name);
    return raw < 0x10000 ? "#" + std::to_string(raw) : std::string(name);
}

// Failures are not cached, so a missing cursor is searched for again on every call.
HCURSOR LoadCursorResource(HINSTANCE instance, LPCSTR name)
{
    static std::map<std::pair<HINSTANCE, std::string>, std::unique_ptr<CursorShape>> cursors;
    const auto key = std::make_pair(instance, KeyOf(name));
    if (auto found = cursors.find(key); found != cursors.end())
        return found->second.get();
    DWORD size = 0;
    const BYTE* data = GroupImage(instance, name, 12, 1, &size);
    std::unique_ptr<CursorShape> shape = data ? DecodeCursor(data, size) : nullptr;
    if (!shape)
        return nullptr;
    HCURSOR result = shape.get();
    cursors[key] = std::move(shape);
    return result;
}

// Works like LoadCursorResource, but with the icon group and image types and icon decoding.
HICON LoadIconResource(HINSTANCE instance, LPCSTR name)
{
    static std::map<std::pair<HINSTANCE, std::string>, std::unique_ptr<IconShape>> icons;
    const auto key = std::make_pair(instance, KeyOf(name));
    if (auto found = icons.find(key); found != icons.end())
        return found->second.get();
    DWORD size = 0;
    const BYTE* data = GroupImage(instance, name, 14, 3, &size);
    std::unique_ptr<IconShape> shape = data ? DecodeIcon(data, size) : nullptr;
    if (!shape)
        return nullptr;
    HICON result = shape.get();
    icons[key] = std::move(shape);
    return result;
}

// The window whose cursor SetCursor sets: the captured one, the one whose
// cursor message was sent last, or the one under the pointer.
QWidget* CursorTarget()
{
    // Capture wins, then the window of the last cursor message if it still has an owner, then the
    // window under GetCursorPos, which may be the test position.
    if (CWnd* capture = CaptureWindow())
        return capture->GetPeer();
    if (WindowPeer* peer = CursorMessageWindow(); peer && peer->Owner())
        return peer;
    POINT p;
    if (!GetCursorPos(&p))
        return nullptr;
    CWnd* wnd = CWnd::WindowFromPoint(p);
    return wnd ? wnd->GetPeer() : nullptr;
}

}  // namespace

// EnsureToolkit makes the application exist first. Only the outermost call installs the override
// cursor.
void BeginWaitCursor()
{
    EnsureToolkit();
    if (State().waitDepth++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

// Extra calls are ignored. The override is restored only when the count reaches zero and an
// application exists.
void EndWaitCursor()
{
    if (State().waitDepth == 0)
        return;
    if (--State().waitDepth == 0 && qApp)
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursorDepth()
{
    return State().waitDepth;
}

void SetTestCursorPos(POINT screen)
{
    State().testPosition = true;
    State().position = screen;
}

void ClearTestCursorPos()
{
    State().testPosition = false;
}

}  // namespace platform

// With no instance only the listed system ids are known; any other id gives null.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return nullptr;
    if (!instance) {
        switch (reinterpret_cast<uintptr_t>(name)) {
        case OCR_NORMAL:
            return platform::Standard(Qt::ArrowCursor);
        case OCR_IBEAM:
            return platform::Standard(Qt::IBeamCursor);
        case OCR_WAIT:
            return platform::Standard(Qt::WaitCursor);
        case OCR_CROSS:
            return platform::Standard(Qt::CrossCursor);
        case OCR_SIZEALL:
            return platform::Standard(Qt::SizeAllCursor);
        case OCR_NO:
            return platform::Standard(Qt::ForbiddenCursor);
        case OCR_HAND:
            return platform::Standard(Qt::PointingHandCursor);
        default:
            return nullptr;
        }
    }
    return platform::LoadCursorResource(instance, name);
}

// Only cursors are made; icon requests and a null pointer give null. Each call decodes and keeps a
// new shape for the rest of the run, even for the same bytes.
HCURSOR CreateIconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD)
{
    if (!bits || icon)
        return nullptr;
    platform::EnsureToolkit();
    static std::vector<std::unique_ptr<platform::CursorShape>> made;
    std::unique_ptr<platform::CursorShape> shape = platform::DecodeCursor(bits, size);
    if (!shape)
        return nullptr;
    made.push_back(std::move(shape));
    return made.back().get();
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name)
{
    // There are no system icons: a null instance gives null.
    if (!name || !instance)
        return nullptr;
    platform::EnsureToolkit();
    return platform::LoadIconResource(instance, name);
}

QPixmap platform::IconPixmap(HICON icon)
{
    return icon ? icon->pixmap : QPixmap();
}

HCURSOR SetCursor(HCURSOR cursor)
{
    platform::CursorState& state = platform::State();
    const HCURSOR previous = state.current;
    state.current = cursor;
    // With no application or target, only the state changes. A null cursor blanks the pointer.
    // Bitmap cursors all share one shape value, so they are always reapplied; other cursors only
    // when their shape differs.
    if (QWidget* target = qApp ? platform::CursorTarget() : nullptr) {
        if (!cursor)
            target->setCursor(Qt::BlankCursor);
        else if (target->cursor().shape() != cursor->cursor.shape() || cursor->cursor.shape() == Qt::BitmapCursor)
            target->setCursor(cursor->cursor);
    }
    return previous;
}

HCURSOR GetCursor()
{
    return platform::State().current;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    const platform::CursorState& state = platform::State();
    if (state.testPosition) {
        *point = state.position;
        return TRUE;
    }
    QPoint global;
    const bool offscreen = qApp && QGuiApplication::platformName() == QLatin1String("offscreen");
    if (offscreen && platform::PointerSeen(&global)) {
        *point = POINT{global.x(), global.y()};
        return TRUE;
    }
    if (!qApp) {
        *point = POINT{};
        return FALSE;
    }
    global = QCursor::pos();
    *point = POINT{global.x(), global.y()};
    return TRUE;
}

// The coordinates are ignored. Only a synthetic move at the current position is scheduled, and
// TRUE is returned even when one is already pending.
BOOL SetCursorPos(int, int)
{
    platform::EnsureToolkit();
    platform::CursorState& state = platform::State();
    if (state.nudgePending)
        return TRUE;
    state.nudgePending = true;
    // The move comes with the next idle pass, however many asked before it.
    // Modal loops run no idle passes: there it comes once the queue has
    // taken what is already in it.
    platform::IdleDue(0);
    if (platform::InModalLoop())
        QMetaObject::invokeMethod(qApp, [] { platform::DeliverCursorNudge(); }, Qt::QueuedConnection);
    return TRUE;
}

namespace platform {

namespace {

// Whether the pointer may be over one of the program's windows, without
// asking the display: the toolkit marks the windows the pointer entered. A
// test's position, or on a display without a pointer the last one an event
// brought, leaves it to the window under that position.
bool PointerMayBeOverProgram()
{
    // A test position, or on the offscreen platform any pointer seen so far, counts as maybe over
    // the program; the window lookup later decides.
    if (State().testPosition)
        return true;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QPoint seen;
        return PointerSeen(&seen);
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible() && window->underMouse(); });
}

}  // namespace

void DeliverCursorNudge()
{
    CursorState& state = State();
    // Returns at once unless a nudge is pending and an application exists.
    if (!state.nudgePending || !qApp)
        return;
    // The flag clears before the early returns below, so a later SetCursorPos can schedule again.
    state.nudgePending = false;
    CWnd* target = CWnd::GetCapture();
    // A captured window gets the move wherever the pointer is. Without capture, the move is
    // dropped when no program window has the pointer.
    if (!target && !PointerMayBeOverProgram())
        return;
    POINT p;
    if (!GetCursorPos(&p))
        return;
    if (!target)
        target = CWnd::WindowFromPoint(p);
    WindowPeer* peer = target ? target->GetPeer() : nullptr;
    if (!peer)
        return;
    // The screen point becomes peer-local coordinates, and the buttons held now go with the move.
    const QPointF local = peer->mapFromGlobal(QPointF(p.x, p.y));
    // The modifiers of the last input event: the move stands for no input.
    peer->SendMouse(WM_MOUSEMOVE, local, QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
}

}  // namespace platform
