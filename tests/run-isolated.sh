#!/usr/bin/env bash
# Runs one test program with HOME and every XDG folder inside a fresh temporary folder,
# so no test can touch the user's settings, documents, autostart entries or program data.
set -u
tmp="$(mktemp -d "${TMPDIR:-/tmp}/vorlent-test.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime" "$tmp/state"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home"
export XDG_CONFIG_HOME="$tmp/config"
export XDG_DATA_HOME="$tmp/data"
export XDG_CACHE_HOME="$tmp/cache"
export XDG_STATE_HOME="$tmp/state"
export XDG_RUNTIME_DIR="$tmp/runtime"
export XDG_DATA_DIRS="$tmp/data"
export XDG_CONFIG_DIRS="$tmp/config"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The tests run as root without a display, where the web engine's sandbox cannot start; only here
# is it turned off (the program keeps it on for its users).
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox}"
export VORLENT_TEST_TMP="$tmp"
# A shown web view needs an OpenGL context, which the offscreen platform takes from an X display:
# without one of its own, the test gets a virtual one (a free display number near its own).
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -n $(( ($$ % 5000) + 100 )) -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
else
  "$@"
fi
