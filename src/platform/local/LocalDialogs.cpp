/*
 * Shows the program's modal questions and turns each outcome into an optional value, where nullopt
 * means that no answer was given. Each method first asks `unattended`, so that a run without a
 * user never waits in a dialog; messages then go to the standard error instead. Otherwise it
 * builds a dialog on the stack, owned by the active window, and runs it in a nested event loop
 * until the user answers or `closeAll` rejects it.
 */
#include "platform/local/LocalDialogs.h"

#include "core/base/Localized.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace velmora {

namespace {

/// The window a dialog belongs to: the active one (the launcher panel while
/// it is up). The window manager keeps a dialog above the window it belongs
/// to, so an alert asked for from the launcher does not open behind it.
QWidget* owner() {
    // Null when none of the program's windows is active; the dialog then opens without an owner.
    return QApplication::activeWindow();
}

/// A message box that Escape and the window's close button answer as
/// "closed", whatever buttons it has: Qt's own ignores both when no button
/// has the reject role.
class ChoiceBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // matches() compares with the platform's cancel key, and reject() leaves clickedButton() null,
    // which `choose` reads as no answer.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel))
            reject();
        else
            QMessageBox::keyPressEvent(event);
    }
    // Skips QMessageBox's own handler on purpose, since that one refuses to close without an
    // escape button; QDialog's version rejects the dialog.
    void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

} // namespace

// reject() only hides a dialog and tells its loop to end. The exec() call returns once control is
// back in that loop, so the dialogs kept on the stack by the methods below still exist during this
// walk.
void LocalDialogs::closeAll() {
    // Inner dialogs first: each one's caller goes on once its own loop ends.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (auto* dialog = qobject_cast<QDialog*>(*it); dialog && dialog->isVisible())
            dialog->reject();
}

// True when nobody could answer: either there is no QApplication, without which widgets cannot be
// made, or the platform plugin draws nothing on a screen.
bool LocalDialogs::unattended() {
    const QString platform = QGuiApplication::platformName();
    return !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
           platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void LocalDialogs::alert(const QString& message, const QString& informative) {
    if (unattended()) {
        std::fprintf(stderr, "[alert] %s: %s\n", qPrintable(message), qPrintable(informative));
        return;
    }
    ChoiceBox box(owner());
    box.setIcon(QMessageBox::Warning);
    // Plain text keeps a message such as "<b>" from being taken for markup. No button is added
    // here, so Qt supplies its OK button.
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(informative);
    box.exec();
}

// Returns the position of the pressed button in `buttons`: with {"Keep", "Delete"}, pressing
// "Delete" gives 1. Escape, the close button and an unattended run give nullopt, so callers must
// treat that as a case of its own.
std::optional<int> LocalDialogs::choose(const QString& message, const QString& informative,
                                        const QStringList& buttons) {
    if (unattended()) {
        std::fprintf(stderr, "[alert] %s: %s\n", qPrintable(message), qPrintable(informative));
        return std::nullopt;
    }
    ChoiceBox box(owner());
    box.setIcon(QMessageBox::Information);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(informative);
    // Kept in the order of `buttons`, because the box may lay its buttons out differently; the
    // index is looked up here, not in the box.
    QList<QAbstractButton*> pressable;
    for (const QString& title : buttons) {
        QPushButton* button = box.addButton(title, QMessageBox::ActionRole);
        // The first title becomes the default button, the one Enter presses.
        if (pressable.isEmpty())
            box.setDefaultButton(button);
        pressable.append(button);
    }
    box.exec();
    // clickedButton() is null after a rejection and is Qt's own OK button when `buttons` was
    // empty; neither is in the list, so the index is -1.
    const qsizetype index = pressable.indexOf(box.clickedButton());
    if (index < 0)
        return std::nullopt;
    return int(index);
}

namespace {

/// The file dialog's name filters for `kinds`, in order (pictures first);
/// empty for no restriction.
QStringList nameFilters(const QList<Dialogs::FileKind>& kinds) {
    // Picture patterns are gathered apart, since the image and icon kinds share one filter. For
    // {json, icon} the result is "Pictures (*.icns)" followed by "JSON documents (*.json)".
    QStringList filters;
    QStringList pictures;
    for (Dialogs::FileKind kind : kinds) {
        switch (kind) {
        case Dialogs::FileKind::any:
            filters << Localized::text(QStringLiteral("All files")) + QStringLiteral(" (*)");
            break;
        case Dialogs::FileKind::image:
            for (const QByteArray& format : QImageReader::supportedImageFormats())
                pictures << QStringLiteral("*.") + QString::fromLatin1(format);
            break;
        case Dialogs::FileKind::icon:
            pictures << QStringLiteral("*.icns");
            break;
        case Dialogs::FileKind::json:
            filters << Localized::text(QStringLiteral("JSON documents")) +
                           QStringLiteral(" (*.json)");
            break;
        case Dialogs::FileKind::propertyList:
            filters << Localized::text(QStringLiteral("Property lists")) +
                           QStringLiteral(" (*.plist)");
            break;
        case Dialogs::FileKind::setup:
            filters << Localized::text(QStringLiteral("velmora setups")) +
                           QStringLiteral(" (*.velmora)");
            break;
        }
    }
    // Qt may list "icns" among its image formats too, and a kind may be given twice.
    pictures.removeDuplicates();
    // Put in front whatever the order of `kinds`, as the dialog starts with the first filter.
    if (!pictures.isEmpty())
        filters.prepend(Localized::text(QStringLiteral("Pictures")) + QStringLiteral(" (") +
                        pictures.join(u' ') + QLatin1Char(')'));
    return filters;
}

} // namespace

std::optional<QString> LocalDialogs::chooseFile(const QString& message,
                                                const QList<FileKind>& kinds) {
    if (unattended())
        return std::nullopt;
    QFileDialog dialog(owner(), message);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // With no filters the dialog keeps its default and lists files of every type.
    if (const QStringList filters = nameFilters(kinds); !filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!message.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, message);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> LocalDialogs::chooseFolder(const QString& message) {
    if (unattended())
        return std::nullopt;
    QFileDialog dialog(owner(), message);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(QDir::homePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Cleaning drops a trailing slash, so "/data/x/" is returned as "/data/x".
    return QDir::cleanPath(dialog.selectedFiles().constFirst());
}

// Confirming an empty field returns an empty string, while cancelling returns nullopt; callers can
// tell the two apart.
std::optional<QString> LocalDialogs::askText(const TextAlert& alert) {
    if (unattended())
        return std::nullopt;
    QDialog dialog(owner());
    dialog.setWindowTitle(QCoreApplication::applicationName());
    auto* layout = new QVBoxLayout(&dialog);
    // Labels, field and buttons are made without a parent; adding them to the layout hands them to
    // the dialog, which deletes them when it goes out of scope.
    auto* message = new QLabel(alert.message);
    message->setTextFormat(Qt::PlainText);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setWordWrap(true);
    layout->addWidget(message);
    if (!alert.informative.isEmpty()) {
        auto* informative = new QLabel(alert.informative);
        informative->setTextFormat(Qt::PlainText);
        informative->setWordWrap(true);
        layout->addWidget(informative);
    }
    auto* field = new QLineEdit(alert.text);
    field->setPlaceholderText(alert.placeholder);
    field->setFixedWidth(alert.fieldWidth);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox;
    QPushButton* confirm = buttons->addButton(alert.confirmButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(alert.cancelButton, QDialogButtonBox::RejectRole);
    confirm->setDefault(true);
    // A button box only emits signals by role; without these two connections its buttons would not
    // end the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Typing goes straight into the field.
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still lives, because it owns the field.
    return field->text();
}

std::optional<QString> LocalDialogs::chooseSaveFile(const QString& proposedName,
                                                    const QList<FileKind>& kinds) {
    if (unattended())
        return std::nullopt;
    QFileDialog dialog(owner());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QDir::homePath());
    // A default suffix is set only when there are filters, and its value comes from
    // `proposedName`: with "backup.json", typing "notes" gives "notes.json".
    if (const QStringList filters = nameFilters(kinds); !filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A name typed without the extension gets the one of the first kind.
        if (const QString suffix = QFileInfo(proposedName).suffix(); !suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
    }
    // Comes after setDirectory so that a bare name is offered in the home folder.
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

namespace {

/// Qt's own file dialog in folder mode lists files too; this one accepts a
/// selection of files as well as folders instead of insisting on a folder.
class ItemsDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // Filled only by `accept` below; stays empty when the dialog is cancelled.
    QStringList chosen;

protected:
    // When everything selected exists, QFileDialog's check is bypassed, as in folder mode it would
    // turn files down. An empty selection or a name that does not exist goes to that check
    // instead, which decides whether the dialog may close.
    void accept() override {
        const QStringList files = selectedFiles();
        bool allExist = !files.isEmpty();
        for (const QString& file : files)
            allExist = allExist && QFileInfo::exists(file);
        if (!allExist) {
            QFileDialog::accept();
            return;
        }
        chosen = files;
        QDialog::accept();
    }
};

} // namespace

std::optional<QStringList> LocalDialogs::chooseFilesAndFolders(const QString& message) {
    if (unattended())
        return std::nullopt;
    ItemsDialog dialog(owner(), message);
    // Needed before the views are looked up: a native dialog has no Qt item views to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Must come before the loop below, because setting the file mode also sets the views'
    // selection mode.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(QDir::homePath());
    // Several files and folders at once.
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Reads `chosen` rather than selectedFiles(), so the result is the list whose existence
    // `accept` tested.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen.isEmpty())
        return std::nullopt;
    return dialog.chosen;
}

} // namespace velmora
