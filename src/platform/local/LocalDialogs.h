#pragma once

#include "platform/Dialogs.h"

namespace velmora {

/// Qt's message box and file dialog. Without a display (the offscreen or
/// minimal platform) nothing modal is shown: an alert is written to standard
/// error and an open panel answers "cancelled".
class LocalDialogs : public Dialogs {
public:
    void alert(const QString& message, const QString& informative) override;
    std::optional<QString> chooseFile(const QString& message,
                                      const QList<FileKind>& kinds) override;
    std::optional<QString> chooseSaveFile(const QString& suggestedName) override;

    /// True when no person can answer a modal window.
    static bool unattended();
};

} // namespace velmora
