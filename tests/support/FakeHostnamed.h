#pragma once

#include <QObject>
#include <QString>

namespace velmora::test {

/// The part of systemd-hostnamed that a computer's name is read from, to
/// serve on a private bus at "/org/freedesktop/hostname1".
class FakeHostnamed : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.hostname1")
    Q_PROPERTY(QString PrettyHostname READ prettyHostname)
public:
    QString pretty;
    QString prettyHostname() const { return pretty; }
};

} // namespace velmora::test
