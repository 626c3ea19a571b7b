#!/usr/bin/env bash
# The start of the real program on a settings file of many identical rules,
# in the form it writes now (JSON) and in the form an earlier version wrote
# (the list as one base64 value, which the first start rewrites), for
# several builds back to back, run by hand:
#
#   benchmarks/many-rules-start.sh [BUILD_DIR...]
#
# RULES (60000) rules with the same gesture, each with its own id, go into
# one settings file per form (FORMS, "json old"). Every run starts on a fresh
# copy, offscreen, as an unprivileged user, ROUNDS (5) times each:
#   load: SIGTERM is pending from the start, so the program loads its
#         settings (and rewrites an old file), then quits as at logout: the
#         wall time to its end, its peak resident memory, its status;
#   start: it runs SETTLE_SECONDS (3), its engine started too, then gets
#         SIGTERM: its peak resident memory and status, and the peak of
#         each of its processes until the signal;
#   term: SIGTERM after each of TERM_AFTER_MS ("0 100 200 300 400 500")
#         milliseconds, during the load: the time from the signal to the
#         program's end, and its status. Counted from the program's exec:
#         a signal in its first few milliseconds may come before main()
#         and end it as it ends any program, by the signal.
# glidra is two processes: the windows, which load the settings first and
# then start the engine (glidra-engine, their child), which loads them again.
# The peak the runs give (/usr/bin/time's) is the larger of the two
# processes' peaks; the start runs add each one's (VmHWM) just before the
# signal, "windows W KB, engine E KB". A build whose glidra is one process
# (no glidra-engine child within ENGINE_WAIT_SECONDS, 5) has no such part.
# The signal goes to the windows, which close the engine's channel, and a
# run ends when both have.
#
# Needs root (it runs the program as an unprivileged user of its own) and
# python3. No display, session bus or sound server is needed: the program
# says what it lacks and goes on.
set -euo pipefail

RULES="${RULES:-60000}"
FORMS="${FORMS:-json old}"
ROUNDS="${ROUNDS:-5}"
SETTLE_SECONDS="${SETTLE_SECONDS:-3}"
TERM_AFTER_MS="${TERM_AFTER_MS:-0 100 200 300 400 500}"
PYTHON=/usr/bin/python3

BUILDS=()
for dir in "${@:-$(dirname "$0")/../build}"; do
  BUILDS+=("$(cd "$dir" && pwd)")
  [ -x "${BUILDS[-1]}/glidra" ] || { echo "no ${BUILDS[-1]}/glidra: build first" >&2; exit 1; }
done
. "$(dirname "$0")/private-desktop.sh"
private_desktop_user
private_desktop_folders
trap cleanup EXIT

for form in $FORMS; do
  "$PYTHON" - "$RULES" "$form" "$WORK/$form.json" <<'EOF'
import base64, json, sys, uuid

count, form, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
rules = [{
    "id": str(uuid.UUID(int=index + 1, version=4)).upper(),
    "isEnabled": True,
    "gesture": {"kind": "swipe", "fingers": 3, "direction": "up", "tapCount": 1},
    "requiredModifiers": 0x100000,
    "appBundleID": "org.gnome.TextEditor.desktop",
    "region": "anywhere",
    "action": "mouseDoubleClick",
} for index in range(count)]
with open(path, "w") as out:
    if form == "old":
        data = base64.b64encode(json.dumps(rules, separators=(",", ":")).encode()).decode()
        out.write('{"freeformRules": {"data": "%s"}}\n' % data)
    else:
        out.write('{\n"freeformRules": {"json": [\n')
        out.write(",\n".join(json.dumps(rule, separators=(",", ":")) for rule in rules))
        out.write("\n]}\n}\n")
EOF
  echo "$form: $(stat -c %s "$WORK/$form.json") bytes, $RULES rules"
done

# A fresh home with the settings file of FORM.
fresh_home() {
  rm -rf "$HOME_DIR" "$RUNTIME"
  mkdir -p "$HOME_DIR/.config/Glidra" "$RUNTIME"
  chmod 700 "$RUNTIME"
  cp "$WORK/$1.json" "$HOME_DIR/.config/Glidra/settings.json"
  chown -R "$USER_NAME" "$HOME_DIR" "$RUNTIME"
}

# Runs GLIDRA as the user, offscreen, under /usr/bin/time into $WORK/time;
# with "pending" SIGTERM waits, blocked, from the start.
as_user() {
  local pending=()
  if [ "$2" = pending ]; then
    pending=("$PYTHON" -c 'import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGTERM])
os.kill(os.getpid(), signal.SIGTERM)
os.execv(sys.argv[1], sys.argv[1:])')
  fi
  env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_RUNTIME_DIR="$RUNTIME" \
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %M %x" -o "$WORK/time" \
    setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups "${pending[@]}" "$1" \
    >/dev/null 2>"$WORK/log"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The peak resident memory of process PID so far, in kB.
peak_kb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo "?"; }

# What /usr/bin/time wrote: "WALL PEAK STATUS", the status being "signal N"
# when a signal ended the program.
time_figures() {
  local last
  last="$(tail -n 1 "$WORK/time")"
  if grep -q "terminated by signal" "$WORK/time"; then
    echo "${last% *} signal $(grep -o "signal [0-9]*" "$WORK/time" | cut -d' ' -f2)"
  else
    echo "$last"
  fi
}

# The program's own process below the runner RUNNER (setpriv runs it in its
# own place), once it is there.
program_of() {
  local parent child
  for _ in $(seq 1000); do
    parent="$1"
    while child="$(pgrep -P "$parent" | head -n 1)" && [ -n "$child" ]; do
      [ "$(cat "/proc/$child/comm" 2>/dev/null)" = glidra ] && { echo "$child"; return 0; }
      parent="$child"
    done
    sleep 0.001
  done
  return 1
}

for build in "${BUILDS[@]}"; do
  for form in $FORMS; do
    echo "== $build, $form"
    for round in $(seq "$ROUNDS"); do
      fresh_home "$form"
      as_user "$build/glidra" pending
      read -r wall peak status <<<"$(time_figures)"
      echo "load round $round: ${wall} s, peak ${peak} KB, status $status"
    done
    for round in $(seq "$ROUNDS"); do
      fresh_home "$form"
      as_user "$build/glidra" running &
      runner=$!
      program="$(program_of "$runner")"
      sleep "$SETTLE_SECONDS"
      engine="$(private_desktop_engine "$program")"
      parts=""
      [ "$engine" = "$program" ] ||
        parts=" (windows $(peak_kb "$program") KB, engine $(peak_kb "$engine") KB before the signal)"
      kill -TERM "$program"
      wait "$runner" || true
      read -r wall peak status <<<"$(time_figures)"
      echo "start round $round: peak ${peak} KB$parts, status $status"
    done
    for after in $TERM_AFTER_MS; do
      fresh_home "$form"
      as_user "$build/glidra" running &
      runner=$!
      program="$(program_of "$runner")"
      sleep "$(awk -v ms="$after" 'BEGIN {printf "%.3f", ms / 1000}')"
      sent=$(now_ms)
      kill -TERM "$program"
      wait "$runner" || true
      ended=$(now_ms)
      read -r wall peak status <<<"$(time_figures)"
      echo "term after ${after} ms: ended $((ended - sent)) ms after the signal, status $status"
    done
  done
done
