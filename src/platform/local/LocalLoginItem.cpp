/*
 * Keeps the program's autostart entry in the user's configuration folder and reads its state back
 * from there. No on/off flag is held in memory: enabled() reads the file afresh at each call, so a
 * change made by another program shows at once. The path of the program to start is fixed when the
 * object is built, and setEnabled(true) writes it into the entry through quotedExec.
 */
#include "platform/local/LocalLoginItem.h"

#include "core/base/FileIO.h"
#include "core/base/Localized.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

// Needs both a regular file and the execute permission, so a folder of that name or a file that
// can't be run falls back to this program's own path.
QString LocalLoginItem::frontProgram() {
    const QString self = QCoreApplication::applicationFilePath();
    const QFileInfo front(QFileInfo(self).dir(), QStringLiteral("velmora"));
    return front.isFile() && front.isExecutable() ? front.filePath() : self;
}

LocalLoginItem::LocalLoginItem() : LocalLoginItem(frontProgram()) {}

LocalLoginItem::LocalLoginItem(QString executable) : executable_(std::move(executable)) {}

QString LocalLoginItem::entryPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart/velmora.desktop"));
}

// Escapes in two passes, because the key's reader undoes the string escapes before it splits the
// arguments. For /opt/a$b the first pass gives "/opt/a\$b" and the second "/opt/a\\$b", so one
// backslash in a path ends up as four. The order matters: the second pass must also see the
// backslashes that the first one added.
QString LocalLoginItem::quotedExec(const QString& path) {
    // Inside double quotes a quote, backtick, dollar sign and backslash take
    // a backslash; a literal percent sign is doubled so it is no field code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // The key's value is a string: its own escapes apply on top.
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

// A file that is missing or can't be opened counts as off. The comparison is exact, so
// "Hidden=True" does not switch the entry off.
bool LocalLoginItem::enabled() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inMainGroup = false;
    // An entry is a small file; a huge one is not ours to read through.
    const QByteArray content = file.read(1 << 20);
    for (const QByteArray& raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Keys after another group's header, such as an action's, say nothing about the entry
        // itself, so they are skipped.
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf('=');
        // Requiring eq > 0 drops lines without an equals sign (-1) and lines with an empty key
        // (0).
        if (eq > 0 && line.left(eq).trimmed() == "Hidden" && line.mid(eq + 1).trimmed() == "true")
            return false;
    }
    return true;
}

// No value means success, also when there was nothing to remove; otherwise the text is a message
// for the user.
std::optional<QString> LocalLoginItem::setEnabled(bool on) {
    const QString path = entryPath();
    if (!on) {
        // exists() follows links and is false for a dangling one, so the link itself is asked
        // about too; otherwise it would be left in place.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return std::nullopt;
        QFile file(path);
        if (file.remove())
            return std::nullopt;
        return Localized::format(QStringLiteral("“%@” couldn't be removed."), {path}) +
               QLatin1Char(' ') + file.errorString();
    }
    if (executable_.isEmpty())
        return Localized::text(QStringLiteral("The program's location is unknown."));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=velmora\n"
                                         "Exec=") +
                          quotedExec(executable_) +
                          QStringLiteral("\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n");
    QString error;
    if (FileIO::writeAtomically(path, entry.toUtf8(), &error))
        return std::nullopt;
    return Localized::format(QStringLiteral("“%@” couldn't be saved."), {path}) + QLatin1Char(' ') +
           error;
}

} // namespace velmora
