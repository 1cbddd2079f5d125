/*
 * Gives the in-place editing classes their behaviour. The toolbar lays its buttons out in one
 * left-to-right walk, at fixed widths for buttons and gaps, that painting and hit testing both
 * repeat, and it sends a clicked button's command to its owner; its pictures point straight into
 * the loaded bitmap resource. The resize bar and drop target only make or record a window.
 * ActivateInPlace creates a frame of the template's in-place class as a child of the container,
 * builds its view through a create context, then lets the frame place its control bars and runs
 * its initial update, in that order.
 */
#include "platform/ui/ole_ip_frame.h"

#include <cstring>

#include "platform/ui/doc_template.h"
#include "platform/ui/res_templates.h"

// IMPLEMENT_DYNCREATE is what lets ActivateInPlace make the frame through CreateObject on its
// runtime class.
IMPLEMENT_DYNAMIC(CToolBar, CWnd)
IMPLEMENT_DYNAMIC(COleResizeBar, CWnd)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)
IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CToolBar, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // The parent needs a window already, because the bar's width is read from its client area.
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    CRect client;
    parent->GetClientRect(&client);
    const RECT place{0, 0, client.Width(), kHeight};
    // CBRS_TOP only picks the bar's place and is taken out of the style the window gets.
    return CWnd::Create(nullptr, nullptr, (style & ~CBRS_TOP) | WS_CHILD, place, parent, id);
}

BOOL CToolBar::LoadBitmap(UINT resourceId)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCE(resourceId), RT_BITMAP);
    HGLOBAL data = resource ? LoadResource(module, resource) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(data ? LockResource(data) : nullptr);
    // Size stays 0 when any lookup step fails, so the one size check below also covers a missing
    // or unloadable resource.
    const uint64_t size = bytes ? SizeofResource(module, resource) : 0;
    if (size < sizeof(BITMAPINFOHEADER))
        return FALSE;
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    // A biClrUsed of 0 means a full 256-entry palette; with a 40-byte header the pixels then start
    // 40 + 4 * 256 = 1064 bytes in.
    const uint64_t colours = header.biClrUsed ? header.biClrUsed : 256;
    const uint64_t bitsAt = header.biSize + 4 * colours;
    // Accepts only an uncompressed single-plane 8-bit picture exactly 15 rows high (top-down or
    // bottom-up), 16 to 4096 pixels wide, whose palette and 15 rows of pixels all lie inside the
    // resource.
    if (header.biSize != sizeof header || header.biBitCount != 8 || header.biCompression != BI_RGB ||
        header.biPlanes != 1 || header.biWidth < kImageWidth || header.biWidth > 4096 ||
        (header.biHeight != kImageHeight && header.biHeight != -kImageHeight) || colours > 256 ||
        size < bitsAt + DibRowStride(header.biWidth, 8) * kImageHeight)
        return FALSE;
    // Nothing is copied: both pointers address the resource itself. Every failed check returns
    // before here, so an earlier image stays in use.
    m_pImage = reinterpret_cast<const BITMAPINFO*>(bytes);
    m_pImageBits = bytes + bitsAt;
    m_nIDBitmap = resourceId;
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (count < 0 || (count > 0 && !ids))
        return FALSE;
    // The ids are copied, so the caller's array need not outlive the call; a count of 0 empties
    // the bar.
    m_buttons.assign(ids, ids + count);
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const
{
    // Any index outside the buttons answers ID_SEPARATOR, the same value a gap holds.
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)] : ID_SEPARATOR;
}

int CToolBar::HitTest(CPoint point) const
{
    // Repeats OnPaint's walk. With buttons {A, gap, B}, A covers x 0 to 22, the gap 23 to 30 and B
    // 31 to 53; a point in the gap answers -1.
    if (point.y < 0 || point.y >= kHeight)
        return -1;
    int left = 0;
    for (int index = 0; index < GetCount(); ++index) {
        const bool gap = m_buttons[static_cast<size_t>(index)] == ID_SEPARATOR;
        const int right = left + (gap ? kSeparatorWidth : kButtonWidth);
        if (point.x >= left && point.x < right)
            return gap ? -1 : index;
        left = right;
    }
    return -1;
}

void CToolBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(192, 192, 192));
    // The count of 16-pixel cells the bitmap holds, e.g. 160 wide gives 10; later buttons get
    // their frame but no picture.
    const int images = m_pImage ? static_cast<int>(m_pImage->bmiHeader.biWidth / kImageWidth) : 0;
    int left = 0;
    // Gaps do not advance this, so the n-th button shows the n-th cell whatever separators come
    // before it.
    int image = 0;
    for (const UINT id : m_buttons) {
        if (id == ID_SEPARATOR) {
            left += kSeparatorWidth;
            continue;
        }
        // White top and left edges with grey bottom and right edges give each button a raised
        // look.
        dc.FillSolidRect(left, 0, kButtonWidth, 1, RGB(255, 255, 255));
        dc.FillSolidRect(left, 0, 1, kHeight, RGB(255, 255, 255));
        dc.FillSolidRect(left, kHeight - 1, kButtonWidth, 1, RGB(128, 128, 128));
        dc.FillSolidRect(left + kButtonWidth - 1, 0, 1, kHeight, RGB(128, 128, 128));
        // The cell is centred: (23 - 16) / 2 = 3 pixels across and (22 - 15) / 2 = 3 down, taken
        // from x = image * 16 in the bitmap.
        if (image < images)
            dc.SetDIBitsToDevice(left + (kButtonWidth - kImageWidth) / 2, (kHeight - kImageHeight) / 2,
                                 kImageWidth, kImageHeight, image * kImageWidth, 0, 0, kImageHeight, m_pImageBits,
                                 m_pImage, DIB_RGB_COLORS);
        ++image;
        left += kButtonWidth;
    }
}

void CToolBar::OnLButtonUp(UINT, CPoint point)
{
    const int index = HitTest(point);
    // Releases over a gap or outside the bar send nothing; a command goes out on release, not on
    // press.
    if (index < 0)
        return;
    if (CWnd* target = GetOwner())
        target->SendMessage(WM_COMMAND, GetItemID(index), 0);
}

BOOL COleResizeBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    // Empty, so that it never covers the view it surrounds.
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, RECT{}, parent, id);
}

BOOL COleDropTarget::Register(CWnd* wnd)
{
    // A second Register fails even for the same window; there is no way shown to unregister.
    if (!wnd || !wnd->GetSafeHwnd() || m_pWnd)
        return FALSE;
    m_pWnd = wnd;
    return TRUE;
}

BEGIN_MESSAGE_MAP(COleIPFrameWnd, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int COleIPFrameWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    return CFrameWnd::OnCreate(createStruct);
}

void COleIPFrameWnd::OnContextHelp()
{
    // The container is one of the program's own windows here, with no help
    // mode of its own to enter: the frame's context help is all there is.
    CFrameWnd::OnContextHelp();
}

// The base places no bars and lets the activation go on.
BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*)
{
    return TRUE;
}

namespace platform {

COleIPFrameWnd* ActivateInPlace(CDocTemplate& docTemplate, CDocument& document, CWnd& container,
                                CFrameWnd& containerFrame)
{
    // The template must name an in-place frame class, and both windows must exist before anything
    // is created.
    const CRuntimeClass* frameClass = docTemplate.m_pInPlaceFrameClass;
    if (!frameClass || !container.GetSafeHwnd() || !containerFrame.GetSafeHwnd())
        return nullptr;
    CObject* object = frameClass->CreateObject();
    auto* frame = dynamic_cast<COleIPFrameWnd*>(object);
    if (!frame) {
        // The class made something that is no in-place frame; it is deleted here because no window
        // owns it yet.
        delete object;
        return nullptr;
    }
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    // Without a view class of its own for in-place use, the template's ordinary view class serves.
    context.m_pNewViewClass =
        docTemplate.m_pInPlaceViewClass ? docTemplate.m_pInPlaceViewClass : docTemplate.GetViewClass();
    context.m_pNewDocTemplate = &docTemplate;
    context.m_pCurrentFrame = frame;
    CRect client;
    // The frame is sized to the container's client area as it is now.
    container.GetClientRect(&client);
    // A frame that cannot be made has deleted itself (PostNcDestroy).
    if (!frame->CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &container, AFX_IDW_PANE_FIRST,
                             &context))
        return nullptr;
    // The document window is a frame only in containers that show several documents.
    if (!frame->OnCreateControlBars(&containerFrame, dynamic_cast<CFrameWnd*>(&container))) {
        // The window exists by now, so destroying it leaves no child frame behind in the
        // container.
        frame->DestroyWindow();
        return nullptr;
    }
    // Runs last, after the view and control bars exist, so the view's first update sees the
    // finished frame.
    frame->InitialUpdateFrame(&document, TRUE);
    return frame;
}

}  // namespace platform
