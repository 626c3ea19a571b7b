# What the scripts that run the real program on a private desktop share;
# sourced by them, not run. Needs root.
#
# private_desktop_user: the unprivileged user the program runs as
#   (glidra-bench, made when missing): USER_NAME, USER_ID.
# private_desktop_folders: a fresh WORK folder (readable by the user), and in
#   it HOME_DIR with .config/Glidra and RUNTIME (0700); the caller gives them
#   to the user once it has written its files.
# private_desktop_display: DISPLAY, the first free X display from
#   DISPLAY_NUMBER (90).
# PIDS, cleanup: what the script started, ended newest first at exit, and
#   WORK removed unless KEEP is set.

private_desktop_user() {
  USER_NAME=glidra-bench
  id "$USER_NAME" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME"
  USER_ID="$(id -u "$USER_NAME")"
}

private_desktop_folders() {
  WORK="$(mktemp -d)"
  chmod 755 "$WORK"
  HOME_DIR="$WORK/home"
  RUNTIME="$WORK/runtime"
  mkdir -p "$HOME_DIR/.config/Glidra" "$RUNTIME"
  chmod 700 "$RUNTIME"
}

private_desktop_display() {
  DISPLAY_NUMBER="${DISPLAY_NUMBER:-90}"
  while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ]; do DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1)); done
  export DISPLAY=":$DISPLAY_NUMBER"
}

PIDS=()
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${WORK:-}" ]; then
    [ -n "${KEEP:-}" ] && echo "kept $WORK" >&2 || rm -rf "$WORK"
  fi
}
