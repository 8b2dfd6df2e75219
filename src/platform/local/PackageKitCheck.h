#pragma once

#include "platform/PackageUpdates.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QTimer;

namespace velmora {

/// Work on PackageKit's transactions, one after the other: makes each
/// transaction, listens to its signals, calls the method on it, and fails
/// when the whole work takes longer than its time limit. A subclass reports
/// once and then deletes itself (`end`).
class PackageKitJob : public QObject {
    Q_OBJECT
public:
    PackageKitJob(const QDBusConnection& bus, QString connectionName, int timeoutMs);
    ~PackageKitJob() override;

protected slots:
    virtual void package(uint info, const QString& packageID, const QString& summary);
    virtual void files(const QString& packageID, const QStringList& files);
    void errorCode(uint code, const QString& details);
    void finished(uint exit, uint runtime);

protected:
    /// Starts the time limit; false when there is no bus to ask on (the
    /// failure then comes on the next turn of the event loop).
    bool begin();
    /// Makes a transaction, gives it `hints` ("interactive=true"), listens to
    /// it, then calls `method` on it.
    void transaction(const QString& method, const QList<QVariant>& arguments,
                     const QStringList& hints = {});
    /// The transaction ended: `ok` when it finished with success and
    /// reported no error; `error` holds the service's details otherwise.
    virtual void transactionEnded(bool ok, const QString& error) = 0;
    /// The service refused, did not answer in time, or is not there.
    virtual void fail() = 0;
    /// Stops listening and the time limit, and deletes the job later. True
    /// the first time only: the caller then reports.
    bool end();

    QDBusConnection bus_;

private:
    void listen(bool on);

    QString connectionName_;
    QTimer* timer_;
    QString path_;
    QString error_;
    bool failed_ = false;
    bool ended_ = false;
};

/// One check of PackageKitUpdates: three transactions one after the other,
/// reporting once and then deleting itself.
class PackageKitCheck : public PackageKitJob {
    Q_OBJECT
public:
    PackageKitCheck(const QDBusConnection& bus, QString connectionName, PackageUpdates::Done done,
                    int timeoutMs, int maxPackages);
    void start();

protected:
    void package(uint info, const QString& packageID, const QString& summary) override;
    void files(const QString& packageID, const QStringList& files) override;
    void transactionEnded(bool ok, const QString& error) override;
    void fail() override;

private:
    enum class Step { updates, installed, files };
    void next();
    void report(const std::optional<std::vector<PackageUpdates::Update>>& updates);

    PackageUpdates::Done done_;
    int maxPackages_;
    Step step_ = Step::updates;
    /// Package name to (update's version), in the service's order.
    QStringList names_;
    QHash<QString, QString> available_;
    /// Package name to the package ID of its update.
    QHash<QString, QString> updateIDs_;
    /// Package name to its installed package ID.
    QHash<QString, QString> installedIDs_;
    QHash<QString, QStringList> files_;
};

/// One update of PackageKitUpdates: "UpdatePackages" of one package from
/// trusted sources only, in an interactive transaction (PackageKit asks for
/// the user's authorization), reporting once and then deleting itself.
class PackageKitUpdate : public PackageKitJob {
    Q_OBJECT
public:
    PackageKitUpdate(const QDBusConnection& bus, QString connectionName,
                     PackageUpdates::Updated done, int timeoutMs);
    void start(const QString& updateID);

protected:
    void transactionEnded(bool ok, const QString& error) override;
    void fail() override;

private:
    void report(const std::optional<QString>& error);

    PackageUpdates::Updated done_;
};

} // namespace velmora
