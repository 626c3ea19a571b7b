# What the scripts that run the real program on a private desktop share;
# sourced by them, not run. Needs root.
#
# private_desktop_builds BUILD_DIR...: BUILDS, the build folders, each with
#   its glidra, and HOST, the first one's glidra_mock_touchpad_host.
# private_desktop_user: the unprivileged user the program runs as
#   (glidra-bench, made when missing): USER_NAME, USER_ID.
# private_desktop_folders: a fresh WORK folder (readable by the user), and in
#   it HOME_DIR with .config/Glidra and RUNTIME (0700); the caller gives them
#   to the user once it has written its files.
# private_desktop_display: DISPLAY, the first free X display from
#   DISPLAY_NUMBER (90).
# private_desktop_session: an X server on DISPLAY, openbox, and the user's
#   session bus at $RUNTIME/bus.
# private_desktop_touchpad HOST: the mock touchpad's host (umockdev's preload
#   library in PRELOAD) with its input on descriptor 3, which ends it when
#   closed: TESTBED, its testbed's folder, and NODE, the touchpad's node.
# private_desktop_with_touchpad HOST: all of the above for the real program
#   with control on (it was on when the user last left it) and a touchpad
#   held by HOST; the host's input closes first at exit, and it then ends.
# private_desktop_stop PID: ends the program PID, by force after 10 s, and
#   then its engine, should that outlive it by 5 s.
# private_desktop_engine PID: the process of the program PID that reads the
#   touchpad: its glidra-engine child, looked for during ENGINE_WAIT_SECONDS
#   (5); PID itself when none appears (a build whose glidra is one process).
# private_desktop_alive PID: whether PID runs (a zombie does not).
# private_desktop_threads PID: each thread of PID so far, a line
#   "TID NANOSECONDS SWITCHES": its time on a CPU (schedstat) and its
#   context switches.
# private_desktop_between BEFORE AFTER COLUMN: column 2 or 3 of two of those
#   summed over the threads; one that ended meanwhile is left out, one that
#   started counts from 0.
# PIDS, cleanup: what the script started, ended newest first at exit, and
#   WORK and the testbed removed unless KEEP is set.

private_desktop_builds() {
  [ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
  BUILDS=()
  local dir
  for dir in "$@"; do
    BUILDS+=("$(cd "$dir" && pwd)")
    [ -x "${BUILDS[-1]}/glidra" ] || { echo "no ${BUILDS[-1]}/glidra: build first" >&2; exit 1; }
  done
  HOST="${BUILDS[0]}/benchmarks/glidra_mock_touchpad_host"
  [ -x "$HOST" ] || { echo "no $HOST: build the target glidra_mock_touchpad_host" >&2; exit 1; }
}

private_desktop_user() {
  USER_NAME=glidra-bench
  id "$USER_NAME" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME"
  USER_ID="$(id -u "$USER_NAME")"
}

private_desktop_folders() {
  WORK="$(mktemp -d)"
  chmod 755 "$WORK"
  HOME_DIR="$WORK/home"
  RUNTIME="$WORK/runtime"
  mkdir -p "$HOME_DIR/.config/Glidra" "$RUNTIME"
  chmod 700 "$RUNTIME"
}

private_desktop_display() {
  DISPLAY_NUMBER="${DISPLAY_NUMBER:-90}"
  while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ]; do DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1)); done
  export DISPLAY=":$DISPLAY_NUMBER"
}

private_desktop_session() {
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  PIDS+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  PIDS+=($!)
  setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups \
    dbus-daemon --session --address="unix:path=$RUNTIME/bus" --nofork --nopidfile >/dev/null 2>&1 &
  PIDS+=($!)
}

private_desktop_touchpad() {
  mkfifo "$WORK/host-input"
  LD_PRELOAD="$PRELOAD" "$1" <"$WORK/host-input" >"$WORK/host-output" 2>"$WORK/host.log" &
  PIDS+=($!)
  exec 3>"$WORK/host-input"
  for _ in $(seq 100); do [ "$(wc -l <"$WORK/host-output")" -ge 2 ] && break; sleep 0.1; done
  TESTBED="$(sed -n 1p "$WORK/host-output")"
  NODE="$(sed -n 2p "$WORK/host-output")"
  [ -n "$NODE" ] || { cat "$WORK/host.log" >&2; exit 1; }
}

private_desktop_with_touchpad() {
  private_desktop_user
  private_desktop_folders
  printf '{"restoreEnabled": {"bool": true}}\n' >"$HOME_DIR/.config/Glidra/settings.json"
  chown -R "$USER_NAME" "$HOME_DIR" "$RUNTIME"
  private_desktop_display
  trap 'exec 3>&- 2>/dev/null || true; cleanup' EXIT
  private_desktop_session
  private_desktop_touchpad "$1"
}

private_desktop_stop() {
  local engines engine
  engines="$(pgrep -P "$1" -x glidra-engine || true)"
  kill "$1" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  # The engine ends by itself when the windows' channel closes; one that
  # lingered would read the touchpad beside the next program measured.
  for engine in $engines; do
    for _ in $(seq 50); do private_desktop_alive "$engine" || break; sleep 0.1; done
    kill -9 "$engine" 2>/dev/null || true
  done
}

private_desktop_engine() {
  local engine
  for _ in $(seq $((${ENGINE_WAIT_SECONDS:-5} * 10))); do
    engine="$(pgrep -P "$1" -x glidra-engine | head -n 1)" || true
    [ -n "$engine" ] && { echo "$engine"; return 0; }
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  echo "$1"
}

private_desktop_alive() {
  [ -r "/proc/$1/stat" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" != Z ]
}

private_desktop_threads() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" 'FILENAME ~ /schedstat$/ {ran = $1; next}
      /^(non)?voluntary_ctxt_switches/ {s += $2} END {print tid, ran, s}' \
      "$task/schedstat" "$task/status" 2>/dev/null || true
  done
}

private_desktop_between() {
  awk -v c="$3" 'NR == FNR {before[$1] = $c; next} {total += $c - ($1 in before ? before[$1] : 0)}
    END {printf "%d\n", total}' "$1" "$2"
}

PIDS=()
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${WORK:-}" ]; then
    [ -n "${KEEP:-}" ] && echo "kept $WORK" >&2 || rm -rf "$WORK"
  fi
  # The host is ended before it can remove its testbed itself.
  if [ -n "${TESTBED:-}" ] && [ -z "${KEEP:-}" ]; then rm -rf "$TESTBED"; fi
}
