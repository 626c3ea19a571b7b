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
# then, traced with strace -c -f, its system calls. The
# lines give each per heartbeat, and the calls the program made most.
# umockdev's preload library runs inside the program and adds calls of its
# own: compare builds with each other, not with a real device's figures.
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

measure() {
  local build=$1 log="$WORK/glidra.log" pid ran woken calls
  setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups \
    env HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$HOME_DIR/.config" \
    XDG_STATE_HOME="$HOME_DIR/.local/state" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="unix:path=$RUNTIME/bus" \
    PULSE_SERVER="unix:$RUNTIME/no-sound-server" LANG=C.UTF-8 LD_PRELOAD="$PRELOAD" UMOCKDEV_DIR="$TESTBED" \
    QT_LOGGING_RULES="glidra.recovery.debug=true" "$build/glidra" >"$log" 2>&1 &
  pid=$!
  sleep "$SETTLE_SECONDS"
  kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
  grep -q "listening started" "$log" || { echo "$build/glidra did not listen to the touchpad:" >&2; cat "$log" >&2; exit 1; }

  private_desktop_threads "$pid" >"$WORK/threads-before"
  sleep "$IDLE_SECONDS"
  private_desktop_threads "$pid" >"$WORK/threads-after"
  ran=$(private_desktop_between "$WORK/threads-before" "$WORK/threads-after" 2)
  woken=$(private_desktop_between "$WORK/threads-before" "$WORK/threads-after" 3)

  strace -c -f -p "$pid" -o "$WORK/strace.txt" 2>/dev/null &
  local tracer=$!
  sleep "$IDLE_SECONDS"
  kill -INT "$tracer"
  wait "$tracer" 2>/dev/null || true
  # Rows: % time, seconds, µs a call, calls, errors (may be empty), name.
  calls=$(awk '$NF == "total" {print $4}' "$WORK/strace.txt")

  private_desktop_stop "$pid"

  echo "$build: per heartbeat $((calls / BEATS)) system calls, $((ran / 1000 / BEATS)) µs of CPU time," \
    "$((woken / BEATS)) wake-ups ($calls calls, $((ran / 1000)) µs, $woken context switches over" \
    "${IDLE_SECONDS} s); most made:"
  awk '$1 ~ /^[0-9.]+$/ && $NF != "total" {print "  " $NF " " int($4 / '"$BEATS"') " a heartbeat"}' \
    "$WORK/strace.txt" | sort -k2 -n -r | head -8
}

for round in $(seq "$ROUNDS"); do
  echo "round $round"
  for build in "${BUILDS[@]}"; do measure "$build"; done
done
