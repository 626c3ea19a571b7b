# What a program of alice's own, or of another user's, can do against the
# installed service while alice's glidra is served.

# A second installed glidra of alice's, kept running beside the first (its
# own runtime folder, so that it does not hand over to the first), as a
# program would start one to borrow the first one's admission: its engine
# is refused, and the first one's keeps the service.
case_second_program() {
  local uid first mark runtime
  uid=$(id -u alice)
  first=$(alice_engine) || fail "alice's glidra and its engine do not run"
  runtime=/home/alice/second-runtime
  install -d -o alice -g alice -m 0700 "$runtime"
  mark=$(journal_mark)
  systemctl reset-failed glidra-alice-second 2>/dev/null || true
  systemd-run -q --unit=glidra-alice-second -p User=alice -p Environment=XDG_RUNTIME_DIR="$runtime" \
    -p Environment=QT_QPA_PLATFORM=offscreen /usr/bin/glidra
  wait_until 20 service_said "$mark" "refused a client: user $uid is served already: process $first runs the program for them" ||
    fail "the second glidra was not refused; the service said: $(service_log_since "$mark")"
  # No engine since, whichever process the second one is by now.
  ! service_said "$mark" "accepted a client:" || fail "the second glidra's engine was admitted"
  ! service_said "$mark" "took the devices back from process $first" || fail "the first glidra lost its devices"
  stop_unit glidra-alice-second
  rm -rf "$runtime"
}
booted_case second-program "a second installed glidra of the same user is refused; the first keeps the service" \
  case_second_program first-connection

# The service's own power: were code to run in it, it could reach no other
# process. No capability in any set (the one it had let it write any
# process's memory), no way to gain one, and its system calls filtered.
case_service_power() {
  local pid field value
  pid=$(main_pid "$SERVICE") || fail "the service does not run"
  for field in CapInh CapPrm CapEff CapBnd CapAmb; do
    value=$(awk -v name="$field:" '$1 == name { print $2 }' "/proc/$pid/status")
    [ "$value" = 0000000000000000 ] || fail "the service holds capabilities: $field $value"
  done
  grep -Eq '^NoNewPrivs:[[:space:]]+1$' "/proc/$pid/status" || fail "the service may gain privileges (no no_new_privs)"
  grep -Eq '^Seccomp:[[:space:]]+2$' "/proc/$pid/status" || fail "the service's system calls are not filtered"
  [ "$(stat -c %U "/proc/$pid")" = glidra-input ] || fail "the service runs as $(stat -c %U "/proc/$pid")"
}
booted_case service-power "the running service holds no capability and its system calls are filtered" \
  case_service_power first-connection
