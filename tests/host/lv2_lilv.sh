#!/usr/bin/env bash
# The built LV2 bundle as lilv's own tools see it. Usage: lv2_lilv.sh <folder holding MorvaneZR.lv2> <plug-in URI>
set -euo pipefail
lv2_dir="$1"
uri="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LV2_PATH="$lv2_dir"

source "$(dirname "$0")/checks.sh"

lv2info "$uri" > "$work/info.txt" 2>&1 || true
check "lv2info describes the plug-in" "grep -q 'Morvane ZR Vavi Zuvurir Free Demo' '$work/info.txt'"
controls=$(grep -c 'lv2core#ControlPort' "$work/info.txt" || true)
check "control ports listed ($controls)" "[ '$controls' -ge 1 ]"
check "latency port listed" "grep -q 'Has latency:       yes' '$work/info.txt'"
# An empty IRI would read as a path into the bundle.
check "maintainer's mailbox is a mailto: address" "grep -Eq 'Author Email: +mailto:' '$work/info.txt'"
check "maintainer's homepage is a web address" "grep -Eq 'Author Homepage: +https://' '$work/info.txt'"
# The host parameters travel as patch messages; the bundle's data declares them.
params=$(grep -c 'a lv2:Parameter' "$lv2_dir/MorvaneZR.lv2/dsp.ttl" || true)
check "138 parameters declared ($params)" "[ '$params' -eq 138 ]"

report
