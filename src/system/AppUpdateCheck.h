#pragma once

#include "core/grid/InstalledApp.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <optional>
#include <vector>

namespace velmora {

class AppCatalog;

/// Looks for newer versions of the user's other apps: each bundle that names
/// a secure update feed is checked against that feed, apps installed as
/// packages of this desktop through its package service (where it runs),
/// and Homebrew's casks with `brew outdated` (where `brew` is on the PATH).
/// Nothing is stored; a check replaces the rows of the last one.
///
/// Main thread only, and nothing waits on it: feeds are fetched at most
/// `kMaxRequests` at a time and read on worker threads, the package service
/// and Homebrew answer later, each within its time limit.
class AppUpdateCheck : public QObject {
    Q_OBJECT
public:
    /// Where a row was found; it decides the row's button.
    enum class Via { feed, packages, homebrew };

    struct Row {
        /// The app's name, or the cask's token.
        QString name;
        /// The app's bundle ID, or the cask's token: the key of its icon.
        QString id;
        /// The installed version (empty when the app declares none).
        QString have;
        QString newVersion;
        Via via = Via::feed;
        /// A package's name and the package service's identifier of its
        /// newer version; empty for the other rows.
        QString package = {};
        QString updateID = {};
        bool operator==(const Row&) const = default;
    };

    /// The desktop's software centre, where one is installed that can show
    /// a package's update: GNOME Software, at the package, or KDE's
    /// Discover, at its updates (first on a Plasma desktop).
    struct SoftwareCentre {
        /// The program's full path and its arguments for the package.
        QString program;
        QStringList arguments;
        /// The button that opens it: "Show in Software".
        QString title;
    };
    /// The software centre for `package`; none where none is installed.
    static std::optional<SoftwareCentre> softwareCentre(const QString& package);

    /// What became of asking the package service in the last check.
    enum class Packages {
        /// No app installed as a package was there to ask about.
        notAsked,
        answered,
        /// The service does not run here (or did not answer): those apps
        /// were left out.
        unavailable,
    };

    explicit AppUpdateCheck(AppCatalog& catalog, QObject* parent = nullptr);
    ~AppUpdateCheck() override;

    /// Starts a check; does nothing while one runs.
    void start();

    /// Asks the package service to install the newer version of a package
    /// row (it asks for the user's authorization itself). Once installed
    /// the row goes; either way a toast says how it ended. Nothing while
    /// that row is being updated.
    void update(const Row& row);
    /// True while the row of `id` is being updated.
    bool updating(const QString& id) const { return updating_.contains(id); }

    bool checking() const { return checking_; }
    /// True once a check has finished.
    bool checked() const { return checked_; }
    /// The rows of the last finished check, by name in the localized
    /// standard order.
    const std::vector<Row>& found() const { return found_; }
    Packages packages() const { return packages_; }

    /// The command that upgrades the cask `token`, quoted for a shell when
    /// the token holds anything beyond letters, digits and "@._+-".
    static QString brewCommand(const QString& token);
    /// Sorts rows by name in the localized standard order, keeping the order
    /// of rows with equal names.
    static void sort(std::vector<Row>& rows);

    /// Feed requests under way at once, at most.
    static constexpr int kMaxRequests = 4;
    static constexpr int kFeedTimeoutMs = 10000;
    static constexpr int kBrewTimeoutMs = 60000;
    /// The most of Homebrew's answer that is read.
    static constexpr qint64 kMaxBrewBytes = 8LL * 1024 * 1024;
    /// The most of the package service's reason for a failed update shown.
    static constexpr int kMaxShownError = 200;
    /// The arguments Homebrew is run with.
    static const QStringList& brewArguments();

signals:
    /// `checking`, `checked`, `found` or `packages` changed.
    void changed();

private:
    struct Feed {
        InstalledApp app;
        QString have;
        QUrl url;
    };
    void pump();
    void feedAnswered(const Feed& feed, int status, const QByteArray& body);
    void packagesAnswered(bool answered, const std::vector<Row>& rows);
    /// One of the feeds or the package service is done; the last one starts
    /// the Homebrew step.
    void oneDone();
    void askHomebrew();
    void finish();

    AppCatalog& catalog_;
    bool checking_ = false;
    bool checked_ = false;
    std::vector<Row> found_;
    Packages packages_ = Packages::notAsked;
    /// The check under way; answers of an older one are dropped.
    quint64 generation_ = 0;
    std::deque<Feed> queue_;
    int inFlight_ = 0;
    int pending_ = 0;
    std::vector<Row> rows_;
    Packages packagesNow_ = Packages::notAsked;
    /// The IDs of the rows being updated.
    QSet<QString> updating_;
};

} // namespace velmora
