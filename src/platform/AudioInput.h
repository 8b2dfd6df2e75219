#pragma once

#include <QString>

#include <memory>

namespace velmora {

/// The microphone, as 16 kHz mono signed 16-bit samples: the format the
/// speech recogniser decodes. Nothing is recorded unless a stream is open.
class AudioInput {
public:
    static constexpr int kSampleRate = 16000;

    /// One open capture. Read from one thread at a time; closing it (the
    /// destructor) stops the capture.
    class Stream {
    public:
        virtual ~Stream() = default;
        /// Blocks until `count` samples were read and gives `count`; fewer
        /// (down to 0) when the input ended; -1 on an error.
        virtual int read(qint16* samples, int count) = 0;
    };

    virtual ~AudioInput() = default;

    /// True when a capture source can be reached now. May take a moment:
    /// called off the main thread.
    virtual bool reachable() = 0;
    /// Opens a capture of the default source; nullptr, with the reason in
    /// `error`, when it cannot. May block briefly: called off the main
    /// thread.
    virtual std::unique_ptr<Stream> open(QString* error) = 0;
};

} // namespace velmora
