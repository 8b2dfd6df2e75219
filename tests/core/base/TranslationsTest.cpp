#include "core/base/Translations.h"
#include "core/base/Localized.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TranslationsTest, PicksTheFirstLanguageThatIsEnglishOrHasAFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"velmora_de.qm", "velmora_pt_BR.qm"}) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString de = QDir(folder.path()).filePath("velmora_de.qm");
    const QString ptBR = QDir(folder.path()).filePath("velmora_pt_BR.qm");
    const struct {
        QStringList languages;
        std::optional<QString> file;
    } cases[] = {
        {{"de-DE"}, de},
        {{"de_CH", "en"}, de},       // the language's file serves its regions
        {{"fr-FR", "fr", "de"}, de}, // languages without a file are passed over
        {{"en-US", "de-DE"}, {}},    // English wanted first: no translation
        {{"C"}, {}},
        {{"pt-BR"}, ptBR}, // a region's own file
        {{"pt-PT"}, {}},   // no file for Portuguese as such
        {{"xx"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translations::fileFor(c.languages, folder.path()), c.file)
            << c.languages.join(',').toStdString();
}

/// Installs a translator for the length of a test.
struct Installed {
    explicit Installed(std::unique_ptr<Translations::TextTranslator> t) : translator(std::move(t)) {
        if (translator)
            QCoreApplication::installTranslator(translator.get());
    }
    ~Installed() {
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
    }
    std::unique_ptr<Translations::TextTranslator> translator;
};

TEST(TranslationsTest, GermanChangesTheTextsWhateverTheirContext) {
    const QString english = localized("General");
    ASSERT_EQ(english, "General");
    {
        const Installed german(Translations::load({"de-DE"}));
        ASSERT_NE(german.translator, nullptr) << "no German translation among the resources";
        EXPECT_EQ(localized("General"), "Allgemein");
        // A class's own tr() finds the same text.
        EXPECT_EQ(QCoreApplication::translate("velmora::SomeView", "General"), "Allgemein");
        EXPECT_EQ(Localized::format(QStringLiteral("Opening %@"), {"Safari"}),
                  "Safari wird geöffnet");
        // A text without a translation stays English.
        EXPECT_EQ(localized("a text nobody translated"), "a text nobody translated");
    }
    EXPECT_EQ(localized("General"), english);
}

// A counted text takes the plural form of its language: English its own
// singular for 1, German the forms of its translation.
TEST(TranslationsTest, CountedTextsTakeTheirLanguagesPluralForms) {
    const auto openings = [](qint64 n) {
        return Localized::plural("Saved %n window", "Saved %n windows", n);
    };
    EXPECT_EQ(openings(1), "Saved 1 window");
    EXPECT_EQ(openings(0), "Saved 0 windows");
    EXPECT_EQ(openings(2), "Saved 2 windows");
    EXPECT_EQ(Localized::plural("%@ focus: %n minute", "%@ focus: %n minutes", 1, {"Coding"}),
              "Coding focus: 1 minute");
    EXPECT_EQ(Localized::textLocale().createSeparatedList({"A", "B", "C"}), "A, B, and C");
    {
        const Installed german(Translations::load({"de-DE"}));
        ASSERT_NE(german.translator, nullptr);
        EXPECT_EQ(openings(1), "1 Fenster gesichert");
        EXPECT_EQ(openings(3), "3 Fenster gesichert");
        EXPECT_EQ(Localized::plural("%@ focus: %n minute", "%@ focus: %n minutes", 1, {"Coding"}),
                  "Coding-Fokus: 1 Minute");
        EXPECT_EQ(Localized::plural("%@ focus: %n minute", "%@ focus: %n minutes", 25, {"Coding"}),
                  "Coding-Fokus: 25 Minuten");
        Localized::setTextLanguage(german.translator->language());
        EXPECT_EQ(Localized::textLocale().createSeparatedList({"A", "B", "C"}), "A, B und C");
        Localized::setTextLanguage(QString());
    }
}

TEST(TranslationsTest, UnknownOrEnglishLanguagesKeepEnglish) {
    for (const QStringList& languages :
         {QStringList{"xx-YY"}, QStringList{"en-GB", "de"}, QStringList{}}) {
        const Installed none(Translations::load(languages));
        EXPECT_EQ(none.translator, nullptr) << languages.join(',').toStdString();
        EXPECT_EQ(localized("General"), "General");
    }
}

TEST(TranslationsTest, DatesAndNumbersFollowTheLanguageOfTheTexts) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(QDir(folder.path()).filePath("velmora_de.qm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const struct {
        QStringList languages;
        QString locale;
    } cases[] = {
        {{"de-DE"}, "de_DE"},
        {{"de-CH", "en"}, "de_CH"},       // German texts in Swiss formats
        {{"fr-FR", "fr", "de"}, "de_DE"}, // the texts are German, so are the dates
        {{"en-GB", "de-DE"}, "en_GB"},    // English wanted first
        {{"C"}, "en_US"},
        {{}, "en_US"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translations::localeFor(c.languages, folder.path()).name(), c.locale)
            << c.languages.join(',').toStdString();
    // A language without texts: English, in that language's region where
    // Qt knows such a locale.
    const QLocale french = Translations::localeFor({"fr-FR"}, folder.path());
    EXPECT_EQ(french.language(), QLocale::English);
}

TEST(TranslationsTest, MissingTextsAreNotedWithoutChangingAnyText) {
    const Installed german(Translations::load({"de-DE"}));
    ASSERT_NE(german.translator, nullptr);
    Translations::MissingTexts missing;
    ASSERT_EQ(missing.languages(), QStringList{"de"});
    QCoreApplication::installTranslator(&missing);
    EXPECT_EQ(localized("General"), "Allgemein");
    EXPECT_EQ(localized("a text nobody translated"), "a text nobody translated");
    EXPECT_EQ(localized("a text nobody translated"), "a text nobody translated");
    EXPECT_EQ(QCoreApplication::translate("velmora::SomeView", "another one"), "another one");
    // Qt's own texts are its business.
    (void)QCoreApplication::translate("QIODevice", "Unknown error");
    QCoreApplication::removeTranslator(&missing);
    EXPECT_EQ(missing.missing(), QStringList({"de: a text nobody translated", "de: another one"}));
}

} // namespace
} // namespace velmora
