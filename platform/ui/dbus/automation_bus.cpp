/*
 * Publishes automation objects (IDispatch) on one D-Bus connection as a virtual object tree: the
 * root object sits at "/" plus the progId and the service is named from the progId. Each incoming
 * method call is queued in m_waiting and served one at a time by ServeWaiting, never nested inside
 * another call. Serve sends it to introspection, to the Properties interface or to an invoke of a
 * dispatch-map member. Objects that calls return are handed out at fresh "/o<n>" paths under the
 * root, with per-client hold counts. Release, a client leaving the bus and the global disconnect
 * hook take them down again. Start must succeed before anything is served, and Stop (also run by
 * Start and the destructor) undoes it all, including the process-wide list of active buses and the
 * chained disconnect hook.
 */
#include "platform/ui/dbus/automation_bus.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <vector>

#include "platform/core/cmd_target.h"
#include "platform/core/hooks.h"
#include "platform/ui/app.h"

namespace {

const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
// Error names of this program's own, sent back alongside the standard D-Bus ones above.
const QString kNoReference = QStringLiteral("dizado.Error.NotHeld");
const QString kDisconnected = QStringLiteral("dizado.Error.Disconnected");
const QString kRefused = QStringLiteral("dizado.Error.Refused");
const QString kTooMany = QStringLiteral("dizado.Error.TooManyObjects");
const QString kMessage = QStringLiteral("dizado.Error.Message");

// For the length of one call: what its message boxes would have said when no
// one could see them.
class CallerMessages {
public:
    // Installs a hook that appends each message text and keeps the hook it replaced. The lambda
    // captures `this`, which is why copying is deleted. Scopes nest: each restores exactly what it
    // displaced, so they must end in reverse order of creation.
    CallerMessages()
        : m_previous(platform::SetCallerMessageHook(
              [this](const std::string& text) { m_texts.push_back(QString::fromUtf8(text.c_str())); }))
    {
    }
    // Puts back the displaced hook, so texts after the call go wherever they went before it.
    ~CallerMessages() { platform::SetCallerMessageHook(std::move(m_previous)); }
    CallerMessages(const CallerMessages&) = delete;
    CallerMessages& operator=(const CallerMessages&) = delete;

    // When true, the callers send every captured text as one kMessage error instead of the call's
    // own result, even if the invoke succeeded.
    bool Any() const { return !m_texts.isEmpty(); }
    QString Text() const { return m_texts.join(QLatin1Char('\n')); }

private:
    platform::CallerMessageHook m_previous;
    QStringList m_texts;
};

QString TooManyText()
{
    return QStringLiteral("Clients hold too many objects; release some first.");
}

// Takes the length from the CString rather than stopping at a terminating null.
QString FromText(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text), text.GetLength());
}

// Maps a dispatch type to its one-letter D-Bus signature code: 16-bit int 'n', 32-bit int 'i',
// bool 'b', string 's', object path 'o'. Any other type gives a null QChar.
QChar TypeCode(VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
        return QLatin1Char('n');
    case VT_I4:
        return QLatin1Char('i');
    case VT_BOOL:
        return QLatin1Char('b');
    case VT_BSTR:
        return QLatin1Char('s');
    case VT_DISPATCH:
        return QLatin1Char('o');
    default:
        return QChar();
    }
}

// Concatenates the parameter codes in order; for example, parameters (VT_I4, VT_BSTR) give "is",
// which Call compares exactly against the incoming message's signature.
QString Signature(const AFX_DISPMAP_ENTRY& entry)
{
    QString signature;
    for (int i = 0; i < entry.nParams; ++i)
        signature += TypeCode(entry.params[i]);
    return signature;
}

// Compares the exact metatype of the unwrapped D-Bus value with no conversion, so an int32 ('i')
// sent for a 16-bit property fails and Set answers InvalidArgs.
bool HasType(const QVariant& value, VARTYPE vt)
{
    const int id = value.metaType().id();
    switch (vt) {
    case VT_I2:
        return id == QMetaType::Short;
    case VT_I4:
        return id == QMetaType::Int;
    case VT_BOOL:
        return id == QMetaType::Bool;
    case VT_BSTR:
        return id == QMetaType::QString;
    case VT_DISPATCH:
        return id == qMetaTypeId<QDBusObjectPath>();
    default:
        return false;
    }
}

// Null when the dispatch is not a CCmdTarget or the name is not in its map. `id` is written
// whenever a target is found, even when the name is unknown.
const AFX_DISPMAP_ENTRY* Member(IDispatch* dispatch, const QString& name, DISPID& id)
{
    CCmdTarget* target = CCmdTarget::FromIDispatch(dispatch);
    if (!target)
        return nullptr;
    id = target->GetDispatchId(name.toUtf8().constData());
    return id == DISPID_UNKNOWN ? nullptr : target->GetDispatchEntry(id);
}

// Turns an HRESULT into a D-Bus error name; bad-argument codes share InvalidArgs, and any code not
// listed becomes the generic Failed.
QString ErrorName(HRESULT hr)
{
    switch (hr) {
    case RPC_E_DISCONNECTED:
        return kDisconnected;
    case DISP_E_EXCEPTION:
        return kRefused;
    case DISP_E_TYPEMISMATCH:
    case DISP_E_OVERFLOW:
    case DISP_E_BADPARAMCOUNT:
    case E_INVALIDARG:
        return kInvalidArgs;
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
        return kUnknownMethod;
    case E_OUTOFMEMORY:
        return QStringLiteral("org.freedesktop.DBus.Error.NoMemory");
    default:
        return QStringLiteral("org.freedesktop.DBus.Error.Failed");
    }
}

// The object's own description wins when present. Otherwise overflow and type-mismatch name the
// argument index from EXCEPINFO, and the rest print the code as eight zero-padded lowercase hex
// digits, for example 0x8000FFFF as "8000ffff".
QString ErrorText(HRESULT hr, const EXCEPINFO& error)
{
    if (!error.description.IsEmpty())
        return FromText(error.description);
    switch (hr) {
    case RPC_E_DISCONNECTED:
        return QStringLiteral("The object is no longer part of a model.");
    case DISP_E_OVERFLOW:
        return QStringLiteral("Argument %1 is out of range.").arg(error.argument);
    case DISP_E_TYPEMISMATCH:
        return QStringLiteral("Argument %1 has the wrong type.").arg(error.argument);
    default:
        return QStringLiteral("The call failed (0x%1).").arg(static_cast<quint32>(hr), 8, 16, QLatin1Char('0'));
    }
}

// The buses that publish objects (one in the program; a second only in
// tests), told of every object that disconnects, and the hook that was there
// before the first of them started. A bus that stops leaves the others told.
std::vector<CAutomationBus*>& ActiveBuses()
{
    // A function-local static, so the list exists before the first Start regardless of static
    // initialisation order.
    static std::vector<CAutomationBus*> buses;
    return buses;
}
// Captured when the first bus starts and put back when the last one stops. OnDisconnected calls it
// first, so earlier listeners keep hearing every disconnect.
DispatchDisconnectHook g_previousHook = nullptr;

}  // namespace

// The progId is appended unchanged to a fixed dotted prefix to form the well-known bus name.
QString CAutomationBus::BusName(const char* progId)
{
    return QStringLiteral("dizado.") + QString::fromUtf8(progId);
}

// For example, a progId "Foo" gives the root path "/Foo"; exported objects live below it as
// "/Foo/o1", "/Foo/o2" and so on.
QString CAutomationBus::RootPath(const char* progId)
{
    return QStringLiteral("/") + QString::fromUtf8(progId);
}

// On failure returns null with `problem` set; on success `problem` is cleared. Any false Start,
// whatever its cause, is reported with the name-owned message.
std::unique_ptr<CAutomationBus> CAutomationBus::OnSessionBus(const char* progId, IDispatch* root, QString& problem)
{
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        const QString reason = session.lastError().message();
        problem = QStringLiteral("No D-Bus session bus to serve automation on") +
                  (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) + QLatin1Char('.');
        return nullptr;
    }
    // Made on the heap: the connection, ActiveBuses and the watcher all keep `this`, so the bus
    // must not move after Start.
    auto bus = std::make_unique<CAutomationBus>(session);
    if (!bus->Start(progId, root)) {
        problem = QStringLiteral("The name %1 on the session bus belongs to another program.").arg(BusName(progId));
        return nullptr;
    }
    problem.clear();
    return bus;
}

CAutomationBus::CAutomationBus(const QDBusConnection& connection) : m_connection(connection) {}

CAutomationBus::~CAutomationBus()
{
    Stop();
}

// Registration uses SubPath so every path under the root, including each "/o<n>" child, reaches
// handleMessage. If the service name cannot be taken, the object registration is undone so nothing
// half-registered remains. The root gains one reference held until Stop.
bool CAutomationBus::Start(const char* progId, IDispatch* root)
{
    Stop();
    if (!root || !m_connection.isConnected())
        return false;
    const QString path = RootPath(progId);
    const QString name = BusName(progId);
    if (!m_connection.registerVirtualObject(path, this, QDBusConnection::SubPath))
        return false;
    if (!m_connection.registerService(name)) {
        m_connection.unregisterObject(path, QDBusConnection::UnregisterTree);
        return false;
    }
    m_strRoot = path;
    m_strName = name;
    m_pRoot = root;
    m_pRoot->AddRef();
    // Only the first bus installs the hook; a second install would save this class's own hook as
    // the "previous" one and call it twice.
    if (ActiveBuses().empty())
        g_previousHook = SetDispatchDisconnectHook(&CAutomationBus::OnDisconnected);
    ActiveBuses().push_back(this);
    // Starts watching no one: HandOut adds each client the first time it is given an object.
    m_watcher = std::make_unique<QDBusServiceWatcher>(QString(), m_connection,
                                                      QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(m_watcher.get(), &QDBusServiceWatcher::serviceUnregistered, this,
                     [this](const QString& client) { ReleaseClient(client); });
    return true;
}

// When never started, m_strRoot is empty and unregistration is skipped; everything else resets
// either way. The bus leaves ActiveBuses before releasing objects, so disconnects caused by those
// releases skip it in OnDisconnected.
void CAutomationBus::Stop()
{
    if (!m_strRoot.isEmpty()) {
        m_connection.unregisterObject(m_strRoot, QDBusConnection::UnregisterTree);
        m_connection.unregisterService(m_strName);
    }
    std::vector<CAutomationBus*>& active = ActiveBuses();
    if (const auto it = std::find(active.begin(), active.end(), this); it != active.end()) {
        active.erase(it);
        // The saved hook returns only when no bus remains to hear disconnects.
        if (active.empty())
            SetDispatchDisconnectHook(g_previousHook);
    }
    m_nClientOwned = 0;
    m_waiting.clear();
    m_left.clear();
    m_watcher.reset();
    // Swapped out before releasing because a Release may free an object and re-enter code that
    // reads m_objects; the loop then walks a map nothing else can touch.
    std::map<QString, Exported> objects;
    objects.swap(m_objects);
    m_paths.clear();
    for (auto& [path, object] : objects)
        object.dispatch->Release();
    if (m_pRoot)
        m_pRoot->Release();
    m_pRoot = nullptr;
    m_strRoot.clear();
    m_strName.clear();
}

// The handler may be replaced on every call, while the timer and the signal hookup are made only
// once. The zero-interval single-shot timer runs the handler from the event loop afterwards, not
// inside the bus library's signal delivery.
void CAutomationBus::SetLostHandler(std::function<void()> lost)
{
    m_lostHandler = std::move(lost);
    if (m_lost)
        return;
    m_lost = std::make_unique<QTimer>();
    m_lost->setSingleShot(true);
    m_lost->setInterval(0);
    QObject::connect(m_lost.get(), &QTimer::timeout, this, [this] {
        if (m_lostHandler)
            m_lostHandler();
    });
    // The bus library tells its own program, on a path no other program can
    // send on, that the connection is over.
    m_connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                         QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), m_lost.get(),
                         SLOT(start()));
}

// Sums one client's counts over all exported objects; for example, holding "/o1" twice and "/o3"
// once gives 3. The root is never counted.
int CAutomationBus::GetReferencesOf(const QString& client) const
{
    int count = 0;
    for (const auto& [path, object] : m_objects) {
        const auto it = object.holders.find(client);
        if (it != object.holders.end())
            count += it->second;
    }
    return count;
}

// Returns a borrowed pointer with no AddRef; null for any path that is neither the root nor
// exported.
IDispatch* CAutomationBus::Find(const QString& path) const
{
    if (path == m_strRoot)
        return m_pRoot;
    const auto it = m_objects.find(path);
    return it == m_objects.end() ? nullptr : it->second.dispatch;
}

// Takes over the one reference carried by `dispatch`, keeping it or releasing it. Null becomes
// "/", the null object path. An object counts as client-owned when it is not a CCmdTarget or the
// bus's reference is its only one. Only those count toward m_nMaxExported; past the limit the
// result is an empty string and the caller replies TooManyObjects. Ids are never reused: with root
// "/Foo" and m_nNextId 7 the path is "/Foo/o7".
QString CAutomationBus::HandOut(IDispatch* dispatch, const QString& client)
{
    if (!dispatch)
        return QStringLiteral("/");
    // The root's one reference is already held from Start, so the extra is dropped and no holder
    // is recorded for it.
    if (dispatch == m_pRoot) {
        dispatch->Release();
        return m_strRoot;
    }
    const auto known = m_paths.find(dispatch);
    if (known != m_paths.end()) {
        dispatch->Release();  // the bus holds one already
        ++m_objects[known->second].holders[client];
        return known->second;
    }
    const CCmdTarget* target = CCmdTarget::FromIDispatch(dispatch);
    const bool clientOwned = !target || target->GetRefCount() <= 1;
    if (clientOwned && m_nClientOwned >= m_nMaxExported) {
        dispatch->Release();
        return QString();
    }
    const QString path = m_strRoot + QStringLiteral("/o") + QString::number(m_nNextId++);
    Exported& object = m_objects[path];
    object.dispatch = dispatch;
    object.holders[client] = 1;
    object.clientOwned = clientOwned;
    m_nClientOwned += clientOwned ? 1 : 0;
    m_paths[dispatch] = path;
    // The watcher only reports unregistrations after the watch begins, hence the direct check
    // below. The release is queued because this runs inside a served call, where ReleaseClient
    // would defer anyway.
    if (m_watcher && !m_watcher->watchedServices().contains(client)) {
        m_watcher->addWatchedService(client);
        // A client that left before the watch began is not reported by it.
        QDBusConnectionInterface* daemon = m_connection.interface();
        if (daemon && !daemon->isServiceRegistered(client).value())
            QMetaObject::invokeMethod(this, [this, client] { ReleaseClient(client); }, Qt::QueuedConnection);
    }
    return path;
}

// False when the path is not exported (the root included) or this client holds none of it; Call
// then answers NotHeld. The path goes only once its last holder is gone and Settle agrees.
bool CAutomationBus::Release(const QString& path, const QString& client)
{
    const auto it = m_objects.find(path);
    if (it == m_objects.end())
        return false;
    const auto holder = it->second.holders.find(client);
    if (holder == it->second.holders.end())
        return false;
    if (--holder->second == 0)
        it->second.holders.erase(holder);
    Settle(it);
    return true;
}

// Even with no client holding it, an object still referenced elsewhere (count above 1) keeps its
// path until the disconnect hook unexports it. A dispatch that is not a CCmdTarget is unexported
// at once.
void CAutomationBus::Settle(std::map<QString, Exported>::iterator it)
{
    if (!it->second.holders.empty())
        return;
    const CCmdTarget* target = CCmdTarget::FromIDispatch(it->second.dispatch);
    if (target && target->GetRefCount() > 1)
        return;  // it lives on its own; its path stays until it goes
    Unexport(it);
}

// Both maps are cleared before the Release so that a disconnect raised while the object is freed
// finds no entry and cannot unexport it twice.
void CAutomationBus::Unexport(std::map<QString, Exported>::iterator it)
{
    IDispatch* dispatch = it->second.dispatch;
    m_nClientOwned -= it->second.clientOwned ? 1 : 0;
    m_paths.erase(dispatch);
    m_objects.erase(it);
    dispatch->Release();  // may free the object
}

// Called for every dispatch object that disconnects, on any bus. Each bus is checked again against
// the live list, because an earlier Unexport may have freed something that stopped a later bus.
// The root is never in m_paths, so it is left alone.
void CAutomationBus::OnDisconnected(IDispatch* dispatch)
{
    if (g_previousHook)
        g_previousHook(dispatch);
    // A copy: releasing an object may stop a bus.
    const std::vector<CAutomationBus*> active = ActiveBuses();
    for (CAutomationBus* bus : active) {
        if (std::find(ActiveBuses().begin(), ActiveBuses().end(), bus) == ActiveBuses().end())
            continue;
        const auto known = bus->m_paths.find(dispatch);
        if (known != bus->m_paths.end())
            bus->Unexport(bus->m_objects.find(known->second));
    }
}

// Drops every hold the client has on every object, whatever the counts, and stops watching it.
// While a call runs or calls wait, the client is parked in m_left and ServeWaiting handles it when
// the queue empties.
void CAutomationBus::ReleaseClient(const QString& client)
{
    // Its objects may be in use by the running call, or named by its calls
    // that wait.
    if (m_bServing || !m_waiting.empty()) {
        m_left.push_back(client);
        return;
    }
    if (m_watcher)
        m_watcher->removeWatchedService(client);
    std::vector<QString> settle;
    // erase returns the number removed, so only objects this client held and that are now held by
    // no one are collected.
    for (auto& [path, object] : m_objects) {
        if (object.holders.erase(client) && object.holders.empty())
            settle.push_back(path);
    }
    // One at a time: freeing one object may take others with it.
    for (const QString& path : settle) {
        // Looked up again because settling an earlier path may already have erased this one.
        const auto it = m_objects.find(path);
        if (it != m_objects.end())
            Settle(it);
    }
}

// Describes each member of a known object's dispatch map. Properties carry their type code and
// readwrite when a setter exists; methods carry in-arguments arg0, arg1 and so on plus a result
// when the return type is not VT_EMPTY. Release is always listed, even for a dispatch that is not
// a CCmdTarget. An unknown path gives an empty body.
QString CAutomationBus::introspect(const QString& path) const
{
    QString xml;
    IDispatch* dispatch = Find(path);
    CCmdTarget* target = CCmdTarget::FromIDispatch(dispatch);
    if (dispatch) {
        xml += QStringLiteral("  <interface name=\"%1\">\n").arg(QLatin1String(kInterface));
        if (target) {
            for (const auto& member : target->GetDispatchMembers()) {
                const AFX_DISPMAP_ENTRY& entry = *member.entry;
                const QString name = QString::fromUtf8(entry.lpszName);
                if (entry.kind == AfxDispKind::property) {
                    xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                               .arg(name, QString(TypeCode(entry.vt)),
                                    entry.pfnSet ? QStringLiteral("readwrite") : QStringLiteral("read"));
                    continue;
                }
                xml += QStringLiteral("    <method name=\"%1\">\n").arg(name);
                for (int i = 0; i < entry.nParams; ++i)
                    xml += QStringLiteral("      <arg name=\"arg%1\" type=\"%2\" direction=\"in\"/>\n")
                               .arg(i)
                               .arg(TypeCode(entry.params[i]));
                if (entry.vt != VT_EMPTY)
                    xml += QStringLiteral("      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n")
                               .arg(TypeCode(entry.vt));
                xml += QStringLiteral("    </method>\n");
            }
        }
        xml += QStringLiteral("    <method name=\"Release\"/>\n  </interface>\n");
        xml += QStringLiteral(
            "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
            "    <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>\n"
            "  </interface>\n"
            "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
            "    <method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" "
            "direction=\"out\"/></method>\n"
            "    <method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" "
            "direction=\"in\"/></method>\n"
            "    <method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>\n"
            "  </interface>\n");
    }
    // The root lists its children by the part after the root and its slash; for example, "/Foo/o7"
    // under "/Foo" gives "o7".
    if (path == m_strRoot) {
        for (const auto& [child, object] : m_objects)
            xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(child.mid(m_strRoot.size() + 1));
    }
    return xml;
}

// Only method calls are taken. Each is queued, and true is returned so the connection does not
// answer it too; the reply may be sent later from ServeWaiting.
bool CAutomationBus::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    m_waiting.push_back(message);
    ServeWaiting();
    return true;
}

void CAutomationBus::ServeWaiting()
{
    // Inside a loop that a call opened: served when that call has answered,
    // never nested within it (thousands of nested boxes end the stack).
    if (m_bServing)
        return;
    // Inside an edit (a drag, a box it shows): after it, from the main loop.
    if (platform::OutsideCallsWaiting()) {
        ResumeLater();
        return;
    }
    // Calls are served in arrival order, and ones that arrive during a call's nested loop are
    // appended and picked up by this same loop.
    m_bServing = true;
    while (!m_waiting.empty()) {
        const QDBusMessage next = m_waiting.front();
        m_waiting.pop_front();
        Serve(next);
    }
    m_bServing = false;
    // Client releases deferred while calls were running are done now, once no served call can
    // still be using their objects.
    std::vector<QString> left;
    left.swap(m_left);
    for (const QString& client : left)
        ReleaseClient(client);
}

// At most one resume is pending at a time. The QPointer skips the callback when the bus was
// destroyed in the meantime.
void CAutomationBus::ResumeLater()
{
    if (m_bResumeAsked)
        return;
    m_bResumeAsked = true;
    platform::AfterOutsideCallsWait([bus = QPointer<CAutomationBus>(this)] {
        if (!bus)
            return;
        bus->m_bResumeAsked = false;
        bus->ServeWaiting();
    });
}

// Introspect is answered for any path, even one with no object. Every other call needs an object
// at the path, and an empty interface name is taken as this program's interface.
void CAutomationBus::Serve(const QDBusMessage& message)
{
    IDispatch* dispatch = Find(message.path());
    const QString interface = message.interface();
    if (interface == kIntrospectable && message.member() == QLatin1String("Introspect")) {
        const QString body = introspect(message.path());
        m_connection.send(message.createReply(
            QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                           "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
            body + QStringLiteral("</node>\n")));
        return;
    }
    if (!dispatch) {
        m_connection.send(message.createErrorReply(kUnknownObject, QStringLiteral("No object at ") + message.path()));
        return;
    }
    if (interface == kProperties)
        Properties(message, dispatch);
    else if (interface.isEmpty() || interface == QLatin1String(kInterface))
        Call(message, dispatch);
    else
        m_connection.send(message.createErrorReply(kUnknownInterface, interface));
}

// Release is checked first, against the exported map only. An object that is not a CCmdTarget is
// reported as gone. The argument types must match the dispatch entry's signature exactly before
// any argument is converted.
void CAutomationBus::Call(const QDBusMessage& message, IDispatch* dispatch)
{
    const QString member = message.member();
    if (member == QLatin1String("Release")) {
        if (!message.signature().isEmpty())
            m_connection.send(message.createErrorReply(kInvalidArgs, QStringLiteral("Release takes no arguments.")));
        else if (!Release(message.path(), message.service()))
            m_connection.send(message.createErrorReply(kNoReference, QStringLiteral("No reference of yours to release.")));
        else
            m_connection.send(message.createReply());
        return;
    }
    if (!CCmdTarget::FromIDispatch(dispatch)) {
        m_connection.send(message.createErrorReply(kDisconnected, QStringLiteral("The object is gone.")));
        return;
    }
    DISPID id = DISPID_UNKNOWN;
    const AFX_DISPMAP_ENTRY* entry = Member(dispatch, member, id);
    if (!entry || entry->kind != AfxDispKind::method) {
        m_connection.send(message.createErrorReply(
            kUnknownMethod, entry ? member + QStringLiteral(" is a property: use org.freedesktop.DBus.Properties.")
                                  : QStringLiteral("No method ") + member));
        return;
    }
    const QString expected = Signature(*entry);
    if (message.signature() != expected) {
        m_connection.send(message.createErrorReply(
            kInvalidArgs, QStringLiteral("%1 takes (%2), not (%3).").arg(member, expected, message.signature())));
        return;
    }
    const QVariantList in = message.arguments();
    std::vector<COleVariant> args;
    args.reserve(static_cast<size_t>(in.size()));
    for (int i = 0; i < in.size(); ++i) {
        const QVariant& value = in[i];
        // Each argument is converted by the entry's declared type; after the signature check, only
        // object-path ('o') parameters reach the default branch.
        switch (entry->params[i]) {
        case VT_I2:
            args.emplace_back(static_cast<SHORT>(value.value<short>()));
            break;
        case VT_I4:
            args.emplace_back(static_cast<LONG>(value.toInt()));
            break;
        case VT_BOOL:
            args.push_back(COleVariant::Bool(value.toBool() ? TRUE : FALSE));
            break;
        case VT_BSTR:
            args.emplace_back(value.toString().toUtf8().constData());
            break;
        default: {
            const QString path = value.value<QDBusObjectPath>().path();
            // "/" passes a null object; any other path must be the root or an exported object of
            // this bus.
            IDispatch* object = path == QLatin1String("/") ? nullptr : Find(path);
            if (path != QLatin1String("/") && !object) {
                m_connection.send(message.createErrorReply(kUnknownObject, QStringLiteral("No object at ") + path));
                return;
            }
            args.emplace_back(object);
            break;
        }
        }
    }
    COleVariant result;
    EXCEPINFO error;
    // Open only around the invoke, so message boxes shown by the call become this reply's error
    // text.
    CallerMessages messages;
    const HRESULT hr = dispatch->Invoke(id, DISPATCH_METHOD, args.data(), static_cast<int>(args.size()), &result, &error);
    if (messages.Any()) {
        m_connection.send(message.createErrorReply(kMessage, messages.Text()));
        return;
    }
    ReplyResult(message, hr, error, result);
}

// Failures become D-Bus errors. Integer and bool results are read from lVal, and a 16-bit result
// is narrowed to short. Any other result type goes to HandOut, and DetachDispatch hands over its
// reference.
void CAutomationBus::ReplyResult(const QDBusMessage& message, HRESULT hr, const EXCEPINFO& error, COleVariant& result)
{
    if (FAILED(hr)) {
        m_connection.send(message.createErrorReply(ErrorName(hr), ErrorText(hr, error)));
        return;
    }
    switch (result.vt) {
    case VT_EMPTY:
        m_connection.send(message.createReply());
        break;
    case VT_I2:
        m_connection.send(message.createReply(QVariant::fromValue(static_cast<short>(result.lVal))));
        break;
    case VT_I4:
        m_connection.send(message.createReply(QVariant::fromValue(static_cast<int>(result.lVal))));
        break;
    case VT_BOOL:
        m_connection.send(message.createReply(QVariant::fromValue(result.lVal != 0)));
        break;
    case VT_BSTR:
        m_connection.send(message.createReply(QVariant::fromValue(FromText(result.strVal))));
        break;
    default: {
        const QString path = HandOut(result.DetachDispatch(), message.service());
        if (path.isEmpty())
            m_connection.send(message.createErrorReply(kTooMany, TooManyText()));
        else
            m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        break;
    }
    }
}

// Get needs "ss", Set "ssv" and GetAll "s"; each starts with the interface name, so in[0] exists
// once one of them matches.
void CAutomationBus::Properties(const QDBusMessage& message, IDispatch* dispatch)
{
    const QString member = message.member();
    const QVariantList in = message.arguments();
    const bool get = member == QLatin1String("Get") && message.signature() == QLatin1String("ss");
    const bool set = member == QLatin1String("Set") && message.signature() == QLatin1String("ssv");
    const bool all = member == QLatin1String("GetAll") && message.signature() == QLatin1String("s");
    if (!get && !set && !all) {
        m_connection.send(message.createErrorReply(kInvalidArgs, QStringLiteral("Get (ss), Set (ssv) or GetAll (s).")));
        return;
    }
    const QString interface = in[0].toString();
    if (!interface.isEmpty() && interface != QLatin1String(kInterface)) {
        m_connection.send(message.createErrorReply(kUnknownInterface, interface));
        return;
    }
    CCmdTarget* target = CCmdTarget::FromIDispatch(dispatch);
    if (!target) {
        m_connection.send(message.createErrorReply(kDisconnected, QStringLiteral("The object is gone.")));
        return;
    }
    // No CallerMessages scope is open here, and a property whose get fails is left out of the map
    // instead of failing the call.
    if (all) {
        // Plain values only: reading an object-valued property would hand
        // out a new object the client never asked for.
        QVariantMap values;
        for (const auto& member : target->GetDispatchMembers()) {
            if (member.entry->kind != AfxDispKind::property || member.entry->vt == VT_DISPATCH)
                continue;
            COleVariant value;
            if (FAILED(dispatch->Invoke(member.id, DISPATCH_PROPERTYGET, nullptr, 0, &value)))
                continue;
            QVariant converted;
            // Any type other than the 16-bit int, 32-bit int or bool is read as a string.
            if (value.vt == VT_I2)
                converted = QVariant::fromValue(static_cast<short>(value.lVal));
            else if (value.vt == VT_I4)
                converted = QVariant::fromValue(static_cast<int>(value.lVal));
            else if (value.vt == VT_BOOL)
                converted = QVariant::fromValue(value.lVal != 0);
            else
                converted = QVariant::fromValue(FromText(value.strVal));
            values.insert(QString::fromUtf8(member.entry->lpszName), converted);
        }
        m_connection.send(message.createReply(QVariant::fromValue(values)));
        return;
    }
    const QString name = in[1].toString();
    DISPID id = DISPID_UNKNOWN;
    const AFX_DISPMAP_ENTRY* entry = Member(dispatch, name, id);
    if (!entry || entry->kind != AfxDispKind::property) {
        m_connection.send(message.createErrorReply(kUnknownProperty, QStringLiteral("No property ") + name));
        return;
    }
    COleVariant result;
    EXCEPINFO error;
    CallerMessages messages;
    // Like ReplyResult, but the value is wrapped in a D-Bus variant as the Get reply carries type
    // 'v', and an object result is handed out to the caller.
    if (get) {
        const HRESULT hr = dispatch->Invoke(id, DISPATCH_PROPERTYGET, nullptr, 0, &result, &error);
        if (messages.Any()) {
            m_connection.send(message.createErrorReply(kMessage, messages.Text()));
            return;
        }
        if (FAILED(hr)) {
            m_connection.send(message.createErrorReply(ErrorName(hr), ErrorText(hr, error)));
            return;
        }
        QVariant value;
        switch (result.vt) {
        case VT_I2:
            value = QVariant::fromValue(static_cast<short>(result.lVal));
            break;
        case VT_I4:
            value = QVariant::fromValue(static_cast<int>(result.lVal));
            break;
        case VT_BOOL:
            value = QVariant::fromValue(result.lVal != 0);
            break;
        case VT_BSTR:
            value = QVariant::fromValue(FromText(result.strVal));
            break;
        default: {
            const QString path = HandOut(result.DetachDispatch(), message.service());
            if (path.isEmpty()) {
                m_connection.send(message.createErrorReply(kTooMany, TooManyText()));
                return;
            }
            value = QVariant::fromValue(QDBusObjectPath(path));
            break;
        }
        }
        m_connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return;
    }
    // The variant's type must match the property exactly (see HasType) before it is converted like
    // a method argument.
    const QVariant value = in[2].value<QDBusVariant>().variant();
    if (!HasType(value, entry->vt)) {
        m_connection.send(message.createErrorReply(
            kInvalidArgs, QStringLiteral("%1 takes a value of type %2.").arg(name, QString(TypeCode(entry->vt)))));
        return;
    }
    COleVariant arg;
    switch (entry->vt) {
    case VT_I2:
        arg = COleVariant(static_cast<SHORT>(value.value<short>()));
        break;
    case VT_I4:
        arg = COleVariant(static_cast<LONG>(value.toInt()));
        break;
    case VT_BOOL:
        arg = COleVariant::Bool(value.toBool() ? TRUE : FALSE);
        break;
    case VT_BSTR:
        arg = COleVariant(value.toString().toUtf8().constData());
        break;
    default: {
        const QString path = value.value<QDBusObjectPath>().path();
        IDispatch* object = path == QLatin1String("/") ? nullptr : Find(path);
        if (path != QLatin1String("/") && !object) {
            m_connection.send(message.createErrorReply(kUnknownObject, QStringLiteral("No object at ") + path));
            return;
        }
        arg = COleVariant(object);
        break;
    }
    }
    // The one converted argument is passed as the property's new value, and the reply goes through
    // ReplyResult like a method call's.
    const HRESULT hr = dispatch->Invoke(id, DISPATCH_PROPERTYPUT, &arg, 1, &result, &error);
    if (messages.Any()) {
        m_connection.send(message.createErrorReply(kMessage, messages.Text()));
        return;
    }
    ReplyResult(message, hr, error, result);
}
