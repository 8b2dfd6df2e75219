#include "modes/snapshots/SnapshotRenderer.h"

#include "app/AppModel.h"
#include "launcher/LauncherState.h"
#include "modes/snapshots/SnapshotScene.h"
#include "modes/snapshots/Snapshots.h"
#include "ui/Appearance.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImageWriter>
#include <QLayout>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <memory>

namespace velmora::Snapshots {
namespace {

/// `VELMORA_SNAPSHOT_SETTLE_SCALE`: a factor from 0 to 1 on every settle
/// time, so that the test suite's run of the mode stays short; 1 when unset
/// or not such a number.
double settleScale() {
    static const double scale = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("VELMORA_SNAPSHOT_SETTLE_SCALE").toDouble(&ok);
        return ok && value >= 0 && value <= 1 ? value : 1.0;
    }();
    return scale;
}

/// `VELMORA_SNAPSHOT_FAST_PNG`: when set, pictures are written with the
/// fastest PNG compression, so that the test suite's run of the mode spends
/// its time drawing rather than compressing. The pixels are the same.
bool fastPng() {
    static const bool fast = !qEnvironmentVariableIsEmpty("VELMORA_SNAPSHOT_FAST_PNG");
    return fast;
}

void runEventLoop(double seconds) {
    const int ms = int(std::lround(seconds * settleScale() * 1000));
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

Waiter& waiter() {
    static Waiter current;
    return current;
}

/// Far from every screen; the view is never shown on one anyway.
constexpr QPoint kAway{-30000, -30000};

/// Writes `image` as PNG to `path` atomically; the reason when it could not.
std::optional<QString> writePng(const QImage& image, const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (fastPng())
        writer.setCompression(1);
    if (!writer.write(image))
        return QStringLiteral("the picture could not be encoded as PNG");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

/// The window colour behind a view: filled from the palette it is drawn in.
class WindowBackground : public QWidget {
public:
    explicit WindowBackground(QWidget* view) {
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    }
};

} // namespace

void setWaiter(Waiter w) {
    waiter() = std::move(w);
}

QString fileName(const QString& name, bool dark, bool suffix) {
    return name + (dark && suffix ? QStringLiteral("-dark") : QString()) + QStringLiteral(".png");
}

QSize pictureSize(const std::optional<QSizeF>& size, const QSizeF& fitting) {
    const QSizeF points = size ? *size : fitting;
    const auto side = [](double value) { return std::max(1, int(std::ceil(value))); };
    return {side(points.width()), side(points.height())};
}

QWidget* onWindowBackground(QWidget* view) {
    return new WindowBackground(view);
}

void shot(const QString& name, const std::optional<QSizeF>& size, bool dark, bool suffix,
          double settle, const ViewFactory& make) {
    Output& run = output();
    // Everything made for this shot takes the appearance's palette.
    const Appearance::Scope appearance(dark);
    std::unique_ptr<QWidget> view(make());
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->setWindowFlags(Qt::FramelessWindowHint);
    view->ensurePolished();
    if (QLayout* layout = view->layout())
        layout->activate();
    const QSize pixels = pictureSize(size, view->sizeHint());
    view->setGeometry(QRect(kAway, pixels));
    view->show();
    if (waiter())
        waiter()(settle);
    else
        runEventLoop(settle);
    if (QLayout* layout = view->layout())
        layout->activate();

    const QPixmap picture = view->grab();
    if (picture.isNull()) {
        run.blank.append(name);
        return;
    }
    const QImage image = picture.toImage();
    if (isBlank(image))
        run.blank.append(name);
    const QString file = fileName(name, dark, suffix);
    if (const auto error = writePng(image, QDir(run.out).filePath(file))) {
        run.failed.append(file);
        std::fprintf(stderr, "snapshot: could not write %s: %s\n",
                     qPrintable(QDir(run.out).filePath(file)), qPrintable(*error));
        return;
    }
    run.made.append(file);
}

void launcher(const QString& name, const QSize& size, bool compact, const Configure& configure) {
    auto state = std::make_shared<LauncherState>();
    state->setCompact(compact);
    state->setPresented(true);
    // The scene stages itself once the launcher has laid itself out.
    shot(name, QSizeF(size), true, false, kLauncherSettle, [state, size, configure] {
        return new SnapshotScene(AppModel::shared(), *state, size, configure);
    });
}

} // namespace velmora::Snapshots
