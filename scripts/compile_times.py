#!/usr/bin/env python3
"""Compile time of every source file of a build, slowest first: each file's own compile command,
one at a time (or a few with --jobs), timed on the wall clock, with the size of its object.
The build folder must have been configured with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON (the
default build's folder is, through the top CMakeLists.txt). Usage:
  scripts/compile_times.py BUILD [--top N] [--under src/expr] [--jobs J] [--runs R]
With --runs, the files that came out slowest are compiled again, R times in all, and their best
time stands (on a shared machine other work only ever adds time)."""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile
import time


def timed(entry, scratch):
    # The file's own command with its object redirected, so the build's objects stay as they are.
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = os.path.join(scratch, f"{abs(hash(entry['file']))}.o")
    if "-o" in args:
        args[args.index("-o") + 1] = out
    start = time.monotonic()
    done = subprocess.run(args, cwd=entry["directory"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.monotonic() - start
    size = os.path.getsize(out) if done.returncode == 0 and os.path.exists(out) else -1
    return entry["file"], seconds, size, done.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--top", type=int, default=10, help="files to list (0: all)")
    parser.add_argument("--under", default="", help="only files whose path contains this")
    parser.add_argument("--jobs", type=int, default=1, help="files compiled at once")
    parser.add_argument("--runs", type=int, default=1, help="times the slowest files are compiled, the best counting")
    options = parser.parse_args()
    path = os.path.join(options.build, "compile_commands.json")
    if not os.path.exists(path):
        sys.exit(f"{path} is missing: configure the build with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON")
    with open(path) as f:
        entries = [e for e in json.load(f) if options.under in e["file"]]
    root = os.path.commonpath([e["file"] for e in entries]) if entries else ""
    with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(lambda e: timed(e, scratch), entries))
        results.sort(key=lambda r: -r[1])
        # The slowest files again (the shown ones, and at least ten), each keeping its best time.
        again = results[: max(options.top, 10)] if options.top else results
        by_file = {e["file"]: e for e in entries}
        for _ in range(options.runs - 1):
            for i, (file, seconds, size, code) in enumerate(again):
                retry = timed(by_file[file], scratch)
                if retry[1] < seconds:
                    again[i] = retry
        results[: len(again)] = again
    results.sort(key=lambda r: -r[1])
    failed = [r for r in results if r[3] != 0]
    shown = results if options.top == 0 else results[: options.top]
    print(f"| file | seconds | object KiB |")
    print("|---|---|---|")
    for file, seconds, size, _ in shown:
        print(f"| {os.path.relpath(file, root)} | {seconds:.1f} | {size / 1024:.0f} |")
    if results:
        file, seconds, _, _ = results[0]
        print(f"\nslowest: {os.path.relpath(file, root)} {seconds:.1f} s of {len(results)} files")
    if failed:
        sys.exit(f"{len(failed)} files did not compile, first {failed[0][0]}")


if __name__ == "__main__":
    main()
