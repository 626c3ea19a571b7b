# The package as apt installs it, from the file the build made, on a running
# systemd.

# Its user and groups, the engine set-group-ID through dpkg and the windows
# an ordinary program, the socket enabled and listening with the service
# not yet started, and the package's dependencies with what they recommend,
# as on a desktop.
case_install() {
  apt_quiet install "$PACKAGE"
  dpkg-query -W -f='${Status}\n' glidra | grep -qx "install ok installed" || fail "glidra is not installed"
  dpkg-query -W -f='${Status}\n' qt6-gtk-platformtheme | grep -qx "install ok installed" ||
    fail "Qt's GTK platform theme, which libqt6gui6 recommends, is missing: not a desktop's install"
  getent group glidra-client >/dev/null || fail "no group glidra-client"
  getent passwd glidra-input >/dev/null || fail "no user glidra-input"
  id -nG glidra-input | tr ' ' '\n' | grep -qx input || fail "glidra-input is not in the group input"
  [ -z "$(getent group glidra-client | cut -d: -f4)" ] || fail "glidra-client has members: $(getent group glidra-client)"
  [ "$(dpkg-statoverride --list "$ENGINE")" = "root glidra-client 2755 $ENGINE" ] ||
    fail "no statoverride of $ENGINE: $(dpkg-statoverride --list "$ENGINE" || true)"
  [ "$(stat -c '%a %U %G' "$ENGINE")" = "2755 root glidra-client" ] || fail "$ENGINE is $(stat -c '%a %U %G' "$ENGINE")"
  [ -z "$(dpkg-statoverride --list /usr/bin/glidra || true)" ] ||
    fail "/usr/bin/glidra has a statoverride: $(dpkg-statoverride --list /usr/bin/glidra)"
  [ "$(stat -c '%a %U %G' /usr/bin/glidra)" = "755 root root" ] ||
    fail "/usr/bin/glidra is $(stat -c '%a %U %G' /usr/bin/glidra), not an ordinary program"
  [ "$(systemctl is-enabled "$SOCKET")" = enabled ] || fail "the socket is $(systemctl is-enabled "$SOCKET")"
  [ "$(systemctl is-active "$SOCKET")" = active ] || fail "the socket is $(systemctl is-active "$SOCKET")"
  [ -S /run/glidra-inputd.sock ] || fail "nothing listens on /run/glidra-inputd.sock"
  [ "$(stat -c %a /run/glidra-inputd.sock)" = 666 ] || fail "the socket's mode is $(stat -c %a /run/glidra-inputd.sock)"
  [ "$(systemctl is-active "$SERVICE")" = inactive ] || fail "the service runs before anyone connected"
}
booted_case install "apt install of the package: user, groups, the engine's set-group-ID mode, socket" case_install

# systemd takes the units as they are, and the service's sandbox stays as
# tight as it was made.
case_units() {
  local verified exposure
  verified=$(systemd-analyze verify "/usr/lib/systemd/system/$SOCKET" "/usr/lib/systemd/system/$SERVICE" 2>&1) ||
    fail "systemd-analyze verify: $verified"
  ! grep -q glidra <<<"$verified" || fail "systemd-analyze verify: $verified"
  exposure=$(systemd-analyze security --no-pager "$SERVICE" | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  [ -n "$exposure" ] || fail "systemd-analyze security gave no exposure level"
  echo "   exposure level $exposure"
  awk -v level="$exposure" 'BEGIN { exit !(level <= 2.0) }' ||
    fail "the service's exposure level is $exposure, above 2.0: $(systemd-analyze security --no-pager "$SERVICE" | grep '✗' | head -20)"
}
booted_case units "systemd-analyze verify and security on the units" case_units install
