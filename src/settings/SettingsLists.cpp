/*
 * Builds the rows of settings lists and draws app icons that repaint once their picture is ready.
 * A list is refilled by calling clear and then addRow or addNotice, and each of these also updates
 * whether the list's holder is visible. The static helpers return widgets without a parent, so the
 * caller has to place them in a row's layout.
 */
#include "settings/SettingsLists.h"

#include "launcher/IconCache.h"
#include "ui/Appearance.h"
#include "ui/SecondaryButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

AppIconView::AppIconView(QString bundleID, QWidget* parent)
    : QWidget(parent), bundleID_(std::move(bundleID)) {
    setFixedSize(20, 20);
    // The signal carries one app's ID and reaches every live view, so the comparison keeps the
    // others from repainting.
    connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
        if (id == bundleID_)
            update();
    });
}

void AppIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRectF(rect()), IconCache::shared().icon(bundleID_), QRectF());
}

RowList::RowList(QWidget* parent) : QWidget(parent), rows_(new QVBoxLayout(this)) {
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(8);
}

void RowList::clear() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // Later: the row may hold the button whose click rebuilds the list.
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop and the widget is still a child of the list, so
            // without hiding it would stay on screen among the new rows.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting it leaves its widget alone.
        delete item;
    }
    showHolder();
}

int RowList::count() const {
    return rows_->count();
}

void RowList::hideWhenEmpty() {
    hideWhenEmpty_ = true;
    showHolder();
}

void RowList::showHolder() {
    if (!hideWhenEmpty_)
        return;
    // The section's row holding the list, with its separator line.
    QWidget* holder = parentWidget() ? parentWidget() : this;
    // A refill hides the holder in clear and shows it again with the first new row.
    holder->setVisible(count() > 0);
}

QHBoxLayout* RowList::addRow(const QString& objectName) {
    auto* row = new QWidget;
    if (!objectName.isEmpty())
        row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    rows_->addWidget(row);
    showHolder();
    return layout;
}

QLabel* RowList::addNotice(const QString& notice) {
    QLabel* label = text(notice, true);
    label->setObjectName(QStringLiteral("notice"));
    label->setWordWrap(true);
    addRow()->addWidget(label, 1);
    return label;
}

QLabel* RowList::text(const QString& value, bool secondary) {
    auto* label = new QLabel(value);
    label->setTextFormat(Qt::PlainText);
    if (secondary) {
        Appearance::setTextColour(*label, Appearance::secondaryText(label->palette()));
    }
    return label;
}

QPushButton* RowList::button(const QString& title, std::function<void()> action) {
    auto* b = new SecondaryButton(title);
    QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

} // namespace velmora
