#!/usr/bin/env python3
"""The functions of the web build that never wait, for Asyncify's remove list.

Asyncify instruments every function that might be on the stack when the program yields to the
browser, and it must assume so of every function that makes an indirect call, the expression
engine's step tables and operator new included: instrumented, the engine is a third larger and
several times slower. The expression engine and the graphics library never wait (they call no DOS
idle, no delay and no key read; this script refuses to run if they reference one), so their
functions, with operator new and delete, are listed as never yielding.

    never_waits.py NM OUT --pure ARCHIVE... --others FILE...

Each function of the --pure archives is listed by its name up to its parameters or template
arguments, with a wildcard, unless that pattern also matches a function defined in one of the
--others (every other archive of the program): then by its whole name.
"""

import fnmatch
import re
import subprocess
import sys

# What waits: a pure archive that references one of these is no longer pure.
WAITS = ("dosIdle()", "delayMs(unsigned int)", "host()", "biosTakeKey()", "readKey()", "waitKeyOrCloseRequest()")
ANON = "(anonymous namespace)"


def defined_functions(nm, paths):
    out = subprocess.run([nm, "-C", "--defined-only"] + paths, capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in ("T", "t", "W", "w"):
            names.add(parts[2])
    return names


def referenced(nm, paths):
    out = subprocess.run([nm, "-C", "-u"] + paths, capture_output=True, text=True, check=True).stdout
    return {line.strip()[2:] for line in out.splitlines() if line.strip().startswith("U ")}


def pattern(name):
    """The name up to its first '(' or '<' (the anonymous namespace's own parentheses aside)."""
    m = re.match(r"^([^(<]*)[(<]", name.replace(ANON, "\0"))
    return None if not m else m.group(1).replace("\0", ANON) + "*"


def main(argv):
    nm, out = argv[1], argv[2]
    pure = argv[argv.index("--pure") + 1:argv.index("--others")]
    others = argv[argv.index("--others") + 1:]
    waits = [w for w in WAITS if w in referenced(nm, pure)]
    if waits:
        sys.exit("never_waits.py: %s call %s: they are not free of waits" % (" ".join(pure), ", ".join(waits)))
    other_names = defined_functions(nm, others)
    # Library templates (std::) may call back into code that waits; names with commas outside
    # parentheses or unbalanced ones cannot be written into the list.
    mine = sorted(n for n in defined_functions(nm, pure) - other_names
                  if "std::" not in n.split("(", 1)[0] and "LiteralStorage" not in n)
    by_pattern = {}
    for name in mine:
        by_pattern.setdefault(pattern(name) or name, []).append(name)
    listed = ["operator new*", "operator delete*"]
    for p, names in sorted(by_pattern.items()):
        if len(p) > 5 and not any(fnmatch.fnmatchcase(o, p) for o in other_names):
            listed.append(p)
        else:
            listed.extend(n for n in names if n.count("(") == n.count(")"))
    with open(out, "w") as f:
        f.write("\n".join(listed) + "\n")


if __name__ == "__main__":
    main(sys.argv)
