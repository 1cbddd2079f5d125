/*
 * Parses an in-memory RIFF/WAVE image into its PCM format and sample range, and plays it through
 * an audio module that is loaded on first use. ParseWave walks the chunks and returns the offset
 * and size of the data chunk. QtAudioOutput::Play checks the image and keeps it. It then starts it
 * at once, or, before the module is loaded, queues a single start on the event loop. Start hands
 * the samples to the module and drops the wave unless the module reports playing.
 * InstallAudioOutput creates the one output, registers it with SetSoundOutput, and unregisters and
 * deletes it when the application is about to quit.
 */
#include "platform/ui/audio_output.h"

#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QTimer>

#include "platform/ui/backend_modules.h"

namespace platform {
namespace {

// Reads four bytes as a little-endian value with byte 0 lowest: bytes 01 02 00 00 give 513.
uint32_t Le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The 16-bit form of Le32: bytes 10 00 give 16.
uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Prints the no-device notice at most once per process, however many sounds fail for want of a
// device.
void SayThereIsNoSound()
{
    static bool said = false;
    if (said)
        return;
    said = true;
    std::fprintf(stderr, "%s\n", kNoSoundNotice);
}

}  // namespace

// Gives a format only when a PCM fmt chunk with 1 or 2 channels, 4000 to 192000 Hz and 8 or 16
// bits comes before the data chunk. A missing header, a chunk running past the end, or reaching
// the end without data gives nullopt.
std::optional<WaveFormat> ParseWave(const unsigned char* bytes, size_t size)
{
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // The RIFF size may claim less than the resource holds, never more; it
    // counts the "WAVE" tag, so below 4 the image ends before its own tag.
    const size_t riffEnd = static_cast<size_t>(Le32(bytes + 4)) + 8;
    if (riffEnd < 12)
        return std::nullopt;
    // The walk stops at whichever comes first, the RIFF end or the buffer end: with a 100-byte
    // buffer and a RIFF size of 50 (end 58), bytes past 58 are ignored.
    const size_t end = riffEnd < size ? riffEnd : size;
    WaveFormat format;
    bool haveFormat = false;
    size_t offset = 12;
    // Each chunk starts with an 8-byte header, a 4-byte tag and a 4-byte length. The test
    // subtracts instead of adding, so offset + 8 cannot overflow.
    while (end - offset >= 8) {
        const unsigned char* chunk = bytes + offset;
        const size_t length = Le32(chunk + 4);
        if (length > end - offset - 8)
            return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || Le16(chunk + 8) != 1)  // PCM only
                return std::nullopt;
            format.channels = Le16(chunk + 10);
            format.sampleRate = static_cast<int>(Le32(chunk + 12));
            // In the standard fmt body, channels sit at byte 2, the rate at 4 and bits per sample
            // at 14; after the 8-byte chunk header these are chunk offsets 10, 12 and 22.
            format.bitsPerSample = Le16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || format.channels < 1 || format.channels > 2 || format.sampleRate < 4000 ||
                format.sampleRate > 192000 || (format.bitsPerSample != 8 && format.bitsPerSample != 16))
                return std::nullopt;
            const size_t frame = static_cast<size_t>(format.channels) * static_cast<size_t>(format.bitsPerSample / 8);
            format.dataOffset = offset + 8;
            // Rounds down to whole frames: stereo 16-bit frames are 4 bytes, so a 1003-byte data
            // chunk plays 1000 bytes, and one shorter than a frame gives 0, which Play ignores.
            format.dataSize = length / frame * frame;
            return format;
        }
        // Chunks are padded to an even length.
        const size_t step = 8 + length + (length & 1);
        if (step > end - offset)
            break;
        offset += step;
    }
    return std::nullopt;
}

// Loads the audio module with the first sound, so that the multimedia
// libraries stay out of start-up; a sound asked for while a window is coming
// up starts once the queue has shown it.
class QtAudioOutput : public ISoundOutput {
public:
    void Play(WaveBytes wave) override
    {
        // The current sound stops even when the new image turns out unusable, so an invalid image
        // also silences what was playing.
        Stop();
        if (!wave)
            return;
        const auto format = ParseWave(wave->data(), wave->size());
        if (!format || format->dataSize == 0)
            return;
        m_wave = std::move(wave);
        m_format = *format;
        if (m_module) {
            Start();
            return;
        }
        if (m_loadFailed)
            return;
        // The module's libraries load after the windows shown so far.
        if (!m_startQueued) {
            // However many Play calls come before the queued start runs, only one start is queued.
            // It plays whichever wave is held by then, and does nothing if Stop has cleared it.
            m_startQueued = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [this] {
                m_startQueued = false;
                Start();
            });
        }
    }

    void Stop() override
    {
        // The module is stopped before the bytes are released, because it reads the samples
        // straight from this wave.
        if (m_module)
            m_module->Stop();
        m_wave.reset();
    }

    ~QtAudioOutput() override
    {
        Stop();
        delete m_module;
    }

private:
    void Start()
    {
        if (!m_wave || !Load())
            return;
        const IAudioModule::Result result =
            m_module->Play(m_wave->data() + m_format.dataOffset, m_format.dataSize, m_format.sampleRate,
                           m_format.channels, m_format.bitsPerSample);
        if (result == IAudioModule::Result::noDevice)
            SayThereIsNoSound();
        // Only a sound that is playing keeps its bytes; on noDevice or unsupported they are
        // released at once.
        if (result != IAudioModule::Result::playing)
            m_wave.reset();
    }

    // Looks up the factory with ModuleSymbol and builds the module once. A failure is remembered,
    // so neither the load attempt nor its message is repeated.
    bool Load()
    {
        if (m_module)
            return true;
        if (m_loadFailed)
            return false;
        std::string why;
        auto make = reinterpret_cast<AudioModuleFactory>(ModuleSymbol(kAudioModuleFile, kAudioModuleSymbol, &why));
        m_module = make ? make() : nullptr;
        if (!m_module) {
            m_loadFailed = true;
            std::fprintf(stderr, "dizado: no sound: the audio module could not be loaded (%s)\n", why.c_str());
        }
        return m_module != nullptr;
    }

    WaveBytes m_wave;  // kept alive while it plays
    WaveFormat m_format;
    // Owned here and deleted in the destructor.
    IAudioModule* m_module = nullptr;
    bool m_loadFailed = false;
    bool m_startQueued = false;
};

void InstallAudioOutput()
{
    static QtAudioOutput* output = nullptr;
    // Does nothing before a QCoreApplication exists, or while an output is installed.
    if (output || !QCoreApplication::instance())
        return;
    output = new QtAudioOutput;
    SetSoundOutput(output);
    // Sinks must go before the toolkit does.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        // The output is unregistered before it is deleted, so nothing reaches it through
        // SetSoundOutput's pointer afterwards.
        SetSoundOutput(nullptr);
        delete output;
        output = nullptr;
    });
}

}  // namespace platform
