/*
 * Gathers newer versions in two stages. start() splits the catalog's apps into bundles with an
 * https feed and desktop entries, asks the feeds through pump() and the package service side by
 * side, and keeps the number of outstanding answers in pending_. Answers of the current check end
 * in oneDone(), and the last one leads on to askHomebrew() and then finish(). Until finish() the
 * results collect in rows_ and packagesNow_, so found_ and packages_ still show the previous
 * check. update() stands apart from this sequence: it works on a row already found and marks it by
 * ID in updating_.
 */
#include "system/AppUpdateCheck.h"

#include "app/AppCatalog.h"
#include "app/Surfaces.h"
#include "core/base/DeliverLater.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "core/base/Text.h"
#include "core/host/BundleReader.h"
#include "core/host/DesktopApps.h"
#include "core/host/SystemLocations.h"
#include "core/updates/AppUpdates.h"
#include "core/updates/Versions.h"
#include "platform/Http.h"
#include "platform/PackageUpdates.h"
#include "platform/Platform.h"
#include "platform/ProcessRunner.h"

#include <QHash>
#include <QMetaType>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace velmora {

namespace {

/// The string under `key` of a bundle's information dictionary; none when
/// absent or of another type.
std::optional<QString> infoString(const QVariantMap& info, const QString& key) {
    const QVariant value = info.value(key);
    // The type is tested first because QVariant would otherwise turn a number into text, and a
    // malformed entry would pass for a string.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

AppUpdateCheck::AppUpdateCheck(AppCatalog& catalog, QObject* parent)
    : QObject(parent), catalog_(catalog) {}

AppUpdateCheck::~AppUpdateCheck() = default;

const QStringList& AppUpdateCheck::brewArguments() {
    // With --greedy Homebrew also lists casks that update themselves or have no fixed version,
    // which it leaves out by default.
    static const QStringList arguments = {QStringLiteral("outdated"), QStringLiteral("--cask"),
                                          QStringLiteral("--greedy"), QStringLiteral("--json=v2")};
    return arguments;
}

QString AppUpdateCheck::brewCommand(const QString& token) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9@._+-]+$"));
    QString word = token;
    // Inside single quotes a shell takes everything literally except the quote itself, so each one
    // closes the quoting, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. An empty
    // token does not match either and becomes '', which keeps it an argument.
    if (!plain.match(token).hasMatch())
        word = QLatin1Char('\'') +
               QString(token).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
               QLatin1Char('\'');
    return QStringLiteral("brew upgrade --cask ") + word;
}

void AppUpdateCheck::sort(std::vector<Row>& rows) {
    Text::sortLocalizedStandard(rows, [](const Row& row) { return row.name; });
}

void AppUpdateCheck::start() {
    if (checking_)
        return;
    checking_ = true;
    // The callbacks of this check capture this number. One that finds a different number returns
    // before it touches pending_, inFlight_ or rows_, which by then belong to a newer check.
    ++generation_;
    rows_.clear();
    queue_.clear();
    inFlight_ = 0;
    packagesNow_ = Packages::notAsked;
    emit changed();

    const SystemLocations& locations = Platform::get<SystemLocations>();
    const BundleReader& bundles = Platform::get<BundleReader>();
    std::vector<InstalledApp> apps(catalog_.apps().cbegin(), catalog_.apps().cend());
    // A fixed order of asking, whatever the order of the hash.
    std::sort(apps.begin(), apps.end(),
              [](const InstalledApp& a, const InstalledApp& b) { return a.bundleID < b.bundleID; });
    std::vector<InstalledApp> entries;
    for (const InstalledApp& app : apps) {
        if (locations.inSystemFolder(app.url))
            continue;
        // Desktop entries are set aside for the package service and are not opened as bundles.
        if (DesktopApps::isEntry(app.url)) {
            entries.push_back(app);
            continue;
        }
        const auto bundle = bundles.open(app.url);
        // A bundle that does not open leaves an empty dictionary, so no feed is found and the app
        // is passed over without an error.
        const QVariantMap info = bundle ? bundle->info : QVariantMap();
        const QString have =
            infoString(info, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
        // Only a secure feed is asked: a plain one could be answered by
        // anyone on the way.
        if (const auto feed = infoString(info, QStringLiteral("SUFeedURL"))) {
            const QUrl url(*feed, QUrl::StrictMode);
            if (url.isValid() && url.scheme() == QLatin1String("https"))
                queue_.push_back({app, have, url});
        }
    }

    // All desktop entries together count as one, since the service is asked once for the lot:
    // three feeds and five entries give 4. The count is set before anything is sent, because each
    // answer lowers it.
    pending_ = int(queue_.size()) + (entries.empty() ? 0 : 1);
    if (!entries.empty()) {
        const auto service = Platform::find<PackageUpdates>();
        if (!service) {
            // Lowered directly and not through oneDone(): if this was the only thing pending,
            // oneDone() would ask Homebrew here and the test for zero below would ask it again.
            --pending_;
            packagesNow_ = Packages::unavailable;
        } else {
            // The callback holds its own copy of the entries, as the local vector is gone once
            // start() returns.
            service->check(
                [self = QPointer<AppUpdateCheck>(this), generation = generation_,
                 entries](const std::optional<std::vector<PackageUpdates::Update>>& updates) {
                    if (!self || self->generation_ != generation)
                        return;
                    std::vector<Row> rows;
                    // No value means the service gave no answer and ends as unavailable; an empty
                    // list is a real answer that adds no rows.
                    if (updates) {
                        // A package's entry is the desktop entry among its files.
                        QHash<QString, const InstalledApp*> byPath;
                        // The pointers lead into the callback's copy of the entries, which
                        // outlives this map. A package with two known desktop entries gives two
                        // rows with the same update ID, and one with none gives no row.
                        for (const InstalledApp& app : entries)
                            byPath.insert(app.url, &app);
                        for (const PackageUpdates::Update& update : *updates)
                            for (const QString& file : update.files)
                                if (const auto it = byPath.constFind(file); it != byPath.constEnd())
                                    rows.push_back({(*it)->name, (*it)->bundleID, update.installed,
                                                    update.available, Via::packages, update.package,
                                                    update.updateID});
                    }
                    self->packagesAnswered(updates.has_value(), rows);
                });
        }
    }
    // With nothing pending no answer will ever call oneDone(), so the Homebrew step has to be
    // started from here.
    if (pending_ == 0) {
        askHomebrew();
        return;
    }
    pump();
}

// Called once at the start and again after each feed's answer, which keeps the slots filled: of
// six feeds four go out at once, and the other two each wait for an answer to free a slot.
void AppUpdateCheck::pump() {
    while (inFlight_ < kMaxRequests && !queue_.empty()) {
        Feed feed = queue_.front();
        queue_.pop_front();
        ++inFlight_;
        Http::Request request;
        request.url = feed.url;
        request.timeoutMs = kFeedTimeoutMs;
        request.maxBodyBytes = AppUpdates::kMaxAppcastBytes;
        request.owner = this;
        Platform::get<Http>().send(
            request, [this, feed, generation = generation_](int status, const QByteArray& body) {
                if (generation != generation_)
                    return;
                feedAnswered(feed, status, body);
            });
    }
}

void AppUpdateCheck::feedAnswered(const Feed& feed, int status, const QByteArray& body) {
    // The slot is freed and refilled before the body is parsed, so the next download does not wait
    // for the worker. pending_ still counts this feed until its parsing is over.
    --inFlight_;
    pump();
    // Only a negative status counts as a failed request; any HTTP status goes on to the parser
    // with its body. The logged address drops user info and query, where credentials may sit.
    if (status < 0) {
        qCWarning(logUpdates, "the update feed of %s was not read: %s", qPrintable(feed.app.name),
                  qPrintable(feed.url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        // A failed feed has to be counted as done as well, or pending_ would never reach zero and
        // checking_ would stay set, blocking every later start().
        oneDone();
        return;
    }
    // The feed is read on a worker: a large one would hold up the window.
    Later::deliver(
        QtConcurrent::run([body] { return AppUpdates::appcastLatest(body); }), this,
        [this, feed, generation = generation_](const std::optional<QString>& latest) {
            if (generation != generation_)
                return;
            if (latest && Versions::isNewer(*latest, feed.have))
                rows_.push_back({feed.app.name, feed.app.bundleID, feed.have, *latest, Via::feed});
            oneDone();
        });
}

void AppUpdateCheck::packagesAnswered(bool answered, const std::vector<Row>& rows) {
    packagesNow_ = answered ? Packages::answered : Packages::unavailable;
    // Appended, not assigned, since feeds may have added their rows before the service answered.
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    oneDone();
}

void AppUpdateCheck::oneDone() {
    if (--pending_ == 0)
        askHomebrew();
}

void AppUpdateCheck::askHomebrew() {
    const auto runner = Platform::find<ProcessRunner>();
    // Without a process runner or a brew program the check is still complete and ends with the
    // rows gathered so far.
    const auto brew = runner ? runner->find(QStringLiteral("brew")) : std::nullopt;
    if (!brew) {
        finish();
        return;
    }
    ProcessRunner::Request request;
    request.program = *brew;
    request.arguments = brewArguments();
    request.timeoutMs = kBrewTimeoutMs;
    request.maxOutputBytes = kMaxBrewBytes;
    runner->run(request, [self = QPointer<AppUpdateCheck>(this),
                          generation = generation_](const ProcessRunner::Result& result) {
        if (!self || self->generation_ != generation)
            return;
        // Its exit status says nothing useful: Homebrew exits with 1 when
        // something is outdated. What it printed decides.
        if (result.ending != ProcessRunner::Result::Ending::exited)
            qCWarning(logUpdates, "Homebrew did not list the outdated apps");
        // Output of a run that did not exit by itself may be cut off, so it is replaced by
        // nothing. The empty bytes take the same path through the parser, so that finish() is
        // still reached.
        const QByteArray output =
            result.ending == ProcessRunner::Result::Ending::exited ? result.output : QByteArray();
        Later::deliver(QtConcurrent::run([output] { return AppUpdates::brewOutdated(output); }),
                       self.data(),
                       [self, generation](const std::vector<AppUpdates::Outdated>& casks) {
                           // Tested a second time because the object may have been destroyed while
                           // the worker was parsing.
                           if (!self || self->generation_ != generation)
                               return;
                           for (const AppUpdates::Outdated& cask : casks)
                               self->rows_.push_back({cask.token, cask.token, cask.installed,
                                                      cask.current, Via::homebrew});
                           self->finish();
                       });
    });
}

std::optional<AppUpdateCheck::SoftwareCentre>
AppUpdateCheck::softwareCentre(const QString& package) {
    const auto runner = Platform::find<ProcessRunner>();
    if (!runner || package.isEmpty())
        return std::nullopt;
    const std::optional<QString> gnome = runner->find(QStringLiteral("gnome-software"));
    const std::optional<QString> discover = runner->find(QStringLiteral("plasma-discover"));
    // The variable is a colon-separated list, such as "ubuntu:GNOME", so KDE is looked for as a
    // whole element. Unset, it counts as not Plasma.
    const bool plasma = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                            .split(QLatin1Char(':'))
                            .contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    // The package name is one argument of its own: no shell sees it.
    const SoftwareCentre software{gnome.value_or(QString()),
                                  {QStringLiteral("--details-pkg=") + package},
                                  localized("Show in Software")};
    const SoftwareCentre plasmaDiscover{discover.value_or(QString()),
                                        {QStringLiteral("--mode"), QStringLiteral("update")},
                                        localized("Show in Discover")};
    // With both programs installed the desktop decides: Discover on Plasma, GNOME Software
    // elsewhere. With only one installed, that one is used on any desktop. The empty path that
    // stands in for a missing program is therefore never returned.
    if (discover && (plasma || !gnome))
        return plasmaDiscover;
    if (gnome)
        return software;
    return std::nullopt;
}

void AppUpdateCheck::update(const Row& row) {
    if (row.via != Via::packages || row.updateID.isEmpty() || updating_.contains(row.id))
        return;
    const auto service = Platform::find<PackageUpdates>();
    if (!service)
        return;
    // Marked before the signal and the request, so listeners already see the row as updating and a
    // second call for it returns at the top.
    updating_.insert(row.id);
    emit changed();
    service->update(row.updateID, [self = QPointer<AppUpdateCheck>(this),
                                   row](const std::optional<QString>& error) {
        if (!self)
            return;
        // Taken out on success and failure alike; otherwise a failed row could not be tried again.
        self->updating_.remove(row.id);
        if (!error) {
            // Compares whole rows, not just IDs: if a check finished meanwhile and found a
            // different version for the app, that new row stays.
            std::erase(self->found_, row);
            Surfaces::installed().showToast(
                Localized::format(QStringLiteral("Updated %@ to %@"), {row.name, row.newVersion}),
                QStringLiteral("checkmark.circle"), 2.5);
        } else {
            // The service's words come from outside: one line, cut short.
            const QString details = Text::prefixGraphemes(
                Text::trimmedSpaces(QString(*error).replace(QLatin1Char('\n'), QLatin1Char(' '))),
                kMaxShownError);
            // A reason that is blank after trimming gets the shorter message, so the toast does
            // not end in a bare colon.
            Surfaces::installed().showToast(
                details.isEmpty()
                    ? Localized::format(QStringLiteral("Couldn't update %@"), {row.name})
                    : Localized::format(QStringLiteral("Couldn't update %@: %@"),
                                        {row.name, details}),
                QStringLiteral("exclamationmark.triangle"), 4.0);
        }
        emit self->changed();
    });
}

// Publishes the result in one go: rows, package state and flags are all in place before changed()
// is emitted, so a listener never sees a mix of two checks, and may call start() again at once.
void AppUpdateCheck::finish() {
    sort(rows_);
    found_ = std::move(rows_);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    rows_.clear();
    packages_ = packagesNow_;
    checking_ = false;
    checked_ = true;
    emit changed();
}

} // namespace velmora
