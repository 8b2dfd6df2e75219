#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace velmora {

class DesktopSearch;

/// One workspace in a reply: (id, name, symbol).
struct WorkspaceRow {
    QString id;
    QString name;
    QString symbol;
};
/// One folder in a reply: (id, name, number of apps).
struct FolderRow {
    QString id;
    QString name;
    int count = 0;
};
/// One KRunner match: (id, text, icon name, type, relevance, properties).
struct RunnerMatch {
    QString id;
    QString text;
    QString iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};
/// One KRunner action: (id, text, icon name).
struct RunnerAction {
    QString id;
    QString text;
    QString iconName;
};

QDBusArgument& operator<<(QDBusArgument& out, const WorkspaceRow& row);
const QDBusArgument& operator>>(const QDBusArgument& in, WorkspaceRow& row);
QDBusArgument& operator<<(QDBusArgument& out, const FolderRow& row);
const QDBusArgument& operator>>(const QDBusArgument& in, FolderRow& row);
QDBusArgument& operator<<(QDBusArgument& out, const RunnerMatch& match);
const QDBusArgument& operator>>(const QDBusArgument& in, RunnerMatch& match);
QDBusArgument& operator<<(QDBusArgument& out, const RunnerAction& action);
const QDBusArgument& operator>>(const QDBusArgument& in, RunnerAction& action);

/// Registers the reply types above with Qt D-Bus; idempotent.
void registerSessionBusTypes();

/// The check every method with texts makes first: true when each text of
/// the call is within `InputLimits::kMaxTextBytes` and all of them together
/// within `InputLimits::kMaxCallBytes`; otherwise the call is answered with
/// the error `SessionBus::kErrorTooLong` and nothing else is done with it.
bool acceptsCall(const QDBusConnection& connection, const QDBusMessage& message);

/// "com.zorvane.velmora.Intents": the app's intents for other programs and
/// the user's automation. A workspace or folder is named by its UUID or by
/// its name (ignoring case); a name or UUID that names nothing is the error
/// `SessionBus::kErrorNotFound`, with the name cut short in its message.
class IntentsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.zorvane.velmora.Intents")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"com.zorvane.velmora.Intents\">\n"
                "    <method name=\"ShowGrid\"/>\n"
                "    <method name=\"OpenWorkspace\">\n"
                "      <arg name=\"workspace\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"StartFocusSession\">\n"
                "      <arg name=\"workspace\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"minutes\" type=\"i\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"CloseWorkspace\"/>\n"
                "    <method name=\"OpenFolder\">\n"
                "      <arg name=\"folder\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"OpenTimeMachine\"/>\n"
                "    <method name=\"Ask\">\n"
                "      <arg name=\"request\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"openIt\" type=\"b\" direction=\"in\"/>\n"
                "      <arg name=\"summary\" type=\"s\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"SetFocusFilter\">\n"
                "      <arg name=\"folders\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"workspaces\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"only\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Workspaces\">\n"
                "      <arg name=\"matching\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"workspaces\" type=\"a(sss)\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"Folders\">\n"
                "      <arg name=\"matching\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"folders\" type=\"a(ssi)\" direction=\"out\"/>\n"
                "    </method>\n"
                "  </interface>\n")
public:
    IntentsAdaptor(QObject* object, const QDBusConnection& connection);
    ~IntentsAdaptor() override;

public slots:
    void ShowGrid();
    void OpenWorkspace(const QString& workspace, const QDBusMessage& message);
    void StartFocusSession(const QString& workspace, int minutes, const QDBusMessage& message);
    void CloseWorkspace();
    void OpenFolder(const QString& folder, const QDBusMessage& message);
    void OpenTimeMachine();
    QString Ask(const QString& request, bool openIt, const QDBusMessage& message);
    void SetFocusFilter(const QStringList& folders, const QStringList& workspaces,
                        const QString& only, const QDBusMessage& message);
    /// Every saved workspace for an empty text, else those the text matches
    /// (the name contains it or it contains the name).
    QList<WorkspaceRow> Workspaces(const QString& matching, const QDBusMessage& message);
    /// Every folder of the stored layout for an empty text, else those whose
    /// name contains it.
    QList<FolderRow> Folders(const QString& matching, const QDBusMessage& message);

private:
    struct Queries;
    void notFound(const QDBusMessage& message, const QString& text);

    QDBusConnection connection_;
    Queries* queries_;
};

/// "org.gnome.Shell.SearchProvider2": GNOME Shell's overview searches the
/// workspaces and folders the search index holds.
class GnomeSearchProviderAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.gnome.Shell.SearchProvider2\">\n"
                "    <method name=\"GetInitialResultSet\">\n"
                "      <arg name=\"terms\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"results\" type=\"as\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"GetSubsearchResultSet\">\n"
                "      <arg name=\"previous_results\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"terms\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"results\" type=\"as\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"GetResultMetas\">\n"
                "      <arg name=\"identifiers\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"metas\" type=\"aa{sv}\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"ActivateResult\">\n"
                "      <arg name=\"identifier\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"terms\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"timestamp\" type=\"u\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"LaunchSearch\">\n"
                "      <arg name=\"terms\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"timestamp\" type=\"u\" direction=\"in\"/>\n"
                "    </method>\n"
                "  </interface>\n")
public:
    GnomeSearchProviderAdaptor(QObject* object, DesktopSearch& search,
                               const QDBusConnection& connection);

public slots:
    QStringList GetInitialResultSet(const QStringList& terms, const QDBusMessage& message);
    QStringList GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms,
                                      const QDBusMessage& message);
    QList<QVariantMap> GetResultMetas(const QStringList& identifiers, const QDBusMessage& message);
    void ActivateResult(const QString& identifier, const QStringList& terms, uint timestamp,
                        const QDBusMessage& message);
    void LaunchSearch(const QStringList& terms, uint timestamp, const QDBusMessage& message);

private:
    DesktopSearch& search_;
    QDBusConnection connection_;
};

/// "org.kde.krunner1": KRunner finds the workspaces and folders the search
/// index holds. The plugin file that tells KRunner about it is installed by
/// `DesktopFiles::install`.
class KRunnerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.kde.krunner1\">\n"
                "    <method name=\"Actions\">\n"
                "      <arg name=\"matches\" type=\"a(sss)\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"Match\">\n"
                "      <arg name=\"query\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"matches\" type=\"a(sssida{sv})\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"Run\">\n"
                "      <arg name=\"matchId\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"actionId\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Teardown\"/>\n"
                "  </interface>\n")
public:
    KRunnerAdaptor(QObject* object, DesktopSearch& search, const QDBusConnection& connection);

    /// KRunner's match types.
    static constexpr int kPossibleMatch = 30;
    static constexpr int kExactMatch = 100;

public slots:
    QList<RunnerAction> Actions();
    QList<RunnerMatch> Match(const QString& query, const QDBusMessage& message);
    void Run(const QString& matchId, const QString& actionId, const QDBusMessage& message);
    void Teardown();

private:
    DesktopSearch& search_;
    QDBusConnection connection_;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::WorkspaceRow)
Q_DECLARE_METATYPE(velmora::FolderRow)
Q_DECLARE_METATYPE(velmora::RunnerMatch)
Q_DECLARE_METATYPE(velmora::RunnerAction)
