#!/usr/bin/env python3
"""What the program itself costs: started in a private host folder on the current X display,
measured while it waits with its main window open and while a run's workloads go, each figure
side by side with an idle `sleep` process measured over the same interval (the floor).

Figures: CPU time per second of wall time (the program's own threads, its children not
counted), wake-ups per second (voluntary context switches of all its threads), resident memory
(VmRSS at the end of the interval, VmHWM), the start-up time to the main window, and the time
to write the report (the report benchmark's means: the whole save of a finished project, and
the layout of twelve pages).

Run it through scripts/cost.sh, which provides a virtual display when there is none.
"""

import argparse
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
TITLE = "Sorvane 25"


def read(path):
    try:
        with open(path, "r", errors="replace") as handle:
            return handle.read()
    except OSError:
        return ""


def status_field(text, name):
    for line in text.splitlines():
        if line.startswith(name + ":"):
            return int(line.split()[1])
    return 0


class Sample:
    """One reading of a process: CPU seconds, voluntary switches of its threads, memory."""

    def __init__(self, pid):
        self.time = time.monotonic()
        stat = read(f"/proc/{pid}/stat")
        # The fields after the command name (which may hold blanks) start at the state.
        fields = stat[stat.rfind(")") + 2:].split() if stat else []
        ticks = int(fields[11]) + int(fields[12]) if len(fields) > 12 else 0
        # The scheduler's per-thread run time in nanoseconds is finer than the clock ticks of
        # /proc/<pid>/stat; threads that ended are only in the ticks, so the larger counts.
        running_ns = 0
        self.threads = {}  # (thread id, name): voluntary switches, to tell who wakes
        for task in glob.glob(f"/proc/{pid}/task/*"):
            schedstat = read(task + "/schedstat").split()
            if schedstat:
                running_ns += int(schedstat[0])
            count = status_field(read(task + "/status"), "voluntary_ctxt_switches")
            name = read(task + "/comm").strip() or "?"
            self.threads[(os.path.basename(task), name)] = count
        self.ticks_cpu = ticks / CLOCK_TICKS
        self.sched_cpu = running_ns / 1e9
        status = read(f"/proc/{pid}/status")
        self.rss_kb = status_field(status, "VmRSS")
        self.hwm_kb = status_field(status, "VmHWM")
        self.alive = bool(stat)


def rates(first, last):
    wall = last.time - first.time
    cpu = max(last.ticks_cpu - first.ticks_cpu, last.sched_cpu - first.sched_cpu)
    # Thread by thread: a thread that ended in between takes its count out of the sum (what it
    # did in the interval is lost), one that started counts whole.
    woken = {thread: count - first.threads.get(thread, 0) for thread, count in last.threads.items()}
    by_name = {}
    for (tid, name), count in woken.items():
        by_name[name] = by_name.get(name, 0) + count
    return {
        "cpu_percent": 100.0 * cpu / wall,
        "wakeups_per_s": sum(woken.values()) / wall,
        "rss_mb": last.rss_kb / 1024.0,
        "hwm_mb": last.hwm_kb / 1024.0,
        "seconds": wall,
        "threads": {name: count / wall for name, count in by_name.items()},
    }


def measure(pids, seconds):
    """Reads every process at the start and the end of the interval; None for one that ended."""
    first = {name: Sample(pid) for name, pid in pids.items()}
    time.sleep(seconds)
    last = {name: Sample(pid) for name, pid in pids.items()}
    return {name: rates(first[name], last[name]) if last[name].alive else None for name in pids}


def viewable_window(title, pid):
    """True when a viewable window whose name holds the title is on the display."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        parts = line.split()
        if len(parts) < 2 or not parts[0].startswith("0x") or f'"{title}' not in line:
            continue
        info = subprocess.run(["xwininfo", "-id", parts[0]], capture_output=True, text=True).stdout
        if "IsViewable" in info:
            return True
    return False


class Folder:
    """A private scratch space laid out as the tests lay theirs: host, home, temp, install copy."""

    def __init__(self, install, keep):
        self.path = tempfile.mkdtemp(prefix="sorvane-cost-")
        self.keep = keep
        home = os.path.join(self.path, "home")
        os.makedirs(os.path.join(self.path, "host"))
        os.makedirs(os.path.join(home, "Desktop"))
        os.makedirs(os.path.join(self.path, "tmp"))
        shutil.copytree(install, os.path.join(self.path, "install"), symlinks=True)
        self.environment = dict(os.environ)
        self.environment.update({
            "BENCHMARK_HOST": os.path.join(self.path, "host"),
            "BENCHMARK_DIR": os.path.join(self.path, "install"),
            "APPDATA": os.path.join(home, ".config"),
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DESKTOP_DIR": os.path.join(home, "Desktop"),
            "TMPDIR": os.path.join(self.path, "tmp"),
        })
        self.environment.pop("BENCHMARK_TIMEOUT_MULT", None)

    def remove(self):
        if not self.keep:
            shutil.rmtree(self.path, ignore_errors=True)


class Program:
    """The program and its floor, a `sleep` started beside it; both ended when done with."""

    def __init__(self, folder, arguments, timeout):
        self.folder = folder
        self.errors = open(os.path.join(folder.path, "stderr.txt"), "w")
        self.floor = subprocess.Popen(["sleep", "100000"], start_new_session=True)
        started = time.monotonic()
        self.process = subprocess.Popen(
            [os.path.join(folder.path, "install", "bin", "sorvane25")] + arguments,
            env=folder.environment, stdin=subprocess.DEVNULL, stdout=self.errors,
            stderr=self.errors, start_new_session=True)
        self.startup = None
        while time.monotonic() - started < timeout and self.process.poll() is None:
            if viewable_window(TITLE, self.process.pid):
                self.startup = time.monotonic() - started
                break
            time.sleep(0.01)

    def pids(self):
        return {"program": self.process.pid, "sleep": self.floor.pid}

    def end(self):
        for child in (self.process, self.floor):
            if child.poll() is None:
                try:
                    os.killpg(child.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
        self.errors.close()

    def error_text(self):
        return read(os.path.join(self.folder.path, "stderr.txt")).strip()


def follow_run(folder, project, seconds):
    """Starts a run and follows it for the seconds given: each time the program ends after
    recording a reboot, it is started again as the autostart entry starts it (no arguments).
    The program's threads are read from outside every half second, which does not wake it;
    what an incarnation did in its last half second before it ended is not counted."""
    incarnations = []
    end = time.monotonic() + seconds
    program = Program(folder, ["-p", project, "-i", "1"], 0)
    floor_first = Sample(program.floor.pid)
    floor_pid = program.floor.pid
    try:
        while time.monotonic() < end:
            first = last = Sample(program.process.pid)
            kept = [first]
            while time.monotonic() < end and program.process.poll() is None:
                time.sleep(0.5)
                sample = Sample(program.process.pid)
                if sample.alive and sample.rss_kb > 0:
                    last = sample
                    kept.append(sample)
            figures = rates(first, last) if last.time > first.time else None
            if figures:
                # The last ten seconds alone: what the program costs once its start is over.
                tail = [sample for sample in kept if last.time - sample.time <= 10.0]
                if len(tail) > 1 and last.time - first.time > 15.0:
                    figures["tail"] = rates(tail[0], last)
            reboots = read(os.path.join(folder.path, "host", "actions.log")).count("\treboot")
            incarnations.append((figures, program.process.poll(), reboots))
            if program.process.poll() is None:
                break
            # Restarted in place of the machine's restart; the floor keeps running.
            program.process = subprocess.Popen(
                [os.path.join(folder.path, "install", "bin", "sorvane25")], env=folder.environment,
                stdin=subprocess.DEVNULL, stdout=program.errors, stderr=program.errors, start_new_session=True)
        floor = rates(floor_first, Sample(floor_pid))
    finally:
        program.end()
    return incarnations, floor


def run_table(project, incarnations, floor):
    lines = [f"During a run (-p {project} -i 1), each start of the program (restarted after each recorded reboot)",
             "| start | seconds | CPU % of one core | wake-ups per s | VmRSS MB | VmHWM MB | ended |",
             "|---|---|---|---|---|---|---|"]
    for number, (figures, code, reboots) in enumerate(incarnations, 1):
        ended = "running" if code is None else f"exit {code}, {reboots} reboot(s) recorded"
        if figures is None:
            lines.append(f"| {number} | | | | | | {ended} |")
            continue
        lines.append(f"| {number} | {figures['seconds']:.1f} | {figures['cpu_percent']:.3f} | "
                     f"{figures['wakeups_per_s']:.2f} | {figures['rss_mb']:.1f} | {figures['hwm_mb']:.1f} | {ended} |")
    for number, (figures, code, reboots) in enumerate(incarnations, 1):
        if figures and "tail" in figures:
            tail = figures["tail"]
            lines.append(f"|   start {number}, its last {tail['seconds']:.0f} s | {tail['seconds']:.1f} | "
                         f"{tail['cpu_percent']:.3f} | {tail['wakeups_per_s']:.2f} | {tail['rss_mb']:.1f} | "
                         f"{tail['hwm_mb']:.1f} | |")
        if figures:
            busiest = sorted(figures["threads"].items(), key=lambda item: -item[1])[:4]
            lines.append(f"|   start {number}: wake-ups per s by thread: " +
                         ", ".join(f"{name} {rate:.1f}" for name, rate in busiest) + " | | | | | | |")
    lines.append(f"| sleep (floor) | {floor['seconds']:.1f} | {floor['cpu_percent']:.3f} | "
                 f"{floor['wakeups_per_s']:.2f} | {floor['rss_mb']:.1f} | {floor['hwm_mb']:.1f} | |")
    return lines


def programs_of(host):
    """The program's processes whose host folder is the one given."""
    found = []
    for environ in glob.glob("/proc/[0-9]*/environ"):
        folder = os.path.dirname(environ)
        if read(folder + "/comm").strip() != "sorvane25":
            continue
        try:
            with open(environ, "rb") as handle:
                variables = handle.read().split(b"\0")
        except OSError:
            continue
        if ("BENCHMARK_HOST=" + host).encode() in variables:
            found.append(int(os.path.basename(folder)))
    return found


def follow_simulated_run(build, seconds, idle):
    """A whole run on the host simulator (on AC, tiny workloads, the scripts' idle pauses times
    idle), for at most the seconds given: every start of the program is read from outside every
    half second and the figures are summed over them; the workloads' own processes are not
    counted. None when the simulator is not built."""
    simulator = os.path.join(build, "tools", "hostsim", "sorvane-hostsim")
    if not os.access(simulator, os.X_OK):
        return None
    scratch = tempfile.mkdtemp(prefix="sorvane-cost-")
    host = os.path.join(scratch, "host")
    output = open(os.path.join(scratch, "hostsim.txt"), "w")
    floor = subprocess.Popen(["sleep", "100000"], start_new_session=True)
    started = time.monotonic()
    run = subprocess.Popen([simulator, "--install", os.path.join(build, "install"), "--host", host, "--ac",
                            "--idle", str(idle)], stdin=subprocess.DEVNULL, stdout=output, stderr=output,
                           start_new_session=True)
    floor_first = Sample(floor.pid)
    first, last = {}, {}
    # The wake-ups of each half second between two readings of the same start: the mean over
    # the run says what it costs in all, these say how it is spread (bursts at each step, or
    # a steady trickle while it waits).
    intervals = []
    try:
        while time.monotonic() - started < seconds and run.poll() is None:
            for pid in programs_of(host):
                sample = Sample(pid)
                if sample.alive and sample.rss_kb > 0:
                    if pid in last:
                        before = last[pid]
                        woken = sum(count - before.threads.get(thread, 0) for thread, count in sample.threads.items())
                        intervals.append(max(woken, 0) / (sample.time - before.time))
                    first.setdefault(pid, sample)
                    last[pid] = sample
            time.sleep(0.5)
        wall = time.monotonic() - started
        floor_figures = rates(floor_first, Sample(floor.pid))
    finally:
        for child in (run, floor):
            if child.poll() is None:
                os.killpg(child.pid, signal.SIGTERM)
            try:
                child.wait(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
        output.close()
    finished = "done" if run.returncode == 0 else f"stopped after {wall:.0f} s (exit {run.returncode})"
    parts = [rates(first[pid], last[pid]) for pid in first if last[pid].time > first[pid].time]
    shutil.rmtree(scratch, ignore_errors=True)
    if not parts:
        return {"finished": finished, "starts": 0}
    by_thread = {}
    for part in parts:
        for name, rate in part["threads"].items():
            by_thread[name] = by_thread.get(name, 0) + rate * part["seconds"] / wall
    intervals.sort()
    return {
        "finished": finished,
        "starts": len(first),
        "seconds": wall,
        "median_wakeups_per_s": intervals[len(intervals) // 2] if intervals else 0.0,
        "quiet_share": sum(1 for rate in intervals if rate == 0) / len(intervals) if intervals else 0.0,
        "threads": by_thread,
        "cpu_percent": sum(part["cpu_percent"] * part["seconds"] for part in parts) / wall,
        "wakeups_per_s": sum(part["wakeups_per_s"] * part["seconds"] for part in parts) / wall,
        "hwm_mb": max(part["hwm_mb"] for part in parts),
        "floor": floor_figures,
    }


def report_seconds(build, min_time):
    """The report benchmark's mean time per case in seconds, by case name ("layout": twelve
    pages laid out and written; "save": Results::Save on a finished project, all that the end
    of a run does); None when it is not built or fails."""
    program = os.path.join(build, "tests", "results", "benchmark", "report_benchmark")
    if not os.access(program, os.X_OK):
        return None
    result = subprocess.run([program, "--benchmark_format=json", f"--benchmark_min_time={min_time}"],
                            capture_output=True, text=True)
    names = {"TwelvePageReportWithTwoCharts": "layout", "SaveFinishedProject": "save"}
    try:
        times = {}
        for run in json.loads(result.stdout)["benchmarks"]:
            name = names.get(run["name"].split("/")[0])
            if name and run.get("run_type", "iteration") == "iteration" and not run.get("error_occurred"):
                times.setdefault(name, []).append(run["real_time"] / 1000.0)
        seconds = {name: sum(values) / len(values) for name, values in times.items()}
        return seconds if len(seconds) == len(names) else None
    except (ValueError, KeyError):
        return None


def row(label, value, floor, unit, goal, met):
    text_floor = "" if floor is None else f"{floor:.3f}"
    verdict = "" if met is None else ("met" if met else "MISSED")
    return f"| {label} | {value} | {text_floor} | {unit} | {goal} | {verdict} |"


def table(title, figures, startup, goals):
    program, floor = figures.get("program"), figures.get("sleep")
    lines = [f"{title} ({program['seconds']:.0f} s)" if program else f"{title}: the program ended",
             "| figure | program | sleep (floor) | unit | goal | |",
             "|---|---|---|---|---|---|"]
    if startup is not None:
        lines.append(row("start-up to the main window", f"{startup:.3f}", None, "s", "< 1", startup < 1.0))
    if program is None:
        return lines
    cpu_goal = goals and program["cpu_percent"] < 0.1
    wake_goal = goals and program["wakeups_per_s"] <= 1.0
    lines.append(row("CPU time per wall time", f"{program['cpu_percent']:.3f}", floor["cpu_percent"], "% of one core",
                     "< 0.1" if goals else "", cpu_goal if goals else None))
    lines.append(row("wake-ups", f"{program['wakeups_per_s']:.2f}", floor["wakeups_per_s"], "per s",
                     "<= 1" if goals else "", wake_goal if goals else None))
    lines.append(row("resident (VmRSS)", f"{program['rss_mb']:.1f}", floor["rss_mb"], "MB", "< 80",
                     program["rss_mb"] < 80))
    lines.append(row("resident peak (VmHWM)", f"{program['hwm_mb']:.1f}", floor["hwm_mb"], "MB", "< 80",
                     program["hwm_mb"] < 80))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="the build folder (its install/ is copied)")
    parser.add_argument("--idle", type=float, default=30, help="seconds measured while waiting")
    parser.add_argument("--settle", type=float, default=5, help="seconds after the window before measuring")
    parser.add_argument("--run", type=float, default=30, help="seconds measured during a run (0: none)")
    parser.add_argument("--project", default="Cost", help="the run's project name")
    parser.add_argument("--simulated", type=float, default=600,
                        help="seconds at most of a whole run on the host simulator (0: none)")
    parser.add_argument("--idle-pauses", type=float, default=0,
                        help="the simulated run's idle pauses times this (1 as on a real run)")
    parser.add_argument("--report-time", type=float, default=3, help="the report benchmark's minimum time (0: none)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folders")
    options = parser.parse_args()

    install = os.path.join(options.build, "install")
    if not os.access(os.path.join(install, "bin", "sorvane25"), os.X_OK):
        sys.exit(f"costbench: no program in {install}/bin: build the install_folder target first")
    if not os.environ.get("DISPLAY"):
        sys.exit("costbench: no X display (scripts/cost.sh starts a virtual one)")

    failed = False
    print(f"# costbench {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {os.cpu_count()} cores, "
          f"load {os.getloadavg()[0]:.2f}")

    folder = Folder(install, options.keep)
    program = Program(folder, [], 60)
    try:
        if program.startup is None:
            print("costbench: the main window did not appear\n" + program.error_text())
            failed = True
        else:
            time.sleep(options.settle)
            figures = measure(program.pids(), options.idle)
            print("\n".join(table("Waiting with the main window open", figures, program.startup, True)))
    finally:
        program.end()
        folder.remove()

    if options.run > 0:
        folder = Folder(install, options.keep)
        try:
            incarnations, floor = follow_run(folder, options.project, options.run)
            print()
            print("\n".join(run_table(options.project, incarnations, floor)))
            failed = failed or not incarnations
        finally:
            folder.remove()

    if options.simulated > 0:
        figures = follow_simulated_run(options.build, options.simulated, options.idle_pauses)
        print()
        if figures is None:
            print("costbench: the host simulator is not built (cmake --build build --target sorvane-hostsim)")
            failed = True
        elif figures["starts"] == 0:
            print(f"costbench: the simulated run showed no program ({figures['finished']})")
            failed = True
        else:
            floor = figures["floor"]
            print(f"A whole run on the host simulator (--ac --idle {options.idle_pauses}), "
                  f"{figures['starts']} start(s) of the program, {figures['finished']}")
            print("| figure | program | sleep (floor) | unit |\n|---|---|---|---|")
            print(f"| CPU time per wall time | {figures['cpu_percent']:.3f} | {floor['cpu_percent']:.3f} | % of one core |")
            print(f"| wake-ups | {figures['wakeups_per_s']:.2f} | {floor['wakeups_per_s']:.2f} | per s |")
            print(f"| wake-ups, median half second | {figures['median_wakeups_per_s']:.2f} | | per s |")
            print(f"| half seconds without a wake-up | {100 * figures['quiet_share']:.0f} | | % |")
            print(f"| resident peak (VmHWM) | {figures['hwm_mb']:.1f} | {floor['hwm_mb']:.1f} | MB |")
            busiest = sorted(figures["threads"].items(), key=lambda item: -item[1])[:4]
            print("wake-ups per s by thread: " + ", ".join(f"{name} {rate:.2f}" for name, rate in busiest))

    if options.report_time > 0:
        seconds = report_seconds(options.build, options.report_time)
        print()
        if seconds is None:
            print("costbench: the report benchmark is not built or failed "
                  "(cmake --build build --target report_benchmark)")
            failed = True
        else:
            save = seconds["save"]
            print("| figure | value | unit | goal | |\n|---|---|---|---|---|")
            print(f"| a finished project's report saved (Results::Save) | {save:.3f} | s | < 2 | "
                  f"{'met' if save < 2 else 'MISSED'} |")
            print(f"| twelve pages laid out and written | {seconds['layout']:.3f} | s | | |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
