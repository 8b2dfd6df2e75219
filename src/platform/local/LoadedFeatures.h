#pragma once

#include "platform/AudioInput.h"
#include "platform/GameControllers.h"
#include "platform/Http.h"
#include "platform/Sounds.h"
#include "platform/SpeechRecognizer.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace velmora {

/// The services of the optional features as the program installs them: each
/// loads its feature's module (`FeatureModule`) at its first real use and
/// hands every call on to the implementation the module makes. When the
/// module cannot be loaded, the feature says why, in the way its interface
/// reports a missing system (false, an error text, a note on the standard
/// error), and nothing else changes.
template <typename Service> class ModuleService {
public:
    explicit ModuleService(QString module) : module_(std::move(module)) {}
    /// The module's service, made at the first call with `make` (which
    /// calls the module's factory); nullptr with the reason in `error`.
    /// Any thread.
    std::shared_ptr<Service> get(const std::function<Service*(void* factory)>& make,
                                 QString* error = nullptr);
    const QString& module() const { return module_; }

private:
    QString module_;
    std::mutex mutex_;
    bool tried_ = false;
    std::shared_ptr<Service> service_;
    QString error_;
};

/// Game controllers from the "velmora-game-controllers" module (SDL). The
/// module is loaded only once the kernel lists a joystick or game pad among
/// its input devices: until then `start` succeeds, nothing is attached, and
/// `openAttached` and `poll` (called again when the devices change) look
/// for one.
class LoadedGameControllers : public GameControllers {
public:
    /// Reads the kernel's list of input devices; none when it cannot.
    using DeviceList = std::function<std::optional<QByteArray>()>;

    explicit LoadedGameControllers(
        QString module = QStringLiteral("velmora-game-controllers"),
        DeviceList devices = [] { return readDevices(); });
    bool start() override;
    void openAttached() override;
    QList<Event> poll() override;
    std::optional<QPointF> direction(int controller) const override;
    int attached() const override;

    /// True when the kernel's list of input devices (the text of
    /// /proc/bus/input/devices) holds a joystick or game pad: a device
    /// served by the joystick handler or with a joystick or game-pad button.
    static bool listsGameController(const QByteArray& devices);
    /// /proc/bus/input/devices; none when it cannot be read.
    static std::optional<QByteArray> readDevices();

private:
    /// Loads and starts the module once a controller is listed (or the list
    /// cannot be read); true once it runs.
    bool loadWhenListed();

    ModuleService<GameControllers> module_;
    DeviceList devices_;
    std::shared_ptr<GameControllers> loaded_;
    bool started_ = false;
    bool failed_ = false;
    /// When the device list was last read, to read it at most a few times
    /// a second while the devices settle.
    QElapsedTimer lastLook_;
};

/// Event sounds from the "velmora-sounds" module (libcanberra).
class LoadedSounds : public Sounds {
public:
    explicit LoadedSounds(QString module = QStringLiteral("velmora-sounds"));
    bool play(const QString& name) override;

private:
    ModuleService<Sounds> module_;
};

/// Outgoing HTTP from the "velmora-network" module (Qt's network code). A
/// missing module fails every request the way a request without a
/// connection fails: later, on the main thread, status -1 or a failed
/// stream.
class LoadedHttp : public Http {
public:
    explicit LoadedHttp(QString module = QStringLiteral("velmora-network"));
    void send(const Request& request, Completion done) override;
    std::unique_ptr<Stream> stream(const Request& request, StreamHandlers handlers) override;

private:
    std::shared_ptr<Http> load();

    ModuleService<Http> module_;
    bool noted_ = false;
};

/// The microphone from the "velmora-microphone" module (PulseAudio).
class LoadedAudioInput : public AudioInput {
public:
    explicit LoadedAudioInput(QString module = QStringLiteral("velmora-microphone"));
    bool reachable() override;
    std::unique_ptr<Stream> open(QString* error) override;

private:
    ModuleService<AudioInput> module_;
};

/// Speech recognition from the "velmora-speech" module (pocketsphinx), which
/// records from the microphone `audio` gives.
class LoadedSpeechRecognizer : public SpeechRecognizer {
public:
    using AudioSource = std::function<std::shared_ptr<AudioInput>()>;
    /// The module's factory: `SpeechRecognizer* velmora_make_service(const
    /// AudioSource*)`.
    using Factory = SpeechRecognizer* (*)(const AudioSource*);

    explicit LoadedSpeechRecognizer(AudioSource audio,
                                    QString module = QStringLiteral("velmora-speech"));
    bool installed() const override;
    QString describe(const QLocale& locale) const override;
    void setVocabulary(const VoiceGrammar::Vocabulary& vocabulary) override;
    void makeSession(Engine engine, const QLocale& locale, OnText onText, Made made) override;

private:
    std::shared_ptr<SpeechRecognizer> load(QString* error) const;

    AudioSource audio_;
    mutable ModuleService<SpeechRecognizer> module_;
};

} // namespace velmora
