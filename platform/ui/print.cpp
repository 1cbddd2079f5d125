// Printing and print preview of views, and the page back ends.
#include "platform/ui/print.h"

#include <algorithm>

#include "platform/core/hooks.h"
#include "platform/ui/app.h"
#include "platform/ui/backend_modules.h"
#include "platform/ui/view.h"
#include "platform/ui/window_peer.h"

namespace {

// No job prints more pages than this, whatever the view says.
constexpr UINT kMaxPages = 1000;

// Function-local static holding the back end that SetPrintBackend installed; while it is null,
// GetPrintBackend falls back to its own Qt back end.
platform::IPrintBackend*& InstalledBackend()
{
    static platform::IPrintBackend* backend = nullptr;
    return backend;
}

class CPrintPreviewWnd;

// The one preview window now open, or null; OnFilePrintPreview sets it and the window's destructor
// clears it, but only while it still names that window, so an older window dying later cannot wipe
// a newer preview's entry.
CPrintPreviewWnd*& OpenPreview()
{
    static CPrintPreviewWnd* preview = nullptr;
    return preview;
}

// Shows one page raster scaled into its window, on grey.
class CPrintPreviewWnd : public CWnd {
public:
    explicit CPrintPreviewWnd(platform::Surface page) : m_page(std::move(page)) {}
    ~CPrintPreviewWnd() override
    {
        if (OpenPreview() == this)
            OpenPreview() = nullptr;
    }

    const platform::Surface& Page() const { return m_page; }

protected:
    // Worked example: an 800x600 client gives w=784, h=584; a 2480x3508 page first gives
    // ph=784*3508/2480=1108, which exceeds 584, so ph=584 and pw=584*2480/3508=412, drawn at
    // x=(800-412)/2=194, y=(600-584)/2=8.
    void OnPaint()
    {
        CPaintDC dc(this);
        RECT client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(128, 128, 128));
        // The divisions below need a page width and height above zero.
        if (m_page.Width() <= 0 || m_page.Height() <= 0 || IsRectEmpty(&client))
            return;
        // The whole page, as large as fits with a margin, centred.
        const int64_t margin = 8;
        // The clamp to 1 keeps a window narrower than the two margins from giving a zero or
        // negative extent.
        const int64_t w = std::max<int64_t>(1, client.right - 2 * margin);
        const int64_t h = std::max<int64_t>(1, client.bottom - 2 * margin);
        int64_t pw = w, ph = w * m_page.Height() / m_page.Width();
        if (ph > h) {
            ph = h;
            pw = std::max<int64_t>(1, h * m_page.Width() / m_page.Height());
        }
        CDC source(&m_page);
        // HALFTONE averages the source pixels, which matters because a printer-resolution page is
        // usually shrunk a lot to fit.
        dc.SetStretchBltMode(HALFTONE);
        dc.StretchBlt(static_cast<int>((client.right - pw) / 2), static_cast<int>((client.bottom - ph) / 2),
                      static_cast<int>(pw), static_cast<int>(ph), &source, 0, 0, m_page.Width(), m_page.Height(),
                      SRCCOPY);
    }

    void OnKeyDown(UINT key, UINT, UINT)
    {
        if (key == VK_ESCAPE)
            DestroyWindow();
    }

    // The window owns itself: once destroyed it deletes itself, and its destructor then clears
    // OpenPreview if it is still the noted preview.
    void PostNcDestroy() override { delete this; }

private:
    platform::Surface m_page;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPrintPreviewWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// Draws page `info.m_nCurPage` of `view` into `page`.
void DrawPage(CView* view, CDC& dc, platform::Surface& page, CPrintInfo& info)
{
    // The same surface is reused for every page of a job, so each page starts white.
    // SaveDC/RestoreDC keep whatever OnPrepareDC sets on the DC from leaking into the next page.
    // m_rectDraw is reset to the full page each time. OnPrepareDC may clear m_bContinuePrinting to
    // end the job, in which case OnPrint is skipped.
    page.Fill(RGB(255, 255, 255));
    const int saved = dc.SaveDC();
    info.m_rectDraw = CRect(0, 0, page.Width(), page.Height());
    view->OnPrepareDC(&dc, &info);
    if (info.m_bContinuePrinting)
        view->OnPrint(&dc, &info);
    dc.RestoreDC(saved);
}

}  // namespace

// --- The view's side ------------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo* info)
{
    return DoPreparePrinting(info);
}

// The dialog is asked for only when the job is neither direct nor a preview. Success also needs
// the back end to have filled in a page with positive width and height.
BOOL CView::DoPreparePrinting(CPrintInfo* info)
{
    if (!info)
        return FALSE;
    platform::IPrintBackend* backend = platform::GetPrintBackend();
    if (!backend->Setup(*info, this, !info->m_bDirect && !info->m_bPreview))
        return FALSE;
    return info->m_page.width > 0 && info->m_page.height > 0;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo*)
{
    OnDraw(dc);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Order: prepare, allocate the page raster, OnBeginPrinting, draw and send each page,
// OnEndPrinting, EndJob. If the raster cannot be allocated, the job is ended as not completed and
// OnBeginPrinting never runs.
void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    platform::IPrintBackend* backend = platform::GetPrintBackend();
    platform::Surface page;
    try {
        page.Resize(info.m_page.width, info.m_page.height, RGB(255, 255, 255));
    } catch (const std::bad_alloc&) {
        backend->EndJob(info, false);
        return;
    }
    page.SetDotsPerInch(info.m_page.dotsPerInch, info.m_page.dotsPerInch);
    CDC dc(&page);
    dc.SetPrinting(TRUE);
    OnBeginPrinting(&dc, &info);
    bool completed = true;
    // Example: from page 1 with the default maximum 0xFFFF gives min(65535, 1000) = 1000; from 5
    // to 12 gives 12.
    const UINT last = std::min(info.GetToPage(), info.GetFromPage() + kMaxPages - 1);
    for (UINT number = info.GetFromPage(); number <= last && info.m_bContinuePrinting; ++number) {
        info.m_nCurPage = number;
        DrawPage(this, dc, page, info);
        if (!info.m_bContinuePrinting)
            break;
        // When the back end refuses a page, the job is given up and ended with completed false.
        if (!backend->PrintPage(info, page)) {
            completed = false;
            break;
        }
    }
    // OnEndPrinting runs however the loop stopped, so it pairs with every OnBeginPrinting.
    OnEndPrinting(&dc, &info);
    backend->EndJob(info, completed);
}

// Only the first page of the range is drawn, and nothing is sent to the back end: no PrintPage and
// no EndJob.
void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    platform::Surface page;
    try {
        page.Resize(info.m_page.width, info.m_page.height, RGB(255, 255, 255));
    } catch (const std::bad_alloc&) {
        return;
    }
    page.SetDotsPerInch(info.m_page.dotsPerInch, info.m_page.dotsPerInch);
    CDC dc(&page);
    dc.SetPrinting(TRUE);
    OnBeginPrinting(&dc, &info);
    info.m_nCurPage = info.GetFromPage();
    DrawPage(this, dc, page, info);
    OnEndPrinting(&dc, &info);

    // The preview window shows the page at the height of a screen page.
    if (CPrintPreviewWnd* open = OpenPreview())
        open->DestroyWindow();
    // The raster is moved into the window, which keeps it for repainting.
    auto* preview = new CPrintPreviewWnd(std::move(page));
    OpenPreview() = preview;
    const int height = 700;
    // Example: a 2480x3508 page gives 700*2480/3508 = 494, so the window is 494x700; a page wider
    // than its height would widen it, and 200 is the floor.
    const int width = std::max(200, height * info.m_page.width / std::max(1, info.m_page.height));
    // A preview window that cannot be made deletes itself.
    preview->Create(nullptr, "Print Preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 40 + width, 40 + height},
                    nullptr, 0);
}

// --- Back ends ------------------------------------------------------------------------------

namespace platform {

CWnd* GetPrintPreviewWindow()
{
    return OpenPreview();
}

IPrintBackend* SetPrintBackend(IPrintBackend* backend)
{
    IPrintBackend* previous = InstalledBackend();
    InstalledBackend() = backend;
    return previous;
}

// Falls back to a function-static QtPrintBackend, built on the first call and kept until the
// program ends.
IPrintBackend* GetPrintBackend()
{
    if (InstalledBackend())
        return InstalledBackend();
    static QtPrintBackend qt;
    return &qt;
}

QtPrintBackend::QtPrintBackend() = default;
QtPrintBackend::~QtPrintBackend() = default;

// Loads the printer module lazily. After a failure, m_printer stays null, so every later call
// tries again and shows the reason from ModuleSymbol once more.
IPrinterModule* QtPrintBackend::Printer()
{
    if (m_printer)
        return m_printer.get();
    std::string why;
    auto make = reinterpret_cast<PrinterModuleFactory>(ModuleSymbol(kPrintModuleFile, kPrintModuleSymbol, &why));
    if (make)
        m_printer.reset(make());
    if (!m_printer)
        AfxMessageBox(CString("Printing is not available: ") + why.c_str(), MB_OK | MB_ICONINFORMATION);
    return m_printer.get();
}

bool QtPrintBackend::Setup(CPrintInfo& info, CWnd* owner, bool askUser)
{
    EnsureToolkit();
    IPrinterModule* printer = Printer();
    if (!printer)
        return false;
    IPrinterModule::Page page;
    ModalScope modal;
    if (!printer->Setup(m_pdfPath.c_str(), m_dpi, owner ? owner->GetPeer() : nullptr, askUser, &page))
        return false;
    // Only the module's page size and resolution are copied into the job.
    info.m_page = PrinterPage{page.width, page.height, page.dotsPerInch};
    return true;
}

// Fails when the module was never loaded, as with a job whose Setup did not succeed.
bool QtPrintBackend::PrintPage(const CPrintInfo&, const Surface& page)
{
    return m_printer && m_printer->PrintPage(page.Bits(), page.Width(), page.Height());
}

bool QtPrintBackend::EndJob(const CPrintInfo&, bool completed)
{
    return m_printer && m_printer->EndJob(completed);
}

// Only an actual choice returns true. A cancel returns false silently, while a computer with no
// printer also gets an explanatory box.
bool QtPrintBackend::ChoosePrinter(CWnd* owner)
{
    EnsureToolkit();
    IPrinterModule* printer = Printer();
    if (!printer)
        return false;
    IPrinterModule::Choice choice;
    {
        ModalScope modal;
        choice = printer->ChoosePrinter(owner ? owner->GetPeer() : nullptr);
    }
    if (choice == IPrinterModule::Choice::noPrinter)
        AfxMessageBox("No printer is set up on this computer.", MB_OK | MB_ICONINFORMATION);
    return choice == IPrinterModule::Choice::chosen;
}

}  // namespace platform
