/*
 * Plays a package service over D-Bus for tests. A client calls CreateTransaction on the service
 * object, gets the path of a new transaction object and calls that object's methods. The
 * transaction holds no data of its own: it logs the call in the service object, reads the packages
 * and failure switches there, and replies through signals from a zero timer. The event loop must
 * therefore run before an answer arrives.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace velmora::test {

// Declared ahead because the two classes refer to each other; the transaction's bodies come last,
// where the service's fields are known.
class FakePackageKit;

/// One transaction of the fake package service: answers with the service's
/// packages through its signals after the call has returned, as the real
/// one does.
class FakePackageKitTransaction : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")
public:
    explicit FakePackageKitTransaction(FakePackageKit* kit) : kit_(kit) {}

public slots:
    void GetUpdates(qulonglong filter);
    void Resolve(qulonglong filter, const QStringList& names);
    void GetFiles(const QStringList& packageIDs);
    void SetHints(const QStringList& hints);
    void UpdatePackages(qulonglong flags, const QStringList& packageIDs);

signals:
    void Package(uint info, const QString& packageID, const QString& summary);
    void Files(const QString& packageID, const QStringList& files);
    void ErrorCode(uint code, const QString& details);
    void Finished(uint exit, uint runtime);

private:
    // The zero timer fires only once control is back in the event loop, so the slot has returned
    // before the first signal. With this as context, a pending answer is dropped if the
    // transaction is destroyed.
    void later(std::function<void()> answer) { QTimer::singleShot(0, this, std::move(answer)); }
    FakePackageKit* kit_;
};

/// The part of PackageKit that lists updates, served on a private bus at
/// "/org/freedesktop/PackageKit".
class FakePackageKit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")
public:
    struct Package {
        QString name;
        QString installed;
        /// Empty: no update.
        QString available;
        QStringList files;
    };
    explicit FakePackageKit(QDBusConnection bus) : bus_(std::move(bus)) {}

    std::vector<Package> packages;
    /// The transaction methods called, with their filter where they have one.
    QStringList calls;
    /// A GetUpdates that fails with an error code.
    bool failUpdates = false;
    /// The error an UpdatePackages ends with; none: it installs.
    std::optional<QString> updateError;
    /// Methods that never finish.
    bool hang = false;

    QDBusConnection& bus() { return bus_; }

public slots:
    // Counting up first gives the paths "/1", "/2" and so on, without reuse.
    QDBusObjectPath CreateTransaction() {
        const QString path = QStringLiteral("/%1").arg(++count_);
        auto transaction = std::make_unique<FakePackageKitTransaction>(this);
        bus_.registerObject(path, transaction.get(),
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        // The bus was given only a raw pointer, so the object is kept here, and stays callable,
        // until the service object goes.
        transactions_.push_back(std::move(transaction));
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
    int count_ = 0;
    std::vector<std::unique_ptr<FakePackageKitTransaction>> transactions_;
};

// `hang` is read at the call, but `failUpdates` and `packages` only when the timer fires. Package
// "vim" with available "2.0" is sent as "vim;2.0;amd64;main".
inline void FakePackageKitTransaction::GetUpdates(qulonglong filter) {
    kit_->calls.append(QStringLiteral("GetUpdates %1").arg(filter));
    if (kit_->hang)
        return;
    later([this] {
        if (kit_->failUpdates) {
            emit ErrorCode(1, QStringLiteral("no network"));
            emit Finished(2, 0);
            return;
        }
        for (const auto& p : kit_->packages)
            if (!p.available.isEmpty())
                emit Package(
                    11, p.name + QLatin1Char(';') + p.available + QStringLiteral(";amd64;main"),
                    QString());
        emit Finished(1, 0);
    });
}

inline void FakePackageKitTransaction::Resolve(qulonglong filter, const QStringList& names) {
    kit_->calls.append(QStringLiteral("Resolve %1 ").arg(filter) + names.join(QLatin1Char(',')));
    // The names are captured by copy, as the argument is gone when the timer fires. Unknown names
    // give no Package signal, yet Finished still follows.
    later([this, names] {
        for (const auto& p : kit_->packages)
            if (names.contains(p.name))
                emit Package(
                    1, p.name + QLatin1Char(';') + p.installed + QStringLiteral(";amd64;installed"),
                    QString());
        emit Finished(1, 0);
    });
}

inline void FakePackageKitTransaction::GetFiles(const QStringList& packageIDs) {
    kit_->calls.append(QStringLiteral("GetFiles ") + packageIDs.join(QLatin1Char(',')));
    later([this, packageIDs] {
        for (const auto& p : kit_->packages) {
            const QString id =
                p.name + QLatin1Char(';') + p.installed + QStringLiteral(";amd64;installed");
            // The whole ID must match, installed version included: with "1.0" installed,
            // "vim;1.0;amd64;installed" gets its files and "vim;2.0;amd64;main" gets none.
            if (packageIDs.contains(id))
                emit Files(id, p.files);
        }
        emit Finished(1, 0);
    });
}

// Emits no Finished.
inline void FakePackageKitTransaction::SetHints(const QStringList& hints) {
    kit_->calls.append(QStringLiteral("SetHints ") + hints.join(QLatin1Char(',')));
}

inline void FakePackageKitTransaction::UpdatePackages(qulonglong flags,
                                                      const QStringList& packageIDs) {
    kit_->calls.append(QStringLiteral("UpdatePackages %1 ").arg(flags) +
                       packageIDs.join(QLatin1Char(',')));
    if (kit_->hang)
        return;
    later([this] {
        if (kit_->updateError) {
            emit ErrorCode(4, *kit_->updateError);
            emit Finished(2, 0);
            return;
        }
        // `packages` is left as it was, so a later GetUpdates lists the same updates until the
        // test edits them.
        emit Finished(1, 0);
    });
}

} // namespace velmora::test
