# apt remove, then apt purge: nothing of Glidra runs or is enabled; remove
# keeps the engine's set-group-ID override and masks the socket, purge takes
# both back and keeps the system user and groups, as Debian keeps such users.

not_running() { ! glidra_runs; }

# When the service goes, the engine ends and its windows start it again to
# be admitted anew. That start again, finding the service's socket gone (as
# removal leaves it, before the program's files go), ends, and the windows
# with it, rather than run on unserved; a first start runs on.
unit_ended() { [ "$(systemctl is-active "$1")" != active ]; }
# Whether a glidra logged TEXT since the moment SINCE (seconds since 1970).
# By the identifier its output stream carries: a process that ends just
# after its last line leaves journald no control group to file it under.
logged_since() {
  journalctl -q -o cat --no-pager SYSLOG_IDENTIFIER=glidra --since "@$1" | grep -qF -- "$2"
}
case_back_to_no_service() {
  local mark pid cgroup first since
  stop_unit glidra-alice
  mark=$(journal_mark)
  since=$(date +%s)
  start_glidra alice
  wait_until 20 main_pid glidra-alice >/dev/null || fail "glidra did not start: $(journalctl -q -o cat -u glidra-alice)"
  pid=$(main_pid glidra-alice)
  cgroup=$(cgroup_of "$pid")
  wait_until 20 engine_admitted "$mark" "$pid" ||
    fail "glidra's engine was not admitted; the service said: $(service_log_since "$mark")"
  systemctl stop "$SOCKET" "$SERVICE"
  [ ! -e /run/glidra-inputd.sock ] || fail "the stopped socket left its file"
  # Its own runtime folder (none: no session), so that it does not hand
  # over to alice's glidra.
  systemd-run -q --unit=glidra-first -p User=alice -p Environment=QT_QPA_PLATFORM=offscreen /usr/bin/glidra
  wait_until 20 unit_ended glidra-alice ||
    fail "glidra runs on without the service; it said: $(cgroup_log "$cgroup" | tail -n 15)"
  wait_until 10 logged_since "$since" "the input service's socket is gone" ||
    fail "glidra's engine started again did not say why it ended: $(cgroup_log "$cgroup" | tail -n 15)"
  # By now longer than the start again waited for the socket.
  first=$(main_pid glidra-first) || fail "a first start without the service ended"
  [ "$(pgrep -x glidra-engine | xargs)" = "$(engine_of "$first" || echo none)" ] ||
    fail "the engines that run are not the first start's alone: $(pgrep -a glidra-engine || echo none)"
  stop_unit glidra-first
  systemctl start "$SOCKET"
  start_glidra alice
  wait_until 20 main_pid glidra-alice >/dev/null || fail "glidra did not start again"
}
booted_case back-to-no-service \
  "an engine started again that finds the service's socket gone ends, with its windows; a first start runs on" \
  case_back_to_no_service first-connection

case_remove() {
  # The system as a user's has it: no mocked touchpad.
  mock_touchpad_down
  apt_quiet remove glidra
  # An engine that lost the service is started again by its windows and
  # waits up to 5 s for the socket before it ends, and the windows with it.
  wait_until 20 not_running ||
    fail "still running: $(pgrep -a 'glidra' || true); alice's glidra said: $(glidra_log | tail -n 15)"
  [ "$(systemctl is-active "$SOCKET")" != active ] || fail "the socket still listens"
  [ ! -e /run/glidra-inputd.sock ] || fail "/run/glidra-inputd.sock is still there"
  [ "$(systemctl is-enabled "$SOCKET" 2>/dev/null)" = masked ] ||
    fail "the socket is $(systemctl is-enabled "$SOCKET" 2>&1 || true), not masked"
  [ ! -e /usr/bin/glidra ] || fail "/usr/bin/glidra is still there"
  [ ! -e "$ENGINE" ] || fail "$ENGINE is still there"
  [ "$(dpkg-statoverride --list "$ENGINE")" = "root glidra-client 2755 $ENGINE" ] ||
    fail "remove took the engine's statoverride: '$(dpkg-statoverride --list "$ENGINE" || true)'"
  stop_unit glidra-alice
}
booted_case remove "apt remove: nothing runs, the socket masked, the engine's statoverride kept" case_remove install

case_purge() {
  local status left
  # An override of /usr/bin/glidra, as a version before the engine was a
  # program of its own made it, goes too.
  dpkg-statoverride --add root glidra-client 2755 /usr/bin/glidra
  apt_quiet purge glidra
  status=$(dpkg-query -W -f='${Status}' glidra 2>/dev/null || true)
  [[ -z "$status" || "$status" == *" not-installed" ]] || fail "glidra is still known to dpkg: $status"
  ! glidra_runs || fail "still running: $(pgrep -a glidra || true)"
  [ -z "$(dpkg-statoverride --list "$ENGINE" || true)" ] || fail "purge kept the engine's statoverride"
  [ -z "$(dpkg-statoverride --list /usr/bin/glidra || true)" ] || fail "purge kept the earlier override of /usr/bin/glidra"
  left=$(find /etc/systemd /lib/systemd /usr/lib/systemd /var/lib/systemd/deb-systemd-helper-enabled \
    /var/lib/systemd/deb-systemd-helper-masked -name 'glidra*' 2>/dev/null || true)
  [ -z "$left" ] || fail "units or their states are left: $left"
  systemctl list-unit-files 'glidra*' --no-legend | grep -q . && fail "systemd still knows: $(systemctl list-unit-files 'glidra*' --no-legend)"
  getent passwd glidra-input >/dev/null || fail "purge removed the system user glidra-input"
  getent group glidra-client >/dev/null || fail "purge removed the group glidra-client"
  return 0
}
booted_case purge "apt purge: no statoverride, no unit left, the system user and groups kept" case_purge remove
