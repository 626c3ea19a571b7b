#!/usr/bin/env bash
# apt_update (scripts/lib.sh) waits while another apt holds the package
# lists, and still fails on any other failure. apt-get is a stand-in on PATH
# that fails as apt 2.6 does while the lock is held; the lock is a file of
# the test's own.
#
#   tests/scripts/apt-update-waits.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
holder=""
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT

mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/sh
echo "$*" >>"$CALLS"
if [ -n "${FAIL_WITH:-}" ]; then echo "$FAIL_WITH" >&2; exit 100; fi
if ! flock -n "$APT_LISTS_LOCK" true; then
  echo "E: Could not get lock $APT_LISTS_LOCK. It is held by process 1 (apt-get)" >&2
  exit 100
fi
STAND_IN
chmod +x "$work/bin/apt-get"
export PATH="$work/bin:$PATH" APT_LISTS_LOCK="$work/lock" CALLS="$work/calls"
: >"$APT_LISTS_LOCK"

fail() { echo "FAILED: $*" >&2; exit 1; }
# Holds the lock for `seconds` (until killed when empty), from when it returns.
hold_lock() {
  (exec 9>>"$APT_LISTS_LOCK" && flock 9 && exec sleep "${1:-3600}") &
  holder=$!
  until ! flock -n "$APT_LISTS_LOCK" true; do sleep 0.05; done
}
update() { bash -c 'source "$1/scripts/lib.sh" && apt_update' update "$source_dir" >"$work/out" 2>"$work/err"; }

# Another apt updating now: the update waits for it, then succeeds.
: >"$CALLS"
hold_lock 3
update || fail "apt_update failed while another apt held the lists: $(cat "$work/err")"
! kill -0 "$holder" 2>/dev/null || fail "apt_update ended while the lists were still held"
grep -q "waiting for it to finish" "$work/out" || fail "apt_update did not say it waits"
[ ! -s "$work/err" ] || fail "apt_update showed the failures it waited through: $(cat "$work/err")"
wait "$holder" || true
holder=""

# Held past the wait: it fails, showing apt's words.
: >"$CALLS"
hold_lock
if APT_LOCK_WAIT_SECONDS=2 update; then fail "apt_update succeeded while the lists stayed held"; fi
grep -q "Could not get lock" "$work/err" || fail "apt_update did not show why it failed"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""

# Any other failure, with the lists free: one more try, then it fails.
: >"$CALLS"
if FAIL_WITH="E: The repository is not signed." update; then fail "apt_update succeeded where apt failed"; fi
[ "$(grep -c update "$CALLS")" -eq 2 ] || fail "apt_update ran apt-get update $(grep -c update "$CALLS") times, not 2"
grep -q "not signed" "$work/err" || fail "apt_update did not show apt's words"
echo "apt_update waits for the lists' lock and fails on anything else"
