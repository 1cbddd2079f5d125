// Writes a model of the shipped kit's 2x4 bricks as a .brk file, for the
// figures of the real program on large models (scripts/view_bench.sh): rows
// of 16 bricks, 16 rows to a layer, layers on top of each other, so that a
// large model is a tower whose upper layers lie far above the window (and,
// past 2,000 layers, past the 16-bit screen range).
// Usage: model_writer COUNT PATH
#include <cstdio>
#include <cstdlib>

#include "document/dizado_doc.h"
#include "model/brick.h"
#include "model/brick_class_library.h"
#include "model/brick_group.h"

int main(int argc, char** argv)
{
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: model_writer COUNT PATH\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    CBrickClassLibrary library{CString(DIZADO_PROGRAM_FOLDER)};
    library.ScanKits();
    library.LoadPalette();
    SetBrickServices(&library);
    int written = 0;
    {
        CDizadoDoc doc;
        doc.m_bAutoDelete = FALSE;
        CBrickGroup* root = doc.GetBrickList();
        {
            CPaneHold hold(root);
            for (int i = 0; i < count; ++i)
                CBrick::Make(root, CPoint3D(4 * (i % 16), 2 * (i / 16 % 16), 3 * (i / 256)), 2009, i % 12, 0, 0);
        }
        written = doc.COleServerDoc::OnSaveDocument(argv[2]) ? root->GetBrickCount() : -1;
    }
    SetBrickServices(nullptr);
    if (written != count) {
        std::fprintf(stderr, "model_writer: %s was not written\n", argv[2]);
        return 1;
    }
    return 0;
}
