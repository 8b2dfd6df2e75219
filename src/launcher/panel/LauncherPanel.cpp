#include "launcher/panel/LauncherPanel.h"

#include "launcher/LauncherState.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

/// The dim backdrop with the search text or the page, in white on dark.
class PlaceholderContent : public QWidget {
public:
    PlaceholderContent(LauncherState& state, QWidget* parent) : QWidget(parent), state_(state) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        for (auto signal : {&LauncherState::queryChanged, &LauncherState::pageChanged,
                            &LauncherState::highlightChanged, &LauncherState::dragOffsetChanged})
            connect(&state_, signal, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, 153));
        QPainterPath card;
        const QRectF box(width() / 2.0 - 240, 60, 480, 44);
        card.addRoundedRect(box, 12, 12);
        p.fillPath(card, QColor(255, 255, 255, 26));
        p.setPen(QColor(255, 255, 255, state_.query().isEmpty() ? 140 : 255));
        QFont font = p.font();
        font.setPixelSize(17);
        p.setFont(font);
        p.drawText(box.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   state_.query().isEmpty() ? QStringLiteral("Search") : state_.query());
        p.setPen(QColor(255, 255, 255, 150));
        font.setPixelSize(13);
        p.setFont(font);
        p.drawText(rect().adjusted(0, 0, 0, -40), Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("Page %1 of %2").arg(state_.page() + 1).arg(state_.pageCount()));
    }

private:
    LauncherState& state_;
};

} // namespace

LauncherPanel::LauncherPanel(bool translucent, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("velmora"));
    setFocusPolicy(Qt::StrongFocus);
}

void LauncherPanel::setContent(QWidget* content) {
    delete content_;
    content_ = content;
    if (content_) {
        content_->setParent(this);
        content_->setGeometry(rect());
        content_->show();
    }
}

void LauncherPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
}

void LauncherPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QWindow* window = windowHandle(); window && window != watched_) {
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = window;
        window->installEventFilter(this);
    }
}

bool LauncherPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != watched_)
        return QWidget::eventFilter(watched, event);
    // When a window comes on screen, the toolkit paints and sends the
    // exposed region, then follows with paint events of that same region,
    // each of which only sends it again: another copy of the whole screen
    // in the display server at every show. Those right after an exposure
    // are dropped; the exposure's own painting stands, and a repaint asked
    // for meanwhile comes with its own update.
    if (event->type() == QEvent::Expose) {
        exposed_ = watched_->isExposed();
    } else if (event->type() == QEvent::Paint && event->spontaneous()) {
        if (exposed_)
            return true;
    } else {
        exposed_ = false;
    }
    return false;
}

QWidget* LauncherPanel::makePlaceholder(LauncherState& state, QWidget* parent) {
    return new PlaceholderContent(state, parent);
}

} // namespace velmora
