#include "shell/WindowManager.h"

#include "app/Navigation.h"
#include "core/base/UnsavedWork.h"
#include "core/host/UserDefaults.h"
#include "platform/AppActivation.h"
#include "platform/Platform.h"
#include "ui/AppIcon.h"
#include "ui/Appearance.h"
#include "ui/Brand.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace velmora::WindowManager {

namespace {

const char* const kNames[] = {"welcome", "settings", "workspaces", "uninstall", "timeMachine"};

void closed(ID id, bool byRequest);
void saveFrame(ID id, const QWidget& window);

/// How long a window's frame stays still before it is stored: a drag or a
/// resize writes the settings once, when it rests.
constexpr int kFrameRestMs = 500;

/// A titled top-level window around one root view; its accepted close is
/// handled before `close()` returns.
class ManagedWindow : public QWidget {
public:
    ManagedWindow(ID id, QWidget* view) : id_(id), view_(view) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(view);
        storeFrame_.setSingleShot(true);
        storeFrame_.setInterval(kFrameRestMs);
        QObject::connect(&storeFrame_, &QTimer::timeout, this, [this] {
            saveFrame(id_, *this);
            placed_ = true;
        });
    }
    ~ManagedWindow() override { UnsavedWork::forget(this); }
    QWidget* view() const { return view_; }
    /// Closes the window as the app asks it to (not as a quit does).
    void closeOnRequest() {
        requested_ = true;
        close();
        requested_ = false;
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        // The close button comes from the window system (a spontaneous
        // event); a quit closes every window with plain events, and that is
        // no choice of the user's.
        if (event->isAccepted())
            closed(id_, requested_ || event->spontaneous());
    }
    // A frame moved or resized is unsaved until stored: a quit that ends the
    // process without the main thread waits for it. Until the frame first
    // rests it is where the window opened (placed by velmora and the window
    // manager), which the next opening finds again: nothing to wait for.
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        frameChanged();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        frameChanged();
    }

private:
    void frameChanged() {
        if (placed_)
            UnsavedWork::mark(this, true);
        storeFrame_.start();
    }

    ID id_;
    bool requested_ = false;
    bool placed_ = false;
    QWidget* view_;
    QTimer storeFrame_;
};

QHash<int, QPointer<ManagedWindow>>& windows() {
    static QHash<int, QPointer<ManagedWindow>> table;
    return table;
}

std::shared_ptr<UserDefaults> defaults() {
    return Platform::find<UserDefaults>();
}

/// The outer frame's top-left corner and the content size, "x y w h";
/// nothing is written when the store holds it already.
void saveFrame(ID id, const QWidget& window) {
    UnsavedWork::mark(&window, false);
    const auto store = defaults();
    if (!store)
        return;
    const QPoint at = window.frameGeometry().topLeft();
    const QString frame = QStringLiteral("%1 %2 %3 %4")
                              .arg(at.x())
                              .arg(at.y())
                              .arg(window.width())
                              .arg(window.height());
    if (store->value(autosaveName(id)).toString() != frame)
        store->setValue(autosaveName(id), frame);
}

std::optional<QRect> savedFrame(ID id) {
    const auto store = defaults();
    if (!store)
        return std::nullopt;
    const QStringList parts =
        store->value(autosaveName(id)).toString().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

bool onSomeScreen(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(frame))
            return true;
    return false;
}

void centre(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

/// The saved frame when it lies wholly on a current screen (a resizable
/// window also takes its size back); otherwise centred.
void placeWindow(ID id, QWidget& window, bool resizable) {
    std::optional<QRect> frame = savedFrame(id);
    if (frame && !resizable)
        frame->setSize(window.size());
    if (frame && resizable)
        frame->setSize(frame->size().expandedTo(window.minimumSizeHint()));
    if (!frame || !onSomeScreen(*frame)) {
        centre(window);
        return;
    }
    window.resize(frame->size());
    window.move(frame->topLeft());
}

void front(QWidget& window) {
    if (const auto activation = Platform::find<AppActivation>())
        activation->activate();
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}

void closed(ID id, bool byRequest) {
    ManagedWindow* window = windows().take(int(id));
    if (window) {
        saveFrame(id, *window);
        // Deleted once the close has unwound; the table no longer holds it.
        window->deleteLater();
    }
    if (byRequest)
        Navigation::shared().windowClosed(id);
}

} // namespace

QString rawValue(ID id) {
    return QString::fromLatin1(kNames[int(id)]);
}

std::optional<ID> fromRawValue(const QString& text) {
    for (int i = 0; i < 5; ++i)
        if (text == QLatin1String(kNames[i]))
            return ID(i);
    return std::nullopt;
}

QString autosaveName(ID id) {
    return QStringLiteral("velmora.") + rawValue(id);
}

void show(ID id, const QString& title, bool resizable, bool hiddenTitle,
          const std::function<QWidget*()>& content) {
    if (ManagedWindow* open = windows().value(int(id))) {
        front(*open);
        return;
    }
    QWidget* view = content ? content() : nullptr;
    if (!view)
        view = new QWidget;
    auto* window = new ManagedWindow(id, view);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(title);
    window->setWindowIcon(AppIcon::icon());
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMinimizeButtonHint;
    if (resizable)
        flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
    window->setProperty("hiddenTitle", hiddenTitle);
    QPalette palette = window->palette();
    Appearance::useAccent(palette);
    window->setPalette(palette);

    const QSize fitting = window->sizeHint();
    if (fitting.width() > 0 && fitting.height() > 0)
        window->resize(fitting);
    if (!resizable)
        window->setFixedSize(window->size());
    placeWindow(id, *window, resizable);

    windows().insert(int(id), window);
    front(*window);
}

void saveFrames() {
    for (auto it = windows().cbegin(); it != windows().cend(); ++it)
        if (it.value())
            saveFrame(ID(it.key()), *it.value());
}

void close(ID id) {
    if (ManagedWindow* window = windows().value(int(id)))
        window->closeOnRequest();
}

bool isOpen(ID id) {
    return windows().value(int(id)) != nullptr;
}

QString title(ID id) {
    const ManagedWindow* window = windows().value(int(id));
    return window ? window->windowTitle() : QString();
}

QWidget* window(ID id) {
    return windows().value(int(id));
}

QWidget* content(ID id) {
    const ManagedWindow* window = windows().value(int(id));
    return window ? window->view() : nullptr;
}

} // namespace velmora::WindowManager
