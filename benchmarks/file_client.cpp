// Saving and opening a big model in the real program, seen from outside: a
// client of `dizado -Automation` on the session bus, the program's own
// /proc figures, and `cp` of the very file the program wrote.
// Usage:
//   file_client write PATH COUNT
//       writes a model of COUNT kit bricks (rows of 32 2x4 bricks, 32 rows to
//       a layer, layers upon layers), as a child's long work would leave it.
//   file_client run MODEL FOLDER ROUNDS
//       peak memory: the program's VmHWM after a new document, then after it
//       opened MODEL; saving: each round opens MODEL, changes its background
//       colour, names it FOLDER/saved-N.brk and asks for a new document, which
//       saves it first: the time from the call to the preview that ends the
//       save taking its place, and the program's CPU time meanwhile; then
//       `cp` of the saved file beside it, and `cp` followed by `sync` of the
//       copy (the copy on the disk, as the save leaves its file). Prints one
//       line of figures: model bytes, baseline and peak VmHWM in kB, and the
//       medians of save, cp, and cp + sync wall and CPU seconds.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kName = QStringLiteral("dizado.DodezAR");
const QString kInterface = QStringLiteral("dizado.Automation");

using Clock = std::chrono::steady_clock;

int Fail(const std::string& what)
{
    std::fprintf(stderr, "file_client: %s\n", what.c_str());
    return 1;
}

// The .brk bytes of a model, written here by hand so that the program only
// ever reads and saves it.
void Put32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, const char* tag, const std::string& data)
{
    out.append(tag, 4);
    Put32(out, static_cast<uint32_t>(data.size()));
    out += data;
}

std::string Long(uint32_t value)
{
    std::string out;
    Put32(out, value);
    return out;
}

std::string Block(const std::string& chunks)
{
    std::string out;
    Put32(out, static_cast<uint32_t>(chunks.size()));
    return out + chunks;
}

bool WriteModel(const char* path, long count)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string head = "VOSTBRK#";
    std::string settings;
    PutChunk(settings, "vers", Long(1));
    PutChunk(settings, "rev ", Long(0));
    PutChunk(settings, "mvew", Long(0));
    PutChunk(settings, "bpv?", Long(1));
    PutChunk(settings, "btil", Long(0));
    PutChunk(settings, "brgb", std::string(6, '\0'));
    PutChunk(settings, "bsiz", std::string("\0\2\0\0\0\2\0\0", 8));
    PutChunk(settings, "wpth", std::string(1, '\0'));
    std::string group;
    PutChunk(group, "bcnt", Long(static_cast<uint32_t>(count)));
    PutChunk(group, "gcnt", Long(0));
    out << head << Block(settings) << Block(group);
    for (long i = 0; i < count; ++i) {
        std::string brick;
        PutChunk(brick, "ptyp", Long(2009));
        PutChunk(brick, "pose", Long(0));
        PutChunk(brick, "angl", Long(0));
        PutChunk(brick, "colr", Long(static_cast<uint32_t>(i % 12)));
        PutChunk(brick, "pvis", Long(1));
        PutChunk(brick, "sble", Long(1));
        PutChunk(brick, "mble", Long(1));
        PutChunk(brick, "cble", Long(1));
        std::string position;
        for (long v : {4 * (i % 32), 2 * ((i / 32) % 32), 3 * (i / 1024)}) {
            position.push_back(static_cast<char>(v >> 8));
            position.push_back(static_cast<char>(v));
        }
        PutChunk(brick, "ppos", position);
        PutChunk(brick, "selc", Long(0));
        out << Block(brick);
    }
    return static_cast<bool>(out.flush());
}

// The program's CPU time in every thread, in seconds.
double CpuSeconds(long pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (in >> ns)
            total += static_cast<double>(ns) / 1e9;
    }
    return total;
}

long HighWaterKb(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

class Client {
public:
    explicit Client(QDBusConnection& bus) : m_bus(bus) {}

    bool Call(const QString& path, const QString& method, const QList<QVariant>& arguments = {},
              QString* objectPath = nullptr)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kName, path, kInterface, method);
        call.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, 600000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            m_error = method.toStdString() + ": " + reply.errorMessage().toStdString();
            return false;
        }
        if (objectPath && !reply.arguments().isEmpty())
            *objectPath = reply.arguments().first().value<QDBusObjectPath>().path();
        return true;
    }

    // A round trip after the last call: what that call left queued is done.
    void Ping()
    {
        m_bus.call(QDBusMessage::createMethodCall(kName, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
                                                  QStringLiteral("Ping")));
    }

    const std::string& Error() const { return m_error; }

private:
    QDBusConnection& m_bus;
    std::string m_error;
};

// Waits until a file of that name is moved into the watched folder.
bool WaitForMovedIn(int watch, const std::string& name, int timeoutMs)
{
    alignas(inotify_event) char buffer[4096];
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        pollfd p{watch, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0)
            continue;
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// A command run to its end: wall seconds, and CPU seconds from its own
// accounting.
bool TimeCommand(const std::vector<std::string>& command, double* wall, double* cpu)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    *wall = std::chrono::duration<double>(Clock::now() - start).count();
    *cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return true;
}

int Run(const std::string& model, const std::string& folder, int rounds)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Fail("no session bus");
    for (int i = 0; i < 1000 && !bus.interface()->isServiceRegistered(kName).value(); ++i)
        QThread::msleep(10);
    const auto pidReply = bus.interface()->servicePid(kName);
    if (!pidReply.isValid())
        return Fail("the program did not take its name");
    const long pid = static_cast<long>(pidReply.value());
    Client client(bus);

    QString document;
    if (!client.Call(QStringLiteral("/DodezAR"), QStringLiteral("NewDoc"), {}, &document))
        return Fail(client.Error());
    client.Ping();
    const long baseline = HighWaterKb(pid);

    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO) < 0)
        return Fail("cannot watch " + folder);
    long peak = -1;
    std::vector<double> saveWall, saveCpu, copyWall, copyCpu, durableWall, durableCpu;
    for (int round = 0; round < rounds; ++round) {
        if (!client.Call(QStringLiteral("/DodezAR"), QStringLiteral("Open"), {QString::fromStdString(model)}, &document))
            return Fail(client.Error());
        client.Ping();
        if (round == 0)
            peak = HighWaterKb(pid);
        const std::string saved = folder + "/saved-" + std::to_string(round) + ".brk";
        const std::string preview = "saved-" + std::to_string(round) + ".pbk";
        if (!client.Call(document, QStringLiteral("SetBackgroundColor"), {QVariant::fromValue(0x336699 + round)}) ||
            !client.Call(document, QStringLiteral("SetName"), {QString::fromStdString(saved)}))
            return Fail(client.Error());

        const double cpu0 = CpuSeconds(pid);
        const auto start = Clock::now();
        QDBusPendingCall reply = bus.asyncCall(
            QDBusMessage::createMethodCall(kName, QStringLiteral("/DodezAR"), kInterface, QStringLiteral("NewDoc")),
            600000);
        if (!WaitForMovedIn(watch, preview, 600000))
            return Fail("the save did not end with its preview");
        saveWall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        saveCpu.push_back(CpuSeconds(pid) - cpu0);
        reply.waitForFinished();
        if (reply.isError())
            return Fail("NewDoc: " + reply.error().message().toStdString());

        // `cp` as it is, then the same copy put on the disk as the save puts
        // its file (`sync FILE` is one fsync of it): the durable copy.
        const std::string copy = folder + "/copy-" + std::to_string(round) + ".brk";
        double wall = 0, cpu = 0, syncWall = 0, syncCpu = 0;
        if (!TimeCommand({"cp", saved, copy}, &wall, &cpu))
            return Fail("cp failed");
        if (!TimeCommand({"sync", "--", copy}, &syncWall, &syncCpu))
            return Fail("sync failed");
        copyWall.push_back(wall);
        copyCpu.push_back(cpu);
        durableWall.push_back(wall + syncWall);
        durableCpu.push_back(cpu + syncCpu);
        // The same bricks and settings: the same length, whatever the colour.
        std::error_code error;
        if (std::filesystem::file_size(saved, error) != std::filesystem::file_size(model, error))
            return Fail("the saved model is not the model opened");
        for (const std::string& file : {saved, copy, folder + "/" + preview})
            std::filesystem::remove(file);
    }
    std::error_code error;
    std::printf("%lld %ld %ld %.4f %.4f %.4f %.4f %.4f %.4f\n",
                static_cast<long long>(std::filesystem::file_size(model, error)), baseline, peak, Median(saveWall),
                Median(saveCpu), Median(copyWall), Median(copyCpu), Median(durableWall), Median(durableCpu));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
        return WriteModel(argv[2], std::atol(argv[3])) ? 0 : Fail("cannot write the model");
    if (argc == 5 && std::strcmp(argv[1], "run") == 0) {
        QCoreApplication app(argc, argv);
        return Run(argv[2], argv[3], std::max(1, std::atoi(argv[4])));
    }
    return Fail("usage: file_client write PATH COUNT | run MODEL FOLDER ROUNDS");
}
