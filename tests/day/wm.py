#!/usr/bin/env python3
"""A short run under a window manager: openbox on a 1366 x 768 screen, title bars and all. The
login, the maximised main window and its restored size, a document window, a picker, a message
box and the notice window each must lie within the screen's work area, frame included (xdotool's
geometry of the window widened by the frame extents openbox gives it)."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ["DAY_SCREEN"] = "1366x768"  # read by the day when it starts its X server
import day as d  # noqa: E402
from xsession import StepFailed, stop_process, wait_for  # noqa: E402

# A laptop's desktop: a panel along the bottom edge and one along the right (edge, thickness).
PANELS = [("bottom", 30), ("right", 36)]

# The least of openbox's configuration: one desktop, no margins, windows placed where they ask.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
"""


def property_words(x, wid, name):
    """A 32-bit property of a window as a list of numbers (empty when it is not set)."""
    reply = x.request(struct.pack("<BBHIIIII", 20, 0, 6, wid, x.atom(name), 0, 0, 16))
    if not reply or reply[1] != 32:
        return []
    count = struct.unpack("<I", reply[16:20])[0]
    return list(struct.unpack("<%dI" % count, reply[32:32 + 4 * count]))


def sync(x, what):
    """A round trip (GetInputFocus): the requests sent before have been carried out once it
    answers; an error one of them met fails the step."""
    x.sock.sendall(struct.pack("<BxH", 43, 1))
    while True:
        p = x.packet()
        if p[0] == 0:
            raise StepFailed("the X server refused %s (error %d, request %d)" % (what, p[1], p[10]))
        if p[0] == 1:
            return


class Panel:
    """A desktop's panel: a dock window along one edge of the screen that keeps its strip to itself
    (its strut), so that the screen's work area leaves it out."""

    EDGES = ("left", "right", "top", "bottom")

    def __init__(self, day, number, edge, thickness):
        x = day.hands.connection()
        w, h = day.x.width, day.x.height
        left, top, width, height = {"left": (0, 0, thickness, h), "right": (w - thickness, 0, thickness, h),
                                    "top": (0, 0, w, thickness), "bottom": (0, h - thickness, w, thickness)}[edge]
        self.wid = x.id_base | (0x100 + number)
        # CreateWindow: an InputOutput child of the root, background pixel grey (CWBackPixel).
        x.sock.sendall(struct.pack("<BBHIIhhHHHHIII", 1, 0, 9, self.wid, x.root, left, top, width, height, 0, 1, 0,
                                   0x2, 0x808080))
        strut = [0] * 12
        i = self.EDGES.index(edge)
        strut[i] = thickness
        # The strut's extent along its edge: the whole edge.
        strut[4 + 2 * i + 1] = (h if edge in ("left", "right") else w) - 1
        self.set_property(x, "_NET_WM_STRUT_PARTIAL", 6, strut)
        self.set_property(x, "_NET_WM_STRUT", 6, strut[:4])
        self.set_property(x, "_NET_WM_WINDOW_TYPE", 4, [x.atom("_NET_WM_WINDOW_TYPE_DOCK")])
        # WM_NORMAL_HINTS (type WM_SIZE_HINTS): the place is the panel's own (USPosition, PPosition).
        self.set_property(x, "WM_NORMAL_HINTS", 41, [1 | 4, left, top, width, height] + [0] * 13)
        x.sock.sendall(struct.pack("<BxHI", 8, 2, self.wid))  # MapWindow
        sync(x, "a panel")

    def set_property(self, x, name, kind, words):
        x.sock.sendall(struct.pack("<BBHIIIBxxxI", 18, 0, 6 + len(words), self.wid, x.atom(name), kind, 32, len(words))
                       + struct.pack("<%dI" % len(words), *words))


class WindowManager:
    """openbox on the day's display, with a configuration of its own, on a desktop with panels."""

    def __init__(self, day, rc_text=OPENBOX_RC):
        if not shutil.which("openbox"):
            raise StepFailed("openbox is needed (scripts/deps.sh installs it)")
        self.day = day
        # Mapped before openbox starts, which takes them in with the screen: a panel mapped while it
        # is starting may go unseen.
        self.panels = [Panel(day, number, edge, thickness) for number, (edge, thickness) in enumerate(PANELS, 1)]
        self.config = tempfile.mkdtemp(prefix="korvel-wm-", dir=day.tmp)
        os.makedirs(os.path.join(self.config, "openbox"))
        rc = os.path.join(self.config, "openbox", "rc.xml")
        with open(rc, "w") as f:
            f.write(rc_text)
        env = day.x.env()
        env["XDG_CONFIG_HOME"] = self.config
        self.log = open(os.path.join(day.tmp, "openbox.log"), "ab")
        self.proc = subprocess.Popen(["openbox", "--sm-disable", "--config-file", rc], env=env,
                                     stdout=self.log, stderr=self.log)
        x = day.hands.connection()
        wait_for("openbox to manage the screen", lambda: self.proc.poll() is None and
                 property_words(x, x.root, "_NET_SUPPORTING_WM_CHECK"), 15)
        thick = dict(PANELS)
        want = (thick.get("left", 0), thick.get("top", 0), day.x.width - thick.get("left", 0) - thick.get("right", 0),
                day.x.height - thick.get("top", 0) - thick.get("bottom", 0))
        try:
            wait_for("the panels out of the work area", lambda: self.work_area() == want, 10)
        except StepFailed:
            raise StepFailed("the work area with the panels is %r, not %r" % (self.work_area(), want))

    def work_area(self):
        """The screen less openbox's struts, as (left, top, width, height)."""
        x = self.day.hands.connection()
        area = property_words(x, x.root, "_NET_WORKAREA")
        return tuple(area[:4]) if len(area) >= 4 else (0, 0, self.day.x.width, self.day.x.height)

    def stop(self):
        stop_process(self.proc)
        self.log.close()


def managed(day, wid):
    """Waits until openbox has framed the window (it sets the frame extents then) and gives it the
    keyboard, as the operator's click on it would."""
    x = day.hands.connection()
    wait_for("openbox to frame window %d" % wid, lambda: len(property_words(x, wid, "_NET_FRAME_EXTENTS")) == 4, 10)
    day.hands.run("windowactivate", "--sync", str(wid), check=False)


def frame_of(day, wid):
    """The window's outer rectangle on the screen: its client's geometry widened by the frame."""
    g = wait_for("the geometry of window %d" % wid, lambda: day.hands.geometry(wid), 5)
    left, right, top, bottom = (property_words(day.hands.connection(), wid, "_NET_FRAME_EXTENTS") + [0] * 4)[:4]
    return g[0] - left, g[1] - top, g[2] + left + right, g[3] + top + bottom


def within_area(day, wm, wid, what, seen):
    """The window's frame lies within the work area (waited for a moment: a window may still be on
    its way there)."""
    ax, ay, aw, ah = wm.work_area()

    def inside():
        x, y, w, h = frame_of(day, wid)
        return x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah
    try:
        wait_for(what + " within the screen", inside, 5)
    except StepFailed:
        raise StepFailed("%s lies past the screen's work area %r: %r (frame included)"
                         % (what, (ax, ay, aw, ah), frame_of(day, wid)))
    seen.append("%s at %r" % (what, frame_of(day, wid)))


def win(day, title, timeout=20.0):
    """A day window, once openbox has framed it, at its place then."""
    wid = day.hands.wait_window("^%s$" % title, timeout)
    managed(day, wid)
    day.hands.settle(wid)
    return d.Win(day, wid, day.hands.geometry(wid), title)


def notice_window(day):
    """The notice window: the program's borderless, untitled window of 331 x 221 (openbox's frame
    around it, as untitled and as large, is not the program's)."""
    x = day.hands.connection()
    for wid in day.hands.windows("^$"):
        g = day.hands.geometry(wid)
        if g and (g[2], g[3]) == (331, 221) and property_words(x, wid, "_NET_WM_PID") == [day.program.pid]:
            return wid
    return None


def set_maximised(day, wid, on):
    """What the title bar's maximise button asks of the window manager (_NET_WM_STATE)."""
    x = day.hands.connection()
    words = [1 if on else 0, x.atom("_NET_WM_STATE_MAXIMIZED_VERT"), x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0]
    event = struct.pack("<BBHII5I", 33, 32, 0, wid, x.atom("_NET_WM_STATE"), *words)
    # SubstructureRedirect and SubstructureNotify on the root: the window manager takes it there.
    x.sock.sendall(struct.pack("<BBHII", 25, 0, 11, x.root, 0x180000) + event)
    sync(x, "a change of the window's state")


def maximised(day, wid):
    x = day.hands.connection()
    state = property_words(x, wid, "_NET_WM_STATE")
    return x.atom("_NET_WM_STATE_MAXIMIZED_VERT") in state and x.atom("_NET_WM_STATE_MAXIMIZED_HORZ") in state


def active_window(day):
    x = day.hands.connection()
    return (property_words(x, x.root, "_NET_ACTIVE_WINDOW") or [0])[0]


def out_of_view(day, wm, wid):
    """Unmapped, or wholly outside the work area."""
    if wid not in day.hands.windows("."):
        return True
    ax, ay, aw, ah = wm.work_area()
    x, y, w, h = frame_of(day, wid)
    return x >= ax + aw or y >= ay + ah or x + w <= ax or y + h <= ay


def run(day, wm):
    seen = []
    # A contact reminder long due: the notice window slides in once the main window is up.
    day.sql("INSERT INTO tctx (KID, DJID, NR, TXRQ) VALUES ('khlx', '1', '回访王先生', '2000-01-01 08:00')")
    day.start()
    login_window = win(day, d.PROGRAM)
    within_area(day, wm, login_window.wid, "the login window", seen)
    day.relogin()
    main_window = day.main.wid
    wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
    within_area(day, wm, main_window, "the maximised main window", seen)
    day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
    day.shot("wm-main")

    notice = wait_for("the notice window", lambda: notice_window(day), 90)
    # It slides up two pixels a tick until it rests on the bottom of the work area.
    area = wm.work_area()
    wait_for("the notice window at rest", lambda: frame_of(day, notice)[1] + 221 <= area[1] + area[3], 20)
    within_area(day, wm, notice, "the notice window", seen)
    day.shot("wm-notice")
    if active_window(day) != main_window:
        raise StepFailed("the notice took the keyboard from the main window (active: %d)" % active_window(day))
    g = frame_of(day, notice)
    day.hands.click(g[0] + 331 - 15, g[1] + 14)  # its close button
    wait_for("the closed notice window out of view", lambda: out_of_view(day, wm, notice), 5)
    seen.append("the closed notice window out of view")

    d.menu(day, "&C 备件业务", "进货单")
    doc = win(day, "进货单")
    within_area(day, wm, doc.wid, "the purchase window", seen)
    doc.click(207, 206, double=True)  # the goods cell of the first line: the goods picker
    picker = win(day, "请选择.*")
    within_area(day, wm, picker.wid, "the goods picker", seen)
    day.shot("wm-picker")
    picker.close()
    day.settle()
    doc.type_at(119, 100, d.SUPPLIER)  # 往来单位: now the document holds something typed
    day.hands.key("Tab")
    day.settle()
    day.hands.close_box(doc.wid)  # its close box: a question before anything typed is lost
    box = win(day, "(信息|提示|询问|警告|错误)", 10)
    within_area(day, wm, box.wid, "the message box", seen)
    day.shot("wm-message")
    day.hands.key("Return")  # 是: leave it unsaved
    day.gone("进货单")
    day.settle()

    set_maximised(day, main_window, False)
    wait_for("the main window restored", lambda: not maximised(day, main_window), 10)
    day.settle()
    within_area(day, wm, main_window, "the restored main window", seen)
    # Its designed size: 1087 x 617 with the program's own frame of 6 x 28.
    day.expect("the restored main window's client size", day.hands.geometry(main_window)[2:], (1081, 589))
    day.shot("wm-restored")
    return seen


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True, help="the build's run folder: its programs are copied, never its data")
    ap.add_argument("--renderings", required=True)
    args = ap.parse_args()
    began = time.monotonic()
    day = d.Day(args.run, args.renderings)
    wm = None
    try:
        wm = WindowManager(day)
        seen = run(day, wm)
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("wm-FAILED")
        day.keep_log("wm-FAILED")
        print("window manager run FAILED: %s" % e)
        return 1
    finally:
        day.stop()
        if wm:
            wm.stop()
        day.close()
    for line in seen:
        print("  " + line)
    print("window manager run passed (%.0f s)" % (time.monotonic() - began))
    return 0


if __name__ == "__main__":
    sys.exit(main())
