#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times what a change of the map costs until it is in the window's backing
# store: a placed chip (one cell repainted) and a new stage (the whole map),
# in one run of editor_bench with the repetitions shuffled together. Prints
# the medians and how much of a 60 Hz frame (16.7 ms) each takes.
# Usage: scripts/measure-frame.sh path/to/editor_bench [repetitions]
set -euo pipefail
bench=$1
reps=${2:-20}
json=$(mktemp)
trap 'rm -f "$json"' EXIT

QT_QPA_PLATFORM=offscreen "$bench" \
    --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 \
    --benchmark_format=json >"$json" 2>/dev/null

python3 - "$json" <<'PY'
import json, sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
medians = {r["run_name"]: r for r in runs
           if r.get("run_type") == "aggregate" and r.get("aggregate_name") == "median"}
cvs = {r["run_name"]: r for r in runs
       if r.get("run_type") == "aggregate" and r.get("aggregate_name") == "cv"}
print(f"{'benchmark (median of runs)':28} {'wall µs':>9} {'cpu µs':>9} {'cpu cv':>7} {'of a 60 Hz frame':>16}")
for name in ("BM_PlacementShown", "BM_NewStageShown"):
    r = medians[name]
    cv = cvs[name]["cpu_time"] * 100 if name in cvs else float("nan")
    print(f"{name:28} {r['real_time'] / 1000:9.1f} {r['cpu_time'] / 1000:9.1f} {cv:6.1f}% "
          f"{r['real_time'] / 16.667e6 * 100:15.1f}%")
PY
