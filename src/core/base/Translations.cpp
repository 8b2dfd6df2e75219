#include "core/base/Translations.h"

#include "core/base/Localized.h"

#include <QCoreApplication>
#include <QDir>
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
    const QStringList languages = QLocale::system().uiLanguages();
    // Dates, numbers and the order of texts follow the language of the
    // texts, not the system's formats alone.
    QLocale::setDefault(localeFor(languages));
    auto translator = load(languages);
    // Lists and other wording made of parts follow the texts' language.
    Localized::setTextLanguage(translator ? translator->language() : QString());
    if (!translator)
        return;
    // The application owns it: a later application gets its own.
    TextTranslator* owned = translator.release();
    owned->setParent(app);
    QCoreApplication::installTranslator(owned);
}

/// The first of `uiLanguages` that is English or has a file in `folder`:
/// its name in the form "de_CH" and the file, none for English (also "C" and
/// "POSIX"). Nothing when no listed language qualifies.
struct Choice {
    QString name;
    std::optional<QString> file;
};

std::optional<Choice> choose(const QStringList& uiLanguages, const QString& folder) {
    for (QString name : uiLanguages) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString language = name.section(QLatin1Char('_'), 0, 0).toLower();
        if (language.isEmpty())
            continue;
        if (language == QLatin1String("en") || language == QLatin1String("c") ||
            language == QLatin1String("posix"))
            return Choice{name, std::nullopt};
        for (const QString& candidate : {name, language})
            if (QFileInfo::exists(fileIn(folder, candidate)))
                return Choice{name, fileIn(folder, candidate)};
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> fileFor(const QStringList& uiLanguages, const QString& folder) {
    const auto choice = choose(uiLanguages, folder);
    return choice ? choice->file : std::nullopt;
}

QLocale localeFor(const QStringList& uiLanguages, const QString& folder) {
    const auto choice = choose(uiLanguages, folder);
    if (choice && choice->file)
        return QLocale(choice->name);
    // English: in the region of the chosen language or of the first one
    // listed, so that "en_GB" and English shown to a French user write day
    // before month; the United States' where there is none (also "C").
    const QString name = choice ? choice->name : uiLanguages.value(0);
    const QLocale listed(name);
    if (listed.language() == QLocale::English)
        return listed;
    const QLocale english(QLocale::English, listed.language() == QLocale::C ? QLocale::UnitedStates
                                                                            : listed.territory());
    return english.language() == QLocale::English
               ? english
               : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString TextTranslator::translate(const char* context, const char* sourceText,
                                  const char* disambiguation, int n) const {
    Q_UNUSED(context);
    return QTranslator::translate(kContext, sourceText, disambiguation, n);
}

struct MissingTexts::Language {
    QString name;
    TextTranslator table;
};

MissingTexts::MissingTexts(const QString& folder) {
    const QDir dir(folder);
    for (const QString& file :
         dir.entryList({QStringLiteral("velmora_*.qm")}, QDir::Files, QDir::Name)) {
        auto language = std::make_unique<Language>();
        language->name = file.mid(8, file.size() - 8 - 3);
        if (language->table.load(dir.filePath(file)))
            languages_.push_back(std::move(language));
    }
}

MissingTexts::~MissingTexts() = default;

QString MissingTexts::translate(const char* context, const char* sourceText,
                                const char* disambiguation, int n) const {
    if (!sourceText || !*sourceText)
        return {};
    // The app's own texts only: Qt asks for its own too (error strings,
    // settings of its own such as QT_LAYOUT_DIRECTION), in contexts named
    // after its classes.
    const QLatin1String name(context ? context : "");
    if (name != QLatin1String(TextTranslator::kContext) &&
        !name.startsWith(QLatin1String("velmora::")))
        return {};
    for (const auto& language : languages_) {
        if (!language->table.translate(context, sourceText, disambiguation, n).isEmpty())
            continue;
        const QString line = language->name + QStringLiteral(": ") + QString::fromUtf8(sourceText);
        const QMutexLocker lock(&mutex_);
        if (!seen_.contains(line)) {
            seen_.insert(line);
            missing_.append(line);
        }
    }
    return {};
}

QStringList MissingTexts::languages() const {
    QStringList names;
    for (const auto& language : languages_)
        names.append(language->name);
    return names;
}

QStringList MissingTexts::missing() const {
    const QMutexLocker lock(&mutex_);
    return missing_;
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
    // Run by the application's constructor, or now when it is there already
    // (a start that only hands its links over makes none, and reads no
    // languages).
    qAddPreRoutine(installNow);
}

} // namespace velmora::Translations
