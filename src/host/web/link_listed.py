#!/usr/bin/env python3
"""Links the web program with the list of functions that never wait, as far as the linked program
still has them.

never_waits.py lists every such function of the archives; by the time Asyncify looks, the linker
has dropped the ones the program never calls and the optimiser has inlined others, and Asyncify
warns of each listed name it cannot find. This runs the link command (the rest of its arguments,
which read the list from LINKED), and when Asyncify names missing entries, writes LINKED without
them and links once more: the same program (the names left out matched nothing), without the
warnings. Each link starts from the full list, so a function the program starts to call is never
left out.

    link_listed.py FULL LINKED -- LINK COMMAND...
"""

import re
import shutil
import subprocess
import sys

MISSING = re.compile(r"^warning: Asyncify removelist contained a non-(?:existing function name|matching pattern): "
                     r"(.*) \(.*\)$")


def key(name):
    """A name as the warnings and the list can both give it: Asyncify shows some characters of a
    name (the dot of a file's initialiser) as others."""
    return re.sub(r"[^A-Za-z0-9*]", "_", name)


def link(command):
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    missing = []
    other = []
    for line in run.stderr.splitlines():
        m = MISSING.match(line)
        if m:
            missing.append(m.group(1))
        else:
            other.append(line)
    return run, missing, other


def main(argv):
    full, linked = argv[1], argv[2]
    command = argv[argv.index("--") + 1:]
    shutil.copyfile(full, linked)
    run, missing, other = link(command)
    if run.returncode == 0 and missing:
        gone = {key(n) for n in missing}
        with open(linked) as f:
            kept = [n for n in f.read().splitlines() if n and key(n) not in gone]
        with open(linked, "w") as f:
            f.write("\n".join(kept) + "\n")
        run, missing, other = link(command)
    sys.stdout.write(run.stdout)
    for line in other + ["warning: Asyncify removelist contained a missing name: " + n for n in missing]:
        print(line, file=sys.stderr)
    return run.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
