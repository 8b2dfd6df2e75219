#pragma once

#include "platform/ComputerName.h"
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

namespace velmora::test {

/// A secret store in memory. Answers come on the next turn of the event
/// loop, as the desktop's store answers later; `noStore` makes it a desktop
/// without one, `writeResult` makes writes fail.
class FakeSecretStore : public SecretStore {
public:
    QHash<QString, QByteArray> secrets;
    bool noStore = false;
    Result writeResult = Result::ok;
    int reads = 0;
    int writes = 0;
    int removes = 0;

    void read(const QString& service, ReadDone done) override {
        ++reads;
        const Result result = noStore                     ? Result::noStore
                              : secrets.contains(service) ? Result::ok
                                                          : Result::missing;
        const QByteArray secret = result == Result::ok ? secrets.value(service) : QByteArray();
        later([done, result, secret] { done(result, secret); });
    }
    void write(const QString& service, const QByteArray& secret, Done done) override {
        ++writes;
        const Result result = noStore ? Result::noStore : writeResult;
        if (result == Result::ok)
            secrets.insert(service, secret);
        later([done, result] { done(result); });
    }
    void remove(const QString& service, Done done) override {
        ++removes;
        const Result result = noStore ? Result::noStore : Result::ok;
        if (result == Result::ok)
            secrets.remove(service);
        later([done, result] { done(result); });
    }

private:
    template <typename F> static void later(F f) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
    }
};

/// A computer name set by the test.
class FixedComputerName : public ComputerName {
public:
    explicit FixedComputerName(QString name) : name_(std::move(name)) {}
    QString name() const override { return name_; }

private:
    QString name_;
};

} // namespace velmora::test
