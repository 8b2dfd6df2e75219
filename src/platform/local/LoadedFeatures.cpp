/*
 * Puts features that live in loadable modules behind ordinary service objects and loads a module
 * only when it is first needed. ModuleService::get() makes a single attempt and keeps either the
 * service or the error text; the classes here forward to that service or give a substitute answer
 * without it. Game controllers wait longer: their module is loaded once the kernel's device list
 * shows a controller or cannot be read. When their module is missing, speech sessions and HTTP
 * sends are answered through Qt's event loop, never from inside the call.
 */
#include "platform/local/LoadedFeatures.h"

#include "core/base/Log.h"
#include "platform/local/FeatureModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QMetaObject>

namespace velmora {

// The lock is held through the whole load, so threads that ask at the same time wait and then
// share one service. `make` runs under that lock and must not call get() on the same object, which
// would deadlock.
template <typename Service>
std::shared_ptr<Service>
ModuleService<Service>::get(const std::function<Service*(void* factory)>& make, QString* error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!tried_) {
        // Set before the attempt, so a failure is final for this object: later calls return the
        // stored error without loading again.
        tried_ = true;
        QString why;
        if (void* factory = FeatureModule::factory(module_, &why))
            service_.reset(make(factory));
        // An empty `why` means the factory was found but returned null; otherwise the module
        // itself could not be loaded.
        if (!service_)
            error_ = why.isEmpty() ? QStringLiteral("%1 made no service").arg(module_)
                                   : QStringLiteral("%1 could not be loaded: %2").arg(module_, why);
    }
    // `error` may be null and is left untouched on success.
    if (!service_ && error)
        *error = error_;
    return service_;
}

namespace {

/// Makes the service of a module whose factory takes no argument.
template <typename Service> Service* makePlain(void* factory) {
    // The compiler cannot check this cast: the module's factory must really take no argument and
    // return a Service pointer.
    return reinterpret_cast<Service* (*)()>(factory)();
}

/// Notes, once per service, why a feature is missing.
void noteOnce(bool& noted, const QString& feature, const QString& why) {
    if (noted)
        return;
    noted = true;
    qCWarning(logFeatures, "%s unavailable: %s", qPrintable(feature), qPrintable(why));
}

} // namespace

// ----- Game controllers -----------------------------------------------------------------

LoadedGameControllers::LoadedGameControllers(QString module, DeviceList devices)
    : module_(std::move(module)), devices_(std::move(devices)) {}

std::optional<QByteArray> LoadedGameControllers::readDevices() {
    QFile file(QStringLiteral("/proc/bus/input/devices"));
    // No value means the list could not be read, which loadWhenListed() treats differently from a
    // list without controllers.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file of the kernel's: its size says nothing, it is read to the end.
    return file.readAll();
}

// Two signs count: a handler named "js...", or a key bitmap with a joystick or game pad button
// set. Either one on any device is enough.
bool LoadedGameControllers::listsGameController(const QByteArray& devices) {
    // The buttons of joysticks (BTN_JOYSTICK) and game pads (BTN_GAMEPAD)
    // up to the right thumb button.
    constexpr int kFirstButton = 0x120, kLastButton = 0x13e;
    for (const QByteArray& line : devices.split('\n')) {
        if (line.startsWith("H: Handlers=")) {
            // "H: Handlers=event5 js0" is cut after its 12-character prefix into "event5" and
            // "js0", and the second one matches.
            for (const QByteArray& handler : line.mid(12).simplified().split(' '))
                if (handler.startsWith("js"))
                    return true;
        } else if (line.startsWith("B: KEY=")) {
            // Words of the bitmap, the highest first, each as wide as a long.
            const QList<QByteArray> words = line.mid(7).simplified().split(' ');
            constexpr int kBits = int(sizeof(unsigned long)) * 8;
            for (int bit = kFirstButton; bit <= kLastButton; ++bit) {
                // Counts words from the end, where the lowest bits are. With 64-bit words, bit
                // 0x130 (304) is bit 48 of the fifth word from the end. A keyboard line with fewer
                // than five words has no such bit, and higher bits would need even more words, so
                // the loop stops.
                const qsizetype word = words.size() - 1 - bit / kBits;
                if (word < 0)
                    break;
                bool ok = false;
                const qulonglong value = words[word].toULongLong(&ok, 16);
                if (ok && (value >> (bit % kBits)) & 1)
                    return true;
            }
        }
    }
    return false;
}

// Returns true only when a started service is in loaded_. Until then each call may look again, so
// a controller plugged in later is still noticed.
bool LoadedGameControllers::loadWhenListed() {
    if (loaded_)
        return true;
    // failed_ is never cleared here, so a module that could not be loaded or started is not tried
    // again.
    if (failed_ || !started_)
        return false;
    // Reads the device list at most once in 250 ms, however often poll() is called. An invalidated
    // timer lets the next look go ahead at once.
    if (lastLook_.isValid() && lastLook_.elapsed() < 250)
        return false;
    lastLook_.start();
    const std::optional<QByteArray> devices = devices_();
    // Without the list, SDL itself looks.
    if (devices && !listsGameController(*devices))
        return false;
    QString why;
    std::shared_ptr<GameControllers> controllers = module_.get(makePlain<GameControllers>, &why);
    if (!controllers) {
        failed_ = true;
        qCWarning(logFeatures, "game controllers are unavailable: %s", qPrintable(why));
        return false;
    }
    if (!controllers->start()) {
        failed_ = true;
        return false;
    }
    // Stored only after start() succeeded, so the other methods need no check beyond loaded_ being
    // set.
    loaded_ = std::move(controllers);
    return true;
}

bool LoadedGameControllers::start() {
    started_ = true;
    lastLook_.invalidate();
    loadWhenListed();
    // True also when no controller is listed yet: only a failed load or start counts as failure.
    return !failed_;
}

void LoadedGameControllers::openAttached() {
    // Drops the wait, so that a controller attached a moment ago is seen in this call.
    lastLook_.invalidate();
    if (loadWhenListed())
        loaded_->openAttached();
}

QList<GameControllers::Event> LoadedGameControllers::poll() {
    // This is what brings the module in during a run, once a controller appears in the list.
    return loadWhenListed() ? loaded_->poll() : QList<Event>{};
}

// Never loads the module: before a controller was found there is no direction, and attached()
// answers 0.
std::optional<QPointF> LoadedGameControllers::direction(int controller) const {
    return loaded_ ? loaded_->direction(controller) : std::nullopt;
}

int LoadedGameControllers::attached() const {
    return loaded_ ? loaded_->attached() : 0;
}

// ----- Sounds ---------------------------------------------------------------------------

LoadedSounds::LoadedSounds(QString module) : module_(std::move(module)) {}

bool LoadedSounds::play(const QString& name) {
    // One flag for all objects of this class, so the warning appears once per process. LoadedHttp
    // keeps its flag per object.
    static bool noted = false;
    QString why;
    const std::shared_ptr<Sounds> sounds = module_.get(makePlain<Sounds>, &why);
    if (!sounds) {
        noteOnce(noted, QStringLiteral("sounds are"), why);
        return false;
    }
    return sounds->play(name);
}

// ----- Microphone -----------------------------------------------------------------------

LoadedAudioInput::LoadedAudioInput(QString module) : module_(std::move(module)) {}

bool LoadedAudioInput::reachable() {
    // The reason for a failed load is not asked for here; open() reports it to its caller.
    const std::shared_ptr<AudioInput> input = module_.get(makePlain<AudioInput>);
    return input && input->reachable();
}

std::unique_ptr<AudioInput::Stream> LoadedAudioInput::open(QString* error) {
    QString why;
    const std::shared_ptr<AudioInput> input = module_.get(makePlain<AudioInput>, &why);
    if (!input) {
        if (error)
            *error = QStringLiteral("The microphone cannot be read: %1").arg(why);
        return nullptr;
    }
    return input->open(error);
}

// ----- Speech ---------------------------------------------------------------------------

LoadedSpeechRecognizer::LoadedSpeechRecognizer(AudioSource audio, QString module)
    : audio_(std::move(audio)), module_(std::move(module)) {}

std::shared_ptr<SpeechRecognizer> LoadedSpeechRecognizer::load(QString* error) const {
    return module_.get(
        [this](void* factory) { return reinterpret_cast<Factory>(factory)(&audio_); }, error);
}

bool LoadedSpeechRecognizer::installed() const {
    const std::shared_ptr<SpeechRecognizer> recognizer = load(nullptr);
    return recognizer && recognizer->installed();
}

QString LoadedSpeechRecognizer::describe(const QLocale& locale) const {
    QString why;
    if (const std::shared_ptr<SpeechRecognizer> recognizer = load(&why))
        return recognizer->describe(locale);
    return QStringLiteral("no speech recogniser: %1").arg(why);
}

void LoadedSpeechRecognizer::setVocabulary(const VoiceGrammar::Vocabulary& vocabulary) {
    // Without a module the vocabulary is dropped, not kept for later. This call may itself be the
    // one that loads the module.
    if (const std::shared_ptr<SpeechRecognizer> recognizer = load(nullptr))
        recognizer->setVocabulary(vocabulary);
}

void LoadedSpeechRecognizer::makeSession(Engine engine, const QLocale& locale, OnText onText,
                                         Made made) {
    QString why;
    if (const std::shared_ptr<SpeechRecognizer> recognizer = load(&why)) {
        // The callbacks are moved only on this path, which returns, so `made` is still whole for
        // the answer below.
        recognizer->makeSession(engine, locale, std::move(onText), std::move(made));
        return;
    }
    // Answered later, like a session the engine fails to start.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [made = std::move(made), why] {
            made(nullptr, QStringLiteral("Speech recognition is not available: %1").arg(why));
        },
        Qt::QueuedConnection);
}

// ----- HTTP ------------------------------------------------------------------------------

LoadedHttp::LoadedHttp(QString module) : module_(std::move(module)) {}

std::shared_ptr<Http> LoadedHttp::load() {
    QString why;
    std::shared_ptr<Http> http = module_.get(makePlain<Http>, &why);
    if (!http)
        noteOnce(noted_, QStringLiteral("network requests are"), why);
    return http;
}

void LoadedHttp::send(const Request& request, Completion done) {
    if (const std::shared_ptr<Http> http = load()) {
        http->send(request, std::move(done));
        return;
    }
    // Failed later, as a request without a connection is; not at all once
    // its owner is gone.
    QObject* context = request.owner ? request.owner.data() : QCoreApplication::instance();
    // Runs on the thread of the context object, with -1 as the status and an empty body.
    QMetaObject::invokeMethod(
        context, [done = std::move(done)] { done(-1, QByteArray()); }, Qt::QueuedConnection);
}

std::unique_ptr<Http::Stream> LoadedHttp::stream(const Request& request, StreamHandlers handlers) {
    if (const std::shared_ptr<Http> http = load())
        return http->stream(request, std::move(handlers));
    // Named with its class on purpose: an unqualified call would come back to this override and
    // recurse without end.
    return Http::stream(request, std::move(handlers));
}

// get() is defined in this source file, so code elsewhere can link to it only for the types listed
// here. A new kind of service needs its own line.
template class ModuleService<GameControllers>;
template class ModuleService<Http>;
template class ModuleService<Sounds>;
template class ModuleService<AudioInput>;
template class ModuleService<SpeechRecognizer>;

} // namespace velmora
