#!/usr/bin/env python3
"""Runs commands side by side and writes their times as hyperfine's CSV.

    side_by_side.py CSV WARMUPS RUNS COMMAND...

Each round runs every command once, in the order given; WARMUPS rounds are
run first and not counted. Taking the commands in turn, rather than all runs
of one command and then all of the next, exposes each to the same moments of
a shared, noisy machine, so that the ratio of two of them means something.
Each command is split as a shell would split it, but run without a shell;
its standard output and error are discarded and its exit status is ignored.
The CSV has hyperfine's columns (command, mean, stddev, median, user, system,
min, max), in seconds.
"""
import csv
import os
import shlex
import statistics
import sys
import time


def run_once(argv, devnull):
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
    _, _, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_utime, usage.ru_stime


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    output, warmups, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    commands = sys.argv[4:]
    argvs = [shlex.split(command) for command in commands]
    devnull = os.open(os.devnull, os.O_WRONLY)
    times = {command: [] for command in commands}
    for round_number in range(warmups + runs):
        for command, argv in zip(commands, argvs):
            measured = run_once(argv, devnull)
            if round_number >= warmups:
                times[command].append(measured)
    with open(output, "w", newline="") as out:
        writer = csv.writer(out)
        writer.writerow(["command", "mean", "stddev", "median", "user", "system", "min", "max"])
        for command in commands:
            wall = [t[0] for t in times[command]]
            writer.writerow([command, statistics.mean(wall), statistics.stdev(wall) if len(wall) > 1 else 0.0,
                             statistics.median(wall), statistics.mean(t[1] for t in times[command]),
                             statistics.mean(t[2] for t in times[command]), min(wall), max(wall)])


if __name__ == "__main__":
    main()
