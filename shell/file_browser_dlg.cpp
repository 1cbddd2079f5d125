/*
 * Runs the picture browser dialog where a child picks a saved model or a background from the
 * application's file lists, shown as a grid of thumbnail buttons paged by rows. OnInitDialog takes
 * the document or background list from the application according to m_nMode, subclasses the
 * template's buttons, lays them out and shows the first page. ShowPage, SelectThumbnail and the up
 * and down handlers then move through the list a row at a time. The selection is kept as a
 * thumbnail control id offset by m_nFirst, so OnOK and OnTrash turn it back into a list index. OK
 * ends with m_strChosenPath set, and in background mode m_chosenColor and m_bBaseplateHidden carry
 * the other choices out.
 */
#include "shell/file_browser_dlg.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "foundation/sound_player.h"
#include "model/bitmap_check.h"
#include "platform/core/exceptions.h"
#include "platform/core/find_file.h"
#include "platform/core/hooks.h"
#include "platform/core/regular_file.h"
#include "platform/core/resources.h"
#include "platform/gdi/dc.h"
#include "platform/ui/res_templates.h"
#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"
#include "shell/dialog_art.h"
#include "shell/dizado_app.h"

namespace {

// The bytes that come before the packed bitmap in its file; LoadPreview hands StoreImage only what
// follows them, after CheckPackedBitmap has accepted the whole file.
constexpr size_t kFileHeaderSize = 14;
// A preview is 80 x 60 at 8 bits, under 6 KB; a file far larger is no preview
// and is not read into memory.
constexpr std::uintmax_t kLargestPreview = 1u << 20;

// Colours of the sixteen colour buttons, in control order.
constexpr COLORREF kColourTable[CFileBrowserDlg::kColours] = {
    RGB(0, 0, 0),       RGB(255, 255, 0),   RGB(255, 102, 0), RGB(221, 0, 0),    RGB(255, 0, 153), RGB(51, 0, 153),
    RGB(0, 0, 204),     RGB(0, 153, 255),   RGB(0, 170, 0),   RGB(0, 102, 0),    RGB(102, 51, 0),  RGB(153, 102, 51),
    RGB(204, 204, 204), RGB(136, 136, 136), RGB(68, 68, 68),  RGB(255, 255, 255),
};

// The two pictures of one of the dialog's fixed buttons, and whether it stays down when clicked;
// OnInitDialog pairs each row with the button at the same place in its own array.
struct ButtonPictures {
    UINT id;
    UINT normal;
    UINT pressed;
    BOOL toggle;
};

bool FileExists(const CString& path)
{
    // Goes by IsRegularFile, so a folder or device under a listed name is not taken as something
    // to open.
    return platform::IsRegularFile(platform::NativePath(path));
}

// Anything at all under the name, a file that cannot be opened included.
bool NameTaken(const CString& path)
{
    // symlink_status does not follow a link, so a link whose target is gone still counts as taken;
    // the error_code form makes a failed query count as not taken instead of throwing.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(platform::NativePath(path), error));
}

void ReportFileError(int cause, LONG osError, const CString& path)
{
    // Shows the text CFileException gives for this cause, OS error and path, in an exclamation
    // box.
    AfxMessageBox(CFileException(cause, osError, path).Describe(), MB_OK | MB_ICONEXCLAMATION);
}

// Removes a file; FALSE, with the reason shown to the user, when it stays.
bool RemoveReported(const CString& path)
{
    if (std::remove(platform::NativePath(path).c_str()) == 0)
        return true;
    // errno is read at once, before the report can run code that changes it.
    const int error = errno;
    ReportFileError(CFileException::OsErrorToException(error), error, path);
    return false;
}

}  // namespace

// Replaces the button's picture with the bitmap resource of that name; a missing resource reaches
// StoreImage as no bytes and size 0, and the result is whatever StoreImage returns.
BOOL CThumbnailButton::LoadNamedPicture(const char* name)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(module, name, RT_BITMAP);
    HGLOBAL data = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    const BOOL stored = StoreImage(bytes, bytes ? SizeofResource(module, resource) : 0, 0);
    if (data)
        FreeResource(data);
    return stored;
}

// Shows the file at path when it is a packed bitmap at least kThumbWidth by kThumbHeight; a null
// path, an unread or oversized file, a smaller picture or a refused store all leave the "BLANK"
// picture and return FALSE.
BOOL CThumbnailButton::LoadPreview(const char* path)
{
    std::vector<unsigned char> file;
    if (path)
        platform::ReadRegularFile(platform::NativePath(path), file, kLargestPreview);
    BitmapLayout layout;
    if (!file.empty() && CheckPackedBitmap(file.data(), file.size(), true, &layout) &&
        layout.width >= CFileBrowserDlg::kThumbWidth && layout.height >= CFileBrowserDlg::kThumbHeight &&
        StoreImage(file.data() + kFileHeaderSize, file.size() - kFileHeaderSize, 0))
        return TRUE;
    LoadNamedPicture("BLANK");
    return FALSE;
}

BEGIN_MESSAGE_MAP(CFileBrowserDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND_RANGE(IDC_BROWSER_THUMB_FIRST, IDC_BROWSER_THUMB_FIRST + IDC_BROWSER_THUMB_COUNT - 1, OnThumbnail)
    ON_COMMAND(IDC_BROWSER_UP, OnUp)
    ON_COMMAND(IDC_BROWSER_DOWN, OnDown)
    ON_COMMAND(IDC_BROWSER_BASE, OnBase)
    ON_COMMAND_RANGE(IDC_BROWSER_COLOR_FIRST, IDC_BROWSER_COLOR_FIRST + IDC_BROWSER_COLOR_COUNT - 1, OnColour)
    ON_COMMAND(IDC_BROWSER_TRASH, OnTrash)
    ON_MESSAGE(CFileBrowserDlg::kOpenSound, OnOpenSound)
    ON_MESSAGE(CFileBrowserDlg::kBackdropMissing, OnBackdropMissing)
END_MESSAGE_MAP()

CFileBrowserDlg::CFileBrowserDlg(CWnd* parent) : CDialog(IDD_FILE_BROWSER, parent) {}

// Maps a colour button's place to its colour; any index outside 0 to kColours - 1 gives black.
COLORREF CFileBrowserDlg::ColourOf(int index)
{
    return index >= 0 && index < kColours ? kColourTable[index] : RGB(0, 0, 0);
}

BOOL CFileBrowserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The browser always opens on the first row with the first thumbnail selected; since
    // m_nSelected is a thumbnail id offset by the first shown entry, this selects entry 0.
    m_nFirst = 0;
    m_nSelected = IDC_BROWSER_THUMB_FIRST;
    CenterWindow();

    CDizadoApp* app = GetDizadoApp();
    // Without an application object there is no list, m_nCount is 0 and ShowPage leaves OK
    // disabled.
    m_pList = nullptr;
    if (app)
        m_pList = m_nMode == kBackgrounds ? &app->GetBackgroundList() : &app->GetDocumentList();
    m_nCount = m_pList ? static_cast<int>(m_pList->GetSize()) : 0;

    // The controls are subclassed before ShowPage, which loads pictures into these button objects
    // and enables them.
    for (int k = 0; k < kThumbnails; ++k)
        m_thumbnails[k].SubclassDlgItem(IDC_BROWSER_THUMB_FIRST + k, this);
    for (int i = 0; i < kColours; ++i)
        m_colours[i].SubclassDlgItem(IDC_BROWSER_COLOR_FIRST + i, this);
    m_trash.SubclassDlgItem(IDC_BROWSER_TRASH, this);
    m_base.SubclassDlgItem(IDC_BROWSER_BASE, this);
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_up.SubclassDlgItem(IDC_BROWSER_UP, this);
    m_down.SubclassDlgItem(IDC_BROWSER_DOWN, this);

    ShowPage();

    CPalette* palette = app ? app->GetPalette() : nullptr;
    // Row b of this table goes with buttons[b] below, so both arrays must keep the same order.
    const ButtonPictures pictures[] = {
        {IDC_BROWSER_BASE, IDB_BACKGROUND, IDB_BACKGROUND_PRESSED, TRUE},
        {IDC_BROWSER_TRASH, IDB_TRASH, IDB_TRASH_DOWN, FALSE},
        {IDOK, IDB_SIGNIN_OK, IDB_SIGNIN_OK_PRESSED, FALSE},
        {IDCANCEL, IDB_SIGNIN_CANCEL, IDB_SIGNIN_CANCEL_PRESSED, FALSE},
        {IDC_BROWSER_UP, IDB_ROW_UP, IDB_ROW_UP_DOWN, FALSE},
        {IDC_BROWSER_DOWN, IDB_ROW_DOWN, IDB_ROW_DOWN_DOWN, FALSE},
    };
    CGTransButton* buttons[] = {&m_base, &m_trash, &m_ok, &m_cancel, &m_up, &m_down};
    for (size_t b = 0; b < std::size(pictures); ++b) {
        CGTransButton& button = *buttons[b];
        button.LoadImageResource(AfxGetResourceHandle(), pictures[b].normal, 0);
        button.LoadImageResource(AfxGetResourceHandle(), pictures[b].pressed, 1);
        // Only the baseplate button toggles; the others come back up after a click.
        button.SetToggle(pictures[b].toggle);
        button.SetPalette(palette);
        button.SetAutoState(TRUE);
        RECT place{};
        button.GetClientRect(&place);
        // Without its picture a button keeps the template's size.
        button.SizeToImage(place.right, place.bottom);
    }

    if (m_nMode == kBackgrounds) {
        for (int i = 0; i < kColours; ++i) {
            // Colour i uses pictures IDB_BROWSER_COLOR_FIRST + 2i and + 2i + 1; for example colour
            // 3 takes FIRST + 6 normal and FIRST + 7 pressed.
            m_colours[i].LoadImageResource(AfxGetResourceHandle(), IDB_BROWSER_COLOR_FIRST + 2 * i, 0);
            m_colours[i].LoadImageResource(AfxGetResourceHandle(), IDB_BROWSER_COLOR_FIRST + 2 * i + 1, 1);
            m_colours[i].SetToggle(TRUE);
            m_colours[i].SetPalette(palette);
            m_colours[i].SetAutoState(TRUE);
            m_colours[i].SizeToImage(16, 16);
        }
        RECT size{};
        m_colours[0].GetClientRect(&size);
        // Sixteen colours in rows of eight at the first colour's size: colour 9 lands one button
        // right and one down from colour 0.
        PlaceGrid(m_colours[0], m_colours, kColours, kColours / 2, size.right, size.bottom);
    }

    // Every place is a thumbnail's size, whatever picture the first one shows.
    for (CThumbnailButton& thumbnail : m_thumbnails)
        thumbnail.SetPalette(palette);
    PlaceGrid(m_thumbnails[0], m_thumbnails, kThumbnails, kColumns, kThumbWidth, kThumbHeight);

    SelectThumbnail(0);
    // The baseplate button shows picture 1 while the baseplate is hidden; OnBase keeps the two in
    // step.
    m_base.ShowImage(m_bBaseplateHidden ? 1 : 0);

    // The trash shows only for models, and only when the settings allow deleting files.
    const BOOL trash = m_nMode == kDocuments && app && app->GetFileDelete();
    m_trash.EnableWindow(trash);
    m_trash.ShowWindow(trash ? SW_SHOW : SW_HIDE);
    if (m_nMode == kDocuments) {
        m_base.EnableWindow(FALSE);
        m_base.ShowWindow(SW_HIDE);
        for (CGTransButton& colour : m_colours) {
            colour.EnableWindow(FALSE);
            colour.ShowWindow(SW_HIDE);
        }
    }
    // Presses the first colour and sets m_chosenColor to it, also in document mode where the
    // colours are hidden.
    OnColour(IDC_BROWSER_COLOR_FIRST);

    // Posted, so the opening sound plays once the message loop runs rather than during dialog
    // creation.
    PostMessage(kOpenSound);
    return TRUE;
}

// Lays count buttons out from the top-left of first in client coordinates, each width by height:
// button k goes to column k % columns and row k / columns.
void CFileBrowserDlg::PlaceGrid(CWnd& first, CGTransButton* buttons, int count, int columns, int width, int height)
{
    RECT origin{};
    first.GetWindowRect(&origin);
    ScreenToClient(&origin);
    for (int k = 0; k < count; ++k)
        buttons[k].SetWindowPos(nullptr, origin.left + width * (k % columns), origin.top + height * (k / columns),
                                width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFileBrowserDlg::ShowPage()
{
    m_up.EnableWindow(m_nFirst > 3);
    m_down.EnableWindow(m_nFirst + kThumbnails < m_nCount);
    // Place k shows entry m_nFirst + k: places past the list show "BLANK" and are disabled, an
    // entry without a picture shows "BLACK", the rest their preview.
    for (int k = 0; k < kThumbnails; ++k) {
        CThumbnailButton& thumbnail = m_thumbnails[k];
        const int index = m_nFirst + k;
        const CFileBrowserEntry* entry = index < m_nCount && m_pList ? m_pList->GetEntry(index) : nullptr;
        if (!entry) {
            thumbnail.LoadNamedPicture("BLANK");
            thumbnail.EnableWindow(FALSE);
        } else {
            if (entry->m_strPicturePath.IsEmpty())
                thumbnail.LoadNamedPicture("BLACK");
            else
                thumbnail.LoadPreview(entry->m_strPicturePath);
            thumbnail.EnableWindow(TRUE);
        }
        thumbnail.Invalidate(TRUE);
        thumbnail.UpdateWindow();
    }
    // OK needs at least one entry in the list.
    m_ok.EnableWindow(m_nCount != 0);
}

// Clears and repaints every highlight before marking k; an out-of-range k, as when paging moves
// the selected entry off the page, leaves none highlighted.
void CFileBrowserDlg::SelectThumbnail(int k)
{
    for (CThumbnailButton& thumbnail : m_thumbnails) {
        thumbnail.SetHighlight(FALSE);
        thumbnail.Invalidate(TRUE);
        thumbnail.UpdateWindow();
    }
    if (k >= 0 && k < kThumbnails)
        m_thumbnails[k].SetHighlight(TRUE);
}

BOOL CFileBrowserDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A double click on a thumbnail opens it at once, as OK does; every other command goes on to
    // the message map.
    if (HIWORD(wParam) == BN_DOUBLECLICKED && id >= IDC_BROWSER_THUMB_FIRST &&
        id < IDC_BROWSER_THUMB_FIRST + kThumbnails) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CFileBrowserDlg::OnThumbnail(UINT id)
{
    // Stores the clicked id plus the first shown entry, so the selection names an entry, not a
    // place: with m_nFirst 8 the third thumbnail gives THUMB_FIRST + 10, entry 10.
    m_nSelected = static_cast<UINT>(m_nFirst) + id;
    SelectThumbnail(static_cast<int>(id - IDC_BROWSER_THUMB_FIRST));
}

void CFileBrowserDlg::OnUp()
{
    // The selection keeps its entry across paging and is highlighted only while that entry is on
    // the page.
    if (m_nFirst < kColumns)
        return;
    m_nFirst -= kColumns;
    SelectThumbnail(static_cast<int>(m_nSelected) - IDC_BROWSER_THUMB_FIRST - m_nFirst);
    ShowPage();
}

void CFileBrowserDlg::OnDown()
{
    // Moves down a row only while some entry lies past the current page.
    if (m_nFirst + kThumbnails >= m_nCount)
        return;
    m_nFirst += kColumns;
    SelectThumbnail(static_cast<int>(m_nSelected) - IDC_BROWSER_THUMB_FIRST - m_nFirst);
    ShowPage();
}

void CFileBrowserDlg::OnBase()
{
    m_bBaseplateHidden = !m_bBaseplateHidden;
    m_base.ShowImage(m_bBaseplateHidden ? 1 : 0);
}

void CFileBrowserDlg::OnColour(UINT id)
{
    for (int i = 0; i < kColours; ++i)
        m_colours[i].ShowImage(IDC_BROWSER_COLOR_FIRST + static_cast<UINT>(i) == id ? 1 : 0);
    m_chosenColor = ColourOf(static_cast<int>(id - IDC_BROWSER_COLOR_FIRST));
}

void CFileBrowserDlg::OnOK()
{
    // The selection as a list index; a beep answers a selection with no entry, as in an empty
    // list.
    const int index = static_cast<int>(m_nSelected) - IDC_BROWSER_THUMB_FIRST;
    const CFileBrowserEntry* entry =
        index >= 0 && index < m_nCount && m_pList ? m_pList->GetEntry(index) : nullptr;
    if (!entry) {
        MessageBeep(0);
        return;
    }
    // An entry without a picture gives an empty chosen path, which skips the file check and still
    // ends the dialog with IDOK.
    const CString path = entry->m_strPicturePath.IsEmpty() ? CString() : entry->m_strFilePath;
    // Listed when the browser opened, perhaps gone since, or never a file to
    // open (a folder, a pipe, a device under a model's name): said as it is,
    // and the child chooses again.
    if (!path.IsEmpty() && !FileExists(path)) {
        if (NameTaken(path))
            ReportFileError(CFileException::generic, platform::kNotRegularFile, path);
        else
            ReportFileError(CFileException::fileNotFound, ENOENT, path);
        return;
    }
    m_strChosenPath = path;
    StopSoundEffect();
    EndDialog(IDOK);
}

void CFileBrowserDlg::OnCancel()
{
    // Any sound still playing is stopped on either way out.
    StopSoundEffect();
    EndDialog(IDCANCEL);
}

void CFileBrowserDlg::OnTrash()
{
    const int index = static_cast<int>(m_nSelected) - IDC_BROWSER_THUMB_FIRST;
    const CFileBrowserEntry* entry =
        index >= 0 && index < m_nCount && m_pList ? m_pList->GetEntry(index) : nullptr;
    if (!entry) {
        MessageBeep(0);
        return;
    }
    // The model goes first: while it cannot be removed its preview stays too,
    // and it stays listed as it was. A preview left behind alone is listed
    // nowhere. A model already gone needs only its entry and preview removed.
    if (NameTaken(entry->m_strFilePath) && !RemoveReported(entry->m_strFilePath))
        return;
    if (NameTaken(entry->m_strPicturePath))
        RemoveReported(entry->m_strPicturePath);
    if (CWinApp* app = AfxGetApp())
        app->RemoveFromRecentFileList(entry->m_strFilePath);
    // The list and count shrink by one, and the browser returns to the first row with the first
    // thumbnail selected, since places and indexes after the removed entry have shifted.
    m_pList->RemoveEntry(index);
    --m_nCount;
    m_nFirst = 0;
    m_nSelected = IDC_BROWSER_THUMB_FIRST;
    SelectThumbnail(0);
    ShowPage();
}

LRESULT CFileBrowserDlg::OnOpenSound(WPARAM, LPARAM)
{
    PlaySoundEffect("IMAGE");
    return 1;
}

LRESULT CFileBrowserDlg::OnBackdropMissing(WPARAM, LPARAM)
{
    // Reached only through the message OnPaint posts, so the box comes up outside the paint.
    AfxMessageBox("Scream and Yell");
    return 0;
}

BOOL CFileBrowserDlg::OnEraseBkgnd(CDC*)
{
    // The paint covers everything with the backdrop.
    return TRUE;
}

// Tiles the backdrop bitmap; when that fails the dirty area is filled grey and the failure is
// posted once per dialog, counted in m_nBackdropReports.
void CFileBrowserDlg::OnPaint()
{
    CPaintDC dc(this);
    CDizadoApp* app = GetDizadoApp();
    if (TileBrickImage(&dc, IDB_SIGNIN_BACKDROP, app ? app->GetPalette() : nullptr))
        return;
    RECT clip{};
    dc.GetClipBox(&clip);
    dc.FillSolidRect(&clip, RGB(192, 192, 192));
    // Said once per dialog, after the paint, not from every paint.
    if (!m_bBackdropReported) {
        m_bBackdropReported = TRUE;
        ++m_nBackdropReports;
        PostMessage(kBackdropMissing);
    }
}
