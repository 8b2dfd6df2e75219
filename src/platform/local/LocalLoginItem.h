#pragma once

#include "platform/LoginItem.h"

namespace velmora {

/// The XDG autostart entry "$XDG_CONFIG_HOME/autostart/velmora.desktop".
/// Opening at login is on when that file exists and does not say
/// "Hidden=true"; switching on writes it (atomically), switching off
/// removes it.
class LocalLoginItem : public LoginItem {
public:
    /// For this executable.
    LocalLoginItem();
    /// For the program at `executable` (tests).
    explicit LocalLoginItem(QString executable);

    bool enabled() const override;
    std::optional<QString> setEnabled(bool enabled) override;

    /// The program the desktop starts: the small front program "velmora"
    /// beside this one when it is there (it is what users start), else this
    /// program. Needs the application object.
    static QString frontProgram();
    /// Where the entry is, following the current XDG_CONFIG_HOME.
    static QString entryPath();
    /// `path` as one argument of an entry's "Exec" key: in double quotes,
    /// with the characters the desktop-entry format reserves escaped.
    static QString quotedExec(const QString& path);

private:
    QString executable_;
};

} // namespace velmora
