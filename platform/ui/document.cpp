/*
 * Implements the document: its list of views, reading and writing its file through an archive,
 * reporting failures, closing, and the close and save commands. Saving goes DoFileSave, then
 * DoSave, then OnSaveDocument, and only a successful write clears the modified flag or sets the
 * path. The recent-file and save-path hooks are process-wide slots that the public setters
 * replace. Views point back at their document, and AddView, RemoveView and DetachViews keep both
 * sides in step. OnChangedViewList closes an auto-deleting document when its last view leaves.
 */
#include "platform/ui/document.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <utility>

#include <sys/stat.h>

#include "platform/core/archive.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/find_file.h"
#include "platform/core/hooks.h"
#include "platform/core/regular_file.h"
#include "platform/core/safe_replace.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/view.h"

namespace platform {
namespace {
// A function-local static, so the slot exists on first use whatever the order of static
// initialisation.
RecentFileHook& RecentFileSlot()
{
    static RecentFileHook hook;
    return hook;
}

SavePathPromptHook& SavePathPromptSlot()
{
    static SavePathPromptHook hook;
    return hook;
}
}  // namespace

RecentFileHook SetRecentFileHook(RecentFileHook hook)
{
    // Answers the hook that was installed before, so a caller can put it back later.
    return std::exchange(RecentFileSlot(), std::move(hook));
}

SavePathPromptHook SetSavePathPromptHook(SavePathPromptHook hook)
{
    return std::exchange(SavePathPromptSlot(), std::move(hook));
}
}  // namespace platform

namespace {

// The reason of a failure, naming the document's file rather than whatever
// file the layer was working on (the temporary one, on a save), in the file
// system's spelling: the parent who reads it looks for that file.
CString DescribeFailure(const CException* error, const char* documentPath)
{
    // A null path is described as an empty one.
    const std::string native = platform::NativePath(documentPath ? documentPath : "");
    const char* path = native.c_str();
    CString reason;
    if (const auto* fileError = dynamic_cast<const CFileException*>(error)) {
        CFileException named(*fileError);
        named.m_strFileName = path;
        reason = named.Describe();
    } else if (const auto* archiveError = dynamic_cast<const CArchiveException*>(error)) {
        CArchiveException named(*archiveError);
        named.m_strFileName = path;
        reason = named.Describe();
    } else if (error) {
        reason = error->Describe();
    }
    // When there is no error, or its description is empty, a generic file failure on the
    // document's path stands in.
    if (reason.IsEmpty())
        reason = CFileException(CFileException::generic, -1, path).Describe();
    return reason;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument()
{
    // Views must not keep pointing at a deleted document, and the template must drop it from its
    // list.
    DetachViews();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title)
{
    m_strTitle = title;
}

void CDocument::SetPathName(const char* path, BOOL addToMRU)
{
    m_strPathName = path;
    const std::string& text = m_strPathName.str();
    // Either separator counts, so "C:\docs\a.txt" gets the title "a.txt"; a path with no separator
    // is its own title.
    const size_t slash = text.find_last_of("\\/");
    SetTitle(slash == std::string::npos ? text.c_str() : text.c_str() + slash + 1);
    if (addToMRU && platform::RecentFileSlot())
        platform::RecentFileSlot()(m_strPathName);
}

void CDocument::AddView(CView* view)
{
    // A view already attached here is left alone, so OnChangedViewList does not run for nothing.
    if (!view || view->m_pDocument == this)
        return;
    // Moving a view empties its old document first, and that document may close itself if this was
    // its last view.
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    auto found = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (found == m_viewList.end())
        return;
    m_viewList.erase(found);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::DetachViews()
{
    std::vector<CView*> views;
    views.swap(m_viewList);
    // The views are cleared without OnChangedViewList, so detaching never triggers a close.
    for (CView* view : views)
        view->m_pDocument = nullptr;
}

// A view position is its index plus one, so that null means past the end.
POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CView* CDocument::GetNextView(POSITION& position) const
{
    // Two views: position 1 answers view 0 and moves to 2; position 2 answers view 1 and becomes
    // null.
    const uintptr_t index = reinterpret_cast<uintptr_t>(position);
    if (index == 0 || index > m_viewList.size()) {
        position = nullptr;
        return nullptr;
    }
    position = index < m_viewList.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return m_viewList[index - 1];
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // A copy, since OnUpdate may add or remove views; a view removed meanwhile is skipped, and one
    // added meanwhile gets no update.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        if (view == sender || std::find(m_viewList.begin(), m_viewList.end(), view) == m_viewList.end())
            continue;
        view->OnUpdate(sender, hint, hintObject);
    }
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* path)
{
    CFile file;
    CFileException openError;
    struct stat status {};
    const std::string native = platform::NativePath(path);
    // A folder is turned down before opening, with the not-a-regular-file code.
    if (::stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        openError = CFileException(CFileException::generic, platform::kNotRegularFile, path);
        ReportSaveLoadException(path, &openError, FALSE);
        return FALSE;
    }
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &openError)) {
        ReportSaveLoadException(path, &openError, FALSE);
        return FALSE;
    }

    // Contents are discarded only after the file opened, so an unreadable file leaves the document
    // unchanged.
    DeleteContents();
    // The flag stays set when the read fails.
    SetModifiedFlag(TRUE);
    // Whatever Serialize raises, the half-read contents must not stay.
    auto failed = [&](const CException& error) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(path, &error, FALSE);
        return FALSE;
    };
    try {
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        // An empty file is an empty document, as the class library reads it.
        if (file.GetLength() != 0)
            Serialize(archive);
        archive.Close();
        // Closes the file without raising, after the archive has let go of it.
        file.Abort();
    } catch (const CException& error) {
        return failed(error);
    } catch (const std::bad_alloc&) {
        // Out of memory is reported as a memory failure, and any other standard exception as a
        // generic archive failure.
        return failed(CMemoryException());
    } catch (const std::exception&) {
        return failed(CArchiveException(CArchiveException::generic, path));
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* path)
{
    auto failed = [&](const CException& error) {
        ReportSaveLoadException(path, &error, TRUE);
        return FALSE;
    };
    try {
        // The archive writes into the file that ReplaceFileSafely gives the callback, and anything
        // that callback raises reaches the handlers below.
        platform::ReplaceFileSafely(path, [&](CFile& file) {
            CArchive archive(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            Serialize(archive);
            archive.Close();
        });
    } catch (const CException& error) {
        return failed(error);
    } catch (const std::bad_alloc&) {
        return failed(CMemoryException());
    } catch (const std::exception&) {
        return failed(CFileException(CFileException::generic, -1, path));
    }
    // Cleared only after a successful write.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(const char* path, const CException* error, BOOL saving)
{
    const CString text = CString(saving ? "Unable to save the file.\n" : "Unable to read the file.\n") +
                         DescribeFailure(error, path);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Hidden frames close first, then stray views are detached, and the contents are emptied before
// any deletion.
void CDocument::OnCloseDocument()
{
    // Closing the frames removes the views; that must not delete the document
    // before it is emptied.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    if (platform::IDocumentFrames* frames = platform::GetDocumentFrames())
        frames->CloseFrames(*this);
    DetachViews();
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // The object is gone after this line, so nothing may follow in this method.
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified()
{
    // A modified document is saved at once, with no question, and the save's result decides.
    if (!IsModified())
        return TRUE;
    return DoFileSave();
}

BOOL CDocument::DoSave(const char* path, BOOL replace)
{
    CString target(path);
    if (target.IsEmpty()) {
        target = m_strPathName;
        const platform::SavePathPromptHook& prompt = platform::SavePathPromptSlot();
        // The prompt starts from the current path; a missing hook, a refusal or an empty answer
        // cancels the save.
        if (!prompt || !prompt(*this, target) || target.IsEmpty())
            return FALSE;
    }
    if (!OnSaveDocument(target))
        return FALSE;
    if (replace)
        SetPathName(target, TRUE);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // With no path yet, or a read-only file, the save goes through the prompt as a Save As.
    if (m_strPathName.IsEmpty() || platform::IsReadOnlyFile(platform::NativePath(m_strPathName)))
        return DoSave(nullptr);
    const CString path(m_strPathName);
    return DoSave(path);
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    // Commands the document does not handle go on to its template.
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, handlerInfo);
}

void CDocument::OnFinalRelease()
{
    OnCloseDocument();
}

void CDocument::OnFileClose()
{
    // A failed or refused save keeps the document open.
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}
