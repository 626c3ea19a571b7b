# Any program of the user can name a GTK module in the user's GTK settings,
# an absolute path included, and GTK loads it into every process it starts
# in. On a GNOME desktop whose Qt has GTK's theme (libqt6gui6 recommends
# it), a Qt program that shows windows starts GTK, and the module runs
# there. Glidra's windows are such a program, an ordinary one of the user's;
# the engine the service admits holds the input service's connections, and
# no GUI toolkit, so neither GTK nor the module, may be loaded there. The
# windows beside it do load them, which shows the display, the theme and the
# settings are as a user's desktop has them. A copy of the engine the user
# made, started in its place, is not admitted.

X_DISPLAY=:42
MODULE_MARK=/tmp/glidra-gtk-module-ran
ALICE_MODULE=/home/alice/.local/lib/libglidra-probe.so
# A GUI toolkit, Qt's GTK theme, and the user's module.
GUI_LIBRARIES='libQt6Gui|libQt6Widgets|libgtk|libgdk|libqgtk3|libglidra-probe'

# start_glidra_on_x UNIT [NAME=VALUE...]: the installed glidra run by alice
# in a session of her own on seat0, on the X display, on a desktop named
# GNOME, with the variables given.
start_glidra_on_x() {
  local unit=$1 variable environment=()
  shift
  for variable in "$@"; do environment+=(-p "Environment=$variable"); done
  systemctl reset-failed "$unit" 2>/dev/null || true
  rm -f "/tmp/$unit.log"
  systemd-run -q --unit="$unit" -p PAMName=login -p User=alice \
    -p StandardOutput="file:/tmp/$unit.log" -p StandardError="file:/tmp/$unit.log" \
    -p Environment=XDG_SEAT=seat0 -p Environment=XDG_SESSION_TYPE=x11 \
    -p Environment=XDG_CURRENT_DESKTOP=GNOME -p Environment=DESKTOP_SESSION=gnome \
    -p Environment=DISPLAY="$X_DISPLAY" "${environment[@]}" /usr/bin/glidra
}

# What of GUI_LIBRARIES PID has loaded.
gui_in() {
  { grep -oE "[^ /]*($GUI_LIBRARIES)[^ ]*" "/proc/$1/maps" || true; } | sort -u | xargs
}

# What a unit of start_glidra_on_x logged, and how it ended.
unit_log() {
  echo "$(systemctl show -p ExecMainCode,ExecMainStatus --value "$1" | xargs):"
  tail -n 15 "/tmp/$1.log" 2>/dev/null || true
}

case_user_named_code() {
  local uid gid pid engine copy mark needs loaded
  trap 'stop_unit glidra-copy xvfb-42' EXIT
  [ -f "$TESTS/gtk-module.so" ] || skip "gtk-module.so was not built (no C compiler beside scripts/booted-root)"
  command -v Xvfb >/dev/null || fail "Xvfb is not installed in the root"
  dpkg-query -W -f='${Status}\n' qt6-gtk-platformtheme | grep -qx "install ok installed" ||
    fail "Qt's GTK platform theme is not installed: not a desktop's install"
  # What the installed engine needs, and what those need in turn (ldd: the
  # root has no readelf): no GUI toolkit.
  needs=$(ldd "$ENGINE") || fail "ldd cannot read $ENGINE: $needs"
  loaded=$({ grep -oE "[^ /]*($GUI_LIBRARIES)[^ ]*" <<<"$needs" || true; } | sort -u | xargs)
  [ -z "$loaded" ] || fail "the engine is linked to: $loaded"
  uid=$(id -u alice)
  gid=$(id -g alice)
  install -d -o alice -g alice /home/alice/.local /home/alice/.local/lib /home/alice/.config /home/alice/.config/gtk-3.0
  install -o alice -g alice -m 0755 "$TESTS/gtk-module.so" "$ALICE_MODULE"
  printf '[Settings]\ngtk-modules=%s\n' "$ALICE_MODULE" >/home/alice/.config/gtk-3.0/settings.ini
  chown alice:alice /home/alice/.config/gtk-3.0/settings.ini
  systemctl reset-failed xvfb-42 2>/dev/null || true
  # Xvfb writes its display's number once it takes connections: its socket
  # comes earlier, and a Qt program that connects then cannot start. Nor
  # may it start afresh when its last client leaves, as a glidra that
  # quits does.
  rm -f /tmp/xvfb-42-ready
  systemd-run -q --unit=xvfb-42 sh -c \
    "exec Xvfb $X_DISPLAY -nolisten tcp -noreset -screen 0 1280x800x24 -displayfd 3 3>/tmp/xvfb-42-ready"
  wait_until 30 test -s /tmp/xvfb-42-ready || fail "Xvfb did not start: $(journalctl -q -o cat -u xvfb-42 | tail -5)"

  # A copy of the engine without the set-group-ID bit, which alice's glidra
  # starts in the installed one's place (the windows are an ordinary program
  # of hers: what they start grants nothing).
  copy=/home/alice/copy/glidra-engine
  install -d -o alice -g alice /home/alice/copy
  install -o alice -g alice -m 0755 "$ENGINE" "$copy"
  stop_unit glidra-alice
  rm -f "$MODULE_MARK" "/run/user/$uid/glidra.socket"
  mark=$(journal_mark)
  start_glidra_on_x glidra-copy GLIDRA_ENGINE="$copy"
  wait_until 20 main_pid glidra-copy >/dev/null || fail "glidra did not start: $(unit_log glidra-copy)"
  pid=$(main_pid glidra-copy) || fail "glidra ended at once: $(unit_log glidra-copy)"
  wait_until 20 engine_of "$pid" >/dev/null || fail "glidra started no engine: $(unit_log glidra-copy)"
  engine=$(engine_of "$pid")
  [ "$(readlink "/proc/$engine/exe")" = "$copy" ] || fail "glidra started $(readlink "/proc/$engine/exe"), not the copy"
  wait_until 20 service_said "$mark" "refused a client: process $engine connected with group $gid, not glidra-client" ||
    fail "the copy was not refused; the service said: $(service_log_since "$mark")"
  ! service_said "$mark" "accepted a client:" || fail "the copy was admitted: $(service_log_since "$mark")"
  stop_unit glidra-copy
  rm -rf /home/alice/copy "$MODULE_MARK" "/run/user/$uid/glidra.socket"

  mark=$(journal_mark)
  start_glidra_on_x glidra-alice
  wait_until 20 main_pid glidra-alice >/dev/null || fail "glidra did not start: $(unit_log glidra-alice)"
  pid=$(main_pid glidra-alice) || fail "glidra ended at once: $(unit_log glidra-alice)"
  wait_until 20 engine_admitted "$mark" "$pid" ||
    fail "glidra's engine was not admitted; the service said: $(service_log_since "$mark")"
  engine=$(engine_of "$pid")
  # The windows' single-instance socket comes after Qt's start, theme
  # included.
  wait_until 60 test -S "/run/user/$uid/glidra.socket" ||
    fail "glidra did not come up on the display: $(unit_log glidra-alice)"
  grep -q 'libqxcb' "/proc/$pid/maps" || fail "glidra's windows do not run on the X display"
  loaded=$(gui_in "$pid")
  [[ "$loaded" == *libgtk-3* && "$loaded" == *libglidra-probe* ]] && grep -qx "$pid" "$MODULE_MARK" ||
    fail "GTK and the module did not run even in glidra's windows (the case's desktop is not as a user's); they loaded: $loaded; they said: $(unit_log glidra-alice)"
  loaded=$(gui_in "$engine")
  [ -z "$loaded" ] || fail "the admitted engine loaded: $loaded"
  # Nor GIO, which loads the modules of the folders it is given.
  ! grep -q 'libgio-2' "/proc/$engine/maps" || fail "the admitted engine loaded GIO"
  ! grep -qx "$engine" "$MODULE_MARK" || fail "the module named in alice's GTK settings ran in the admitted engine"
  stop_unit glidra-alice
  rm -f "$MODULE_MARK" "/run/user/$uid/glidra.socket"

  stop_unit xvfb-42
  rm -rf "$ALICE_MODULE" /home/alice/.config/gtk-3.0/settings.ini
  start_glidra alice
}
booted_case user-named-code "no GUI toolkit and no GTK module the user's settings name in the admitted engine" \
  case_user_named_code first-connection
