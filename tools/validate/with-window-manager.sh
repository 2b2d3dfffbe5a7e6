#!/bin/sh
# Runs a command on the current (virtual) display with a small window manager
# beside it: the framework's windows expect one to answer for their hints.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$@"
status=$?
kill "$wm" 2>/dev/null
exit "$status"
