#!/usr/bin/env bash
# The live road's CPU time per frame over all threads of the process that
# reads the touchpad, run by hand:
#
#   benchmarks/live-road-cpu.sh BUILD_DIR [BUILD_DIR...]
#
# One touchpad is mocked under umockdev and held by glidra_mock_touchpad_host
# of the first build, which plays FRAMES frames (2500 by default: 20 s) of a
# two-finger scroll at 125 Hz on it. Each round (ROUNDS, 3 by default) lets
# each build's glidra read them (on a private X server with a session bus,
# no sound server, gesture control on), then libinput's `debug-events` read
# the same node, its output thrown away. Each line gives a reader's CPU time
# (schedstat, every thread) and its context switches per frame; the process
# idles for SETTLE_SECONDS (10) before the frames start. umockdev's preload
# library runs inside both readers and costs in both: every read of the node
# is a round trip to the host. libinput's path backend asks udev whether the
# device is initialised, which the testbed does not say; where it refuses
# the node, its line says so.
#
# Needs root (the readers run as an unprivileged user of their own), xvfb,
# openbox, dbus-daemon, umockdev and libinput-tools.
set -euo pipefail

. "$(dirname "$0")/private-desktop.sh"
private_desktop_builds "$@"
command -v libinput >/dev/null || { echo "no libinput: install libinput-tools" >&2; exit 1; }
ROUNDS="${ROUNDS:-3}"
FRAMES="${FRAMES:-2500}"
SETTLE_SECONDS="${SETTLE_SECONDS:-10}"
PRELOAD=libumockdev-preload.so.0

private_desktop_with_touchpad "$HOST"

# Plays the frames while `pid` reads them, and prints its figures as `name`.
played=0
scroll_measured() {
  local name=$1 pid=$2 ready=${3:-} log=${4:-} ran switches
  sleep "$SETTLE_SECONDS"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name: not measured, it ended before the frames came:" >&2
    cat "$log" >&2
    return 0
  fi
  if [ -n "$ready" ] && ! grep -q "$ready" "$log"; then
    echo "$name is not reading the touchpad:" >&2
    cat "$log" >&2
    exit 1
  fi
  private_desktop_threads "$pid" >"$WORK/threads-before"
  echo "scroll $FRAMES" >&3
  played=$((played + 1))
  until [ "$(grep -c '^scrolled' "$WORK/host-output")" -ge "$played" ]; do sleep 0.2; done
  private_desktop_threads "$pid" >"$WORK/threads-after"
  ran=$(private_desktop_between "$WORK/threads-before" "$WORK/threads-after" 2)
  switches=$(private_desktop_between "$WORK/threads-before" "$WORK/threads-after" 3)
  grep '^scrolled' "$WORK/host-output" | tail -n 1 | grep -q "scrolled $FRAMES" ||
    echo "$name: the host could not write every frame" >&2
  awk -v n="$name" -v r="$ran" -v s="$switches" -v f="$FRAMES" \
    'BEGIN {printf "%s: %.1f µs of CPU a frame, %.2f context switches a frame\n", n, r / 1000 / f, s / f}'
  private_desktop_stop "$pid"
}

for round in $(seq "$ROUNDS"); do
  echo "round $round"
  for build in "${BUILDS[@]}"; do
    setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups env HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$HOME_DIR/.config" \
      XDG_STATE_HOME="$HOME_DIR/.local/state" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="unix:path=$RUNTIME/bus" \
      PULSE_SERVER="unix:$RUNTIME/no-sound-server" LANG=C.UTF-8 LD_PRELOAD="$PRELOAD" UMOCKDEV_DIR="$TESTBED" \
      QT_LOGGING_RULES="glidra.recovery.debug=true" "$build/glidra" >"$WORK/glidra.log" 2>&1 &
    scroll_measured "$build/glidra" $! "listening started" "$WORK/glidra.log"
  done
  setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups env LD_PRELOAD="$PRELOAD" UMOCKDEV_DIR="$TESTBED" libinput debug-events --device "$NODE" \
    >/dev/null 2>"$WORK/reader.log" &
  scroll_measured "libinput debug-events" $! "" "$WORK/reader.log"
done
