// The program's entry: the application object does the rest.
#include "model/kit_preload.h"
#include "platform/ui/win_app.h"
#include "shell/dizado_app.h"

namespace {
CDizadoApp theApp;
}

int main(int argc, char** argv)
{
    // The kits are scanned while the toolkit starts.
    PreloadKits(platform::ProgramFolder());
    struct Released {
        ~Released() { DropPreloadedKits(); }
    } released;
    return platform::RunApplication(argc, argv);
}
