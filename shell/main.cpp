// The program's entry: the application object does the rest.
#include "model/kit_preload.h"
#include "platform/ui/win_app.h"
#include "shell/dizado_app.h"

namespace {
CDizadoApp theApp;
}

int main(int argc, char** argv)
{
    // The kits are opened while the toolkit starts; the scan finds them open.
    PreloadKitLibraries(platform::ProgramFolder());
    struct Released {
        ~Released() { ReleasePreloadedKits(); }
    } released;
    return platform::RunApplication(argc, argv);
}
