#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, for checks that open plug-in windows.
# Usage: with_xvfb.sh <command> [arguments...]
# JUCE looks up the window manager's atoms only when they exist, and X ends a program that names
# one that does not. With no window manager here they are interned first, on a server started
# with -noreset so that they outlive the client that made them.
set -euo pipefail

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1200x24 -noreset -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT

# Xvfb writes the display number it chose once it accepts clients.
for _ in $(seq 600); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
number=$(head -n 1 "$display_file")
if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$number"

atoms=(WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING
    _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO _NET_WM_STATE
    _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN _NET_FRAME_EXTENTS _NET_WM_ALLOWED_ACTIONS
    _MOTIF_WM_HINTS)
# Setting an atom-valued property on the root window interns the atom it names.
for atom in "${atoms[@]}"; do
    xprop -root -f _MORVANE_WM_ATOM 32a -set _MORVANE_WM_ATOM "$atom"
done
xprop -root -remove _MORVANE_WM_ATOM

"$@"
