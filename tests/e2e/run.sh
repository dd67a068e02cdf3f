#!/usr/bin/env bash
# End-to-end check of the real program on a real X server (Xvfb, no window
# manager), driven by mouse the way a user would:
#   start gorva in an empty folder -> its window and "Truss.jpg" appear;
#   press inside panel 1 of the picture -> "Truss.jpg" changes (the diagonal
#   flipped), and only around panel 1;
#   Solve from the menu bar -> "Gorva.txt", "Gorva.tex" and the results window;
#   raise the panel count to 12 with its Up key and close the main window ->
#   the program ends and "tmpr.txt" holds the 12 panels the window showed;
#   `gorva tmpr.txt` -> the file opens (its name is the caption) and closing
#   writes it back unchanged; `gorva` with a bad file -> one message, and the
#   start-up truss stays.
# Screenshots of the whole screen are left in the build folder for a person to
# look at: e2e-startup.png (after start-up) and e2e-screenshot.png (after Solve).
#
# Usage: bash tests/e2e/run.sh [BUILD_DIR]   (default: build, which must hold gorva)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_ARG="${1:-$ROOT/build}"
if ! BUILD="$(cd "$BUILD_ARG" 2>/dev/null && pwd)"; then
  echo "e2e: FAIL: no build folder $BUILD_ARG"
  exit 1
fi
GORVA="$BUILD/gorva"
MAIN_TITLE='Горва'
RESULTS_TITLE='Результаты счета'

# Where the picture's panel 1 lies with the start-up truss, in the paint box's
# pixels: 30 < x < 84 and 213 < y < 236; the paint box sits at (210, 169) in
# the area below the menu bar.
IM2_LEFT=210
IM2_TOP=169
PANEL1_X=50
PANEL1_Y=225

log() { echo "e2e: $*"; }

# ---------------------------------------------------------------------------
# Packages (Debian; apt-get only when something is missing)

PACKAGES=(xvfb xdotool x11-utils xauth imagemagick qt6-qpa-plugins gcc libc6-dev libx11-dev)

install_missing() {
  local missing=() pkg
  for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  log "installing ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "e2e: FAIL: missing packages (${missing[*]}) and not root"
      exit 1
    fi
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# ---------------------------------------------------------------------------
# Clean-up on every exit

WORK=""
XVFB_PID=""
APP_PID=""
RESULT="FAIL"
FAIL_REASON="stopped early"

alive() {  # a child that exited but is not yet reaped is a zombie: not alive
  local pid="$1" stat
  [ -n "$pid" ] || return 1
  stat="$(cat "/proc/$pid/stat" 2>/dev/null)" || return 1
  stat="${stat##*) }"  # the state letter follows the command name in brackets
  [ -n "$stat" ] && [[ "$stat" != Z* ]]
}

stop_pid() {  # TERM, then KILL after 3 s; only our own children
  local pid="$1" i
  [ -n "$pid" ] || return 0
  if alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 30); do alive "$pid" || break; sleep 0.1; done
    alive "$pid" && kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  local rc=$?
  trap - EXIT INT TERM ERR
  if [ "$RESULT" != PASS ]; then
    if [ -n "$XVFB_PID" ] && alive "$XVFB_PID"; then
      timeout 10 import -display "$DISPLAY" -window root "$BUILD/e2e-failure.png" 2>/dev/null \
        && log "screenshot at failure: $BUILD/e2e-failure.png"
    fi
    if [ -n "$WORK" ] && [ -s "$WORK/gorva.log" ]; then
      echo "---- gorva output ----"; tail -n 40 "$WORK/gorva.log"
    fi
    if [ -n "$WORK" ] && [ -s "$WORK/xvfb.log" ]; then
      echo "---- Xvfb output ----"; tail -n 20 "$WORK/xvfb.log"
    fi
  fi
  stop_pid "$APP_PID"
  stop_pid "$XVFB_PID"
  [ -n "$WORK" ] && rm -rf "$WORK"
  if [ "$RESULT" = PASS ]; then
    echo "e2e: PASS"
    exit 0
  fi
  echo "e2e: FAIL: $FAIL_REASON"
  [ "$rc" -ne 0 ] && exit "$rc"
  exit 1
}
trap cleanup EXIT
trap 'FAIL_REASON="interrupted"; exit 130' INT TERM
trap 'FAIL_REASON="line $LINENO: \"$BASH_COMMAND\" failed"' ERR

fail() {
  FAIL_REASON="$*"
  if [ -n "$APP_PID" ] && ! alive "$APP_PID"; then FAIL_REASON+=" (gorva is no longer running)"; fi
  exit 1
}

# ---------------------------------------------------------------------------
# Small helpers

X() { timeout 10 "$@"; }  # an X client never hangs the check

sum_of() { [ -f "$1" ] && md5sum < "$1" | cut -d' ' -f1 || echo none; }

# The checksum of a file once two reads 0.3 s apart agree (the program may
# be writing it right now); "none" while the file does not exist.
settled_sum() {
  local f="$1" a b i
  a="$(sum_of "$f")"
  for i in $(seq 20); do
    sleep 0.3
    b="$(sum_of "$f")"
    [ "$a" = "$b" ] && { echo "$a"; return 0; }
    a="$b"
  done
  echo "$a"
}

wait_for_file() {  # FILE SECONDS
  local f="$1" deadline=$((SECONDS + $2))
  while [ ! -s "$f" ]; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    alive "$APP_PID" || return 1
    sleep 0.1
  done
}

visible_window() {  # TITLE_REGEX -> first visible window of the program with that title
  X xdotool search --all --onlyvisible --pid "$APP_PID" --name "$1" 2>/dev/null | head -n 1 || true
}

wait_for_window() {  # TITLE_REGEX SECONDS
  local deadline=$((SECONDS + $2)) w
  while :; do
    w="$(visible_window "$1")"
    [ -n "$w" ] && { echo "$w"; return 0; }
    [ "$SECONDS" -ge "$deadline" ] && return 1
    alive "$APP_PID" || return 1
    sleep 0.2
  done
}

click_at() {  # X Y
  X xdotool mousemove --sync "$1" "$2"
  X xdotool click 1
}

screenshot() {  # FILE
  sleep 0.5  # let the last paint reach the screen
  X import -display "$DISPLAY" -window root "$1" || fail "screenshot $1 failed"
  log "screenshot: $1"
}

# ---------------------------------------------------------------------------
# Start

[ -x "$GORVA" ] || fail "no program at $GORVA (build it first: ninja -C $BUILD gorva)"
install_missing
WORK="$(mktemp -d /tmp/gorva-e2e.XXXXXX)"
APP_DIR="$WORK/run"
mkdir -p "$APP_DIR" "$WORK/xdg"
chmod 700 "$WORK/xdg"
rm -f "$BUILD/e2e-startup.png" "$BUILD/e2e-screenshot.png" "$BUILD/e2e-failure.png"

# The helper that closes a window as a window manager's close button does.
cc -O2 -o "$WORK/close_window" "$ROOT/tests/e2e/close_window.c" -lX11 \
  || fail "cannot build tests/e2e/close_window.c"

# Xvfb on the first free display of :91..:99, with its own cookie.
export XAUTHORITY="$WORK/Xauthority"
touch "$XAUTHORITY"
COOKIE="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
for n in $(seq 91 99); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  xauth -q -f "$XAUTHORITY" add ":$n" . "$COOKIE"
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do  # 10 s
    alive "$XVFB_PID" || break
    timeout 5 xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  if alive "$XVFB_PID" && timeout 5 xdpyinfo >/dev/null 2>&1; then
    break
  fi
  stop_pid "$XVFB_PID"
  XVFB_PID=""
done
[ -n "$XVFB_PID" ] || fail "could not start Xvfb on any of :91..:99"
log "Xvfb on $DISPLAY"

unset WAYLAND_DISPLAY SESSION_MANAGER
(cd "$APP_DIR" && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/xdg" "$GORVA") \
  >"$WORK/gorva.log" 2>&1 &
APP_PID=$!
log "gorva started in $APP_DIR (pid $APP_PID)"

MAIN_WIN="$(wait_for_window "$MAIN_TITLE" 20)" || fail "no window named '$MAIN_TITLE' within 20 s"
wait_for_file "$APP_DIR/Truss.jpg" 20 || fail "no Truss.jpg within 20 s of start"
START_SUM="$(settled_sum "$APP_DIR/Truss.jpg")"
X identify "$APP_DIR/Truss.jpg" >/dev/null || fail "Truss.jpg is not a readable picture"
cp "$APP_DIR/Truss.jpg" "$WORK/start.jpg"
log "main window $MAIN_WIN: $(X xdotool getwindowname "$MAIN_WIN")"
screenshot "$BUILD/e2e-startup.png"

# The window's client area, from the X server (no window manager: no frame).
GEOM="$(X xwininfo -id "$MAIN_WIN")"
OX="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$GEOM")"
OY="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$GEOM")"
[ -n "$OX" ] && [ -n "$OY" ] || fail "cannot read the main window's position"
log "client area at $OX,$OY"

# ---------------------------------------------------------------------------
# Press inside panel 1. The paint box lies below the menu bar, whose height
# the toolkit decides; the hit band is 22 pixels high, so guesses 20 apart
# cover every plausible menu bar. The first change stops: a second hit
# would flip the diagonal back.

FLIP_SUM=""
MENU_GUESS=""
for guess in 20 0 40 60; do
  px=$((OX + IM2_LEFT + PANEL1_X))
  py=$((OY + guess + IM2_TOP + PANEL1_Y))
  click_at "$px" "$py"
  deadline=$((SECONDS + 3))
  while [ "$SECONDS" -lt "$deadline" ]; do
    now="$(settled_sum "$APP_DIR/Truss.jpg")"
    if [ "$now" != "$START_SUM" ]; then FLIP_SUM="$now"; break; fi
    sleep 0.2
  done
  if [ -n "$FLIP_SUM" ]; then MENU_GUESS=$guess; break; fi
  log "press at $px,$py (menu bar taken as $guess px) left the picture unchanged"
done
[ -n "$FLIP_SUM" ] || fail "no press inside panel 1 changed Truss.jpg"
log "press at $px,$py changed Truss.jpg (menu bar taken as $MENU_GUESS px)"

# The change must be the diagonal of panel 1 only: every differing pixel lies
# in the JPEG blocks (16-pixel MCUs) around that panel (x 30..84, y 213..236).
X identify "$APP_DIR/Truss.jpg" >/dev/null || fail "Truss.jpg after the press is not a readable picture"
cp "$APP_DIR/Truss.jpg" "$WORK/flip.jpg"
BOX="$(X convert "$WORK/start.jpg" "$WORK/flip.jpg" -compose difference -composite \
        -colorspace gray -threshold 0 -format '%@' info:)"
log "changed pixels in the box $BOX"
if [[ "$BOX" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
  bw=${BASH_REMATCH[1]}; bh=${BASH_REMATCH[2]}; bx=${BASH_REMATCH[3]}; by=${BASH_REMATCH[4]}
  if [ "$bx" -lt 16 ] || [ $((bx + bw)) -gt 96 ] || [ "$by" -lt 192 ] || [ $((by + bh)) -gt 256 ]; then
    fail "the picture changed outside panel 1 (box $BOX)"
  fi
else
  fail "cannot tell where the picture changed ($BOX)"
fi

# ---------------------------------------------------------------------------
# Solve from the menu bar. Its items are "File", "Solve", ... from the left;
# try x positions along the bar until a Solve happens. A press on "File"
# opens its drop-down: Escape closes it.

MENU_Y=$((OY + (MENU_GUESS >= 20 ? 8 : 4)))
SOLVED=""
for dx in $(seq 4 6 200); do
  click_at $((OX + dx)) "$MENU_Y"
  deadline=$((SECONDS + 2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ -e "$APP_DIR/Gorva.txt" ] || [ -e "$APP_DIR/Gorva.tex" ] || [ -n "$(visible_window "$RESULTS_TITLE")" ]; then
      SOLVED=$dx; break
    fi
    sleep 0.1
  done
  [ -n "$SOLVED" ] && break
  X xdotool key Escape
  sleep 0.2
done
[ -n "$SOLVED" ] || fail "no press along the menu bar ran Solve"
log "press on the menu bar at x+$SOLVED ran Solve"

wait_for_file "$APP_DIR/Gorva.txt" 10 || fail "no Gorva.txt after Solve"
wait_for_file "$APP_DIR/Gorva.tex" 10 || fail "no Gorva.tex after Solve"
RESULTS_WIN="$(wait_for_window "$RESULTS_TITLE" 10)" || fail "no window named '$RESULTS_TITLE' after Solve"
log "results window $RESULTS_WIN: $(X xdotool getwindowname "$RESULTS_WIN")"
# The TeX report is a complete document, not a file cut short.
grep -q 'end{document}' "$APP_DIR/Gorva.tex" || fail "Gorva.tex has no end of document"
# Nine loads of 10 on nodes 2..10 of a symmetric truss on vertical supports
# at nodes 1 and 11: each support takes half of the 90, whatever the diagonals.
grep -aEq 'Y1= *45\.000, Y11= *45\.000' "$APP_DIR/Gorva.txt" \
  || fail "Gorva.txt does not give the reactions 45 and 45 of the start-up truss"
screenshot "$BUILD/e2e-screenshot.png"

# ---------------------------------------------------------------------------
# Raise the panel count from 10 to 12 with the Up key of its box (the box
# stands at 26,12 in the group box at 210,5), and close the main window at
# once (WM_DELETE_WINDOW, as a window manager would send): the program takes
# the boxes as shown into the model, writes its data file and ends, results
# window open or not.

close_and_wait() {  # WINDOW: the program must end with status 0
  X "$WORK/close_window" "$1" || fail "cannot send the close request"
  local deadline=$((SECONDS + 15)) rc=0
  while alive "$APP_PID"; do
    [ "$SECONDS" -ge "$deadline" ] && fail "gorva still running 15 s after its main window was closed"
    sleep 0.1
  done
  wait "$APP_PID" || rc=$?
  APP_PID=""
  [ "$rc" -eq 0 ] || fail "gorva ended with status $rc after closing"
}

click_at $((OX + 210 + 26 + 12)) $((OY + MENU_GUESS + 5 + 12 + 11))
X xdotool key Up Up
sleep 0.5
[ ! -e "$APP_DIR/tmpr.txt" ] || fail "tmpr.txt existed before the window was closed"
close_and_wait "$MAIN_WIN"
[ -s "$APP_DIR/tmpr.txt" ] || fail "closing the window did not write tmpr.txt"
# 12 panels and 9 loads take 3*12 + 9 + 8 = 53 lines: the lengths on lines
# 4..15, the diagonals on 16..27 (only the first flipped by the press), the
# heights "h y" of the 13 posts on 29..41. The two new panels hold what their
# rows showed: length 1, and post 1 on a lower-chord height of 0.
mapfile -t DATA < <(tr -d '\r' < "$APP_DIR/tmpr.txt")
[ "${#DATA[@]}" -eq 53 ] || fail "tmpr.txt has ${#DATA[@]} lines, not the 53 of 12 panels (was N raised?)"
[ "${DATA[0]}" = 12 ] || fail "tmpr.txt gives N = ${DATA[0]}, not 12"
LENGTHS="$(printf '%s|' "${DATA[@]:3:12}")"
[ "$LENGTHS" = "$(printf '     3.0000|%.0s' {1..10})     1.0000|     1.0000|" ] \
  || fail "tmpr.txt holds the lengths '$LENGTHS'"
DIAGS="$(printf '%s' "${DATA[@]:15:12}")"
[ "$DIAGS" = '\///////////' ] || fail "tmpr.txt holds the diagonals '$DIAGS', not '\///////////'"
[ "${DATA[39]}|${DATA[40]}" = "     1.0000     0.0000|     1.0000     0.0000" ] \
  || fail "tmpr.txt holds the heights '${DATA[39]}|${DATA[40]}' for posts 12 and 13"
log "N raised to 12 and the window closed: tmpr.txt holds the 12 panels shown, diagonals $DIAGS"

# ---------------------------------------------------------------------------
# `gorva FILE` opens that file at start: its full name becomes the caption,
# and closing writes the same truss back into it.

start_gorva() {  # DIR [FILE]
  (cd "$1" && shift && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/xdg" "$GORVA" "$@") \
    >"$WORK/gorva.log" 2>&1 &
  APP_PID=$!
}

cp "$APP_DIR/tmpr.txt" "$WORK/saved.txt"
mkdir -p "$WORK/run2"
start_gorva "$WORK/run2" "$APP_DIR/tmpr.txt"
FILE_WIN="$(wait_for_window 'tmpr\.txt' 20)" || fail "gorva FILE: no window captioned with the file within 20 s"
[ "$(X xdotool getwindowname "$FILE_WIN")" = "$APP_DIR/tmpr.txt" ] \
  || fail "gorva FILE: the caption is '$(X xdotool getwindowname "$FILE_WIN")', not the file's full name"
close_and_wait "$FILE_WIN"
cmp -s "$APP_DIR/tmpr.txt" "$WORK/saved.txt" || fail "gorva FILE: closing did not write the opened truss back unchanged"
[ ! -e "$WORK/run2/tmpr.txt" ] || fail "gorva FILE: closing wrote tmpr.txt in the current folder, not the opened file"
log "gorva FILE opened $APP_DIR/tmpr.txt and wrote it back unchanged"

# A file that is no truss: one message over the window, which keeps the
# start-up truss (closing it writes the 47 lines of that truss).
mkdir -p "$WORK/run3"
printf 'abc\r\nnot a truss\r\n' > "$WORK/bad.txt"
start_gorva "$WORK/run3" "$WORK/bad.txt"
wait_for_file "$WORK/run3/Truss.jpg" 20 || fail "gorva BAD: no Truss.jpg within 20 s of start"
MSG_WIN=""
BAD_MAIN=""
deadline=$((SECONDS + 20))
while [ -z "$MSG_WIN" ] || [ -z "$BAD_MAIN" ]; do
  [ "$SECONDS" -ge "$deadline" ] && fail "gorva BAD: no main window and message within 20 s"
  alive "$APP_PID" || fail "gorva BAD: the program ended"
  MSG_WIN=""; BAD_MAIN=""
  for w in $(X xdotool search --all --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
    case "$(X xdotool getwindowname "$w" 2>/dev/null)" in
      " $MAIN_TITLE") BAD_MAIN=$w ;;
      "ГОРВА") MSG_WIN=$w ;;
    esac
  done
  sleep 0.2
done
close_message_deadline=$((SECONDS + 10))
X "$WORK/close_window" "$MSG_WIN" || fail "cannot close the message"
while [ -n "$(X xdotool search --all --onlyvisible --pid "$APP_PID" --name '^ГОРВА$' 2>/dev/null || true)" ]; do
  [ "$SECONDS" -ge "$close_message_deadline" ] && break
  sleep 0.2
done
[ "$(X xdotool getwindowname "$BAD_MAIN")" = " $MAIN_TITLE" ] || fail "gorva BAD: the caption changed"
close_and_wait "$BAD_MAIN"
mapfile -t DATA < <(tr -d '\r' < "$WORK/run3/tmpr.txt")
[ "${#DATA[@]}" -eq 47 ] && [ "${DATA[0]}" = 10 ] || fail "gorva BAD: the window did not keep the start-up truss"
[ "$(cat "$WORK/bad.txt")" = "$(printf 'abc\r\nnot a truss\r\n')" ] || fail "gorva BAD: the bad file was changed"
log "gorva with a bad file showed one message and kept the start-up truss"

RESULT=PASS
