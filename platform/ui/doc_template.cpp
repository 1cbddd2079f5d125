/*
 * Document templates link a document class, frame and view classes, and a newline-separated
 * resource string. CreateNewDocument instantiates the document class and ties the document to its
 * template. Frames are created, updated and closed through one process-wide IDocumentFrames set by
 * SetDocumentFrames; without one, frame creation succeeds and the initial update calls each view's
 * OnInitialUpdate. CSingleDocTemplate keeps at most one document and reuses it for every
 * OpenDocumentFile, which asks to save changes, then opens or starts a document and undoes what it
 * made when that fails.
 */
#include "platform/ui/doc_template.h"

#include <new>

#include "platform/core/exceptions.h"
#include "platform/core/hooks.h"
#include "platform/ui/document.h"
#include "platform/ui/view.h"

namespace platform {
namespace {
IDocumentFrames*& FramesSlot()
{
    // Stays null until SetDocumentFrames; the caller keeps ownership of the object.
    static IDocumentFrames* frames = nullptr;
    return frames;
}
}  // namespace

IDocumentFrames* SetDocumentFrames(IDocumentFrames* frames)
{
    IDocumentFrames* previous = FramesSlot();
    FramesSlot() = frames;
    return previous;
}

IDocumentFrames* GetDocumentFrames()
{
    return FramesSlot();
}
}  // namespace platform

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
    // A template without its string still works; its fields are then empty.
    m_strDocStrings.LoadString(resourceId);
}

// Skips `index` newlines and takes the text up to the next one; e.g. for "A\nB\nC" and index 1,
// start becomes 2 and end 3, giving "B". FALSE when there are fewer fields or the field is empty.
BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    text.Empty();
    int start = 0;
    for (int field = 0; field < index; ++field) {
        start = m_strDocStrings.Find('\n', start);
        if (start < 0)
            return FALSE;
        ++start;
    }
    const int end = m_strDocStrings.Find('\n', start);
    text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !text.IsEmpty();
}

void CDocTemplate::SetServerInfo(UINT idOleEmbedding, UINT idOleInPlace, const CRuntimeClass* inPlaceFrameClass,
                                 const CRuntimeClass* inPlaceViewClass)
{
    m_nIDServerResource = idOleEmbedding;
    m_nIDInPlaceResource = idOleInPlace;
    m_pInPlaceFrameClass = inPlaceFrameClass;
    m_pInPlaceViewClass = inPlaceViewClass;
}

void CDocTemplate::AddDocument(CDocument* document)
{
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    // Only clears the link when this template holds it.
    if (document->m_pDocTemplate == this)
        document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* object = nullptr;
    // A throwing constructor yields null rather than propagating.
    try {
        object = m_pDocClass->CreateObject();
    } catch (const CException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto* document = dynamic_cast<CDocument*>(object);
    // An object of the wrong class is deleted, so nothing leaks.
    if (!document) {
        delete object;
        return nullptr;
    }
    AddDocument(document);
    return document;
}

BOOL CDocTemplate::CreateNewFrame(CDocument* document)
{
    platform::IDocumentFrames* frames = platform::GetDocumentFrames();
    // With no frame service installed, frame creation counts as done.
    return frames ? frames->CreateFrame(*this, *document) : TRUE;
}

void CDocTemplate::InitialUpdateFrame(CDocument* document, BOOL makeVisible)
{
    if (platform::IDocumentFrames* frames = platform::GetDocumentFrames()) {
        frames->InitialUpdateFrame(*this, *document, makeVisible != FALSE);
        return;
    }
    // The views are copied first, and OnInitialUpdate is called only for those still reporting
    // this document.
    std::vector<CView*> views;
    for (POSITION position = document->GetFirstViewPosition(); position;)
        views.push_back(document->GetNextView(position));
    for (CView* view : views)
        if (view->GetDocument() == document)
            view->OnInitialUpdate();
}

void CDocTemplate::SetDefaultTitle(CDocument* document)
{
    CString title;
    if (!GetDocString(title, docName))
        title = "Untitled";
    document->SetTitle(title);
}

// The argument is ignored; documents are listed first because closing one may remove it from the
// template.
void CDocTemplate::CloseAllDocuments(BOOL)
{
    std::vector<CDocument*> documents;
    for (POSITION position = GetFirstDocPosition(); position;)
        documents.push_back(GetNextDoc(position));
    for (CDocument* document : documents)
        document->OnCloseDocument();
}

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                                       const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    delete m_pOnlyDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* document)
{
    // A second, different document is refused silently and gets no template link.
    if (m_pOnlyDoc && m_pOnlyDoc != document)
        return;
    CDocTemplate::AddDocument(document);
    m_pOnlyDoc = document;
    // The template keeps its one document for the whole run.
    document->m_bAutoDelete = FALSE;
}

void CSingleDocTemplate::RemoveDocument(CDocument* document)
{
    if (document != m_pOnlyDoc)
        return;
    CDocTemplate::RemoveDocument(document);
    m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // 1 serves only as a non-null position token; GetNextDoc returns the document once and then
    // null.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(1) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& position) const
{
    CDocument* document = position ? m_pOnlyDoc : nullptr;
    position = nullptr;
    return document;
}

void CSingleDocTemplate::DestroyDocument(CDocument* document)
{
    // The frames are closed before the document they show is deleted.
    if (platform::IDocumentFrames* frames = platform::GetDocumentFrames())
        frames->CloseFrames(*document);
    delete document;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible)
{
    CDocument* document = m_pOnlyDoc;
    bool created = false;
    if (document) {
        // A refusal to save or discard changes cancels the open.
        if (!document->SaveModified())
            return nullptr;
        // Its frame was closed: the document is shown in a new one.
        if (!document->GetFirstViewPosition() && !CreateNewFrame(document))
            return nullptr;
    } else {
        document = CreateNewDocument();
        if (!document) {
            AfxMessageBox("Unable to create the document.", MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        created = true;
        if (!CreateNewFrame(document)) {
            delete document;
            return nullptr;
        }
    }

    // A null path starts a new document; the default title is set before OnNewDocument so that it
    // can change it.
    if (!path) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            if (created)
                DestroyDocument(document);
            return nullptr;
        }
    } else {
        // The path is copied: it may be the document's own, which the open changes.
        const CString target(path);
        const BOOL wasModified = document->IsModified();
        // The flag is cleared so that a failed open shows whether it touched the document.
        document->SetModifiedFlag(FALSE);
        if (!document->OnOpenDocument(target)) {
            // On failure a created document is destroyed; an untouched existing one gets its old
            // flag back; one left modified by the failed load is reset to an empty new document.
            if (created) {
                DestroyDocument(document);
            } else if (!document->IsModified()) {
                document->SetModifiedFlag(wasModified);
            } else {
                SetDefaultTitle(document);
                document->OnNewDocument();
            }
            return nullptr;
        }
        document->SetPathName(target, TRUE);
    }
    // Runs after both a new document and an open, so the views are always refreshed.
    InitialUpdateFrame(document, makeVisible);
    return document;
}
