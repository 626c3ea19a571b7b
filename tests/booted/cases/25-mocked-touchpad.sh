# The installed glidra's whole gesture road: a two-finger tap on a touchpad
# under umockdev, handed over by the service to the set-group-ID engine,
# recognised and bound by alice's own settings to opening an application,
# whose program runs. /dev/uinput is absent here, so the action is one that
# needs no virtual device.

# alice's settings as she left them: control on, a two-finger tap anywhere
# opening the desktop entry whose program notes it.
write_tap_settings() {
  local home=/home/alice entry=/home/alice/.local/share/applications/glidra-test-marker.desktop rules
  mkdir -p "$home/.config/Glidra" "$(dirname "$entry")"
  printf '#!/bin/sh\ndate +%%s.%%N >>%s\n' "$ACTED" >"$home/mark"
  chmod 0755 "$home/mark"
  printf '[Desktop Entry]\nType=Application\nName=Marker\nExec=%s\n' "$home/mark" >"$entry"
  rules=$(printf '[{"id":"6F9A1C2E-1B2D-4E5F-8A9B-0C1D2E3F4A5B","isEnabled":true,%s,%s,%s,%s}]' \
    '"gesture":{"kind":"tap","fingers":2,"direction":"right","tapCount":1}' \
    '"requiredModifiers":0,"appBundleID":"","region":"anywhere"' \
    '"action":"openApplication"' \
    "\"applicationTarget\":{\"path\":\"$entry\",\"name\":\"Marker\"}" | base64 -w0)
  printf '{"restoreEnabled":{"bool":true},"freeformRules":{"data":"%s"}}\n' "$rules" >"$home/.config/Glidra/settings.json"
  rm -f "$ACTED"
  chown -R alice:alice "$home"
}

case_gesture() {
  local pid engine
  mock_touchpad_up
  stop_unit glidra-alice
  # The service starts again with the testbed, on the next connection.
  stop_unit "$SERVICE"
  write_tap_settings
  start_glidra alice
  wait_until 20 main_pid glidra-alice >/dev/null || fail "glidra did not start: $(journalctl -q -o cat -u glidra-alice)"
  pid=$(main_pid glidra-alice)
  wait_until 20 engine_of "$pid" >/dev/null || fail "glidra started no engine; it said: $(glidra_log | tail -n 30)"
  engine=$(engine_of "$pid")
  wait_until 20 reads_pad_since 0 "$engine" ||
    fail "glidra's engine does not read the mocked touchpad; it said: $(glidra_log | tail -n 30)
the service said: $(service_log_since "")"
  tap_acts "the first tap"
}
booted_case gesture "a tap on a mocked touchpad acts through the installed glidra's engine and its service" \
  case_gesture first-connection
