/*
 * Shows the open workspace as a capsule with the time left, if its session has an end, and a close
 * button. All texts are built in refresh(), which runs on the library's signals, on each timer
 * tick and whenever the chip is shown. The time is worked out anew from the session's end and the
 * clock each time rather than counted down, so missed ticks do no harm. The click on the close
 * button goes straight to the library.
 */
#include "launcher/grid/SessionChip.h"

#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "ui/RowPainter.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace velmora {

namespace {
constexpr int kText = 12;

QFont chipFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(kText);
    f.setWeight(QFont::DemiBold);
    return f;
}
} // namespace

// ----- SessionCloseButton ---------------------------------------------------------------

SessionCloseButton::SessionCloseButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFont(chipFont(font()));
}

QSize SessionCloseButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // Symbol, gap of 4, text and one spare pixel: a text 70 wide gives 12 + 4 + 70 + 1 = 87. The
    // symbol size and gap must match those in paintEvent, which does not elide the text.
    return {kText + 4 + metrics.horizontalAdvance(text()) + 1, std::max(metrics.height(), kText)};
}

void SessionCloseButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(isDown() ? 0.6 : 1.0);
    RowPainter button(p, QRectF(rect()));
    button.leadingSymbol(QStringLiteral("xmark.circle.fill"), Qt::white, kText, kText, 4);
    button.text(text(), font(), Qt::white, Qt::AlignLeft, Qt::ElideNone);
}

// ----- SessionChip -------------------------------------------------------------------------

SessionChip::SessionChip(WorkspaceLibrary& workspaces, QWidget* parent)
    : QWidget(parent), workspaces_(workspaces) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    timerSymbol_ = new QLabel(Symbols::materialName(QStringLiteral("timer")), this);
    timerSymbol_->setFont(Symbols::font(kText));
    timerSymbol_->setStyleSheet(QStringLiteral("color: white;"));
    remaining_ = new QLabel(this);
    remaining_->setTextFormat(Qt::PlainText);
    // The digits of the default font are all one width, so the text does
    // not jitter as the minutes change.
    remaining_->setFont(chipFont(font()));
    remaining_->setStyleSheet(QStringLiteral("color: white;"));
    close_ = new SessionCloseButton(this);
    row->addWidget(timerSymbol_);
    row->addWidget(remaining_);
    row->addWidget(close_);
    connect(close_, &QAbstractButton::clicked, this,
            [this] { workspaces_.closeWorkspace(false, {}); });

    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &SessionChip::refresh);
    // The braced list needs one common type, so a signal with other parameters cannot join it and
    // needs a connect of its own.
    for (auto signal :
         {&WorkspaceLibrary::sessionChanged, &WorkspaceLibrary::activeWorkspaceChanged,
          &WorkspaceLibrary::workspacesChanged})
        connect(&workspaces_, signal, this, &SessionChip::refresh);
    refresh();
}

void SessionChip::refresh() {
    const auto& session = workspaces_.session();
    // Both parts are needed: there may be no session, or one without an end.
    const bool timed = session && session->ends;
    QString left;
    if (timed) {
        // The end can pass between two ticks; 12 seconds late would give -12, which is raised to
        // 0.
        const double seconds =
            std::max(double(Clock::current().now().msecsTo(*session->ends)) / 1000.0, 0.0);
        left = WorkspaceLibrary::duration(seconds);
    }
    remaining_->setText(left);
    timerSymbol_->setVisible(timed);
    remaining_->setVisible(timed);
    const auto name = workspaces_.activeWorkspaceName();
    close_->setText(Localized::text(QStringLiteral("Close %1"))
                        .arg(name ? *name : Localized::text(QStringLiteral("workspace"))));
    // Must come after setText, since sizeHint measures the current text. The fixed size keeps the
    // layout from squeezing a long name.
    close_->setFixedSize(close_->sizeHint());
    updateGeometry();
}

QString SessionChip::remainingText() const {
    // isHidden reports the label's own setting from refresh(). isVisible would also be false while
    // the chip itself is off screen, and the text would then read as empty.
    return remaining_->isHidden() ? QString() : remaining_->text();
}

QString SessionChip::closeText() const {
    return close_->text();
}

void SessionChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 26)); // white at 0.10
    const QRectF r(rect());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

void SessionChip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The timer stands still while the chip is hidden, so the old text may be out of date; without
    // this it would stay until the first tick, 30 seconds later.
    refresh();
    timer_.start();
}

void SessionChip::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

} // namespace velmora
