# apt installs a newer build over the running Glidra: the service restarts,
# and the glidra that runs, started again from the new file, is admitted;
# with the mocked touchpad up, its first tap after that acts.

case_upgrade() {
  local mark said pid service version
  pid=$(main_pid glidra-alice) || fail "alice's glidra does not run"
  service=$(main_pid "$SERVICE") || fail "the service does not run"
  version=$(dpkg-deb -f "$NEWER_PACKAGE" Version)
  mark=$(journal_mark)
  said=$(glidra_mark)
  apt_quiet install "$NEWER_PACKAGE"
  [ "$(dpkg-query -W -f='${Version}' glidra)" = "$version" ] || fail "glidra $version was not installed"
  # Within 5 s of the upgrade's end (the service may have admitted it
  # before that).
  wait_until 5 service_said "$mark" "accepted a client: process $pid of user $(id -u alice)" ||
    fail "glidra was not served within 5 s of the upgrade; the service said: $(service_log_since "$mark")"
  [ "$(main_pid "$SERVICE")" != "$service" ] || fail "the service did not restart"
  [ "$(stat -L -c %d:%i "/proc/$pid/exe")" = "$(stat -c %d:%i /usr/bin/glidra)" ] ||
    fail "the glidra that runs is not the newer file"
  [ "$(dpkg-statoverride --list /usr/bin/glidra)" = "root glidra-client 2755 /usr/bin/glidra" ] &&
    [ "$(stat -c %a /usr/bin/glidra)" = 2755 ] || fail "the newer glidra is not set-group-ID"
  if mock_ready; then
    wait_until 20 reads_pad_since "$said" "$pid" ||
      fail "the glidra started again does not read the touchpad; it said: $(glidra_log_since "$said")"
    tap_acts "the first tap after the upgrade"
  fi
}
booted_case upgrade "apt install of a newer build over a running glidra: restarted and served again" \
  case_upgrade first-connection
