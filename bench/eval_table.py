#!/usr/bin/env python3
"""The evaluation benchmarks as one table: ns per evaluation for each text and form, and each
form's ratio to the inlined native baseline with geometric means over the ten single-function
texts (the call chain is shown apart). Usage:
  kurvana-bench --benchmark_filter='^eval/' --benchmark_format=json > run.json
(with --benchmark_repetitions, only the medians are read)
  bench/eval_table.py run.json [more runs.json ...]
Given several runs, each benchmark's figure is its best (lowest) over them: on a shared machine
the other work only ever adds time."""
import json
import math
import sys

FORMS = ["native", "native_ptr", "engine", "block", "muparser"]


def read(path, ns, order):
    with open(path) as f:
        run = json.load(f)
    repeated = any(b.get("run_type") == "aggregate" for b in run["benchmarks"])
    for b in run["benchmarks"]:
        if repeated and b.get("aggregate_name") != "median":
            continue  # with repetitions, the medians stand for the runs
        parts = b.get("run_name", b["name"]).split("/")
        if len(parts) != 3 or parts[0] != "eval" or "per_eval" not in b:
            continue
        form, text = parts[1], parts[2]
        if text not in order:
            order.append(text)
        value = b["per_eval"] * 1e9
        ns[(form, text)] = min(value, ns.get((form, text), value))


def main(paths):
    ns = {}
    order = []
    for path in paths:
        read(path, ns, order)
    singles = [t for t in order if t != "chain"]
    print("| text | " + " | ".join(FORMS) + " |")
    print("|---|" + "---|" * len(FORMS))
    for text in order:
        base = ns.get(("native", text))
        cells = []
        for form in FORMS:
            v = ns.get((form, text))
            cells.append("—" if v is None else f"{v:.2f} ns ({v / base:.2f})")
        print(f"| {text} | " + " | ".join(cells) + " |")
    for label, value in (("geomean ns, ten texts", lambda f: math.exp(sum(math.log(ns[(f, t)]) for t in singles) / len(singles))),
                         ("geomean ratio to inlined native", lambda f: math.exp(sum(math.log(ns[(f, t)] / ns[("native", t)]) for t in singles) / len(singles)))):
        print(f"| {label} | " + " | ".join(f"{value(f):.2f}" if all((f, t) in ns for t in singles) else "—" for f in FORMS) + " |")
    slower = [t for t in singles if ns.get(("engine", t), 0) > ns.get(("muparser", t), float("inf"))]
    print("\nengine slower than muParser on: " + (", ".join(slower) if slower else "none"))


if __name__ == "__main__":
    main(sys.argv[1:] or ["/dev/stdin"])
