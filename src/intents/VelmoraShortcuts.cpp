/*
 * Builds the table that pairs default-made intents with the words, symbol and optional desktop
 * link that present them. Building it performs no intent. Phrases and short titles pass through
 * `Localized`, while symbol names, action ids and links stay fixed in every language.
 */
#include "intents/VelmoraShortcuts.h"

#include "core/base/Localized.h"

namespace velmora::VelmoraShortcuts {
namespace {

// Both fields are strings filled by position, so swapped arguments would still compile.
AppShortcut::DesktopAction action(const char* id, const char* link) {
    return {QString::fromLatin1(id), QString::fromLatin1(link)};
}

} // namespace

QList<AppShortcut> appShortcuts() {
    // The whole English phrase, braces included, is what gets looked up; the placeholders are not
    // filled in here.
    const auto text = [](const char* english) {
        return Localized::text(QString::fromUtf8(english));
    };
    // Entries follow the member order of `AppShortcut`; title and symbol are both strings, so the
    // compiler would not catch a swap. The two entries with `std::nullopt` hold intents whose
    // `perform()` does nothing until a workspace is set.
    return {
        {ShowGridIntent{},
         {text("Show {applicationName}"), text("Open the {applicationName} grid")},
         text("Show velmora"),
         QStringLiteral("square.grid.3x3"),
         action("show", "velmora://show")},
        {OpenWorkspaceIntent{},
         {text("Open my {workspace} workspace in {applicationName}"),
          text("Open {workspace} in {applicationName}"),
          text("Switch to {workspace} in {applicationName}"),
          text("Open a workspace in {applicationName}")},
         text("Open Workspace"),
         QStringLiteral("rectangle.3.group"),
         std::nullopt},
        {StartFocusSessionIntent{},
         {text("Start a focus session in {applicationName}"),
          text("Start a {workspace} focus session in {applicationName}")},
         text("Focus Session"),
         QStringLiteral("timer"),
         std::nullopt},
        {CloseWorkspaceIntent{},
         {text("Close the workspace in {applicationName}")},
         text("Close Workspace"),
         QStringLiteral("xmark.circle"),
         action("close-workspace", "velmora://close")},
        {AskVelmoraIntent{},
         {text("Ask {applicationName}"), text("Set up my computer with {applicationName}")},
         text("Ask velmora"),
         QStringLiteral("sparkles"),
         action("ask", "velmora://ask")},
        {OpenTimeMachineIntent{},
         {text("Open the desk time machine in {applicationName}"),
          text("Restore my desk with {applicationName}")},
         text("Time Machine"),
         QStringLiteral("clock.arrow.circlepath"),
         action("time-machine", "velmora://time-machine")},
    };
}

} // namespace velmora::VelmoraShortcuts
