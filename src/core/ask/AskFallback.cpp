#include "core/ask/AskFallback.h"

#include "core/ask/AskResolve.h"
#include "core/base/Text.h"
#include "core/search/AppKeywords.h"

#include <algorithm>
#include <vector>

namespace velmora::AskFallback {
namespace {

using Arrangement = AskPlan::Arrangement;

QStringList list(std::initializer_list<const char16_t*> items) {
    QStringList out;
    for (const char16_t* item : items)
        out.append(QString::fromUtf16(item));
    return out;
}

/// The stems of the words of `text` as a set.
QSet<QString> wordSet(const QString& text) {
    const QStringList stems = words(text);
    return QSet<QString>(stems.cbegin(), stems.cend());
}

/// True when `name` has at least one stem and every one lies in `W`. A name
/// without words matches nothing (it is not contained in every question).
bool nameMatches(const QString& name, const QSet<QString>& W) {
    const QStringList stems = words(name);
    if (stems.isEmpty())
        return false;
    return std::all_of(stems.cbegin(), stems.cend(),
                       [&](const QString& s) { return W.contains(s); });
}

bool isUninstaller(const AskApp& app) {
    return app.name.toLower().startsWith(QStringLiteral("uninstall"));
}

/// Orders names by their canonically composed forms compared by Unicode
/// scalar value (so upper case comes before lower case).
int compareNames(const QString& a, const QString& b) {
    if (a == b)
        return 0;
    return Text::compareCodePoints(a.normalized(QString::NormalizationForm_C),
                                   b.normalized(QString::NormalizationForm_C));
}

AskPlan makePlan(const QString& name, const QString& symbol, const QStringList& apps,
                 const QStringList& links, Arrangement arrangement, bool hideOthers,
                 const std::optional<QString>& gridLayout) {
    AskPlan p;
    p.name = name;
    p.symbol = symbol;
    p.apps = apps;
    p.urls = links;
    p.files = {};
    p.arrangement = arrangement;
    p.hideOthers = hideOthers;
    p.basedOn = std::nullopt;
    p.gridLayout = gridLayout;
    p.note = QString();
    p.byModel = false;
    return p;
}

/// The stems of each template's triggers, in table order.
const QList<QSet<QString>>& triggerStems() {
    static const QList<QSet<QString>> stems = [] {
        QList<QSet<QString>> out;
        for (const Template& t : templates()) {
            QSet<QString> set;
            for (const QString& trigger : t.triggers)
                set.insert(AppKeywords::stem(trigger));
            out.append(set);
        }
        return out;
    }();
    return stems;
}

/// The apps as planning reads them, so that no step looks at every app for
/// every word of a long question: the stems of each app's name and the first
/// app whose name has a stem (made when first asked for), and once a plan
/// has ranked more than a few needs, the apps that carry each keyword stem.
/// Ranking a need then visits only the apps that carry one of its words, and
/// planning takes time in proportion to the question plus the apps, never to
/// their product.
class AppIndex {
public:
    explicit AppIndex(const QList<AskApp>& apps) : apps_(apps), names_(size_t(apps.size())) {}

    /// The stems of the name of the app at `index`.
    const QStringList& name(int index) const {
        std::optional<QStringList>& stems = names_[size_t(index)];
        if (!stems)
            stems = words(apps_.at(index).name);
        return *stems;
    }

    /// True when the name of the app at `index` has a stem in `stems`.
    bool nameMeets(int index, const QSet<QString>& stems) const {
        const QStringList& own = name(index);
        return std::any_of(own.cbegin(), own.cend(),
                           [&](const QString& s) { return stems.contains(s); });
    }

    /// The first app, in the given order, whose name has the stem `word`.
    const AskApp* firstNamed(const QString& word) const {
        if (!firstNamed_) {
            firstNamed_.emplace();
            firstNamed_->reserve(apps_.size());
            for (int i = 0; i < int(apps_.size()); ++i)
                for (const QString& stem : name(i))
                    if (!firstNamed_->contains(stem))
                        firstNamed_->insert(stem, i);
        }
        const auto found = firstNamed_->constFind(word);
        return found == firstNamed_->constEnd() ? nullptr : &apps_.at(*found);
    }

    /// `rank` of the apps for `need`.
    QList<AskApp> rank(const QString& need, const QSet<QString>& except) const {
        QStringList kept = AppKeywords::tokens(need);
        kept.removeIf([](const QString& token) { return genericWords().contains(token); });
        if (kept.isEmpty())
            return {};
        const QString query = kept.join(u' ');
        const QSet<QString> queryWords = wordSet(query);
        const AppKeywords::Query scoring(query);
        if (scoring.isEmpty())
            return {};

        struct Scored {
            int score;
            int index;
        };
        std::vector<Scored> scored;
        const auto consider = [&](int index, int score) {
            const AskApp& app = apps_.at(index);
            if (score < 1 || except.contains(app.id) || isUninstaller(app))
                return;
            if (nameMeets(index, queryWords))
                score += 2;
            scored.push_back({score, index});
        };
        // The first few needs look at each app's keywords; after them the
        // apps are found through the keyword stems they carry.
        if (++ranks_ <= kRanksBeforeIndex) {
            for (int i = 0; i < int(apps_.size()); ++i)
                consider(i, scoring.score(apps_.at(i).keywords));
        } else {
            QHash<int, int> hits;
            for (size_t k = 0; k < scoring.stems().size(); ++k) {
                const auto found = carrying().constFind(scoring.stems()[k].toString());
                if (found == carrying().constEnd())
                    continue;
                for (const int index : *found)
                    hits[index] += scoring.counts()[k];
            }
            std::vector<int> indexes(hits.keyBegin(), hits.keyEnd());
            // In the given order, as the scan meets them.
            std::sort(indexes.begin(), indexes.end());
            for (const int index : indexes)
                consider(index, scoring.scoreOf(hits.value(index)));
        }
        std::stable_sort(scored.begin(), scored.end(), [this](const Scored& a, const Scored& b) {
            const AskApp& x = apps_.at(a.index);
            const AskApp& y = apps_.at(b.index);
            // A settings dialog comes after the apps, also when its name
            // ("Text Editor Settings") shares words with the need.
            if (x.settingsDialog != y.settingsDialog)
                return y.settingsDialog;
            if (a.score != b.score)
                return a.score > b.score;
            if (x.uses != y.uses)
                return x.uses > y.uses;
            return compareNames(x.name, y.name) < 0;
        });
        QList<AskApp> result;
        result.reserve(qsizetype(scored.size()));
        for (const Scored& s : scored)
            result.append(apps_.at(s.index));
        return result;
    }

private:
    /// Needs ranked by looking at every app before the index is made.
    static constexpr int kRanksBeforeIndex = 8;

    /// The apps that carry each keyword stem, in the given order.
    const QHash<QString, std::vector<int>>& carrying() const {
        if (!carrying_) {
            carrying_.emplace();
            carrying_->reserve(apps_.size());
            QStringList stems;
            for (int i = 0; i < int(apps_.size()); ++i) {
                stems.clear();
                for (const QString& keyword : apps_.at(i).keywords) {
                    const QString stem = AppKeywords::stemView(keyword).toString();
                    if (!stems.contains(stem)) {
                        stems.append(stem);
                        (*carrying_)[stem].push_back(i);
                    }
                }
            }
        }
        return *carrying_;
    }

    const QList<AskApp>& apps_;
    mutable std::vector<std::optional<QStringList>> names_;
    mutable std::optional<QHash<QString, int>> firstNamed_;
    mutable std::optional<QHash<QString, std::vector<int>>> carrying_;
    mutable int ranks_ = 0;
};

} // namespace

const QList<Template>& templates() {
    static const QList<Template> table{
        {list({u"call", u"meeting", u"meet", u"client", u"zoom", u"standup", u"interview",
               u"conference", u"sync"}),
         QStringLiteral("Call"), QStringLiteral("video"), list({u"meeting", u"calendar", u"notes"}),
         Arrangement::split, true},
        {list(
             {u"write", u"writing", u"essay", u"blog", u"draft", u"article", u"novel", u"journal"}),
         QStringLiteral("Writing"), QStringLiteral("pencil.line"),
         list({u"writing", u"notes", u"dictionary"}), Arrangement::focus, true},
        {list({u"code", u"coding", u"program", u"programming", u"develop", u"developer", u"debug",
               u"dev"}),
         QStringLiteral("Coding"), QStringLiteral("chevron.left.forwardslash.chevron.right"),
         list({u"code", u"terminal", u"browser"}), Arrangement::columns, false},
        {list({u"design", u"designing", u"draw", u"drawing", u"sketch", u"illustrate", u"mockup"}),
         QStringLiteral("Design"), QStringLiteral("paintbrush.pointed"),
         list({u"design", u"photo", u"browser"}), Arrangement::split, true},
        {list({u"email", u"mail", u"inbox", u"correspondence"}), QStringLiteral("Inbox"),
         QStringLiteral("tray"), list({u"email", u"calendar"}), Arrangement::split, false},
        {list({u"research", u"study", u"studying", u"learn", u"reading", u"read", u"homework"}),
         QStringLiteral("Research"), QStringLiteral("books.vertical"),
         list({u"browser", u"notes", u"pdf"}), Arrangement::split, false},
        {list({u"photo", u"photos", u"editing", u"retouch"}), QStringLiteral("Photos"),
         QStringLiteral("photo"), list({u"photo", u"image"}), Arrangement::focus, true},
        {list({u"video", u"film", u"movie", u"youtube"}), QStringLiteral("Video"),
         QStringLiteral("film"), list({u"video", u"music"}), Arrangement::focus, true},
        {list({u"music", u"relax", u"chill", u"listen", u"podcast"}), QStringLiteral("Music"),
         QStringLiteral("music.note"), list({u"music"}), Arrangement::keep, false},
        {list({u"plan", u"planning", u"todo", u"tasks", u"organise", u"organize", u"week"}),
         QStringLiteral("Planning"), QStringLiteral("checklist"),
         list({u"calendar", u"todo", u"notes"}), Arrangement::columns, false},
    };
    return table;
}

const QSet<QString>& genericWords() {
    static const QSet<QString> set{
        QStringLiteral("document"), QStringLiteral("documents"), QStringLiteral("doc"),
        QStringLiteral("file"),     QStringLiteral("files"),     QStringLiteral("image"),
        QStringLiteral("images"),   QStringLiteral("tool"),      QStringLiteral("tools"),
        QStringLiteral("app"),      QStringLiteral("apps"),      QStringLiteral("utility"),
    };
    return set;
}

QStringList words(const QString& text) {
    QStringList stems = AppKeywords::tokens(text);
    for (QString& word : stems)
        word = AppKeywords::stem(word);
    return stems;
}

QString generalName(const QString& question) {
    const QString cut = Text::prefixGraphemes(Text::trimmedSpaces(question), 32);
    QString out;
    out.reserve(cut.size());
    bool wordStart = true;
    Text::forEachGrapheme(cut, [&](QStringView character) {
        if (QChar::isSpace(Text::firstCodePoint(character))) {
            out += character;
            wordStart = true;
            return;
        }
        out += wordStart ? character.toString().toUpper() : character.toString().toLower();
        wordStart = false;
    });
    return out;
}

QList<AskApp> rank(const QList<AskApp>& apps, const QString& need, const QSet<QString>& except) {
    return AppIndex(apps).rank(need, except);
}

std::optional<AskPlan> plan(const QString& question, const QList<AskApp>& apps,
                            const QList<Workspace>& workspaces, const QStringList& layouts) {
    // The question's words in order of first appearance, and as a set; each
    // stem stands at the same index as the token it was made from.
    const QStringList questionTokens = AppKeywords::tokens(question);
    QStringList questionWords;
    questionWords.reserve(questionTokens.size());
    for (const QString& token : questionTokens)
        questionWords.append(AppKeywords::stem(token));
    const QSet<QString> W(questionWords.cbegin(), questionWords.cend());
    if (W.isEmpty())
        return std::nullopt;

    const QStringList links = AskResolve::urls(question);
    const AppIndex index(apps);

    std::optional<QString> gridLayout;
    for (const QString& layout : layouts) {
        if (nameMatches(layout, W)) {
            gridLayout = layout;
            break;
        }
    }

    for (const Workspace& workspace : workspaces) {
        if (!nameMatches(workspace.name, W))
            continue;
        AskPlan p = makePlan(workspace.name, workspace.symbol, workspace.appIDs(), links,
                             Arrangement::keep, false, gridLayout);
        p.basedOn = workspace.id;
        return p;
    }

    QStringList chosen;
    const QList<Template>& table = templates();
    for (qsizetype t = 0; t < table.size(); ++t) {
        const QSet<QString>& stems = triggerStems().at(t);
        if (!std::any_of(stems.cbegin(), stems.cend(),
                         [&](const QString& s) { return W.contains(s); }))
            continue;
        const Template& T = table.at(t);
        for (const QString& need : T.needs) {
            const QList<AskApp> fits =
                index.rank(need, QSet<QString>(chosen.cbegin(), chosen.cend()));
            if (!fits.isEmpty())
                chosen.append(fits.first().id);
        }
        // Words beyond the template's own that may name an app.
        QSet<QString> leftover;
        for (const QString& word : W) {
            if (!stems.contains(word) && Text::graphemeCount(word) >= 4 &&
                !AppKeywords::stopWords().contains(word))
                leftover.insert(word);
        }
        if (!leftover.isEmpty()) {
            for (qsizetype i = 0; i < apps.size(); ++i) {
                const AskApp& app = apps.at(i);
                if (chosen.contains(app.id) || isUninstaller(app))
                    continue;
                if (index.nameMeets(int(i), leftover))
                    chosen.append(app.id);
            }
        }
        if (!chosen.isEmpty() || !links.isEmpty())
            return makePlan(T.name, T.symbol, chosen, links, T.arrangement, T.hideOthers,
                            gridLayout);
        break; // no later template is tried
    }

    // General: the best apps for the whole question.
    const QList<AskApp> best = index.rank(question, {});
    for (qsizetype i = 0; i < best.size() && i < 4; ++i)
        chosen.append(best.at(i).id);

    // Word by word, in the order the words first appear in the question.
    if (chosen.isEmpty()) {
        QSet<QString> visited;
        // The chosen apps as a set, kept beside the list.
        QSet<QString> taken;
        for (qsizetype i = 0; i < questionWords.size(); ++i) {
            const QString& word = questionWords.at(i);
            if (visited.contains(word))
                continue;
            visited.insert(word);
            if (AppKeywords::stopWords().contains(word))
                continue;
            std::optional<QString> candidate;
            if (const AskApp* named = index.firstNamed(word))
                candidate = named->id;
            if (!candidate) {
                QList<AskApp> fits = index.rank(word, taken);
                // `rank` stems its need, and stemming the stem again can
                // overshoot ("browser" -> "brows" -> "brow", which no
                // keyword "browser" meets); then the word as written, stemmed
                // once, is ranked instead.
                if (fits.isEmpty())
                    fits = index.rank(questionTokens.at(i), taken);
                if (fits.isEmpty())
                    continue;
                candidate = fits.first().id;
            }
            if (!taken.contains(*candidate)) {
                taken.insert(*candidate);
                chosen.append(*candidate);
            }
        }
    }

    if (chosen.isEmpty() && links.isEmpty())
        return std::nullopt;
    return makePlan(generalName(question), QStringLiteral("sparkles"), chosen.mid(0, 5), links,
                    chosen.size() <= 1 ? Arrangement::focus : Arrangement::split, false,
                    gridLayout);
}

} // namespace velmora::AskFallback
