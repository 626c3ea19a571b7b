# What the booted cases share. Sourced by tests/booted/run, inside the
# booted root, as root.

TESTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PACKAGE=$(ls "$TESTS"/packages/glidra_*_amd64.deb)
NEWER_PACKAGE=$(ls "$TESTS"/packages/newer/glidra_*_amd64.deb)
SERVICE=glidra-inputd.service
SOCKET=glidra-inputd.socket
# The program the service admits, set-group-ID, which the windows
# (/usr/bin/glidra, an ordinary program) start as their child.
ENGINE=/usr/libexec/glidra/glidra-engine

# booted_case NAME "what it shows" FUNCTION [REQUIRED...]: a case, run in the
# order of the files and of registration; it is left out, saying so, when a
# case it needs (REQUIRED, by name) did not pass.
CASE_NAMES=()
declare -A CASE_TEXT CASE_FUNCTION CASE_NEEDS
booted_case() {
  local name=$1 what=$2 function=$3
  shift 3
  CASE_NAMES+=("$name")
  CASE_TEXT[$name]=$what
  CASE_FUNCTION[$name]=$function
  CASE_NEEDS[$name]="$*"
}

# Ends the case, saying why.
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Ends the case as skipped, saying why: what it needs cannot run here.
skip() {
  echo "   skipped: $*"
  exit 77
}

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false when it
# did not within SECONDS (a bound for failures, never a pace).
wait_until() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}

apt_quiet() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 -y -q "$@" >/tmp/apt.log 2>&1 || {
    cat /tmp/apt.log >&2
    return 1
  }
}

# The journal's position now, to read only what comes after.
journal_mark() { journalctl -n 0 --show-cursor -q | sed -n 's/^-- cursor: //p'; }

# What the service logged since a mark.
service_log_since() {
  if [ -n "$1" ]; then
    journalctl -q -o cat --no-pager -u "$SERVICE" --after-cursor="$1"
  else
    journalctl -q -o cat --no-pager -u "$SERVICE"
  fi
}

# service_said MARK TEXT: whether the service logged TEXT since MARK.
service_said() { service_log_since "$1" | grep -qF -- "$2"; }

# What alice's glidra (its windows and its engines) logged after the first
# MARK lines, and whether it logged TEXT; glidra_mark gives the lines so
# far. Read by the control group of its windows, which the engines they
# start share (each process's lines carry its own number; PAM moves them
# into the session's scope where logind does that, systemd 252), and
# counted in lines: its lines are kept in the user's own journal file,
# where the system journal's cursor does not place them reliably.
glidra_log() {
  local pid cgroup
  pid=$(main_pid glidra-alice) || return 0
  cgroup=$(cgroup_of "$pid") || return 0
  cgroup_log "$cgroup"
}
glidra_mark() { glidra_log | wc -l; }
glidra_log_since() { glidra_log | tail -n +$(($1 + 1)); }
glidra_said() { glidra_log_since "$1" | grep -qF -- "$2"; }
# The control group of process PID, and what the processes in one logged.
cgroup_of() { sed -n 's/^0:://p' "/proc/$1/cgroup" | grep .; }
cgroup_log() { journalctl -q -o cat --no-pager _SYSTEMD_CGROUP="$1"; }

# start_glidra USER: the installed glidra, run by USER in a session of its
# own on seat0 (logind makes it the active one), as a desktop starts it at
# login; unit glidra-USER, whose main process is the windows and which
# starts the engine. No display here: Qt's offscreen platform. Once the
# mocked touchpad is up (mock_touchpad_up), the engine finds that pad, and
# logs what it reads, recognises and runs.
start_glidra() {
  local user=$1 mock=()
  if [ -s "$MOCK/testbed" ]; then
    mock=(-p "Environment=UMOCKDEV_DIR=$(cat "$MOCK/testbed")"
      -p "Environment=QT_LOGGING_RULES=glidra.input.debug=true;glidra.recovery.debug=true;glidra.recognition.debug=true;glidra.actions.debug=true")
  fi
  systemctl reset-failed "glidra-$user" 2>/dev/null || true
  systemd-run -q --unit="glidra-$user" -p PAMName=login -p User="$user" \
    -p Environment=XDG_SEAT=seat0 -p Environment=XDG_SESSION_TYPE=wayland \
    -p Environment=QT_QPA_PLATFORM=offscreen "${mock[@]}" /usr/bin/glidra
}

# start_session USER: a session of USER's on seat0 that does nothing, as a
# user switch to another desktop gives; unit session-USER.
start_session() {
  local user=$1
  systemd-run -q --unit="session-$user" -p PAMName=login -p User="$user" \
    -p Environment=XDG_SEAT=seat0 -p Environment=XDG_SESSION_TYPE=wayland sleep infinity
}

# The main process of a unit; nothing while it runs none.
main_pid() {
  local pid
  pid=$(systemctl show -p MainPID --value "$1")
  [ "$pid" != 0 ] && echo "$pid"
}

# The engine the windows PID started (their child); nothing while none runs.
engine_of() { pgrep -P "$1" -x glidra-engine | head -n 1 | grep .; }

# engine_admitted MARK PID: whether the engine of the windows PID runs and
# the service admitted it since MARK, as the installed engine of the
# windows' user.
engine_admitted() {
  local engine
  engine=$(engine_of "$2") || return 1
  service_said "$1" "accepted a client: process $engine of user $(stat -c %u "/proc/$2") started $ENGINE as glidra-client"
}

# The engine of alice's glidra.
alice_engine() {
  local pid
  pid=$(main_pid glidra-alice) && engine_of "$pid"
}

# A user's session on seat0 (not the session of the user's own service
# manager, which has no seat).
seat_session_of() { loginctl list-sessions --no-legend | awk -v user="$1" '$3 == user && $4 == "seat0" { print $1; exit }'; }

# The user with the active session on seat0, as logind says.
seat_user() { loginctl show-seat seat0 -p ActiveSession --value | xargs -r loginctl show-session -p Name --value; }
seat_is() { [ "$(seat_user)" = "$1" ]; }

# Stops the test's own units, and forgets them when they failed (a glidra
# whose program apt removed ends so).
stop_unit() {
  systemctl stop "$@" 2>/dev/null || true
  systemctl reset-failed "$@" 2>/dev/null || true
}

# Whether any process of the package runs.
glidra_runs() { pgrep -x glidra >/dev/null || pgrep -x glidra-engine >/dev/null || pgrep -x glidra-inputd >/dev/null; }

# A touchpad under umockdev (mock-touchpad) for the installed engine: this
# throw-away root's /etc/ld.so.preload names umockdev's preload library,
# which the C library loads into set-group-ID programs too, and
# mock-reach.c's, which carries the testbed past the engine's cleared
# environment and the service's handed descriptors. The service is given
# the testbed by a drop-in of this root alone.
MOCK=/dev/shm/glidra-mock
MOCK_RECORDING="$TESTS/CyPS2_Cypress_Trackpad.two_finger_tap.events"
LIBRARIES=/usr/lib/x86_64-linux-gnu
MOCK_DROP_IN=/etc/systemd/system/$SERVICE.d/mocked-touchpad.conf

# Why the mocked touchpad cannot run in this root; nothing when it can.
mock_unavailable() {
  [ -f "$LIBRARIES/libumockdev-preload.so.0" ] || { echo "umockdev's preload library is not installed"; return; }
  [ -f "$TESTS/mock-reach.so" ] || { echo "mock-reach.so was not built (no C compiler beside scripts/booted-root)"; return; }
  python3 -c 'import gi; gi.require_version("UMockdev", "1.0")' 2>/dev/null ||
    echo "umockdev's Python bindings are not installed"
}

# Starts the mocked touchpad and gives the service its testbed.
mock_touchpad_up() {
  local why
  why=$(mock_unavailable)
  [ -z "$why" ] || skip "$why"
  install -m 0644 "$TESTS/mock-reach.so" "$LIBRARIES/libglidra-mock-reach.so"
  # First, so that its recvmsg comes before umockdev's own.
  printf '%s\n' "$LIBRARIES/libglidra-mock-reach.so" "$LIBRARIES/libumockdev-preload.so.0" >/etc/ld.so.preload
  stop_unit mock-touchpad
  rm -rf "$MOCK"
  systemd-run -q --unit=mock-touchpad "$TESTS/mock-touchpad" "$MOCK_RECORDING" "$MOCK"
  if ! wait_until 30 test -s "$MOCK/testbed"; then
    why=$(journalctl -q -o cat -u mock-touchpad | tail -5)
    mock_touchpad_down
    skip "umockdev cannot make its testbed here: $why"
  fi
  mkdir -p "$(dirname "$MOCK_DROP_IN")"
  printf '[Service]\nEnvironment=UMOCKDEV_DIR=%s\n' "$(cat "$MOCK/testbed")" >"$MOCK_DROP_IN"
  systemctl daemon-reload
}

# Takes the mocked touchpad and everything it put into the system away.
mock_touchpad_down() {
  rm -f /etc/ld.so.preload "$LIBRARIES/libglidra-mock-reach.so" "$MOCK_DROP_IN"
  rmdir "$(dirname "$MOCK_DROP_IN")" 2>/dev/null || true
  systemctl daemon-reload
  stop_unit mock-touchpad
}

# The pseudo-terminal behind the mocked pad.
mock_terminal() { readlink -f "$(cat "$MOCK/testbed")/dev/input/event0"; }

# Whether the process PID holds the mocked pad open.
holds_pad() {
  local terminal fd
  terminal=$(mock_terminal)
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$terminal" ] && return 0
  done
  return 1
}

# Plays the recording (a two-finger tap) on the pad and waits until it was.
play_tap() {
  local before
  before=$(played)
  echo play >"$MOCK/control"
  wait_until 20 eval '[ "$(played)" -gt '"$before"' ]' || fail "the mocked touchpad did not play"
}
played() { [ -f "$MOCK/played" ] && wc -l <"$MOCK/played" || echo 0; }

# What a pseudo-terminal keeps, nobody reads: a kernel hands no reader the
# events of a time it did not hold the device.
drop_unread() { python3 -c 'import os, sys, termios; fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY); termios.tcflush(fd, termios.TCIFLUSH)' "$(mock_terminal)"; }

# The tap's action: a desktop entry of alice's, whose program notes each
# start in ~alice/acted.
ACTED=/home/alice/acted
acted() { [ -f "$ACTED" ] && wc -l <"$ACTED" || echo 0; }

# Whether the mocked touchpad runs (the gesture case set it up).
mock_ready() { systemctl -q is-active mock-touchpad 2>/dev/null; }

# reads_pad_since MARK PID: whether alice's engine, PID, reads the pad
# through the service: both hold it (the service keeps a copy of what it
# hands out; the mock's node is open to anyone, so the engine alone could
# mean it opened the node itself), and it said it listens since MARK.
reads_pad_since() { holds_pad "$2" && service_holds_pad && glidra_said "$1" "listening started"; }
service_holds_pad() {
  local service
  service=$(main_pid "$SERVICE") && holds_pad "$service"
}

# tap_acts WHY: a tap on the pad starts the bound application once.
tap_acts() {
  local before
  before=$(acted)
  play_tap
  wait_until 10 eval '[ "$(acted)" -gt '"$before"' ]' ||
    fail "$1: the tap did not act; glidra said: $(glidra_log | tail -n 30)"
  [ "$(acted)" -eq $((before + 1)) ] || fail "$1: one tap acted $(($(acted) - before)) times"
}
