#!/usr/bin/env bash
# Idle wake-ups and resident memory of the real application on a private
# desktop (Xvfb, openbox, a tray, a session bus), run by hand:
#
#   benchmarks/live-idle-memory.sh [BUILD_DIR]
#
# 1. Idle with no sound server: wake-ups per minute, counted as the context
#    switches of all the program's threads (one that ends meanwhile is left
#    out), over the first IDLE_SECONDS (60) after start, while the sound
#    server is still looked for often, and over the IDLE_SECONDS after those.
# 2. Idle with a sound server: the same count over the first 30 s and over
#    the IDLE_SECONDS after those. Qt's pixmap cache looks for unused
#    pixmaps 30 s after the tray icon was first drawn, once.
# 3. Resident memory with the settings window never opened, after it was
#    opened, and after it was closed again (SETTLE_SECONDS, 5, after each),
#    and the private (anonymous) part of it: the rest is the pages of files
#    the program mapped, its libraries' code among them, which stay as long
#    as the code that ran.
#
# glidra is two processes, the engine (glidra-engine, its child, which reads
# the touchpads and runs the actions) and the windows (the tray, the HUD, the
# settings window): each figure is given for each, and for both together. Of
# the sums, the proportional one is what the two cost the machine: resident
# memory counts the libraries both map twice. A build whose glidra is one
# process (no glidra-engine child within ENGINE_WAIT_SECONDS, 5) gets one
# figure each, "(one process)".
#
# Needs root (it runs the program as an unprivileged user of its own) and
# xvfb, openbox, trayer, xdotool, dbus-daemon and pulseaudio.
set -euo pipefail

BUILD_DIR="$(cd "${1:-$(dirname "$0")/../build}" && pwd)"
GLIDRA="$BUILD_DIR/glidra"
IDLE_SECONDS="${IDLE_SECONDS:-60}"
SETTLE_SECONDS="${SETTLE_SECONDS:-5}"

[ -x "$GLIDRA" ] || { echo "no $GLIDRA: build first" >&2; exit 1; }
. "$(dirname "$0")/private-desktop.sh"
private_desktop_user
private_desktop_folders
chown -R "$USER_NAME" "$HOME_DIR" "$RUNTIME"

private_desktop_display
trap cleanup EXIT

# A prefix, not a function: a function run in the background is a shell of
# its own, and $! would be that shell's.
AS_USER=(setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups
  env HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$HOME_DIR/.config"
  XDG_STATE_HOME="$HOME_DIR/.local/state" DISPLAY="$DISPLAY"
  DBUS_SESSION_BUS_ADDRESS="unix:path=$RUNTIME/bus" LANG=C.UTF-8)

Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
PIDS+=($!)
trayer --edge top --align right --widthtype pixel --width 100 >/dev/null 2>&1 &
PIDS+=($!)
"${AS_USER[@]}" dbus-daemon --session --address="unix:path=$RUNTIME/bus" --nofork --nopidfile >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

resident_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
private_kb() { awk '/^RssAnon/ {print $2}' "/proc/$1/status"; }
# Resident memory with each page shared with other processes counted in
# part: the libraries' pages that the desktop's other programs also map.
proportional_kb() { awk '/^Pss:/ {print $2}' "/proc/$1/smaps_rollup"; }

start_glidra() {
  "${AS_USER[@]}" "$GLIDRA" >"$WORK/glidra-$1.log" 2>&1 &
  GLIDRA_PID=$!
  PIDS+=("$GLIDRA_PID")
  ENGINE_PID=$(private_desktop_engine "$GLIDRA_PID")
  sleep "$SETTLE_SECONDS"
  kill -0 "$GLIDRA_PID" || { cat "$WORK/glidra-$1.log" >&2; exit 1; }
  private_desktop_alive "$ENGINE_PID" || { echo "the engine ended:" >&2; cat "$WORK/glidra-$1.log" >&2; exit 1; }
}

stop_glidra() { private_desktop_stop "$GLIDRA_PID"; }

# "engine E, windows W, both E+W" of two figures, or "F (one process)".
split_figures() {
  if [ "$ENGINE_PID" = "$GLIDRA_PID" ]; then
    echo "$1 (one process)"
  else
    echo "engine $1, windows $2, both $(($1 + $2))"
  fi
}

# Wake-ups per minute over SECONDS: "ENGINE WINDOWS" (the same process twice
# for a build of one), counted per thread, so that a thread that ends
# meanwhile takes none of the others' away.
idle_per_minute() {
  private_desktop_threads "$ENGINE_PID" >"$WORK/engine-before"
  private_desktop_threads "$GLIDRA_PID" >"$WORK/windows-before"
  sleep "$1"
  private_desktop_threads "$ENGINE_PID" >"$WORK/engine-after"
  private_desktop_threads "$GLIDRA_PID" >"$WORK/windows-after"
  echo "$(($(private_desktop_between "$WORK/engine-before" "$WORK/engine-after" 3) * 60 / $1))" \
    "$(($(private_desktop_between "$WORK/windows-before" "$WORK/windows-after" 3) * 60 / $1))"
}

# Each of the memory figures of both processes: "RESIDENT PRIVATE
# PROPORTIONAL" for the engine, then for the windows (zeros for a build of
# one process, counted as the engine).
memory_kb() {
  echo "$(resident_kb "$ENGINE_PID") $(private_kb "$ENGINE_PID") $(proportional_kb "$ENGINE_PID")"
  if [ "$ENGINE_PID" = "$GLIDRA_PID" ]; then
    echo "0 0 0"
  else
    echo "$(resident_kb "$GLIDRA_PID") $(private_kb "$GLIDRA_PID") $(proportional_kb "$GLIDRA_PID")"
  fi
}

# 1. No sound server.
start_glidra nosound
read -r first_engine first_windows <<<"$(idle_per_minute "$IDLE_SECONDS")"
read -r next_engine next_windows <<<"$(idle_per_minute "$IDLE_SECONDS")"
echo "idle without a sound server, wake-ups per minute: over the first ${IDLE_SECONDS} s" \
  "$(split_figures "$first_engine" "$first_windows"); over the next ${IDLE_SECONDS} s" \
  "$(split_figures "$next_engine" "$next_windows")"
stop_glidra

# 2. A sound server of the user's own, with a null sink and source.
cat >"$WORK/pulse.pa" <<EOF
load-module module-native-protocol-unix
load-module module-null-sink sink_name=bench
load-module module-null-source source_name=benchmic
set-default-sink bench
set-default-source benchmic
EOF
chmod 644 "$WORK/pulse.pa"
"${AS_USER[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes -F "$WORK/pulse.pa" >/dev/null 2>&1 &
PIDS+=($!)
sleep 2
start_glidra sound
read -r first_engine first_windows <<<"$(idle_per_minute 30)"
read -r next_engine next_windows <<<"$(idle_per_minute "$IDLE_SECONDS")"
echo "idle with a sound server, wake-ups per minute: over the first 30 s" \
  "$(split_figures "$first_engine" "$first_windows"); over the next ${IDLE_SECONDS} s" \
  "$(split_figures "$next_engine" "$next_windows")"

# 3. Memory around the settings window, on the same run.
read -r -a never <<<"$(memory_kb | tr "\n" " ")"
"${AS_USER[@]}" "$GLIDRA" >/dev/null 2>&1 || true  # a second start opens the window
sleep "$SETTLE_SECONDS"
read -r -a opened <<<"$(memory_kb | tr "\n" " ")"
# The settings window: the one wider than the tray icon.
window=
for candidate in $(xdotool search --onlyvisible --pid "$GLIDRA_PID" 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$candidate")"
  [ "$WIDTH" -gt 100 ] && window=$candidate
done
[ -n "$window" ] || { echo "the settings window did not open" >&2; exit 1; }
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
sleep "$SETTLE_SECONDS"
! xdotool search --onlyvisible --pid "$GLIDRA_PID" 2>/dev/null | grep -qx "$window" || echo "warning: the settings window is still shown" >&2
read -r -a closed <<<"$(memory_kb | tr "\n" " ")"
# One kind of memory (0 resident, 1 private, 2 proportional) never opened,
# opened and closed: "N / O / C kB" for the engine (columns 0 to 2) or the
# windows (3 to 5), or for both summed.
three() { echo "${never[$1]} / ${opened[$1]} / ${closed[$1]} kB"; }
three_both() {
  echo "$((never[$1] + never[$1 + 3])) / $((opened[$1] + opened[$1 + 3])) / $((closed[$1] + closed[$1 + 3])) kB"
}
echo "memory with the settings window never opened / opened / closed:"
titles=(resident private proportional)
for kind in 0 1 2; do
  title=${titles[$kind]}
  if [ "$ENGINE_PID" = "$GLIDRA_PID" ]; then
    echo "  $title: $(three "$kind") (one process)"
  else
    echo "  $title: engine $(three "$kind"), windows $(three $((kind + 3))), both $(three_both "$kind")"
  fi
done
echo "  resident in MB: never opened $(((never[0] + never[3]) / 1024)), opened $(((opened[0] + opened[3]) / 1024))," \
  "closed $(((closed[0] + closed[3]) / 1024))$([ "$ENGINE_PID" = "$GLIDRA_PID" ] || echo " (both)")"
stop_glidra
