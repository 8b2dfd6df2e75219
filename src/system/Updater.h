#pragma once

#include "core/base/Shared.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QTimer;

namespace velmora {

/// Finds out whether a newer version of the app has been published and
/// offers it: reads the update manifest ("downloads/manifest.json" on the
/// product site) at start and then daily while the setting `checkUpdates` is
/// on, and whenever the user asks. It never downloads anything itself: the
/// offer opens the website. Main thread only; the request never blocks it.
///
/// The manifest is fetched over HTTPS only (plain HTTP to this computer's
/// loopback address is let through for tests). One check is under way at a
/// time, alert included, so two checks never stack two alerts.
class Updater : public QObject {
    Q_OBJECT
public:
    static Updater& shared();
    ~Updater() override;

    /// Stops the daily check and, while `checkUpdates` is on and the build
    /// names a product site, checks now and every 86400 s.
    void scheduleChecks();
    /// One check. With `userAsked` every outcome is shown (the offer even
    /// for a version put off with "Later", "up to date", or a failure);
    /// otherwise only an offer of a version not put off. A check asked for
    /// while another is under way joins it: a user's request makes the one
    /// under way report like a user's check.
    void check(bool userAsked);

    /// The app's own version ("CFBundleShortVersionString"), "1.0.0" when
    /// the information list has none.
    static QString current();
    /// The version the last manifest read named; none before one was read.
    const std::optional<QString>& latest() const { return latest_; }
    /// `latest` when it is newer than `current()`: the version on offer.
    std::optional<QString> offered() const;
    /// True from the request until the check's alert (if any) is closed.
    bool checking() const { return checking_; }

    /// The product site the manifest is read from: the build's
    /// (`AppConfig::site()`) unless a test points the updater elsewhere.
    const QUrl& site() const { return site_; }
    void setSite(const QUrl& site) { site_ = site; }
    /// The manifest's address: the site with "downloads/manifest.json".
    QUrl manifestUrl() const;
    /// True for an address the manifest may be read from: HTTPS, or HTTP to
    /// a loopback address.
    static bool allowed(const QUrl& url);
    /// True when checks can be made at all: the build names a product site
    /// whose manifest may be read. Without one nothing is ever checked.
    bool available() const;
    /// The daily timer; inactive while checks are off.
    QTimer& timer() const { return *timer_; }

    /// User-defaults key of the version put off with "Later".
    static QString dismissedKey();
    static constexpr int kIntervalSeconds = 86400;
    static constexpr int kTimeoutMs = 15000;
    /// Largest manifest read: a few hundred bytes in practice.
    static constexpr qint64 kMaxManifestBytes = 256 * 1024;
    /// Longest version text shown in an alert; a longer one is cut with "…".
    static constexpr int kMaxShownVersion = 32;

signals:
    void latestChanged();
    void checkingChanged();

private:
    friend class Shared<Updater>;
    Updater();

    void answered(int status, const QByteArray& body);
    void finish();
    void failed();
    void offer(const QString& version);
    /// Hides the launcher and brings the app to the front for an alert.
    static void prepareAlert();
    static QString shown(const QString& version);

    QUrl site_;
    std::optional<QString> latest_;
    bool checking_ = false;
    bool userAsked_ = false;
    std::unique_ptr<QTimer> timer_;
};

} // namespace velmora
