"""Runs the real cubewell binary under a private Xvfb, the way a person uses it.

Usage from a program test (tests/program/test_*.py, run with CUBEWELL_BIN and
CUBEWELL_SOURCE set; CTest does that):

    from harness import CubewellRun

    with CubewellRun(data={"res.dat": "800\\n600\\n"}) as run:
        run.wait_for_window()              # the window is mapped and has focus
        run.hold_key("Down")               # keydown, two frames, keyup, two frames
        shot = run.wait_for_frames()       # a screenshot once a few more frames are drawn
        r, g, b = shot.pixel(10, 20)       # window coordinates
        run.close_window()                 # like a window manager's close button
        status = run.wait_exit()
    print(run.stdout, run.stderr)          # everything the program wrote
    # run.path("log.txt"), run.path("data/settings.dat"): files it left behind

What each run gets:
- a scratch working directory holding a copy of the project's data/; the
  `data` argument maps a file name to new contents (str or bytes) or to None
  to remove the file; `files` does the same for paths relative to the working
  directory itself (e.g. a stale "log.txt"); `links` maps such a path to the
  target of a symbolic link made there instead (e.g. "/dev/zero");
- its own Xvfb (1280x1024x24, black root window, no window manager), so
  tests never share a display; `display=False` starts the program with no
  display at all;
- the environment of the test, minus any display or SDL driver settings,
  plus DISPLAY and SDL_AUDIODRIVER=dummy; `env` adds to it (None removes a
  variable), e.g. env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path};
- with `file_size_limit` a disk that is full for the program: no file it
  writes grows beyond that many bytes (RLIMIT_FSIZE; a longer write fails
  with EFBIG). Its output then reaches the capture files through pipes, which
  the limit does not touch;
- the arguments `args` (["--nofullscreen"] unless given);
- `command`, when given, runs in place of the binary: a list, the program
  and any arguments of its own, to which `args` are added (e.g. an installed
  launcher, or a launcher behind a tool that changes the user); `cwd` makes
  the program start in another working directory than the scratch one (which
  then holds only the captured output);
- standard output and standard error captured whole in files (run.stdout,
  run.stderr read them back, as text).

A game controller: with `pads` set to a number (0 included), the virtual pad
library CTest names in CUBEWELL_VIRTUAL_PAD_LIB (tests/program/virtual_pad.c)
is preloaded beside the probe and plugs that many SDL2 virtual game
controllers in when the program starts its joystick subsystem; run.pad(n)
drives pad n (0 to 3):

    with CubewellRun(pads=1, env={"SDL12COMPAT_USE_GAME_CONTROLLERS": "1"}) as run:
        run.wait_for_window()
        pad = run.pad(0)
        pad.press("a")              # down until two frames are drawn, then up, two more
        pad.hold("dpleft"); ...; pad.release("dpleft")
        pad.push_stick("leftx", -32768); pad.center("leftx")
        pad.detach(); pad.attach()  # pulled out (whatever it holds), plugged in

Each call returns once the library has set the state and the program has
drawn two frames since: SDL2 reads a pad's state once an update, so a state
that lasts less than a frame may never be seen. What the program sees of
the pads (when it finds one plugged in later, what a pulled one leaves,
the two layouts) is written at the top of virtual_pad.c.

Leaving the `with` block kills the program if it still runs, stops Xvfb and
removes the scratch directory (set CUBEWELL_KEEP_SCRATCH=1 to keep it; its
path is printed).

How the harness waits: never for a number of seconds, always for a condition
it polls (the window, a picture, a file, the exit, a number of frames drawn).
The probe CTest names in CUBEWELL_PROBE is preloaded into the program and
counts its buffer swaps, so that a held key lasts until the program has drawn
two frames since the press, whatever a frame costs on this machine. Each wait
has one generous deadline, only there so that a broken program fails instead
of hanging; on expiry HarnessError says what was awaited and what was seen
instead. Every deadline is multiplied by the time factor: the product of
CUBEWELL_BUILD_TIME_FACTOR (set by CTest, larger in the sanitized build) and
CUBEWELL_TEST_TIME_FACTOR (1 unless a slow machine raises it).
"""

import ctypes
import ctypes.util
import os
import resource
import select
import shutil
import signal
import stat
import struct
import subprocess
import tempfile
import threading
import time

SCREEN = "1280x1024x24"
# Frames a held key lasts and the program draws after its release: the first
# swap after a press may end a frame that began before the event arrived, the
# second ends one that began after it.
KEY_FRAMES = 2
POLL_SECONDS = 0.05


class HarnessError(Exception):
    pass


def _factor(name):
    value = os.environ.get(name, "")
    try:
        return max(float(value), 1.0) if value else 1.0
    except ValueError:
        raise HarnessError("%s=%r is not a number" % (name, value))


def time_factor():
    """How much longer than on a quiet machine every deadline may be: the
    build's factor (CTest sets it; the sanitizers slow everything down) times
    the one a person sets for a slow or busy machine."""
    return _factor("CUBEWELL_BUILD_TIME_FACTOR") * _factor("CUBEWELL_TEST_TIME_FACTOR")


def scaled(seconds):
    """A deadline of so many seconds on a quiet machine, for this one."""
    return seconds * time_factor()


def wait_until(awaited, condition, seconds, seen=None, gone=None):
    """Polls condition() until it returns something true, and returns that.

    awaited names what is awaited, for the message; seconds is the deadline
    on a quiet machine (scaled here); seen(), when given, describes what was
    there instead; gone(), when given, returns a reason to stop waiting at
    once (say, the program ended) or None. Raises HarnessError on expiry."""
    limit = scaled(seconds)
    deadline = time.monotonic() + limit
    while True:
        result = condition()
        if result:
            return result
        reason = gone() if gone else None
        if reason or time.monotonic() > deadline:
            instead = seen() if seen else "nothing else"
            raise HarnessError("waited %s for %s; %s; seen instead: %s"
                               % ("%.0f s" % (time.monotonic() - deadline + limit), awaited,
                                  reason or "the deadline of %.0f s passed" % limit, instead))
        time.sleep(POLL_SECONDS)


def _source_dir():
    return os.environ.get("CUBEWELL_SOURCE") or os.path.abspath(
        os.path.join(os.path.dirname(__file__), "..", ".."))


def _binary():
    binary = os.environ.get("CUBEWELL_BIN")
    if not binary:
        raise HarnessError("CUBEWELL_BIN is not set: run the program tests through ctest")
    return binary


def _copy(pipe, out):
    """Copies what the program writes to a pipe into its capture file."""
    while True:
        chunk = os.read(pipe.fileno(), 65536)
        if not chunk:
            break
        out.write(chunk)
        out.flush()
    pipe.close()


class Screenshot:
    """A screenshot of the whole screen; pixel() takes window coordinates."""

    def __init__(self, width, height, rgb, origin=(0, 0)):
        self.width = width
        self.height = height
        self.rgb = rgb
        self.origin = origin

    @classmethod
    def from_xwd(cls, data, origin=(0, 0)):
        """A screenshot from xwd's output, or None in a layout this does not
        read: it reads the one Xvfb gives at depth 24 (blue, green, red in
        three or four bytes a pixel, little-endian), whose pixel values a
        DirectColor visual's colour map may translate."""
        if len(data) < 100:
            return None
        (header_size, _version, _format, _depth, width, height, _xoffset, byte_order,
         _unit, _bit_order, _pad, bits, line, visual_class, red, green, blue, _rgb_bits,
         _entries, colours) = struct.unpack(">20I", data[:80])
        step = bits // 8
        start = header_size + colours * 12
        if (byte_order != 0 or bits not in (24, 32) or (red, green, blue) != (0xFF0000, 0xFF00, 0xFF)
                or line < width * step or len(data) < start + line * height):
            return None
        tables = [None] * 3
        if visual_class == 5 and colours >= 256:  # DirectColor: each field indexes the map
            entries = [struct.unpack(">IHHH", data[header_size + 12 * i:header_size + 12 * i + 10])
                       for i in range(256)]
            tables = [bytes(entry[c] >> 8 for entry in entries) for c in (1, 2, 3)]
        pixels = data[start:start + line * height]
        if line != width * step:
            pixels = b"".join(pixels[y * line:y * line + width * step] for y in range(height))
        rgb = bytearray(width * height * 3)
        for channel, offset in enumerate((2, 1, 0)):
            values = pixels[offset::step]
            if tables[channel] is not None:
                values = values.translate(tables[channel])
            rgb[channel::3] = values
        return cls(width, height, bytes(rgb), origin)

    @classmethod
    def from_ppm(cls, data, origin=(0, 0)):
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise HarnessError("not an 8-bit binary PPM: %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        pixels = data[pos + 1:pos + 1 + width * height * 3]
        return cls(width, height, pixels, origin)

    def pixel(self, x, y):
        """(r, g, b) at window coordinates x, y (0, 0 is the window's top left)."""
        sx, sy = x + self.origin[0], y + self.origin[1]
        if not (0 <= sx < self.width and 0 <= sy < self.height):
            raise HarnessError("pixel %d,%d lies outside the screen" % (x, y))
        i = (sy * self.width + sx) * 3
        return tuple(self.rgb[i:i + 3])

    def region_colours(self, x, y, width, height):
        """The set of colours in a rectangle of window coordinates."""
        return {self.pixel(x + dx, y + dy) for dy in range(height) for dx in range(width)}


class Xvfb:
    """A private X server on a free display number, stopped by stop()."""

    def __init__(self, screen=SCREEN):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
             "-nolisten", "tcp", "-noreset", "-br"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        # Xvfb writes the display number once it accepts connections.
        number = b""
        limit = scaled(30)
        deadline = time.monotonic() + limit
        with os.fdopen(read_end, "rb", buffering=0) as reader:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([reader], [], [], left)[0]:
                    break
                chunk = reader.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            status = self.process.poll()
            self.stop()
            raise HarnessError("waited %.0f s for Xvfb to report its display; seen instead: %s"
                               % (limit, "it ended with status %s" % status
                                  if status is not None else "no number"))
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=scaled(10))
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


def send_wm_delete(display, window):
    """Asks the window to close the way a window manager's close button does:
    a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW (the window is not
    destroyed; the program decides what to do)."""
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_long, ctypes.POINTER(_XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise HarnessError("cannot open display " + display)
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.send_event = 1
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event)):
            raise HarnessError("XSendEvent failed")
        xlib.XFlush(connection)
    finally:
        xlib.XCloseDisplay(connection)


class CubewellRun:
    """One run of the program in a scratch directory; use it as a context manager."""

    def __init__(self, args=("--nofullscreen",), data=None, env=None, display=True,
                 screen=SCREEN, files=None, command=None, cwd=None, links=None,
                 file_size_limit=None, pads=None):
        self.args = list(args)
        self.command = list(command) if command else None
        self.cwd = cwd
        self.files = {os.path.join("data", name): value for name, value in (data or {}).items()}
        self.files.update(files or {})
        self.links = dict(links or {})
        self.counter_dir = None
        self.file_size_limit = file_size_limit
        self._copiers = []
        self.extra_env = env or {}
        self.want_display = display
        self.screen = screen
        self.xvfb = None
        self.process = None
        self.window = None
        self.scratch = None
        self.returncode = None
        self.start_pads = pads
        self._pads = {}
        self._pad_fifo = None
        self._pad_sent = 0

    # ---- life cycle -------------------------------------------------------

    def __enter__(self):
        try:
            self._make_scratch()
            if self.want_display:
                self.xvfb = Xvfb(self.screen)
            self.start()
        except BaseException:
            self.cleanup()
            raise
        return self

    def __exit__(self, *exc):
        self.cleanup()
        return False

    def _make_scratch(self):
        self.scratch = tempfile.mkdtemp(prefix="cubewell-run-")
        if self.cwd:
            return
        source_data = os.path.join(_source_dir(), "data")
        target = os.path.join(self.scratch, "data")
        if os.path.isdir(source_data):
            shutil.copytree(source_data, target)
        else:
            os.mkdir(target)
        for name, contents in self.files.items():
            path = os.path.join(self.scratch, name)
            if contents is None:
                if os.path.lexists(path):
                    os.remove(path)
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            mode = "wb" if isinstance(contents, bytes) else "w"
            with open(path, mode) as out:
                out.write(contents)
        for name, target in self.links.items():
            path = os.path.join(self.scratch, name)
            if os.path.lexists(path):
                os.remove(path)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            os.symlink(target, path)

    def _make_frame_counter(self, probe):
        """The file the probe counts swaps in, and a copy of the probe. Both
        live apart from the scratch directory, open to anyone, since the
        program may run as another user, who may not reach the build."""
        self.counter_dir = tempfile.mkdtemp(prefix="cubewell-frames-")
        os.chmod(self.counter_dir, 0o755)
        self.counter = os.path.join(self.counter_dir, "frames")
        with open(self.counter, "wb") as f:
            f.write(bytes(8))
        os.chmod(self.counter, 0o666)
        self.probe = self._shared_copy(probe)

    def _shared_copy(self, library):
        copy = os.path.join(self.counter_dir, os.path.basename(library))
        shutil.copyfile(library, copy)
        os.chmod(copy, 0o755)
        return copy

    def _make_pad_channel(self):
        """The virtual pad library's copy, its command FIFO (held open here
        for reading and writing, so neither side ever waits for the other to
        open it) and its log of answers, beside the frame counter."""
        library = os.environ.get("CUBEWELL_VIRTUAL_PAD_LIB")
        if not library:
            raise HarnessError("CUBEWELL_VIRTUAL_PAD_LIB names no virtual pad library "
                               "(run the program tests through ctest)")
        if self.counter_dir is None:
            self.counter_dir = tempfile.mkdtemp(prefix="cubewell-frames-")
            os.chmod(self.counter_dir, 0o755)
        self.pad_library = self._shared_copy(library)
        self.pad_commands = os.path.join(self.counter_dir, "pad-commands")
        self.pad_log = os.path.join(self.counter_dir, "pad-log")
        os.mkfifo(self.pad_commands, 0o666)
        with open(self.pad_log, "w"):
            pass
        os.chmod(self.pad_log, 0o666)
        self._pad_fifo = os.open(self.pad_commands, os.O_RDWR | os.O_NONBLOCK)

    def environment(self):
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                     "XAUTHORITY"):
            env.pop(name, None)
        if self.xvfb:
            env["DISPLAY"] = self.xvfb.display
        env["SDL_AUDIODRIVER"] = "dummy"
        for name, value in self.extra_env.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def program_environment(self):
        """The program's environment: the one above with the frame-counting
        probe preloaded, unless the test preloads something of its own, and
        with `pads`, the virtual pad library after either."""
        env = self.environment()
        preload = []
        probe = os.environ.get("CUBEWELL_PROBE")
        if probe and "LD_PRELOAD" not in self.extra_env:
            if self.counter_dir is None:
                self._make_frame_counter(probe)
            preload.append(self.probe)
            env["CUBEWELL_FRAME_COUNT"] = self.counter
        if self.start_pads is not None:
            if self._pad_fifo is None:
                self._make_pad_channel()
            preload = [p for p in env.get("LD_PRELOAD", "").split(":") if p] + preload
            preload.append(self.pad_library)
            env["CUBEWELL_VIRTUAL_PAD"] = self.pad_commands
            env["CUBEWELL_VIRTUAL_PAD_LOG"] = self.pad_log
            env["CUBEWELL_VIRTUAL_PADS"] = str(self.start_pads)
        if preload:
            env["LD_PRELOAD"] = ":".join(preload)
            # The libraries are built without the sanitizers; their runtime
            # would otherwise refuse to come second in a sanitized program.
            asan = env.get("ASAN_OPTIONS", "")
            env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"
        return env

    def start(self):
        self._stdout = open(os.path.join(self.scratch, ".stdout"), "wb")
        self._stderr = open(os.path.join(self.scratch, ".stderr"), "wb")
        command = (self.command or [_binary()]) + self.args
        cwd = self.cwd or self.scratch
        env = self.program_environment()
        if self.file_size_limit is None:
            self.process = subprocess.Popen(
                command, cwd=cwd, env=env,
                stdin=subprocess.DEVNULL, stdout=self._stdout, stderr=self._stderr)
            return
        limit = self.file_size_limit

        def full_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE,
                               (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

        self.process = subprocess.Popen(
            command, cwd=cwd, env=env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            preexec_fn=full_disk)
        for pipe, out in ((self.process.stdout, self._stdout),
                          (self.process.stderr, self._stderr)):
            copier = threading.Thread(target=_copy, args=(pipe, out), daemon=True)
            copier.start()
            self._copiers.append(copier)

    def wait_exit(self, timeout=20):
        """Waits for the program to end (timeout: the deadline on a quiet
        machine); returns its exit status."""
        wait_until("the program to end", lambda: self.process.poll() is not None, timeout,
                   seen=lambda: "it still runs; %s; the last of its standard error: %r"
                   % (self._frames_seen(), self.stderr[-300:]))
        self.returncode = self.process.wait()
        self._join_copiers()
        return self.returncode

    def _join_copiers(self):
        for copier in self._copiers:
            copier.join(timeout=scaled(10))
        self._copiers = []

    # ---- frames drawn ------------------------------------------------------

    def frames(self):
        """How many frames the program has drawn so far (buffer swaps), or
        None without the probe."""
        if self.counter_dir is None:
            return None
        with open(self.counter, "rb") as f:
            return int.from_bytes(f.read(8), "little")

    def _frames_seen(self):
        count = self.frames()
        return "no frame counter" if count is None else "%d frames drawn" % count

    def why_ended(self):
        """Why waiting for the running program is over: None while it runs."""
        if self.running():
            return None
        return "the program ended (status %s; standard error: %r)" % (
            self.process.returncode, self.stderr[-300:])

    def wait_frames(self, count=KEY_FRAMES, timeout=30, or_exit=False):
        """Waits until the program has drawn count more frames than now; with
        or_exit, the program's end ends the wait too."""
        start = self.frames()
        if start is None:
            raise HarnessError("no frame counter: CUBEWELL_PROBE names no probe to preload "
                               "(run the program tests through ctest)")
        wait_until("%d more frames after frame %d" % (count, start),
                   lambda: self.frames() >= start + count or (or_exit and not self.running()),
                   timeout, seen=self._frames_seen, gone=self.why_ended)

    def peak_memory_mb(self):
        """The most memory the running program has held in RAM so far
        (VmHWM), in MiB."""
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        raise HarnessError("no VmHWM for the program")

    def running(self):
        return self.process is not None and self.process.poll() is None

    def cleanup(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        self._join_copiers()
        for stream in (getattr(self, "_stdout", None), getattr(self, "_stderr", None)):
            if stream:
                stream.close()
        if self.process is not None:
            self._captured = (self._read(".stdout"), self._read(".stderr"))
        if self.xvfb:
            self.xvfb.stop()
            self.xvfb = None
        if self._pad_fifo is not None:
            os.close(self._pad_fifo)
            self._pad_fifo = None
        if self.counter_dir:
            shutil.rmtree(self.counter_dir, ignore_errors=True)
        if self.scratch and os.path.isdir(self.scratch):
            if os.environ.get("CUBEWELL_KEEP_SCRATCH"):
                print("scratch directory kept:", self.scratch)
            else:
                shutil.rmtree(self.scratch, ignore_errors=True)

    # ---- game controllers ----------------------------------------------------

    def pad(self, slot=0):
        """The virtual game controller in slot 0 to 3 (see VirtualPad); the
        run must have been made with `pads`."""
        if self.start_pads is None:
            raise HarnessError("no virtual pads in this run: make it with pads=N")
        if not 0 <= slot < PAD_SLOTS:
            raise HarnessError("pad %r: the virtual pads are 0 to %d" % (slot, PAD_SLOTS - 1))
        return self._pads.setdefault(slot, VirtualPad(self, slot))

    def pad_command(self, command, timeout=30):
        """Sends one line to the virtual pad library (its commands are listed
        in virtual_pad.c) and waits until the library has carried it out;
        raises HarnessError with the library's reason if it refused. No wait
        for frames: VirtualPad's calls add that."""
        if self._pad_fifo is None:
            raise HarnessError("no virtual pads in this run: make it with pads=N")
        if "\n" in command:
            raise HarnessError("one command a line: %r" % command)
        os.write(self._pad_fifo, (command + "\n").encode())
        self._pad_sent += 1
        number = "%d " % self._pad_sent
        answers = []

        def answered():
            with open(self.pad_log) as log:
                answers[:] = [line.rstrip("\n") for line in log]
            return any(line.startswith(number) for line in answers)

        wait_until("the virtual pad to carry out %r" % command, answered, timeout,
                   gone=self.why_ended,
                   seen=lambda: "its last answers: %r" % answers[-3:] if answers else
                   "no answer yet (has the program started its joystick subsystem?)")
        answer = [line for line in answers if line.startswith(number)][0]
        if not answer.startswith(number + "ok "):
            raise HarnessError("the virtual pad refused: " + answer[len(number):])

    # ---- what the program wrote ------------------------------------------

    def _read(self, name):
        try:
            with open(os.path.join(self.scratch, name), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    @property
    def stdout(self):
        if self.scratch and os.path.isdir(self.scratch):
            return self._read(".stdout")
        return self._captured[0]

    @property
    def stderr(self):
        if self.scratch and os.path.isdir(self.scratch):
            return self._read(".stderr")
        return self._captured[1]

    def path(self, relative):
        """A path in the scratch working directory (valid inside the with block)."""
        return os.path.join(self.scratch, relative)

    # ---- the window --------------------------------------------------------

    def xdotool(self, *args, check=True):
        command = ["xdotool"] + [str(a) for a in args]
        try:
            result = subprocess.run(command, env=self.environment(), capture_output=True,
                                    text=True, timeout=scaled(30))
        except subprocess.TimeoutExpired:
            raise HarnessError("%s did not end within %.0f s" % (" ".join(command), scaled(30)))
        if check and result.returncode != 0:
            raise HarnessError("xdotool %s failed: %s" % (" ".join(map(str, args)),
                                                          result.stderr.strip()))
        return result.stdout

    def wait_for_window(self, timeout=30):
        """Waits until the program's window is mapped, then gives it the keyboard
        focus and puts the pointer over it. Returns the X window id."""
        def find():
            return self.xdotool("search", "--onlyvisible", "--pid", self.process.pid,
                                check=False).split()

        found = wait_until("the program's window to be mapped", find, timeout,
                           seen=lambda: "no visible window of process %d" % self.process.pid,
                           gone=self.why_ended)
        self.window = int(found[-1])
        self._focus()
        return self.window

    def _focus(self):
        # Without a window manager nobody hands out the focus: take it, and put
        # the pointer over the window for servers that follow the pointer.
        self.xdotool("windowfocus", "--sync", self.window, check=False)
        x, y, width, height = self.geometry()
        self.xdotool("mousemove", x + width // 2, y + height // 2)

    def geometry(self):
        """(x, y, width, height) of the program's window on the screen."""
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", self.window).splitlines():
            name, _, value = line.partition("=")
            values[name] = value
        return (int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                int(values["HEIGHT"]))

    def hold_key(self, key, seconds=None):
        """Holds a key (an X keysym name such as "Left", "space", "Return",
        "Escape", "q") until the program has drawn two frames since the
        press, releases it, and waits for two more frames, so that the next
        key is a new press. (seconds is no longer used: the hold counts
        frames, whatever a frame costs.) A key that ends the program ends
        the wait; whatever the test waits for next finds it ended."""
        self.key_down(key)
        self.wait_frames(KEY_FRAMES, or_exit=True)
        self.key_up(key)
        self.wait_frames(KEY_FRAMES, or_exit=True)

    def key_down(self, key):
        self.xdotool("keydown", key)

    def key_up(self, key):
        self.xdotool("keyup", key)

    def resize(self, width, height):
        self.xdotool("windowsize", "--sync", self.window, width, height, check=False)

    def close_window(self):
        """Presses the window manager's close button (WM_DELETE_WINDOW)."""
        send_wm_delete(self.xvfb.display, self.window)

    # ---- pictures ------------------------------------------------------------

    def _capture(self, command, given=None):
        """One bounded run of a capture tool; its output, or None when it
        failed or did not end in time (the caller tries again)."""
        try:
            result = subprocess.run(command, input=given, capture_output=True,
                                    timeout=scaled(20))
        except subprocess.TimeoutExpired:
            self._capture_trouble = "%s did not end within %.0f s" % (command[0], scaled(20))
            return None
        if result.returncode != 0:
            self._capture_trouble = "%s failed: %s" % (
                command[0], result.stderr.decode(errors="replace").strip())
            return None
        return result.stdout

    def screenshot(self, attempts=3):
        """The whole screen now, addressed in the window's coordinates. Each
        attempt is bounded; a failed or stuck one is tried again."""
        self._capture_trouble = ""
        for _ in range(attempts):
            xwd = self._capture(["xwd", "-root", "-silent", "-display", self.xvfb.display])
            if xwd is None:
                continue
            origin = self.geometry()[:2] if self.window else (0, 0)
            shot = Screenshot.from_xwd(xwd, origin)
            if shot is not None:
                return shot
            ppm = self._capture(["convert", "xwd:-", "ppm:-"], xwd)
            if ppm is not None:
                return Screenshot.from_ppm(ppm, origin)
        raise HarnessError("no screenshot in %d attempts; the last: %s"
                           % (attempts, self._capture_trouble))

    def wait_for_frames(self, seconds=None, frames=3):
        """Lets the program draw a few more frames, then returns a
        screenshot. (seconds is no longer used: the wait counts frames.)"""
        self.wait_frames(frames)
        return self.screenshot()

    def wait_for_pixel(self, x, y, predicate, timeout=15):
        """Screenshots until predicate((r, g, b)) holds at window x, y; returns
        the last screenshot."""
        shots = []

        def matches():
            shots[:] = [self.screenshot()]
            return predicate(shots[0].pixel(x, y))

        wait_until("pixel %d,%d to match" % (x, y), matches, timeout,
                   seen=lambda: "pixel %d,%d is %r" % (x, y, shots[0].pixel(x, y)),
                   gone=self.why_ended)
        return shots[0]


PAD_SLOTS = 4
# SDL2's game-controller buttons and axes, in its order: the library takes
# the same names.
PAD_BUTTONS = ("a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
               "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright")
PAD_AXES = ("leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger")
PAD_TRIGGERS = ("lefttrigger", "righttrigger")


class VirtualPad:
    """One virtual game controller of a run (run.pad(n)). Buttons and axes go
    by SDL2's game-controller names (PAD_BUTTONS, PAD_AXES). A stick axis
    runs from -32768 to 32767 (negative: left or up), a trigger from 0 (at
    rest) to 32767. Every change of state waits until the library has made
    it and the program has drawn `frames` (two) frames since, so the program
    has read it; a button that ends the program ends the wait too. A pad's
    state is worth setting once the program has opened the pad (a game:
    once its window is up, run.wait_for_window())."""

    def __init__(self, run, slot):
        self.run = run
        self.slot = slot

    def _set(self, kind, name, value, frames):
        self.run.pad_command("%s %d %s %d" % (kind, self.slot, name, value))
        if frames:
            self.run.wait_frames(frames, or_exit=True)

    def hold(self, button, frames=KEY_FRAMES):
        """Presses the button and keeps it down."""
        self._set("button", _pad_name(button, PAD_BUTTONS, "button"), 1, frames)

    def release(self, button, frames=KEY_FRAMES):
        self._set("button", _pad_name(button, PAD_BUTTONS, "button"), 0, frames)

    def press(self, button):
        """Presses the button and lets it go: down until the program has
        drawn two frames, up for two more, so the next press is a new one."""
        self.hold(button)
        self.release(button)

    def push_stick(self, axis, value, frames=KEY_FRAMES):
        """Moves an axis (a stick's or a trigger) to value and leaves it there."""
        axis = _pad_name(axis, PAD_AXES, "axis")
        low = 0 if axis in PAD_TRIGGERS else -32768
        if not low <= value <= 32767:
            raise HarnessError("%s runs from %d to 32767, not %r" % (axis, low, value))
        self._set("axis", axis, value, frames)

    def center(self, axis=None, frames=KEY_FRAMES):
        """Lets an axis, or with None every axis, go back to rest."""
        for name in [axis] if axis is not None else PAD_AXES:
            self._set("axis", _pad_name(name, PAD_AXES, "axis"), 0, 0)
        if frames:
            self.run.wait_frames(frames, or_exit=True)

    def attach(self):
        """Plugs the pad in (a program finds it once it scans again)."""
        self.run.pad_command("attach %d" % self.slot)

    def detach(self, frames=KEY_FRAMES):
        """Pulls the pad out, whatever it holds."""
        self.run.pad_command("detach %d" % self.slot)
        if frames:
            self.run.wait_frames(frames, or_exit=True)


def _pad_name(name, names, kind):
    if name not in names:
        raise HarnessError("no pad %s %r; the pad's are: %s" % (kind, name, " ".join(names)))
    return name
