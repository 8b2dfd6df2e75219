#include "launcher/grid/HabitSuggestionBar.h"

#include "core/base/Localized.h"
#include "smart/HabitCenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace velmora {

namespace {
QString localized(const char* text) {
    return Localized::text(QString::fromUtf8(text));
}
QPushButton* chip(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.1); border: none; "
        "border-radius: 13px; padding: 5px 12px; }"
        "QPushButton:hover { background: rgba(255,255,255,0.16); }"));
    return button;
}
} // namespace

// ----- HabitSuggestionBar ---------------------------------------------------------

HabitSuggestionBar::HabitSuggestionBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 8, 6);
    row->setSpacing(10);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8);"));
    auto* save = chip(localized("Save as workspace"), this);
    connect(save, &QPushButton::clicked, this,
            [this] { HabitCenter::shared().save(habit_, false); });
    row->addWidget(text_);
    row->addWidget(save);
}

void HabitSuggestionBar::setHabit(const HabitDetector::Habit& habit) {
    habit_ = habit;
    HabitCenter& center = HabitCenter::shared();
    text_->setText(localized("You often open %1 around %2")
                       .arg(center.appsLine(habit), center.timeText(habit)));
}

QString HabitSuggestionBar::text() const {
    return text_->text();
}

void HabitSuggestionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

} // namespace velmora
