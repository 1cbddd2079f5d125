// The document's objects on a private session bus, driven as another program
// would: paths for objects, typed arguments, introspection, releases, and
// calls that must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include "document/brick_command.h"
#include "document/dizado_doc.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "platform/core/hooks.h"
#include "platform/ui/app.h"
#include "platform/ui/dbus/automation_bus.h"
#include "tests/support/skip.h"

namespace {

// Both come from the same name the fixture starts its bus with, so every Call below reaches that
// bus and its root object.
const QString kBusName = CAutomationBus::BusName("DodezAR");
const QString kRoot = CAutomationBus::RootPath("DodezAR");

// Each test gets a daemon of its own, two named connections to it (server exports the document,
// client calls it as an outside program would), a fresh document and a bus started on it.
class AutomationBusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One QCoreApplication serves the whole suite and is made only when none exists yet.
        if (!QCoreApplication::instance()) {
            // Static because QCoreApplication keeps using argc and argv after its constructor
            // returns.
            static int argc = 1;
            static char name[] = "dbus_tests";
            static char* argv[] = {name, nullptr};
            s_app = new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override
    {
        // A machine without the daemon skips the test rather than failing it.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            DIZADO_SKIP("no dbus-daemon on the PATH (scripts/setup-debian.sh installs it)");
        // With --print-address the daemon writes its address as the first line of its output;
        // --nofork keeps it a child process, so TearDown can kill it.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        // The empty loop waits until a whole line is readable, or until five seconds pass with
        // nothing new.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        // The two connection names must differ, or Qt would hand back one shared connection; the
        // client's unique name is what the bus counts references under.
        server = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("server")));
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        ASSERT_TRUE(server->isConnected());
        ASSERT_TRUE(client->isConnected());
        // Any box the document shows is answered with IDOK at once instead of blocking the test;
        // the old hook is put back in TearDown.
        m_oldBox = platform::SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });
        doc = std::make_unique<CDizadoDoc>();
        bus = std::make_unique<CAutomationBus>(*server);
        // Start claims kBusName on the server connection and takes a reference to the document's
        // dispatch object.
        ASSERT_TRUE(bus->Start("DodezAR", doc->GetIDispatch(FALSE)));
    }

    void TearDown() override
    {
        // The bus goes before the document it holds a reference to, and the connections before the
        // daemon they are connected to.
        bus.reset();
        doc.reset();
        platform::SetMessageBoxHook(m_oldBox);
        client.reset();
        server.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    QDBusMessage Call(const QString& path, const QString& member, const QVariantList& args = {},
                      const QString& interface = QLatin1String(CAutomationBus::kInterface), QDBusConnection* from = nullptr)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kBusName, path, interface, member);
        call.setArguments(args);
        // BlockWithGui keeps running the event loop while it waits, which the server connection in
        // this same thread needs in order to answer; five seconds is the timeout.
        return (from ? from : client.get())->call(call, QDBus::BlockWithGui, 5000);
    }
    // The first argument of a reply, or an empty QVariant when there is none; an error reply fails
    // the expectation and prints its message.
    QVariant One(const QDBusMessage& reply)
    {
        EXPECT_EQ(QDBusMessage::ReplyMessage, reply.type()) << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }
    QString Path(const QDBusMessage& reply) { return One(reply).value<QDBusObjectPath>().path(); }
    // The standard Properties.Get, with an empty interface name, and the QDBusVariant it returns
    // unwrapped.
    QVariant Property(const QString& path, const QString& name)
    {
        return One(Call(path, QStringLiteral("Get"), {QString(), name}, QStringLiteral("org.freedesktop.DBus.Properties")))
            .value<QDBusVariant>()
            .variant();
    }
    // Six int16 values and a boolean, in that order; the same numbers sent as plain ints are
    // refused, as the first case of CallsAreCheckedLikeFileInput shows.
    static QVariantList Brick(short cls, short x, short y, short z, short orientation, short colour, bool selected)
    {
        return {QVariant::fromValue(cls), QVariant::fromValue(x), QVariant::fromValue(y), QVariant::fromValue(z),
                QVariant::fromValue(orientation), QVariant::fromValue(colour), selected};
    }

    std::unique_ptr<QDBusConnection> server;
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<CDizadoDoc> doc;
    std::unique_ptr<CAutomationBus> bus;
    QString address;

    QProcess m_daemon;

private:
    static inline QCoreApplication* s_app = nullptr;
    platform::MessageBoxHook m_oldBox;
};

TEST_F(AutomationBusTest, ABuildingClientGetsPathsAndPlainValues)
{
    // A new brick comes back as an object path under the root.
    const QString brick = Path(Call(kRoot, QStringLiteral("MakeBrick"), Brick(1030, 2, 3, 0, 1, 5, true)));
    ASSERT_TRUE(brick.startsWith(kRoot + QStringLiteral("/o")));
    ASSERT_EQ(1, doc->GetBrickList()->GetSize());
    EXPECT_EQ(5, One(Call(brick, QStringLiteral("GetColor"))).value<short>());
    // The colour arrives as int16, not widened to a larger integer type.
    EXPECT_EQ(QMetaType::Short, One(Call(brick, QStringLiteral("GetColor"))).metaType().id());
    EXPECT_TRUE(One(Call(brick, QStringLiteral("IsSelected"))).toBool());

    const QString list = Path(Call(kRoot, QStringLiteral("GetList")));
    EXPECT_EQ(1, One(Call(list, QStringLiteral("GetBrickCount"))).toInt());
    // The same object is the same path; each hand-out is one reference more.
    EXPECT_EQ(brick, Path(Call(list, QStringLiteral("GetBrick"), {0})));
    // An index with no brick behind it (7 when there is one brick) answers with the path "/".
    EXPECT_EQ(QStringLiteral("/"), Path(Call(list, QStringLiteral("GetBrick"), {7})));
    // Three hand-outs reached the client: the brick from MakeBrick, the list, and the brick again
    // from GetBrick(0); the "/" answer adds none.
    EXPECT_EQ(3, bus->GetReferencesOf(client->baseService()));

    // Properties: the position object, changed and put back.
    const QString position = Property(brick, QStringLiteral("Position")).value<QDBusObjectPath>().path();
    // The position object reads y as 3, the value the brick was made with.
    EXPECT_EQ(3, Property(position, QStringLiteral("y")).value<short>());
    One(Call(position, QStringLiteral("Set"), {QString(), QStringLiteral("x"), QVariant::fromValue(QDBusVariant(QVariant::fromValue(short{-4})))},
             QStringLiteral("org.freedesktop.DBus.Properties")));
    // The brick's position is checked only after the position object has been written back to its
    // Position property.
    One(Call(brick, QStringLiteral("Set"),
             {QString(), QStringLiteral("Position"), QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(position))))},
             QStringLiteral("org.freedesktop.DBus.Properties")));
    EXPECT_EQ(CPoint3D(-4, 3, 0), *doc->GetBrickList()->GetBrickAt(0)->GetPositionPtr());

    // Releasing: the position goes with its only reference.
    const int exported = bus->GetExportedCount();
    // Releasing the position object's one reference unpublishes it, so one fewer object is
    // exported and its path becomes unknown.
    One(Call(position, QStringLiteral("Release")));
    EXPECT_EQ(exported - 1, bus->GetExportedCount());
    EXPECT_EQ(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), Call(position, QStringLiteral("GetType")).errorName());
    // The root was never handed out to the client, so it holds nothing there to release.
    EXPECT_EQ(QStringLiteral("dizado.Error.NotHeld"), Call(kRoot, QStringLiteral("Release")).errorName());

    One(Call(kRoot, QStringLiteral("SetBackgroundColor"), {0x7F00FF00}));
    // Only the low 24 bits are kept: 0x7F00FF00 comes back as 0x00FF00.
    EXPECT_EQ(0x00FF00, One(Call(kRoot, QStringLiteral("GetBackgroundColor"))).toInt());
}

TEST_F(AutomationBusTest, CallsAreCheckedLikeFileInput)
{
    const QString brick = Path(Call(kRoot, QStringLiteral("MakeBrick"), Brick(1030, 0, 0, 0, 0, 0, false)));
    // In order, each case below expects: int arguments where int16 is declared, no arguments at
    // all, a SetType value the document refuses, a method that does not exist, a path that was
    // never exported, a property name called as a method, and Release given an argument.
    const struct {
        QString path, member;
        QVariantList args;
        QString error;
    } cases[] = {
        {kRoot, QStringLiteral("MakeBrick"), {1030, 0, 0, 0, 0, 0, true}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {kRoot, QStringLiteral("MakeBrick"), {}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {brick, QStringLiteral("SetType"), {QVariant::fromValue(short(2999))}, QStringLiteral("dizado.Error.Refused")},
        {kRoot, QStringLiteral("NoSuchThing"), {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
        {kRoot + QStringLiteral("/o999"), QStringLiteral("GetType"), {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject")},
        {brick, QStringLiteral("Position"), {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
        {brick, QStringLiteral("Release"), {1}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
    };
    for (const auto& c : cases) {
        const QDBusMessage reply = Call(c.path, c.member, c.args);
        EXPECT_EQ(QDBusMessage::ErrorMessage, reply.type()) << c.member.toStdString();
        EXPECT_EQ(c.error, reply.errorName()) << c.member.toStdString();
    }
    // No failed call added a brick: only the one made first is there.
    EXPECT_EQ(1, doc->GetBrickList()->GetSize());
    // Position takes an object path, so a plain integer is refused as a bad argument.
    EXPECT_EQ(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
              Call(brick, QStringLiteral("Set"), {QString(), QStringLiteral("Position"), QVariant::fromValue(QDBusVariant(5))},
                   QStringLiteral("org.freedesktop.DBus.Properties"))
                  .errorName());

    // The brick goes with a new document, and its path with it.
    doc->OnNewDocument();
    // OnNewDocument drops the brick, and the bus unpublishes its path and exports nothing more.
    EXPECT_EQ(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), Call(brick, QStringLiteral("GetType")).errorName());
    EXPECT_EQ(0, bus->GetExportedCount());

    // An erased brick is still there but out of the model: its calls are refused.
    const QString erased = Path(Call(kRoot, QStringLiteral("MakeBrick"), Brick(1030, 0, 0, 0, 0, 0, false)));
    // The test takes ownership of the brick itself, so the brick stays alive after Detach takes it
    // out of the model.
    std::unique_ptr<CBrick> kept(doc->GetBrickList()->GetBrickAt(0));  // as the erase command keeps it
    kept->Detach();
    // While the brick is alive but out of the model, its path answers Disconnected; once the brick
    // is destroyed, the path is unknown.
    EXPECT_EQ(QStringLiteral("dizado.Error.Disconnected"), Call(erased, QStringLiteral("GetType")).errorName());
    kept.reset();
    EXPECT_EQ(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), Call(erased, QStringLiteral("GetType")).errorName());
}

TEST_F(AutomationBusTest, IntrospectionNamesEveryMemberWithItsTypes)
{
    const QString xml = One(Call(kRoot, QStringLiteral("Introspect"), {}, QStringLiteral("org.freedesktop.DBus.Introspectable"))).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"MakeBrick\">"))) << xml.toStdString();
    // arg6 is MakeBrick's seventh and last argument, the boolean, hence type "b".
    EXPECT_TRUE(xml.contains(QStringLiteral("<arg name=\"arg6\" type=\"b\" direction=\"in\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"SetBackgroungImage\">")));
    // Release takes no arguments, so its element has no children and closes itself.
    EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"Release\"/>")));

    const QString brick = Path(Call(kRoot, QStringLiteral("MakeBrick"), Brick(1030, 0, 0, 0, 0, 0, false)));
    const QString brickXml = One(Call(brick, QStringLiteral("Introspect"), {}, QStringLiteral("org.freedesktop.DBus.Introspectable"))).toString();
    EXPECT_TRUE(brickXml.contains(QStringLiteral("<property name=\"Position\" type=\"o\" access=\"readwrite\"/>")));
    EXPECT_TRUE(brickXml.contains(QStringLiteral("<method name=\"GetColor\">")));
    const QString rootXml = One(Call(kRoot, QStringLiteral("Introspect"), {}, QStringLiteral("org.freedesktop.DBus.Introspectable"))).toString();
    // The root lists the exported brick as a child node, by its path relative to the root (mid
    // skips the root and the slash).
    EXPECT_TRUE(rootXml.contains(QStringLiteral("<node name=\"") + brick.mid(kRoot.size() + 1) + QStringLiteral("\"/>")));
}

TEST_F(AutomationBusTest, AClientThatLeavesReleasesWhatItHeld)
{
    const QString iface = QLatin1String(CAutomationBus::kInterface);
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    QString name;
    QString brick;
    {
        // The leaving connection exists only inside this block and gets three hand-outs there: the
        // brick, the list, and the brick's Position object.
        QDBusConnection leaving = QDBusConnection::connectToBus(address, QStringLiteral("leaving"));
        ASSERT_TRUE(leaving.isConnected());
        name = leaving.baseService();
        brick = Path(Call(kRoot, QStringLiteral("MakeBrick"), Brick(1030, 0, 0, 0, 0, 0, false), iface, &leaving));
        Path(Call(kRoot, QStringLiteral("GetList"), {}, iface, &leaving));
        Call(brick, QStringLiteral("Get"), {QString(), QStringLiteral("Position")}, properties, &leaving);
        EXPECT_EQ(3, bus->GetReferencesOf(name));
        EXPECT_EQ(3, bus->GetExportedCount());
        EXPECT_EQ(2u, doc->GetBrickList()->GetRefCount());
    }
    // The connection is dropped by name, and the loop then runs events for up to five seconds
    // until the bus has noticed that the client left.
    QDBusConnection::disconnectFromBus(QStringLiteral("leaving"));
    QElapsedTimer waited;
    waited.start();
    while (bus->GetReferencesOf(name) > 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(0, bus->GetReferencesOf(name));
    // The position only it kept is gone; the brick and the list live on in
    // the model, and another client can go on with their paths.
    EXPECT_EQ(2, bus->GetExportedCount());
    // Another client can still read the brick's colour through its old path.
    EXPECT_EQ(0, One(Call(brick, QStringLiteral("GetColor"))).value<short>());
    doc.reset();
    // Destroying the document unpublishes the brick and the list as well.
    EXPECT_EQ(0, bus->GetExportedCount());
}

TEST_F(AutomationBusTest, ObjectsHeldAtOnceAreBounded)
{
    // With the limit set, the test checks only what follows: the Bounds hand-out is refused, and
    // the count stays at the three objects already exported.
    bus->SetMaxExported(1);
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString brick = Path(Call(kRoot, QStringLiteral("MakeBrick"), Brick(1030, 0, 0, 0, 0, 0, false)));
    Path(Call(kRoot, QStringLiteral("GetList")));
    Property(brick, QStringLiteral("Position"));
    const QDBusMessage refused = Call(brick, QStringLiteral("Get"), {QString(), QStringLiteral("Bounds")}, properties);
    EXPECT_EQ(QStringLiteral("dizado.Error.TooManyObjects"), refused.errorName());
    EXPECT_EQ(3, bus->GetExportedCount());
    // Already exported objects can still be handed out again.
    EXPECT_EQ(brick, Path(Call(Path(Call(kRoot, QStringLiteral("GetList"))), QStringLiteral("GetBrick"), {0})));
}

// Two buses at once (a second one only in tests): whichever stops first, the
// other still hears of objects that go, and when both have stopped the
// disconnect hook is the one from before, so a bus started later does not
// hear of them twice, or call itself for ever.
TEST_F(AutomationBusTest, BusesStoppedInAnyOrderLeaveTheDisconnectHookAsItWas)
{
    // The fixture's bus is stopped first, so only the two buses made in the loop touch the hook;
    // it is read by setting null and putting the old value straight back.
    bus.reset();
    const DispatchDisconnectHook before = SetDispatchDisconnectHook(nullptr);
    SetDispatchDisconnectHook(before);
    // Both stop orders are tried; the second bus is on the client connection, under another name.
    for (const bool firstStopsFirst : {true, false}) {
        SCOPED_TRACE(firstStopsFirst ? "the first stops first" : "the second stops first");
        auto first = std::make_unique<CAutomationBus>(*server);
        auto second = std::make_unique<CAutomationBus>(*client);
        ASSERT_TRUE(first->Start("DodezAR", doc->GetIDispatch(FALSE)));
        ASSERT_TRUE(second->Start("DodezARTest", doc->GetIDispatch(FALSE)));
        (firstStopsFirst ? first : second).reset();
        CAutomationBus& left = firstStopsFirst ? *second : *first;
        const QString name = CAutomationBus::BusName(firstStopsFirst ? "DodezARTest" : "DodezAR");
        const QString root = CAutomationBus::RootPath(firstStopsFirst ? "DodezARTest" : "DodezAR");
        QDBusMessage make = QDBusMessage::createMethodCall(name, root, QLatin1String(CAutomationBus::kInterface),
                                                           QStringLiteral("MakeBrick"));
        make.setArguments(Brick(1030, 0, 0, 0, 0, 0, false));
        // The call goes from the connection that is not serving the remaining bus, so it crosses
        // the daemon like an outside call.
        ASSERT_EQ(QDBusMessage::ReplyMessage, (firstStopsFirst ? server : client)->call(make, QDBus::BlockWithGui, 5000).type());
        ASSERT_EQ(1, left.GetExportedCount());
        // Emptying the list straight through the model must still unpublish the brick on the bus
        // that is left.
        doc->GetBrickList()->DeleteContents();
        EXPECT_EQ(0, left.GetExportedCount()) << "the brick that went is still published";
        first.reset();
        second.reset();
        // Once both buses are stopped, the hook read back in the same way must be the one found
        // before the loop.
        const DispatchDisconnectHook after = SetDispatchDisconnectHook(nullptr);
        SetDispatchDisconnectHook(after);
        EXPECT_EQ(before, after);
    }
    // A fresh fixture bus is checked to still hear of objects that go, by destroying the document
    // after one brick is made.
    bus = std::make_unique<CAutomationBus>(*server);
    ASSERT_TRUE(bus->Start("DodezAR", doc->GetIDispatch(FALSE)));
    Path(Call(kRoot, QStringLiteral("MakeBrick"), Brick(1030, 0, 0, 0, 0, 0, false)));
    doc.reset();
    EXPECT_EQ(0, bus->GetExportedCount());
}

// gdbus types its arguments from the introspection data, so this shows that
// another binding can read it and drive the program with it.
TEST_F(AutomationBusTest, GdbusDrivesTheDocument)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        DIZADO_SKIP("no gdbus on the PATH (scripts/setup-debian.sh installs it)");
    // args[0] is the gdbus subcommand; the private daemon's address and the bus name go right
    // after it, and then the rest of args.
    auto gdbus = [&](const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral("gdbus"), QStringList{args[0], QStringLiteral("--address"), address,
                                                           QStringLiteral("--dest"), kBusName} + args.mid(1));
        // The program serves the call on this thread meanwhile.
        QElapsedTimer waited;
        waited.start();
        // The process is polled for up to ten seconds, with events run between short waits so that
        // this thread can answer gdbus.
        while (process.state() != QProcess::NotRunning && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForFinished(5);
        }
        EXPECT_EQ(0, process.exitCode()) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    const QString introspection = gdbus({QStringLiteral("introspect"), QStringLiteral("--object-path"), kRoot});
    EXPECT_TRUE(introspection.contains(QStringLiteral("MakeBrick"))) << introspection.toStdString();
    // Every argument is plain text; gdbus gives each one its type from the introspection data.
    const QString brick = gdbus({QStringLiteral("call"), QStringLiteral("--object-path"), kRoot, QStringLiteral("--method"),
                                 QStringLiteral("dizado.Automation.MakeBrick"), QStringLiteral("1030"), QStringLiteral("1"),
                                 QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("4"),
                                 QStringLiteral("true")});
    // gdbus prints the reply as a tuple, such as "(objectpath '<path>',)".
    EXPECT_TRUE(brick.startsWith(QStringLiteral("(objectpath '") + kRoot + QStringLiteral("/o"))) << brick.toStdString();
    ASSERT_EQ(1, doc->GetBrickList()->GetSize());
    EXPECT_EQ(4, doc->GetBrickList()->GetBrickAt(0)->GetColorIndex());
    // section(…, 1, 1) takes the text between the first two quotes, which is the brick's path.
    EXPECT_EQ(QStringLiteral("(int16 4,)"),
              gdbus({QStringLiteral("call"), QStringLiteral("--object-path"), brick.section(QLatin1Char('\''), 1, 1),
                     QStringLiteral("--method"), QStringLiteral("dizado.Automation.GetColor")}));
    // Each gdbus call was a client of its own that has left; the brick, which
    // lives in the model, kept its path from one call to the next.
    EXPECT_EQ(1, bus->GetExportedCount());
}

TEST_F(AutomationBusTest, TheNameBelongsToOneProgram)
{
    CAutomationBus second(*client);
    // The name is already owned through the server connection, so a second Start on it fails.
    EXPECT_FALSE(second.Start("DodezAR", doc->GetIDispatch(FALSE)));
    // The refused Start left no extra reference to the document behind.
    EXPECT_EQ(2u, doc->GetRefCount());  // the first bus's reference only

    // On the session bus, here the private one, the name is taken as well.
    // The address and the session connection go back as they were for the
    // tests after this one.
    const QByteArray sessionAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Whether the variable was set is recorded apart from its value, because an empty value and an
    // unset variable are restored differently.
    const bool hadSessionAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    struct Restore {
        std::function<void()> restore;
        ~Restore() { restore(); }
    } restore{[&] {
        if (hadSessionAddress)
            qputenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QDBusConnection::disconnectFromBus(QDBusConnection::sessionBus().name());
    }};
    // The session bus is now the private daemon, where the fixture's bus already owns kBusName.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    QString problem;
    EXPECT_EQ(nullptr, CAutomationBus::OnSessionBus("DodezAR", doc->GetIDispatch(FALSE), problem));
    EXPECT_TRUE(problem.contains(kBusName)) << problem.toStdString();
    // A name nobody owns succeeds, and the problem text comes back empty.
    auto other = CAutomationBus::OnSessionBus("DodezARTest", doc->GetIDispatch(FALSE), problem);
    EXPECT_NE(nullptr, other);
    EXPECT_TRUE(problem.isEmpty());
}

// A call that comes in the middle of an edit of the program's own (a drag,
// or a box the edit shows) would pull the model from under it: it waits,
// with those behind it, and they are served in order once the edit is over.
TEST_F(AutomationBusTest, CallsDuringAnEditWaitForItsEndInOrder)
{
    QList<QDBusPendingCall> calls;
    {
        // Calls that arrive while this guard is alive are held; all three are sent while it is
        // alive.
        platform::OutsideCallsWait edit;
        for (short x = 0; x < 3; ++x) {
            QDBusMessage call = QDBusMessage::createMethodCall(kBusName, kRoot, QLatin1String(CAutomationBus::kInterface),
                                                               QStringLiteral("MakeBrick"));
            // x is 0, 4 and 8, so each brick's position later shows which call was served in which
            // place.
            call.setArguments(Brick(1030, static_cast<short>(4 * x), 0, 0, 0, 0, false));
            calls.push_back(client->asyncCall(call, 10000));
        }
        QElapsedTimer waited;
        waited.start();
        // For 300 ms events are run, enough time for the calls to reach the server, and yet none
        // may be served.
        while (waited.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(0, doc->GetBrickList()->GetSize());
        for (const QDBusPendingCall& call : calls)
            EXPECT_FALSE(call.isFinished());
    }
    QElapsedTimer waited;
    waited.start();
    const auto allFinished = [&] {
        return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall& call) { return call.isFinished(); });
    };
    while (!allFinished() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(allFinished());
    ASSERT_EQ(3, doc->GetBrickList()->GetSize());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(calls[i].isError()) << calls[i].error().message().toStdString();
        // Brick i sits at x = 4·i, so the calls were served in the order they were sent.
        EXPECT_EQ(CPoint3D(static_cast<short>(4 * i), 0, 0), *doc->GetBrickList()->GetBrickAt(i)->GetPositionPtr());
    }
}

// The same for a box an edit shows from inside its Do (as Paste does for a
// damaged clipboard): the call waits for the edit to be kept.
TEST_F(AutomationBusTest, CallsDuringABoxOfAnEditWaitForTheEdit)
{
    // A command whose Do only shows a message box, through the hook installed below.
    struct ShowsABox : CBrickCommand {
        ShowsABox() : CBrickCommand(labelPaste) {}
        void Do() override { AfxMessageBox("Not all the bricks on the clipboard could be pasted."); }
    };
    std::optional<QDBusPendingCall> pending;
    int bricksDuringTheBox = -1;
    bool keptDuringTheBox = true;
    // While the box is up, the hook sends a MakeBrick, runs events for 300 ms, then records the
    // brick count and whether the edit had already been kept as the last action.
    const platform::MessageBoxHook previous =
        platform::SetMessageBoxHook([&](const std::string&, const std::string&, UINT) {
            // The box's own loop runs while the child reads it.
            QDBusMessage call = QDBusMessage::createMethodCall(kBusName, kRoot, QLatin1String(CAutomationBus::kInterface),
                                                               QStringLiteral("MakeBrick"));
            call.setArguments(Brick(1030, 0, 0, 0, 0, 0, false));
            pending.emplace(client->asyncCall(call, 10000));
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            bricksDuringTheBox = doc->GetBrickList()->GetSize();
            keptDuringTheBox = doc->GetLastAction() != nullptr;
            return IDOK;
        });
    // The last action is cleared first, so a non-null one seen inside the box could only be this
    // edit.
    doc->SetLastAction(nullptr);
    EXPECT_TRUE(doc->Perform([] { return new ShowsABox; }));
    platform::SetMessageBoxHook(previous);
    // During the box nothing was added and the edit was not yet kept; afterwards the held call is
    // served and adds its one brick.
    EXPECT_EQ(0, bricksDuringTheBox);
    EXPECT_FALSE(keptDuringTheBox);
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(pending.has_value());
    while (!pending->isFinished() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(pending->isFinished());
    EXPECT_FALSE(pending->isError()) << pending->error().message().toStdString();
    EXPECT_EQ(1, doc->GetBrickList()->GetSize());
}

// The session ends: the server hears of it (and the program closes as at
// logout) instead of serving nobody for ever.
TEST_F(AutomationBusTest, TheEndOfTheBusIsHeard)
{
    int lost = 0;
    // The handler counts how often the bus reports that it was lost; killing the daemon must bring
    // exactly one report.
    bus->SetLostHandler([&lost] { ++lost; });
    // Once the daemon is stopped here, TearDown sees it not running and does not kill it again.
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
    QElapsedTimer waited;
    waited.start();
    while (lost == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(1, lost);
}

}  // namespace

namespace {

// Runs in the child of EXPECT_EXIT and points the session address at a socket path that is not
// there.
[[noreturn]] void StartWithoutABus()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/dizado-test-bus");
    bool told = false;
    {
        int argc = 1;
        char name[] = "dbus_tests";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        CDizadoDoc document;
        QString problem;
        const bool refused = !CAutomationBus::OnSessionBus("DodezAR", document.GetIDispatch(FALSE), problem);
        // The problem text goes to stderr, where EXPECT_EXIT matches it against the expected
        // pattern.
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        told = refused && problem.startsWith(QStringLiteral("No D-Bus session bus"));
    }
    // The exit code is 0 only when the bus was refused and the message starts as expected.
    std::exit(told ? 0 : 1);
}

// In a process of its own, so that no session connection made earlier is reused.
TEST(AutomationBusStartTest, WithoutASessionBusThereIsAClearMessage)
{
    // The threadsafe style runs the test program again for the death test, with only this test in
    // it, rather than forking the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithoutABus(), ::testing::ExitedWithCode(0), "No D-Bus session bus");
}

}  // namespace
