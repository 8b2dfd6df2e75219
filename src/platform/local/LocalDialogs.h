#pragma once

#include "platform/Dialogs.h"

namespace velmora {

/// Qt's message box and file dialog. Without a display (the offscreen or
/// minimal platform) nothing modal is shown: an alert is written to standard
/// error and every panel and text alert answers "cancelled"; an alert with
/// buttons is written too and answers "closed". Escape answers every alert
/// as cancelled ("closed" for an alert with buttons).
class LocalDialogs : public Dialogs {
public:
    void alert(const QString& message, const QString& informative) override;
    std::optional<int> choose(const QString& message, const QString& informative,
                              const QStringList& buttons) override;
    std::optional<QString> chooseFile(const QString& message,
                                      const QList<FileKind>& kinds) override;
    std::optional<QString> askText(const TextAlert& alert) override;
    std::optional<QString> chooseSaveFile(const QString& proposedName,
                                          const QList<FileKind>& kinds = {}) override;
    std::optional<QStringList> chooseFilesAndFolders(const QString& message) override;
    std::optional<QString> chooseFolder(const QString& message) override;

    /// True when no person can answer a modal window.
    static bool unattended();
    /// Closes every open dialog (alerts, choices, file panels) with its
    /// cancel answer, so that whatever waits for one goes on: the quit does
    /// this before it ends the event loops.
    static void closeAll();
};

} // namespace velmora
