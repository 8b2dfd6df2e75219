/*
 * Reads the manifest on the product site, compares the version it names with the app's own and
 * offers a newer one in an alert. A check starts in check(), from the timer or a caller; its reply
 * goes to answered() or, when it can't be used, to failed(), and both paths end in finish(), which
 * lets the next check start. checking_ admits one check at a time, and userAsked_ decides whether
 * an "up to date" or failed outcome is shown. No request is sent unless the manifest's address
 * passes allowed().
 */
#include "system/Updater.h"

#include "app/AppConfig.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "core/base/Localized.h"
#include "core/base/Loopback.h"
#include "core/host/InfoList.h"
#include "core/host/UserDefaults.h"
#include "core/updates/UpdateFeed.h"
#include "core/updates/Versions.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"

#include <QPointer>
#include <QTimer>

namespace velmora {

Updater& Updater::shared() {
    return Shared<Updater>::getOrMake();
}

Updater::Updater() : site_(AppConfig::site()), timer_(std::make_unique<QTimer>()) {
    // 86400 s become 86,400,000 ms, which fits the timer's int interval; a period beyond about 24
    // days would not.
    timer_->setInterval(kIntervalSeconds * 1000);
    connect(timer_.get(), &QTimer::timeout, this, [this] { check(false); });
    // Turning update checks off stops the daily check, and turning them on
    // starts it, without a restart.
    Settings::shared().onApply({Prefs::Key::checkUpdates}, this, &Updater::scheduleChecks);
}

Updater::~Updater() = default;

QString Updater::dismissedKey() {
    return QStringLiteral("velmora.update.dismissed");
}

QString Updater::current() {
    const QVariant version =
        Platform::get<InfoList>().value(QStringLiteral("CFBundleShortVersionString"));
    // A value that is missing or not a string yields the fallback; an empty string is passed on as
    // it is.
    return version.metaType().id() == QMetaType::QString ? version.toString()
                                                         : QStringLiteral("1.0.0");
}

std::optional<QString> Updater::offered() const {
    if (latest_ && Versions::isNewer(*latest_, current()))
        return latest_;
    return std::nullopt;
}

QUrl Updater::manifestUrl() const {
    return Http::appending(site_, QStringLiteral("downloads/manifest.json"));
}

bool Updater::allowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    return isLoopbackHost(url.host());
}

bool Updater::available() const {
    return !site_.isEmpty() && allowed(manifestUrl());
}

void Updater::scheduleChecks() {
    // Stopping first leaves no timer running when checks are off or the manifest's address may not
    // be read.
    timer_->stop();
    if (!Settings::shared().prefs().checkUpdates || !available())
        return;
    // The timer first fires a full day after it is started, so the check at start has to be made
    // here.
    check(false);
    timer_->start();
}

void Updater::check(bool userAsked) {
    if (checking_) {
        // One check at a time: the user's request is answered by the one
        // under way, which now reports like a check the user asked for.
        userAsked_ = userAsked_ || userAsked;
        return;
    }
    // Set before the address is tested, so that the failure path resets it through finish() just
    // as a sent request does.
    checking_ = true;
    userAsked_ = userAsked;
    emit checkingChanged();
    const QUrl url = manifestUrl();
    if (!available()) {
        failed();
        return;
    }
    Http::Request request;
    request.url = url;
    request.timeoutMs = kTimeoutMs;
    request.maxBodyBytes = kMaxManifestBytes;
    // The reply may come after the updater is gone; the guarded pointer is null then and the reply
    // is dropped.
    Platform::get<Http>().send(request,
                               [self = QPointer(this)](int status, const QByteArray& body) {
                                   if (self)
                                       self->answered(status, body);
                               });
}

void Updater::answered(int status, const QByteArray& body) {
    // Any status but 200 is treated like a manifest without a version: the check fails and latest_
    // keeps its earlier value.
    const auto version = status == 200 ? UpdateFeed::latestVersion(body) : std::nullopt;
    if (!version) {
        failed();
        return;
    }
    if (version != latest_) {
        latest_ = version;
        emit latestChanged();
    }
    if (Versions::isNewer(*version, current())) {
        // The version put off is compared as exact text: with 1.2.0 put off, a scheduled check
        // stays silent about 1.2.0 but offers 1.3.0.
        const QString dismissed = Platform::get<UserDefaults>().value(dismissedKey()).toString();
        if (userAsked_ || dismissed != *version)
            offer(*version);
    } else if (userAsked_) {
        prepareAlert();
        Platform::get<Dialogs>().alert(
            Localized::text(QStringLiteral("velmora is up to date")),
            Localized::format(QStringLiteral("You have the latest version, %@."),
                              {shown(current())}));
    }
    finish();
}

void Updater::failed() {
    if (userAsked_) {
        const QString host = site_.host();
        prepareAlert();
        Platform::get<Dialogs>().alert(
            Localized::text(QStringLiteral("Couldn't check for updates")),
            Localized::format(
                QStringLiteral(
                    "The update information on %@ couldn't be reached. Try again later."),
                {host.isEmpty() ? Localized::text(QStringLiteral("the velmora website")) : host}));
    }
    finish();
}

void Updater::finish() {
    // Both flags are cleared before the signal, so a listener may start a new check at once.
    checking_ = false;
    userAsked_ = false;
    emit checkingChanged();
}

void Updater::offer(const QString& version) {
    prepareAlert();
    // The result is the index of the button in the order listed here, so reordering the buttons
    // means changing the branches below. Any result other than 0 or 1 stores the version as put
    // off.
    const auto choice = Platform::get<Dialogs>().choose(
        Localized::format(QStringLiteral("velmora %@ is available"), {shown(version)}),
        Localized::format(QStringLiteral("You have %@. Download the new version, open it, and "
                                         "install it in place of this one. Your layout and "
                                         "workspaces stay as they are."),
                          {shown(current())}),
        {Localized::text(QStringLiteral("Download")), Localized::text(QStringLiteral("What's new")),
         Localized::text(QStringLiteral("Later"))});
    // Nothing to do when the browser refuses: the alert has closed and the
    // next check offers the version again.
    if (choice == 0)
        (void)Platform::get<UrlOpener>().open(Http::appending(site_, QStringLiteral("download")));
    else if (choice == 1)
        (void)Platform::get<UrlOpener>().open(site_);
    else
        Platform::get<UserDefaults>().setValue(dismissedKey(), version);
}

void Updater::prepareAlert() {
    Navigation::shared().hideLauncher();
    Platform::get<AppActivation>().activate();
}

QString Updater::shown(const QString& version) {
    if (version.size() <= kMaxShownVersion)
        return version;
    // One place is kept for the ellipsis: a version of 40 characters becomes its first 31 and "…",
    // 32 in all.
    return version.left(kMaxShownVersion - 1) + QStringLiteral("…");
}

} // namespace velmora
