/*
 * Builds a card of rows, each wrapped in a holder with a separator on top. Callers hide or show
 * the holder; an event filter on it then reruns placeSeparators, which works out the lines of the
 * whole card again from held_. The order of held_ must therefore match the order of the rows in
 * the layout.
 */
#include "ui/FormSection.h"

#include "ui/Appearance.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

const char* const kRowName = "formRow";

/// The card of a section: a rounded rectangle a shade off the window colour.
class SectionBox : public QFrame {
public:
    SectionBox() { setObjectName(QStringLiteral("sectionCard")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = Appearance::isDark(*this);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(dark ? 0.10f : 0.08f);
        p.setPen(QPen(edge, 1));
        p.setBrush(Appearance::cardColour(palette()));
        // Inset by half the pen's width, so the edge fills whole pixels and is not cut off at the
        // widget's border.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

/// A thin line between two rows of a card.
class Separator : public QWidget {
public:
    Separator() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.09f);
        p.fillRect(rect(), line);
    }
};

} // namespace

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent), header_(header), box_(new SectionBox), rows_(nullptr) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header);
        // A heading containing markup is shown literally.
        title->setTextFormat(Qt::PlainText);
        title->setObjectName(QStringLiteral("sectionHeader"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(title);
    }
    rows_ = new QVBoxLayout(box_);
    rows_->setContentsMargins(kInsetX, 4, kInsetX, 4);
    rows_->setSpacing(0);
    layout->addWidget(box_);
}

// Wraps the widget in a layout for the other overload, which clears that layout's margins.
QWidget* FormSection::addRow(QWidget* row) {
    auto* layout = new QVBoxLayout;
    layout->addWidget(row);
    return addRow(layout);
}

QWidget* FormSection::addRow(QLayout* row) {
    auto* holder = new QWidget;
    holder->setObjectName(QLatin1String(kRowName));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* separator = new Separator;
    layout->addWidget(separator);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(0, 7, 0, 7);
    // Replaces any margins the caller set, so that the 7 pixels above and below are the same for
    // each row.
    row->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(row);
    layout->addLayout(inner);
    rows_->addWidget(holder);
    held_.append({holder, separator});
    holder->installEventFilter(this);
    placeSeparators();
    return holder;
}

bool FormSection::eventFilter(QObject* watched, QEvent* event) {
    // These events report a change to the holder's own hidden flag, unlike Show and Hide, which
    // also arrive when the window itself appears or goes.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        placeSeparators();
    return QWidget::eventFilter(watched, event);
}

void FormSection::placeSeparators() {
    bool above = false;
    // With the first of three rows hidden, the second gets no line and the third gets one.
    // isHidden() is used since isVisible() would be false for each row until the window is shown.
    // Toggling separators does not re-enter this method, because only holders are filtered.
    for (const auto& [holder, separator] : std::as_const(held_)) {
        separator->setVisible(above);
        above = above || !holder->isHidden();
    }
}

} // namespace velmora
