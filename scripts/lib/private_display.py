"""A private X display for scripts that run velmora as a user would: Xvfb
(its number chosen by Xvfb itself), a private session bus and openbox
running without any key or mouse binding of its own, so that Alt+Space
reaches the app. Used by scripts/bench-outside and the end-to-end checks in
scripts/e2e.

    display = Display(tmp)          # tmp: a folder for openbox's config
    env = dict(os.environ, DISPLAY=display.name,
               DBUS_SESSION_BUS_ADDRESS=display.bus_address)
    ...
    display.close()                 # ends the three processes it started
"""

import os
import subprocess
import time

# Openbox's own bindings take Alt+Space; it runs with none.
OPENBOX_CONFIG = ('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">'
                  '<keyboard></keyboard><mouse></mouse></openbox_config>\n')


class _LostDisplay(RuntimeError):
    """openbox could not open the display Xvfb named."""


class Display:
    """A private Xvfb with openbox and a private session bus. Raises
    RuntimeError when one of them does not come up within `deadline`
    seconds; what was started is ended again then."""

    def __init__(self, tmp, deadline=60.0, attempts=3):
        # A display number can be taken by another Xvfb starting at the same
        # moment on a busy machine; openbox then finds no display to open.
        # Such a start is ended and made again on a fresh number.
        for attempt in range(attempts):
            self.xvfb = self.bus = self.wm = None
            try:
                self._start(tmp, deadline)
                return
            except _LostDisplay:
                self.close()
                if attempt + 1 == attempts:
                    raise
            except BaseException:
                self.close()
                raise

    def _start(self, tmp, deadline):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        # Xvfb writes its number once it accepts clients; a read that ends
        # without it means Xvfb ended.
        number = b""
        with os.fdopen(read, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n"):
                piece = pipe.read(16)
                if not piece:
                    raise RuntimeError("Xvfb did not start")
                number += piece
        self.name = ":" + number.decode().strip()
        env = dict(os.environ, DISPLAY=self.name)
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        self.bus_address = self.bus.stdout.readline().decode().strip()
        if not self.bus_address:
            raise RuntimeError("the session bus did not start")
        config = os.path.join(tmp, "openbox.xml")
        with open(config, "w") as f:
            f.write(OPENBOX_CONFIG)
        log = os.path.join(tmp, "openbox.log")
        with open(log, "wb") as out:
            self.wm = subprocess.Popen(["openbox", "--sm-disable", "--config-file", config],
                                       env=env, stdout=out, stderr=subprocess.STDOUT)
        # The window manager is there once it names its check window on the
        # root window.
        end = time.monotonic() + deadline
        while "window id" not in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                text=True).stdout:
            if self.wm.poll() is not None:
                with open(log, errors="replace") as f:
                    said = f.read().strip()
                kind = _LostDisplay if "Failed to open the display" in said else RuntimeError
                raise kind("openbox ended at its start on %s: %s" % (self.name, said))
            if time.monotonic() > end:
                raise RuntimeError("openbox did not start within %.0f s" % deadline)
            time.sleep(0.05)

    def close(self):
        for process in (self.wm, self.bus, self.xvfb):
            if process is None or process.poll() is not None:
                continue
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if self.bus is not None and self.bus.stdout:
            self.bus.stdout.close()
