#include "platform/local/LocalDialogs.h"

#include "core/base/Localized.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>

#include <cstdio>

namespace velmora {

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
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(informative);
    box.exec();
}

std::optional<QString> LocalDialogs::chooseFile(const QString& message,
                                                const QList<FileKind>& kinds) {
    if (unattended())
        return std::nullopt;
    QStringList patterns;
    bool anyFile = false;
    for (FileKind kind : kinds) {
        if (kind == FileKind::any) {
            anyFile = true;
        } else if (kind == FileKind::image) {
            for (const QByteArray& format : QImageReader::supportedImageFormats())
                patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        } else {
            patterns << QStringLiteral("*.icns");
        }
    }
    patterns.removeDuplicates();
    const QString filter = Localized::text(QStringLiteral("Pictures")) + QStringLiteral(" (") +
                           patterns.join(u' ') + QLatin1Char(')');
    QFileDialog dialog(nullptr, message);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!anyFile)
        dialog.setNameFilter(filter);
    if (!message.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, message);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> LocalDialogs::chooseSaveFile(const QString& suggestedName) {
    if (unattended())
        return std::nullopt;
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace velmora
