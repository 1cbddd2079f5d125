/*
 * Implements the frame window that holds a document's view, shows its title and routes commands,
 * along with the IDocumentFrames that templates use to make frames. Creation runs LoadFrame, then
 * Create, then OnCreate, then OnCreateClient, then CreateView, with the CCreateContext carrying
 * the view class and document down the chain. InitialUpdateFrame runs once views exist: it picks
 * the active view, sends the initial updates and shows the frame. WindowFrames finds a document's
 * frames through the parent frames of its views. Closing goes through the document when frames are
 * installed, so that closing the document destroys its frames.
 */
#include "platform/ui/frame_wnd.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/cursor.h"
#include "platform/ui/document.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
    ON_COMMAND(ID_HELP_USING, OnHelpUsing)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
END_MESSAGE_MAP()

namespace {

// The size a frame gets when it is created with an empty rectangle.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

}  // namespace

namespace {

// The help engine's commands (HELP_CONTEXT, HELP_INDEX, HELP_HELPONHELP).
constexpr UINT kHelpContext = 0x0001;
constexpr UINT kHelpIndex = 0x0003;
constexpr UINT kHelpOnHelp = 0x0004;

// Nothing happens when there is no application object.
void AskHelp(DWORD_PTR data, UINT command)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(data, command);
}

}  // namespace

void CFrameWnd::OnHelp()
{
    // Both help and the help index open the index.
    AskHelp(0, kHelpIndex);
}

void CFrameWnd::OnHelpIndex()
{
    AskHelp(0, kHelpIndex);
}

void CFrameWnd::OnHelpUsing()
{
    AskHelp(0, kHelpOnHelp);
}

void CFrameWnd::OnContextHelp()
{
    AskHelp(0, kHelpContext);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    CString title;
    // Only the first field of the resource string, up to the newline, becomes the title:
    // "Editor\nDoc" gives "Editor".
    if (resourceId && title.LoadString(resourceId)) {
        const int newline = title.Find('\n');
        if (newline >= 0)
            title = title.Left(newline);
    }
    m_strTitle = title;
    // The empty rectangle leaves the placement to Create.
    if (!Create(nullptr, title, style, RECT{}, parent, nullptr, 0, context))
        return FALSE;
    // The frame's icon is the icon resource of the same id, when there is one.
    if (resourceId)
        if (HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(resourceId)))
            SetIcon(icon, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCTSTR, DWORD, CCreateContext* context)
{
    if (windowName)
        m_strTitle = windowName;
    RECT place = rect;
    if (IsRectEmpty(&place)) {
        place = RECT{0, 0, kDefaultWidth, kDefaultHeight};
        // Made at the size it is shown at: its surfaces and layout once.
        platform::EnsureToolkit();
        // Only a maximized frame takes the screen's available area; any other frame is 800 by 600
        // at the origin.
        if (QScreen* screen = (style & WS_MAXIMIZE) ? QGuiApplication::primaryScreen() : nullptr) {
            const QRect area = screen->availableGeometry();
            place = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
        }
    }
    // WS_CHILD is removed, so a frame is never made as a child window, even when it has a parent.
    return CWnd::Create(className, windowName, style & ~WS_CHILD, place, parent, 0, context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    auto* context = createStruct ? static_cast<CCreateContext*>(createStruct->lpCreateParams) : nullptr;
    // A frame whose client cannot be made fails creation as a whole.
    if (!OnCreateClient(createStruct, context))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    if (context && context->m_pNewViewClass)
        return CreateView(context) != nullptr;
    // A frame with no view class still succeeds, just with no view.
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (!context || !context->m_pNewViewClass || !context->m_pNewViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)))
        return nullptr;
    // The class may yield an object that is not a window; it is deleted and no view results.
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    RECT client;
    // The new view fills the frame's client area.
    GetClientRect(&client);
    // A view that cannot be made has deleted itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, id, context))
        return nullptr;
    return view;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* previous = m_pViewActive;
    if (view == previous)
        return;
    // The new view is recorded before the old one hears of its deactivation; with notify off, only
    // the pointer changes.
    m_pViewActive = view;
    if (notify && previous)
        previous->OnActivateView(FALSE, view, previous);
    if (notify && view) {
        view->OnActivateView(TRUE, view, previous);
        view->SetFocus();
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible)
{
    // The frame's first view of the document becomes the active one.
    if (!m_pViewActive && document) {
        // Only views whose parent frame is this one are considered.
        for (POSITION position = document->GetFirstViewPosition(); position;) {
            CView* view = document->GetNextView(position);
            if (view->GetParentFrame() == this) {
                SetActiveView(view, FALSE);
                break;
            }
        }
    }
    if (document) {
        // A copy, since OnInitialUpdate may change the view list; each view is checked again
        // before it is updated.
        std::vector<CView*> views;
        for (POSITION position = document->GetFirstViewPosition(); position;)
            views.push_back(document->GetNextView(position));
        for (CView* view : views)
            if (view->GetParentFrame() == this && view->GetDocument() == document)
                view->OnInitialUpdate();
    }
    OnUpdateFrameTitle(TRUE);
    if (makeVisible) {
        ActivateFrame();
        if (m_pViewActive)
            m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
    }
}

void CFrameWnd::ActivateFrame(int command)
{
    // -1 means a plain SW_SHOW.
    ShowWindow(command == -1 ? SW_SHOW : command);
}

void CFrameWnd::RecalcLayout()
{
    RECT client;
    GetClientRect(&client);
    // Only the active view is resized to fill the client area.
    if (m_pViewActive && m_pViewActive->GetSafeHwnd())
        m_pViewActive->MoveWindow(&client, TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* document = GetActiveDocument();
    if (addToTitle && document && !document->GetTitle().IsEmpty())
        SetWindowText(m_strTitle.IsEmpty() ? document->GetTitle() : m_strTitle + " - " + document->GetTitle());
    else
        SetWindowText(m_strTitle);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The active view (and through it the document), the frame, the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    // Handlers are tried in order: the active view, the frame itself, then the application thread.
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinThread* application = AfxGetThread();
    return application && application->OnCmdMsg(id, code, extra, handlerInfo);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CFrameWnd::OnClose()
{
    CDocument* document = GetActiveDocument();
    // A failed or refused save cancels the close.
    if (document && !document->SaveModified())
        return;
    if (document && platform::GetDocumentFrames()) {
        // Closing the document destroys its frames, this one among them:
        // nothing of this object may be touched afterwards.
        document->OnCloseDocument();
        return;
    }
    // With no document, or no installed frames, the frame destroys only itself.
    DestroyWindow();
}

void CFrameWnd::OnSetFocus(CWnd* oldWnd)
{
    // Focus goes on to the active view while it has a window.
    if (m_pViewActive && m_pViewActive->GetSafeHwnd())
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(oldWnd);
}

void CFrameWnd::PostNcDestroy()
{
    // Frames must therefore live on the heap.
    delete this;
}

// --- Frames of the document templates ------------------------------------------------------

namespace platform {

namespace {

// Creates frames from the template's runtime classes and reaches existing frames through the
// document's views.
class WindowFrames : public IDocumentFrames {
public:
    bool CreateFrame(CDocTemplate& docTemplate, CDocument& document) override
    {
        const CRuntimeClass* frameClass = docTemplate.GetFrameClass();
        // A template without a frame class counts as a success that shows nothing.
        if (!frameClass)
            return true;
        CObject* object = frameClass->CreateObject();
        auto* frame = dynamic_cast<CFrameWnd*>(object);
        if (!frame) {
            delete object;
            return false;
        }
        CCreateContext context;
        context.m_pCurrentDoc = &document;
        context.m_pNewViewClass = docTemplate.GetViewClass();
        context.m_pNewDocTemplate = &docTemplate;
        context.m_pCurrentFrame = frame;
        // A frame that cannot be made has deleted itself (PostNcDestroy).
        if (!frame->LoadFrame(docTemplate.GetResourceID(), WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
            return false;
        // The first frame made becomes the thread's main window.
        if (CWinThread* thread = AfxGetThread(); thread && !thread->m_pMainWnd)
            thread->m_pMainWnd = frame;
        return true;
    }

    void InitialUpdateFrame(CDocTemplate&, CDocument& document, bool makeVisible) override
    {
        for (CFrameWnd* frame : FramesOf(document))
            frame->InitialUpdateFrame(&document, makeVisible);
    }

    void CloseFrames(CDocument& document) override
    {
        for (CFrameWnd* frame : FramesOf(document))
            frame->DestroyWindow();
    }

private:
    // A frame holding several views of the document appears only once.
    static std::vector<CFrameWnd*> FramesOf(CDocument& document)
    {
        std::vector<CFrameWnd*> frames;
        for (POSITION position = document.GetFirstViewPosition(); position;) {
            CView* view = document.GetNextView(position);
            CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
            if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
        }
        return frames;
    }
};

}  // namespace

IDocumentFrames* WindowDocumentFrames()
{
    // One shared instance that lives until the program ends.
    static WindowFrames frames;
    return &frames;
}

}  // namespace platform
