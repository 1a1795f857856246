#!/usr/bin/env bash
# The main job: installs what is missing, builds the release flavour and shows
# Moltrax! at work on a headless desktop of its own: it is loaded, another
# program shows the system's confirmation box for closing a text window (the
# text of the platform's PMVIOP library) and Moltrax! answers it "Yes"; the
# status is reported, Moltrax! is unloaded, and the same box then goes
# unanswered: with no terminal and no display nobody can answer it, so it ends
# as a box that cannot be shown (255) instead of waiting for nobody.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release

bin=$PWD/build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OS2_NAMESPACE=$work/namespace OS2_RECORD=$work/record XDG_CONFIG_HOME=$work/config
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
rc=0; timeout 30 "${box[@]}" </dev/null 2>/dev/null || rc=$?
echo "The box ended with $rc: $([ $rc -eq 255 ] && echo "unanswered, since nobody is at a terminal to answer it" || echo "unexpected")."

echo
echo "== What the desktop recorded (message boxes and alarms)"
cat "$OS2_RECORD"
