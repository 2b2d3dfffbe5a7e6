#!/bin/sh
# Opens the Standalone on the current display (run it under xvfb-run), takes a
# screenshot of its window and compares the editor in it with the headless
# snapshot of the same (default) state.
#   window-vs-snapshot.sh STANDALONE QOR-RENDER
set -eu
app=$1
render=$2
work=$(mktemp -d)
export HOME="$work"   # fresh settings: the default state, no stored window
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
"$app" >/dev/null 2>&1 &
pid=$!
sleep 5
id=$(xwininfo -root -tree | awk '/"QO-R"/ { print $1; exit }')
[ -n "$id" ] || { echo "no QO-R window"; exit 1; }
xwd -id "$id" -silent > "$work/window.xwd"
"$render" --snapshot "$work/snapshot.png" -q
convert "$work/snapshot.png" ppm:- > "$work/snapshot.ppm"
python3 "$(dirname "$0")/compare-window.py" "$work/window.xwd" "$work/snapshot.ppm"
