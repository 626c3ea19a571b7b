# What the booted cases share. Sourced by tests/booted/run, inside the
# booted root, as root.

TESTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PACKAGE=$(ls "$TESTS"/packages/glidra_*_amd64.deb)
NEWER_PACKAGE=$(ls "$TESTS"/packages/newer/glidra_*_amd64.deb)
SERVICE=glidra-inputd.service
SOCKET=glidra-inputd.socket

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

# start_glidra USER: the installed glidra, run by USER in a session of its
# own on seat0 (logind makes it the active one), as a desktop starts it at
# login; unit glidra-USER. No display here: Qt's offscreen platform.
start_glidra() {
  local user=$1
  systemd-run -q --unit="glidra-$user" -p PAMName=login -p User="$user" \
    -p Environment=XDG_SEAT=seat0 -p Environment=XDG_SESSION_TYPE=wayland \
    -p Environment=QT_QPA_PLATFORM=offscreen /usr/bin/glidra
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

# A user's session on seat0 (not the session of the user's own service
# manager, which has no seat).
seat_session_of() { loginctl list-sessions --no-legend | awk -v user="$1" '$3 == user && $4 == "seat0" { print $1; exit }'; }

# The user with the active session on seat0, as logind says.
seat_user() { loginctl show-seat seat0 -p ActiveSession --value | xargs -r loginctl show-session -p Name --value; }

stop_unit() { systemctl stop "$@" 2>/dev/null || true; }

# Whether any process of the package runs.
glidra_runs() { pgrep -x glidra >/dev/null || pgrep -x glidra-inputd >/dev/null; }
