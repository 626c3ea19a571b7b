# The installed glidra of the user at seat0 starts its engine, which starts
# the service through its socket and is admitted on logind's word; a user
# not at the seat is not.

case_first_connection() {
  local mark pid
  mark=$(journal_mark)
  start_glidra alice
  wait_until 20 main_pid glidra-alice >/dev/null || fail "glidra did not start: $(journalctl -q -o cat -u glidra-alice)"
  pid=$(main_pid glidra-alice)
  # The process runs before logind has made its session the seat's active one.
  wait_until 20 seat_is alice || fail "logind gives seat0 to '$(seat_user)', not alice"
  wait_until 20 engine_admitted "$mark" "$pid" ||
    fail "glidra's engine ($(engine_of "$pid" || echo none running)) was not admitted; the service said: $(service_log_since "$mark")"
  # The windows have no input access: they never connect.
  ! service_said "$mark" "process $pid " || fail "the windows connected to the service"
  [ "$(systemctl is-active "$SERVICE")" = active ] || fail "the service is $(systemctl is-active "$SERVICE")"
  systemctl show -p TriggeredBy --value "$SERVICE" | grep -qw "$SOCKET" || fail "the service was not started by its socket"
}
booted_case first-connection "the first connection of alice's glidra on seat0 starts the service and is admitted" \
  case_first_connection install

# bob has no session at the seat: his glidra, the same installed program,
# is refused, and alice's stays served.
case_not_at_the_seat() {
  local mark
  mark=$(journal_mark)
  systemd-run -q --unit=glidra-bob-away -p User=bob -p Environment=QT_QPA_PLATFORM=offscreen /usr/bin/glidra
  wait_until 20 service_said "$mark" "refused a client: user $(id -u bob) is not the user of the active session on seat0" ||
    fail "bob's glidra was not refused for the seat; the service said: $(service_log_since "$mark")"
  stop_unit glidra-bob-away
  ! service_said "$mark" "took the devices back from process $(alice_engine)" || fail "alice's glidra lost its devices"
}
booted_case not-at-the-seat "a user without a session at seat0 is refused" case_not_at_the_seat first-connection
