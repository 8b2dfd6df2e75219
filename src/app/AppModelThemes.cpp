// Themes: applying a look, and passing it around as a ".velmoratheme" file.

#include "app/AppModel.h"
#include "app/Surfaces.h"

#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include <QFileInfo>

namespace velmora {

namespace {

// Applies a theme to the preferences and moves themes in and out of files. An import checks the
// chosen file step by step, and a failed check ends it with a toast before a preference is
// touched; a theme that passes is clamped and handed to apply. An export builds the theme from the
// current preferences and writes it as JSON. Cancelling either file dialog ends the operation
// without a message.
QString quoted(const QString& name) {
    return QChar(0x201C) + name + QChar(0x201D);
}

void failed(const QString& what, const QString& why) {
    Surfaces::installed().showToast(Localized::format(QStringLiteral("%@: %@"), {what, why}),
                                    QStringLiteral("exclamationmark.triangle"), 3);
}

} // namespace

void AppModel::apply(const Theme& theme) {
    // Editing starts from a copy of the present preferences, so what a theme does not carry, such
    // as hasSeenWelcome, keeps its value.
    Prefs edited = prefs();
    edited.rows = theme.rows;
    edited.columns = theme.columns;
    edited.iconSize = theme.iconSize;
    edited.showLabels = theme.showLabels;
    edited.style = theme.style;
    edited.iconStyle = theme.iconStyle;
    // A picture backdrop needs a picture; without one the blur stands in.
    edited.backdrop = theme.backdrop == Prefs::Backdrop::image && !prefs().backdropImage
                          ? Prefs::Backdrop::blur
                          : theme.backdrop;
    settings_->set(edited);
    Surfaces::installed().showToast(
        Localized::format(QStringLiteral("Theme %@"), {quoted(theme.name)}),
        QStringLiteral("paintpalette"), 1.8);
}

void AppModel::exportTheme() {
    Platform::get<AppActivation>().activate();
    const auto path = Platform::get<Dialogs>().chooseSaveFile(
        Localized::text(QStringLiteral("My velmora theme")) + QStringLiteral(".velmoratheme"));
    if (!path || path->isEmpty())
        return;
    const QString what = Localized::text(QStringLiteral("Couldn't export the theme"));
    // Only the last suffix is dropped: a file saved as "Dusk.v2.velmoratheme" hands "Dusk.v2" to
    // the theme.
    const Theme theme = Theme::current(prefs(), QFileInfo(*path).completeBaseName());
    const auto data = Json::encodePretty(theme.toJson());
    if (!data) {
        failed(what, Localized::text(QStringLiteral("The theme could not be encoded.")));
        return;
    }
    QString error;
    // A successful export says nothing; only a failed write shows a toast.
    if (!FileIO::writeAtomically(*path, *data, &error))
        failed(what, error);
}

void AppModel::importTheme() {
    Platform::get<AppActivation>().activate();
    const auto path = Platform::get<Dialogs>().chooseFile(QString(), {Dialogs::FileKind::any});
    if (!path || path->isEmpty())
        return;
    const QString what = Localized::text(QStringLiteral("Couldn't import the theme"));
    // Only a regular file is read: a pipe or a device would never end.
    const QFileInfo info(*path);
    if (!info.isFile()) {
        failed(what, Localized::text(QStringLiteral("It is not a file.")));
        return;
    }
    // Checked ahead of the read so that an oversized file gets its own message. The read below
    // gets the same limit again, for a file that grows in between.
    if (info.size() > Theme::kMaxFileBytes) {
        failed(what, Localized::text(QStringLiteral("The file is too large for a theme.")));
        return;
    }
    const auto data = FileIO::read(*path, Theme::kMaxFileBytes);
    if (!data) {
        failed(what, Localized::text(QStringLiteral("The file could not be read.")));
        return;
    }
    QString error;
    const auto json = Json::parse(*data, &error);
    // Both steps report into the same `error`, and the second is skipped when the first fails, so
    // the toast names the step that went wrong.
    const auto theme = json ? Theme::fromJson(*json, &error) : std::nullopt;
    if (!theme) {
        failed(what, Localized::format(QStringLiteral("It is not a theme (%@)."), {error}));
        return;
    }
    apply(theme->clamped());
}

} // namespace velmora
