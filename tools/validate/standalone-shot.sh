#!/usr/bin/env bash
# Opens the Standalone on a virtual display, dumps the screen and checks that
# the editor in its real window looks like the headless snapshot of the same
# (default) state. Usage: standalone-shot.sh STANDALONE QOR-RENDER QOR-SHOT-COMPARE
set -euo pipefail
app=$1 render=$2 compare=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fresh home: no stored defaults or audio settings from anyone.
export HOME="$work"
"$render" --snapshot "$work/headless.png" >/dev/null
"$(dirname "$0")/with-display.sh" bash -c '
    app=$1 compare=$2 work=$3
    "$app" >"$work/app.log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        xwininfo -root -tree | grep -q "\"QO-R\"" && break
        sleep 0.1
    done
    sleep 2
    xwd -root -silent >"$work/screen.xwd"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    "$compare" "$work/screen.xwd" "$work/headless.png"' standalone "$app" "$compare" "$work"
