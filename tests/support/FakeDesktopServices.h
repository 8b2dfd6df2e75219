#pragma once

#include "core/base/Observers.h"
#include "platform/Clipboard.h"
#include "platform/FileReveal.h"
#include "platform/LoginItem.h"
#include "platform/OverlayWindows.h"
#include "platform/Platform.h"
#include "platform/PointerMotion.h"
#include "platform/Sounds.h"
#include "platform/Trash.h"

#include <QHash>

#include <memory>
#include <optional>

namespace velmora::test {

/// Records the files asked to be revealed; answers `shown`.
class FakeFileReveal : public FileReveal {
public:
    QList<QStringList> requests;
    bool shown = true;
    void reveal(const QStringList& paths, Done done) override {
        requests.append(paths);
        if (done)
            done(shown);
    }
};

/// Records the paths asked to be trashed and moves nothing; each answers
/// `error`, or its own entry of `failing` (none: success).
class FakeTrash : public Trash {
public:
    QStringList trashed;
    std::optional<QString> error;
    QHash<QString, QString> failing;
    std::optional<QString> moveToTrash(const QString& path) override {
        if (error)
            return error;
        if (const auto it = failing.constFind(path); it != failing.constEnd())
            return *it;
        trashed.append(path);
        return std::nullopt;
    }
};

/// A clipboard in memory: text or file URLs, whichever was written last.
class FakeClipboard : public Clipboard {
public:
    QString plainText;
    QList<QUrl> files;
    int writes = 0;
    void setText(const QString& text) override {
        ++writes;
        plainText = text;
        files.clear();
    }
    QString text() const override { return plainText; }
    void setFileUrls(const QList<QUrl>& urls) override {
        ++writes;
        plainText.clear();
        files = urls;
    }
    QList<QUrl> fileUrls() const override { return files; }
};

/// Records the sound names asked for; plays nothing and answers `available`.
class FakeSounds : public Sounds {
public:
    QStringList played;
    bool available = false;
    bool play(const QString& name) override {
        played.append(name);
        return available;
    }
};

/// A pointer the test moves with `moveTo` (with a button held when `held`);
/// reports motion when `motion` is set.
class FakePointerMotion : public PointerMotion {
public:
    QPointF at;
    bool motion = true;
    bool held = false;
    Observers<void(const QPointF&)> observers;

    QPointF location() const override { return at; }
    bool buttonHeld() const override { return held; }
    bool reportsMotion() const override { return motion; }
    int observe(Moved moved) override {
        if (!motion)
            return 0;
        return observers.add(std::move(moved));
    }
    void removeObserver(int token) override { observers.remove(token); }
    void moveTo(const QPointF& location) {
        at = location;
        observers.notify(location);
    }
};

/// A compositor that is there or not; records the windows put on every
/// desktop.
class FakeOverlayWindows : public OverlayWindows {
public:
    bool composited = true;
    QList<quint64> everywhere;
    bool compositing() const override { return composited; }
    void showOnAllDesktops(quint64 window) override { everywhere.append(window); }
};

/// The login item's state in memory; a change fails with `error` when set.
class FakeLoginItem : public LoginItem {
public:
    bool on = false;
    std::optional<QString> error;
    bool enabled() const override { return on; }
    std::optional<QString> setEnabled(bool enabled) override {
        if (error)
            return error;
        on = enabled;
        return std::nullopt;
    }
};

/// Installs, for the desktop services that reach outside the test process
/// (file manager, trash, clipboard, sounds, pointer, login items, window
/// desktops), fakes that refuse or do nothing, so no test touches the
/// user's desktop by accident.
inline void installQuietDesktopServices() {
    auto trash = std::make_shared<FakeTrash>();
    trash->error = QStringLiteral("The trash is not used by tests.");
    auto reveal = std::make_shared<FakeFileReveal>();
    reveal->shown = false;
    auto pointer = std::make_shared<FakePointerMotion>();
    pointer->motion = false;
    auto login = std::make_shared<FakeLoginItem>();
    login->error = QStringLiteral("Login items are not changed by tests.");
    Platform::install<FileReveal>(reveal);
    Platform::install<Trash>(trash);
    Platform::install<Clipboard>(std::make_shared<FakeClipboard>());
    Platform::install<Sounds>(std::make_shared<FakeSounds>());
    Platform::install<PointerMotion>(pointer);
    Platform::install<LoginItem>(login);
    Platform::install<OverlayWindows>(std::make_shared<FakeOverlayWindows>());
}

} // namespace velmora::test
