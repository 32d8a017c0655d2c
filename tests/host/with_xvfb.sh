#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, for checks that open plug-in windows.
# Usage: with_xvfb.sh <command> [arguments...]
# JUCE looks up the window manager's atoms only when they exist, and X ends a program that names
# one that does not. With no window manager here they are interned first, on a server started
# with -noreset so that they outlive the client that made them.
set -euo pipefail

# Never display 0: JUCE connects every process without a DISPLAY to ":0.0", so a server there
# would be shared with every other test running at the same time, and each of them would die with
# it when this one ends. Each attempt takes a free number of 100 and up; a taken one makes Xvfb
# exit at once, and the next number is tried.
display_file=$(mktemp)
xvfb_pid=""
trap 'if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi; rm -f "$display_file"' EXIT
number=""
for candidate in $(shuf -i 100-999 -n 40); do
    : > "$display_file"
    Xvfb ":$candidate" -displayfd 3 -screen 0 1920x1200x24 -noreset -nolisten tcp 3>"$display_file" 2>/dev/null &
    xvfb_pid=$!
    # Xvfb writes the display number once it accepts clients, or exits when the number is taken.
    for _ in $(seq 600); do
        [ -s "$display_file" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -s "$display_file" ]; then
        number=$(head -n 1 "$display_file")
        break
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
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
