#include "core/base/Translations.h"

#include "core/base/Localized.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace velmora::Translations {
namespace {

QString fileIn(const QString& folder, const QString& language) {
    return folder + QStringLiteral("/velmora_") + language + QStringLiteral(".qm");
}

void installNow() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    auto translator = load(QLocale::system().uiLanguages());
    // Lists and other wording made of parts follow the texts' language.
    Localized::setTextLanguage(translator ? translator->language() : QString());
    if (!translator)
        return;
    // The application owns it: a later application gets its own.
    TextTranslator* owned = translator.release();
    owned->setParent(app);
    QCoreApplication::installTranslator(owned);
}

} // namespace

std::optional<QString> fileFor(const QStringList& uiLanguages, const QString& folder) {
    for (QString name : uiLanguages) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString language = name.section(QLatin1Char('_'), 0, 0).toLower();
        if (language.isEmpty())
            continue;
        if (language == QLatin1String("en") || language == QLatin1String("c") ||
            language == QLatin1String("posix"))
            return std::nullopt;
        for (const QString& candidate : {name, language})
            if (QFileInfo::exists(fileIn(folder, candidate)))
                return fileIn(folder, candidate);
    }
    return std::nullopt;
}

QString TextTranslator::translate(const char* context, const char* sourceText,
                                  const char* disambiguation, int n) const {
    Q_UNUSED(context);
    return QTranslator::translate(kContext, sourceText, disambiguation, n);
}

std::unique_ptr<TextTranslator> load(const QStringList& uiLanguages, const QString& folder) {
    const auto file = fileFor(uiLanguages, folder);
    if (!file)
        return nullptr;
    auto translator = std::make_unique<TextTranslator>();
    if (!translator->load(*file))
        return nullptr;
    return translator;
}

void installForUser() {
    // Run by the application's constructor, or now when it is there already.
    qAddPreRoutine(installNow);
}

} // namespace velmora::Translations
