# Any program of the user can name a GTK module in the user's GTK settings,
# an absolute path included, and GTK loads it into every process it starts
# in. On a GNOME desktop whose Qt has GTK's theme (libqt6gui6 recommends
# it), Qt would start GTK inside the glidra the service admits, and the
# module would run there, beside the input service's connections. It must
# not: neither GTK nor the module is loaded in the admitted glidra, while a
# copy of the same program that no service admits, started alike, does load
# them (which shows the display, the theme and the settings are as a user's
# desktop has them).

X_DISPLAY=:42
MODULE_MARK=/tmp/glidra-gtk-module-ran
ALICE_MODULE=/home/alice/.local/lib/libglidra-probe.so

# start_glidra_on_x UNIT PROGRAM DESKTOP: PROGRAM run by alice in a session
# of her own on seat0, on the X display, with DESKTOP as the desktop's name.
start_glidra_on_x() {
  systemctl reset-failed "$1" 2>/dev/null || true
  rm -f "/tmp/$1.log"
  systemd-run -q --unit="$1" -p PAMName=login -p User=alice \
    -p StandardOutput="file:/tmp/$1.log" -p StandardError="file:/tmp/$1.log" \
    -p Environment=XDG_SEAT=seat0 -p Environment=XDG_SESSION_TYPE=x11 \
    -p Environment=XDG_CURRENT_DESKTOP="$3" -p Environment=DESKTOP_SESSION=gnome \
    -p Environment=DISPLAY="$X_DISPLAY" "$2"
}

# What of GTK, of Qt's GTK theme and of the user's module PID has loaded.
gtk_in() {
  { grep -oE '[^ /]*(libgtk-3|libgdk-3|libqgtk3|libglidra-probe)[^ ]*' "/proc/$1/maps" || true; } | sort -u | xargs
}

# What a unit of start_glidra_on_x logged, and how it ended.
unit_log() {
  echo "$(systemctl show -p ExecMainCode,ExecMainStatus --value "$1" | xargs):"
  tail -n 15 "/tmp/$1.log" 2>/dev/null || true
}

case_user_named_code() {
  local uid pid copy mark loaded
  trap 'stop_unit glidra-copy xvfb-42' EXIT
  [ -f "$TESTS/gtk-module.so" ] || skip "gtk-module.so was not built (no C compiler beside scripts/booted-root)"
  command -v Xvfb >/dev/null || fail "Xvfb is not installed in the root"
  dpkg-query -W -f='${Status}\n' qt6-gtk-platformtheme | grep -qx "install ok installed" ||
    fail "Qt's GTK platform theme is not installed: not a desktop's install"
  uid=$(id -u alice)
  install -d -o alice -g alice /home/alice/.local /home/alice/.local/lib /home/alice/.config /home/alice/.config/gtk-3.0
  install -o alice -g alice -m 0755 "$TESTS/gtk-module.so" "$ALICE_MODULE"
  printf '[Settings]\ngtk-modules=%s\n' "$ALICE_MODULE" >/home/alice/.config/gtk-3.0/settings.ini
  chown alice:alice /home/alice/.config/gtk-3.0/settings.ini
  systemctl reset-failed xvfb-42 2>/dev/null || true
  # Xvfb writes its display's number once it takes connections: its socket
  # comes earlier, and a Qt program that connects then cannot start. Nor
  # may it start afresh when its last client leaves, as the copy does.
  rm -f /tmp/xvfb-42-ready
  systemd-run -q --unit=xvfb-42 sh -c \
    "exec Xvfb $X_DISPLAY -nolisten tcp -noreset -screen 0 1280x800x24 -displayfd 3 3>/tmp/xvfb-42-ready"
  wait_until 30 test -s /tmp/xvfb-42-ready || fail "Xvfb did not start: $(journalctl -q -o cat -u xvfb-42 | tail -5)"

  # A copy without the set-group-ID bit: an ordinary Qt program of alice's.
  copy=/home/alice/glidra-copy
  install -o alice -g alice -m 0755 /usr/bin/glidra "$copy"
  stop_unit glidra-alice
  rm -f "$MODULE_MARK" "/run/user/$uid/glidra.socket"
  start_glidra_on_x glidra-copy "$copy" GNOME
  wait_until 60 test -s "$MODULE_MARK" ||
    fail "the module did not run even in the copy no service admits (the case's desktop is not as a user's); the copy said: $(unit_log glidra-copy)"
  stop_unit glidra-copy
  rm -f "$copy" "$MODULE_MARK" "/run/user/$uid/glidra.socket"

  # GNOME's name, and a list the program starting glidra chose, in which
  # Plasma's name comes first.
  for desktop in GNOME KDE:GNOME; do
    mark=$(journal_mark)
    start_glidra_on_x glidra-alice /usr/bin/glidra "$desktop"
    wait_until 20 main_pid glidra-alice >/dev/null || fail "glidra did not start: $(unit_log glidra-alice)"
    pid=$(main_pid glidra-alice) || fail "glidra ended at once: $(unit_log glidra-alice)"
    wait_until 20 service_said "$mark" "accepted a client: process $pid of user $uid started /usr/bin/glidra" ||
      fail "glidra was not admitted; the service said: $(service_log_since "$mark")"
    # Its single-instance socket comes after Qt's start, theme included.
    wait_until 60 test -S "/run/user/$uid/glidra.socket" ||
      fail "glidra did not come up on the display: $(unit_log glidra-alice)"
    grep -q 'libqxcb' "/proc/$pid/maps" || fail "glidra does not run on the X display"
    loaded=$(gtk_in "$pid")
    [ -z "$loaded" ] || fail "on $desktop, the admitted glidra loaded: $loaded"
    [ ! -e "$MODULE_MARK" ] ||
      fail "on $desktop, the module named in alice's GTK settings ran in process $(cat "$MODULE_MARK")"
    stop_unit glidra-alice
    rm -f "/run/user/$uid/glidra.socket"
  done

  stop_unit xvfb-42
  rm -rf "$ALICE_MODULE" /home/alice/.config/gtk-3.0/settings.ini
  start_glidra alice
}
booted_case user-named-code "no GTK module the user's settings name runs in the admitted glidra" \
  case_user_named_code first-connection
