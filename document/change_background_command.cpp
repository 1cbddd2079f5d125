/*
 * Keeps the background image path, tiling and colour found when the command is made, lets the user
 * choose a new background in Do, and on each Toggle swaps the kept values with the document's, so
 * the same fields serve undo and redo. Do and Toggle both snapshot the whole background first, and
 * a change that throws puts it back before rethrowing.
 */
#include "document/change_background_command.h"

#include <utility>

#include "document/dizado_doc.h"
#include "document/document_services.h"

namespace {

// The document's background as a command finds it, to be put back whole
// should a change fail part way.
struct Background {
    explicit Background(CDizadoDoc* document)
        : path(document->GetBackgroundImagePath()),
          tiled(document->IsBackgroundTiled() ? TRUE : FALSE),
          colour(document->GetBackgroundRGB()),
          baseplate(document->IsBaseplateShown() ? TRUE : FALSE)
    {
    }

    // Only fields that differ are changed; any exception restarts the whole pass, and after two
    // failed passes it gives up quietly, since it runs from catch handlers and must not throw.
    void PutBack(CDizadoDoc* document) const noexcept
    {
        // Once more should a listener refuse the first time.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (document->GetBackgroundImagePath() != path)
                    document->ChangeBackgroundImage(path);
                if ((document->IsBackgroundTiled() ? TRUE : FALSE) != tiled)
                    document->ChangeTiled(tiled);
                if (document->GetBackgroundRGB() != colour)
                    document->ChangeBackgroundColor(&colour);
                if ((document->IsBaseplateShown() ? TRUE : FALSE) != baseplate)
                    document->OnShowBaseplate();
                return;
            } catch (...) {
            }
        }
    }

    CString path;
    BOOL tiled;
    COLORREF colour;
    BOOL baseplate;
};

}  // namespace

CChangeBackgroundCommand::CChangeBackgroundCommand(CDizadoDoc* document)
    : CBrickCommand(labelBackground),
      m_pDocument(document),
      m_strImagePath(document->GetBackgroundImagePath()),
      m_bTiled(document->IsBackgroundTiled()),
      m_color(document->GetBackgroundRGB())
{
}

void CChangeBackgroundCommand::Do()
{
    BackgroundChoice choice;
    choice.colour = m_pDocument->GetBackgroundRGB();
    choice.baseplate = m_pDocument->IsBaseplateShown();
    // A cancelled choice returns before SetPerformed, so the command stays unperformed.
    if (!GetDocumentShell()->ChooseBackground(m_pOwnerWindow, choice))
        return;

    const Background before(m_pDocument);
    try {
        m_pDocument->ChangeBackgroundImage(choice.path);
        m_pDocument->ChangeTiled(TRUE);
        // Both sides are reduced to TRUE or FALSE, so two different nonzero BOOLs do not count as
        // a difference and call OnShowBaseplate.
        if ((choice.baseplate ? TRUE : FALSE) != (m_pDocument->IsBaseplateShown() ? TRUE : FALSE))
            m_pDocument->OnShowBaseplate();
        // The chosen colour is applied only when no image path was chosen.
        if (choice.path.IsEmpty())
            m_pDocument->ChangeBackgroundColor(&choice.colour);
    } catch (...) {
        before.PutBack(m_pDocument);
        throw;
    }
    SetPerformed(1);
}

void CChangeBackgroundCommand::Toggle()
{
    Background before(m_pDocument);
    try {
        m_pDocument->ChangeBackgroundImage(m_strImagePath);
        m_pDocument->ChangeTiled(m_bTiled);
        m_pDocument->ChangeBackgroundColor(&m_color);
    } catch (...) {
        before.PutBack(m_pDocument);
        throw;
    }
    // The values found before this swap become the ones the next Toggle restores; before is not
    // read again, so its path can be moved.
    m_strImagePath = std::move(before.path);
    m_bTiled = before.tiled;
    m_color = before.colour;
    CBrickCommand::Toggle();
}
