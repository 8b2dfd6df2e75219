/*
 * Shows the smart list as a title over a capsule of app icon buttons and keeps it in step with the
 * catalog, the grid and the settings. Their change signals all lead to refresh(), which rebuilds
 * the buttons only when the list of ids or the icon side differs from what was last shown. A
 * button fetches its picture from the shared icon cache at each paint and repaints itself when the
 * cache announces its id. A click launches the app first and then hides the launcher.
 */
#include "launcher/grid/SmartRow.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "core/base/Enumeration.h"
#include "launcher/IconCache.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TilePainter.h"
#include "ui/PressStyle.h"

#include "core/base/Localized.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

SmartRowItem::SmartRowItem(AppCatalog& catalog, Navigation& navigation, const Settings& settings,
                           QString bundleID, double side, QWidget* parent)
    : QAbstractButton(parent), catalog_(catalog), navigation_(navigation), settings_(settings),
      bundleID_(std::move(bundleID)), side_(side), press_(new PressStyle(this)) {
    setCursor(Qt::PointingHandCursor);
    // A click on the row must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(catalog_.name(bundleID_));
    setAccessibleName(Localized::text(QStringLiteral("Open %1")).arg(catalog_.name(bundleID_)));
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        catalog_.launch(bundleID_);
        navigation_.hideLauncher();
    });
    connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
        if (id == bundleID_)
            update();
    });
}

QSize SmartRowItem::sizeHint() const {
    // Rounded up so that a fractional side still fits: 35.2 gives a widget of 36, while the icon
    // is painted 35.2 wide.
    const int side = int(std::ceil(side_));
    return {side, side};
}

void SmartRowItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, side_, side_);
    press_->transform(p, box);
    QPixmap icon = IconCache::shared().icon(bundleID_);
    const Prefs::IconStyle style = settings_.prefs().iconStyle;
    if (style != Prefs::IconStyle::standard) {
        // Styled once per icon and style, at the size drawn.
        if (icon.cacheKey() != styledFrom_ || int(style) != styledStyle_) {
            // Counted in device pixels: a side of 35.2 at a ratio of 2 is 70.4, so 71. The lower
            // bound of 1 keeps the scaled image from being empty.
            const int side = std::max(1, int(std::ceil(side_ * devicePixelRatioF())));
            styled_ = QPixmap::fromImage(TilePainter::styled(
                icon.toImage().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                style));
            // The key comes from the plain icon, before `icon` is replaced by the styled one
            // below; the styled key would never match at the next paint.
            styledFrom_ = icon.cacheKey();
            styledStyle_ = int(style);
        }
        icon = styled_;
    }
    p.drawPixmap(box, icon, QRectF(icon.rect()));
}

SmartRow::SmartRow(AppCatalog& catalog, Grid& grid, Navigation& navigation, Settings& settings,
                   QWidget* parent)
    : QWidget(parent), catalog_(catalog), grid_(grid), navigation_(navigation),
      settings_(settings) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    QFont font = title_->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    title_->setFont(font);
    title_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.5);"));
    row_ = new QWidget(this);
    items_ = new QHBoxLayout(row_);
    items_->setContentsMargins(16, 8, 16, 8);
    items_->setSpacing(18);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addWidget(row_, 0, Qt::AlignHCenter);
    for (auto signal : {&AppCatalog::usageChanged, &AppCatalog::appsChanged})
        connect(&catalog_, signal, this, &SmartRow::refresh);
    connect(&grid_, &Grid::boardChanged, this, &SmartRow::refresh);
    connect(&settings_, &Settings::changed, this, &SmartRow::refresh);
    // Fills the row at once, without waiting for a first signal.
    refresh();
}

QString SmartRow::title() const {
    return title_->text();
}

QList<SmartRowItem*> SmartRow::items() const {
    // Read from the widget tree, in the order refresh() created them.
    return row_->findChildren<SmartRowItem*>(Qt::FindDirectChildrenOnly);
}

double SmartRow::iconSide() const {
    return 0.55 * GridMetrics::iconSize(settings_.prefs());
}

void SmartRow::refresh() {
    // Set before the early return, because another kind of list can hold the same ids under a
    // different title.
    title_->setText(Enumeration::title(settings_.prefs().smartList).toUpper());
    const QStringList ids = grid_.smartList();
    const double side = iconSide();
    const int style = int(settings_.prefs().iconStyle);
    // A new style needs no new buttons: they read it from the settings when they paint.
    if (style != shownStyle_) {
        shownStyle_ = style;
        for (SmartRowItem* item : items())
            item->update();
    }
    if (ids == shown_ && side == shownSide_)
        return;
    shown_ = ids;
    shownSide_ = side;
    for (SmartRowItem* item : items()) {
        items_->removeWidget(item);
        // Deleted at once rather than later, so that items() finds none of the old buttons beside
        // the new ones.
        delete item;
    }
    for (const QString& id : ids)
        items_->addWidget(new SmartRowItem(catalog_, navigation_, settings_, id, side, row_));
    row_->adjustSize();
}

void SmartRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    const QRectF r = QRectF(row_->geometry());
    // Half the height as radius makes the ends semicircles: icons of 36 with margins of 8 above
    // and below give a height of 52 and a radius of 26.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

} // namespace velmora
