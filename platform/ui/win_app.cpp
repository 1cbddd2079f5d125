/*
 * Supplies the application object's base behaviour and the start-up path. RunApplication starts
 * the toolkit and installs audio, message boxes and the clipboard; it then fills in the command
 * line and program folder and calls InitInstance, followed by either Run or ExitInstance. The
 * recent-file list lives in m_recent under one path spelling: LoadStdProfileSettings reads it from
 * the profile, the File menu and the recent-file hook update it, and ExitInstance writes it back.
 * The profile is opened lazily through Profile. Message boxes, idle updates and window queries are
 * answered with Qt widgets.
 */
#include "platform/ui/win_app.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/core/cmd_ui.h"
#include "platform/core/find_file.h"
#include "platform/core/hooks.h"
#include "platform/core/profile.h"
#include "platform/core/resources.h"
#include "platform/core/user_paths.h"
#include "platform/ui/audio_output.h"
#include "platform/ui/dialog.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/print.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/toolkit_clipboard.h"
#include "platform/ui/window_peer.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnUpdateRecentFile)
END_MESSAGE_MAP()

namespace {

constexpr const char* kRecentSection = "Recent File List";

// One spelling for every file the list holds, as the file system names it:
// a model saved as "folder\name.brk" and opened as "folder/name.brk" is one
// entry.
CString RecentSpelling(const char* path)
{
    std::filesystem::path native(platform::NativePath(path));
    std::error_code error;
    if (native.is_relative()) {
        std::filesystem::path whole = std::filesystem::absolute(native, error);
        if (!error)
            native = whole;
    }
    return CString(native.lexically_normal().string().c_str());
}

// Sends WM_IDLEUPDATECMDUI to the window and then, recursively, to each child. A handler may
// destroy windows, so the peer is watched with a QPointer, and the children are collected as
// guarded pointers before recursing; a child destroyed meanwhile is then skipped instead of being
// walked through a changed sibling chain.
void SendIdleUpdate(CWnd* wnd)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    QPointer<platform::WindowPeer> alive(wnd->GetSafeHwnd());
    wnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    if (!alive || !alive->Owner())
        return;
    std::vector<QPointer<platform::WindowPeer>> children;
    for (CWnd* child = wnd->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        children.emplace_back(child->GetSafeHwnd());
    for (const auto& child : children)
        if (child && child->Owner())
            SendIdleUpdate(child->Owner());
}

// Guarded pointer that turns null by itself when the noted peer is destroyed.
QPointer<platform::WindowPeer>& NotedActive()
{
    static QPointer<platform::WindowPeer> active;
    return active;
}

}  // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : "") {}

// The application owns every template given to AddDocTemplate.
CWinApp::~CWinApp()
{
    for (CDocTemplate* docTemplate : m_templates)
        delete docTemplate;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

// Returns TRUE only for the first idle pass (count 0 or less), which is also the only pass that
// refreshes command states.
BOOL CWinApp::OnIdle(LONG count)
{
    if (count <= 0) {
        SendIdleUpdate(m_pMainWnd);
        return TRUE;
    }
    return FALSE;
}

// Writes File1..FileN for every slot up to m_nMaxRecent, passing null for slots past the end of
// the list, so slots left from an earlier, longer list are written as well.
int CWinApp::ExitInstance()
{
    if (m_nMaxRecent > 0) {
        for (UINT i = 0; i < m_nMaxRecent; ++i) {
            CString key;
            key.Format("File%u", i + 1);
            WriteProfileString(kRecentSection, key, i < m_recent.size() ? m_recent[i].c_str() : nullptr);
        }
    }
    return CWinThread::ExitInstance();
}

// Keeps the arguments after argv[0], skipping null entries.
void CWinApp::SetCommandLine(int argc, const char* const* argv)
{
    m_args.clear();
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            m_args.emplace_back(argv[i]);
}

// The parser expects an argv-shaped array whose first entry is a program name, so a fixed name is
// put back in front. The pointers into m_args stay valid for the call, and the parsed result is
// also kept in m_cmdInfo.
void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    std::vector<const char*> argv{"dizado"};
    for (const CString& arg : m_args)
        argv.push_back(arg.c_str());
    ::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), info);
    m_cmdInfo = info;
}

// Takes ownership of the template. The first template also installs window document frames when
// none are set.
void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (!docTemplate)
        return;
    if (!platform::GetDocumentFrames())
        platform::SetDocumentFrames(platform::WindowDocumentFrames());
    m_templates.push_back(docTemplate);
}

// Only the first template is asked to open the file.
CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    CDocTemplate* docTemplate = GetFirstDocTemplate();
    if (!docTemplate)
        return nullptr;
    CDocument* document = docTemplate->OpenDocumentFile(path);
    // Listed under the name the document took: a file it would not take as
    // its own (it opened as something else) is no recent model.
    if (document && path && *path && !document->GetPathName().IsEmpty())
        AddToRecentFileList(document->GetPathName());
    return document;
}

void CWinApp::OnFileNew()
{
    if (CDocTemplate* docTemplate = GetFirstDocTemplate())
        docTemplate->OpenDocumentFile(nullptr);
}

// Programs give File Open their own browser; the base has none.
void CWinApp::OnFileOpen() {}

void CWinApp::OnFilePrintSetup()
{
    if (platform::IPrintBackend* backend = platform::GetPrintBackend())
        backend->ChoosePrinter(m_pMainWnd);
}

BOOL CWinApp::OnOpenRecentFile(UINT id)
{
    const size_t index = id - ID_FILE_MRU_FILE1;
    if (id < ID_FILE_MRU_FILE1 || index >= m_recent.size())
        return FALSE;
    // The path is copied because a successful open adds it to the recent list, which erases and
    // reinserts entries of m_recent and would leave a reference dangling.
    const CString path = m_recent[index];
    if (OpenDocumentFile(path))
        return TRUE;
    // The file has gone or cannot be read (the open said so): it leaves the list.
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), path), m_recent.end());
    return FALSE;
}

void CWinApp::OnUpdateRecentFile(CCmdUI* cmdUI)
{
    // The subtraction is unsigned, so an id below ID_FILE_MRU_FILE1 wraps to a huge index and is
    // disabled. With 3 entries, FILE1 to FILE1+2 are enabled and FILE1+3 is not.
    cmdUI->Enable(cmdUI->m_nID - ID_FILE_MRU_FILE1 < m_recent.size());
}

// Names only the part of the help path after its last '/'.
void CWinApp::WinHelp(DWORD_PTR, UINT)
{
    CString text("There is no help viewer here, so help cannot be shown");
    const int slash = m_pszHelpFilePath.ReverseFind('/');
    const CString file = slash >= 0 ? m_pszHelpFilePath.Mid(slash + 1) : m_pszHelpFilePath;
    if (!file.IsEmpty())
        text += " (the help file " + file + " needs one)";
    text += ". The README that comes with the program tells how it works.";
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

// With a live main window, close goes through its WM_CLOSE handling; without one, the quit message
// is posted directly.
void CWinApp::OnAppExit()
{
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_CLOSE);
    else
        PostQuitMessage(0);
}

// The limit is clamped to the number of MRU command ids. Stored entries are respelled and
// deduplicated, and the hook lets code outside the application add files to the list through
// AfxGetApp.
void CWinApp::LoadStdProfileSettings(UINT maxRecent)
{
    m_nMaxRecent = std::min<UINT>(maxRecent, ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1);
    m_recent.clear();
    for (UINT i = 0; i < m_nMaxRecent; ++i) {
        CString key;
        key.Format("File%u", i + 1);
        const CString stored = GetProfileString(kRecentSection, key);
        // Only what could be a path: a line of the profile may hold anything.
        if (stored.IsEmpty() || stored.GetLength() >= 4096 || stored.Find('\n') >= 0)
            continue;
        const CString path = RecentSpelling(stored);
        if (std::find(m_recent.begin(), m_recent.end(), path) == m_recent.end())
            m_recent.push_back(path);
    }
    platform::SetRecentFileHook([](const char* path) {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
    });
}

// Moves the entry to the front and trims the tail. Example with a maximum of 3: [A,B,C] plus B
// gives [B,A,C]; then adding D gives [D,B,A], and C drops off.
void CWinApp::AddToRecentFileList(const char* path)
{
    if (m_nMaxRecent == 0 || !path || !*path)
        return;
    const CString entry = RecentSpelling(path);
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), entry), m_recent.end());
    m_recent.insert(m_recent.begin(), entry);
    if (m_recent.size() > m_nMaxRecent)
        m_recent.resize(m_nMaxRecent);
}

void CWinApp::RemoveFromRecentFileList(const char* path)
{
    if (!path || !*path)
        return;
    const CString entry = RecentSpelling(path);
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), entry), m_recent.end());
}

void CWinApp::SetDialogBkColor(COLORREF background, COLORREF)
{
    platform::SetDialogBackground(background);
}

// A new profile object is made when there is none or when the wanted path differs from the open
// one, so a changed m_pszProfileName takes effect on the next call.
CPrivateProfile& CWinApp::Profile()
{
    const std::string path = m_pszProfileName.IsEmpty() ? platform::DefaultProfilePath()
                                                         : std::string(m_pszProfileName.c_str());
    if (!m_profile || m_profile->GetPath() != path) {
        // The folder of the default profile may not exist yet.
        if (m_pszProfileName.IsEmpty())
            platform::MakeFolders(platform::ConfigFolder());
        m_profile = std::make_unique<CPrivateProfile>(path);
    }
    return *m_profile;
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    return Profile().GetProfileString(section, entry, defaultValue);
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    return Profile().GetProfileInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    return Profile().WriteProfileString(section, entry, value);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value)
{
    return Profile().WriteProfileInt(section, entry, value);
}

// Null when the current thread object is not a CWinApp.
CWinApp* AfxGetApp()
{
    return dynamic_cast<CWinApp*>(AfxGetThread());
}

namespace platform {

namespace {

std::shared_ptr<QSemaphore>& FontsReadAhead()
{
    static std::shared_ptr<QSemaphore> read;
    return read;
}

}  // namespace

// Runs once. The font family query goes to Qt's global thread pool, and the semaphore is released
// when it finishes. The lambda holds the shared_ptr, so the semaphore outlives any reset of the
// static.
void ReadFontsAhead()
{
    if (FontsReadAhead())
        return;
    EnsureToolkit();
    auto read = std::make_shared<QSemaphore>();
    FontsReadAhead() = read;
    QThreadPool::globalInstance()->start([read] {
        QFontDatabase::families();
        read->release();
    });
}

// Cuts the executable path at its last '/'. The result is empty when the path cannot be had or the
// only slash is the first character.
CString ProgramFolder()
{
    char path[4096] = {};
    if (GetModuleFileNameA(nullptr, path, sizeof path) == 0)
        return CString();
    CString folder(path);
    const int slash = folder.ReverseFind('/');
    return slash > 0 ? folder.Left(slash) : CString();
}

// Locals are destroyed in reverse order, so the clipboard is uninstalled first and then the font
// reader is waited for, up to 5000 ms. When InitInstance fails, the main window is destroyed and
// ExitInstance's result is returned.
int RunApplication(int argc, char** argv)
{
    StartToolkit(argc, argv);
    // A program that read the fonts ahead does not end under the reader.
    struct FontsRead {
        ~FontsRead()
        {
            if (FontsReadAhead())
                FontsReadAhead()->tryAcquire(1, 5000);
        }
    } fontsReadFirst;
    InstallAudioOutput();
    InstallMessageBoxes();
    CWinApp* app = AfxGetApp();
    // Without an application object, the program ends with 1 before any clipboard is installed.
    if (!app)
        return 1;
    InstallToolkitClipboard();
    struct ClipboardScope {
        ~ClipboardScope() { UninstallToolkitClipboard(); }
    } clipboardScope;
    app->SetCommandLine(argc, argv);
    if (app->m_strProgramFolder.IsEmpty())
        app->m_strProgramFolder = ProgramFolder();
    if (!app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

void InstallMessageBoxes()
{
    // Without a screen a shown window is seen by no one.
    SetWindowOnScreenHook([] {
        // The hook reports false without a QApplication, on the offscreen and minimal platforms,
        // or when no top-level widget is visible.
        if (!qApp)
            return false;
        const QString system = QGuiApplication::platformName();
        if (system == QLatin1String("offscreen") || system == QLatin1String("minimal"))
            return false;
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) { return window->isVisible(); });
    });
    SetMessageBoxHook([](const std::string& text, const std::string& caption, UINT type) -> int {
        EnsureToolkit();
        QString title = QString::fromUtf8(caption.c_str());
        if (title.isEmpty())
            if (CWinApp* app = AfxGetApp())
                title = QString::fromUtf8(app->m_pszAppName.c_str());
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(QString::fromUtf8(text.c_str()));
        // Bits 0xF0 of the type pick the icon and bits 0x0F pick the buttons; any other button
        // code gets a single OK.
        switch (type & 0xF0) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        // The buttons carry the system's fixed texts, whatever the language
        // of the desktop.
        struct Choice {
            const char* text;
            int answer;
            QMessageBox::ButtonRole role;
        };
        std::vector<Choice> choices;
        switch (type & 0x0F) {
        case MB_OKCANCEL:
            choices = {{"OK", IDOK, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}};
            break;
        case MB_YESNO:
            choices = {{"Yes", IDYES, QMessageBox::YesRole}, {"No", IDNO, QMessageBox::NoRole}};
            break;
        case MB_YESNOCANCEL:
            choices = {{"Yes", IDYES, QMessageBox::YesRole},
                       {"No", IDNO, QMessageBox::NoRole},
                       {"Cancel", IDCANCEL, QMessageBox::RejectRole}};
            break;
        default:
            choices = {{"OK", IDOK, QMessageBox::AcceptRole}};
            break;
        }
        std::vector<std::pair<QAbstractButton*, int>> buttons;
        for (const Choice& choice : choices)
            buttons.emplace_back(box.addButton(QString::fromUtf8(choice.text), choice.role), choice.answer);
        // The first button, OK or Yes, is the default.
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front().first));
        // Escape answers Cancel where there is one, else the only or last button.
        const bool hasCancel = (type & 0x0F) == MB_OKCANCEL || (type & 0x0F) == MB_YESNOCANCEL;
        // MB_YESNO gets no Escape button. If the box closes with no listed button clicked, the
        // answer is IDCANCEL where there is a Cancel, otherwise the last button's answer, for
        // example IDNO.
        box.setEscapeButton(hasCancel || buttons.size() == 1 ? buttons.back().first : nullptr);
        ModalScope modal;
        box.exec();
        for (const auto& [button, answer] : buttons)
            if (box.clickedButton() == button)
                return answer;
        return hasCancel ? IDCANCEL : buttons.back().second;
    });
}

// Lists only top-level widgets that are WindowPeers with an owning CWnd.
std::vector<CWnd*> TopLevelWindows()
{
    std::vector<CWnd*> windows;
    if (!qApp)
        return windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* peer = dynamic_cast<WindowPeer*>(widget); peer && peer->Owner())
            windows.push_back(peer->Owner());
    return windows;
}

// The noted window is the fallback ActiveWindow uses when Qt reports no active window.
void NoteActiveWindow(CWnd* top)
{
    NotedActive() = top ? top->GetSafeHwnd() : nullptr;
}

// Qt's active window wins. The noted one counts only while its peer is alive, owned and visible.
CWnd* ActiveWindow()
{
    if (qApp)
        if (QWidget* active = QApplication::activeWindow())
            if (auto* peer = dynamic_cast<WindowPeer*>(active); peer && peer->Owner())
                return peer->Owner();
    WindowPeer* noted = NotedActive().data();
    return noted && noted->Owner() && noted->isVisible() ? noted->Owner() : nullptr;
}

}  // namespace platform
