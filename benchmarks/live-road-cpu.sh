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
# no sound server, gesture control on), then, where libinput-tools is
# installed, libinput's `debug-events` read the same node, its output thrown
# away. glidra reads the touchpad in its engine, glidra-engine, a child
# process of its own: the engine's line (BUILD/glidra-engine) is the one to
# set beside libinput's, and the windows' process (BUILD/glidra, the
# windows) gets a line of its own under it, which a scroll should leave near
# zero. A build whose glidra reads the touchpad itself (no glidra-engine
# child within ENGINE_WAIT_SECONDS, 5) gets one line, "(one process)". Each
# line gives the process's CPU time (schedstat, every thread) and its context
# switches per frame, the lines under it those of each busy thread; the
# program idles for SETTLE_SECONDS (10) before the frames start. Each round
# begins with the machine's load average, which says whether it was quiet;
# after the last, each line's median and range over the rounds. umockdev's
# preload library runs inside both readers and costs in both: every read of
# the node is a round trip to the host.
#
# libinput takes a node only from a device udev has initialised, found by
# the node's device number, whose database entry exists. The testbed gives
# the node neither (its number is the pseudo-terminal's behind it, and this
# umockdev leaves /run/udev/data to the real system), so the script adds
# them: the device takes the pseudo-terminal's number, and both readers run
# in a mount namespace of their own whose /run/udev is the testbed's. The
# real system's /run is not touched. libinput's debug output to /dev/null
# counts with it, as the program's own log does with the program.
#
# With PERF_DIR set, perf records each process measured (each reader, and
# glidra's windows) while the frames play (every thread, its CPU clock, with
# call graphs) into PERF_DIR/<line>-<round>.data (the line's name with a dash
# for each run of other characters); `perf report -i FILE --sort
# comm,dso,sym` then says where the time went.
#
# Needs root (the readers run as an unprivileged user of their own), xvfb,
# openbox, dbus-daemon, util-linux (unshare) and umockdev; libinput-tools
# for the line beside.
set -euo pipefail

. "$(dirname "$0")/private-desktop.sh"
private_desktop_builds "$@"
command -v libinput >/dev/null || echo "no libinput-tools: libinput is not measured" >&2
ROUNDS="${ROUNDS:-3}"
FRAMES="${FRAMES:-2500}"
SETTLE_SECONDS="${SETTLE_SECONDS:-10}"
PRELOAD=libumockdev-preload.so.0

private_desktop_with_touchpad "$HOST"
: >"$WORK/figures"

# The touchpad as udev would leave it: a device number its node reports, and
# a database entry for that number.
udev_initialised_touchpad() {
  local event=${NODE##*/} sys number major minor
  sys="$(readlink -f "$TESTBED/sys/class/input/$event")"
  read -r major minor < <(stat -L -c '%t %T' "$TESTBED$NODE")
  number="$((16#$major)):$((16#$minor))"
  sed -i "s/^MAJOR=.*/MAJOR=$((16#$major))/; s/^MINOR=.*/MINOR=$((16#$minor))/" "$sys/uevent"
  echo "$number" >"$sys/dev"
  mkdir -p "$TESTBED/dev/.node" "$TESTBED/sys/dev/char" "$TESTBED/run/udev/data"
  ln -sfn "$number" "$TESTBED/dev/.node/$(tr / _ <<<"${NODE#/dev/}")"
  ln -sfn "../../${sys#"$TESTBED"/sys/}" "$TESTBED/sys/dev/char/$number"
  sed -n 's/^\(ID_INPUT[A-Z_]*=.*\)/E:\1/p' "$sys/uevent" >"$TESTBED/run/udev/data/c$number"
  printf 'I:%s\n' "$(($(date +%s) * 1000000))" >>"$TESTBED/run/udev/data/c$number"
  chmod -R a+rX "$TESTBED/run"
}
udev_initialised_touchpad

# Runs its arguments in a mount namespace whose /run is a fresh one holding
# links to the real one's entries, and the testbed's udev database.
# Called in the background, it becomes the process it runs.
with_udev_database() {
  exec unshare --mount --propagation private sh -c '
    old="$1/real-run"; shift
    mkdir -p "$old" && mount --bind /run "$old" && mount -t tmpfs -o mode=755 tmpfs /run || exit 1
    for entry in "$old"/* "$old"/.[!.]*; do [ -e "$entry" ] || [ -L "$entry" ] && ln -s "$entry" "/run/${entry##*/}"; done
    mkdir -p /run/udev && mount --bind "$TESTBED/run/udev" /run/udev && exec "$@"' sh "$WORK" "$@"
}
export TESTBED

# The figures of `pid` between two samples of its threads (BEFORE, AFTER) as
# the line `name`, and a line for each of its busy threads; the line's
# figures also go to $WORK/figures for the summary.
process_figures() {
  local name=$1 pid=$2 before=$3 after=$4 ran switches tid
  ran=$(private_desktop_between "$before" "$after" 2)
  switches=$(private_desktop_between "$before" "$after" 3)
  awk -v n="$name" -v r="$ran" -v s="$switches" -v f="$FRAMES" \
    'BEGIN {printf "%s: %.1f µs of CPU a frame, %.2f context switches a frame\n", n, r / 1000 / f, s / f}'
  awk -v n="$name" -v r="$ran" -v s="$switches" -v f="$FRAMES" \
    'BEGIN {printf "%s\t%.3f\t%.4f\n", n, r / 1000 / f, s / f}' >>"$WORK/figures"
  # Each thread that took a twentieth of a microsecond a frame or more.
  for tid in $(cut -d' ' -f1 "$after"); do
    echo "$tid $(cat "/proc/$pid/task/$tid/comm" 2>/dev/null || echo gone)"
  done >"$WORK/thread-names"
  awk -v f="$FRAMES" -v pid="$pid" 'FILENAME == ARGV[1] {name[$1] = $2; next}
    FILENAME == ARGV[2] {ran[$1] = $2; sw[$1] = $3; next}
    {r = ($2 - ran[$1]) / 1000 / f; if (r < 0.05) next
     printf "  %s: %.1f µs, %.2f context switches a frame\n", $1 == pid ? "main thread" : "thread " $1 " (" name[$1] ")", r, ($3 - sw[$1]) / f}' \
    "$WORK/thread-names" "$before" "$after"
}

# perf's recording of `pid` as `name` (see above), its recorder added to
# `recorders`.
perf_recording() {
  perf record -q -e cpu-clock -F 4000 --call-graph dwarf,16384 -p "$1" \
    -o "$PERF_DIR/$(sed 's/[^A-Za-z0-9]\+/-/g; s/^-//; s/-$//' <<<"$2")-$round.data" >/dev/null 2>&1 &
  recorders+=($!)
}

# Plays the frames while `pid` reads them, and prints its figures as `name`.
# With `split`, `pid` is glidra's windows and the reader their engine child.
played=0
scroll_measured() {
  local name=$1 pid=$2 ready=${3:-} log=${4:-} split=${5:-} reader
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
  reader=$pid
  [ -n "$split" ] && reader=$(private_desktop_engine "$pid")
  private_desktop_threads "$reader" >"$WORK/reader-before"
  [ "$reader" = "$pid" ] || private_desktop_threads "$pid" >"$WORK/windows-before"
  local recorder recorders=() reader_name=$name
  if [ "$reader" != "$pid" ]; then
    reader_name="$name-engine"
  elif [ -n "$split" ]; then
    reader_name="$name (one process)"
  fi
  if [ -n "${PERF_DIR:-}" ]; then
    mkdir -p "$PERF_DIR"
    perf_recording "$reader" "$reader_name"
    [ "$reader" = "$pid" ] || perf_recording "$pid" "$name, the windows"
    sleep 1
  fi
  echo "scroll $FRAMES" >&3
  played=$((played + 1))
  until [ "$(grep -c '^scrolled' "$WORK/host-output")" -ge "$played" ]; do sleep 0.2; done
  private_desktop_threads "$reader" >"$WORK/reader-after"
  [ "$reader" = "$pid" ] || private_desktop_threads "$pid" >"$WORK/windows-after"
  for recorder in "${recorders[@]}"; do
    kill -INT "$recorder"
    wait "$recorder" || true
  done
  grep '^scrolled' "$WORK/host-output" | tail -n 1 | grep -q "scrolled $FRAMES" ||
    echo "$name: the host could not write every frame" >&2
  # An engine started again meanwhile read only part of the frames.
  private_desktop_alive "$reader" || echo "$reader_name ended while the frames played: its figures are short" >&2
  process_figures "$reader_name" "$reader" "$WORK/reader-before" "$WORK/reader-after"
  [ "$reader" = "$pid" ] || process_figures "$name, the windows" "$pid" "$WORK/windows-before" "$WORK/windows-after"
  private_desktop_stop "$pid"
}

for round in $(seq "$ROUNDS"); do
  echo "round $round (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  for build in "${BUILDS[@]}"; do
    with_udev_database setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups env HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$HOME_DIR/.config" \
      XDG_STATE_HOME="$HOME_DIR/.local/state" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="unix:path=$RUNTIME/bus" \
      PULSE_SERVER="unix:$RUNTIME/no-sound-server" LANG=C.UTF-8 LD_PRELOAD="$PRELOAD" UMOCKDEV_DIR="$TESTBED" \
      QT_LOGGING_RULES="glidra.recovery.debug=true" "$build/glidra" >"$WORK/glidra.log" 2>&1 &
    scroll_measured "$build/glidra" $! "listening started" "$WORK/glidra.log" split
  done
  command -v libinput >/dev/null || continue
  with_udev_database setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups env LD_PRELOAD="$PRELOAD" \
    UMOCKDEV_DIR="$TESTBED" libinput debug-events --device "$NODE" >/dev/null 2>"$WORK/reader.log" &
  scroll_measured "libinput debug-events" $! "" "$WORK/reader.log"
done

# Each line's median and range over the rounds, in the order first printed.
echo "over $ROUNDS rounds, CPU a frame: median (lowest to highest); context switches a frame: median"
awk -F '\t' '!($1 in count) {order[++lines] = $1}
  {count[$1]++; cpu[$1, count[$1]] = $2; sw[$1, count[$1]] = $3}
  function median(values, n,   i, j, t, sorted) {
    for (i = 1; i <= n; i++) sorted[i] = values[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t}
    lowest = sorted[1]; highest = sorted[n]
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  END {
    for (l = 1; l <= lines; l++) {
      name = order[l]; n = count[name]
      for (i = 1; i <= n; i++) {c[i] = cpu[name, i]; s[i] = sw[name, i]}
      mc = median(c, n); lc = lowest; hc = highest
      ms = median(s, n)
      printf "  %s: %.1f µs (%.1f to %.1f), %.2f context switches, %d rounds\n", name, mc, lc, hc, ms, n
    }
  }' "$WORK/figures"
