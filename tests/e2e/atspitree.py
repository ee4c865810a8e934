# SPDX-License-Identifier: MIT
"""Reads the texts a program shows through its accessibility tree.

Talks to the AT-SPI registry over D-Bus directly (python3-dbus), which needs
nothing beyond the session bus that scripts/with-xserver.sh provides; the
program must have been started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1,
because Qt does not switch accessibility on later.
"""

import re
import subprocess
from dataclasses import dataclass

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
STATE_SHOWING = 25


@dataclass(frozen=True)
class AccessibleNode:
    role: str
    name: str
    text: str  # the Text interface's content, "" when it has none
    showing: bool
    depth: int


class AtspiTree:
    def __init__(self):
        session = dbus.SessionBus()
        launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
        address = launcher.GetAddress(dbus_interface="org.a11y.Bus")
        self._bus = dbus.bus.BusConnection(address)
        self._daemon = self._bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")

    def _object(self, ref):
        return self._bus.get_object(ref[0], ref[1], introspect=False)

    def role(self, ref):
        return str(self._object(ref).GetRoleName(dbus_interface=ACCESSIBLE))

    def _children(self, ref):
        return [tuple(c) for c in self._object(ref).GetChildren(dbus_interface=ACCESSIBLE)]

    def application(self, pid):
        """The root of the tree of process `pid`, or None while it has not
        registered yet."""
        registry = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
        for ref in self._children(registry):
            try:
                owner = self._daemon.GetConnectionUnixProcessID(ref[0], dbus_interface="org.freedesktop.DBus")
                if owner == pid:
                    return ref
            except dbus.DBusException:
                continue  # an application that has just gone
        return None

    def nodes(self, root):
        """The nodes under `root` that are on the screen, depth first in
        the order shown; hidden windows and closed menus are left out, and
        so are a table's cells (AtspiParts.table_cell() reads them)."""
        found = []
        pending = [(root, 0)]
        while pending:
            ref, depth = pending.pop()
            try:
                node = self._read(ref, depth)
                if not node.showing:
                    continue
                found.append(node)
                if node.role == "table":
                    continue
                children = self._children(ref)
            except dbus.DBusException:
                continue  # the widget was destroyed while being read
            pending.extend((child, depth + 1) for child in reversed(children))
        return found

    @staticmethod
    def subtree(nodes, index):
        """nodes[index] and its descendants, from a list made by nodes()."""
        end = index + 1
        while end < len(nodes) and nodes[end].depth > nodes[index].depth:
            end += 1
        return nodes[index:end]

    def _read(self, ref, depth):
        node = self._object(ref)
        name = node.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties")
        role = node.GetRoleName(dbus_interface=ACCESSIBLE)
        text = ""
        if TEXT in node.GetInterfaces(dbus_interface=ACCESSIBLE):
            text = node.GetText(0, -1, dbus_interface=TEXT)
        states = node.GetState(dbus_interface=ACCESSIBLE)
        showing = bool(states[STATE_SHOWING // 32] & (1 << (STATE_SHOWING % 32)))
        return AccessibleNode(str(role), str(name), str(text), showing, depth)


STATE_CHECKED = 4
STATE_EDITABLE = 7
STATE_FOCUSED = 12
STATE_READ_ONLY = 43
TABLE = "org.a11y.atspi.Table"


@dataclass(frozen=True)
class Part:
    """One object of the tree, by reference, with what a screen reader says of it."""
    ref: tuple
    role: str
    name: str
    description: str
    states: frozenset


class AtspiParts(AtspiTree):
    """The tree read object by object, for a screen reader's view of a window:
    roles, names, descriptions, states, and tables cell by cell."""

    def part(self, ref):
        node = self._object(ref)
        get = lambda name: str(node.Get(ACCESSIBLE, name, dbus_interface="org.freedesktop.DBus.Properties"))
        bits = node.GetState(dbus_interface=ACCESSIBLE)
        states = frozenset(i for i in range(64) if bits[i // 32] & (1 << (i % 32)))
        return Part(ref, str(node.GetRoleName(dbus_interface=ACCESSIBLE)), get("Name"), get("Description"), states)

    def parts(self, root):
        """The showing objects under `root`, depth first; a table's cells are
        left out (table_cell() reads them)."""
        found = []
        pending = [root]
        while pending:
            ref = pending.pop()
            try:
                part = self.part(ref)
                if STATE_SHOWING not in part.states:
                    continue
                found.append(part)
                if part.role == "table":
                    continue
                pending.extend(reversed(self._children(ref)))
            except dbus.DBusException:
                continue
        return found

    def relations(self, ref):
        """The AT-SPI relation types (numbers, e.g. 2 for "labelled by") of
        an object."""
        return [int(kind) for kind, _ in self._object(ref).GetRelationSet(dbus_interface=ACCESSIBLE)]

    def table_size(self, table):
        props = "org.freedesktop.DBus.Properties"
        node = self._object(table)
        return int(node.Get(TABLE, "NRows", dbus_interface=props)), int(node.Get(TABLE, "NColumns", dbus_interface=props))

    def table_cell(self, table, row, column):
        return self.part(tuple(self._object(table).GetAccessibleAt(row, column, dbus_interface=TABLE)))

    def focused(self, root, cell=None):
        """(role, name) of the focused object under `root`, or None; for a
        table, its focused cell's (role, name, row, column), or the table's
        (role, name) when no cell has the focus.

        `cell`, a table's (row, column), is the one cell asked for: the
        answer names it when it has the focus, and the table when it has
        not. Without it, the table is read cell by cell, a few thousand
        calls for the map."""
        for part in self.parts(root):
            if STATE_FOCUSED not in part.states:
                continue
            if part.role != "table":
                return part.role, part.name
            if cell is not None:
                found = self.table_cell(part.ref, *cell)
                return (found.role, found.name, *cell) if STATE_FOCUSED in found.states else (part.role, part.name)
            rows, columns = self.table_size(part.ref)
            for row in range(rows):
                for column in range(columns):
                    cell = self.table_cell(part.ref, row, column)
                    if STATE_FOCUSED in cell.states:
                        return cell.role, cell.name, row, column
            return part.role, part.name
        return None


class AtspiEvents:
    """What the program tells assistive technology: registers as a listener
    for `events` (AT-SPI event names, e.g. "object:state-changed:checked"),
    as a screen reader does, so that the program sends them, and records
    the signals on the accessibility bus."""

    def __init__(self, tree, events, log):
        registry = tree._bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", introspect=False)
        for event in events:
            registry.RegisterEvent(event, dbus.Array([], signature="s"), "",
                                   dbus_interface="org.a11y.atspi.Registry")
        address = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
            dbus_interface="org.a11y.Bus")
        self._log = log
        self._monitor = subprocess.Popen(
            ["dbus-monitor", "--address", str(address),
             "type='signal',path_namespace='/org/a11y/atspi/accessible'"],
            stdout=open(log, "w"), stderr=subprocess.DEVNULL)
        # While anyone listens, Qt reports each key to the registry and
        # delivers it only once the registry has answered: see key_reports().
        self._key_log = log + ".keys"
        self._key_monitor = subprocess.Popen(
            ["dbus-monitor", "--address", str(address),
             "type='method_call',interface='org.a11y.atspi.DeviceEventController',member='NotifyListenersSync'",
             "type='method_return',sender='org.a11y.atspi.Registry'"],
            stdout=open(self._key_log, "w"), stderr=subprocess.DEVNULL)

    def close(self):
        for monitor in (self._monitor, self._key_monitor):
            monitor.kill()
            monitor.wait()

    def key_reports(self):
        """(reported, answered): how many key events the programs have
        reported to the registry so far, and how many of those it has
        answered. A key the program does not take as a shortcut waits
        for its answer, behind every key reported before it."""
        calls, answers = set(), set()
        with open(self._key_log, encoding="utf-8", errors="replace") as f:
            for line in f:
                call = re.match(r"method call .* sender=(\S+) .* serial=(\d+) .*member=NotifyListenersSync$", line)
                if call:
                    calls.add(call.groups())
                answer = re.match(r"method return .* destination=(\S+) serial=\d+ reply_serial=(\d+)", line)
                if answer:
                    answers.add(answer.groups())
        return len(calls), len(calls & answers)

    def signals(self):
        """(path, member, detail) of every signal so far: member is e.g.
        "PropertyChange" or "Focus", detail its first string ("accessible-name",
        "checked", ...)."""
        return [signal[:3] for signal in self.signals_with_values()]

    def signals_with_values(self):
        """(path, member, detail, value) of every signal so far: value is the
        signal's first number (for "StateChanged", 1 when the state was
        set and 0 when it was cleared), None when it has none."""
        found = []
        with open(self._log, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for i, line in enumerate(lines):
            match = re.search(r" path=(\S+); interface=\S+; member=(\w+)", line)
            if not match:
                continue
            detail = ""
            if i + 1 < len(lines):
                first = re.match(r'\s+string "(.*)"$', lines[i + 1])
                detail = first.group(1) if first else ""
            value = None
            if i + 2 < len(lines):
                number = re.match(r"\s+int32 (-?\d+)$", lines[i + 2])
                value = int(number.group(1)) if number else None
            found.append((match.group(1), match.group(2), detail, value))
        return found


def tool_tips(tree, app):
    """The names of the tool tips that application `app` shows: each is a
    top-level window of its own, beside the program's other windows."""
    found = []
    for ref in tree._children(app):
        try:
            node = tree._read(ref, 1)
        except dbus.DBusException:
            continue  # a tool tip that has just gone
        if node.showing and node.role == "tool tip":
            found.append(node.name)
    return found


COMPONENT = "org.a11y.atspi.Component"
SCREEN_COORDINATES = 0


def screen_extents(parts, root, role, name):
    """(x, y, width, height) on the screen of the first showing object under
    `root` with `role` and `name`, read through AtspiParts `parts`; None
    while there is none."""
    for part in parts.parts(root):
        if part.role == role and part.name == name:
            try:
                extents = parts._object(part.ref).GetExtents(SCREEN_COORDINATES, dbus_interface=COMPONENT)
            except dbus.DBusException:
                return None  # gone while being read
            return tuple(int(v) for v in extents)
    return None
