#pragma once

#include "app/SetupAdoption.h"
#include "core/base/Shared.h"
#include "core/grid/BoardStore.h"
#include "core/grid/SetupEnvelope.h"

#include <QDateTime>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTimer;

namespace velmora {

/// Keeps the grid and the workspaces the same on all the user's computers
/// through one setup file, "setup.velmora", in a folder that a sync client
/// carries between them. A computer writes the file 3 s after each change of
/// its grid or workspaces and reads it every 120 s; a file another computer
/// wrote more recently than anything this one applied or wrote replaces the
/// grid and the workspaces (both kept in their histories first; when they
/// cannot be kept, nothing is replaced and a later pull tries again).
///
/// The synced folder is filled by the sync client, so what is in it is
/// outside input: below it no symbolic link is followed, on reading or
/// writing (a link is left alone and told once), a file larger than
/// `Workspace::maxFileBytes()` is not taken in, and a file of a later format
/// version is applied but never overwritten, so that no field this version
/// does not know is lost for the other computers. Failures are told through
/// `WriteFailures` (once, until sync works again); a failed push is tried
/// again.
///
/// Main thread only; the file is read and written on a worker, one job at a
/// time, and the result comes back to the main thread.
class CloudSync : public QObject {
    Q_OBJECT
public:
    static CloudSync& shared();
    ~CloudSync() override;

    /// The setup file's content.
    using Envelope = SetupEnvelope;

    /// A file's size and modification time: a file whose stamp has not
    /// changed is not read again.
    struct Stamp {
        QString path;
        qint64 size = -1;
        qint64 modified = -1;
        bool operator==(const Stamp&) const = default;
    };

    /// What a look at the setup file found.
    struct Look {
        enum class Kind {
            /// The stamp is the one looked at last: nothing read.
            unchanged,
            missing,
            /// A symbolic link at the file or at its folder: left alone.
            link,
            /// Larger than `Workspace::maxFileBytes()`: not read.
            tooLarge,
            /// Not a regular file, unreadable or not a setup file.
            unreadable,
            found,
        };
        Kind kind = Kind::missing;
        Stamp stamp;
        std::optional<Envelope> envelope;
        /// Of a link: its path.
        QString link;
    };

    static constexpr int kPushDelayMs = 3000;
    static constexpr int kPullIntervalMs = 120 * 1000;
    /// User-defaults key: the "saved" time (seconds since 1970) of the last
    /// setup file this computer applied or wrote.
    static QString appliedKey();

    /// The folder the sync client keeps: the first of the cloud-drive folder
    /// "Library/Mobile Documents/com~apple~CloudDocs" in the home folder,
    /// the Nextcloud client's first local folder and Syncthing's "~/Sync"
    /// that exists; none when none does.
    static std::optional<QString> syncedFolder();
    /// The sync folder: "velmora" in `syncedFolder()`.
    static std::optional<QString> folder();
    /// True when there is a folder to sync through.
    static bool available();
    /// "setup.velmora" in `folder`.
    static QString file(const QString& folder);
    /// The setup file's path below the synced folder: "velmora/setup.velmora".
    static QString relativeFile();
    /// The first local folder of the Nextcloud desktop client's configuration
    /// file (lowest account, then lowest folder number); none when there is
    /// none or the file is not one.
    static std::optional<QString> nextcloudFolder(const QString& configFile);
    /// Looks at the setup file below the synced folder `synced`, following
    /// no link there: reads and decodes it only when its stamp differs from
    /// `last`. Any thread.
    static Look look(const QString& synced, const Stamp& last);
    /// The format version of a setup file's bytes when it is later than
    /// `BoardStore::Backup::kFormatVersion`; none for this version, an earlier one,
    /// or bytes that are no setup file.
    static std::optional<qint64> laterVersion(const QByteArray& data);

    /// Starts syncing, or restarts it: pulls at once (pushing when there is
    /// no setup file yet) and (re)schedules the pull timer. Does nothing
    /// while the setting `iCloudSync` is off; without a sync folder the
    /// timer stops again once the first pull has found none.
    void start();
    /// Stops the pull timer and the pending push (sync turned off).
    void stop();
    /// The grid or the workspaces changed: pushes 3 s after the last change,
    /// while the setting is on and no pulled file is being applied.
    void boardChanged();
    /// Applies a newer setup file from another computer (while the setting
    /// is on).
    void pull();
    /// Writes the setup file.
    void push();

    /// The repeating pull timer (inactive while sync is off).
    QTimer& pullTimer() const { return *pullTimer_; }
    /// The pending push (single-shot).
    QTimer& pushTimer() const { return *pushTimer_; }
    /// True while a file job runs or waits.
    bool busy() const { return job_ || pullWaiting_ || pushWaiting_; }
    /// When the setup file this computer last applied or wrote was saved;
    /// none before the first.
    std::optional<QDateTime> lastSync() const;

signals:
    /// `lastSync()` changed.
    void lastSyncChanged();
    /// The last file job finished and no other waits.
    void idle();

private:
    friend class Shared<CloudSync>;
    CloudSync();

    struct PullResult;
    struct PushResult;
    void runPull(bool pushIfMissing);
    void pulled(const PullResult& result, bool pushIfMissing);
    void runPush();
    void pushed(const PushResult& result);
    /// Starts adopting a newer file from another computer; false when the
    /// file is not one to apply.
    bool apply(const Envelope& envelope);
    /// The adoption `apply` started has ended with `adoption`.
    void adopted(const Envelope& envelope, const SetupAdoption::Adoption& adoption);
    void jobDone();
    void setApplied(const QDateTime& saved);
    /// Tells that sync failed (`WriteFailures`, kind sync); with `retry`
    /// a push is tried again.
    void failed(const QString& message, bool retry);

    std::unique_ptr<QTimer> pullTimer_;
    std::unique_ptr<QTimer> pushTimer_;
    bool applying_ = false;
    bool job_ = false;
    bool pullWaiting_ = false;
    bool pushWaiting_ = false;
    /// The stamp of the setup file when it was last looked at or written.
    Stamp lastStamp_;
    /// This computer's name, once a worker has asked for it.
    QString computerName_;
};

} // namespace velmora
