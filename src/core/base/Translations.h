#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <optional>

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

/// The translator for `uiLanguages`, or null when the texts stay English
/// (see `fileFor`) or the file does not load.
std::unique_ptr<TextTranslator> load(const QStringList& uiLanguages,
                                     const QString& folder = kFolder);

/// Installs the translator of the user's languages (`QLocale::uiLanguages()`
/// of the system locale, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG) on the
/// application: at once when it exists, else as the first thing when it is
/// made, before any window or text. Call early, once per process.
void installForUser();

} // namespace velmora::Translations
