#!/usr/bin/env bash
# The built LV2 rendering generated sound files in a real LV2 host (our lilv-based file host):
# output finite, level kept at the defaults, the impulse at the latency the plug-in reports, with
# and without oversampling, and finite output with every module on.
# Usage: lv2_file.sh <MorvaneLv2FileHost> <folder holding MorvaneZR.lv2> <plug-in URI>
set -euo pipefail
host="$1"
export LV2_PATH="$(realpath "$2")"
uri="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rate=48000

source "$(dirname "$0")/checks.sh"

# Samples of a float WAV as text, one frame of two channels per line.
frames() { sox "$1" -t raw -e floating-point -b 32 - | od -An -v -f -w8; }
# Both read to the end: stopping early would break the pipe and, under pipefail, the answer.
all_finite() { [ "$(frames "$1" | awk '/nan|inf/ { n++ } END { print n + 0 }')" = 0 ]; }
# RMS past the first half second, where any latency has passed.
rms_of() { sox "$1" -n trim 0.5 stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
# Index of the first frame whose left sample exceeds half scale (the impulse is 0.9).
arrival() { frames "$1" | awk 'at == "" && ($1 > 0.5 || $1 < -0.5) { at = NR - 1 } END { print at }'; }

sox -n -r $rate -c 2 -b 32 -e floating-point "$work/sine.wav" synth 2 sine 1000 vol 0.5
sox -n -r $rate -c 2 -b 32 -e floating-point "$work/noise.wav" synth 2 whitenoise vol 0.7
{ printf '\x66\x66\x66\x3f\x66\x66\x66\x3f'; head -c $((8 * (rate - 1))) /dev/zero; } > "$work/impulse.raw"
sox -t raw -r $rate -e floating-point -b 32 -c 2 "$work/impulse.raw" "$work/impulse.wav"

# Defaults: the input, DC-blocked, at its level.
"$host" "$uri" "$work/sine.wav" "$work/sine-out.wav" --block 512 > "$work/sine.txt"
check "defaults: finite output" "all_finite '$work/sine-out.wav'"
in_rms=$(rms_of "$work/sine.wav")
out_rms=$(rms_of "$work/sine-out.wav")
check "defaults: level kept (in $in_rms, out $out_rms RMS)" \
    "awk -v a='$in_rms' -v b='$out_rms' 'BEGIN { d = 20 * log(b / a) / log(10); exit !(d > -0.2 && d < 0.2) }'"

for oversample in 0 3; do
    for block in 64 1024; do
        name="oversample order $oversample, block $block"
        latency=$("$host" "$uri" "$work/impulse.wav" "$work/impulse-out.wav" --block $block --set oversample=$oversample | awk '/^latency/ { print $2 }')
        peak=$(arrival "$work/impulse-out.wav")
        # The oversampling filters spread the impulse; its first half-scale sample is at most one late.
        check "$name: impulse arrives at the reported latency $latency (at ${peak:-never})" \
            "[ -n '$peak' ] && [ '$peak' -ge '$latency' ] && [ '$peak' -le \$(( $latency + 1 )) ]"
        if [ "$oversample" = 3 ]; then
            check "$name: oversampling reports a latency ($latency)" "[ '$latency' -gt 0 ]"
        fi
    done
done

# Every module on, oversampling 8x: noise stays finite and audible.
every_module=()
for prefix in bassStack subEngine wobbler rumbler shaker enhance phased warmth balance tone excite bitcrush \
    degrade tape oddSat evenSat width loPass loShelf loBand fetComp optoComp limit; do
    every_module+=(--set "${prefix}Mix=100")
done
for oversample in 0 3; do
    "$host" "$uri" "$work/noise.wav" "$work/noise-out.wav" --block 256 --set oversample=$oversample "${every_module[@]}" > /dev/null
    rms=$(rms_of "$work/noise-out.wav")
    check "every module on, oversample order $oversample: finite output" "all_finite '$work/noise-out.wav'"
    check "every module on, oversample order $oversample: audible output ($rms RMS)" \
        "awk -v r='$rms' 'BEGIN { exit !(r > 0.001) }'"
done

report
