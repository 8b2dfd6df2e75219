/*
 * Lays out the look settings as a series of sections, with most controls tied straight to a Prefs
 * member by the form's helpers. Themes and their files are handed to ModelCommands instead. The
 * background picture has a row built by hand: its button writes the chosen path to the
 * preferences, a binding turns the stored path into the label, and the row shows only while the
 * background is a picture. The class keeps no state of its own.
 */
#include "settings/LookTab.h"

#include "app/ModelCommands.h"
#include "app/Theme.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "ui/Appearance.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace velmora {

// 140 − 48 is 92, which is 23 whole steps of 4, so the largest size falls on a step.
QList<double> LookTab::iconStops() {
    return stops(48, 140, 4);
}

QString LookTab::pictureText(const std::optional<QString>& backdropImage) {
    // Only an unset path gives this text. A path such as /home/me/Pictures/sea.jpg gives
    // “sea.jpg”; the file itself isn't looked at, so the name stays even if the picture has been
    // moved.
    if (!backdropImage)
        return QStringLiteral("No picture chosen");
    return QFileInfo(*backdropImage).fileName();
}

LookTab::LookTab(Settings& settings, ModelCommands& commands, QWidget* parent)
    : SettingsForm(settings, parent) {
    ModelCommands* m = &commands;
    Settings* s = &settings;

    FormSection* grid = section(localized("Grid"));
    stepper(grid, QStringLiteral("Columns: %lld"), &Prefs::columns, 3, 12)
        ->setObjectName(QStringLiteral("columns"));
    stepper(grid, QStringLiteral("Rows: %lld"), &Prefs::rows, 2, 9)
        ->setObjectName(QStringLiteral("rows"));
    stepSlider(grid, localized("Icon size"), &Prefs::iconSize, iconStops())
        ->setObjectName(QStringLiteral("iconSize"));
    toggle(grid, localized("Show app names"), &Prefs::showLabels);
    picker<Prefs::Scroll>(grid, localized("Pages"), &Prefs::scroll)
        ->setObjectName(QStringLiteral("scroll"));

    FormSection* theme = section(localized("Theme"));
    QPushButton* apply = button(localized("Apply a theme"), QStringLiteral("applyTheme"));
    // setMenu() doesn't take ownership; having the button as parent is what deletes the menu along
    // with it.
    auto* menu = new QMenu(apply);
    // Each action keeps its own copy of the preset, because the loop's reference is out of scope
    // by the time an action is chosen.
    for (const Theme& preset : Theme::presets())
        menu->addAction(preset.name, this, [m, preset] { m->apply(preset); });
    apply->setMenu(menu);
    QPushButton* exportButton = button(localized("Export…"), QStringLiteral("exportTheme"));
    connect(exportButton, &QPushButton::clicked, this, [m] { m->exportTheme(); });
    QPushButton* importButton = button(localized("Import…"), QStringLiteral("importTheme"));
    connect(importButton, &QPushButton::clicked, this, [m] { m->importTheme(); });
    buttonRow(theme, {apply, exportButton, importButton});
    caption(theme, localized("A theme is the look below plus the grid size. Share .velmoratheme "
                             "files with friends."));

    FormSection* style = section(localized("Style"));
    segmented<Prefs::IconStyle>(style, localized("Icons"), &Prefs::iconStyle)
        ->setObjectName(QStringLiteral("iconStyle"));
    toggle(style, localized("Show notification badges and a dot under running apps"),
           &Prefs::showBadges);
    segmented<Prefs::Style>(style, localized("Style"), &Prefs::style)
        ->setObjectName(QStringLiteral("style"));
    picker<Prefs::Backdrop>(style, localized("Background"), &Prefs::backdrop)
        ->setObjectName(QStringLiteral("backdrop"));
    auto* pictureRow = new QWidget;
    pictureRow->setObjectName(QStringLiteral("pictureRow"));
    auto* pictureLayout = new QHBoxLayout(pictureRow);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel;
    picture->setTextFormat(Qt::PlainText);
    picture->setObjectName(QStringLiteral("pictureName"));
    Appearance::setTextColour(*picture, Appearance::secondaryText(palette()));
    pictureLayout->addWidget(picture, 1);
    QPushButton* choose = button(localized("Choose…"), QStringLiteral("choosePicture"));
    connect(choose, &QPushButton::clicked, this, [this, s] {
        Platform::get<AppActivation>().activate();
        const std::optional<QString> path =
            Platform::get<Dialogs>().chooseFile(QString(), {Dialogs::FileKind::image});
        // Nothing is written when no path comes back, when it is empty or when it is the picture
        // already in use. With no picture stored yet, a non-empty path differs from the unset
        // value and is written.
        if (path && !path->isEmpty() && s->prefs().backdropImage != path)
            write(&Prefs::backdropImage, std::optional<QString>(*path));
    });
    pictureLayout->addWidget(choose);
    fullRow(style, pictureRow);
    // The label follows the stored path, so the handler above needn't set it, and a picture set
    // elsewhere shows too.
    bind([picture](const Prefs& p) { picture->setText(pictureText(p.backdropImage)); });
    // Hiding the row leaves the stored path alone, so going back to a picture background finds the
    // earlier choice still there.
    showWhen(pictureRow, [](const Prefs& p) { return p.backdrop == Prefs::Backdrop::image; });

    FormSection* motion = section(localized("Motion"));
    toggle(motion,
           localized("Mora grid: icons ripple out from the pointer, pages follow your fingers"),
           &Prefs::moraMotion);
    caption(motion, localized("Flick two fingers to turn pages with momentum; the first and last "
                              "pages stretch a little. With animations turned off in your "
                              "desktop's settings, the grid fades in and pages just turn."));

    FormSection* extras = section(localized("Extras"));
    picker<Prefs::SmartList>(extras, localized("Quick row above the grid"), &Prefs::smartList)
        ->setObjectName(QStringLiteral("smartList"));
    toggle(extras, localized("Show workspaces under the grid"), &Prefs::showWorkspaceBar);
    toggle(extras, localized("Tab shows letter hints (two keys open any app)"), &Prefs::hints);
    finish();
}

} // namespace velmora
