// The audio module: the toolkit's multimedia output behind IAudioModule.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtGlobal>

#include <memory>

#include "platform/ui/backend_modules.h"

namespace {

// The toolkit's own line when no sound server answers names a library, not
// the cause; the program says it in words instead, once.
QtMessageHandler g_nextHandler = nullptr;

void DropSoundServerNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("PulseAudioService:")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

class QtAudioModule : public platform::IAudioModule {
public:
    QtAudioModule() { g_nextHandler = qInstallMessageHandler(DropSoundServerNoise); }
    ~QtAudioModule() override { Stop(); }

    Result Play(const unsigned char* samples, size_t size, int sampleRate, int channels, int bitsPerSample) override
    {
        Stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return Result::noDevice;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return Result::unsupported;
        // The sink reads the caller's samples while they play.
        m_samples = QByteArray::fromRawData(reinterpret_cast<const char*>(samples), static_cast<qsizetype>(size));
        m_buffer = std::make_unique<QBuffer>(&m_samples);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->start(m_buffer.get());
        return Result::playing;
    }

    void Stop() override
    {
        if (m_sink) {
            m_sink->stop();
            m_sink.reset();
        }
        m_buffer.reset();
        m_samples.clear();
    }

private:
    QByteArray m_samples;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};

}  // namespace

extern "C" Q_DECL_EXPORT platform::IAudioModule* dizado_make_audio_module()
{
    return new QtAudioModule;
}
