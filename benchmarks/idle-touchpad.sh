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

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
BUILDS=()
for dir in "$@"; do
  BUILDS+=("$(cd "$dir" && pwd)")
  [ -x "${BUILDS[-1]}/glidra" ] || { echo "no ${BUILDS[-1]}/glidra: build first" >&2; exit 1; }
done
HOST="${BUILDS[0]}/benchmarks/glidra_mock_touchpad_host"
[ -x "$HOST" ] || { echo "no $HOST: build the target glidra_mock_touchpad_host" >&2; exit 1; }
ROUNDS="${ROUNDS:-2}"
SETTLE_SECONDS="${SETTLE_SECONDS:-20}"
IDLE_SECONDS="${IDLE_SECONDS:-60}"
BEATS=$((IDLE_SECONDS / 2))
PRELOAD=libumockdev-preload.so.0

. "$(dirname "$0")/private-desktop.sh"
private_desktop_user
private_desktop_folders
# Control was on when the user last left it: the program listens at start.
printf '{"restoreEnabled": {"bool": true}}\n' >"$HOME_DIR/.config/Glidra/settings.json"
chown -R "$USER_NAME" "$HOME_DIR" "$RUNTIME"

private_desktop_display
# The host's input closes first: it then ends by itself.
trap 'exec 3>&- 2>/dev/null || true; cleanup' EXIT

Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
PIDS+=($!)
setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups \
  dbus-daemon --session --address="unix:path=$RUNTIME/bus" --nofork --nopidfile >/dev/null 2>&1 &
PIDS+=($!)

# The touchpad's host answers the device's queries until its input closes.
mkfifo "$WORK/host-input"
LD_PRELOAD="$PRELOAD" "$HOST" <"$WORK/host-input" >"$WORK/host-output" 2>"$WORK/host.log" &
PIDS+=($!)
exec 3>"$WORK/host-input"
for _ in $(seq 100); do [ -s "$WORK/host-output" ] && break; sleep 0.1; done
TESTBED="$(head -n 1 "$WORK/host-output")"
[ -n "$TESTBED" ] || { cat "$WORK/host.log" >&2; exit 1; }

# Each thread of `pid` so far, a line "TID NANOSECONDS SWITCHES": the time
# it ran on a CPU (schedstat) and its context switches.
threads() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" 'FILENAME ~ /schedstat$/ {ran = $1; next}
      /^(non)?voluntary_ctxt_switches/ {s += $2} END {print tid, ran, s}' \
      "$task/schedstat" "$task/status" 2>/dev/null || true
  done
}
# Column `2` or `3` summed between two of those: a thread that ended
# meanwhile is left out, one that started counts from 0.
between() {
  awk -v c="$3" 'NR == FNR {before[$1] = $c; next} {total += $c - ($1 in before ? before[$1] : 0)}
    END {printf "%d\n", total}' "$1" "$2"
}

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

  threads "$pid" >"$WORK/threads-before"
  sleep "$IDLE_SECONDS"
  threads "$pid" >"$WORK/threads-after"
  ran=$(between "$WORK/threads-before" "$WORK/threads-after" 2)
  woken=$(between "$WORK/threads-before" "$WORK/threads-after" 3)

  strace -c -f -p "$pid" -o "$WORK/strace.txt" 2>/dev/null &
  local tracer=$!
  sleep "$IDLE_SECONDS"
  kill -INT "$tracer"
  wait "$tracer" 2>/dev/null || true
  # Rows: % time, seconds, µs a call, calls, errors (may be empty), name.
  calls=$(awk '$NF == "total" {print $4}' "$WORK/strace.txt")

  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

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
