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

/// One check of PackageKitUpdates: three transactions one after the other,
/// reporting once and then deleting itself.
class PackageKitCheck : public QObject {
    Q_OBJECT
public:
    PackageKitCheck(const QDBusConnection& bus, QString connectionName, PackageUpdates::Done done,
                    int timeoutMs, int maxPackages);
    ~PackageKitCheck() override;
    void start();

private slots:
    void package(uint info, const QString& packageID, const QString& summary);
    void files(const QString& packageID, const QStringList& files);
    void errorCode(uint code, const QString& details);
    void finished(uint exit, uint runtime);

private:
    enum class Step { updates, installed, files };
    /// Makes a transaction, listens to it, then calls `method` on it.
    void transaction(const QString& method, const QList<QVariant>& arguments);
    void listen(bool on);
    void next();
    void fail();
    void report(const std::optional<std::vector<PackageUpdates::Update>>& updates);

    QDBusConnection bus_;
    QString connectionName_;
    PackageUpdates::Done done_;
    int maxPackages_;
    QTimer* timer_;
    Step step_ = Step::updates;
    QString path_;
    bool failed_ = false;
    bool reported_ = false;
    /// Package name to (update's version), in the service's order.
    QStringList names_;
    QHash<QString, QString> available_;
    /// Package name to its installed package ID.
    QHash<QString, QString> installedIDs_;
    QHash<QString, QStringList> files_;
};

} // namespace velmora
