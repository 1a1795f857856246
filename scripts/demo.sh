#!/usr/bin/env bash
# The main job: installs what is missing, builds the release flavour and shows
# Moltrax! at work on a headless desktop of its own: it is loaded, another
# program shows the system's confirmation box for closing a text window (the
# text of the platform's PMVIOP library) and Moltrax! answers it "Yes"; the
# status is reported, Moltrax! is unloaded, and the same box then goes
# unanswered: with no terminal and no display nobody can answer it, so it ends
# as a box that cannot be shown (255) instead of waiting for nobody.
#
# With --x11 the same job runs on an X server of its own (Xvfb, ended with the
# script whatever way it ends): the box is a real X window, and once Moltrax!
# is unloaded it stays on the screen until a key answers it; a screenshot of
# the screen showing it is saved in the directory the script was started
# from (PNG when a converter is at hand, else the server's own xwd format).
set -euo pipefail
case "${1:-}" in
  "") x11=false ;;
  --x11) x11=true ;;
  *) echo "usage: $0 [--x11]" >&2; exit 2 ;;
esac
origin=$PWD
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release

bin=$PWD/build/bin
work=$(mktemp -d)
xserver=""
cleanup() {
  if [ -n "$xserver" ]; then
    "$bin/MOLTRAX" /Unload /Batch >/dev/null 2>&1 || true
    kill "$xserver" 2>/dev/null || true
    wait "$xserver" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
export OS2_NAMESPACE=$work/namespace OS2_RECORD=$work/record XDG_CONFIG_HOME=$work/config
if $x11; then
  # Xvfb picks a free display number and writes it to descriptor 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xserver=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$work/display") OS2_DISPLAY=x11
  echo "An X server of its own: DISPLAY=$DISPLAY"
else
  export OS2_DISPLAY=headless
fi
box=("$bin/pmmsgbox" --title "Close text window" --text-string PMVIOP:60001 --buttons yesno --icon warning
     --default 2)
buttons=([1]=OK [2]=Cancel [6]=Yes [7]=No [255]=none)

echo
echo "== MOLTRAX /Load /Batch"
"$bin/MOLTRAX" /Load /Batch && echo "exit code 0: Moltrax! is active"

echo
echo "== Another program shows the system's confirmation box (No is its default button)"
rc=0; timeout 30 "${box[@]}" </dev/null || rc=$?
echo "The box ended with button $rc (${buttons[$rc]:-?}), answered by Moltrax! without input."

echo
echo "== MOLTRAX /Status /Batch"
rc=0; "$bin/MOLTRAX" /Status /Batch || rc=$?
echo "exit code $rc ($([ $rc -eq 0 ] && echo active || echo not active))"

echo
echo "== MOLTRAX /Unload /Batch"
"$bin/MOLTRAX" /Unload /Batch && echo "exit code 0: Moltrax! was unloaded"

echo
echo "== The same box again: Moltrax! no longer answers it"
if $x11; then
  "${box[@]}" </dev/null 2>/dev/null &
  boxpid=$!
  timeout 30 xdotool search --sync --onlyvisible --name "Close text window" >/dev/null
  sleep 1  # drawn and presented
  shot=$origin/moltrax-x11
  xwd -root -silent -out "$shot.xwd"
  if convert "$shot.xwd" "$shot.png" 2>/dev/null && [ "$(head -c4 "$shot.png" | tail -c3)" = PNG ]; then
    rm -f "$shot.xwd"; shot=$shot.png
  elif command -v xwdtopnm >/dev/null && command -v pnmtopng >/dev/null &&
       xwdtopnm "$shot.xwd" 2>/dev/null | pnmtopng >"$shot.png" 2>/dev/null; then
    rm -f "$shot.xwd"; shot=$shot.png
  else
    rm -f "$shot.png"; shot=$shot.xwd
  fi
  echo "The box waits on the X server; a screenshot of it: $shot"
  xdotool key Return
  rc=0; wait "$boxpid" || rc=$?
  echo "Return answered it with its default button: $rc (${buttons[$rc]:-?})."
else
  rc=0; timeout 30 "${box[@]}" </dev/null 2>/dev/null || rc=$?
  echo "The box ended with $rc: $([ $rc -eq 255 ] && echo "unanswered, since nobody is at a terminal to answer it" || echo "unexpected")."
fi

echo
echo "== What the desktop recorded (message boxes and alarms)"
cat "$OS2_RECORD"
