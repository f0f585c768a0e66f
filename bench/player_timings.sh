#!/usr/bin/env bash
# Whole-player figures the Google Benchmark binaries cannot give: launch to the first
# play-scene frame, the running play-scene frame, and peak memory of a windowed run on the
# offscreen driver. Runs alternate between the players given, so a busy machine slows
# them alike. Medians; milliseconds unless said.
#
#   bench/player_timings.sh [RUNS] PLAYER [PLAYER...]
#   bench/player_timings.sh 15 build/before/app/meltrun build/release/app/meltrun
#
# start_ms     --headless --frames 3: launch, start-up scene, the play scene's first frame
#              (frame 3), exit. An upper bound: it includes the exit's save and teardown.
# launch_ms    --headless --frames 0: loading the program and its libraries, and exit.
# frame_us     (--frames 3000 - --frames 91) / 2909 with Start pressed at frame 90 and a
#              finger steering left and right: the running play-scene frame, headless.
# peak_mb_300  peak RSS of a 300-frame windowed run with SDL_VIDEODRIVER=offscreen
#              (MEMORY_FRAMES=3000 for the long run).
set -euo pipefail

runs=15
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    runs=$1
    shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [RUNS] PLAYER [PLAYER...]" >&2; exit 2; }
memory_frames=${MEMORY_FRAMES:-300}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$work/steer.txt
{
    echo "90 click MainPanel/Buttom/Start"
    echo "100 down 540 900"
    for f in $(seq 110 20 3000); do
        if (( (f / 20) % 2 )); then echo "$f move 380 900"; else echo "$f move 700 900"; fi
    done
} > "$script"

now_ns() { date +%s%N; }
# Wall time of one run in microseconds.
run_us() {
    local player=$1
    shift
    rm -rf "$work/save"
    local t0 t1
    t0=$(now_ns)
    "$player" --headless --save-dir "$work/save" --dt 0.0166667 "$@" >/dev/null 2>&1
    t1=$(now_ns)
    echo $(((t1 - t0) / 1000))
}
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

declare -A start launch f91 f3000
for ((r = 0; r < runs; ++r)); do
    for p in "$@"; do
        start[$p]+="$(run_us "$p" --frames 3) "
        launch[$p]+="$(run_us "$p" --frames 0) "
        f91[$p]+="$(run_us "$p" --frames 91 --input "$script") "
        f3000[$p]+="$(run_us "$p" --frames 3000 --input "$script") "
    done
done

printf '%-40s %10s %10s %10s %12s\n' player start_ms launch_ms frame_us "peak_mb_$memory_frames"
for p in "$@"; do
    s=$(tr ' ' '\n' <<< "${start[$p]}" | grep . | median)
    l=$(tr ' ' '\n' <<< "${launch[$p]}" | grep . | median)
    a=$(tr ' ' '\n' <<< "${f91[$p]}" | grep . | median)
    b=$(tr ' ' '\n' <<< "${f3000[$p]}" | grep . | median)
    rm -rf "$work/save"
    SDL_VIDEODRIVER=offscreen MESA_GLES_VERSION_OVERRIDE=3.0 /usr/bin/time -f '%M' -o "$work/peak" \
        "$p" --frames "$memory_frames" --save-dir "$work/save" >/dev/null 2>&1 || true
    peak=$(tail -1 "$work/peak")
    awk -v p="$p" -v s="$s" -v l="$l" -v a="$a" -v b="$b" -v m="$peak" \
        'BEGIN {printf "%-40s %10.1f %10.1f %10.2f %12.0f\n", p, s / 1000, l / 1000, (b - a) / 2909, m / 1024}'
done
