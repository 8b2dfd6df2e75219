#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velmora {

/// One command spoken to the launcher, read from the final transcript of a
/// push-to-talk utterance. Every text payload is lower case and trimmed.
struct VoiceCommand {
    struct Open {
        QString name;
        bool operator==(const Open&) const = default;
    };
    struct Workspace {
        QString name;
        bool operator==(const Workspace&) const = default;
    };
    struct Search {
        QString text;
        bool operator==(const Search&) const = default;
    };
    struct ShowGrid {
        bool operator==(const ShowGrid&) const = default;
    };
    struct CloseWorkspace {
        bool operator==(const CloseWorkspace&) const = default;
    };

    std::variant<Open, Workspace, Search, ShowGrid, CloseWorkspace> value;

    /// Open an app (or a workspace) by the spoken name.
    static VoiceCommand open(const QString& name) { return {Open{name}}; }
    /// Open a workspace by the spoken name.
    static VoiceCommand workspace(const QString& name) { return {Workspace{name}}; }
    /// Show the launcher with this search text.
    static VoiceCommand search(const QString& text) { return {Search{text}}; }
    /// Show the launcher.
    static VoiceCommand showGrid() { return {ShowGrid{}}; }
    /// Close the active workspace.
    static VoiceCommand closeWorkspace() { return {CloseWorkspace{}}; }

    bool isOpen() const { return std::holds_alternative<Open>(value); }
    bool isWorkspace() const { return std::holds_alternative<Workspace>(value); }
    bool isSearch() const { return std::holds_alternative<Search>(value); }
    bool isShowGrid() const { return std::holds_alternative<ShowGrid>(value); }

    /// The payload of `open`, `workspace` or `search`; empty for the others.
    QString text() const;

    /// A short form for logs and test failures, as in `open(safari)`.
    QString debugText() const;

    bool operator==(const VoiceCommand&) const = default;

    /// Reads one recognised sentence; nullopt when it holds no command.
    static std::optional<VoiceCommand> parse(const QString& text);

    /// The wake phrases removed from the start of a sentence, in testing order.
    static const QStringList& wakePhrases();

    /// The fixed phrases of the grammar, each table in testing order; every
    /// entry is lower case. The recogniser listens for the same phrases.
    struct Phrases {
        QStringList showGrid;
        QStringList close;
        QStringList searchPrefixes;
        QStringList openPrefixes;
        /// "my" and "the", without their trailing space.
        QStringList leadingWords;
    };
    static const Phrases& phrases();
};

} // namespace velmora
