/*
 * Shows an optional shortcut as text beside a button that clears it, with setShortcut as the one
 * place that brings the stored value, the label and the button into line.
 */
#include "workspaces/ShortcutField.h"

#include "core/base/Localized.h"
#include "ui/KeyText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace velmora {

ShortcutField::ShortcutField(QString placeholder, QWidget* parent)
    : QWidget(parent), placeholder_(std::move(placeholder)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel;
    label_->setMinimumWidth(120);
    label_->setTextFormat(Qt::PlainText);
    clear_ = new QToolButton;
    clear_->setText(QStringLiteral("×"));
    clear_->setAutoRaise(true);
    clear_->setAccessibleName(Localized::text(QStringLiteral("Clear shortcut")));
    clear_->setToolTip(clear_->accessibleName());
    layout->addWidget(label_);
    layout->addWidget(clear_);
    layout->addStretch(1);
    // The field is emptied before the signal goes out, so a slot that reads shortcut() already
    // finds none.
    connect(clear_, &QToolButton::clicked, this, [this] {
        setShortcut(std::nullopt);
        emit edited(std::nullopt);
    });
    setShortcut(std::nullopt);
}

void ShortcutField::setShortcut(const std::optional<Shortcut>& shortcut) {
    shortcut_ = shortcut;
    label_->setText(text());
    // A disabled shortcut reads as the placeholder but keeps the button, because a value is still
    // stored.
    clear_->setVisible(shortcut_.has_value());
}

QString ShortcutField::text() const {
    if (!shortcut_ || shortcut_->disabled)
        return placeholder_;
    return KeyText::of(*shortcut_);
}

} // namespace velmora
