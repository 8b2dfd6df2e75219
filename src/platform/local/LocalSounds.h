#pragma once

#include "platform/Sounds.h"

struct ca_context;

namespace velmora {

/// Event sounds of the freedesktop sound theme, played through libcanberra.
/// The sound server is contacted at the first sound, not before; when none
/// can be reached every `play` answers false and nothing is heard.
class LocalSounds : public Sounds {
public:
    LocalSounds() = default;
    ~LocalSounds() override;
    LocalSounds(const LocalSounds&) = delete;
    LocalSounds& operator=(const LocalSounds&) = delete;

    bool play(const QString& name) override;

    /// The sound theme's event name for a system sound name: the names of
    /// the launcher's design map to the theme's ("Glass" is "complete");
    /// any other name is taken as a theme event name as it stands.
    static QString eventId(const QString& name);

private:
    ca_context* context_ = nullptr;
    bool failed_ = false;
};

} // namespace velmora
