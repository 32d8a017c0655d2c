#!/usr/bin/env bash
# Runs tests that open the plug-in's window with HOME set to a new, empty folder (the desktop's own
# folders under it), and fails when anything is left in it: the tests keep a home of their own.
set -euo pipefail
binary="$1"
filter="$2"
home="$(mktemp -d -t morvane-user-home.XXXXXX)"
trap 'rm -rf "$home"' EXIT

env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$home" \
    "$binary" --gtest_filter="$filter" --gtest_brief=1

left="$(find "$home" -mindepth 1)"
if [ -n "$left" ]; then
    echo "The tests wrote into the home folder:"
    echo "$left"
    exit 1
fi
echo "Nothing was written into the home folder."
