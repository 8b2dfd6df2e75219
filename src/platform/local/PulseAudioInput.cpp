/*
 * Answers two separate questions about the microphone: whether a real one exists, and how to
 * record from it. The check drives PulseAudio's asynchronous API on a private main loop, asking
 * for the default source's name and then for its details; the callbacks only fill a Probe, whose
 * flags move the loop on. Recording uses the blocking simple API, and the returned stream owns
 * that connection. The two share no connection or state, so a positive check does not promise that
 * opening succeeds.
 */
#include "platform/local/PulseAudioInput.h"

#include "core/base/Errors.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/simple.h>

#include <chrono>
#include <string>

namespace velmora {
namespace {

constexpr char kAppName[] = "velmora";

class PulseStream : public AudioInput::Stream {
public:
    explicit PulseStream(pa_simple* simple) : simple_(simple) {}
    ~PulseStream() override { pa_simple_free(simple_); }

    int read(qint16* samples, int count) override {
        int error = 0;
        // The library counts bytes and blocks until the whole buffer is filled: 1600 samples ask
        // for 3200 bytes, and a success is the full count, never a short read.
        if (pa_simple_read(simple_, samples, size_t(count) * sizeof(qint16), &error) < 0)
            return -1;
        return count;
    }

private:
    pa_simple* simple_;
};

/// What the introspection callbacks fill in.
struct Probe {
    std::string defaultSource;
    bool serverAnswered = false;
    bool sourceAnswered = false;
    bool realInput = false;
};

} // namespace

bool PulseAudioInput::reachable() {
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return false;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), kAppName);
    Probe probe;
    bool ok = false;
    // Without autospawn, a missing server makes the check fail instead of starting one.
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        pa_operation* operation = nullptr;
        // The step changes in the same turn as its request is sent, so no request goes out twice.
        // One deadline covers all steps together.
        enum class Step { connecting, server, source, done } step = Step::connecting;
        while (step != Step::done && std::chrono::steady_clock::now() < deadline) {
            // Wait at most 50 ms per turn so that the deadline holds.
            if (pa_mainloop_prepare(loop, 50000) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                break;
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state))
                break;
            if (step == Step::connecting && state == PA_CONTEXT_READY) {
                operation = pa_context_get_server_info(
                    context,
                    [](pa_context*, const pa_server_info* info, void* data) {
                        auto* p = static_cast<Probe*>(data);
                        p->serverAnswered = true;
                        if (info && info->default_source_name)
                            p->defaultSource = info->default_source_name;
                    },
                    &probe);
                step = Step::server;
            } else if (step == Step::server && probe.serverAnswered) {
                if (operation)
                    pa_operation_unref(operation);
                operation = nullptr;
                if (probe.defaultSource.empty())
                    break;
                operation = pa_context_get_source_info_by_name(
                    context, probe.defaultSource.c_str(),
                    [](pa_context*, const pa_source_info* info, int eol, void* data) {
                        auto* p = static_cast<Probe*>(data);
                        // The callback runs for the source and then once more with a nonzero eol
                        // and no info. On an error eol is negative, which counts as an answer but
                        // leaves realInput false.
                        if (eol) {
                            p->sourceAnswered = true;
                            return;
                        }
                        if (info && info->monitor_of_sink == PA_INVALID_INDEX)
                            p->realInput = true;
                    },
                    &probe);
                step = Step::source;
            } else if (step == Step::source && probe.sourceAnswered) {
                ok = probe.realInput;
                step = Step::done;
            }
        }
        // A timeout or a lost connection can leave a request pending whose callback would write to
        // the local probe, so it is cancelled before it is released.
        if (operation) {
            pa_operation_cancel(operation);
            pa_operation_unref(operation);
        }
        pa_context_disconnect(context);
    }
    if (context)
        pa_context_unref(context);
    // The context works through the loop's API, so the loop is freed last.
    pa_mainloop_free(loop);
    return ok;
}

std::unique_ptr<AudioInput::Stream> PulseAudioInput::open(QString* error) {
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kSampleRate;
    spec.channels = 1;
    // Fragments of 100 ms: the server hands audio over in small pieces and
    // keeps no more than its default buffer when the reader falls behind.
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(-1);
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    // The size is in bytes: 16000 / 10 samples of 2 bytes make 3200. The fields set to -1 leave
    // the choice to the server.
    attr.fragsize = kSampleRate / 10 * sizeof(qint16);
    int code = 0;
    pa_simple* simple = pa_simple_new(nullptr, kAppName, PA_STREAM_RECORD, nullptr, "Voice command",
                                      &spec, nullptr, &attr, &code);
    if (!simple) {
        setError(error, QStringLiteral("The microphone could not be opened: %1")
                            .arg(QString::fromUtf8(pa_strerror(code))));
        return nullptr;
    }
    return std::make_unique<PulseStream>(simple);
}

} // namespace velmora
