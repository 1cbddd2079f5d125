#include "platform/ui/dbus/automation_server.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>

#include <sys/stat.h>

#include "platform/ui/dbus/automation_bus.h"

namespace platform {

namespace {
std::unique_ptr<CAutomationBus>& ServingBus()
{
    // Stopped by the program before its loop goes; never at exit, when the
    // toolkit's bus connections may already be gone (an X server that died
    // ends the program through exit()).
    static auto* bus = new std::unique_ptr<CAutomationBus>;
    return *bus;
}
std::function<void()>& BusLostHook()
{
    static std::function<void()> lost;
    return lost;
}
}  // namespace

bool SessionBusAnnounced()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    // A desktop's user bus may be known only by its socket.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat info {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

BOOL StartAutomationServing(const char* progId, IDispatch* root, CString& problem)
{
    if (ServingBus())
        return TRUE;
    QString why;
    ServingBus() = CAutomationBus::OnSessionBus(progId, root, why);
    if (!ServingBus()) {
        problem = why.isEmpty() ? "No D-Bus session bus to serve automation on." : why.toUtf8().constData();
        return FALSE;
    }
    ServingBus()->SetLostHandler([] {
        if (const std::function<void()> lost = BusLostHook())
            lost();
    });
    return TRUE;
}

std::function<void()> SetAutomationBusLostHook(std::function<void()> lost)
{
    std::function<void()> previous = std::move(BusLostHook());
    BusLostHook() = std::move(lost);
    return previous;
}

bool AutomationServerAnswers(const char* progId)
{
    if (!SessionBusAnnounced())
        return false;
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    // The name alone may be left to a program that no longer reads its
    // messages; the bus library of a live one answers a ping by itself.
    const QDBusMessage ping =
        QDBusMessage::createMethodCall(CAutomationBus::BusName(progId), CAutomationBus::RootPath(progId),
                                       QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    return session.call(ping, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void StopAutomationServing()
{
    ServingBus().reset();
}

}  // namespace platform
