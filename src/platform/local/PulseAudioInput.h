#pragma once

#include "platform/AudioInput.h"

namespace velmora {

/// The default capture source of the sound server, through PulseAudio's
/// client library (PipeWire serves the same protocol).
class PulseAudioInput : public AudioInput {
public:
    /// True when the sound server answers within a second or two and names
    /// a default source that is a real input, not the monitor of an output.
    bool reachable() override;
    std::unique_ptr<Stream> open(QString* error) override;
};

} // namespace velmora
