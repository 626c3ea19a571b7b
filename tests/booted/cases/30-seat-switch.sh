# A user switch as logind makes it: another user's session takes seat0 and
# the first user's glidra (its engine) is suspended; switched back, it is
# served again.
# With the mocked touchpad up, a tap while bob has the seat acts on nothing,
# and acts again once alice has it back.

case_seat_switch() {
  local mark said pid before
  pid=$(alice_engine) || fail "alice's glidra and its engine do not run"
  mark=$(journal_mark)
  said=$(glidra_mark)
  start_session bob
  wait_until 20 seat_is bob || fail "bob's session did not take seat0"
  wait_until 20 service_said "$mark" "took the devices back from process $pid: its session is no longer the active one" ||
    fail "alice's glidra kept its devices; the service said: $(service_log_since "$mark")"
  if mock_ready; then
    wait_until 20 glidra_said "$said" "the input service says: suspended" ||
      fail "glidra was not told it is suspended; it said: $(glidra_log_since "$said")"
    # Nothing of alice's reads the pad while bob has the seat: a tap then
    # reaches no one.
    wait_until 20 eval '! holds_pad '"$pid"' && ! service_holds_pad' ||
      fail "alice's glidra or the service still holds the touchpad"
    before=$(acted)
    play_tap
    ! holds_pad "$pid" || fail "alice's glidra opened the touchpad again while bob has the seat"
    drop_unread
  fi
  mark=$(journal_mark)
  said=$(glidra_mark)
  loginctl activate "$(seat_session_of alice)"
  wait_until 20 seat_is alice || fail "loginctl activate did not give seat0 back to alice"
  wait_until 20 service_said "$mark" "serves process $pid again: its session is the active one" ||
    fail "alice's glidra was not served again; the service said: $(service_log_since "$mark")"
  if mock_ready; then
    wait_until 20 glidra_said "$said" "the input service says: resumed" ||
      fail "glidra was not told it is served again; it said: $(glidra_log_since "$said")"
    # The keyboards' summary comes again with the service's word.
    wait_until 20 glidra_said "$said" "the input service says: modifiers 0" ||
      fail "no keyboard summary came after the switch back; glidra said: $(glidra_log_since "$said")"
    wait_until 20 eval 'holds_pad '"$pid"' && service_holds_pad' ||
      fail "alice's glidra was not handed the touchpad again"
    tap_acts "back at the seat"
    [ "$(acted)" -eq $((before + 1)) ] || fail "the tap while bob had the seat acted"
  fi
  stop_unit session-bob
  ! service_said "$mark" "took the devices back" || fail "bob's session ending took alice's devices"
}
booted_case seat-switch "another user's session on seat0 suspends glidra, loginctl activate serves it again" \
  case_seat_switch first-connection
