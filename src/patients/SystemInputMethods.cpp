// The input methods of Fcitx 5 or IBus, asked over D-Bus. Nothing here may hold the window up:
// every call has a short timeout and never starts a framework that is not running.
#include "patients/InputMethods.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>

namespace {

// Milliseconds passed to every blocking call here, so one unanswered call holds the caller for at
// most 0.8 s.
constexpr int TimeoutMs = 800;

// Auto-start is off, so a call to a name missing from the bus fails instead of activating a
// service. Failures and timeouts come back as error messages rather than exceptions.
QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method, const QVariantList& args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    m.setAutoStartService(false);
    return bus.call(m, QDBus::Block, TimeoutMs);
}

// True only for a real reply that carries at least one argument; error messages, including
// timeouts, fail.
bool answered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// Returned when neither framework is reachable: an empty list, no current method, and activate
// does nothing.
class NoInputMethods : public InputMethodSource
{
public:
    QList<Method> methods() override { return {}; }
    QString current() override { return {}; }
    void activate(const QString&) override {}
};

// Fcitx 5: the input methods of the current group, named as the framework names them.
class Fcitx5 : public InputMethodSource
{
public:
    explicit Fcitx5(QDBusConnection bus) : m_bus(std::move(bus)) {}

    static bool running(const QDBusConnection& bus)
    {
        return bus.isConnected() && bus.interface() &&
               bus.interface()->isServiceRegistered(Service).value();
    }

    // First builds an id-to-name map from the available methods. The seven fields read per
    // structure must match the reply's layout to keep the stream aligned. Then it takes the
    // current group name and that group's (id, layout) entries. If the map query fails, names fall
    // back to the ids; if a group query fails, the list is empty.
    QList<Method> methods() override
    {
        QHash<QString, QString> names;
        const QDBusMessage available = controller(QStringLiteral("AvailableInputMethods"));
        if (answered(available)) {
            const QDBusArgument list = available.arguments().at(0).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd()) {
                QString id, name, nativeName, icon, label, language;
                bool configurable = false;
                list.beginStructure();
                list >> id >> name >> nativeName >> icon >> label >> language >> configurable;
                list.endStructure();
                names.insert(id, name);
            }
            list.endArray();
        }
        const QDBusMessage group = controller(QStringLiteral("CurrentInputMethodGroup"));
        if (!answered(group))
            return {};
        const QDBusMessage info = controller(QStringLiteral("InputMethodGroupInfo"),
                                             {group.arguments().at(0).toString()});
        // The group's entries are the reply's second argument, so at least two arguments are
        // needed.
        if (info.type() != QDBusMessage::ReplyMessage || info.arguments().size() < 2)
            return {};
        QList<Method> out;
        const QDBusArgument items = info.arguments().at(1).value<QDBusArgument>();
        items.beginArray();
        while (!items.atEnd()) {
            QString id, layout;
            items.beginStructure();
            items >> id >> layout;
            items.endStructure();
            out.append({id, names.value(id, id)});
        }
        items.endArray();
        return out;
    }

    QString current() override
    {
        const QDBusMessage r = controller(QStringLiteral("CurrentInputMethod"));
        return answered(r) ? r.arguments().at(0).toString() : QString();
    }

    // The reply is ignored, so a failed switch goes unnoticed here.
    void activate(const QString& id) override { controller(QStringLiteral("SetCurrentIM"), {id}); }

    static inline const QString Service = QStringLiteral("org.fcitx.Fcitx5");

private:
    QDBusMessage controller(const QString& method, const QVariantList& args = {})
    {
        return call(m_bus, Service, QStringLiteral("/controller"),
                    QStringLiteral("org.fcitx.Fcitx.Controller1"), method, args);
    }

    QDBusConnection m_bus;
};

// IBus runs its own bus; its address is in the environment or in a file the daemon writes.
QString ibusAddress()
{
    // The environment variable wins. Otherwise the machine id from the first of two files that
    // opens selects files named with that id under the ibus/bus config directory, newest first.
    // The first file whose recorded daemon is still alive supplies the address.
    const QString fromEnvironment = qEnvironmentVariable("IBUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString machineId;
    for (const QString& path :
         {QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            machineId = QString::fromLatin1(f.readAll()).trimmed();
            break;
        }
    }
    if (machineId.isEmpty())
        return {};
    const QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/ibus/bus"));
    const QFileInfoList files =
        dir.entryInfoList({machineId + QStringLiteral("-*")}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString address;
        qint64 pid = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            // The prefixes are 13 and 16 characters long, so mid() keeps only the value:
            // IBUS_ADDRESS=unix:path=/x yields unix:path=/x.
            if (line.startsWith(QLatin1String("IBUS_ADDRESS=")))
                address = line.mid(13);
            else if (line.startsWith(QLatin1String("IBUS_DAEMON_PID=")))
                pid = line.mid(16).toLongLong();
        }
        // Signal 0 sends nothing and only reports whether the process can be signalled, so files
        // left by a dead daemon are skipped.
        if (!address.isEmpty() && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0)
            return address;
    }
    return {};
}

// An engine description as IBus sends it: a structure whose first fields are its type name,
// attachments, the engine's name and its long name.
InputMethodSource::Method engineOf(const QVariant& v)
{
    // A value wrapped in QDBusVariant is unwrapped first. Anything that is not a structure yields
    // an empty Method, which callers drop by its empty id. Trailing fields are consumed so that
    // endStructure lands at the end.
    InputMethodSource::Method m;
    QVariant inner = v;
    if (inner.canConvert<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    if (!inner.canConvert<QDBusArgument>())
        return m;
    const QDBusArgument s = inner.value<QDBusArgument>();
    QString typeName;
    QVariantMap attachments;
    s.beginStructure();
    s >> typeName >> attachments >> m.id >> m.name;
    while (!s.atEnd())
        s.asVariant();
    s.endStructure();
    return m;
}

class IBus : public InputMethodSource
{
public:
    explicit IBus(QDBusConnection bus) : m_bus(std::move(bus)) {}
    // The IBus bus is a private named connection opened in systemInputMethods, and the destructor
    // closes it by that name.
    ~IBus() override { QDBusConnection::disconnectFromBus(m_bus.name()); }

    // The property reply is a variant holding an array of variants, each an engine structure.
    // Engines without an id are skipped, and a missing name is replaced by the id.
    QList<Method> methods() override
    {
        QList<Method> out;
        const QDBusMessage r = property(QStringLiteral("ActiveEngines"));
        if (!answered(r))
            return out;
        QVariant list = r.arguments().at(0).value<QDBusVariant>().variant();
        const QDBusArgument engines = list.value<QDBusArgument>();
        engines.beginArray();
        while (!engines.atEnd()) {
            QDBusVariant item;
            engines >> item;
            const Method m = engineOf(item.variant());
            if (!m.id.isEmpty())
                out.append({m.id, m.name.isEmpty() ? m.id : m.name});
        }
        engines.endArray();
        return out;
    }

    QString current() override
    {
        const QDBusMessage r = property(QStringLiteral("GlobalEngine"));
        return answered(r) ? engineOf(r.arguments().at(0)).id : QString();
    }

    void activate(const QString& id) override
    {
        call(m_bus, Service, Path, Service, QStringLiteral("SetGlobalEngine"), {id});
    }

private:
    // Reads one property through the standard Properties interface, naming the IBus interface and
    // the property.
    QDBusMessage property(const QString& name)
    {
        return call(m_bus, Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("Get"), {Service, name});
    }

    static inline const QString Service = QStringLiteral("org.freedesktop.IBus");
    static inline const QString Path = QStringLiteral("/org/freedesktop/IBus");
    QDBusConnection m_bus;
};

// Without a session bus of its own, libdbus would try to launch one for the display.
bool hasSessionBus()
{
    // True when the address variable is set or a bus socket exists under the runtime directory;
    // otherwise the session bus is never opened.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

// Fcitx 5 on the session bus is preferred, then IBus at its own address. A failed IBus connection
// is removed by name before falling through. The result is never null.
std::unique_ptr<InputMethodSource> systemInputMethods()
{
    if (hasSessionBus()) {
        const QDBusConnection session = QDBusConnection::sessionBus();
        if (Fcitx5::running(session))
            return std::make_unique<Fcitx5>(session);
    }
    const QString address = ibusAddress();
    if (!address.isEmpty()) {
        QDBusConnection bus =
            QDBusConnection::connectToBus(address, QStringLiteral("larkwell-ibus"));
        if (bus.isConnected())
            return std::make_unique<IBus>(bus);
        QDBusConnection::disconnectFromBus(bus.name());
    }
    return std::make_unique<NoInputMethods>();
}
