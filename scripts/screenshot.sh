#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor's main window during playback of a
# track with lyrics, one row lit, drawn on a virtual display. Installs what
# is missing, builds the editor and karvel-sylt (the dev preset, or the
# build folder named by KARVEL_BUILD_DIR), makes a track (a tone encoded by
# lame, lyrics put in by karvel-sylt), starts the editor with fresh settings
# that switch the tip of the day off, opens the track through File > Open,
# presses Play with the mouse, captures only its window and stops it again.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${KARVEL_SCREENSHOT_DISPLAY:-}" ]; then
  scripts/setup-deps.sh
  if [ -n "${KARVEL_BUILD_DIR:-}" ]; then
    cmake -S . -B "$KARVEL_BUILD_DIR" -G Ninja >/dev/null
    cmake --build "$KARVEL_BUILD_DIR" --target karveleditor karvel-sylt
    editor=$KARVEL_BUILD_DIR/karveleditor
    sylt_tool=$KARVEL_BUILD_DIR/cli/karvel-sylt
  else
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target karveleditor karvel-sylt
    editor=build/dev/karveleditor
    sylt_tool=build/dev/cli/karvel-sylt
  fi
  # Run the rest of this script inside a virtual display of its own.
  export KARVEL_SCREENSHOT_DISPLAY=1 KARVEL_EDITOR="$(realpath "$editor")" \
    KARVEL_SYLT="$(realpath "$sylt_tool")"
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
printf '[Settings]\ntip=-1\n[Position]\nframe=560 460\n' \
  > "$config/$(basename "$KARVEL_EDITOR")/karveleditor.ini"

# The track: twenty seconds of tone with a line of lyrics every second.
track=$config/twinkle.mp3
python3 tests/gui/tone_wav.py 20 "$config/tone.wav"
lame --silent -b 64 "$config/tone.wav" "$track"
cat > "$config/twinkle.lrc" <<'LYRICS'
[00:00.50]Twinkle, twinkle, little star,
[00:01.50]How I wonder what you are!
[00:02.50]Up above the world so high,
[00:03.50]Like a diamond in the sky.
[00:04.50]Twinkle, twinkle, little star,
[00:05.50]How I wonder what you are!
[00:06.50]When the blazing sun is gone,
[00:07.50]When he nothing shines upon,
[00:08.50]Then you show your little light,
[00:09.50]Twinkle, twinkle, all the night.
LYRICS
"$KARVEL_SYLT" import "$track" "$config/twinkle.lrc" >/dev/null

XDG_CONFIG_HOME=$config "$KARVEL_EDITOR" &
editor_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Karvel Editor$' | head -n 1)
if [ -z "$window" ]; then
  echo "the editor window did not appear" >&2
  exit 1
fi

# File > Open, the path typed into the file chooser's location field.
xdotool windowfocus --sync "$window" key ctrl+o
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Open file' | head -n 1)
xdotool windowfocus --sync "$dialog" key ctrl+l
sleep 0.5
xdotool type --delay 10 "$track"
sleep 0.3
xdotool key Return
# (Polled: a search while the dialog goes away may fail on a vanished window.)
opened=
for _ in $(seq 150); do
  if xdotool search --onlyvisible --name 'twinkle.mp3$' >/dev/null 2>&1; then
    opened=1
    break
  fi
  sleep 0.2
done
if [ -z "$opened" ]; then
  echo "the track did not open" >&2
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

# Play, clicked in the middle of the button at the left end of the playback
# row, just above the status bar; the capture comes some 1.7 s later, while
# the row stamped 00:01.50 is still lit.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 22 $((HEIGHT - 48)) click 1
sleep 1.7
import -window "$window" "$shot"
mv "$shot" docs/screenshot.png
echo "docs/screenshot.png: $(/usr/bin/identify -format '%wx%h' docs/screenshot.png)"
