"""A virtual X server, the program under it, and the operator's hands (xdotool) and eyes (the X
protocol's own GetImage, pictures kept in the XWD layout)."""
import concurrent.futures
import multiprocessing
import os
import shutil
import socket
import struct
import subprocess
import threading
import time
import zlib


class StepFailed(Exception):
    pass


def sheet_shown(hands, width, height):
    """The wait sheet: a window of its own over the main window (which shows through it darkened, so
    its pixels alone do not tell), seen as a second shown window of at least this size."""
    return sum(1 for _, (x, y, w, h) in hands.connection().shown_windows() if w >= width and h >= height) >= 2


def wait_for(what, probe, timeout=20.0, interval=0.1):
    """Polls probe until it returns a true value; its value, or StepFailed naming what was awaited."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise StepFailed("timed out waiting for " + what)
        time.sleep(interval)


def ping_loop(display, wid, interval, pending, silence, ready, stop, results):
    """Pinger's process: pings until stop is set, then sends (longest, at, silences) on results."""
    x = XConnection(display)
    longest, at, silences = 0.0, 0.0, []
    try:
        x.ping(wid, 60)
        ready.set()
        while not stop.is_set():
            t = time.monotonic()
            pending.value = t
            x.ping(wid, 60)
            pending.value = 0.0
            took = time.monotonic() - t
            if took > silence:
                silences.append((t, took))
            if took > longest:
                longest, at = took, t
            stop.wait(max(0.0, interval - took))
    finally:
        x.close()
        results.send((longest, at, silences))


def beside(target, *args):
    """Runs target(*args, ready, stop, results) in a process of its own, spawned (none of this
    process's threads comes along, and none of its work delays the other's), once target has set
    ready: (process, stop, results), stop an Event to set, results the Pipe target sends on."""
    spawn = multiprocessing.get_context("spawn")
    stop, ready = spawn.Event(), spawn.Event()
    results, sending = spawn.Pipe(duplex=False)
    process = spawn.Process(target=target, args=args + (ready, stop, sending), daemon=True)
    process.start()
    ready.wait(30)
    return process, stop, results


class Pinger:
    """_NET_WM_PING to a window every interval seconds from a process and a connection of its own
    while it runs (the driver's own work, a screenshot, never delays the reading of an answer): the
    longest wait for an answer, and when it began (seconds after the start). While a ping waits,
    pending is when it was sent (time.monotonic, else None); after stop, silences holds (sent, took)
    of each wait over silence seconds."""

    def __init__(self, display, wid, interval, silence=0.1):
        self.longest, self.at, self.silences = 0.0, 0.0, []
        self._pending = multiprocessing.get_context("spawn").Value("d", 0.0, lock=False)
        # Measures from its first answer on: what the caller does next is pinged throughout.
        self.process, self._stop, self._results = beside(ping_loop, display, wid, interval, self._pending, silence)
        self.began = time.monotonic()

    @property
    def pending(self):
        return self._pending.value or None

    def stop(self):
        self._stop.set()
        if self._results.poll(120):
            self.longest, at, self.silences = self._results.recv()
            self.at = max(0.0, at - self.began)
        self.process.join(10)
        return self.longest


def stop_process(proc):
    """Asks a process of ours to end, and ends it when it has not in five seconds."""
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def decode_xwd(xwd, first=0, count=None):
    """A 24/32-bit TrueColor XWD dump as (width, height, RGB rows), or only count rows from first."""
    (header_size, _version, _fmt, _depth, width, height, _xoff, byte_order, _unit, _bitorder, _pad,
     bits_per_pixel, bytes_per_line, _vclass, red_mask, green_mask, blue_mask) = struct.unpack(">17I", xwd[:68])
    ncolors = struct.unpack(">I", xwd[76:80])[0]
    data = xwd[header_size + ncolors * 12:]
    if bits_per_pixel not in (24, 32) or (red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        raise ValueError("unsupported XWD picture")
    step = bits_per_pixel // 8
    off = 0 if byte_order == 0 else step - 3
    rows = []
    for y in range(first, height if count is None else min(height, first + count)):
        line = data[y * bytes_per_line: y * bytes_per_line + width * step]
        row = bytearray(width * 3)
        if byte_order == 0:  # blue, green, red
            row[0::3], row[1::3], row[2::3] = line[2::step], line[1::step], line[0::step]
        else:
            row[0::3], row[1::3], row[2::3] = line[off::step], line[off + 1::step], line[off + 2::step]
        rows.append(row)
    return width, height, rows


def write_png(width, height, rows, path):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class XServer:
    def __init__(self, width=1366, height=768):
        self.width, self.height = width, height
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            raise StepFailed("Xvfb and xdotool are needed (scripts/deps.sh installs them)")
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (width, height),
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        end = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < end:
            part = os.read(r, 16)
            if not part:
                break
            number += part
        os.close(r)
        if not number.strip():
            self.proc.kill()
            raise StepFailed("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def env(self):
        e = dict(os.environ)
        e["DISPLAY"] = self.display
        e.pop("XAUTHORITY", None)
        return e

    def stop(self):
        stop_process(self.proc)


class XConnection:
    """A plain client of the X protocol, for the little that xdotool cannot do."""

    def __init__(self, display):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X" + display.lstrip(":").split(".")[0])
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self.read(8)
        setup = self.read(struct.unpack("<H", head[6:8])[0] * 4)
        if head[0] != 1:
            raise StepFailed("the X server refused the connection")
        vendor_length, formats = struct.unpack("<H", setup[16:18])[0], setup[21]
        self.root = struct.unpack("<I", setup[32 + (vendor_length + 3) // 4 * 4 + formats * 8:][:4])[0]
        self.id_base = struct.unpack("<I", setup[4:8])[0]
        self.atoms = {}
        self.serial = 0

    def close(self):
        self.sock.close()

    def read(self, n):
        data = bytearray(n)
        view, got = memoryview(data), 0
        while got < n:
            part = self.sock.recv_into(view[got:], n - got)
            if not part:
                raise StepFailed("the X server closed the connection")
            got += part
        return bytes(data)

    def packet(self):
        """The next reply, error or event (32 bytes and a reply's extra)."""
        head = self.read(32)
        if head[0] == 1:
            head += self.read(struct.unpack("<I", head[4:8])[0] * 4)
        return head

    def atom(self, name):
        if name not in self.atoms:
            raw = name.encode()
            pad = (4 - len(raw) % 4) % 4
            self.sock.sendall(struct.pack("<BBHHxx", 16, 0, 2 + (len(raw) + pad) // 4, len(raw)) + raw + b"\0" * pad)
            while True:
                reply = self.packet()
                if reply[0] == 1:
                    self.atoms[name] = struct.unpack("<I", reply[8:12])[0]
                    break
                if reply[0] == 0:
                    raise StepFailed("the X server could not name an atom")
        return self.atoms[name]

    def request(self, data):
        """Sends a request and returns its reply, or None for an error; events on the way are dropped."""
        self.sock.sendall(data)
        while True:
            p = self.packet()
            if p[0] in (0, 1):
                return p if p[0] == 1 else None

    def position(self, wid):
        """The window's top-left corner on the screen, or None when it is gone."""
        reply = self.request(struct.pack("<BxHIIhh", 40, 4, wid, self.root, 0, 0))
        return struct.unpack("<hh", reply[12:16]) if reply else None

    def shown_windows(self):
        """The mapped top-level windows with their geometry, bottom to top in stacking order."""
        tree = self.request(struct.pack("<BxHI", 15, 2, self.root))
        count = struct.unpack("<H", tree[16:18])[0]
        shown = []
        # Ids below 0x200000 are the server's own.
        for wid in struct.unpack("<%dI" % count, tree[32:32 + 4 * count]):
            if wid < 0x200000:
                continue
            attributes = self.request(struct.pack("<BxHI", 3, 2, wid))
            if not attributes or attributes[26] != 2:  # viewable
                continue
            g = self.request(struct.pack("<BxHI", 14, 2, wid))
            if g:
                shown.append((wid, struct.unpack("<hhHH", g[12:20])))
        return shown

    def image(self, wid, width, height):
        """The window's pixels as an XWD picture (32 bits a pixel, as this server keeps them), or
        None when the server cannot give them (a window reaching past the screen)."""
        reply = self.request(struct.pack("<BBHIhhHHI", 73, 2, 5, wid, 0, 0, width, height, 0xFFFFFFFF))
        if not reply:
            return None
        return xwd_picture(width, height, reply[32:32 + width * height * 4])

    def send_protocol_message(self, wid, protocol, *data):
        """A WM_PROTOCOLS client message to the window's own client, as a window manager sends it."""
        words = [self.atom(protocol), *data] + [0] * (4 - len(data))
        event = struct.pack("<BBHII5I", 33, 32, 0, wid, self.atom("WM_PROTOCOLS"), *words[:5])
        self.sock.sendall(struct.pack("<BBHII", 25, 0, 11, wid, 0) + event)

    def ping(self, wid, timeout):
        """A _NET_WM_PING to the window's program; returns once the program has answered it, that
        is once its event loop has come to it, after every input sent before."""
        if not getattr(self, "watching_root", False):
            # StructureNotify and SubstructureNotify on the root: the program sends its answer there.
            self.sock.sendall(struct.pack("<BxHIII", 2, 4, self.root, 0x800, 0xA0000))
            self.watching_root = True
        self.serial += 1
        self.send_protocol_message(wid, "_NET_WM_PING", self.serial, wid)
        self.sock.settimeout(timeout)
        try:
            while True:
                p = self.packet()
                if p[0] == 0:
                    raise StepFailed("the X server refused the ping (error %d): the window is gone?" % p[1])
                if p[0] & 0x7F == 33 and struct.unpack("<II", p[12:20]) == (self.atom("_NET_WM_PING"), self.serial):
                    return True
        except socket.timeout:
            return False
        finally:
            self.sock.settimeout(None)


    def selection_text(self, selection="PRIMARY", timeout=5.0):
        """The text a program holds as the selection (what the operator has marked with the mouse),
        asked for as UTF-8 into a window of our own, as any X client pastes it; None when no
        program holds it."""
        if not hasattr(self, "own_window"):
            self.own_window = self.id_base | 1
            # An input-only window of 1x1: CreateWindow has no reply.
            self.sock.sendall(struct.pack("<BBHIIhhHHHHII", 1, 0, 8, self.own_window, self.root, 0, 0, 1, 1, 0, 2, 0, 0))
        into = self.atom("KORVEL_DAY_SELECTION")
        self.sock.sendall(struct.pack("<BxHIIIII", 24, 6, self.own_window, self.atom(selection), self.atom("UTF8_STRING"),
                                      into, 0))
        self.sock.settimeout(timeout)
        try:
            while True:
                p = self.packet()
                if p[0] == 0:
                    raise StepFailed("the X server refused to ask for the selection (error %d)" % p[1])
                if p[0] & 0x7F == 31:
                    if struct.unpack("<I", p[20:24])[0] == 0:
                        return None
                    break
        except socket.timeout:
            return None
        finally:
            self.sock.settimeout(None)
        reply = self.request(struct.pack("<BBHIIIII", 20, 1, 6, self.own_window, into, 0, 0, 1 << 20))
        if not reply:
            return None
        size = struct.unpack("<I", reply[16:20])[0] * (reply[1] // 8)
        return reply[32:32 + size].decode("utf-8", errors="replace")


def send_close_request(display, wid):
    """What a title bar's close box sends: a WM_DELETE_WINDOW client message. There is no window
    manager to send it, and xdotool of this Debian has no command for it, so it goes over the X
    protocol itself."""
    x = XConnection(display)
    try:
        x.send_protocol_message(wid, "WM_DELETE_WINDOW")
        x.atom("WM_NAME")  # a round trip: the event has been sent once this answers
    finally:
        x.close()


def xwd_picture(width, height, pixels=None):
    """A 32-bit XWD picture of the pixels (blue, green, red, pad; black when none are given)."""
    header = struct.pack(">25I", 100, 7, 2, 24, width, height, 0, 0, 32, 0, 32, 32, width * 4, 4,
                         0xFF0000, 0xFF00, 0xFF, 8, 256, 0, width, height, 0, 0, 0)
    return header + (pixels if pixels is not None else b"\0" * (width * height * 4))


def compose_png(root, shots, path):
    width, height, rows = decode_xwd(root)
    for x, y, raw in shots:
        w, h, wrows = decode_xwd(raw)
        left, right = max(0, x), min(width, x + w)
        if left >= right:
            continue
        for j in range(h):
            if 0 <= y + j < height:
                rows[y + j][left * 3:right * 3] = wrows[j][(left - x) * 3:(right - x) * 3]
    write_png(width, height, rows, path)


class Hands:
    """xdotool on the server's display."""

    def __init__(self, x):
        self.x = x

    def run(self, *args, check=True):
        r = subprocess.run(["xdotool", *args], env=self.x.env(), capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise StepFailed("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def windows(self, name):
        """Visible top-level windows whose title matches name (a regular expression)."""
        out = self.run("search", "--onlyvisible", "--name", name, check=False)
        return [int(w) for w in out.split()]

    def geometry(self, wid):
        out = self.run("getwindowgeometry", "--shell", str(wid), check=False)
        g = dict(line.split("=", 1) for line in out.split() if "=" in line)
        if "X" not in g:
            return None
        # Inside a window manager's frame this xdotool counts the window's offset in the frame
        # twice: the place on the screen comes from the X server instead.
        place = self.connection().position(wid)
        if place is None:
            return None
        return place[0], place[1], int(g["WIDTH"]), int(g["HEIGHT"])

    def wait_window(self, name, timeout=20.0):
        wid = wait_for("window " + name, lambda: (self.windows(name) or [None])[-1], timeout)
        return wid

    def move_args(self, x, y):
        """The pointer to (x, y), waiting until it is there. A move to where the pointer already
        stands is left out: --sync would wait for a motion that never comes, for seconds."""
        if getattr(self, "pointer", None) == (x, y):
            return []
        self.pointer = (x, y)
        return ["mousemove", "--sync", str(x), str(y)]

    def click(self, x, y, button=1, double=False):
        # One xdotool for the move and the click: the X server keeps their order.
        self.run(*self.move_args(x, y), "click", "--repeat", "2" if double else "1", "--delay", "60", str(button))

    def wheel(self, x, y, notches):
        """The mouse wheel turned over (x, y): notches down, or up when below 0."""
        self.run(*self.move_args(x, y), "click", "--repeat", str(abs(notches)), "--delay", "30",
                 "5" if notches > 0 else "4")

    def connection(self):
        if not hasattr(self, "xconn"):
            self.xconn = XConnection(self.x.display)
        return self.xconn

    def settle(self, wid, timeout=30.0):
        """Waits until the program owning the window has handled every input sent so far and what
        those posted in turn: two pings, the second one answered only after the pass of the event
        loop that took the first."""
        for _ in range(2):
            if not self.connection().ping(wid, timeout):
                raise StepFailed("the program did not answer for %.0f s" % timeout)

    def close_box(self, wid):
        """The close request, delivered to the program before any input or ping sent after it: the
        caller waits for what it is to bring."""
        send_close_request(self.x.display, wid)

    def hover(self, x, y):
        args = self.move_args(x, y)
        if args:
            self.run(*args)

    def key(self, *keys):
        self.run("key", "--delay", "40", *keys)

    def map_characters(self, texts):
        """Gives every character outside the keyboard map that the texts hold a key of its own,
        once, before the program starts: xdotool's borrowed key, remapped for each character,
        races the program's reading of the map, and characters go missing."""
        chars = sorted({ch for t in texts for ch in t if ord(ch) >= 128})
        # Keycodes from 136 up carry media and launcher keys that nothing here presses.
        codes = list(range(136, 256))
        if len(chars) > len(codes):
            raise StepFailed("too many distinct characters to type: %d" % len(chars))
        args = []
        for ch, code in zip(chars, codes):
            args += ["-e", "keycode %d = U%04X U%04X" % (code, ord(ch), ord(ch))]
        if args:
            r = subprocess.run(["xmodmap", *args], env=self.x.env(), capture_output=True, text=True, timeout=30)
            if r.returncode != 0:
                raise StepFailed("xmodmap: " + r.stderr.strip())
        self.mapped = set(chars)

    def type(self, text):
        missing = {ch for ch in text if ord(ch) >= 128} - getattr(self, "mapped", set())
        if missing:
            raise StepFailed("characters without a key of their own: " + "".join(sorted(missing)))
        self.run("type", "--delay", "40", "--", text)

    def capture(self, wid):
        """The window's pixels (the screen's for None) as an XWD picture, or None."""
        x = self.connection()
        if wid is None:
            return x.image(x.root, self.x.width, self.x.height)
        g = x.request(struct.pack("<BxHI", 14, 2, wid))
        return x.image(wid, *struct.unpack("<HH", g[16:20])) if g else None

    def grab(self, wid):
        raw = self.capture(wid)
        return decode_xwd(raw) if raw else None

    def count_pixels(self, wid, left, top, width, height, test):
        """Pixels inside the area of the window whose (r, g, b) passes the test."""
        raw = self.capture(wid)
        if not raw:
            return 0
        _, _, rows = decode_xwd(raw, top, height)
        n = 0
        for row in rows:
            part = row[left * 3:(left + width) * 3]
            n += sum(1 for i in range(0, len(part), 3) if test(part[i], part[i + 1], part[i + 2]))
        return n

    def pixels_near(self, wid, left, top, width, height, rgb, tolerance=30):
        return self.count_pixels(wid, left, top, width, height,
                                 lambda *p: all(abs(p[c] - rgb[c]) <= tolerance for c in range(3)))

    def dark_pixels(self, wid, left, top, width, height, level=100):
        """Pixels darker than level in every channel: text there."""
        return self.count_pixels(wid, left, top, width, height, lambda *p: max(p) < level)

    def screenshot(self, path):
        """The screen as the operator sees it: each visible window pasted over the root in stacking
        order (windows with an alpha channel come out black in a capture of the root alone). The
        captures are taken now; the picture is put together and written in the background."""
        # Straight over the X protocol: a capture program started for each window cost a second a
        # screenshot.
        x = self.connection()
        windows = x.shown_windows()
        # The root shows only where no window covers it: a window over the whole screen saves
        # its capture, the largest of all.
        covered = any(g[0] <= 0 and g[1] <= 0 and g[0] + g[2] >= self.x.width and g[1] + g[3] >= self.x.height
                      for _, g in windows)
        root = self.capture(None) if not covered else xwd_picture(self.x.width, self.x.height)
        if not root:
            return
        shots = []
        for wid, g in windows:
            raw = x.image(wid, g[2], g[3])
            if raw:
                shots.append((g[0], g[1], raw))
        if not hasattr(self, "writer"):
            self.writer = concurrent.futures.ThreadPoolExecutor(1)
        self.writer.submit(compose_png, root, shots, path)

    def finish(self):
        if hasattr(self, "writer"):
            self.writer.shutdown(wait=True)
