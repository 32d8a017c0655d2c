#!/usr/bin/env bash
# The stepped parameters' scale points in the built LV2 bundle, as an LV2 host builds its menus
# from them (read with lilv through our file host).
#   bundle: every parameter with scale points has one per step, from its minimum to its maximum,
#           each labelled with the step's text: the table below.
#   host:   choosing each point of the parameters with more than two steps, as a host's menu does
#           (sending the point's value), selects the step its label names: read back from the
#           state the plug-in saves and, for "oversample", from the latency it reports.
# Usage: lv2_scale_points.sh bundle|host <MorvaneLv2FileHost> <folder holding MorvaneZR.lv2> <plug-in URI>
set -euo pipefail
mode="$1"
host="$2"
export LV2_PATH="$(realpath "$3")"
uri="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/checks.sh"

# Every choice and switch with its steps' texts in step order; a step's value is its position.
steps=(
    "quality|Fast|High"
    "phase|Off|On"
    "oversample|Off|2x|4x|8x"
    "analog|Off|On"
    "bypass|Off|On"
    "bassStackOct|-1|-2|-1 & -2"
    "bassStackQuality|Fast|High"
    "bassStackSolo|Off|On"
    "subEngineQuality|Fast|High"
    "subEngineWave|Sine|Wavefolded Sine|Triangle|Low-passed Square|Low-passed Saw"
    "subEngineSolo|Off|On"
    "wobblerQuality|Fast|High"
    "wobblerMonoSplit|Off|On"
    "rumblerQuality|Fast|High"
    "rumblerMonoSplit|Off|On"
    "shakerQuality|Fast|High"
    "shakerMonoSplit|Off|On"
    "phasedMonoSplit|Off|On"
    "balanceHP|Off|On"
    "balanceLP|Off|On"
    "toneBassFreq|20 Hz|30 Hz|40 Hz|60 Hz|85 Hz|120 Hz"
    "toneHighFreq|4.5 kHz|6.5 kHz|8 kHz|9.5 kHz|12 kHz|15 kHz"
    "degradeSmooth|Off|On"
    "tapeType|Type A|Type B|Type C"
    "widthBassMono|Off|On"
    "fetCompRatio|4:1|8:1|12:1|20:1"
    "limitCurve|Hard|Soft 1|Soft 2|Soft 3|Soft 4"
)

if [ "$mode" = bundle ]; then
    # One line per parameter with scale points: identifier, minimum, maximum, then value and label
    # of each point in order of value, separated by tabs.
    "$host" "$uri" --scale-points > "$work/points.txt"
    listed=$(wc -l < "$work/points.txt")
    check "27 parameters have scale points ($listed)" "[ '$listed' -eq 27 ]"

    # Whatever the parameter: the first point at its minimum, the last at its maximum.
    while IFS=$'\t' read -r -a fields; do
        first="${fields[3]}"
        last="${fields[${#fields[@]} - 2]}"
        check "${fields[0]}: points span ${fields[1]} to ${fields[2]} (from $first to $last)" \
            "[ '$first' = '${fields[1]}' ] && [ '$last' = '${fields[2]}' ]"
    done < "$work/points.txt"

    for row in "${steps[@]}"; do
        IFS='|' read -r -a labels <<< "$row"
        id="${labels[0]}"
        expected="$id"$'\t'"0"$'\t'"$(( ${#labels[@]} - 2 ))"
        for (( step = 0; step < ${#labels[@]} - 1; step++ )); do
            expected+=$'\t'"$step"$'\t'"${labels[step + 1]}"
        done
        actual=$(grep -P "^$id\t" "$work/points.txt" || true)
        check "$id: a point per step at the step's value with its text (${actual//$'\t'/ | })" \
            "[ \"\$actual\" = \"\$expected\" ]"
    done
elif [ "$mode" = host ]; then
    sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/silence.wav" trim 0 0.05
    # The value the saved state holds for a parameter (the index of a choice).
    saved() { grep -o "<PARAM id=\"$1\" value=\"[^\"]*\"" "$work/state.xml" | sed 's/.*value="\([^"]*\)"/\1/'; }

    declare -A latency_of
    for row in "${steps[@]}"; do
        IFS='|' read -r -a labels <<< "$row"
        id="${labels[0]}"
        [ "${#labels[@]}" -gt 3 ] || continue
        for (( step = 0; step < ${#labels[@]} - 1; step++ )); do
            label="${labels[step + 1]}"
            rm -f "$work/state.xml"
            latency=$("$host" "$uri" "$work/silence.wav" "$work/out.wav" --choose "$id=$label" \
                --state-out "$work/state.xml" | awk '/^latency/ { print $2 }')
            value=$(saved "$id" || true)
            check "$id: choosing \"$label\" selects step $step (saved ${value:-nothing})" \
                "awk -v v='${value:-none}' -v s='$step' 'BEGIN { exit !(v == s + 0) }'"
            if [ "$id" = oversample ]; then
                latency_of["$label"]="$latency"
                wanted=$("$host" "$uri" "$work/silence.wav" "$work/out.wav" --set "oversample=$step" \
                    | awk '/^latency/ { print $2 }')
                check "oversample: \"$label\" reports the latency of step $step ($latency, step $step: $wanted)" \
                    "[ -n '$latency' ] && [ '$latency' = '$wanted' ]"
            fi
        done
    done
    distinct=$(printf '%s\n' "${latency_of[@]}" | sort -u | wc -l)
    check "oversample: its four steps report four latencies (${latency_of[*]})" "[ '$distinct' -eq 4 ]"
else
    echo "usage: lv2_scale_points.sh bundle|host <host> <lv2 folder> <uri>"
    exit 2
fi

report
