# apt installs a newer build over the running Glidra: the service restarts,
# the engine that lost it ends, and the windows, running on, start the new
# engine, which is admitted; with the mocked touchpad up, its first tap after
# that acts. The build it replaces may be one from before the engine was a
# program of its own, whose /usr/bin/glidra was set-group-ID.

case_upgrade() {
  local mark said pid engine service version new
  pid=$(main_pid glidra-alice) || fail "alice's glidra does not run"
  engine=$(engine_of "$pid") || fail "alice's glidra runs no engine"
  service=$(main_pid "$SERVICE") || fail "the service does not run"
  version=$(dpkg-deb -f "$NEWER_PACKAGE" Version)
  # The override such an earlier package made, as it left it: dpkg gives
  # the new /usr/bin/glidra its mode on unpacking, and postinst takes it back.
  dpkg-statoverride --add root glidra-client 2755 /usr/bin/glidra
  mark=$(journal_mark)
  said=$(glidra_mark)
  apt_quiet install "$NEWER_PACKAGE"
  [ "$(dpkg-query -W -f='${Version}' glidra)" = "$version" ] || fail "glidra $version was not installed"
  # Within 5 s of the upgrade's end (the service may have admitted it
  # before that).
  wait_until 5 engine_admitted "$mark" "$pid" ||
    fail "no engine of glidra was served within 5 s of the upgrade; the service said: $(service_log_since "$mark")
glidra said: $(glidra_log_since "$said")"
  new=$(engine_of "$pid")
  [ "$new" != "$engine" ] || fail "the engine that lost the service was admitted again"
  [ "$(main_pid glidra-alice)" = "$pid" ] || fail "the windows did not run on through the upgrade"
  [ "$(main_pid "$SERVICE")" != "$service" ] || fail "the service did not restart"
  [ "$(stat -L -c %d:%i "/proc/$new/exe")" = "$(stat -c %d:%i "$ENGINE")" ] || fail "the engine that runs is not the newer file"
  [ "$(dpkg-statoverride --list "$ENGINE")" = "root glidra-client 2755 $ENGINE" ] &&
    [ "$(stat -c %a "$ENGINE")" = 2755 ] || fail "the newer engine is not set-group-ID"
  [ -z "$(dpkg-statoverride --list /usr/bin/glidra || true)" ] ||
    fail "the earlier override of /usr/bin/glidra stayed: $(dpkg-statoverride --list /usr/bin/glidra)"
  [ "$(stat -c '%a %U %G' /usr/bin/glidra)" = "755 root root" ] ||
    fail "the newer /usr/bin/glidra is $(stat -c '%a %U %G' /usr/bin/glidra)"
  if mock_ready; then
    wait_until 20 reads_pad_since "$said" "$new" ||
      fail "the new engine does not read the touchpad; glidra said: $(glidra_log_since "$said")"
    tap_acts "the first tap after the upgrade"
  fi
}
booted_case upgrade "apt install of a newer build over a running glidra: a new engine, served again" \
  case_upgrade first-connection
