#pragma once

#include "core/ask/AskApp.h"
#include "core/ask/AskPlan.h"
#include "core/workspaces/Workspace.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

/// The keyword planner: plans a workspace from a sentence without a language
/// model, from the saved grid layouts, the saved workspaces, ten built-in
/// templates and the apps' purpose keywords. Words are compared as stems
/// (AppKeywords::tokens, then AppKeywords::stem).
namespace velmora::AskFallback {

/// One built-in template.
struct Template {
    /// Lower-case words; the template applies when the stem of one of them is
    /// among the question's words.
    QStringList triggers;
    QString name;
    QString symbol;
    /// Purposes, in order; each is resolved to at most one app.
    QStringList needs;
    AskPlan::Arrangement arrangement;
    bool hideOthers;
};

/// The ten templates in the order in which they are tried.
const QList<Template>& templates();

/// Words that describe no particular purpose; `rank` drops them from a need.
const QSet<QString>& genericWords();

/// The stems of the words of `text` (two characters or more), in order,
/// duplicates kept; stop words are not removed.
QStringList words(const QString& text);

/// The question trimmed of spaces and tabs, cut to 32 characters and
/// capitalised word by word (words are delimited by white space): the name of
/// a plan that has no better one.
QString generalName(const QString& question);

/// The apps that fit `need` (a purpose word or a sentence), best first: the
/// settings dialogs after the apps, then by keyword score (plus 2 when a
/// word of the app's name is a word of the need), then launch count, then
/// name by Unicode scalar values; the apps in `except` and uninstallers are
/// left out.
QList<AskApp> rank(const QList<AskApp>& apps, const QString& need, const QSet<QString>& except);

/// A plan for `question`, or nullopt when nothing fits. `apps` in the order
/// the launcher lists them, `workspaces` in stored order, `layouts` the names
/// of the saved grid layouts.
std::optional<AskPlan> plan(const QString& question, const QList<AskApp>& apps,
                            const QList<Workspace>& workspaces, const QStringList& layouts);

} // namespace velmora::AskFallback
