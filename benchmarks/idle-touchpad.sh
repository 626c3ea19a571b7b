#!/usr/bin/env bash
# What the real program costs while a touchpad is present and nobody touches
# it, per heartbeat of its listener recovery (one every 2 s), run by hand:
#
#   benchmarks/idle-touchpad.sh BUILD_DIR [BUILD_DIR...]
#
# Each build's glidra runs in turn (ROUNDS times, 2 by default, the builds
# back to back in each round) on a private X server with a session bus and no
# sound server, with gesture control on and one touchpad mocked under
# umockdev, held by glidra_mock_touchpad_host of the first build. After
# SETTLE_SECONDS (20) it is measured over IDLE_SECONDS (60): first the time
# its threads ran on a CPU and their wake-ups (context switches), from /proc,
# then, traced with strace -c -f, its system calls. glidra is two processes,
# the engine (glidra-engine, its child, which reads the touchpad and keeps
# the heartbeat) and the windows: each is measured, then both together. A
# build whose glidra is one process (no glidra-engine child within
# ENGINE_WAIT_SECONDS, 5) is measured as one. The lines give each figure per
# heartbeat, and the calls each process made most. umockdev's preload
# library runs inside the program and adds calls of its own: compare builds
# with each other, not with a real device's figures.
#
# Needs root (it runs the program as an unprivileged user of its own), xvfb,
# openbox, dbus-daemon, strace and umockdev.
set -euo pipefail

. "$(dirname "$0")/private-desktop.sh"
private_desktop_builds "$@"
ROUNDS="${ROUNDS:-2}"
SETTLE_SECONDS="${SETTLE_SECONDS:-20}"
IDLE_SECONDS="${IDLE_SECONDS:-60}"
BEATS=$((IDLE_SECONDS / 2))
PRELOAD=libumockdev-preload.so.0

private_desktop_with_touchpad "$HOST"

# Per heartbeat: "CALLS CPU_US WAKE_UPS" from the totals over IDLE_SECONDS.
per_beat() { echo "$(($1 / BEATS)) $(($2 / 1000 / BEATS)) $(($3 / BEATS))"; }

# The calls a strace summary counts most, per heartbeat.
most_made() {
  # Rows: % time, seconds, µs a call, calls, errors (may be empty), name.
  awk '$1 ~ /^[0-9.]+$/ && $NF != "total" {print "    " $NF " " int($4 / '"$BEATS"') " a heartbeat"}' \
    "$1" | sort -k2 -n -r | head -n "$2"
}

measure() {
  local build=$1 log="$WORK/glidra.log" pid engine part
  local -A ran woken calls
  setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups \
    env HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$HOME_DIR/.config" \
    XDG_STATE_HOME="$HOME_DIR/.local/state" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="unix:path=$RUNTIME/bus" \
    PULSE_SERVER="unix:$RUNTIME/no-sound-server" LANG=C.UTF-8 LD_PRELOAD="$PRELOAD" UMOCKDEV_DIR="$TESTBED" \
    QT_LOGGING_RULES="glidra.recovery.debug=true" "$build/glidra" >"$log" 2>&1 &
  pid=$!
  sleep "$SETTLE_SECONDS"
  kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
  grep -q "listening started" "$log" || { echo "$build/glidra did not listen to the touchpad:" >&2; cat "$log" >&2; exit 1; }
  engine=$(private_desktop_engine "$pid")
  # The parts measured: the engine and the windows, or the one process.
  local -A of=([engine]=$engine)
  [ "$engine" = "$pid" ] || of[windows]=$pid

  for part in "${!of[@]}"; do private_desktop_threads "${of[$part]}" >"$WORK/threads-before-$part"; done
  sleep "$IDLE_SECONDS"
  for part in "${!of[@]}"; do
    private_desktop_threads "${of[$part]}" >"$WORK/threads-after-$part"
    ran[$part]=$(private_desktop_between "$WORK/threads-before-$part" "$WORK/threads-after-$part" 2)
    woken[$part]=$(private_desktop_between "$WORK/threads-before-$part" "$WORK/threads-after-$part" 3)
  done

  local tracers=()
  for part in "${!of[@]}"; do
    strace -c -f -p "${of[$part]}" -o "$WORK/strace-$part.txt" 2>/dev/null &
    tracers+=($!)
  done
  sleep "$IDLE_SECONDS"
  kill -INT "${tracers[@]}"
  wait "${tracers[@]}" 2>/dev/null || true
  for part in "${!of[@]}"; do
    calls[$part]=$(awk '$NF == "total" {n = $4} END {print n + 0}' "$WORK/strace-$part.txt")
  done

  private_desktop_alive "$engine" || echo "$build/glidra's engine ended while it was measured: its figures are short" >&2
  private_desktop_stop "$pid"

  local c t w
  if [ "$engine" = "$pid" ]; then
    read -r c t w <<<"$(per_beat "${calls[engine]}" "${ran[engine]}" "${woken[engine]}")"
    echo "$build (one process): per heartbeat $c system calls, $t µs of CPU time, $w wake-ups" \
      "(${calls[engine]} calls, $((ran[engine] / 1000)) µs, ${woken[engine]} context switches over ${IDLE_SECONDS} s); most made:"
    most_made "$WORK/strace-engine.txt" 8
    return
  fi
  echo "$build: per heartbeat"
  for part in engine windows; do
    read -r c t w <<<"$(per_beat "${calls[$part]}" "${ran[$part]}" "${woken[$part]}")"
    echo "  $part: $c system calls, $t µs of CPU time, $w wake-ups" \
      "(${calls[$part]} calls, $((ran[$part] / 1000)) µs, ${woken[$part]} context switches over ${IDLE_SECONDS} s)"
  done
  local all_calls=$((calls[engine] + calls[windows])) all_ran=$((ran[engine] + ran[windows]))
  local all_woken=$((woken[engine] + woken[windows]))
  read -r c t w <<<"$(per_beat "$all_calls" "$all_ran" "$all_woken")"
  echo "  both: $c system calls, $t µs of CPU time, $w wake-ups" \
    "($all_calls calls, $((all_ran / 1000)) µs, $all_woken context switches over ${IDLE_SECONDS} s)"
  echo "  the engine's most made:"
  most_made "$WORK/strace-engine.txt" 8
  echo "  the windows' most made:"
  most_made "$WORK/strace-windows.txt" 4
}

for round in $(seq "$ROUNDS"); do
  echo "round $round"
  for build in "${BUILDS[@]}"; do measure "$build"; done
done
