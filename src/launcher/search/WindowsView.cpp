#include "launcher/search/WindowsView.h"

#include "app/AppModel.h"
#include "core/workspaces/Workspace.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherController.h"
#include "platform/Platform.h"
#include "ui/Symbols.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

// ---- WindowRow

WindowRow::WindowRow(const QString& title, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), title_(title), symbol_(symbol) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
}

QSize WindowRow::sizeHint() const {
    return {200, std::max(24, fontMetrics().height() + 6)};
}

void WindowRow::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void WindowRow::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void WindowRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (hover_) {
        QPainterPath shape;
        shape.addRoundedRect(r, 7, 7);
        p.fillPath(shape, QColor(255, 255, 255, 31));
    }
    const QRectF inner = r.adjusted(8, 3, -8, -3);
    const int symbol = 15;
    Symbols::paint(p, QRectF(inner.left(), inner.center().y() - symbol / 2.0, symbol, symbol),
                   symbol_, Qt::white, symbol);
    const qreal x = inner.left() + symbol + 6;
    const qreal w = std::max<qreal>(0, inner.right() - x);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, inner.top(), w, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(title_, Qt::ElideRight, int(w)));
}

// ---- WindowsCard

WindowsCard::WindowsCard(const QPixmap& icon, const QString& name, bool hidden,
                         const QStringList& titles, bool trusted,
                         std::function<void()> bringToFront, std::function<void(int)> raise,
                         QWidget* parent)
    : QWidget(parent), name_(name), hidden_(hidden) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->setContentsMargins(0, 0, 0, 4);
    auto* iconLabel = new QLabel(this);
    iconLabel->setFixedSize(28, 28);
    iconLabel->setScaledContents(true);
    iconLabel->setPixmap(icon);
    header->addWidget(iconLabel);
    auto* nameLabel = new QLabel(this);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setText(name);
    nameLabel->setObjectName(QStringLiteral("cardName"));
    QFont headline = nameLabel->font();
    headline.setPixelSize(13);
    headline.setWeight(QFont::DemiBold);
    nameLabel->setFont(headline);
    nameLabel->setStyleSheet(QStringLiteral("color: white;"));
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(nameLabel, 1);
    if (hidden) {
        auto* badge = new QLabel(tr("Hidden"), this);
        badge->setObjectName(QStringLiteral("hiddenBadge"));
        QFont caption = badge->font();
        caption.setPixelSize(11);
        caption.setWeight(QFont::DemiBold);
        badge->setFont(caption);
        const int h = QFontMetrics(caption).height() + 4;
        badge->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); padding: 2px 7px; "
                                            "background: rgba(255,255,255,0.12); "
                                            "border-radius: %1px;")
                                 .arg(h / 2));
        header->addWidget(badge);
    }
    column->addLayout(header);

    if (titles.isEmpty()) {
        auto* row = new WindowRow(trusted ? tr("Bring to front")
                                          : tr("Bring to front (allow Accessibility to list "
                                               "windows)"),
                                  QStringLiteral("arrow.up.forward.app"), this);
        connect(row, &QAbstractButton::clicked, this, [bringToFront] {
            if (bringToFront)
                bringToFront();
        });
        column->addWidget(row);
        rows_.append(row);
    }
    for (int i = 0; i < titles.size(); ++i) {
        auto* row = new WindowRow(titles[i].isEmpty() ? tr("Untitled window") : titles[i],
                                  QStringLiteral("macwindow"), this);
        connect(row, &QAbstractButton::clicked, this, [raise, i] {
            if (raise)
                raise(i);
        });
        column->addWidget(row);
        rows_.append(row);
    }
}

void WindowsCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(shape, QColor(255, 255, 255, 20));
    QPainterPath border;
    border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 15.5);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.drawPath(border);
}

// ---- WindowsView

std::optional<QList<WindowsView::DemoEntry>>& WindowsView::demo() {
    static std::optional<QList<DemoEntry>> entries;
    return entries;
}

namespace {

QString appName(const RunningApps::App& app) {
    if (const auto model = Shared<AppModel>::find()) {
        if (model->apps().contains(app.bundleID))
            return model->name(app.bundleID);
    }
    if (!app.bundlePath.isEmpty()) {
        const QString base = QFileInfo(app.bundlePath).completeBaseName();
        if (!base.isEmpty())
            return base;
    }
    return QCoreApplication::translate("velmora::WindowsView", "App");
}

QPixmap appIcon(const QString& bundleID) {
    if (const auto model = Shared<AppModel>::find())
        if (model->apps().contains(bundleID))
            return IconCache::shared().icon(bundleID);
    return {};
}

} // namespace

QList<WindowsView::Card> WindowsView::liveCards() {
    QList<Card> out;
    const auto apps = Platform::find<RunningApps>();
    if (!apps)
        return out;
    const auto windows = Platform::find<WindowSystem>();
    const bool trusted = windows && windows->isTrusted();
    for (const RunningApps::App& app : apps->running()) {
        if (!app.regular || app.bundleID == Workspace::kOwnBundleID)
            continue;
        Card card;
        card.app = app;
        card.trusted = trusted;
        card.name = appName(app);
        card.icon = appIcon(app.bundleID);
        if (trusted && app.pid > 0) {
            for (const WindowSystem::Window w : windows->windows(app.pid)) {
                if (const std::optional<QString> title = windows->title(w)) {
                    card.titles.append(*title);
                    card.windows.append(w);
                }
            }
        }
        out.append(card);
    }
    return out;
}

int WindowsView::columnsFor(double width) {
    return std::max(1, int(std::floor((width + kGap) / (kMinColumn + kGap))));
}

WindowsView::WindowsView(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    grid_ = new QGridLayout(content_);
    grid_->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    grid_->setHorizontalSpacing(kGap);
    grid_->setVerticalSpacing(kGap);
    grid_->setAlignment(Qt::AlignTop);
    setWidget(content_);
    // The cards lie on the launcher's backdrop: setWidget turned the
    // content's background filling on, which covered it with the window
    // colour (a light grey under the white text).
    content_->setAutoFillBackground(false);
    refresh();
}

void WindowsView::refresh() {
    for (WindowsCard* card : std::as_const(cards_)) {
        card->hide();
        card->deleteLater();
    }
    cards_.clear();

    if (const auto& entries = demo()) {
        for (const DemoEntry& entry : *entries) {
            cards_.append(new WindowsCard(IconCache::shared().icon(entry.bundleID), entry.name,
                                          entry.hidden, entry.windows, true, {}, {}, content_));
        }
    } else {
        for (const Card& card : liveCards()) {
            const RunningApps::App app = card.app;
            const QList<WindowSystem::Window> windows = card.windows;
            auto bringToFront = [app] {
                RunningApps& apps = Platform::get<RunningApps>();
                apps.unhide(app);
                apps.activate(app);
                LauncherController::shared().hide();
            };
            auto raise = [app, windows](int i) {
                if (i < 0 || i >= windows.size())
                    return;
                RunningApps& apps = Platform::get<RunningApps>();
                apps.unhide(app);
                Platform::get<WindowSystem>().raise(windows[i]);
                apps.activate(app);
                LauncherController::shared().hide();
            };
            cards_.append(new WindowsCard(card.icon, card.name, app.hidden, card.titles,
                                          card.trusted, bringToFront, raise, content_));
        }
    }
    layoutCards();
}

void WindowsView::layoutCards() {
    columns_ = columnsFor(viewport()->width() - 2.0 * kSidePadding);
    while (grid_->count() > 0)
        delete grid_->takeAt(0);
    for (int c = 0; c < grid_->columnCount(); ++c)
        grid_->setColumnStretch(c, 0);
    for (int i = 0; i < cards_.size(); ++i)
        grid_->addWidget(cards_[i], i / columns_, i % columns_, Qt::AlignTop);
    for (int c = 0; c < columns_; ++c)
        grid_->setColumnStretch(c, 1);
}

void WindowsView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (columnsFor(viewport()->width() - 2.0 * kSidePadding) != columns_)
        layoutCards();
}

} // namespace velmora
