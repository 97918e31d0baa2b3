#!/usr/bin/env bash
# Installs the Debian packages the project needs, by name, and only those
# that are missing. Safe to run again: with everything present it does nothing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # tests: GoogleTest, and the real tag readers we check our output against
  libgtest-dev libgmock-dev python3 python3-mutagen libtag1-dev
  # the editor window: wxWidgets with its media control, and MP3 playback
  libwxgtk3.2-dev libwxgtk-media3.2-dev gstreamer1.0-plugins-good
  # GStreamer's own headers: slower playback keeps the pitch (scaletempo)
  libgstreamer1.0-dev
  # GUI tests under a virtual display (lame encodes their MP3 track),
  # screenshots and the user guide
  xvfb xauth xdotool imagemagick groff lame
  # file systems that share extents, for the clone tests and benchmarks on
  # loop-mounted images (run as root), and filefrag to see the extents
  xfsprogs btrfs-progs e2fsprogs
)

# Extra groups on request: "fuzz" (clang with libFuzzer), "bench" (the peer
# tagger and the tools that time it).
for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    bench) packages+=(libbenchmark-dev kid3-cli time valgrind) ;;
    *) echo "unknown package group: $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
