#!/usr/bin/env bash
# Measures Frostpop beside two tile-clearing games from Debian under one Xvfb server: time to the
# first drawn frame, peak resident memory, and CPU seconds over 10 s of idling on the first screen,
# then prints a table of medians and Frostpop's ratios to the other two.
# Frostpop is measured warm (its cache folder filled by an earlier start, the usual case), on its
# first start ever (an empty cache folder: every picture rasterised, the music synthesised), and
# with the accelerated renderer forced (on a machine without a GPU that is Mesa's software GL).
# The two other games are installed only for this measurement (apt-get install swell-foop klickety).
# A second part drives every program the same way at one window size (720 x 1280): ten seconds of
# clicks on the board at four a second (CPU, click -> first changed pixel near it, memory after),
# single resizes and two drags (time until the picture settles at the new size, CPU per resize,
# polls that found the window blank), and the bytes each session wrote to disk; Frostpop also at
# 1440 x 2560, where the peers are not measured.
# Usage: bench/desktop/compare.sh [RUNS]   (needs a release build: ./run --version builds one;
#        FROSTPOP_BIN=path/to/frostpop measures another build)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs="${1:-5}"
out=build/bench-desktop
mkdir -p "$out"
: > "$out/programs.log"
cc -O2 -o "$out/first_frame_probe" bench/desktop/first_frame_probe.c -lX11
cc -O2 -o "$out/play_probe" bench/desktop/play_probe.c -lX11 -lXtst
bin="${FROSTPOP_BIN:-build/release/frostpop}"
[ -x "$bin" ] || ./run --version > /dev/null

# A display number nobody else uses: Xvfb picks a free one and writes it to the pipe.
exec 3< <(Xvfb -displayfd 1 -screen 0 2600x2600x24 -nolisten tcp 2> "$out/xvfb.log")
xvfb=$!
read -r -t 10 number <&3 || { echo "Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
data="$(mktemp -d)"
bus=""
cleanup() {
  [ -n "$bus" ] && kill "$bus" 2> /dev/null
  kill "$xvfb" 2> /dev/null
  rm -rf "$data"
}
trap cleanup EXIT
export DISPLAY=":$number" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$out/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The desktop games want a session bus; one for the whole run, so none of them pays its start-up.
if command -v dbus-daemon > /dev/null; then
  { read -r DBUS_SESSION_BUS_ADDRESS; read -r bus; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS
fi

# measure LABEL HOME CACHE FRESH PROGRAM...: RUNS probes; FRESH=1 empties the cache folder before each.
measure() {
  local label="$1" home="$2" cache="$3" fresh="$4"
  shift 4
  for _ in $(seq "$runs"); do
    if [ "$fresh" = 1 ]; then rm -rf "$cache" && mkdir -p "$cache"; fi
    printf '%s\t' "$label"
    HOME="$home" XDG_CACHE_HOME="$cache" "$out/first_frame_probe" 2 10 "$@" 2>> "$out/programs.log" || printf '{}\n'
  done
}

fp=(--data-dir "$data/fp" --size 720x1280)
{
  # Each program once before measuring, for a few seconds, so that all start with warm file caches
  # (and Frostpop's own cache folder holds what its first screen draws, as after any earlier start).
  HOME="$data/home-fp" XDG_CACHE_HOME="$data/cache-fp" "$out/first_frame_probe" 3 0 "$bin" "${fp[@]}" \
    > /dev/null 2>> "$out/programs.log" || true
  for game in swell-foop klickety; do
    if [ -x "/usr/games/$game" ]; then
      HOME="$data/home-$game" XDG_CACHE_HOME="$data/cache-$game" "$out/first_frame_probe" 3 0 "/usr/games/$game" \
        > /dev/null 2>> "$out/programs.log" || true
    fi
  done
  measure "frostpop" "$data/home-fp" "$data/cache-fp" 0 "$bin" "${fp[@]}"
  measure "frostpop, first start" "$data/home-fp" "$data/cache-cold" 1 "$bin" "${fp[@]}"
  measure "frostpop, --renderer accelerated" "$data/home-fp" "$data/cache-fp" 0 "$bin" "${fp[@]}" --renderer accelerated
  for game in swell-foop klickety; do
    if [ -x "/usr/games/$game" ]; then measure "$game" "$data/home-$game" "$data/cache-$game" 0 "/usr/games/$game"; fi
  done
} | tee "$out/results.txt"

# Medians per program, then Frostpop (warm) against each other game and against their mean.
awk -F'\t' '
  function field(s, key,   m) { if (match(s, "\"" key "\": *-?[0-9.]+")) { m = substr(s, RSTART, RLENGTH); sub(/.*: */, "", m); return m + 0 } return "" }
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " "); if (n == 0) return ""
    for (i = 2; i <= n; i++) { t = a[i] + 0; for (j = i - 1; j >= 1 && a[j] + 0 > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] + 0 : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function range(list,   n, a, i, lo, hi) {
    n = split(list, a, " "); lo = hi = a[1] + 0
    for (i = 2; i <= n; i++) { if (a[i] + 0 < lo) lo = a[i] + 0; if (a[i] + 0 > hi) hi = a[i] + 0 }
    return sprintf("%g–%g", lo, hi)
  }
  function ratio(a, b) { return b > 0 ? sprintf(a / b >= 10 ? "%.0f" : "%.2f", a / b) : (a > 0 ? "∞ (theirs 0)" : "1") }
  {
    label = $1
    if (!(label in seen)) { seen[label] = 1; order[++count] = label }
    f = field($2, "first_frame_ms"); if (f != "" && f >= 0) first[label] = first[label] " " f
    r = field($2, "peak_rss_mib"); if (r != "") rss[label] = rss[label] " " r
    c = field($2, "idle_cpu_s"); if (c != "") cpu[label] = cpu[label] " " c
  }
  END {
    print ""
    print "| program | first frame, ms (median, range) | peak RSS, MiB | idle CPU, s per 10 s |"
    print "| --- | --- | --- | --- |"
    for (i = 1; i <= count; i++) {
      l = order[i]
      mf[l] = median(first[l]); mr[l] = median(rss[l]); mc[l] = median(cpu[l])
      printf "| %s | %.0f (%s) | %.1f | %.2f |\n", l, mf[l], range(first[l]), mr[l], mc[l]
    }
    n = 0
    for (i = 1; i <= count; i++) if (order[i] !~ /^frostpop/) { n++; sf += mf[order[i]]; sr += mr[order[i]]; sc += mc[order[i]] }
    if (!("frostpop" in mf) || n == 0) exit
    print ""
    print "| Frostpop ÷ | first frame (target ≤ 0.25) | peak RSS (target ≤ 0.33) | idle CPU (target ≤ 1) |"
    print "| --- | --- | --- | --- |"
    for (i = 1; i <= count; i++) {
      l = order[i]; if (l ~ /^frostpop/) continue
      printf "| %s | %s | %s | %s |\n", l, ratio(mf["frostpop"], mf[l]), ratio(mr["frostpop"], mr[l]), ratio(mc["frostpop"], mc[l])
    }
    printf "| mean of the %d | %s | %s | %s |\n", n, ratio(mf["frostpop"], sf / n), ratio(mr["frostpop"], sr / n), ratio(mc["frostpop"], sc / n)
  }
' "$out/results.txt" | tee "$out/table.md"

# ---- Play, resize and disk, side by side.
# Frostpop's road to a board at 720 x 1280, in pixels scaled with the window height: the launch
# screen's start button, the contest button, the instructions' close button once its countdown
# allows, then the board's 5 x 9 slots. The other games' boards fill their windows.
frostpop_script() {  # W H
  awk -v s="$(awk -v h="$2" 'BEGIN { print h / 1280 }')" -v w="$1" -v h="$2" 'BEGIN {
    printf "wait 1500\nclick %d %d\nwait 1500\nclick %d %d\nwait 7000\nclick %d %d\nwait 1500\n", 360*s, 920*s, 360*s, 632*s, 360*s, 1045*s
    printf "play 10 4 %d %d %d %d 5 9\n", 183*s, 385*s, 537*s, 1092*s
    printf "wait 3000\n"  # the last taps played out, so a resize meets a still board
    printf "resize %d %d\nresize %d %d\n", w*3/4, h*3/4, w, h
    printf "drag %d %d 10 16\ndrag %d %d 10 16\n", w*5/6, h*5/6, w, h
  }'
}
peer_script() {  # W H
  awk -v w="$1" -v h="$2" 'BEGIN {
    printf "wait 1500\nplay 10 4 %d %d %d %d 8 12\n", w/9, h*3/16, w*8/9, h*15/16
    printf "resize %d %d\nresize %d %d\n", w*3/4, h*3/4, w, h
    printf "drag %d %d 10 16\ndrag %d %d 10 16\n", w*5/6, h*5/6, w, h
  }'
}
frostpop_script 720 1280 > "$out/frostpop-720.script"
frostpop_script 1440 2560 > "$out/frostpop-1440.script"
peer_script 720 1280 > "$out/peer-720.script"
# A returning player, so that the start button leads to the menu rather than the choice of avatar.
printf 'kv playerHead head (1)\nquit\n' | "$bin" --headless --script - --data-dir "$data/fp" > /dev/null 2>> "$out/programs.log"

# play LABEL HOME CACHE SCRIPT W H REGION PROGRAM...: REGION (X Y W H) is watched from the first
# frame until it looks as it will stay: Frostpop's start button, the middle of the others' boards.
play() {
  local label="$1" home="$2" cache="$3" script="$4" w="$5" h="$6" region="$7"
  shift 7
  printf '%s\t' "$label"
  PROBE_COMPLETE="$region" HOME="$home" XDG_CACHE_HOME="$cache" "$out/play_probe" "$w" "$h" "$script" "$@" \
    2>> "$out/programs.log" || printf '{}\n'
}
{
  for _ in $(seq "$runs"); do
    play "frostpop" "$data/home-fp" "$data/cache-fp" "$out/frostpop-720.script" 720 1280 "278 893 164 54" \
      "$bin" --data-dir "$data/fp" --size 720x1280
    for game in swell-foop klickety; do
      if [ -x "/usr/games/$game" ]; then
        play "$game" "$data/home-$game" "$data/cache-$game" "$out/peer-720.script" 720 1280 "260 560 200 160" \
          "/usr/games/$game"
      fi
    done
    play "frostpop 1440x2560" "$data/home-fp" "$data/cache-fp" "$out/frostpop-1440.script" 1440 2560 \
      "556 1786 328 108" "$bin" --data-dir "$data/fp" --size 1440x2560
  done
} | tee "$out/play.txt"

awk -F'\t' '
  function field(s, key,   m) { if (match(s, "\"" key "\": *-?[0-9.]+")) { m = substr(s, RSTART, RLENGTH); sub(/.*: */, "", m); return m + 0 } return "" }
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " "); if (n == 0) return -1
    for (i = 2; i <= n; i++) { t = a[i] + 0; for (j = i - 1; j >= 1 && a[j] + 0 > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] + 0 : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function most(list,   n, a, i, m) { n = split(list, a, " "); m = a[1] + 0; for (i = 2; i <= n; i++) if (a[i] + 0 > m) m = a[i] + 0; return m }
  {
    l = $1
    if (!(l in seen)) { seen[l] = 1; order[++count] = l }
    n = split("first_frame_ms complete_ms play_cpu_s tap_ms_median tap_ms_worst rss_after_mib resize_ms_median resize_ms_worst resize_cpu_s_median resize_cpu_s_worst blank_polls disk_written_mib", keys, " ")
    for (k = 1; k <= n; k++) { v = field($2, keys[k]); if (v != "") val[l, keys[k]] = val[l, keys[k]] " " v }
  }
  END {
    print ""
    print "| program | first frame, ms | complete first screen, ms | CPU while playing, s per 10 s | tap → first change, ms (median, worst) | memory after playing, MiB | resize → settled picture, ms (median, worst) | CPU per resize, s (median, worst) | blank polls in drags | disk written per session, MiB |"
    print "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
    for (i = 1; i <= count; i++) {
      l = order[i]
      printf "| %s | %.0f | %.0f | %.2f | %.1f (%.0f) | %.0f | %.0f (%.0f) | %.3f (%.3f) | %d | %.2f |\n", l,
        median(val[l, "first_frame_ms"]), median(val[l, "complete_ms"]), median(val[l, "play_cpu_s"]),
        median(val[l, "tap_ms_median"]), most(val[l, "tap_ms_worst"]), median(val[l, "rss_after_mib"]),
        median(val[l, "resize_ms_median"]), most(val[l, "resize_ms_worst"]), median(val[l, "resize_cpu_s_median"]),
        most(val[l, "resize_cpu_s_worst"]), most(val[l, "blank_polls"]), median(val[l, "disk_written_mib"])
    }
  }
' "$out/play.txt" | tee "$out/play-table.md"
