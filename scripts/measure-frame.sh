#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times one frame of the map against a plain copy of a 440 x 440 ARGB32
# picture, in one run of editor_bench with the repetitions of all its
# benchmarks shuffled together, so a busy moment of the machine falls on
# both sides alike. Prints the medians and their ratios to the copy.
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
base = medians["BM_CopyArgb32_memcpy"]
print(f"{'benchmark (median of runs)':34} {'wall µs':>9} {'cpu µs':>9} {'cpu cv':>7} {'÷ copy (cpu)':>13}")
order = ["BM_CopyArgb32_memcpy", "BM_CopyArgb32_QPainter", "BM_DrawMap_frame", "BM_Tick_identical",
         "BM_Tick_oneCellChanged", "BM_Tick_oneCellChangedPainted"]
for name in sorted(medians, key=lambda n: order.index(n) if n in order else len(order)):
    r = medians[name]
    wall = r["real_time"] / 1000
    cpu = r["cpu_time"] / 1000
    cv = cvs[name]["cpu_time"] * 100 if name in cvs else float("nan")
    print(f"{name:34} {wall:9.2f} {cpu:9.2f} {cv:6.1f}% {cpu / (base['cpu_time'] / 1000):12.2f}x")
frame = medians["BM_DrawMap_frame"]
ratio = frame["cpu_time"] / base["cpu_time"]
print(f"\nframe / ARGB32 copy: {ratio:.2f} (cpu time), "
      f"{frame['real_time'] / base['real_time']:.2f} (wall time); limit 1.5")
PY
