# SPDX-License-Identifier: MIT
"""What a running process costs, read from /proc: how often its main thread
woke up and how long each of its threads ran."""

import os
import time


def _thread_ids(pid):
    try:
        return [int(t) for t in os.listdir(f"/proc/{pid}/task")]
    except FileNotFoundError:
        return []


def _cpu_ns(pid, tid):
    """Nanoseconds thread `tid` has run, or None once it has ended."""
    try:
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            return int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        return None


def _wakeups(pid):
    """The main thread's voluntary context switches: each is a wait for
    something (a timer, a socket, another thread) that then came."""
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise AssertionError(f"no voluntary_ctxt_switches for {pid}")


class Load:
    """What process `pid` did during `seconds`: `wakeups` of its main thread,
    `cpu_ms` of all its threads together (a thread that ended meanwhile counts
    up to its last reading), `threads` at the end."""

    def __init__(self, pid, seconds):
        before = {tid: _cpu_ns(pid, tid) for tid in _thread_ids(pid)}
        woke = _wakeups(pid)
        start = time.monotonic()
        time.sleep(seconds)
        self.seconds = time.monotonic() - start
        self.wakeups = _wakeups(pid) - woke
        after = {tid: _cpu_ns(pid, tid) for tid in _thread_ids(pid)}
        self.threads = len([ns for ns in after.values() if ns is not None])
        ran = 0
        for tid, ns in after.items():
            if ns is not None:
                ran += ns - (before.get(tid) or 0)
        self.cpu_ms = ran / 1e6

    def __str__(self):
        return (f"{self.wakeups} main-thread wake-ups and {self.cpu_ms:.1f} ms of CPU in "
                f"{self.seconds:.1f} s ({100 * self.cpu_ms / 1000 / self.seconds:.2f} % of a core), "
                f"{self.threads} threads")
