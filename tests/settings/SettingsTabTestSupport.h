#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace velmora::test {

/// The rows named `objectName` under `root` that show when `root` does
/// (rows on their way out are hidden), in the order they were made.
inline QList<QWidget*> rowsNamed(QWidget& root, const QString& objectName) {
    QList<QWidget*> rows;
    for (QWidget* w : root.findChildren<QWidget*>(objectName))
        if (w->isVisibleTo(&root))
            rows.append(w);
    return rows;
}

/// The texts of the labels in `row`, joined by " | ".
inline QString rowText(QWidget* row) {
    if (auto* label = qobject_cast<QLabel*>(row))
        return label->text();
    QStringList texts;
    for (QLabel* label : row->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts.join(QStringLiteral(" | "));
}

/// The texts of all visible rows named `objectName`.
inline QStringList rowTexts(QWidget& root, const QString& objectName) {
    QStringList texts;
    for (QWidget* row : rowsNamed(root, objectName))
        texts.append(rowText(row));
    return texts;
}

/// The button named `objectName` inside `row`, or null.
inline QAbstractButton* buttonIn(QWidget* row, const QString& objectName) {
    for (QAbstractButton* b : row->findChildren<QAbstractButton*>(objectName))
        if (b->isVisibleTo(row))
            return b;
    return nullptr;
}

/// The label named `objectName` under `root`, or null.
inline QLabel* labelNamed(QWidget& root, const QString& objectName) {
    for (QLabel* l : root.findChildren<QLabel*>(objectName))
        if (l->isVisibleTo(&root))
            return l;
    return nullptr;
}

} // namespace velmora::test
