#!/usr/bin/env bash
# The main job: installs what is missing, builds the release flavour and shows
# Moltrax! at its real use on an X server of its own (Xvfb, ended with the
# script whatever way it ends):
#   - Moltrax! is loaded;
#   - a text session window is started through DosStartSession (pmstart, as
#     OS/2's START does), a command is typed into its shell and its output
#     shown, and a screenshot of it is taken;
#   - the window is closed (Alt+F4) while the shell runs: the system asks for
#     confirmation, Moltrax! answers "Yes" with no input, and the session is
#     gone;
#   - Moltrax! is unloaded, and the same close now waits for the user: a
#     screenshot of the waiting confirmation is taken, Return answers it with
#     its default button (No) and the session goes on, until `exit` typed into
#     the shell ends it and its window without a question.
#   - the journal shows the one box Moltrax! answered.
# The screenshots are saved in the directory the script was started from
# (PNG when a converter is at hand, else the server's own xwd format).
set -euo pipefail
[ $# -eq 0 ] || { echo "usage: $0" >&2; exit 2; }
origin=$PWD
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release

bin=$PWD/build/bin
work=$(mktemp -d)
xserver=""
sessions=()
cleanup() {
  for pid in "${sessions[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  "$bin/MOLTRAX" /Unload /Batch >/dev/null 2>&1 || true
  if [ -n "$xserver" ]; then
    kill "$xserver" 2>/dev/null || true
    wait "$xserver" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
export OS2_NAMESPACE=$work/namespace OS2_RECORD=$work/record XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
# A plain shell with a plain prompt, the same for everyone who runs the demo.
export SHELL=/bin/sh PS1='$ '
unset ENV

# Xvfb picks a free display number and writes it to descriptor 3; it keeps
# its state when the last client leaves, as a desktop's server with its
# clients does, so the tools below never meet it resetting.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xserver=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display") OS2_DISPLAY=x11
echo "An X server of its own: DISPLAY=$DISPLAY"

title="Moltrax!: test for closing OS/2 Window"

# Saves a screenshot of the whole screen as $origin/NAME.png (or .xwd).
screenshot() {
  local shot=$origin/$1
  sleep 1  # drawn and presented
  xwd -root -silent -out "$shot.xwd"
  if convert "$shot.xwd" "$shot.png" 2>/dev/null && [ "$(head -c4 "$shot.png" | tail -c3)" = PNG ]; then
    rm -f "$shot.xwd"; shot=$shot.png
  elif command -v xwdtopnm >/dev/null && command -v pnmtopng >/dev/null &&
       xwdtopnm "$shot.xwd" 2>/dev/null | pnmtopng >"$shot.png" 2>/dev/null; then
    rm -f "$shot.xwd"; shot=$shot.png
  else
    rm -f "$shot.png"; shot=$shot.xwd
  fi
  echo "Screenshot: $shot"
}

# The visible windows titled $title, one id a line.
windows() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true; }

# Waits until $1 windows titled $title show.
wait_windows() {
  for _ in $(seq 200); do
    [ "$(windows | wc -l)" -eq "$1" ] && return 0
    sleep 0.05
  done
  echo "expected $1 window(s) titled \"$title\"" >&2
  return 1
}

# Starts a text session window; its process id in $session, its window in $window.
start_session() {
  session=$("$bin/pmstart" --type 2 --title "$title")
  sessions+=("$session")
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1)
  xdotool windowfocus --sync "$window"
  echo "Session $session started: a window titled \"$title\" running $SHELL"
}

# Types a command line into the focused window.
type_line() {
  xdotool type --delay 30 "$1"
  xdotool key Return
  echo "Typed: $1"
}

# Waits (up to 10 s) until process $1 is gone.
wait_gone() {
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

echo
echo "== MOLTRAX /Load /Batch"
"$bin/MOLTRAX" /Load /Batch && echo "exit code 0: Moltrax! is active"

echo
echo "== A text session window, started through DosStartSession"
start_session
type_line 'echo Hello from an OS/2 window; echo "6 x 7 = $((6 * 7))"'
screenshot moltrax-session

echo
echo "== Alt+F4 while its shell runs: the system asks, Moltrax! answers"
xdotool key alt+F4
if wait_gone "$session"; then
  echo "Session $session is gone: the confirmation was answered \"Yes\" with no input."
else
  echo "Session $session is still there." >&2
  exit 1
fi

echo
echo "== MOLTRAX /Unload /Batch"
"$bin/MOLTRAX" /Unload /Batch && echo "exit code 0: Moltrax! was unloaded"

echo
echo "== The same close without Moltrax!: the confirmation waits for the user"
start_session
type_line "echo Still running"
xdotool key alt+F4
wait_windows 2
screenshot moltrax-confirm
xdotool key Return
wait_windows 1
kill -0 "$session" && echo "Return took the default button, No: session $session goes on."
xdotool windowfocus --sync "$window"
type_line "exit"
wait_gone "$session" && echo "The shell ended, and its window closed without a question."

echo
echo "== What the desktop recorded (message boxes and alarms)"
cat "$OS2_RECORD"

echo
echo "== The journal of the boxes Moltrax! answered"
cat "$XDG_STATE_HOME/moltrax/journal"
