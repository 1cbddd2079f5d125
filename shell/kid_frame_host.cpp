/*
 * Routes the kid frame's requests to whichever host is installed, by default an adapter over the
 * application object. Each adapter method asks GetDizadoApp afresh on every call and, when that
 * returns null, answers null or FALSE and leaves the list box unfilled.
 */
#include "shell/kid_frame_host.h"

#include "shell/dizado_app.h"

namespace {

// Until another host is installed, the application object is the host.
class CApplicationHost : public IKidFrameHost {
public:
    CPalette* GetPalette() override
    {
        CDizadoApp* app = GetDizadoApp();
        return app ? app->GetPalette() : nullptr;
    }
    void FillBrickList(CListBox* listBox) override
    {
        if (CDizadoApp* app = GetDizadoApp())
            app->FillBrickList(listBox);
    }
    BOOL GetPrintOn() override
    {
        CDizadoApp* app = GetDizadoApp();
        return app ? app->GetPrintOn() : FALSE;
    }
    CKitList* GetKitList() override
    {
        CDizadoApp* app = GetDizadoApp();
        return app ? app->GetKitList() : nullptr;
    }
    BOOL StartsMaximized() override
    {
        CDizadoApp* app = GetDizadoApp();
        return app ? app->IsOpeningMaximized() : FALSE;
    }
};

CApplicationHost g_applicationHost;
IKidFrameHost* g_host = &g_applicationHost;

}  // namespace

IKidFrameHost* GetKidFrameHost()
{
    return g_host;
}

void SetKidFrameHost(IKidFrameHost* host)
{
    // A null host puts the built-in adapter back, which keeps GetKidFrameHost from ever returning
    // null.
    g_host = host ? host : &g_applicationHost;
}
