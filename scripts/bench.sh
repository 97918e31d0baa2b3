#!/usr/bin/env bash
# Benchmarks of karvel-sylt and the engine (not part of the tests).
#
# Debian packages of the "bench" group of setup-deps.sh, beyond the build's:
#   libbenchmark-dev  Google Benchmark, for engine_bench
#   kid3-cli          the peer: imports an LRC file as a SYLT frame
#   time              GNU time (/usr/bin/time), for peak memory
#   valgrind          instruction counts (callgrind) for the growth figures
#
# Prints, in one run:
#   1. saving a track through "karvel-sylt import" (in place, and into a new
#      file with -o) against a durable copy of the same file (cp, then sync of
#      the copy) and against kid3-cli importing the same LRC into a copy of
#      the same track: median wall times, their ratios, and the peak memory of
#      each for a 10 MB and a 100 MB track;
#   2. "show" and "import" for a SYLT frame of 20,000 entries against 2,000:
#      wall times and instruction counts, and their ratios;
#   3. the engine's hot paths under Google Benchmark (engine_bench);
#   4. the playback tick and the space press in the real window on a virtual
#      display, playing a 30-second track made with lame (playback_bench).
#   5. as root, with xfsprogs and btrfs-progs: the in-place save on
#      loop-mounted XFS and btrfs images, where the audio is cloned, for a
#      10 MB and a 1 GB track (limit: 1 GB at most 1.5x of 10 MB).
# Files are generated in a temporary folder under build/ (the disk of the
# work tree) and removed at the end. BENCH_RUNS sets the runs per median
# (default 5). A run takes about a minute and a half on two cores, plus
# about a minute for section 5. "scripts/bench.sh cow" runs section 5 alone.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

scripts/setup-deps.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target karvel-sylt engine_bench playback_bench

root=$PWD
sylt_tool=$root/build/release/cli/karvel-sylt
engine_bench=$root/build/release/bench/engine_bench
make_files=$root/bench/make_bench_files.py
runs=${BENCH_RUNS:-5}
have_kid3=0 have_valgrind=0
if command -v kid3-cli >/dev/null; then have_kid3=1; fi
if command -v valgrind >/dev/null; then have_valgrind=1; fi

work=$(mktemp -d "$root/build/bench-files.XXXXXX")
trap 'rm -rf "$work"' EXIT

# ---- helpers ----

# measure VAR RUNS PREPARE SYNC COMMAND...: stores the median wall time in
# microseconds (bench/measure.py) in the variable named VAR. SYNC, when not
# empty, is a file flushed to disk (fsync) after the command, inside the
# timed span.
measure() {
  local var=$1 n=$2 prepare=$3 sync=$4 result
  shift 4
  local options=(--prepare "$prepare")
  [ -n "$sync" ] && options+=(--sync "$sync")
  result=$(python3 "$root/bench/measure.py" "$n" "${options[@]}" -- "$@")
  printf -v "$var" '%s' "$result"
}

# Instructions a command executes, counted by valgrind (callgrind); "-"
# without valgrind.
instructions() {
  if [ $have_valgrind -eq 0 ]; then echo -; return; fi
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/refs:/ { gsub(",", "", $NF); print $NF }'
}

ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }

# Peak resident memory of a command, in kB.
peak_kb() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
  cat "$work/peak"
}

entries_in() { "$sylt_tool" info "$1" | awk '/entries:/ { print $2 }'; }

q() { printf '%q' "$1"; }

song=$work/song.lrc
python3 "$make_files" lrc "$song" 500 # 100 lines of five words: a long song

if [ "${1:-}" != cow ]; then

# ---- 1. saving a track ----

kid3_set="set SYLT:'$song' 'Karvel bench'"

echo
echo "== Saving: a track with an ID3v2.3 tag (title, 256 bytes of padding) and real"
echo "   MPEG audio; the LRC holds 500 items (100 lines, line and word stamps)."
echo "   Median wall time of $runs runs and its ratio to cp+sync; peak memory of one"
echo "   more run (max RSS, GNU time). Before each run the track is copied afresh"
echo "   and everything written so far is flushed (sync), untimed."
echo "   cp+sync:     cp TRACK to a new file, then fsync of that file (as sync FILE)."
echo "   replace:     the least an atomic replace costs: cp TRACK to a new file, fsync,"
echo "                rename over the track, fsync of the folder (cp, sync, mv, sync)."
echo "   karvel:      karvel-sylt import TRACK song.lrc: in place, through a temporary"
echo "                file (fsync, rename, fsync of the folder); the replaced file is"
echo "                deleted on the way."
echo "   karvel -o:   the same into a new file (-o NEW.mp3): nothing is deleted."
if [ $have_kid3 -eq 1 ]; then
  echo "   kid3-cli:    kid3-cli -c \"set SYLT:'song.lrc' 'Karvel bench'\" TRACK, in place;"
  echo "                it does not flush to disk: kid3-cli+fsync adds fsync of the track."
else
  echo "   kid3-cli is not installed: its rows are left out."
fi

declare -A wall peak checks
for mb in 10 100; do
  source=$work/source-$mb.mp3
  track=$work/track.mp3
  new=$work/new.mp3
  python3 "$make_files" track "$source" "$mb"
  no_new="rm -f $(q "$new") && sync"
  fresh_track="cp $(q "$source") $(q "$track") && sync"

  measure "wall[cp-$mb]" "$runs" "$no_new" "$new" cp "$source" "$new"
  measure "wall[replace-$mb]" "$runs" "$fresh_track" "" sh -c \
    'cp "$0" "$1.new" && sync "$1.new" && mv "$1.new" "$1" && sync "$(dirname "$1")"' \
    "$source" "$track"
  measure "wall[karvel-$mb]" "$runs" "$fresh_track" "" "$sylt_tool" import "$track" "$song"
  measure "wall[karvel-o-$mb]" "$runs" "$no_new" "" \
    "$sylt_tool" import "$source" "$song" -o "$new"
  if [ $have_kid3 -eq 1 ]; then
    measure "wall[kid3-$mb]" "$runs" "$fresh_track" "" kid3-cli -c "$kid3_set" "$track"
    measure "wall[kid3-sync-$mb]" "$runs" "$fresh_track" "$track" \
      kid3-cli -c "$kid3_set" "$track"
  fi

  # Peak memory, one more run each; the outputs are checked on the way.
  rm -f "$new"
  peak[cp-$mb]=$(peak_kb sh -c 'cp "$0" "$1" && sync "$1"' "$source" "$new")
  rm -f "$new"
  peak[karvel-o-$mb]=$(peak_kb "$sylt_tool" import "$source" "$song" -o "$new")
  cp "$source" "$track"
  peak[karvel-$mb]=$(peak_kb "$sylt_tool" import "$track" "$song")
  checks[$mb]="karvel-sylt wrote $(entries_in "$track") SYLT entries"
  if [ $have_kid3 -eq 1 ]; then
    cp "$source" "$track"
    peak[kid3-$mb]=$(peak_kb kid3-cli -c "$kid3_set" "$track")
    checks[$mb]+=", kid3-cli $(entries_in "$track")"
  fi
  rm -f "$source" "$track" "$new"
done

echo
row() { printf '%-14s %-10s %-7s %-10s %-7s %-12s %s\n' "$@"; }
row "" "10 MB" "/ cp" "100 MB" "/ cp" "peak 10 MB" "peak 100 MB"
rows=(cp:cp+sync replace:replace karvel:karvel karvel-o:"karvel -o")
[ $have_kid3 -eq 1 ] && rows+=(kid3:kid3-cli kid3-sync:kid3-cli+fsync)
for entry in "${rows[@]}"; do
  key=${entry%%:*}
  cells=("${entry#*:}")
  for mb in 10 100; do
    cells+=("$(ms "${wall[$key-$mb]}")" "$(ratio "${wall[$key-$mb]}" "${wall[cp-$mb]}")")
  done
  for mb in 10 100; do
    cells+=("${peak[$key-$mb]:--}${peak[$key-$mb]:+ kB}")
  done
  row "${cells[@]}"
done
echo
for mb in 10 100; do
  echo "karvel / replace ($mb MB): $(ratio "${wall[karvel-$mb]}" "${wall[replace-$mb]}")" \
    "(limit 1.10x: $(awk -v a="${wall[karvel-$mb]}" -v b="${wall[replace-$mb]}" \
      'BEGIN { print a / b <= 1.10 ? "met" : "NOT met" }'))"
done
if [ $have_kid3 -eq 1 ]; then
  echo
  echo "karvel / kid3-cli:       $(ratio "${wall[karvel-10]}" "${wall[kid3-10]}") (10 MB)," \
    "$(ratio "${wall[karvel-100]}" "${wall[kid3-100]}") (100 MB)"
  echo "karvel / kid3-cli+fsync: $(ratio "${wall[karvel-10]}" "${wall[kid3-sync-10]}") (10 MB)," \
    "$(ratio "${wall[karvel-100]}" "${wall[kid3-sync-100]}") (100 MB)"
fi
echo "Outputs: 10 MB: ${checks[10]}; 100 MB: ${checks[100]}."

# ---- 2. growth with the number of SYLT entries ----

growth_runs=$((runs * 2 + 1))
echo
echo "== Growth: show and import for a SYLT frame of 20,000 entries against 2,000"
echo "   (a 4 KB track; lines of five words); import writes to another file (-o),"
echo "   so every run has the same input. Wall: median of $growth_runs runs. Starting a"
echo "   process here costs about as much as the work at 2,000 entries, so the"
echo "   instructions each command executes (valgrind) are counted too, and the"
echo "   last column takes off both counts those of the same command at 5 entries."
echo
for n in 5 2000 20000; do
  python3 "$make_files" track "$work/sylt-$n.mp3" 0 --sylt "$n"
  python3 "$make_files" lrc "$work/lyrics-$n.lrc" "$n"
done
python3 "$make_files" track "$work/plain.mp3" 0
declare -A gwall count
for n in 5 2000 20000; do
  show=("$sylt_tool" show "$work/sylt-$n.mp3")
  import=("$sylt_tool" import "$work/plain.mp3" "$work/lyrics-$n.lrc" -o "$work/out.mp3")
  measure "gwall[show-$n]" "$growth_runs" true "" "${show[@]}"
  measure "gwall[import-$n]" "$growth_runs" true "" "${import[@]}"
  count[show-$n]=$(instructions "${show[@]}")
  count[import-$n]=$(instructions "${import[@]}")
done
millions() { awk -v n="$1" 'BEGIN { if (n == "-") print "-"; else printf "%.1f M", n / 1e6 }'; }
grow() {
  printf '%-7s %-10s %-10s %-7s %-9s %-10s %-10s %s\n' "$@"
}
grow "" "wall 2k" "wall 20k" ratio "instr. 5" "instr. 2k" "instr. 20k" "ratio less 5-entry count"
for c in show import; do
  grow "$c" "$(ms "${gwall[$c-2000]}")" "$(ms "${gwall[$c-20000]}")" \
    "$(ratio "${gwall[$c-20000]}" "${gwall[$c-2000]}")" \
    "$(millions "${count[$c-5]}")" "$(millions "${count[$c-2000]}")" \
    "$(millions "${count[$c-20000]}")" \
    "$(awk -v f="${count[$c-5]}" -v a="${count[$c-2000]}" -v b="${count[$c-20000]}" \
      'BEGIN { if (f == "-") print "-"; else printf "%.1fx", (b - f) / (a - f) }')"
done

# ---- 3. the engine's hot paths ----

echo
echo "== Engine hot paths (Google Benchmark). items_per_second stays flat when the"
echo "   work grows linearly; BM_SaveEntryLrc saves a 10 MB track on the work disk."
echo
KARVEL_BENCH_DIR=$work "$engine_bench"

# ---- 4. playback in the window ----

echo
echo "== Playback in the window (virtual display): one tick while no cue is"
echo "   reached, the time cells a cue-reaching tick reads, and the space press"
echo "   (its stamp must be in the cell when its key event returns)."
echo
python3 tests/gui/tone_wav.py 30 "$work/tone.wav"
lame --silent -b 64 "$work/tone.wav" "$work/tone.mp3"
xvfb-run -a build/release/bench/playback_bench "$work/tone.mp3" 2> >(grep -v -e CRITICAL -e '^$' >&2)

fi # sections 1 to 4

# ---- 5. saves that clone the audio ----

echo
echo "== Saving on file systems that share blocks between files: loop-mounted XFS"
echo "   and btrfs images. karvel-sylt import in place, where the audio is cloned"
echo "   (FICLONERANGE) and only the tag is written; cp --reflink for comparison."
cow_runs=$((runs * 3))
echo "   A save here costs a few fsyncs and a transaction of the file system, which"
echo "   vary from run to run: median of $cow_runs runs. Before each run the track is"
echo "   cloned afresh from its source, untimed."
if [ "$(id -u)" -ne 0 ]; then
  echo "   Skipped: making and mounting the images needs root."
  exit 0
fi
for fstype in xfs btrfs; do
  if ! command -v "mkfs.$fstype" >/dev/null; then
    echo "   $fstype: skipped, mkfs.$fstype is missing (setup-deps.sh installs it)."
    continue
  fi
  image=$work/$fstype.img
  mnt=$work/$fstype
  mkdir -p "$mnt"
  truncate -s 4G "$image"
  if ! "mkfs.$fstype" -q -f "$image" >/dev/null 2>&1 || ! mount -o loop "$image" "$mnt" 2>/dev/null; then
    echo "   $fstype: skipped, the image cannot be made or loop-mounted here."
    rm -f "$image"
    continue
  fi
  declare -A cwall
  for mb in 10 1024; do
    source=$mnt/source-$mb.mp3
    track=$mnt/track.mp3
    python3 "$make_files" track "$source" "$mb"
    sync
    clone_track="cp --reflink=always $(q "$source") $(q "$track") && sync"
    measure "cwall[karvel-$mb]" "$cow_runs" "$clone_track" "" "$sylt_tool" import "$track" "$song"
    measure "cwall[reflink-$mb]" "$cow_runs" "rm -f $(q "$mnt/copy.mp3") && sync" "$mnt/copy.mp3" \
      cp --reflink=always "$source" "$mnt/copy.mp3"
    rm -f "$source" "$track" "$mnt/copy.mp3"
  done
  umount "$mnt"
  rm -f "$image"
  printf '   %-6s karvel: 10 MB %s, 1 GB %s, ratio %s (limit 1.50x: %s);' "$fstype" \
    "$(ms "${cwall[karvel-10]}")" "$(ms "${cwall[karvel-1024]}")" \
    "$(ratio "${cwall[karvel-1024]}" "${cwall[karvel-10]}")" \
    "$(awk -v a="${cwall[karvel-1024]}" -v b="${cwall[karvel-10]}" \
      'BEGIN { print a / b <= 1.50 ? "met" : "NOT met" }')"
  printf ' cp --reflink: 10 MB %s, 1 GB %s\n' "$(ms "${cwall[reflink-10]}")" \
    "$(ms "${cwall[reflink-1024]}")"
done
