# apt remove, then apt purge: nothing of Glidra runs or is enabled; remove
# keeps the set-group-ID override and masks the socket, purge takes both
# back and keeps the system user and groups, as Debian keeps such users.

not_running() { ! glidra_runs; }

# A start Glidra made of itself to be admitted anew, finding the service's
# socket gone (as removal leaves it, before the program's file goes), ends
# rather than run on unserved; a first start runs on.
unit_ended() { [ "$(systemctl is-active "$1")" != active ]; }
case_back_to_no_service() {
  local unit
  stop_unit glidra-alice
  systemctl stop "$SOCKET" "$SERVICE"
  [ ! -e /run/glidra-inputd.sock ] || fail "the stopped socket left its file"
  for restarts in 1 0; do
    unit=glidra-back-$restarts
    rm -f "/tmp/$unit.log"
    systemd-run -q --unit="$unit" -p User=alice -p Environment=QT_QPA_PLATFORM=offscreen \
      -p Environment=GLIDRA_INPUTD_RESTARTS=$restarts \
      -p StandardOutput="file:/tmp/$unit.log" -p StandardError="file:/tmp/$unit.log" /usr/bin/glidra
  done
  wait_until 20 unit_ended glidra-back-1 || fail "the restarted glidra runs on without the service"
  grep -qF "the input service's socket is gone" /tmp/glidra-back-1.log ||
    fail "the restarted glidra did not say why it ended: $(cat /tmp/glidra-back-1.log)"
  [ "$(systemctl is-active glidra-back-0)" = active ] || fail "a first start without the service ended"
  stop_unit glidra-back-0 glidra-back-1
  systemctl start "$SOCKET"
  start_glidra alice
  wait_until 20 main_pid glidra-alice >/dev/null || fail "glidra did not start again"
}
booted_case back-to-no-service "a self-restart finding the service's socket gone ends; a first start runs on" \
  case_back_to_no_service first-connection

case_remove() {
  # The system as a user's has it: no mocked touchpad.
  mock_touchpad_down
  apt_quiet remove glidra
  # A glidra that lost the service starts itself again and waits up to 5 s
  # for the socket before it ends.
  wait_until 20 not_running ||
    fail "still running: $(pgrep -a 'glidra' || true); alice's glidra said: $(glidra_log | tail -n 15)"
  [ "$(systemctl is-active "$SOCKET")" != active ] || fail "the socket still listens"
  [ ! -e /run/glidra-inputd.sock ] || fail "/run/glidra-inputd.sock is still there"
  [ "$(systemctl is-enabled "$SOCKET" 2>/dev/null)" = masked ] ||
    fail "the socket is $(systemctl is-enabled "$SOCKET" 2>&1 || true), not masked"
  [ ! -e /usr/bin/glidra ] || fail "/usr/bin/glidra is still there"
  [ "$(dpkg-statoverride --list /usr/bin/glidra)" = "root glidra-client 2755 /usr/bin/glidra" ] ||
    fail "remove took the statoverride: '$(dpkg-statoverride --list /usr/bin/glidra || true)'"
  stop_unit glidra-alice
}
booted_case remove "apt remove: nothing runs, the socket masked, the statoverride kept" case_remove install

case_purge() {
  local status left
  apt_quiet purge glidra
  status=$(dpkg-query -W -f='${Status}' glidra 2>/dev/null || true)
  [[ -z "$status" || "$status" == *" not-installed" ]] || fail "glidra is still known to dpkg: $status"
  ! glidra_runs || fail "still running: $(pgrep -a glidra || true)"
  [ -z "$(dpkg-statoverride --list /usr/bin/glidra || true)" ] || fail "purge kept the statoverride"
  left=$(find /etc/systemd /lib/systemd /usr/lib/systemd /var/lib/systemd/deb-systemd-helper-enabled \
    /var/lib/systemd/deb-systemd-helper-masked -name 'glidra*' 2>/dev/null || true)
  [ -z "$left" ] || fail "units or their states are left: $left"
  systemctl list-unit-files 'glidra*' --no-legend | grep -q . && fail "systemd still knows: $(systemctl list-unit-files 'glidra*' --no-legend)"
  getent passwd glidra-input >/dev/null || fail "purge removed the system user glidra-input"
  getent group glidra-client >/dev/null || fail "purge removed the group glidra-client"
  return 0
}
booted_case purge "apt purge: no statoverride, no unit left, the system user and groups kept" case_purge remove
