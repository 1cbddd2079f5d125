// The toolkit services that start-up does not need (audio output, printing)
// live in small shared modules beside the executable, so that their libraries
// load only when the program first plays a sound or prints. This header is
// all a module and the layer share: plain types and Qt's widgets only.
#pragma once

#include <cstddef>
#include <string>

class QWidget;

namespace platform {

// Plays PCM samples from memory, asynchronously; a new sound cuts off the one
// before. The caller keeps the samples alive until Stop or the next Play.
class IAudioModule {
public:
    enum class Result { playing, noDevice, unsupported };
    virtual ~IAudioModule() = default;
    virtual Result Play(const unsigned char* samples, size_t size, int sampleRate, int channels,
                        int bitsPerSample) = 0;
    virtual void Stop() = 0;
};

// One printer and its jobs. Pages are 32-bit RGB rasters, rows packed.
class IPrinterModule {
public:
    struct Page {
        int width = 0;
        int height = 0;
        int dotsPerInch = 0;
    };
    enum class Choice { chosen, cancelled, noPrinter };
    virtual ~IPrinterModule() = default;
    // A PDF path writes the job there without a dialog; empty prints on the
    // printer chosen last, asking with the print dialog when `askUser`.
    virtual bool Setup(const std::string& pdfPath, int dotsPerInch, QWidget* owner, bool askUser, Page* page) = 0;
    virtual bool PrintPage(const void* pixels, int width, int height) = 0;
    virtual bool EndJob(bool completed) = 0;
    // Print Setup: the printer and page the next jobs start from.
    virtual Choice ChoosePrinter(QWidget* owner) = 0;
};

// What each module exports, unmangled.
using AudioModuleFactory = IAudioModule* (*)();
using PrinterModuleFactory = IPrinterModule* (*)();
inline constexpr const char* kAudioModuleFile = "libdizado_audio.so";
inline constexpr const char* kAudioModuleSymbol = "dizado_make_audio_module";
inline constexpr const char* kPrintModuleFile = "libdizado_print.so";
inline constexpr const char* kPrintModuleSymbol = "dizado_make_printer_module";

// Opens the module `file` beside the executable (once; it stays open) and
// answers its `symbol`, or null with the reason in `why`.
void* ModuleSymbol(const char* file, const char* symbol, std::string* why);

}  // namespace platform
