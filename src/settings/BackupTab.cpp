/*
 * Lays out three sections: moving the setup, the saved layouts and the layout history. Buttons
 * hand their work to ModelCommands or Grid, and the two lists are not edited in place: each is
 * emptied and built again from its store. Two signals of the grid start such a rebuild, and a
 * deletion starts one itself because it goes to the store directly. Both list holders must exist
 * before the reload methods run, so the constructor fills them last.
 */
#include "settings/BackupTab.h"

#include "app/Grid.h"
#include "app/ModelCommands.h"
#include "core/base/Text.h"
#include "core/grid/SavedLayouts.h"
#include "core/host/VelmoraPaths.h"
#include "ui/Appearance.h"
#include "ui/Toast.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The label has no parent yet, so the colour comes from the palette of the widget passed in. The
// layout the caller adds it to gives it an owner.
QLabel* dimLabel(const QString& text, const QWidget& like, bool captionSize) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    Appearance::setTextColour(*label, Appearance::secondaryText(like.palette()));
    if (captionSize)
        label->setFont(Appearance::captionFont(label->font()));
    return label;
}

/// Empties a list holder of the rows it had.
QVBoxLayout* cleared(QWidget* holder) {
    // The cast is unchecked, so only holders made by listHolder(), which have a vertical box
    // layout, may be passed in.
    auto* layout = static_cast<QVBoxLayout*>(holder->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() leaves the row alive until control is back in the event loop, so it is
            // hidden now or it would still show among the new rows. The delay is needed: a row's
            // Delete button rebuilds the list from inside its own click.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller; deleting it doesn't delete the widget.
        delete item;
    }
    return layout;
}

QWidget* listHolder() {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return holder;
}

} // namespace

QString BackupTab::savedLayoutsFolder() {
    return QDir(VelmoraPaths::support()).filePath(QStringLiteral("SavedLayouts"));
}

QString BackupTab::dateText(const QDateTime& date) {
    const QLocale locale;
    // Date and time are both taken from the converted value, so they belong to the same local day:
    // 23:30 UTC on the 4th reads as 1:30 on the 5th at UTC+2.
    const QDateTime local = date.toLocalTime();
    // The long time form without its time zone: hours, minutes and seconds.
    QString time = locale.timeFormat(QLocale::LongFormat);
    // A pattern such as “h:mm:ss AP t” becomes “h:mm:ss AP ”, and the space left at the end is
    // trimmed below.
    time.remove(QLatin1Char('t'));
    return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(local.time(), time.trimmed());
}

BackupTab::BackupTab(Settings& settings, Grid& grid, ModelCommands& commands, QWidget* parent)
    : SettingsForm(settings, parent), grid_(grid) {
    ModelCommands* m = &commands;
    Grid* g = &grid;

    FormSection* move = section(localized("Move to another computer"));
    QPushButton* exportSetup = button(localized("Export setup…"), QStringLiteral("exportSetup"));
    connect(exportSetup, &QPushButton::clicked, this, [m] { m->exportSetup(); });
    QPushButton* importSetup = button(localized("Import setup…"), QStringLiteral("importSetup"));
    connect(importSetup, &QPushButton::clicked, this, [m] { m->importSetupPanel(); });
    buttonRow(move, {exportSetup, importSetup});
    caption(move, localized("A .velmora file holds your grid, folders, hidden and renamed apps, "
                            "and workspaces."));

    FormSection* saved = section(localized("Saved layouts"));
    auto* nameRow = new QWidget;
    auto* nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("layoutName"));
    name_->setPlaceholderText(localized("e.g. Work"));
    name_->setAccessibleName(localized("Name"));
    nameLayout->addWidget(name_, 1);
    save_ = button(localized("Save current layout"), QStringLiteral("saveLayout"));
    // textChanged comes only with a change, so the button has to start disabled to match the empty
    // field.
    save_->setEnabled(false);
    nameLayout->addWidget(save_);
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        save_->setEnabled(!Text::trimmedSpaces(text).isEmpty());
    });
    // Return in the field gets here even while the button is disabled, so the blank test is made
    // again. Only the test trims: the name is passed on as typed.
    const auto saveNow = [this, g] {
        if (Text::trimmedSpaces(name_->text()).isEmpty())
            return;
        g->saveLayout(name_->text()); // the list follows the grid's signal
        // Clearing the field sends textChanged, which disables the button again.
        name_->clear();
    };
    connect(save_, &QPushButton::clicked, this, saveNow);
    connect(name_, &QLineEdit::returnPressed, this, saveNow);
    fullRow(saved, nameRow);
    layouts_ = listHolder();
    layouts_->setObjectName(QStringLiteral("savedLayouts"));
    fullRow(saved, layouts_);
    caption(saved, localized("Also from the grid (right-click the background › Layouts) and "
                             "velmora://layout/<name>."));

    FormSection* history = section(localized("Layout history"));
    history_ = listHolder();
    history_->setObjectName(QStringLiteral("history"));
    fullRow(history, history_);
    finish();

    // The first fill comes after both holders are in their rows, since reloadLayouts() shows or
    // hides the holder's parent.
    reloadLayouts();
    reloadHistory();
    // The lists follow the stores while the tab is shown: a layout saved
    // from the grid, an import, a sync or any edit of the grid.
    connect(&grid, &Grid::savedLayoutsChanged, this, &BackupTab::reloadLayouts);
    connect(&grid, &Grid::layoutHistoryChanged, this, &BackupTab::reloadHistory);
}

void BackupTab::reloadLayouts() {
    QVBoxLayout* list = cleared(layouts_);
    const SavedLayouts store(savedLayoutsFolder());
    const QStringList names = store.names();
    // No saved layout: no empty row between the name field and the footnote.
    if (QWidget* row = layouts_->parentWidget())
        row->setVisible(!names.isEmpty());
    for (const QString& name : names) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("layoutRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(name);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("layoutName"));
        layout->addWidget(label, 1);
        QPushButton* use = button(localized("Use"), QStringLiteral("use"));
        Grid* g = &grid_;
        connect(use, &QPushButton::clicked, this, [g, name] { g->loadSavedLayout(name); });
        layout->addWidget(use);
        QPushButton* remove = button(localized("Delete"), QStringLiteral("delete"));
        QPalette pal = remove->palette();
        pal.setColor(QPalette::ButtonText, QColor(0xE0, 0x3E, 0x36));
        remove->setPalette(pal);
        // The file listed is the one deleted, at once and without asking.
        connect(remove, &QPushButton::clicked, this, [this, name] {
            QString error;
            if (!SavedLayouts(savedLayoutsFolder()).removeListed(name, &error))
                Toast::show(Localized::format(QStringLiteral("Couldn't delete the layout %@: %@"),
                                              {QChar(0x201C) + name + QChar(0x201D), error}),
                            QStringLiteral("exclamationmark.triangle"), 3.0);
            // Runs after a failure too, so the list shows what the store holds now.
            reloadLayouts();
        });
        layout->addWidget(remove);
        list->addWidget(row);
    }
}

void BackupTab::reloadHistory() {
    QVBoxLayout* list = cleared(history_);
    const std::vector<BoardStore::Snapshot> snapshots = grid_.store().snapshots();
    // Unlike the saved layouts, an empty history keeps its row and fills it with one hint.
    if (snapshots.empty()) {
        auto* empty =
            dimLabel(localized("Changes you make to the grid show up here."), *this, false);
        empty->setObjectName(QStringLiteral("historyEmpty"));
        list->addWidget(empty);
        return;
    }
    for (const BoardStore::Snapshot& snapshot : snapshots) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("historyRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* reason = new QLabel(snapshot.reason);
        reason->setTextFormat(Qt::PlainText);
        texts->addWidget(reason);
        texts->addWidget(dimLabel(dateText(snapshot.date), *this, true));
        layout->addLayout(texts, 1);
        QPushButton* restore = button(localized("Restore"), QStringLiteral("restore"));
        // The handler keeps a copy of the whole snapshot, so the button restores the entry its row
        // shows even if the store's list has changed since.
        Grid* g = &grid_;
        // The list follows the grid's signal once the restore is saved.
        connect(restore, &QPushButton::clicked, this, [g, snapshot] { g->restore(snapshot); });
        layout->addWidget(restore);
        list->addWidget(row);
    }
}

} // namespace velmora
