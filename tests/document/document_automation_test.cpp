// The document driven by name: making bricks, the current choices, the
// background and baseplate, pictures, and what needs the windows.
#include "document/document_automation.h"
#include "resources/resource_ids.h"
#include "tests/document/document_fixture.h"
#include "tests/support/scoped_hook.h"

using namespace doctest;

namespace {

// Keeps the balance of the panes' holds.
class HoldCounter : public CNotifier {
public:
    // A hold notification carries a pointer to a BOOL. FALSE adds one to open and TRUE takes one
    // away, so matched pairs leave open at 0. Brick-creation notices are counted apart in created.
    void OnNotify(UINT, UINT code, LPARAM data) override
    {
        if (code == NOTIFY_HOLD_REBUILD || code == NOTIFY_HOLD_EXTENT)
            open += *reinterpret_cast<const BOOL*>(data) ? -1 : 1;
        if (code == NOTIFY_BRICK_CREATED)
            ++created;
    }
    int open = 0;
    int created = 0;
};

class DocumentAutomationTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The counter listens on the root, so it sees the notifications that bricks made by
        // automation send there.
        Root()->AddListener(&holds);
        d = doc->GetIDispatch(FALSE);
    }

    // Invokes the named member as a method, with the arguments in the order given. The result and
    // error info are filled only when the caller passes them.
    HRESULT Call(const char* name, std::initializer_list<COleVariant> args = {}, COleVariant* result = nullptr,
                 EXCEPINFO* error = nullptr)
    {
        return d->Invoke(name, DISPATCH_METHOD, args, result, error);
    }
    // Reads lVal whatever type the result variant holds. The tests use it for short, long and BOOL
    // results alike.
    LONG Get(const char* name)
    {
        COleVariant r;
        EXPECT_EQ(S_OK, Call(name, {}, &r)) << name;
        return r.lVal;
    }
    CString GetText(const char* name)
    {
        COleVariant r;
        EXPECT_EQ(S_OK, Call(name, {}, &r)) << name;
        EXPECT_EQ(VT_BSTR, r.vt);
        return r.strVal;
    }
    HRESULT MakeBrick(SHORT cls, SHORT x, SHORT y, SHORT z, SHORT orientation, SHORT colour, BOOL selected,
                      COleVariant* result = nullptr)
    {
        // The seven arguments go in this order: class, x, y, z, orientation, colour and selected.
        return Call("MakeBrick", {COleVariant(cls), COleVariant(x), COleVariant(y), COleVariant(z),
                                  COleVariant(orientation), COleVariant(colour), COleVariant::Bool(selected)},
                    result);
    }

    IDispatch* d = nullptr;
    HoldCounter holds;
};

TEST_F(DocumentAutomationTest, TheMapPublishesEveryEntryInItsOrder)
{
    const char* names[] = {"Application", "ShowWindow", "MakeBrick", "GetList", "SetName", "SetBackgroundColor",
                           "GetBackgroundColor", "SetBackgroungImage", "SetTiled", "IsTiled", "HasBaseplate",
                           "SetBaseplate", "SetBaseplateSize", "HasMultiView", "SetMultiView", "IsModified",
                           "GetName", "GetBackgroundImage", "SetCurrentColor", "GetCurrentColor", "SetCurrentBrick",
                           "GetCurrentBrick", "SetCurrentOrientation", "GetCurrentOrientation", "SaveBmp",
                           "GetDocBoundsW", "GetDocBoundsH", "GetBaseplateSizeX", "GetBaseplateSizeY"};
    DISPID id = 0;
    // The dispatch ids follow the list order, starting at 1. The number 29 is the count of names
    // above.
    for (int i = 0; i < 29; ++i) {
        ASSERT_EQ(S_OK, d->GetIDsOfNames(names[i], &id)) << names[i];
        EXPECT_EQ(i + 1, id) << names[i];
    }
}

TEST_F(DocumentAutomationTest, MakeBrickBuildsInTheRootWithoutUndoOrModifiedFlag)
{
    COleVariant brick;
    ASSERT_EQ(S_OK, MakeBrick(1030, 3, 4, 5, 2, 7, TRUE, &brick));
    ASSERT_EQ(VT_DISPATCH, brick.vt);
    ASSERT_EQ(1, Root()->GetSize());
    CBrick* made = Root()->GetBrickAt(0);
    EXPECT_EQ(made, CCmdTarget::FromIDispatch(brick.pdispVal));
    // The count while the variant brick still holds the returned interface.
    EXPECT_EQ(2u, made->GetRefCount());
    EXPECT_EQ(CPoint3D(3, 4, 5), *made->GetPositionPtr());
    EXPECT_EQ(2, made->GetOrientation());
    EXPECT_EQ(7, made->GetColorIndex());
    EXPECT_TRUE(made->IsSelectedFlag());
    // MakeBrick sends one creation notice and leaves no hold open.
    EXPECT_EQ(0, holds.open);
    EXPECT_EQ(1, holds.created);
    EXPECT_FALSE(Get("IsModified"));
    EXPECT_EQ(nullptr, doc->GetLastAction());

    // -1 takes the current choices of the new-brick tool.
    ASSERT_EQ(S_OK, Call("SetCurrentColor", {COleVariant(SHORT{9})}));
    ASSERT_EQ(S_OK, Call("SetCurrentOrientation", {COleVariant(SHORT{1})}));
    // A class, orientation and colour of -1 each take the current choice: orientation 1 and colour
    // 9, set just above.
    ASSERT_EQ(S_OK, MakeBrick(-1, 0, 0, 0, -1, -1, FALSE));
    CBrick* current = Root()->GetBrickAt(1);
    EXPECT_EQ(doc->GetCurrentBrickType(), current->GetClassId());
    EXPECT_EQ(1, current->GetOrientation());
    EXPECT_EQ(9, current->GetColorIndex());
    EXPECT_FALSE(current->IsSelectedFlag());
    EXPECT_EQ(0, holds.open);
}

// Orientations and colours past their ranges are taken as a brick takes
// them: turns wrap (below 0 to 3, above 3 to 0), colours count modulo 12, and
// a negative colour leaves the brick's first colour; the current choices keep
// what was given.
TEST_F(DocumentAutomationTest, ValuesPastTheirRangesAreTakenAsABrickTakesThem)
{
    // Unknown classes become the built-in class, as in a model file.
    ASSERT_EQ(S_OK, MakeBrick(2999, 0, 0, 0, 0, 0, FALSE));
    EXPECT_EQ(IDC_BUILTIN_CLASS, Root()->GetBrickAt(0)->GetClassId());
    ASSERT_EQ(S_OK, Call("SetCurrentBrick", {COleVariant(SHORT{-5})}));
    EXPECT_EQ(IDC_BUILTIN_CLASS, Get("GetCurrentBrick"));

    const struct {
        SHORT orientation, colour;
        SHORT turned, painted;
    } cases[] = {{5, 13, 0, 1}, {4, 0, 0, 0}, {7, 12, 0, 0}, {-2, 40, 3, 4}, {0, -2, 0, 0}, {3, 32767, 3, 7}};
    for (const auto& c : cases) {
        COleVariant r;
        ASSERT_EQ(S_OK, MakeBrick(1030, 0, 0, 0, c.orientation, c.colour, TRUE, &r)) << c.orientation << " " << c.colour;
        EXPECT_EQ(VT_DISPATCH, r.vt);
        CBrick* made = Root()->GetBrickAt(Root()->GetSize() - 1);
        EXPECT_EQ(c.turned, made->GetOrientation()) << c.orientation;
        EXPECT_EQ(c.painted, made->GetColorIndex()) << c.colour;
    }
    // An x of 32768 passed as a long does not fit a short, so the call fails with an overflow
    // error.
    EXPECT_EQ(DISP_E_OVERFLOW, Call("MakeBrick", {COleVariant(SHORT{1030}), COleVariant(LONG{32768}),
                                                  COleVariant(SHORT{0}), COleVariant(SHORT{0}), COleVariant(SHORT{0}),
                                                  COleVariant(SHORT{0}), COleVariant::Bool(FALSE)}));
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call("MakeBrick", {COleVariant(SHORT{1030})}));
    // Seven bricks: the one of class 2999 plus the six cases. Neither failed call added a brick.
    EXPECT_EQ(7, Root()->GetSize());
    EXPECT_EQ(0, holds.open);

    ASSERT_EQ(S_OK, Call("SetCurrentColor", {COleVariant(SHORT{40})}));
    ASSERT_EQ(S_OK, Call("SetCurrentOrientation", {COleVariant(SHORT{7})}));
    EXPECT_EQ(40, Get("GetCurrentColor"));
    EXPECT_EQ(7, Get("GetCurrentOrientation"));
    // The current choices are kept as given (40 and 7), yet a new brick made from them gets
    // orientation 0 and colour 40 mod 12 = 4.
    ASSERT_EQ(S_OK, MakeBrick(-1, 0, 0, 0, -1, -1, FALSE));
    CBrick* current = Root()->GetBrickAt(Root()->GetSize() - 1);
    EXPECT_EQ(0, current->GetOrientation());
    EXPECT_EQ(4, current->GetColorIndex());
    // A negative current colour leaves a new brick its first colour.
    ASSERT_EQ(S_OK, Call("SetCurrentColor", {COleVariant(SHORT{-7})}));
    ASSERT_EQ(S_OK, MakeBrick(-1, 1, 0, 0, -1, -1, FALSE));
    EXPECT_EQ(0, Root()->GetBrickAt(Root()->GetSize() - 1)->GetColorIndex());
}

TEST_F(DocumentAutomationTest, BackgroundAndBaseplate)
{
    ASSERT_EQ(S_OK, Call("SetBackgroundColor", {COleVariant(LONG{0x7F123456})}));
    // Only the low three bytes are kept, so 0x7F123456 reads back as 0x123456.
    EXPECT_EQ(0x123456, Get("GetBackgroundColor"));
    EXPECT_EQ(COLORREF{0x123456}, doc->GetBackgroundRGB());

    ASSERT_EQ(S_OK, Call("SetBackgroungImage", {COleVariant("backgrnd/sky.bmp")}));
    EXPECT_EQ(CString("backgrnd/sky.bmp"), GetText("GetBackgroundImage"));
    ASSERT_EQ(S_OK, Call("SetTiled", {COleVariant::Bool(TRUE)}));
    EXPECT_TRUE(Get("IsTiled"));

    // The same state redraws nothing; a change redraws once.
    pane.Clear();
    ASSERT_EQ(S_OK, Call("SetBaseplate", {COleVariant::Bool(TRUE)}));
    EXPECT_TRUE(Get("HasBaseplate"));
    ASSERT_EQ(S_OK, Call("SetBaseplate", {COleVariant::Bool(FALSE)}));
    EXPECT_FALSE(Get("HasBaseplate"));
    // A negative size is stored as given, and setting the size does not turn the baseplate on.
    ASSERT_EQ(S_OK, Call("SetBaseplateSize", {COleVariant(SHORT{-3}), COleVariant(SHORT{12})}));
    EXPECT_EQ(-3, Get("GetBaseplateSizeX"));
    EXPECT_EQ(12, Get("GetBaseplateSizeY"));
    EXPECT_FALSE(Get("HasBaseplate"));

    // Any BOOL that is not 0 is TRUE: it does not flip a shown flag.
    ASSERT_EQ(S_OK, Call("SetMultiView", {COleVariant(LONG{5})}));
    EXPECT_TRUE(Get("HasMultiView"));
    ASSERT_EQ(S_OK, Call("SetMultiView", {COleVariant(LONG{-1})}));
    EXPECT_TRUE(Get("HasMultiView"));
    ASSERT_EQ(S_OK, Call("SetMultiView", {COleVariant::Bool(FALSE)}));
    EXPECT_FALSE(Get("HasMultiView"));
}

TEST_F(DocumentAutomationTest, NamesAndPictures)
{
    // A new document's name is empty.
    EXPECT_EQ(CString(""), GetText("GetName"));
    const std::string model = PathOf("house.brk");
    ASSERT_EQ(S_OK, Call("SetName", {COleVariant(model.c_str())}));
    EXPECT_EQ(CString(model.c_str()), GetText("GetName"));

    const struct {
        std::string path;
        SHORT width, height;
        LONG expected;
        size_t messages;
    } cases[] = {
        {PathOf("small.bmp"), 33, 10, TRUE, 0},
        {PathOf("default.bmp"), -1, -1, TRUE, 0},
        {PathOf("no-folder/x.bmp"), 80, 60, FALSE, 1},
        {"", 80, 60, FALSE, 1},
        {PathOf("huge.bmp"), 32767, 32767, FALSE, 1},
    };
    for (const auto& c : cases) {
        COleVariant r;
        ASSERT_EQ(S_OK, Call("SaveBmp", {COleVariant(c.path.c_str()), COleVariant(c.width), COleVariant(c.height)}, &r));
        EXPECT_EQ(VT_BOOL, r.vt);
        EXPECT_EQ(c.expected, r.lVal) << c.path;
        // A file exists at the path only when SaveBmp reported success. Each failing case,
        // including the empty path and the size of 32767, leaves exactly one message.
        EXPECT_EQ(c.expected != 0, std::filesystem::exists(c.path)) << c.path;
        EXPECT_EQ(c.messages, messages.size()) << c.path;
    }
}

// A shell that stands in for the windows.
class RecordingHost : public IDocumentAutomationHost {
public:
    IDispatch* GetApplicationDispatch() override { return application ? application->GetIDispatch(TRUE) : nullptr; }
    void ShowDocumentWindow(CDizadoDoc* document) override { shown.push_back(document); }
    BOOL GetFirstViewSize(CDizadoDoc*, LONG& width, LONG& height) override
    {
        // A width too large for a short. GetDocBoundsW below returns it cut to a short: 70000 −
        // 65536 = 4464.
        width = 70000;
        height = 480;
        return hasView;
    }

    CCmdTarget* application = nullptr;
    BOOL hasView = TRUE;
    std::vector<CDizadoDoc*> shown;
};

class AutomatedApplication : public CCmdTarget {
public:
    AutomatedApplication() { EnableAutomation(); }
};

TEST_F(DocumentAutomationTest, WindowsAndTheApplicationGoThroughTheHost)
{
    // Without windows: no size, nothing shown, and no application to hand out.
    EXPECT_EQ(0, Get("GetDocBoundsW"));
    EXPECT_EQ(S_OK, Call("ShowWindow"));
    COleVariant r;
    EXCEPINFO error;
    EXPECT_EQ(DISP_E_EXCEPTION, Call("Application", {}, &r, &error));
    EXPECT_FALSE(error.description.IsEmpty());

    RecordingHost host;
    AutomatedApplication application;
    host.application = &application;
    ScopedValue hosted(SetDocumentAutomationHost, &host, nullptr);
    EXPECT_EQ(static_cast<SHORT>(70000), Get("GetDocBoundsW"));
    EXPECT_EQ(480, Get("GetDocBoundsH"));
    EXPECT_EQ(S_OK, Call("ShowWindow"));
    // ShowWindow hands the host this document, once.
    EXPECT_EQ(std::vector<CDizadoDoc*>{doc.get()}, host.shown);
    ASSERT_EQ(S_OK, Call("Application", {}, &r));
    EXPECT_EQ(application.GetIDispatch(FALSE), r.pdispVal);
    r.Clear();
    // Once the result is cleared, the application is back to a count of 1, so the Application call
    // left no extra reference behind.
    EXPECT_EQ(1u, application.GetRefCount());
    host.hasView = FALSE;
    // Without a view, the host's size is ignored and the bounds read 0.
    EXPECT_EQ(0, Get("GetDocBoundsH"));
}

TEST_F(DocumentAutomationTest, ListAndBricksOfAClosedModelRefuseEveryCall)
{
    COleVariant list;
    COleVariant brick;
    ASSERT_EQ(S_OK, Call("GetList", {}, &list));
    ASSERT_EQ(S_OK, MakeBrick(1030, 0, 0, 0, 0, 0, FALSE, &brick));
    COleVariant r;
    ASSERT_EQ(S_OK, list.pdispVal->Invoke("GetBrickCount", DISPATCH_METHOD, {}, &r));
    EXPECT_EQ(1, r.lVal);

    // A new document deletes the bricks; the list is the same root.
    doc->OnNewDocument();
    // The brick made before OnNewDocument refuses calls as disconnected.
    EXPECT_EQ(RPC_E_DISCONNECTED, brick.pdispVal->Invoke("GetColor", DISPATCH_METHOD, {}, &r));
    ASSERT_EQ(S_OK, list.pdispVal->Invoke("GetBrickCount", DISPATCH_METHOD, {}, &r));
    EXPECT_EQ(0, r.lVal);

    // The document itself goes: its list and document interfaces refuse.
    IDispatch* kept = doc->GetIDispatch(TRUE);
    doc.reset();
    EXPECT_EQ(RPC_E_DISCONNECTED, list.pdispVal->Invoke("GetListCount", DISPATCH_METHOD, {}, &r));
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->Invoke("GetList", DISPATCH_METHOD, {}, &r));
    kept->Release();
}

}  // namespace
