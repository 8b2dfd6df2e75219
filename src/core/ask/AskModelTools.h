#pragma once

#include "core/ask/AskApp.h"
#include "core/workspaces/Workspace.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// What a language model is given to plan a workspace: the instructions and
/// three tools that answer from copies made before the model starts, so a
/// tool call reads no file and needs nothing of the main thread. The texts
/// are fixed English and not localized.
namespace velmora::AskModelTools {

/// The instructions of a planning session.
QString instructions();

/// Finds installed apps for a purpose or by name.
struct FindAppsTool {
    QList<AskApp> apps;

    static QString name();
    static QString description();
    /// One string argument, "purpose".
    static QJsonObject arguments();
    /// Up to eight app names, one per line: the apps ranked by purpose, then
    /// the three best name matches not already listed; "No installed app
    /// fits “…”." when none is found.
    QString call(const QString& purpose) const;
};

/// Lists the saved workspaces with their apps.
struct ListWorkspacesTool {
    /// One line per saved workspace: "<name>: <app>, <app>".
    QStringList lines;

    /// The lines of `workspaces` in order: the name, ": ", then the names
    /// (`nameOf`) of its apps joined with ", ".
    static QStringList linesFor(const QList<Workspace>& workspaces,
                                const std::function<QString(const QString&)>& nameOf);

    static QString name();
    static QString description();
    /// No arguments.
    static QJsonObject arguments();
    QString call() const;
};

/// Lists the saved grid layouts and the window arrangements.
struct ListLayoutsTool {
    QStringList layouts;

    static QString name();
    static QString description();
    /// No arguments.
    static QJsonObject arguments();
    QString call() const;
};

} // namespace velmora::AskModelTools
