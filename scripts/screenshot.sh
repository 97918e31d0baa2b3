#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor's main window as it opens with no
# track, drawn on a virtual display. Installs what is missing, builds the
# editor (the dev preset, or the build folder named by KARVEL_BUILD_DIR),
# starts it with fresh settings that switch the tip of the day off, captures
# only its window and stops it again.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${KARVEL_SCREENSHOT_DISPLAY:-}" ]; then
  scripts/setup-deps.sh
  if [ -n "${KARVEL_BUILD_DIR:-}" ]; then
    cmake -S . -B "$KARVEL_BUILD_DIR" -G Ninja >/dev/null
    cmake --build "$KARVEL_BUILD_DIR" --target karveleditor
    editor=$KARVEL_BUILD_DIR/karveleditor
  else
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target karveleditor
    editor=build/dev/karveleditor
  fi
  # Run the rest of this script inside a virtual display of its own.
  export KARVEL_SCREENSHOT_DISPLAY=1 KARVEL_EDITOR="$(realpath "$editor")"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

config=$(mktemp -d)
editor_pid=
cleanup() {
  if [ -n "$editor_pid" ]; then
    kill "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
  fi
  rm -rf "$config"
}
trap cleanup EXIT

# The settings folder is named after the executable.
mkdir -p "$config/$(basename "$KARVEL_EDITOR")"
printf '[Settings]\ntip=-1\n' > "$config/$(basename "$KARVEL_EDITOR")/karveleditor.ini"

XDG_CONFIG_HOME=$config "$KARVEL_EDITOR" &
editor_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Karvel Editor$' | head -n 1)
if [ -z "$window" ]; then
  echo "the editor window did not appear" >&2
  exit 1
fi

# Mapped is not yet drawn: capture until the picture holds more than a flat
# background and two pictures in a row agree.
mkdir -p docs
shot=$config/shot.png
previous=$config/previous.png
import -window "$window" "$previous"
settled=
for _ in $(seq 100); do
  import -window "$window" "$shot"
  if [ "$(/usr/bin/identify -format '%k' "$shot")" -gt 16 ] &&
     /usr/bin/compare -metric AE "$previous" "$shot" null: 2>/dev/null; then
    settled=1
    break
  fi
  mv "$shot" "$previous"
done
if [ -z "$settled" ]; then
  echo "the editor window did not settle" >&2
  exit 1
fi
mv "$shot" docs/screenshot.png
echo "docs/screenshot.png: $(/usr/bin/identify -format '%wx%h' docs/screenshot.png)"
