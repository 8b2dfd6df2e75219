#include "core/summon/VoiceCommand.h"

#include "core/base/Text.h"

#include <QRegularExpression>

namespace velmora {
namespace {

// The six phrase tables of the grammar. Every entry is lower case; the first
// entry that matches wins.

const QStringList kShowGridPhrases{
    QStringLiteral("show the grid"), QStringLiteral("show grid"),
    QStringLiteral("open the grid"), QStringLiteral("show apps"),
    QStringLiteral("show my apps"),  QStringLiteral("show all apps"),
    QStringLiteral("open velmora"),  QStringLiteral("show velmora"),
};

const QStringList kClosePhrases{
    QStringLiteral("close the workspace"),  QStringLiteral("close workspace"),
    QStringLiteral("close my workspace"),   QStringLiteral("end workspace"),
    QStringLiteral("close this workspace"),
};

const QStringList kSearchPrefixes{
    QStringLiteral("search for"),
    QStringLiteral("search"),
    QStringLiteral("find"),
    QStringLiteral("look for"),
};

const QStringList kOpenPrefixes{
    QStringLiteral("switch to"), QStringLiteral("go to"), QStringLiteral("open"),
    QStringLiteral("launch"),    QStringLiteral("start"), QStringLiteral("run"),
};

const QString kWorkspace = QStringLiteral("workspace");

const QStringList kLeadingWords{QStringLiteral("my"), QStringLiteral("the")};

/// True when `text` equals `phrase` or begins with it followed by one space,
/// so a phrase never matches the front of a longer word.
bool beginsWithPhrase(const QString& text, const QString& phrase) {
    if (text == phrase)
        return true;
    return text.size() > phrase.size() && text.startsWith(phrase) && text.at(phrase.size()) == u' ';
}

/// Removes the first phrase of `table` that starts `text`, then trims spaces
/// and tabs; nullopt when no phrase starts it.
std::optional<QString> strip(const QString& text, const QStringList& table) {
    for (const QString& phrase : table) {
        if (beginsWithPhrase(text, phrase))
            return Text::trimmedSpaces(text.mid(phrase.size()));
    }
    return std::nullopt;
}

} // namespace

const QStringList& VoiceCommand::wakePhrases() {
    // The last four are what a recogniser typically hears for the product
    // name when it misses one of its halves.
    static const QStringList phrases{
        QStringLiteral("hey velmora"), QStringLiteral("velmora"),   QStringLiteral("vel mora"),
        QStringLiteral("vel-mora"),    QStringLiteral("vel more"),  QStringLiteral("velmore"),
        QStringLiteral("well mora"),   QStringLiteral("bell mora"),
    };
    return phrases;
}

const VoiceCommand::Phrases& VoiceCommand::phrases() {
    static const Phrases tables{kShowGridPhrases, kClosePhrases, kSearchPrefixes, kOpenPrefixes,
                                kLeadingWords};
    return tables;
}

QString VoiceCommand::text() const {
    if (const auto* o = std::get_if<Open>(&value))
        return o->name;
    if (const auto* w = std::get_if<Workspace>(&value))
        return w->name;
    if (const auto* s = std::get_if<Search>(&value))
        return s->text;
    return {};
}

QString VoiceCommand::debugText() const {
    if (isOpen())
        return QStringLiteral("open(%1)").arg(text());
    if (isWorkspace())
        return QStringLiteral("workspace(%1)").arg(text());
    if (isSearch())
        return QStringLiteral("search(%1)").arg(text());
    if (isShowGrid())
        return QStringLiteral("showGrid");
    return QStringLiteral("closeWorkspace");
}

std::optional<VoiceCommand> VoiceCommand::parse(const QString& input) {
    // 1. Unicode default lower-casing, whatever the user's locale.
    QString text = input.toLower();

    // 2. Sentence punctuation becomes spaces; apostrophes and hyphens stay.
    static const QRegularExpression punctuation(QStringLiteral("[.,!?;:\"\u201C\u201D]"));
    text.replace(punctuation, QStringLiteral(" "));

    // 3. Split at every white-space character and join with single spaces.
    //    (QChar::isSpace is the Unicode white-space set, line breaks included.)
    text = text.simplified();

    // 4. At most one wake phrase, only at the start.
    for (const QString& phrase : wakePhrases()) {
        if (beginsWithPhrase(text, phrase)) {
            text = Text::trimmedSpaces(text.mid(phrase.size()));
            break;
        }
    }

    // 5. At most one "please " (nothing trimmed after it).
    if (text.startsWith(QStringLiteral("please ")))
        text = text.mid(7);

    // 6, 7. Whole-sentence commands.
    if (text.isEmpty() || kShowGridPhrases.contains(text))
        return showGrid();
    if (kClosePhrases.contains(text))
        return closeWorkspace();

    // 8. A search needs something to search for.
    if (const auto query = strip(text, kSearchPrefixes); query && !query->isEmpty())
        return search(*query);

    // 9. Without an open verb the whole sentence is the name.
    const auto stripped = strip(text, kOpenPrefixes);
    if (!stripped)
        return open(text);
    QString rest = *stripped;

    // 10. "my " then, independently, "the ".
    if (rest.startsWith(QStringLiteral("my ")))
        rest = rest.mid(3);
    if (rest.startsWith(QStringLiteral("the ")))
        rest = rest.mid(4);

    // 11. The workspace rule: every "workspace" goes, also inside a word.
    if (rest == kWorkspace || rest.endsWith(QStringLiteral(" workspace")) ||
        rest.startsWith(QStringLiteral("workspace "))) {
        const QString name = Text::trimmedSpaces(QString(rest).remove(kWorkspace));
        if (name.isEmpty())
            return std::nullopt;
        return workspace(name);
    }

    // 12. A trailing " app" goes.
    if (rest.endsWith(QStringLiteral(" app"))) {
        rest.chop(4);
        if (rest.isEmpty())
            return std::nullopt;
        return open(rest);
    }

    // 13.
    if (rest.isEmpty())
        return std::nullopt;
    return open(rest);
}

} // namespace velmora
