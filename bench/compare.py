#!/usr/bin/python3
"""Measures the client and Debian's Chromium in app mode side by side, on the
same stand-in page, on a private virtual desktop, and prints a table.

The two programs alternate run by run (one warm-up each, then --runs counted
runs each). Per run:
  - exec to first map of the 858 x 641 main window (an X watcher on the root,
    started before exec; times from the monotonic clock);
  - exec to the page loaded: the page's load handler asks the stand-in site
    for /__loaded, which the site logs on the same monotonic clock;
  - PSS of the whole process tree 3 s after the load;
  - CPU time (user + system) of the tree in the first 10 s after the load and
    in the 10 s of idle after that, and the context switches of the main
    process's threads over that idle time.
Then, once: the in-process cost of a pointer movement over the minimise
button (bench/pointer_move_bench.cpp) and the size of the stripped client.

Speed and memory are printed, never asserted.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# No compiled caches beside the sources of the bench or the harness.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402
from map_watcher import MapWatcher  # noqa: E402
import process_tree  # noqa: E402

PAGE_URL = "http://www.tarnwick.example/Brasko/ship.asp"
WINDOW_SIZE = harness.MAIN_WINDOW_SIZE
CHROMIUM = "chromium"
LOAD_TIMEOUT = 60
PSS_AFTER_LOAD = 3.0
BUSY_SPAN = 10.0
IDLE_SPAN = 10.0


# ---------------------------------------------------------------------------
# The two programs

def fresh_home(env, home):
    """Points HOME and the XDG folders at a new folder: both programs may write
    there, and neither finds anything from an earlier run."""
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
    })
    return env


def client_command(session, client_path, home, site_port):
    env = fresh_home(session.client_env(), home)
    env["QTWEBENGINE_CHROMIUM_FLAGS"] = f"--proxy-server=http://127.0.0.1:{site_port}"
    return [client_path], env


def chromium_command(session, home, site_port):
    width, height = WINDOW_SIZE
    argv = [CHROMIUM, f"--app={PAGE_URL}", f"--window-size={width},{height}",
            "--no-sandbox", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            f"--user-data-dir={os.path.join(home, 'chromium-profile')}",
            f"--proxy-server=http://127.0.0.1:{site_port}"]
    return argv, fresh_home(session.sound_env(), home)


# ---------------------------------------------------------------------------
# One run

class Site:
    """The stand-in site, started with a beacon log (the harness's own site
    keeps none)."""

    def __init__(self, session):
        self.beacon_log = os.path.join(session.dir, "bench-beacons.log")
        port_file = os.path.join(session.dir, "bench-site.port")
        service = session.start_service("bench-site", [
            harness.PYTHON, harness.SITE_SERVER, "--port-file", port_file,
            "--log", os.path.join(session.logs, "bench-site-requests.log"),
            "--beacon-log", self.beacon_log, "--idle-limit", "900"])

        def port():
            if not service.running():
                raise RuntimeError("the stand-in site ended:\n" + service.log_tail())
            try:
                with open(port_file) as f:
                    return int(f.read())
            except (OSError, ValueError):
                return None
        self.port = harness.wait_until(port, harness.START_TIMEOUT, "the bench site's port")

    def beacons(self):
        try:
            with open(self.beacon_log) as f:
                return [float(line.split()[0]) for line in f if line.strip()]
        except FileNotFoundError:
            return []


def sleep_until(moment):
    delay = moment - time.monotonic()
    if delay > 0:
        time.sleep(delay)


def measure_once(session, site, name, command):
    """Starts one program, measures it, ends it; returns its figures."""
    home = tempfile.mkdtemp(prefix=f"bench-{name}-home-", dir=session.dir)
    argv, env = command(home)
    beacons_before = len(site.beacons())
    children_before = [pid for pid, stat in harness.all_processes().items()
                       if stat[1] == os.getpid()]
    watcher = MapWatcher(session.display_name, WINDOW_SIZE)
    watcher.start()
    started = time.monotonic()
    service = session.start_service(f"{name}-{len(session.services)}", argv, env=env)
    tree = process_tree.ProcessTree(service.pid, children_before)
    figures = {}
    try:
        def loaded():
            if not service.running():
                raise RuntimeError(f"{name} ended with {service.process.returncode} before "
                                   f"its page loaded:\n" + service.log_tail())
            beacons = site.beacons()
            return beacons[beacons_before] if len(beacons) > beacons_before else None
        loaded_at = harness.wait_until(loaded, LOAD_TIMEOUT, f"{name}'s page to load", interval=0.005)
        cpu_at_load = tree.cpu_seconds()
        counted_from = time.monotonic()
        mapped_at = watcher.wait(LOAD_TIMEOUT)
        figures["map_ms"] = None if mapped_at is None else (mapped_at - started) * 1000
        figures["load_ms"] = (loaded_at - started) * 1000

        sleep_until(loaded_at + PSS_AFTER_LOAD)
        figures["pss_mib"] = tree.pss_kib() / 1024
        resident = tree.resident_kib()
        figures["resident_mib"] = None if resident is None else resident / 1024
        figures["opengl_driver"] = process_tree.maps_opengl_driver(service.pid)
        sleep_until(counted_from + BUSY_SPAN)
        cpu_busy_end = tree.cpu_seconds()
        switches_before = process_tree.thread_switches(service.pid)
        sleep_until(counted_from + BUSY_SPAN + IDLE_SPAN)
        cpu_idle_end = tree.cpu_seconds()
        switches_after = process_tree.thread_switches(service.pid)
        figures["cpu_busy_s"] = process_tree.cpu_used(cpu_at_load, cpu_busy_end)
        figures["cpu_idle_s"] = process_tree.cpu_used(cpu_busy_end, cpu_idle_end)
        figures["wakeups"] = process_tree.wakeups_by_thread(service.pid, switches_before, switches_after)
        figures["processes"] = len(tree.pids())
    finally:
        watcher.stop()
        service.stop(grace=10)
        tree.kill()
        shutil.rmtree(home, ignore_errors=True)
    return figures


# ---------------------------------------------------------------------------
# Once per bench

def pointer_move_figures(session, pointer_bench, site_port):
    env = session.base_env()
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["QTWEBENGINE_CHROMIUM_FLAGS"] = f"--proxy-server=http://127.0.0.1:{site_port}"
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    result = subprocess.run(["timeout", "-k", "5", "120", pointer_bench], env=env,
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{pointer_bench} failed ({result.returncode}):\n{result.stderr[-2000:]}")
    figures = {}
    for line in result.stdout.splitlines():
        key, _, value = line.partition(" ")
        figures[key] = float(value)
    return figures


def executable_figures(client_path):
    with tempfile.TemporaryDirectory() as folder:
        stripped = os.path.join(folder, "client")
        shutil.copy(client_path, stripped)
        subprocess.run(["strip", stripped], check=True)
        size = os.path.getsize(stripped)
    libraries = []
    for line in subprocess.run(["ldd", client_path], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        parts = line.split("=>")
        if len(parts) == 2 and parts[1].strip().startswith("/"):
            libraries.append(os.path.realpath(parts[1].split()[0]))
    repo = os.path.realpath(os.path.join(HERE, ".."))
    ours = [path for path in libraries if path.startswith(repo)]
    qt = [path for path in libraries if "libQt6" in os.path.basename(path)]
    return {
        "stripped_bytes": size,
        "libraries": len(libraries),
        "our_libraries": len(ours),
        "qt_libraries": len(qt),
        "qt_library_bytes": sum(os.path.getsize(path) for path in qt),
        "all_library_bytes": sum(os.path.getsize(path) for path in libraries),
    }


# ---------------------------------------------------------------------------
# The table

def spread(values):
    """(median, min, max) of the values that were measured, or None."""
    values = [v for v in values if v is not None]
    if not values:
        return None
    return statistics.median(values), min(values), max(values)


def cell(figures, fmt):
    if figures is None:
        return "n/a"
    median, low, high = figures
    return f"{fmt.format(median)} [{fmt.format(low)}-{fmt.format(high)}]"


# (figure key, label, number format, target for client/Chromium or None)
ROWS = [
    ("map_ms", "exec -> main window first mapped (ms)", "{:.0f}", 1 / 3),
    ("load_ms", "exec -> page loaded (ms)", "{:.0f}", 0.7),
    ("pss_mib", "whole-tree PSS 3 s after load (MiB)", "{:.0f}", 0.6),
    ("resident_mib", "  the same, each page once (MiB)", "{:.0f}", 0.6),
    ("cpu_busy_s", "tree CPU, first 10 s after load (s)", "{:.2f}", 1.0),
    ("cpu_idle_s", "tree CPU, next 10 s idle (s)", "{:.3f}", None),
    ("main_wakeups", "main thread wake-ups, 10 s idle", "{:.0f}", None),
    ("process_wakeups", "  all threads of the main process", "{:.0f}", None),
    ("processes", "processes in the tree", "{:.0f}", None),
]


def print_table(results, runs):
    print()
    print(f"Client vs. Chromium {chromium_version()} --app, {runs} counted runs each "
          f"after 1 warm-up, alternating; median [min-max]")
    header = f"{'figure':40} {'client':>22} {'chromium':>22} {'ratio':>7}  target"
    print(header)
    print("-" * len(header))
    for key, label, fmt, target in ROWS:
        ours = spread([r[key] for r in results["client"]])
        theirs = spread([r[key] for r in results["chromium"]])
        ratio = ""
        verdict = ""
        if ours and theirs and theirs[0] > 0:
            value = ours[0] / theirs[0]
            ratio = f"{value:.2f}"
            if target is not None:
                verdict = f"<= {target:.2f} " + ("met" if value <= target else "MISSED")
        print(f"{label:40} {cell(ours, fmt):>22} {cell(theirs, fmt):>22} {ratio:>7}  {verdict}")


def print_notes(results):
    print()
    print("PSS divides a shared page among every process that maps it, also processes of other")
    print("programs; \"each page once\" counts the physical pages the tree holds (from")
    print("/proc/PID/pagemap), which what else runs on the machine does not change.")
    loaded = [r["opengl_driver"] for r in results["client"] if r["opengl_driver"]]
    print("OpenGL driver in the client's process: " + (loaded[0] if loaded else "none loaded"))


def print_wakeups(results):
    print()
    print("Wake-ups over the 10 s of idle, by thread of the main process (median of the runs):")
    for name in ("client", "chromium"):
        totals = {}
        for run in results[name]:
            for thread, count in run["wakeups"]:
                totals.setdefault(thread, []).append(count)
        shown = sorted(totals.items(), key=lambda item: (item[0] != "main", -statistics.median(item[1])))
        text = ", ".join(f"{thread} {statistics.median(counts):.0f}" for thread, counts in shown
                         if statistics.median(counts) > 0 or thread == "main")
        print(f"  {name:9} {text}")


def print_once(pointer, executable):
    print()
    if not pointer.get("allocations_counted", 0):
        print("(this pointer bench was built with sanitizers: its allocation counts are not counted)")
    print("Pointer movement over the minimise button, in-process (offscreen, "
          f"{pointer['later_moves']:.0f} moves after the first):")
    print(f"  through Qt's delivery (QApplication::notify onward): median "
          f"{pointer['delivered_us_median']:.2f} us [p10 {pointer['delivered_us_p10']:.2f}, "
          f"p90 {pointer['delivered_us_p90']:.2f}]; allocations after the first: "
          f"{pointer['delivered_malloc_calls'] + pointer['delivered_operator_new_calls']:.0f} "
          f"(operator new {pointer['delivered_operator_new_calls']:.0f})   target < 20 us, 0 allocations")
    print(f"  the button's own handling onward (dispatch, handler, ShowHoverTip): median "
          f"{pointer['handled_us_median']:.2f} us; allocations after the first: "
          f"{pointer['handled_malloc_calls'] + pointer['handled_operator_new_calls']:.0f}")
    print(f"  first movement: {pointer['first_move_allocations']:.0f} allocations (makes the tip); "
          f"tip showing: {'yes' if pointer['tip_shown'] else 'no'}")
    print()
    mib = 1024 * 1024
    print(f"Stripped executable: {executable['stripped_bytes'] / mib:.2f} MiB "
          f"({executable['stripped_bytes']} bytes)   target < 3 MB")
    print(f"  shared libraries (ldd): {executable['libraries']}, of them ours: "
          f"{executable['our_libraries']}; the {executable['qt_libraries']} Qt libraries take "
          f"{executable['qt_library_bytes'] / mib:.0f} MiB, all of them "
          f"{executable['all_library_bytes'] / mib:.0f} MiB")


def chromium_version():
    try:
        out = subprocess.run([CHROMIUM, "--version"], capture_output=True, text=True, timeout=30)
        return out.stdout.split()[1]
    except (OSError, IndexError, subprocess.TimeoutExpired):
        return "?"


# ---------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--client", required=True, help="the client executable (a Release build)")
    parser.add_argument("--pointer-bench", required=True, help="the mv_pointer_move_bench executable")
    parser.add_argument("--runs", type=int, default=5, help="counted runs of each program (at least 5)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if args.runs < 5:
        print(f"bench: only {args.runs} counted runs: the figures are indicative", flush=True)
    client = os.path.abspath(args.client)
    results = {"client": [], "chromium": []}

    with harness.Session(client) as session:
        site = Site(session)
        print(f"bench: display {session.display_name}, stand-in site on 127.0.0.1:{site.port}",
              flush=True)
        programs = [
            ("client", lambda home: client_command(session, client, home, site.port)),
            ("chromium", lambda home: chromium_command(session, home, site.port)),
        ]
        for round_number in range(args.runs + 1):
            for name, command in programs:
                figures = measure_once(session, site, name, command)
                figures["main_wakeups"] = figures["wakeups"][0][1]
                figures["process_wakeups"] = sum(count for _, count in figures["wakeups"])
                counted = round_number > 0
                if counted:
                    results[name].append(figures)
                print(f"bench: {'run ' + str(round_number) if counted else 'warm-up'} {name:8}: "
                      f"map {fmt_ms(figures['map_ms'])}, load {figures['load_ms']:.0f} ms, "
                      f"PSS {figures['pss_mib']:.0f} MiB, CPU {figures['cpu_busy_s']:.2f} s + "
                      f"{figures['cpu_idle_s']:.3f} s idle, main-thread wake-ups "
                      f"{figures['main_wakeups']}", flush=True)
        pointer = pointer_move_figures(session, os.path.abspath(args.pointer_bench), site.port)

    print_table(results, args.runs)
    print_notes(results)
    print_wakeups(results)
    print_once(pointer, executable_figures(client))
    return 0


def fmt_ms(value):
    return "none" if value is None else f"{value:.0f} ms"


if __name__ == "__main__":
    sys.exit(main())
