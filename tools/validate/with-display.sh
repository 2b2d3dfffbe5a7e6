#!/usr/bin/env bash
# Runs a command on a private virtual display with a window manager, as a
# desktop would: the framework's windows need the manager's properties.
# Usage: with-display.sh COMMAND [ARGS...]
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    "$@"
    status=$?
    kill $wm 2>/dev/null || true
    exit $status' with-display "$@"
