// Times what a user sees of velmora from outside the process, on the X
// display named by DISPLAY: it presses keys through XTest or runs a
// command, and watches the screen through XDamage (every drawing to any
// window lands on the root window's damage while no compositor runs) and
// the root window's map and unmap events.
//
//   velmora_probe press KEYSYM... [--quiet MS] [--timeout MS]
//       Presses the keys together (then releases them) and reports when the
//       first window was mapped, when the first large frame (a quarter of
//       the screen or more) was painted ("first_paint"), when a painting
//       first showed the grid's tiles ("tiles": a pixel on lines across the
//       middle of the screen lighter than the black desktop and the dark
//       panel over it, as a tile is from the first pose of its open motion
//       on), when the last painting was ("last_paint") before the screen was
//       still for MS milliseconds (default 1000), how long painting went on
//       after the first frame ("repaint"), and the area painted meanwhile
//       ("painted_mpx", megapixels). With PROBE_TRACE set, each damaged
//       rectangle and each painting's level on those lines go to the
//       standard error.
//   velmora_probe run [--quiet MS] [--timeout MS] -- COMMAND ARG...
//       The same for a started command (a cold start, a link toggle); the
//       command's exit is not waited for.
//   velmora_probe answer KEYSYM... --every MS --for MS
//       Presses the keys every MS milliseconds for a while and reports the
//       longest time until the screen answered a press (a map, an unmap or
//       any painting), from the first press answered on: until then a
//       press may reach no one (the program has not taken its hot key
//       yet), so each waits only MS and the next follows. "first_answer"
//       is when the screen first answered, from the first press.
//
// With --shot FILE, press and run also save the screen as it was right
// after the first large frame, as a PPM picture (to see what it showed).
// With --cpu PID (and --xcpu PID for the X server), press and run also report
// the CPU time (user plus system, all threads) that process used from the
// press until the last repaint ("cpu_ms", "xcpu_ms"): to the microsecond from
// each thread's own count, in whole clock ticks where a thread ended
// meanwhile.
//
// Each report is one line of "name=value" pairs, times in milliseconds;
// "first_paint=-1" means nothing large was painted before the timeout.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

typedef struct {
    Display* display;
    Window root;
    int damageEvent;
    Damage damage;
    long screenArea;
} Probe;

static int openProbe(Probe* p) {
    p->display = XOpenDisplay(NULL);
    if (!p->display) {
        fprintf(stderr, "velmora_probe: cannot open the display\n");
        return 0;
    }
    int damageError = 0, xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(p->display, &p->damageEvent, &damageError) ||
        !XTestQueryExtension(p->display, &xtestEvent, &xtestError, &major, &minor)) {
        fprintf(stderr, "velmora_probe: the display lacks XDamage or XTest\n");
        return 0;
    }
    p->root = DefaultRootWindow(p->display);
    XSelectInput(p->display, p->root, SubstructureNotifyMask);
    p->damage = XDamageCreate(p->display, p->root, XDamageReportRawRectangles);
    const int screen = DefaultScreen(p->display);
    p->screenArea =
        (long)DisplayWidth(p->display, screen) * (long)DisplayHeight(p->display, screen);
    XSync(p->display, False);
    return 1;
}

/// Drops every event queued so far.
static void drain(Probe* p) {
    XSync(p->display, False);
    while (XPending(p->display)) {
        XEvent event;
        XNextEvent(p->display, &event);
    }
}

static int keycodesOf(Probe* p, char** names, int count, KeyCode* codes) {
    for (int i = 0; i < count; ++i) {
        const KeySym sym = XStringToKeysym(names[i]);
        codes[i] = sym == NoSymbol ? 0 : XKeysymToKeycode(p->display, sym);
        if (!codes[i]) {
            fprintf(stderr, "velmora_probe: no key for %s\n", names[i]);
            return 0;
        }
    }
    return 1;
}

static void press(Probe* p, const KeyCode* codes, int count) {
    for (int i = 0; i < count; ++i)
        XTestFakeKeyEvent(p->display, codes[i], True, CurrentTime);
    for (int i = count - 1; i >= 0; --i)
        XTestFakeKeyEvent(p->display, codes[i], False, CurrentTime);
    XFlush(p->display);
}

/// Damage smaller than this many pixels (a caret, a cursor) does not count
/// as painting for the repaint time and the frames.
static const long kCaretArea = 1024;

/// Where --shot saves the screen after the first large frame, or NULL.
static const char* shotFile = NULL;

/// The processes whose CPU time is reported (--cpu, --xcpu), or 0.
static int cpuPid = 0, xcpuPid = 0;

/// CPU time (user plus system) process `pid` has used, in milliseconds, or -1:
/// counted in whole clock ticks (10 ms), and with the threads that ended.
static double tickMs(int pid) {
    if (pid <= 0)
        return -1;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char buffer[1024];
    const size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    buffer[n] = 0;
    // The name in parentheses may hold spaces: fields are counted after it.
    const char* p = strrchr(buffer, ')');
    unsigned long utime = 0, stime = 0;
    if (!p ||
        sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (double)(utime + stime) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
}

enum { kMaxThreads = 512 };

/// The CPU time of a process: in ticks, and each thread's own to the
/// nanosecond (/proc/PID/task/TID/schedstat).
typedef struct {
    double ticks; ///< ms, -1 when the process could not be read
    int threads;  ///< -1 when the threads could not be read (or too many)
    int tid[kMaxThreads];
    unsigned long long ns[kMaxThreads];
} CpuSample;

static void sampleCpu(int pid, CpuSample* s) {
    s->ticks = tickMs(pid);
    s->threads = -1;
    if (s->ticks < 0)
        return;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", pid);
    DIR* dir = opendir(path);
    if (!dir)
        return;
    int count = 0;
    for (struct dirent* e; (e = readdir(dir));) {
        const int tid = atoi(e->d_name);
        if (tid <= 0)
            continue;
        if (count == kMaxThreads) {
            count = -1;
            break;
        }
        char file[96];
        snprintf(file, sizeof file, "/proc/%d/task/%d/schedstat", pid, tid);
        FILE* f = fopen(file, "r");
        unsigned long long ns = 0;
        const int read = f && fscanf(f, "%llu", &ns) == 1;
        if (f)
            fclose(f);
        if (!read)
            continue; // ended meanwhile: the ticks count it
        s->tid[count] = tid;
        s->ns[count] = ns;
        ++count;
    }
    closedir(dir);
    s->threads = count;
}

/// Milliseconds of CPU between two samples: each thread's own time since
/// the first (all of it for a thread made since). Where a thread of the
/// first ended meanwhile, its last time is unknown: the ticks serve.
static double cpuBetween(const CpuSample* a, const CpuSample* b) {
    if (a->ticks < 0 || b->ticks < 0)
        return -1;
    if (a->threads < 0 || b->threads < 0)
        return b->ticks - a->ticks;
    unsigned long long ns = 0;
    int kept = 0;
    for (int j = 0; j < b->threads; ++j) {
        unsigned long long before = 0;
        for (int i = 0; i < a->threads; ++i)
            if (a->tid[i] == b->tid[j]) {
                before = a->ns[i];
                ++kept;
                break;
            }
        ns += b->ns[j] - before;
    }
    if (kept < a->threads)
        return b->ticks - a->ticks;
    return (double)ns / 1e6;
}

/// Saves the whole screen as a binary PPM.
static void saveScreen(Probe* p, const char* file) {
    const int screen = DefaultScreen(p->display);
    const int w = DisplayWidth(p->display, screen), h = DisplayHeight(p->display, screen);
    XImage* image =
        XGetImage(p->display, p->root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    FILE* out = image ? fopen(file, "wb") : NULL;
    if (out) {
        fprintf(out, "P6\n%d %d\n255\n", w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const unsigned char rgb[3] = {(unsigned char)((pixel >> 16) & 0xFF),
                                              (unsigned char)((pixel >> 8) & 0xFF),
                                              (unsigned char)(pixel & 0xFF)};
                fwrite(rgb, 1, 3, out);
            }
        fclose(out);
    }
    if (image)
        XDestroyImage(image);
}

/// The lines across the middle of the screen (from 3/16 to 12/16 of its
/// height) where the grid's tiles lie, and the brightest channel of each of
/// their pixels as the first large frame showed them: the panel's backdrop
/// alone, a dark gradient over the black desktop.
enum { kLines = 10 };
static unsigned char* backdrop = NULL;

/// How much lighter than the backdrop a pixel must be, in one of its
/// channels, to be a tile's, and how many such pixels make the tiles shown:
/// the icons and names are coloured and light, so a tile shows from about a
/// twentieth of its opacity on, as the first pose of its open motion has it.
static const int kTileStep = 10;
static const int kTilePixels = 16;
/// A first frame this bright somewhere on the lines already shows tiles.
static const int kBrightLevel = 96;

/// Reads the lines into `levels` (kLines × the screen's width, the brightest
/// channel of each pixel); false when the screen could not be read.
static int readMiddle(Probe* p, unsigned char* levels) {
    const int screen = DefaultScreen(p->display);
    const int w = DisplayWidth(p->display, screen), h = DisplayHeight(p->display, screen);
    for (int k = 0; k < kLines; ++k) {
        XImage* line =
            XGetImage(p->display, p->root, 0, h * (k + 3) / 16, (unsigned)w, 1, AllPlanes, ZPixmap);
        if (!line)
            return 0;
        for (int x = 0; x < w; ++x) {
            const unsigned long pixel = XGetPixel(line, x, 0);
            const int r = (int)((pixel >> 16) & 0xFF), g = (int)((pixel >> 8) & 0xFF),
                      b = (int)(pixel & 0xFF);
            levels[k * w + x] = (unsigned char)(r > g ? (r > b ? r : b) : (g > b ? g : b));
        }
        XDestroyImage(line);
    }
    return 1;
}

/// Whether the lines show the tiles now: at the first large frame (`first`)
/// when they are bright already, later when enough pixels are lighter than
/// that frame showed them. `level` gets the brightest channel on the lines.
static int showsTiles(Probe* p, int first, int* level) {
    const int screen = DefaultScreen(p->display);
    const long size = (long)kLines * DisplayWidth(p->display, screen);
    if (!backdrop)
        backdrop = malloc((size_t)size);
    unsigned char* now = first ? backdrop : malloc((size_t)size);
    int shows = 0;
    *level = 0;
    if (now && readMiddle(p, now)) {
        long lighter = 0;
        for (long i = 0; i < size; ++i) {
            if (now[i] > *level)
                *level = now[i];
            if (!first && now[i] >= backdrop[i] + kTileStep)
                ++lighter;
        }
        shows = first ? *level >= kBrightLevel : lighter >= kTilePixels;
    }
    if (now != backdrop)
        free(now);
    return shows;
}

typedef struct {
    double map;        ///< first map after the start, or -1
    double unmap;      ///< first unmap after the start, or -1
    double firstAny;   ///< first damage of any size, or -1
    double firstPaint; ///< first damage of a quarter of the screen or more, or -1
    double tiles;      ///< first painting after which the middle shows the tiles, or -1
    double lastPaint;  ///< last damage before the screen was still
    int frames;        ///< damage bursts (rectangles less than 2 ms apart are one)
    double pixels;     ///< area of all damage from the first large frame on
    double cpu;        ///< CPU time of --cpu's process from the start to the last paint, or -1
    double xcpu;       ///< the same for --xcpu's process
} Seen;

/// Watches from `start` until the screen was still for `quietMs` after the
/// first answer, or until `timeoutMs` passed. With `firstOnly`, returns at
/// the first answer of any kind.
static Seen watch(Probe* p, double start, double quietMs, double timeoutMs, int firstOnly) {
    Seen seen = {-1, -1, -1, -1, -1, -1, 0, 0, -1, -1};
    const int trace = getenv("PROBE_TRACE") != NULL;
    int backdropRead = 0; // the lines at the first large frame
    double lastRect = -1;
    // Samples are large: kept for the whole run.
    static CpuSample cpuAtStart, xcpuAtStart, cpuNow;
    sampleCpu(cpuPid, &cpuAtStart);
    sampleCpu(xcpuPid, &xcpuAtStart);
    const int fd = ConnectionNumber(p->display);
    for (;;) {
        int painted = 0;
        double paintedAt = -1;
        while (XPending(p->display)) {
            XEvent event;
            XNextEvent(p->display, &event);
            const double at = nowMs() - start;
            if (event.type == MapNotify && seen.map < 0) {
                seen.map = at;
            } else if (event.type == UnmapNotify && seen.unmap < 0) {
                seen.unmap = at;
            } else if (event.type == p->damageEvent + XDamageNotify) {
                const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&event;
                const long area = (long)d->area.width * d->area.height;
                if (trace)
                    fprintf(stderr, "damage at %.1f: %dx%d at %d,%d\n", at, d->area.width,
                            d->area.height, d->area.x, d->area.y);
                if (seen.firstAny < 0)
                    seen.firstAny = at;
                painted = 1;
                paintedAt = at;
                if (seen.firstPaint < 0 && area * 4 >= p->screenArea) {
                    seen.firstPaint = at;
                    if (shotFile)
                        saveScreen(p, shotFile);
                }
                // A text caret blinking is no repaint of the view.
                if (area < kCaretArea)
                    continue;
                const int newFrame = lastRect < 0 || at - lastRect > 2;
                if (newFrame)
                    ++seen.frames;
                if (seen.firstPaint >= 0)
                    seen.pixels += (double)area;
                lastRect = at;
                seen.lastPaint = at;
                // Once a frame: the frame was painted before it was sent.
                if (newFrame && cpuPid > 0) {
                    sampleCpu(cpuPid, &cpuNow);
                    seen.cpu = cpuBetween(&cpuAtStart, &cpuNow);
                }
                if (newFrame && xcpuPid > 0) {
                    sampleCpu(xcpuPid, &cpuNow);
                    seen.xcpu = cpuBetween(&xcpuAtStart, &cpuNow);
                }
            }
        }
        if (painted && seen.firstPaint >= 0 && (seen.tiles < 0 || trace)) {
            int level = 0;
            const int shows = showsTiles(p, !backdropRead, &level);
            backdropRead = 1;
            if (trace)
                fprintf(stderr, "paint at %.1f: middle level %d%s\n", paintedAt, level,
                        shows ? ", tiles" : "");
            if (seen.tiles < 0 && shows)
                seen.tiles = paintedAt;
        }
        const double at = nowMs() - start;
        const int answered = seen.map >= 0 || seen.unmap >= 0 || seen.firstAny >= 0;
        if (firstOnly && answered)
            return seen;
        const double since = lastRect >= 0 ? lastRect : (seen.map >= 0 ? seen.map : -1);
        if (!firstOnly && seen.firstPaint >= 0 && since >= 0 && at - since >= quietMs)
            return seen;
        if (at >= timeoutMs)
            return seen;
        double wait = timeoutMs - at;
        if (!firstOnly && since >= 0 && quietMs - (at - since) < wait)
            wait = quietMs - (at - since);
        struct pollfd pfd = {fd, POLLIN, 0};
        poll(&pfd, 1, wait < 1 ? 1 : (int)wait);
    }
}

static void report(const Seen* s) {
    printf("map=%.1f first_paint=%.1f tiles=%.1f last_paint=%.1f repaint=%.1f frames=%d "
           "painted_mpx=%.1f unmap=%.1f cpu_ms=%.1f xcpu_ms=%.1f\n",
           s->map, s->firstPaint, s->tiles, s->firstPaint >= 0 ? s->lastPaint : -1.0,
           s->firstPaint >= 0 ? s->lastPaint - s->firstPaint : -1.0, s->frames, s->pixels / 1e6,
           s->unmap, s->cpu, s->xcpu);
    fflush(stdout);
}

static double option(int* argc, char** argv, const char* name, double fallback) {
    for (int i = 0; i + 1 < *argc; ++i) {
        if (strcmp(argv[i], name) == 0) {
            const double value = atof(argv[i + 1]);
            // The list's closing null moves too: a started command gets
            // exactly the arguments after "--".
            memmove(argv + i, argv + i + 2, sizeof(char*) * (size_t)(*argc - i - 1));
            *argc -= 2;
            return value;
        }
    }
    return fallback;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: velmora_probe press KEYSYM... | run -- COMMAND... | answer "
                        "KEYSYM... --every MS --for MS\n");
        return 2;
    }
    signal(SIGCHLD, SIG_IGN); // started commands are not waited for
    const char* mode = argv[1];
    int rest = argc - 2;
    char** args = argv + 2;
    const double quiet = option(&rest, args, "--quiet", 1000);
    const double timeout = option(&rest, args, "--timeout", 10000);
    const double every = option(&rest, args, "--every", 250);
    const double total = option(&rest, args, "--for", 5000);
    cpuPid = (int)option(&rest, args, "--cpu", 0);
    xcpuPid = (int)option(&rest, args, "--xcpu", 0);
    for (int i = 0; i + 1 < rest; ++i) {
        if (strcmp(args[i], "--shot") == 0) {
            shotFile = args[i + 1];
            memmove(args + i, args + i + 2, sizeof(char*) * (size_t)(rest - i - 1));
            rest -= 2;
            break;
        }
    }
    Probe p;
    if (!openProbe(&p))
        return 1;

    if (strcmp(mode, "press") == 0 || strcmp(mode, "answer") == 0) {
        KeyCode codes[8];
        if (rest < 1 || rest > 8 || !keycodesOf(&p, args, rest, codes))
            return 2;
        if (strcmp(mode, "press") == 0) {
            drain(&p);
            const double start = nowMs();
            press(&p, codes, rest);
            const Seen seen = watch(&p, start, quiet, timeout, 0);
            report(&seen);
            return 0;
        }
        double longest = 0, sum = 0, firstAnswer = -1;
        int presses = 0, unanswered = 0;
        const double begin = nowMs();
        while (nowMs() - begin < total) {
            drain(&p);
            const double start = nowMs();
            press(&p, codes, rest);
            const int started = firstAnswer >= 0;
            const Seen seen = watch(&p, start, quiet, started ? timeout : every, 1);
            double answer = -1;
            const double candidates[] = {seen.map, seen.unmap, seen.firstAny};
            for (int i = 0; i < 3; ++i)
                if (candidates[i] >= 0 && (answer < 0 || candidates[i] < answer))
                    answer = candidates[i];
            fprintf(stderr, "press at %.0f: %s %.1f\n", start - begin,
                    answer < 0 ? "unanswered" : "answered", answer);
            if (!started) {
                if (answer < 0)
                    continue; // perhaps nothing holds the hot key yet
                firstAnswer = start - begin + answer;
            }
            ++presses;
            if (answer < 0) {
                ++unanswered;
                answer = timeout;
            }
            sum += answer;
            if (answer > longest)
                longest = answer;
            const double left = every - (nowMs() - start);
            if (left > 0)
                usleep((useconds_t)(left * 1000));
        }
        printf("presses=%d first_answer=%.1f longest_answer=%.1f mean_answer=%.1f "
               "unanswered=%d\n",
               presses, firstAnswer, longest, presses ? sum / presses : 0.0, unanswered);
        return 0;
    }

    if (strcmp(mode, "run") == 0) {
        int i = 0;
        while (i < rest && strcmp(args[i], "--") != 0)
            ++i;
        if (i + 1 >= rest)
            return 2;
        char** command = args + i + 1;
        drain(&p);
        const double start = nowMs();
        const pid_t child = fork();
        if (child == 0) {
            // The command outlives the probe: it must not hold the probe's
            // output open. Its own output goes to PROBE_LOG when set.
            const char* log = getenv("PROBE_LOG");
            const int out = open(log ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
                close(out);
            }
            execvp(command[0], command);
            _exit(127);
        }
        if (child < 0)
            return 1;
        const Seen seen = watch(&p, start, quiet, timeout, 0);
        printf("pid=%d ", (int)child);
        report(&seen);
        return 0;
    }
    fprintf(stderr, "velmora_probe: unknown mode %s\n", mode);
    return 2;
}
