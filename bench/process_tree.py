"""A program's whole process tree, and what it costs: memory (PSS), CPU time
and the context switches of its threads, read from /proc.

The tree is the program and every descendant, plus the processes it detached
(double-forked helpers such as Chromium's crash handler): the benchmark is a
child subreaper (PR_SET_CHILD_SUBREAPER, set by the e2e harness's Session), so
such orphans become its own children, and the ones that were not there before
the program started belong to the program's tree.
"""

import array
import os
import signal

import harness

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")
_PAGE_PRESENT = 1 << 63
_PFN_MASK = (1 << 55) - 1


class ProcessTree:
    def __init__(self, root_pid, children_before):
        self.root_pid = root_pid
        # Our own children before the program started: the desktop's
        # services, never part of the program's tree.
        self._not_ours = set(children_before) | {root_pid}

    def pids(self):
        table = harness.all_processes()
        me = os.getpid()
        roots = [self.root_pid] + [pid for pid, stat in table.items()
                                   if stat[1] == me and pid not in self._not_ours]
        found = []
        for root in roots:
            if root in table:
                found.append(root)
                found.extend(harness.descendants(root, table))
        return sorted(set(found))

    def pss_kib(self):
        """The sum of Pss over every process of the tree, in KiB."""
        total = 0
        for pid in self.pids():
            try:
                with open(f"/proc/{pid}/smaps_rollup") as f:
                    for line in f:
                        if line.startswith("Pss:"):
                            total += int(line.split()[1])
                            break
            except OSError:
                pass  # ended in the meantime, or a zombie
        return total

    def resident_kib(self):
        """The physical memory the tree holds, each page once however many of
        its processes map it, in KiB. Unlike PSS it does not shrink when
        processes outside the tree share the same pages (other programs on
        the machine using the same libraries). Reads page frame numbers from
        /proc/PID/pagemap, which needs root; None otherwise."""
        frames = set()
        for pid in self.pids():
            try:
                ranges = _resident_ranges(pid)
                with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
                    for start, end in ranges:
                        pagemap.seek(start // PAGE_SIZE * 8)
                        entries = array.array("Q")
                        entries.frombytes(pagemap.read((end - start) // PAGE_SIZE * 8))
                        frames.update(e & _PFN_MASK for e in entries if e & _PAGE_PRESENT)
            except OSError:
                continue  # ended in the meantime
        frames.discard(0)
        if not frames:
            return None  # frame numbers read as 0 without the right to see them
        return len(frames) * PAGE_SIZE // 1024

    def cpu_seconds(self):
        """{(pid, start time): user+system seconds} of every process of the
        tree, counting what its waited-for children used."""
        times = {}
        for pid in self.pids():
            try:
                with open(f"/proc/{pid}/stat", "rb") as f:
                    stat = f.read().decode("latin-1")
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            # utime, stime, cutime, cstime are fields 14-17 of stat(5).
            ticks = sum(int(v) for v in fields[11:15])
            times[(pid, int(fields[19]))] = ticks / CLOCK_TICKS
        return times

    def kill(self):
        """SIGKILL to every process left, and reaps the orphans we adopted (the
        program itself is its starter's to reap)."""
        for pid in self.pids():
            try:
                os.kill(pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        me = os.getpid()
        for pid, stat in harness.all_processes().items():
            if stat[1] == me and pid not in self._not_ours:
                try:
                    os.waitpid(pid, 0)
                except ChildProcessError:
                    pass


def _resident_ranges(pid):
    """(start, end) of each mapping of the process that has pages in memory."""
    ranges = []
    current = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            first = line.split(None, 1)[0]
            if "-" in first and not first.endswith(":"):
                start, end = (int(v, 16) for v in first.split("-"))
                current = (start, end)
            elif first == "Rss:" and current is not None:
                if int(line.split()[1]) > 0:
                    ranges.append(current)
                current = None
    return ranges


def cpu_used(before, after):
    """CPU seconds the tree used between two cpu_seconds() readings; a process
    that started in between counts from zero."""
    return sum(seconds - before.get(key, 0.0) for key, seconds in after.items())


def thread_switches(pid):
    """{thread id: (name, voluntary + involuntary context switches)} of one process."""
    switches = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return switches
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            count = 0
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        count += int(line.split()[1])
        except OSError:
            continue
        switches[int(tid)] = (name, count)
    return switches


def wakeups_by_thread(pid, before, after):
    """[(thread name, wake-ups)] between two thread_switches() readings, the
    main thread first and named "main", then the busiest threads."""
    per_name = {}
    main = 0
    for tid, (name, count) in after.items():
        woke = count - before.get(tid, (name, 0))[1]
        if tid == pid:
            main = woke
        elif woke:
            per_name[name] = per_name.get(name, 0) + woke
    others = sorted(per_name.items(), key=lambda item: -item[1])
    return [("main", main)] + others


# Libraries that mean a process has loaded an OpenGL driver (Mesa's).
_OPENGL_DRIVER_MARKS = ("/dri/", "libGLX_mesa", "libLLVM")


def maps_opengl_driver(pid):
    """The path of an OpenGL driver library mapped by the process, or None."""
    try:
        with open(f"/proc/{pid}/maps") as maps:
            for line in maps:
                path = line.split(None, 5)[-1].strip()
                if any(mark in path for mark in _OPENGL_DRIVER_MARKS):
                    return path
    except OSError:
        pass
    return None
