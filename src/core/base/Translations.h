#pragma once

#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <optional>
#include <vector>

namespace velmora::Translations {

/// The resource folder that holds the built translations, one
/// "velmora_<language>.qm" per language; English is the texts themselves and
/// has no file.
inline const QString kFolder = QStringLiteral(":/i18n");

/// The translation file for the first of `uiLanguages` (most wanted first,
/// as `QLocale::uiLanguages()` gives them: "de-DE", "pt_BR", "en") that is
/// English or has a file in `folder`: for "de-CH" the file of "de_CH", else
/// of "de". None when that language is English (also "C" and "POSIX") or no
/// listed language has a file: the texts then stay English.
std::optional<QString> fileFor(const QStringList& uiLanguages, const QString& folder = kFolder);

/// The locale of the interface language that `fileFor` chooses from
/// `uiLanguages`, so that dates and numbers read in the language of the
/// texts: "de-CH" gives de_CH when German has a file. When the texts stay
/// English: the English of the chosen language's region ("en_GB"), else
/// English in the region of the first listed language where Qt knows that
/// one ("fr-FR": en_FR), else the United States' (also for "C").
QLocale localeFor(const QStringList& uiLanguages, const QString& folder = kFolder);

/// A translator whose texts are found by their English text alone, whatever
/// the context of the lookup: `localized()` and the classes' own `tr()` read
/// the same table.
class TextTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

    /// The one context the translation files keep their texts in.
    static constexpr const char* kContext = "Localizable";
};

/// Notes every text of the app (context "Localizable" or a class of the
/// namespace velmora) looked up that a translation file in `folder` lacks,
/// without changing any text: installed after the user's translator it is
/// asked first, and it answers none. It sees the texts the code looks up by
/// a variable too, which no extraction of the sources finds.
class MissingTexts : public QTranslator {
public:
    explicit MissingTexts(const QString& folder = kFolder);
    ~MissingTexts() override;

    /// Never empty: Qt asks it for every text.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

    /// The languages of the files read ("de"), in name order.
    QStringList languages() const;
    /// "<language>: <text>" for each text a language lacks, in the order
    /// first looked up.
    QStringList missing() const;

private:
    struct Language;
    std::vector<std::unique_ptr<Language>> languages_;
    // Texts are looked up on worker threads too.
    mutable QMutex mutex_;
    mutable QStringList missing_;
    mutable QSet<QString> seen_;
};

/// The translator for `uiLanguages`, or null when the texts stay English
/// (see `fileFor`) or the file does not load.
std::unique_ptr<TextTranslator> load(const QStringList& uiLanguages,
                                     const QString& folder = kFolder);

/// Installs the translator of the user's languages (`QLocale::uiLanguages()`
/// of the system locale, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG) on the
/// application, and makes `localeFor` those languages the default locale:
/// at once when the application exists, else as the first thing when it is
/// made, before any window or text. Call early, once per process.
void installForUser();

} // namespace velmora::Translations
