# SPDX-License-Identifier: MIT
"""The X server the tests run on.

Windows and pixels are read in-process through Xlib: the waits poll them
every few tens of milliseconds, and starting xdotool or xprop for every poll
would cost more CPU than the program under test gets. Input goes through
xdotool, which sends it with XTEST, so the program receives the same events
as from a real mouse and keyboard.
"""

import subprocess
import threading
import time
from dataclasses import dataclass

import Xlib.display
import Xlib.error
from Xlib import X

POLL_SECONDS = 0.03


def wait_until(condition, timeout, what):
    """Calls condition() until it returns something true and returns that;
    fails with `what` in the message once `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(POLL_SECONDS)


def wait_until_or_none(condition, timeout):
    """As wait_until(), but returns None once `timeout` seconds have passed."""
    try:
        return wait_until(condition, timeout, "")
    except AssertionError:
        return None


@dataclass(frozen=True)
class WindowInfo:
    id: int
    title: str
    types: tuple  # names of _NET_WM_WINDOW_TYPE atoms, e.g. "DIALOG"
    override_redirect: bool  # popups: menus, completer lists


class XDisplay:
    def __init__(self):
        self._display = Xlib.display.Display()
        self._root = self._display.screen().root
        self._atoms = {}

    def close(self):
        self._display.close()

    def _atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self._display.intern_atom(name)
        return self._atoms[name]

    def _property(self, window, name):
        prop = window.get_full_property(self._atom(name), X.AnyPropertyType)
        return prop.value if prop is not None else None

    def visible_windows(self, pid):
        """The mapped top-level windows of process `pid`, frames of the
        window manager looked through; popups included."""
        found = []
        pending = list(self._root.query_tree().children)
        while pending:
            window = pending.pop()
            try:
                owner = self._property(window, "_NET_WM_PID")
                if owner is None:
                    # A window manager's frame, or some other helper window.
                    pending.extend(window.query_tree().children)
                    continue
                if owner[0] != pid:
                    continue
                attributes = window.get_attributes()
                if attributes.map_state != X.IsViewable:
                    continue
                found.append(self._describe(window, attributes))
            except Xlib.error.XError:
                # The window went away while it was being looked at.
                continue
        return found

    def _describe(self, window, attributes):
        title = self._property(window, "_NET_WM_NAME")
        types = self._property(window, "_NET_WM_WINDOW_TYPE") or []
        prefix = "_NET_WM_WINDOW_TYPE_"
        return WindowInfo(
            id=window.id,
            title=title.decode("utf-8") if isinstance(title, bytes) else (title or ""),
            types=tuple(self._display.get_atom_name(t).removeprefix(prefix) for t in types),
            override_redirect=bool(attributes.override_redirect),
        )

    def client_geometry(self, window_id):
        """(x, y, width, height) of a window's own area on the screen,
        without the frame that the window manager put around it."""
        window = self._display.create_resource_object("window", window_id)
        geometry = window.get_geometry()
        origin = window.translate_coords(self._root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def frame_geometry(self, window_id):
        """(x, y, width, height) of a window on the screen with the frame
        the window manager put around it."""
        x, y, width, height = self.client_geometry(window_id)
        window = self._display.create_resource_object("window", window_id)
        left, right, top, bottom = self._property(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def screen_size(self):
        geometry = self._root.get_geometry()
        return geometry.width, geometry.height

    def active_window(self):
        """The window the window manager says is active, or None."""
        value = self._property(self._root, "_NET_ACTIVE_WINDOW")
        return value[0] if value else None

    def window_manager_check(self):
        """The window by which the running window manager shows it is there."""
        value = self._property(self._root, "_NET_SUPPORTING_WM_CHECK")
        return value[0] if value else None

    def watch_active_window(self):
        """Starts recording every window the window manager makes active;
        see active_windows_seen(). A thread with a connection of its own
        reads _NET_ACTIVE_WINDOW at each change, so a window that was active
        only for a moment is seen too (the window manager may also rewrite
        the property with the same value, which is no change)."""
        self._seen_active = set()
        self._watch_stop = threading.Event()
        ready = threading.Event()

        def watch():
            display = Xlib.display.Display()
            root = display.screen().root
            atom = display.intern_atom("_NET_ACTIVE_WINDOW")
            root.change_attributes(event_mask=X.PropertyChangeMask)
            display.sync()

            def record():
                prop = root.get_full_property(atom, X.AnyPropertyType)
                if prop is not None and len(prop.value) and prop.value[0]:
                    self._seen_active.add(int(prop.value[0]))

            record()
            ready.set()
            while not self._watch_stop.is_set():
                while display.pending_events():
                    event = display.next_event()
                    if event.type == X.PropertyNotify and event.atom == atom:
                        record()
                time.sleep(0.005)
            display.close()

        self._watcher = threading.Thread(target=watch, daemon=True)
        self._watcher.start()
        ready.wait(10)

    def active_windows_seen(self):
        """The windows made active since watch_active_window()."""
        self._display.sync()
        time.sleep(0.05)  # lets the watcher read what the server has sent
        return set(self._seen_active)

    def stop_watching_active_window(self):
        if getattr(self, "_watcher", None):
            self._watch_stop.set()
            self._watcher.join(5)
            self._watcher = None

    def plain_window(self, title):
        """Maps a plain white 300 x 200 window of this process; returns its
        id. It goes when the connection closes."""
        screen = self._display.screen()
        window = self._root.create_window(0, 0, 300, 200, 0, screen.root_depth, X.InputOutput,
                                          X.CopyFromParent, background_pixel=screen.white_pixel)
        window.set_wm_name(title)
        window.change_property(self._atom("_NET_WM_NAME"), self._atom("UTF8_STRING"), 8, title.encode())
        window.map()
        self._display.sync()
        return window.id

    def is_viewable(self, window_id):
        window = self._display.create_resource_object("window", window_id)
        return window.get_attributes().map_state == X.IsViewable

    def grab_rgb(self, x, y, width, height):
        """The screen's pixels in a rectangle as RGB bytes, row by row.
        Taken from the root window, so whatever lies on top is what is
        seen, as on a real screen."""
        image = self._root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        if not isinstance(data, bytes):
            data = data.encode("latin-1")
        # A 24-bit screen keeps a pixel in 32 bits, blue first.
        rgb = bytearray()
        for i in range(0, width * height * 4, 4):
            rgb += bytes((data[i + 2], data[i + 1], data[i]))
        return bytes(rgb)

    # Input, through xdotool.

    @staticmethod
    def _xdotool(*args):
        subprocess.run(["xdotool", *map(str, args)], check=True, timeout=20)

    def click(self, window_id, x, y):
        """A left click at (x, y) of the window's own area."""
        self._xdotool("mousemove", "--window", window_id, x, y, "click", "1")

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) of the screen."""
        self._xdotool("mousemove", x, y)

    def double_click(self, x, y):
        """Two presses at (x, y) of the screen 90 ms apart, well within any
        double-click time, as a person double-clicks."""
        self.quick_clicks(x, y, 2)

    def quick_clicks(self, x, y, presses):
        """`presses` clicks at (x, y) of the screen, each 90 ms after the one
        before: a double click, a triple click and so on."""
        self._xdotool("mousemove", x, y, "click", "--repeat", presses, "--delay", "90", "1")

    def activate(self, window_id):
        self._xdotool("windowactivate", "--sync", window_id)

    def request_activation(self, window_id):
        """Asks the window manager to activate a window, without waiting."""
        self._xdotool("windowactivate", window_id)

    def key(self, *keys):
        self._xdotool("key", *keys)

    def keydown(self, key):
        self._xdotool("keydown", key)

    def keyup(self, key):
        self._xdotool("keyup", key)

    def type(self, text):
        self._xdotool("type", "--delay", "15", text)
