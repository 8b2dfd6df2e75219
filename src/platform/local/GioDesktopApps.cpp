#include "platform/local/GioDesktopApps.h"

#include "core/base/FileIO.h"
#include "core/base/Log.h"

// GIO's headers name struct members "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Last: Xlib defines macros (None, Bool, Status) that Qt's headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velmora {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GDesktopAppInfo, ObjectUnref>;
using LaunchContext = std::unique_ptr<GAppLaunchContext, ObjectUnref>;

const QString kSuffix = QStringLiteral(".desktop");

/// Entry files larger than this are not application entries.
constexpr qsizetype kMaxEntryBytes = 1024 * 1024;

using KeyFile = std::unique_ptr<GKeyFile, void (*)(GKeyFile*)>;

/// The key file `name` in the folder open as `folder`, for scans: the file
/// is opened relative to its folder and read with plain reads into a buffer
/// reused from entry to entry (GIO's own loader walks the whole path and
/// asks for the file's status each time), then GLib parses it. Null when it
/// cannot be read or parsed.
KeyFile loadKeys(int folder, const char* name, QByteArray& buffer) {
    KeyFile none(nullptr, &g_key_file_unref);
    // Non-blocking: a FIFO named like an entry cannot stall the scan.
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return none;
    if (buffer.size() < 16 * 1024)
        buffer.resize(16 * 1024);
    qsizetype length = 0;
    for (;;) {
        if (length == buffer.size()) {
            if (buffer.size() >= kMaxEntryBytes) {
                ::close(fd);
                return none;
            }
            buffer.resize(buffer.size() * 2);
        }
        const ssize_t got = ::read(fd, buffer.data() + length, size_t(buffer.size() - length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return none;
        }
        if (got == 0)
            break;
        length += got;
    }
    ::close(fd);
    KeyFile keys(g_key_file_new(), &g_key_file_unref);
    if (!g_key_file_load_from_data(keys.get(), buffer.constData(), gsize(length), G_KEY_FILE_NONE,
                                   nullptr))
        return none;
    return keys;
}

/// The key file at `path`, read as `loadKeys` reads entries; null when it
/// cannot be read or parsed.
KeyFile loadKeys(const QString& path) {
    const QFileInfo info(path);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return KeyFile(nullptr, &g_key_file_unref);
    QByteArray buffer;
    KeyFile keys = loadKeys(folder, QFile::encodeName(info.fileName()).constData(), buffer);
    ::close(folder);
    return keys;
}

/// What makes an entry file the same file with the same content as before:
/// a change of any of these means it must be read again.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds; also moves when the file is replaced in place

    bool operator==(const FileStamp&) const = default;
};

qint64 nanoseconds(const timespec& time) {
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

/// The stamp of the file `name` (a link counts as the file it names) in the
/// folder open as `folder`; none when it is gone.
std::optional<FileStamp> stampOf(int folder, const char* name) {
    struct stat status {};
    if (::fstatat(folder, name, &status, 0) != 0)
        return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                     nanoseconds(status.st_ctim)};
}

/// The value of `key` in the entry group; empty when it is missing.
QByteArray entryString(GKeyFile* keys, const char* key) {
    // Asked first: GLib words an error for a missing key even when no one
    // wants it, which is most of the cost of a lookup.
    if (!g_key_file_has_key(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr))
        return {};
    char* text = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
    QByteArray bytes(text);
    g_free(text);
    return bytes;
}

/// The programs GIO requires of an entry before it accepts it: its TryExec
/// and the program of its Exec line, taken as GIO takes them.
QList<QByteArray> programsOf(GKeyFile* keys) {
    QList<QByteArray> programs;
    if (const QByteArray tryExec = entryString(keys, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
        !tryExec.isEmpty())
        programs.append(tryExec);
    if (const QByteArray exec = entryString(keys, G_KEY_FILE_DESKTOP_KEY_EXEC); !exec.isEmpty()) {
        int count = 0;
        char** words = nullptr;
        if (g_shell_parse_argv(exec.constData(), &count, &words, nullptr)) {
            programs.append(QByteArray(words[0]));
            g_strfreev(words);
        }
    }
    return programs;
}

/// Whether programs are installed, as GIO looks for them (in PATH unless
/// named by a path), each looked up once per scan.
class ProgramLookup {
public:
    bool allFound(const QList<QByteArray>& programs) {
        return std::all_of(programs.cbegin(), programs.cend(),
                           [&](const QByteArray& program) { return found(program); });
    }

private:
    bool found(const QByteArray& program) {
        const auto known = found_.constFind(program);
        if (known != found_.cend())
            return *known;
        char* path = g_find_program_in_path(program.constData());
        const bool found = path != nullptr;
        g_free(path);
        found_.insert(program, found);
        return found;
    }

    QHash<QByteArray, bool> found_;
};

QString utf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

bool entryFlag(GKeyFile* keys, const char* key) {
    return g_key_file_has_key(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr) &&
           g_key_file_get_boolean(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
}

QList<QByteArray> entryList(GKeyFile* keys, const char* key) {
    QList<QByteArray> items;
    if (!g_key_file_has_key(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr))
        return items;
    gsize count = 0;
    char** list = g_key_file_get_string_list(keys, G_KEY_FILE_DESKTOP_GROUP, key, &count, nullptr);
    for (gsize i = 0; list && i < count; ++i)
        items.append(QByteArray(list[i]));
    g_strfreev(list);
    return items;
}

/// Whether the keys describe an application entry as GIO takes one: the
/// file starts with the "Desktop Entry" group, its Type is "Application"
/// and its Exec line, when it has one, can be split into words. Whether its
/// programs are installed is asked apart (`programsOf`).
bool isApplication(GKeyFile* keys) {
    char* start = g_key_file_get_start_group(keys);
    const bool entryGroup = start && std::strcmp(start, G_KEY_FILE_DESKTOP_GROUP) == 0;
    g_free(start);
    if (!entryGroup || entryString(keys, G_KEY_FILE_DESKTOP_KEY_TYPE) !=
                           QByteArray(G_KEY_FILE_DESKTOP_TYPE_APPLICATION))
        return false;
    const QByteArray exec = entryString(keys, G_KEY_FILE_DESKTOP_KEY_EXEC);
    if (exec.isEmpty())
        return true;
    char** words = nullptr;
    if (!g_shell_parse_argv(exec.constData(), nullptr, &words, nullptr))
        return false;
    g_strfreev(words);
    return true;
}

/// The desktops named in $XDG_CURRENT_DESKTOP, as GIO takes them: names of
/// letters, digits, '-' and '_' only.
QList<QByteArray> currentDesktops() {
    QList<QByteArray> desktops;
    for (const QByteArray& name : qgetenv("XDG_CURRENT_DESKTOP").split(':')) {
        const bool valid = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](char c) {
            return g_ascii_isalnum(c) || c == '-' || c == '_';
        });
        if (valid)
            desktops.append(name);
    }
    return desktops;
}

/// Whether the entry is shown on this desktop: not NoDisplay, and allowed by
/// its OnlyShowIn and NotShowIn lists (the first current desktop that either
/// list names decides).
bool shownHere(GKeyFile* keys) {
    if (entryFlag(keys, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY))
        return false;
    const QList<QByteArray> only = entryList(keys, G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN);
    const QList<QByteArray> notIn = entryList(keys, G_KEY_FILE_DESKTOP_KEY_NOT_SHOW_IN);
    for (const QByteArray& desktop : currentDesktops()) {
        if (only.contains(desktop))
            return true;
        if (notIn.contains(desktop))
            return false;
    }
    return !g_key_file_has_key(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN,
                               nullptr);
}

/// The program an entry runs, as GIO names it: the first word of its Exec
/// line, as written.
QString executableOf(GKeyFile* keys) {
    const QByteArray exec = entryString(keys, G_KEY_FILE_DESKTOP_KEY_EXEC);
    qsizetype start = 0;
    while (start < exec.size() && exec[start] == ' ')
        ++start;
    qsizetype end = start;
    while (end < exec.size() && exec[end] != ' ')
        ++end;
    return QString::fromUtf8(exec.mid(start, end - start));
}

/// The value of `key` in the user's language (the untranslated value where
/// it has no translation); empty when it is missing.
QString localizedString(GKeyFile* keys, const char* key) {
    if (!g_key_file_has_key(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr))
        return {};
    char* value =
        g_key_file_get_locale_string(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr, nullptr);
    const QString text = utf8(value);
    g_free(value);
    return text;
}

QString localizedName(GKeyFile* keys) {
    return localizedString(keys, G_KEY_FILE_DESKTOP_KEY_NAME);
}

/// The entry's Keywords in the user's language.
QStringList localizedKeywords(GKeyFile* keys) {
    QStringList words;
    if (!g_key_file_has_key(keys, G_KEY_FILE_DESKTOP_GROUP, "Keywords", nullptr))
        return words;
    gsize count = 0;
    char** list = g_key_file_get_locale_string_list(keys, G_KEY_FILE_DESKTOP_GROUP, "Keywords",
                                                    nullptr, &count, nullptr);
    for (gsize i = 0; list && i < count; ++i)
        if (const QString word = utf8(list[i]).trimmed(); !word.isEmpty())
            words.append(word);
    g_strfreev(list);
    return words;
}

QStringList categoriesOf(GKeyFile* keys) {
    return QString::fromUtf8(entryString(keys, G_KEY_FILE_DESKTOP_KEY_CATEGORIES))
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

const QLatin1String kSchemeHandler("x-scheme-handler/");

/// The link scheme of a "x-scheme-handler/<scheme>" type, lower case; empty
/// for any other type.
QString schemeOf(const QString& type) {
    if (!type.startsWith(kSchemeHandler, Qt::CaseInsensitive))
        return {};
    return type.mid(kSchemeHandler.size()).trimmed().toLower();
}

/// The link schemes the entry's MimeType names.
QStringList schemesOf(GKeyFile* keys) {
    QStringList schemes;
    for (const QString& type : QString::fromUtf8(entryString(keys, "MimeType"))
                                   .split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const QString scheme = schemeOf(type); !scheme.isEmpty() && !schemes.contains(scheme))
            schemes.append(scheme);
    return schemes;
}

/// What was read of one entry file when it was last read.
struct Reading {
    FileStamp stamp;
    /// Whether the file had not changed for a while when it was read, so
    /// that any later change moves its stamp.
    bool settled = false;
    /// The programs the entry needs, and whether they were all installed.
    QList<QByteArray> programs;
    bool programsFound = true;
    /// The entry as the grid shows it; none when it is not an application
    /// that can run here, or is hidden or not shown on this desktop. `name`
    /// may be empty.
    struct Shown {
        QString name;
        std::optional<QString> category;
        QString wmClass;
        QString executable;
        QStringList schemes;
        QStringList categories;
        QString genericName;
        QStringList keywords;
        QString icon;
    };
    std::optional<Shown> shown;
};

/// Reads the entry file `name` in the folder open as `folder` from its keys
/// alone. GIO's own app objects are never made here: making one starts
/// GIO's walk of every applications folder, which follows linked folders
/// and never ends in a folder that links to itself.
Reading readEntryFile(int folder, const char* name, const FileStamp& stamp, QByteArray& buffer,
                      ProgramLookup& lookup, qint64 settle) {
    Reading reading;
    reading.stamp = stamp;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    reading.settled = std::max(stamp.modified, stamp.changed) + settle < nanoseconds(now);
    const KeyFile keys = loadKeys(folder, name, buffer);
    if (!keys)
        return reading;
    reading.programs = programsOf(keys.get());
    reading.programsFound = lookup.allFound(reading.programs);
    if (!reading.programsFound || !isApplication(keys.get()) ||
        entryFlag(keys.get(), G_KEY_FILE_DESKTOP_KEY_HIDDEN) || !shownHere(keys.get()))
        return reading;
    const QStringList categories = categoriesOf(keys.get());
    reading.shown = Reading::Shown{localizedName(keys.get()),
                                   GioDesktopApps::categoryIdentifier(categories),
                                   QString::fromUtf8(entryString(keys.get(), "StartupWMClass")),
                                   executableOf(keys.get()),
                                   schemesOf(keys.get()),
                                   categories,
                                   localizedString(keys.get(), G_KEY_FILE_DESKTOP_KEY_GENERIC_NAME),
                                   localizedKeywords(keys.get()),
                                   QString::fromUtf8(entryString(keys.get(), "Icon")).trimmed()};
    return reading;
}

/// Whether GIO's own walk of its applications folders (made once when the
/// first app object is made, and again after a folder changed) ends soon:
/// it enters every folder below them and follows links to folders, so a
/// link cycle, or a link to a large tree, would keep it going for ever.
/// The walk is retraced with a budget of folders.
bool gioWalkIsBounded() {
    int budget = 512;
    std::vector<QByteArray> folders;
    folders.emplace_back(QByteArray(g_get_user_data_dir()) + "/applications");
    for (const char* const* dir = g_get_system_data_dirs(); *dir; ++dir)
        folders.emplace_back(QByteArray(*dir) + "/applications");
    while (!folders.empty()) {
        const QByteArray folder = std::move(folders.back());
        folders.pop_back();
        DIR* dir = ::opendir(folder.constData());
        if (!dir)
            continue;
        while (const dirent* item = ::readdir(dir)) {
            const QByteArray name(item->d_name);
            if (name == "." || name == ".." || name.endsWith(".desktop"))
                continue;
            const QByteArray path = folder + '/' + name;
            struct stat status {};
            if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                continue;
            if (--budget < 0) {
                ::closedir(dir);
                return false;
            }
            folders.push_back(path);
        }
        ::closedir(dir);
    }
    return true;
}

/// The user's languages as GLib picks translations by them: a remembered
/// reading holds names in these languages.
QByteArray languageKey() {
    QByteArray key;
    for (const char* const* name = g_get_language_names(); *name; ++name)
        key += QByteArray(*name) + ':';
    return key;
}

/// Absolute folders of a colon-separated list; relative ones are ignored, as
/// the base-directory rules require.
QStringList absoluteFolders(const QString& list) {
    QStringList folders;
    for (const QString& folder : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    return folders;
}

/// The identifier of the entry at `relative` (a path below its applications
/// folder): "kde/foo.desktop" is "kde-foo".
QString identifierOf(QString relative) {
    relative.chop(kSuffix.size());
    relative.replace(QLatin1Char('/'), QLatin1Char('-'));
    return relative;
}

/// True when the file name ends in ".desktop", in any case.
bool isEntryName(const char* name) {
    const std::size_t length = std::strlen(name);
    return length > 8 && g_ascii_strcasecmp(name + length - 8, ".desktop") == 0;
}

/// Calls `visit(folderFd, name, relative)` for every entry file in the
/// folder open as `folderFd` (taken over and closed) and in the folders below
/// it; `relative` is the file's path below the top folder, `below` that of
/// this folder ("" or ending in "/"). Hidden files (partly written copies)
/// and folders are left out; a symbolic link counts as the file it names,
/// but links to folders are not followed, so a link cycle cannot trap the
/// walk. Works on descriptors so that each file is opened without walking
/// its whole path again.
template <typename Visit> void walkEntryFiles(int folderFd, const QByteArray& below, Visit& visit) {
    DIR* dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return;
    }
    std::vector<QByteArray> subfolders;
    while (const dirent* item = ::readdir(dir)) {
        const char* name = item->d_name;
        if (name[0] == '.')
            continue;
        bool file = item->d_type == DT_REG;
        bool folder = item->d_type == DT_DIR;
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(::dirfd(dir), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const bool link = S_ISLNK(status.st_mode);
            if (link && ::fstatat(::dirfd(dir), name, &status, 0) != 0)
                continue; // a broken link
            file = S_ISREG(status.st_mode);
            folder = !link && S_ISDIR(status.st_mode);
        }
        if (folder)
            subfolders.emplace_back(name);
        else if (file && isEntryName(name))
            visit(::dirfd(dir), name, below + name);
    }
    for (const QByteArray& sub : subfolders) {
        const int fd = ::openat(::dirfd(dir), sub.constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0)
            walkEntryFiles(fd, below + sub + '/', visit);
    }
    ::closedir(dir);
}

/// Every entry file below `folder`: `visit(folderFd, name, path, relative)`
/// with the descriptor of the file's own folder, its name there, its path,
/// and its path relative to `folder`.
template <typename Visit> void eachEntryFile(const QString& folder, Visit visit) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    auto named = [&](int folderFd, const char* name, const QByteArray& relative) {
        const QString below = QFile::decodeName(relative);
        // Of its exact size: every app's location is kept for as long as
        // the app is installed, and a string grown by appending keeps
        // about as much again unused.
        QString path;
        path.reserve(folder.size() + 1 + below.size());
        path.append(folder).append(QLatin1Char('/')).append(below);
        visit(folderFd, name, path, below);
    };
    walkEntryFiles(fd, QByteArray(), named);
}

struct CategoryRow {
    const char* category;
    const char* kind;
    int rank; // lower is more specific
};

constexpr CategoryRow kCategories[] = {
    {"Photography", "photography", 0},
    {"Music", "music", 0},
    {"Chat", "social-networking", 0},
    {"InstantMessaging", "social-networking", 0},
    {"IRCClient", "social-networking", 0},
    {"Finance", "finance", 0},
    {"Maps", "navigation", 0},
    {"Development", "developer-tools", 1},
    {"Graphics", "graphics-design", 1},
    {"Video", "video", 1},
    {"Audio", "music", 1},
    {"Office", "productivity", 1},
    {"Education", "education", 1},
    {"Science", "education", 1},
    {"Game", "games", 1},
    {"AudioVideo", "music", 2},
    {"Network", "productivity", 2},
    {"Utility", "utilities", 2},
    {"System", "utilities", 2},
    {"Settings", "utilities", 2},
};

// ----- Startup notification ------------------------------------------------
//
// GIO asks the launch context for a startup ID when an entry says
// StartupNotify=true and hands it to the app as DESKTOP_STARTUP_ID. On X11
// the launch is also announced to the window manager ("new:" message on the
// root window) so it can show the app as starting and give its first window
// the focus; a failed launch is withdrawn ("remove:").

/// Runs `send` with a connection to the X display and a window of our own,
/// or does nothing when there is no X display.
template <typename Send> void withX11Window(Send send) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), -100, -100, 1, 1, 0, CopyFromParent,
                      InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    send(display, window);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

/// The X server's time now, read from the property change it reports.
Time serverTime(Display* display, Window window) {
    const Atom atom = XInternAtom(display, "_VELMORA_TIMESTAMP", False);
    const unsigned char nothing = 0;
    XChangeProperty(display, window, atom, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

/// A message value, quoted when it holds anything but plain characters.
QByteArray messageValue(const QString& value) {
    QByteArray bytes = value.toUtf8();
    bool plain = !bytes.isEmpty();
    for (const char c : bytes)
        plain = plain && c != ' ' && c != '"' && c != '\\' && c != '=' && c > 0x1f;
    if (plain)
        return bytes;
    bytes.replace("\\", "\\\\");
    bytes.replace("\"", "\\\"");
    return '"' + bytes + '"';
}

/// Sends `message` to every listener on the root window in 20-byte pieces,
/// the terminating zero included.
void broadcast(Display* display, Window window, const QByteArray& message) {
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const QByteArray bytes = message + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        const QByteArray piece = bytes.mid(at, 20);
        std::copy(piece.cbegin(), piece.cend(), event.xclient.data.b);
        XSendEvent(display, DefaultRootWindow(display), False, PropertyChangeMask, &event);
    }
    XFlush(display);
}

struct StartupContext {
    GAppLaunchContext parent;
};
struct StartupContextClass {
    GAppLaunchContextClass parent;
};

char* startupId(GAppLaunchContext*, GAppInfo* info, GList*) {
    static std::atomic<int> launches{0};
    QByteArray id = "velmora-" + QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                    QByteArray::number(++launches);
    withX11Window([&](Display* display, Window window) {
        id += "_TIME" + QByteArray::number(qulonglong(serverTime(display, window)));
        QByteArray message = "new: ID=" + id;
        message += " NAME=" + messageValue(utf8(g_app_info_get_name(info)));
        message += " SCREEN=" + QByteArray::number(DefaultScreen(display));
        if (const char* bin = g_app_info_get_executable(info))
            message += " BIN=" + messageValue(QFileInfo(utf8(bin)).fileName());
        if (const char* wmClass = g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info)))
            message += " WMCLASS=" + messageValue(utf8(wmClass));
        if (const char* desktop = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info)))
            message += " APPLICATION_ID=" + messageValue(utf8(desktop));
        broadcast(display, window, message);
    });
    return g_strdup(id.constData());
}

void startupFailed(GAppLaunchContext*, const char* id) {
    withX11Window([&](Display* display, Window window) {
        broadcast(display, window, "remove: ID=" + messageValue(utf8(id)));
    });
}

void startupClassInit(gpointer type, gpointer) {
    GAppLaunchContextClass* launchClass = G_APP_LAUNCH_CONTEXT_CLASS(type);
    launchClass->get_startup_notify_id = &startupId;
    launchClass->launch_failed = &startupFailed;
}

/// A launch context that gives each launch a startup ID; it hands the child
/// this process's environment as it is now.
LaunchContext newStartupContext() {
    static gsize type = 0;
    if (g_once_init_enter(&type)) {
        const GType registered = g_type_register_static_simple(
            G_TYPE_APP_LAUNCH_CONTEXT, "VelmoraStartupContext", sizeof(StartupContextClass),
            &startupClassInit, sizeof(StartupContext), nullptr, GTypeFlags(0));
        g_once_init_leave(&type, registered);
    }
    return LaunchContext(G_APP_LAUNCH_CONTEXT(g_object_new(GType(type), nullptr)));
}

/// The localized Name of an entry that GIO will not run (its program is
/// missing), read from the key file alone.
std::optional<QString> unusableEntryName(const QString& path) {
    const KeyFile keys = loadKeys(path);
    if (!keys)
        return std::nullopt;
    const QString text = localizedName(keys.get());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void launched(GDesktopAppInfo*, GPid pid, gpointer data) {
    // An entry whose Exec runs several programs reports each; the first is
    // the app.
    auto* first = static_cast<qint64*>(data);
    if (*first == 0)
        *first = pid;
}

/// The mimeapps.list files, lowest priority first: the data folders'
/// "applications" folders, then the configuration folders, each folder's
/// desktop-specific lists before its plain one.
QStringList associationFiles() {
    QStringList folders;
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    folders.append(QDir::isAbsolutePath(configHome)
                       ? QDir::cleanPath(configHome)
                       : QDir::homePath() + QStringLiteral("/.config"));
    QStringList configDirs = absoluteFolders(qEnvironmentVariable("XDG_CONFIG_DIRS"));
    if (configDirs.isEmpty())
        configDirs = {QStringLiteral("/etc/xdg")};
    folders.append(configDirs);
    folders.append(GioDesktopApps::applicationFolders());
    QStringList names;
    for (const QByteArray& desktop : currentDesktops())
        names.append(QString::fromLatin1(desktop).toLower() + QStringLiteral("-mimeapps.list"));
    names.append(QStringLiteral("mimeapps.list"));
    QStringList files;
    for (const QString& folder : folders)
        for (const QString& name : names)
            files.append(folder + QLatin1Char('/') + name);
    std::reverse(files.begin(), files.end());
    return files;
}

/// The mimeapps.list file at `file`; null when it cannot be read or parsed.
KeyFile loadAssociations(const QString& file) {
    KeyFile keys(nullptr, &g_key_file_unref);
    const std::optional<QByteArray> data = FileIO::read(file, kMaxEntryBytes);
    if (!data)
        return keys;
    keys.reset(g_key_file_new());
    if (!g_key_file_load_from_data(keys.get(), data->constData(), gsize(data->size()),
                                   G_KEY_FILE_NONE, nullptr))
        keys.reset();
    return keys;
}

/// Calls `each(scheme, id)` with every desktop file ID that `group` of
/// `keys` lists for a "x-scheme-handler/<scheme>" type, in the order listed.
template <typename Each> void eachAssociated(GKeyFile* keys, const char* group, Each each) {
    gsize count = 0;
    char** types = g_key_file_get_keys(keys, group, &count, nullptr);
    for (gsize t = 0; types && t < count; ++t) {
        const QString scheme = schemeOf(utf8(types[t]));
        if (scheme.isEmpty())
            continue;
        gsize listed = 0;
        char** ids = g_key_file_get_string_list(keys, group, types[t], &listed, nullptr);
        for (gsize n = 0; ids && n < listed; ++n)
            each(scheme, utf8(ids[n]).trimmed());
        g_strfreev(ids);
    }
    g_strfreev(types);
}

} // namespace

void GioDesktopApps::applyAssociations(std::vector<Entry>& entries) {
    // Which entry handles which link scheme, as GIO answers for
    // "x-scheme-handler/<scheme>": what the entry's MimeType says, plus the
    // added and default associations of the mimeapps.list files, less the
    // removed ones; a file of higher priority overrules the ones below it.
    QHash<QString, qsizetype> byFile;
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i)
        byFile.insert(entries[size_t(i)].identifier + kSuffix, i);
    for (const QString& file : associationFiles()) {
        const KeyFile keys = loadAssociations(file);
        if (!keys)
            continue;
        for (const char* group :
             {"Added Associations", "Default Applications", "Removed Associations"}) {
            const bool removes = std::strcmp(group, "Removed Associations") == 0;
            eachAssociated(keys.get(), group, [&](const QString& scheme, const QString& id) {
                const auto found = byFile.constFind(id);
                if (found == byFile.constEnd())
                    return;
                QStringList& schemes = entries[size_t(*found)].schemes;
                if (removes)
                    schemes.removeAll(scheme);
                else if (!schemes.contains(scheme))
                    schemes.append(scheme);
            });
        }
    }
}

namespace {

/// What a started program's child runs before its program: it moves to the
/// home folder, unless the entry named a folder of its own (GIO has moved
/// there already). Only async-signal-safe calls: it runs between fork and exec.
void enterHome(gpointer data) {
    if (const char* home = static_cast<const char*>(data))
        (void)::chdir(home);
}

} // namespace

QStringList GioDesktopApps::applicationFolders() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    QStringList bases = {QDir::isAbsolutePath(dataHome)
                             ? QDir::cleanPath(dataHome)
                             : QDir::homePath() + QStringLiteral("/.local/share")};
    QStringList system = absoluteFolders(qEnvironmentVariable("XDG_DATA_DIRS"));
    if (system.isEmpty())
        system = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    bases.append(system);
    QStringList folders;
    for (const QString& base : bases) {
        const QString folder = base + QStringLiteral("/applications");
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

std::optional<QString> GioDesktopApps::categoryIdentifier(const QStringList& categories) {
    const CategoryRow* best = nullptr;
    for (const QString& category : categories)
        for (const CategoryRow& row : kCategories)
            if (category == QLatin1String(row.category) && (!best || row.rank < best->rank))
                best = &row;
    if (!best)
        return std::nullopt;
    return QStringLiteral("public.app-category.") + QLatin1String(best->kind);
}

struct GioDesktopApps::Memory {
    qint64 settle = 0; // nanoseconds
    QMutex lock;
    QByteArray languages;
    /// By the entry file's path.
    QHash<QString, Reading> readings;
};

GioDesktopApps::GioDesktopApps(std::chrono::milliseconds settle)
    : memory_(std::make_unique<Memory>()) {
    memory_->settle = std::chrono::nanoseconds(settle).count();
}

GioDesktopApps::~GioDesktopApps() = default;

std::vector<DesktopApps::Entry> GioDesktopApps::entries() const {
    // The remembered readings are taken for this scan and replaced by its
    // own after it; a scan running meanwhile reads everything through GIO.
    const QByteArray languages = languageKey();
    QHash<QString, Reading> before;
    {
        const QMutexLocker locker(&memory_->lock);
        if (memory_->languages == languages)
            before.swap(memory_->readings);
        memory_->readings.clear();
    }
    QHash<QString, Reading> after;
    after.reserve(before.size());
    ProgramLookup programs;
    std::vector<Entry> found;
    QSet<QString> seen;
    QByteArray buffer;
    for (const QString& folder : applicationFolders()) {
        eachEntryFile(folder, [&](int folderFd, const char* file, const QString& path,
                                  const QString& relative) {
            const QString identifier = identifierOf(relative);
            if (seen.contains(identifier))
                return;
            // The first copy of an identifier decides, also when it hides
            // the app or cannot be used here.
            seen.insert(identifier);
            const std::optional<FileStamp> stamp = stampOf(folderFd, file);
            if (!stamp)
                return;
            const auto known = before.find(path);
            const bool same = known != before.end() && known->settled && known->stamp == *stamp &&
                              known->programsFound == programs.allFound(known->programs);
            const Reading& reading =
                *after.insert(path, same ? std::move(*known)
                                         : readEntryFile(folderFd, file, *stamp, buffer, programs,
                                                         memory_->settle));
            if (const auto& shown = reading.shown)
                found.push_back({identifier, shown->name.isEmpty() ? identifier : shown->name, path,
                                 shown->category, shown->wmClass, shown->executable, shown->schemes,
                                 shown->categories, shown->genericName, shown->keywords,
                                 shown->icon});
        });
    }
    applyAssociations(found);
    const QMutexLocker locker(&memory_->lock);
    memory_->languages = languages;
    memory_->readings.swap(after);
    return found;
}

QStringList GioDesktopApps::defaultHandlers(const QString& scheme) const {
    // The file of highest priority first; within a file, the order listed.
    const QString wanted = scheme.toLower();
    QStringList handlers;
    const QStringList files = associationFiles();
    for (auto file = files.crbegin(); file != files.crend(); ++file) {
        const KeyFile keys = loadAssociations(*file);
        if (!keys)
            continue;
        eachAssociated(keys.get(), "Default Applications", [&](const QString& type, QString id) {
            if (type != wanted || !id.endsWith(kSuffix))
                return;
            id.chop(kSuffix.size());
            if (!id.isEmpty() && !handlers.contains(id))
                handlers.append(id);
        });
    }
    return handlers;
}

bool GioDesktopApps::hasCategory(const QString& path, const QString& category) const {
    const KeyFile keys = loadKeys(path);
    return keys && categoriesOf(keys.get()).contains(category);
}

std::optional<QString> GioDesktopApps::category(const QString& path) const {
    const KeyFile keys = loadKeys(path);
    ProgramLookup programs;
    if (!keys || !isApplication(keys.get()) || !programs.allFound(programsOf(keys.get())))
        return std::nullopt;
    return categoryIdentifier(categoriesOf(keys.get()));
}

GDesktopAppInfo* GioDesktopApps::openEntry(const QString& path) {
    const KeyFile keys = loadKeys(path);
    ProgramLookup programs;
    if (!keys || !isApplication(keys.get()) || !programs.allFound(programsOf(keys.get())))
        return nullptr;
    if (gioWalkIsBounded())
        return g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
    // GIO's walk would not end: the entry is started from its command line
    // alone, which makes no walk (no working folder, icon or D-Bus start).
    const QByteArray exec = entryString(keys.get(), G_KEY_FILE_DESKTOP_KEY_EXEC);
    if (exec.isEmpty())
        return nullptr;
    int flags = G_APP_INFO_CREATE_NONE;
    if (entryFlag(keys.get(), G_KEY_FILE_DESKTOP_KEY_TERMINAL))
        flags |= G_APP_INFO_CREATE_NEEDS_TERMINAL;
    if (entryFlag(keys.get(), G_KEY_FILE_DESKTOP_KEY_STARTUP_NOTIFY))
        flags |= G_APP_INFO_CREATE_SUPPORTS_STARTUP_NOTIFICATION;
    if (exec.contains("%u") || exec.contains("%U"))
        flags |= G_APP_INFO_CREATE_SUPPORTS_URIS;
    const QByteArray name = localizedName(keys.get()).toUtf8();
    GAppInfo* info = g_app_info_create_from_commandline(exec.constData(),
                                                        name.isEmpty() ? nullptr : name.constData(),
                                                        GAppInfoCreateFlags(flags), nullptr);
    return info ? G_DESKTOP_APP_INFO(info) : nullptr;
}

QStringList GioDesktopApps::watchFolders() const {
    QStringList folders;
    for (const QString& folder : applicationFolders()) {
        if (!QFileInfo(folder).isDir())
            continue;
        folders.append(folder);
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders.append(it.next());
    }
    return folders;
}

DesktopApps::Launch GioDesktopApps::launch(const QString& path) {
    Launch result;
    const QFileInfo file(path);
    result.name = file.completeBaseName();
    result.identifier = result.name;
    for (const QString& folder : applicationFolders()) {
        if (path.startsWith(folder + QLatin1Char('/'))) {
            result.identifier = identifierOf(path.mid(folder.size() + 1));
            break;
        }
    }
    if (!file.isFile() || !file.isReadable()) {
        result.failure = Failure::notFound;
        return result;
    }
    const AppInfo info(openEntry(path));
    if (!info) {
        result.name = unusableEntryName(path).value_or(result.name);
        result.failure = Failure::cannotRun;
        return result;
    }
    if (const QString name = utf8(g_app_info_get_name(G_APP_INFO(info.get()))); !name.isEmpty())
        result.name = name;

    const LaunchContext context = newStartupContext();
    QString error;
    qint64 pid = 0;
    if (!startDetached(info.get(), {}, context.get(), &pid, &error)) {
        qCWarning(logApps, "could not start %s: %s", qPrintable(path), qPrintable(error));
        result.failure = Failure::notStarted;
        return result;
    }
    result.pid = pid;
    return result;
}

bool GioDesktopApps::startDetached(GDesktopAppInfo* info, const QList<QByteArray>& uris,
                                   GAppLaunchContext* context, qint64* pid, QString* error) {
    // As desktop launchers start apps: in the home folder, with nothing to
    // read and their output going nowhere, so that a program neither works
    // in the folder velmora was started from nor writes into its output.
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // An entry made from its command line alone has no keys to read.
    char* ownFolder = g_desktop_app_info_get_filename(info)
                          ? g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_PATH)
                          : nullptr;
    const bool keepsFolder = ownFolder && *ownFolder;
    g_free(ownFolder);
    const QByteArray home = QFile::encodeName(QDir::homePath());
    GList* list = nullptr;
    for (const QByteArray& uri : uris)
        list = g_list_append(list, const_cast<char*>(uri.constData()));
    GError* failure = nullptr;
    qint64 first = 0;
    const gboolean started = g_desktop_app_info_launch_uris_as_manager_with_fds(
        info, list, context, G_SPAWN_SEARCH_PATH, &enterHome,
        keepsFolder ? nullptr : const_cast<char*>(home.constData()), &launched, &first, nothing,
        nothing, nothing, &failure);
    g_list_free(list);
    ::close(nothing);
    if (!started) {
        if (error)
            *error = failure ? utf8(failure->message) : QString();
        g_clear_error(&failure);
        return false;
    }
    if (pid)
        *pid = first;
    return true;
}

} // namespace velmora
