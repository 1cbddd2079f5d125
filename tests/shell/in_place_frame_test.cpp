// A model edited in place: a small container (a frame with a document window
// inside it) embeds the in-place frame, which holds the isometric pane and
// puts its toolbar in the container's frame.
#include <gtest/gtest.h>

#include <set>

#include "document/dizado_doc.h"
#include "document/document_services.h"
#include "model/brick.h"
#include "model/brick_class_library.h"
#include "model/kit_list.h"
#include "platform/ui/app.h"
#include "platform/ui/doc_template.h"
#include "resources/resource_ids.h"
#include "shell/in_place_frame.h"
#include "shell/kid_frame.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/synthetic_input.h"
#include "views/iso_brick_pane.h"

namespace {

class Shell : public CHeadlessDocumentShell {};

// A frame whose toolbar cannot be put in the container.
class NoBarsFrame : public CInPlaceFrame {
    DECLARE_DYNCREATE(NoBarsFrame)
public:
    BOOL OnCreateControlBars(CFrameWnd*, CFrameWnd*) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(NoBarsFrame, CInPlaceFrame)

// The container's own frame, kept by the test rather than deleting itself.
class ContainerFrame : public CFrameWnd {
protected:
    // Left empty so that destroying the window in TearDown does not free an object that is a
    // member of the fixture.
    void PostNcDestroy() override {}
};

class InPlaceFrame : public ::testing::Test {
protected:
    // The brick class library is scanned and given its palette before it is registered as the
    // brick services, and both services are in place before the template opens the document.
    void SetUp() override
    {
        classes.ScanKits();
        classes.LoadPalette();
        SetBrickServices(&classes);
        SetDocumentShell(&shell);
        platform::EnsureToolkit();
        // No frame of its own: the document lives only in the container. An
        // application started earlier in the process has put window frames in.
        previousFrames = platform::SetDocumentFrames(nullptr);
        // Opened with FALSE and with no document frames set, so the template makes only the
        // document here; its pane is created later by the in-place activation.
        doc = dynamic_cast<CDizadoDoc*>(docTemplate.OpenDocumentFile(nullptr, FALSE));
        ASSERT_NE(doc, nullptr);
        // The 4 given here is the bitmap id that the first test expects on the toolbar; the
        // in-place frame class is swapped per test by later calls.
        docTemplate.SetServerInfo(5, 4, RUNTIME_CLASS(CInPlaceFrame));

        // The container is a 640 by 480 frame holding a 400 by 300 child at (40, 60) with id 1;
        // the in-place frame is expected to match the child's client size.
        ASSERT_TRUE(containerFrame.Create(nullptr, "Container", WS_OVERLAPPEDWINDOW, RECT{0, 0, 640, 480}));
        ASSERT_TRUE(containerDoc.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{40, 60, 440, 360},
                                        &containerFrame, 1));
        containerFrame.ShowWindow(SW_SHOW);
        // Lets creation and showing settle before any test activates, so later grabs and sizes see
        // the finished windows.
        platform::ProcessPendingEvents();
    }
    void TearDown() override
    {
        // Non-null only after a successful Activate that a test did not end itself.
        if (frame)
            frame->DestroyWindow();
        // The child goes before its parent frame, then the document is closed, and the services
        // are cleared in the reverse order of SetUp.
        containerDoc.DestroyWindow();
        containerFrame.DestroyWindow();
        docTemplate.CloseAllDocuments(FALSE);
        platform::ProcessPendingEvents();
        // Puts back the frames that were in place before this test, so later tests in the process
        // see them again.
        platform::SetDocumentFrames(previousFrames);
        SetDocumentShell(nullptr);
        SetBrickServices(nullptr);
    }
    CInPlaceFrame* Activate()
    {
        // Kept in the fixture so that TearDown can destroy it; the dynamic_cast gives null when
        // the template made a frame that is not a CInPlaceFrame, so a failed activation leaves
        // nothing to clean up.
        frame = dynamic_cast<CInPlaceFrame*>(
            platform::ActivateInPlace(docTemplate, *doc, containerDoc, containerFrame));
        platform::ProcessPendingEvents();
        return frame;
    }
    // Finds the button's x offset by adding item widths from the left until the id matches. For
    // example, the third item 57637 comes after two buttons, so the click lands at 2 *
    // kButtonWidth + 5. An id that is not on the bar gives the sum of all widths, which is past
    // the last item.
    void ClickToolbarButton(UINT id)
    {
        CToolBar& bar = frame->GetToolBar();
        int left = 0;
        for (int index = 0; index < bar.GetCount(); ++index) {
            const bool gap = bar.GetItemID(index) == ID_SEPARATOR;
            if (bar.GetItemID(index) == id)
                break;
            left += gap ? CToolBar::kSeparatorWidth : CToolBar::kButtonWidth;
        }
        const POINT point{left + 5, 5};
        // Press, then release, at the same point; only the press carries MK_LBUTTON, as a real
        // click would.
        platform::SendMouseInput(&bar, platform::MouseAction::Press, platform::MouseButton::Left, point, MK_LBUTTON,
                                 0);
        platform::SendMouseInput(&bar, platform::MouseAction::Release, platform::MouseButton::Left, point, 0, 0);
        platform::ProcessPendingEvents();
    }

    CBrickClassLibrary classes{CString(DIZADO_PROGRAM_FOLDER)};
    Shell shell;
    CWinThread app;
    CSingleDocTemplate docTemplate{IDR_MAINFRAME, RUNTIME_CLASS(CDizadoDoc), RUNTIME_CLASS(CKidFrame),
                                   RUNTIME_CLASS(CIsoBrickPane)};
    ContainerFrame containerFrame;
    CWnd containerDoc;
    CDizadoDoc* doc = nullptr;
    CInPlaceFrame* frame = nullptr;
    platform::IDocumentFrames* previousFrames = nullptr;
};

TEST_F(InPlaceFrame, HoldsThePaneInsideTheContainerWithItsBars)
{
    ASSERT_NE(Activate(), nullptr);
    // The frame lives inside the container's document window and fills its client area exactly.
    EXPECT_EQ(frame->GetParent(), &containerDoc);
    CRect inner, outer;
    frame->GetClientRect(&inner);
    containerDoc.GetClientRect(&outer);
    EXPECT_EQ(inner.Size(), outer.Size());

    auto* pane = dynamic_cast<CIsoBrickPane*>(frame->GetActiveView());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetParent(), frame);
    EXPECT_EQ(pane->GetDocument(), doc);

    // The resize bar is a child of the frame under the standard id, and the frame itself is
    // registered as the drop target.
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_RESIZE_BAR), &frame->GetResizeBar());
    EXPECT_EQ(frame->GetDropTarget().GetRegisteredWindow(), frame);

    CToolBar& bar = frame->GetToolBar();
    // The toolbar is parented to the container's frame but owned by the in-place frame, so its
    // commands still reach this frame.
    EXPECT_EQ(bar.GetParent(), &containerFrame);
    EXPECT_EQ(bar.GetDlgCtrlID(), AFX_IDW_TOOLBAR);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(bar.GetOwner(), frame);
    EXPECT_EQ(bar.GetBitmapID(), 4u);
    // 57635 and 57637 are the buttons that the cut and paste test clicks.
    const std::vector<UINT> expected{57635, 57634, 57637, ID_SEPARATOR, 57664, 57669};
    std::vector<UINT> buttons;
    for (int index = 0; index < bar.GetCount(); ++index)
        buttons.push_back(bar.GetItemID(index));
    EXPECT_EQ(buttons, expected);
    // Each button shows its picture: the Cut button's face is not one colour.
    const platform::Surface shown = platform::GrabPresented(&bar);
    // Samples a 16 by 15 block starting 3 pixels into the first button; a flat fill would give a
    // single colour.
    std::set<COLORREF> cutColours;
    for (int y = 3; y < 18; ++y)
        for (int x = 3; x < 19; ++x)
            cutColours.insert(shown.GetPixel(x, y));
    EXPECT_GT(cutColours.size(), 1u);

    // Ending the activation takes the toolbar out of the container's frame.
    frame->DestroyWindow();
    // Cleared so that TearDown does not destroy the window a second time.
    frame = nullptr;
    platform::ProcessPendingEvents();
    // Only the toolbar goes; the container's document window survives the end of the activation.
    EXPECT_EQ(containerFrame.GetDlgItem(AFX_IDW_TOOLBAR), nullptr);
    EXPECT_NE(containerDoc.GetSafeHwnd(), nullptr);
}

TEST_F(InPlaceFrame, PaneDrawsTheModelInsideTheContainer)
{
    ASSERT_NE(Activate(), nullptr);
    // A snapshot of the empty model, compared pixel by pixel with the snapshot taken once a brick
    // is added.
    const platform::Surface empty = platform::GrabPresented(&containerDoc);
    CBrick::Make(doc->GetBrickList(), CPoint3D(2, 2, 0), 2009, 1, 0, 0);
    doc->UpdateAllViews(nullptr);
    // The update, invalidation and event pass make the repaint happen before the second grab.
    frame->GetActiveView()->Invalidate();
    platform::ProcessPendingEvents();
    const platform::Surface built = platform::GrabPresented(&containerDoc);
    // Equal sizes keep the pixel loop in bounds for both surfaces.
    ASSERT_EQ(built.Width(), empty.Width());
    ASSERT_EQ(built.Height(), empty.Height());
    int changed = 0;
    for (int y = 0; y < built.Height(); ++y)
        for (int x = 0; x < built.Width(); ++x)
            changed += built.GetPixel(x, y) != empty.GetPixel(x, y);
    EXPECT_GT(changed, 50);
}

TEST_F(InPlaceFrame, ToolbarCutAndPasteActOnTheSelection)
{
    ASSERT_NE(Activate(), nullptr);
    // One selected brick and one unselected: cut should remove only the first, so the count goes
    // from 2 to 1, and paste brings it back to 2.
    CBrick::Make(doc->GetBrickList(), CPoint3D(2, 2, 0), 2009, 1, 0, 0)->SetSelected(TRUE);
    CBrick::Make(doc->GetBrickList(), CPoint3D(6, 1, 0), 2007, 3, 0, 0);
    ASSERT_EQ(doc->GetBrickList()->GetBrickCount(), 2);

    ClickToolbarButton(57635);
    EXPECT_EQ(doc->GetBrickList()->GetBrickCount(), 1);
    ClickToolbarButton(57637);
    EXPECT_EQ(doc->GetBrickList()->GetBrickCount(), 2);
}

TEST_F(InPlaceFrame, HelpCommandsReachTheApplicationsHelp)
{
    ASSERT_NE(Activate(), nullptr);
    // Help index, using help, help, default help, context help: each asks the
    // application's help, which says that it has no viewer.
    for (const UINT id : {57666u, 57668u, 57670u, 57671u, 57669u}) {
        // A fresh recorder per command, so each id must raise exactly one box of its own.
        MessageBoxRecorder boxes;
        // TRUE means that the frame's command routing handled the id.
        EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
        ASSERT_EQ(boxes.texts.size(), 1u) << id;
        EXPECT_NE(boxes.texts[0].find("help"), std::string::npos) << boxes.texts[0];
    }
}

TEST_F(InPlaceFrame, NoActivationWithoutAWorkingInPlaceFrame)
{
    // With no frame class, or a class that is not a CInPlaceFrame, the activation returns null.
    docTemplate.SetServerInfo(5, 4, nullptr);
    EXPECT_EQ(Activate(), nullptr);
    docTemplate.SetServerInfo(5, 4, RUNTIME_CLASS(CFrameWnd));
    EXPECT_EQ(Activate(), nullptr);
    // A failed control-bar step fails the activation and leaves no pane behind.
    docTemplate.SetServerInfo(5, 4, RUNTIME_CLASS(NoBarsFrame));
    EXPECT_EQ(Activate(), nullptr);
    // After the failed control-bar step, the document has no view and the container has no child
    // window left.
    EXPECT_EQ(doc->GetFirstViewPosition(), nullptr);
    EXPECT_EQ(containerDoc.GetWindow(GW_CHILD), nullptr);
}

}  // namespace
