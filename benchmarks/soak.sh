#!/usr/bin/env bash
# Whether the real program acts on every gesture of a long mixed run on a
# mocked touchpad, run by hand:
#
#   benchmarks/soak.sh BUILD_DIR
#
# glidra runs as an unprivileged user on a private X server with a session
# bus and no sound server, gesture control on, with one rule for each gesture
# played: a one-finger tap, a three-finger tap, a three-finger swipe each way
# and a one-finger click, each bound to an action of its own. The touchpad
# is mocked under umockdev and held by glidra_mock_touchpad_host, which plays
# SOAK_SECONDS (600) of those gestures in a random order (SEED, 1), 1.0 to
# 2.2 s apart, with frames as a real clickpad reports them, each packet
# stamped with the time it was meant for (STAMP=written: when it was
# written, so that a stalled writer lengthens a touch).
#
# A gesture counts as acted when the program starts its rule's action (its
# log line "running ACTION"): whether the action then succeeds depends on the
# desktop, not on the touchpad. Each gesture without its action is listed
# with what the program recognised for it and the packets around it; the
# last line gives played, acted and lost. KEEP=1 keeps the folder with the
# logs (played.txt, frames.txt, glidra.log).
#
# Needs root (it runs the program as an unprivileged user of its own), xvfb,
# openbox, dbus-daemon and umockdev.
set -euo pipefail

. "$(dirname "$0")/private-desktop.sh"
private_desktop_builds "$1"
SOAK_SECONDS="${SOAK_SECONDS:-600}"
SEED="${SEED:-1}"
PRELOAD=libumockdev-preload.so.0
export GLIDRA_SOAK_PLAYED GLIDRA_SOAK_FRAMES GLIDRA_SOAK_STAMP="${STAMP:-meant}"

private_desktop_user
private_desktop_folders
GLIDRA_SOAK_PLAYED="$WORK/played.txt"
GLIDRA_SOAK_FRAMES="$WORK/frames.txt"
# Each gesture's rule, anywhere on the pad, in any application.
python3 - "$HOME_DIR/.config/Glidra/settings.json" <<'EOF'
import base64, json, sys, uuid

rules = []
for number, (kind, fingers, direction, action) in enumerate([
        ("tap", 1, "right", "playPause"), ("tap", 3, "right", "missionControl"),
        ("swipe", 3, "left", "back"), ("swipe", 3, "right", "forward"),
        ("swipe", 3, "up", "undo"), ("swipe", 3, "down", "redo"), ("click", 1, "right", "copy")]):
    rules.append({"id": str(uuid.UUID(int=number + 1, version=4)).upper(), "isEnabled": True,
                  "gesture": {"kind": kind, "fingers": fingers, "direction": direction, "tapCount": 1},
                  "requiredModifiers": 0, "appBundleID": "", "region": "anywhere", "action": action})
data = base64.b64encode(json.dumps(rules).encode()).decode()
with open(sys.argv[1], "w") as out:
    json.dump({"restoreEnabled": {"bool": True}, "freeformRules": {"data": data}}, out)
EOF
chown -R "$USER_NAME" "$HOME_DIR" "$RUNTIME"
private_desktop_display
trap 'exec 3>&- 2>/dev/null || true; cleanup' EXIT
private_desktop_session
private_desktop_touchpad "$HOST"

setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_NAME")" --clear-groups \
  env HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$HOME_DIR/.config" \
  XDG_STATE_HOME="$HOME_DIR/.local/state" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="unix:path=$RUNTIME/bus" \
  PULSE_SERVER="unix:$RUNTIME/no-sound-server" LANG=C.UTF-8 TZ=UTC LD_PRELOAD="$PRELOAD" UMOCKDEV_DIR="$TESTBED" \
  QT_MESSAGE_PATTERN='%{time yyyy-MM-ddTHH:mm:ss.zzz} %{category}: %{message}' \
  QT_LOGGING_RULES="glidra.recovery.debug=true;glidra.recognition.debug=true;glidra.actions.debug=true" \
  "${BUILDS[0]}/glidra" >"$WORK/glidra.log" 2>&1 &
GLIDRA=$!
PIDS+=("$GLIDRA")
for _ in $(seq 300); do grep -qs "listening started" "$WORK/glidra.log" && break; sleep 0.1; done
grep -q "listening started" "$WORK/glidra.log" || { echo "glidra did not listen to the touchpad:" >&2; cat "$WORK/glidra.log" >&2; exit 1; }

started=$(date +%s)
echo "soak $SOAK_SECONDS $SEED" >&3
until grep -q '^soaked' "$WORK/host-output"; do
  kill -0 "$GLIDRA" 2>/dev/null || { echo "glidra ended during the soak:" >&2; tail -n 20 "$WORK/glidra.log" >&2; exit 1; }
  sleep 1
done
# The last gesture's action: give it the time a busy machine may take.
for _ in $(seq 50); do
  [ "$(grep -c ' running ' "$WORK/glidra.log")" -ge "$(wc -l <"$WORK/played.txt")" ] && break
  sleep 0.1
done
echo "played for $(($(date +%s) - started)) s"
private_desktop_stop "$GLIDRA"

python3 - "$WORK/played.txt" "$WORK/frames.txt" "$WORK/glidra.log" <<'EOF'
import datetime, sys

expected = {"tap1": "playPause", "tap3": "missionControl", "swipe3-left": "back", "swipe3-right": "forward",
            "swipe3-up": "undo", "swipe3-down": "redo", "click1": "copy"}
played = []
for line in open(sys.argv[1]):
    _, index, kind, start = line.split()
    played.append((int(index), kind, float(start)))
frames = {}
for line in open(sys.argv[2]):
    index, rest = line.split(" ", 1)
    frames.setdefault(int(index), []).append(rest.rstrip())

def stamp(line):
    return datetime.datetime.strptime(line[:23], "%Y-%m-%dT%H:%M:%S.%f").replace(
        tzinfo=datetime.timezone.utc).timestamp()

events = []  # (time, "recognised"/"running", text)
for line in open(sys.argv[3], errors="replace"):
    try:
        when = stamp(line)
    except ValueError:
        continue
    if "glidra.actions: running " in line:
        events.append((when, "running", line.split("running ", 1)[1].strip()))
    elif "glidra.recognition: recognised" in line:
        events.append((when, "recognised", line.split("recognised ", 1)[1].strip()))
    elif "glidra.recognition" not in line and "glidra.actions" not in line:
        events.append((when, "log", line[24:].strip()))

# A gesture's window: from its first packet to the next gesture's first.
lost = 0
acted = 0
for number, (index, kind, start) in enumerate(played):
    end = played[number + 1][2] if number + 1 < len(played) else float("inf")
    inside = [e for e in events if start <= e[0] < end]
    ran = [e[2] for e in inside if e[1] == "running"]
    if ran == [expected[kind]]:
        acted += 1
        continue
    lost += 1
    print(f"gesture {index} ({kind}, at {datetime.datetime.fromtimestamp(start, datetime.timezone.utc):%H:%M:%S.%f}):"
          f" expected {expected[kind]}, ran {ran or 'nothing'}")
    for e in inside:
        if e[1] != "running":
            print(f"  {e[1]}: {e[2]}")
    for around in (index - 1, index, index + 1):
        for packet in frames.get(around, []):
            print(f"  gesture {around}: {packet}")
print(f"played {len(played)} gestures, acted on {acted}, lost {lost}")
EOF
