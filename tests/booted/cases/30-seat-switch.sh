# A user switch as logind makes it: another user's session takes seat0 and
# the first user's glidra is suspended; switched back, it is served again.

case_seat_switch() {
  local mark pid
  pid=$(main_pid glidra-alice) || fail "alice's glidra does not run"
  mark=$(journal_mark)
  start_session bob
  wait_until 20 eval '[ "$(seat_user)" = bob ]' || fail "bob's session did not take seat0"
  wait_until 20 service_said "$mark" "took the devices back from process $pid: its session is no longer the active one" ||
    fail "alice's glidra kept its devices; the service said: $(service_log_since "$mark")"
  mark=$(journal_mark)
  loginctl activate "$(seat_session_of alice)"
  wait_until 20 eval '[ "$(seat_user)" = alice ]' || fail "loginctl activate did not give seat0 back to alice"
  wait_until 20 service_said "$mark" "serves process $pid again: its session is the active one" ||
    fail "alice's glidra was not served again; the service said: $(service_log_since "$mark")"
  stop_unit session-bob
  ! service_said "$mark" "took the devices back" || fail "bob's session ending took alice's devices"
}
booted_case seat-switch "another user's session on seat0 suspends glidra, loginctl activate serves it again" \
  case_seat_switch first-connection
