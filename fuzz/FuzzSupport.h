#pragma once

// Shared setup of the fuzz harnesses: a private scratch folder, the system
// locations pointing into it, and quiet Qt logging (the readers log nothing
// the fuzzer needs, and the noise slows every run down).

#include "core/host/SystemLocations.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

/// A scratch folder that lives as long as the process.
inline const QString& scratch() {
    static QTemporaryDir* dir = new QTemporaryDir();
    static const QString path = dir->path();
    return path;
}

/// Writes `data` to `name` inside the scratch folder and gives its path.
inline QString writeScratch(const QString& name, const QByteArray& data) {
    const QString path = scratch() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
    return path;
}

/// System and home folders inside the scratch folder.
class ScratchLocations : public SystemLocations {
public:
    QString systemRoot() const override { return scratch(); }
    QString home() const override { return scratch(); }
    QString applicationSupport() const override { return scratch(); }
};

/// An application object for the harnesses that decode pictures (image
/// plugins, fonts for drawn pictures), on the offscreen platform. Defined
/// in the library of the app's readers, which links Qt's GUI module.
bool setUpGui();

/// Called once from each harness's first input.
inline bool setUp() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Platform::install<SystemLocations>(std::make_shared<ScratchLocations>());
    return true;
}

} // namespace velmora::fuzz

#define VELMORA_FUZZ_SETUP()                                                                       \
    [[maybe_unused]] static const bool velmoraFuzzReady = velmora::fuzz::setUp()
