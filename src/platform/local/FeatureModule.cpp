/*
 * Finds a shared library by name in a short list of folders, loads it and returns the address of
 * its kFactory symbol. The outcome for each name, success or failure, is kept for the life of the
 * process, so a failed load is not tried again. One mutex covers both the cache and the loading.
 */
#include "platform/local/FeatureModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <mutex>

namespace velmora {

namespace {

// A null factory is stored together with a non-empty error.
struct Loaded {
    void* factory = nullptr;
    QString error;
};

} // namespace

QStringList FeatureModule::folders() {
    QStringList folders;
    // Beside the executable: the build folder, and a program run from where
    // it was unpacked.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
        // The install folder.
#ifdef VELMORA_MODULE_DIR
    folders << QStringLiteral(VELMORA_MODULE_DIR);
#endif
    folders.removeDuplicates();
    return folders;
}

void* FeatureModule::factory(const QString& name, QString* error) {
    static std::mutex mutex;
    static QHash<QString, Loaded> loaded;
    // Held during the load too, so two threads cannot load the same module at once. The mutex is
    // not recursive: code that runs while a module loads must not call factory().
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = loaded.constFind(name);
    if (found == loaded.constEnd()) {
        Loaded result;
        const QString file = name + QStringLiteral(".so");
        QStringList tried;
        for (const QString& folder : folders()) {
            const QString path = QDir(folder).filePath(file);
            if (!QFileInfo::exists(path)) {
                tried << path;
                continue;
            }
            // Never unloaded: services made by the module outlive any scope.
            QLibrary library(path);
            library.setLoadHints(QLibrary::PreventUnloadHint);
            if (!library.load()) {
                // The first file that exists decides: when it fails to load, later folders are not
                // tried.
                result.error = library.errorString();
                break;
            }
            result.factory = reinterpret_cast<void*>(library.resolve(kFactory));
            if (!result.factory)
                result.error = QStringLiteral("%1 has no %2").arg(path, QLatin1String(kFactory));
            break;
        }
        if (!result.factory && result.error.isEmpty())
            result.error =
                QStringLiteral("%1 is not installed (looked for %2)").arg(file, tried.join(", "));
        found = loaded.insert(name, result);
    }
    if (!found->factory && error)
        *error = found->error;
    return found->factory;
}

} // namespace velmora
