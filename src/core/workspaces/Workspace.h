#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <set>
#include <variant>

namespace velmora {

/// A named set of apps, files and links that open together, with saved window
/// frames, a rule for the other running apps and rules that open it by itself.
/// The JSON form is that of `workspaces.json`; the same workspace and window
/// slot objects stand inside the setup file, the cloud backup and the desk
/// history.
struct Workspace {
    /// A window frame in Accessibility coordinates: points, origin at the
    /// top-left corner of the primary display, y growing downward.
    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        bool operator==(const Rect&) const = default;

        QJsonValue toJson() const;
        static std::optional<Rect> fromJson(const QJsonValue& value, QString* error = nullptr);
    };

    /// One saved window position.
    struct WindowSlot {
        QString bundleID;
        /// Zero-based position of the window in the app's Accessibility list.
        qint64 index = 0;
        Rect frame;
        /// Localized name of the screen the window lay on; absent for none
        /// (an absent name differs from an empty one).
        std::optional<QString> screenName;

        bool operator==(const WindowSlot&) const = default;

        QJsonValue toJson() const;
        static std::optional<WindowSlot> fromJson(const QJsonValue& value,
                                                  QString* error = nullptr);
    };

    /// One thing a workspace opens.
    class Item {
    public:
        enum class Kind { app, file, url };

        /// An application by bundle identifier.
        static Item app(QString bundleID);
        /// A file or folder path, opened with its default application.
        static Item file(QString path);
        /// A link of any scheme, opened by the system.
        static Item url(QString link);

        Kind kind() const { return static_cast<Kind>(value_.index()); }
        /// The bundle ID, path or link text.
        const QString& payload() const;
        bool isApp() const { return kind() == Kind::app; }

        bool operator==(const Item&) const = default;

        QJsonValue toJson() const;
        static std::optional<Item> fromJson(const QJsonValue& value, QString* error = nullptr);

    private:
        struct App {
            QString bundleID;
            bool operator==(const App&) const = default;
        };
        struct File {
            QString path;
            bool operator==(const File&) const = default;
        };
        struct Url {
            QString link;
            bool operator==(const Url&) const = default;
        };
        explicit Item(std::variant<App, File, Url> value) : value_(std::move(value)) {}
        std::variant<App, File, Url> value_;
    };

    /// What opening does with the other running apps. The text value of a
    /// case is its name.
    enum class Others { keep, hide, quit };

    /// One rule that opens the workspace by itself.
    class Trigger {
    public:
        enum class Kind { schedule, display, focus };

        /// Local time on some weekdays (1 = Sunday ... 7 = Saturday). The
        /// model keeps any integers it is given; matching and titles decide
        /// what out-of-range numbers mean.
        struct Schedule {
            std::set<qint64> weekdays;
            qint64 hour = 0;
            qint64 minute = 0;
            bool operator==(const Schedule&) const = default;
        };

        static Trigger schedule(std::set<qint64> weekdays, qint64 hour, qint64 minute);
        /// When a display is connected whose name contains `name`.
        static Trigger display(QString name);
        /// When the Focus mode named `name` turns on.
        static Trigger focus(QString name);

        Kind kind() const { return static_cast<Kind>(value_.index()); }
        /// The schedule, or nullptr for another case.
        const Schedule* asSchedule() const { return std::get_if<Schedule>(&value_); }
        /// The display text, or nullptr for another case.
        const QString* asDisplay() const;
        /// The Focus name, or nullptr for another case.
        const QString* asFocus() const;

        bool operator==(const Trigger&) const = default;

        /// English one-line title ("Weekdays at 09:00"), independent of the
        /// user's language.
        QString title() const;
        /// The title in the user's language, the English text as its key.
        QString localizedTitle() const;

        QJsonValue toJson() const;
        static std::optional<Trigger> fromJson(const QJsonValue& value, QString* error = nullptr);

    private:
        struct Display {
            QString name;
            bool operator==(const Display&) const = default;
        };
        struct Focus {
            QString name;
            bool operator==(const Focus&) const = default;
        };
        explicit Trigger(std::variant<Schedule, Display, Focus> value) : value_(std::move(value)) {}
        std::variant<Schedule, Display, Focus> value_;
    };

    QUuid id;
    QString name;
    /// Name of the symbol shown as the workspace's icon.
    QString symbol;
    QList<Item> items;
    QList<WindowSlot> windows;
    Others others = Others::keep;
    QList<Trigger> triggers;
    /// While this workspace is open the launcher grid shows only its apps.
    bool focusGrid = false;

    bool operator==(const Workspace&) const = default;

    /// The bundle IDs of the app items, in item order, repeats kept.
    QStringList appIDs() const;

    /// The running apps (in the order of `running`) that opening this
    /// workspace hides or quits: none when `others` is keep; otherwise every
    /// entry that is not an app of the workspace, Finder, this app or
    /// protected. Exact, case-sensitive comparison.
    QStringList appsToSetAside(const QStringList& running,
                               const QSet<QString>& protectedApps) const;

    QJsonValue toJson() const;
    static std::optional<Workspace> fromJson(const QJsonValue& value, QString* error = nullptr);

    /// The array form of a list, as `workspaces.json` holds it.
    static QJsonArray toJson(const QList<Workspace>& workspaces);
    /// Reads an array of workspaces; one bad element fails the whole array.
    static std::optional<QList<Workspace>> listFromJson(const QJsonValue& value,
                                                        QString* error = nullptr);

    /// Largest "workspaces.json" read or written, and largest setup file
    /// taken in (an import, a sync pull): a setup holds every workspace, so
    /// one limit for both keeps what comes in readable at the next start.
    /// Hundreds of workspaces with their items take well under 1 MiB; a
    /// larger file is set aside unread.
    static constexpr qint64 kMaxFileBytes = 8LL * 1024 * 1024;
    /// The limit in force: `kMaxFileBytes`, unless a test lowered it. Any
    /// thread.
    static qint64 maxFileBytes();
    /// Sets the limit; nullopt restores `kMaxFileBytes`.
    static void setMaxFileBytes(std::optional<qint64> bytes);

    /// The workspaces in the file; empty when it is missing, unreadable or
    /// does not decode, which is reported on the standard error. Never fails.
    static QList<Workspace> load(const QString& path);

    /// The bytes `save` writes for the list (the shared pretty encoder);
    /// none when a number is not finite.
    static std::optional<QByteArray> encodeFile(const QList<Workspace>& workspaces);
    /// Writes the list atomically with the shared pretty encoder, creating
    /// missing folders. An existing file that does not decode is set aside
    /// first. On failure (folder, encoding such as a non-finite frame, a
    /// file larger than `maxFileBytes`, write) the previous file stays as it
    /// was and `error` says why.
    [[nodiscard]] static bool save(const QList<Workspace>& workspaces, const QString& path,
                                   QString* error = nullptr);
    /// `save` in two steps, for a file that must land together with
    /// another: `stage` writes `encoded` (from `encodeFile`) whole beside
    /// `path` and sets an existing file that does not decode aside;
    /// `putInPlace` then makes it the file with one rename. The staged file
    /// is removed when either fails.
    [[nodiscard]] static bool stage(const QByteArray& encoded, const QString& path,
                                    QString* error = nullptr);
    [[nodiscard]] static bool putInPlace(const QString& path, QString* error = nullptr);
    /// Where `stage` writes: "<path>.incoming".
    static QString stagedPath(const QString& path);

    /// "keep", "hide" or "quit".
    static QString text(Others others);
    /// The case whose text is exactly `text` (case-sensitive), else none.
    static std::optional<Others> othersFromText(const QString& text);
    /// keep, hide, quit.
    static QList<Others> allOthers();
    /// English title ("Hide other apps").
    static QString title(Others others);
    /// The title in the user's language, the English text as its key.
    static QString localizedTitle(Others others);

    /// The bundle identifier of this app, never set aside.
    static const QString kOwnBundleID;
    /// Finder's bundle identifier, never set aside.
    static const QString kFinderBundleID;
};

size_t qHash(const Workspace::Item& item, size_t seed = 0);
size_t qHash(const Workspace::Trigger& trigger, size_t seed = 0);

} // namespace velmora
