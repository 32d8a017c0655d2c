#!/usr/bin/env bash
# Debian's lv2_validate (lv2-dev, with sord_validate from sordi) on the built LV2 bundle's data.
# Usage: lv2_validate.sh <folder holding MorvaneZR.lv2>
#
# Every error must be one that JUCE's LV2 generator writes whatever a plug-in's settings; those
# are listed below and tolerated, anything else fails. What it would take to remove each:
#   - "lv2:portProperty" (lv2:enumeration, lv2:toggled) on the lv2:Parameter of every choice and
#     switch: the property's domain is lv2:Port. The generator would have to leave it out for
#     parameters (their lv2:scalePoint list already names the steps).
#   - "doap:maintainer" and "doap:release" on the plug-in: their domain is doap:Project, which
#     the generator does not give the plug-in as a type ("a lv2:Plugin , doap:Project").
#   - ui:noUserResize in the UI's lv2:extensionData (it is a feature, not extension data) and
#     opts:interface in its lv2:optionalFeature (it is extension data, not a feature): the
#     generator writes both lists whatever the editor does.
#   - the preset's state property "<uri>:Program" is not declared anywhere: the generator would
#     have to declare it (an rdf:Property with an rdfs:label) beside the plug-in.
set -euo pipefail
bundle="$1/MorvaneZR.lv2"
uri_prefix='http://quarnel.example/plugins/morvane-zr'

command -v lv2_validate > /dev/null || { echo "FAIL lv2_validate not installed (lv2-dev, sordi)"; exit 1; }
[ -f "$bundle/manifest.ttl" ] || { echo "FAIL no bundle at $bundle"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lv2_validate "$bundle"/*.ttl > "$work/out.txt" 2>&1 || true

# Each finding is four lines: the message, then subject, predicate and object.
awk -v prefix="$uri_prefix" '
    function known(message, subject, predicate, object) {
        if (message ~ /Subject not in domain <http:\/\/lv2plug.in\/ns\/lv2core#Port>/ &&
            predicate == "http://lv2plug.in/ns/lv2core#portProperty" && index(subject, prefix ":") == 1 &&
            (object ~ /lv2core#(enumeration|toggled)$/))
            return "portProperty on a parameter"
        if (message ~ /Subject not in domain <http:\/\/usefulinc.com\/ns\/doap#Project>/ && subject == prefix &&
            predicate ~ /doap#(maintainer|release)$/)
            return "doap property on a plug-in that is not a doap:Project"
        if (message ~ /Object not in range <http:\/\/lv2plug.in\/ns\/lv2core#ExtensionData>/ &&
            subject == prefix ":UI" && object == "http://lv2plug.in/ns/extensions/ui#noUserResize")
            return "ui:noUserResize listed as extension data"
        if (message ~ /Object not in range <http:\/\/lv2plug.in\/ns\/lv2core#Feature>/ &&
            subject == prefix ":UI" && object == "http://lv2plug.in/ns/ext/options#interface")
            return "opts:interface listed as a feature"
        if ((message ~ /Use of undefined property/ || message ~ /has no label/) && predicate == prefix ":Program")
            return "undeclared preset state property Program"
        return ""
    }
    function finish(   kind) {
        kind = known(message, field[1], field[2], field[3])
        if (kind == "") { unknown++; print "FAIL " message " | " field[1] " | " field[2] " | " field[3] }
        else { count[kind]++ }
        pending = 0
    }
    # A finding is its message, then its subject, predicate and object on indented lines (some
    # messages have an empty line in between).
    /^(error|warning):/ {
        if (pending) finish()
        message = $0; n = 0; pending = 1; delete field
        next
    }
    pending && /^[ \t]+[^ \t]/ {
        sub(/^[ \t]+/, ""); field[++n] = $0
        if (n == 3) finish()
        next
    }
    /^Found [0-9]+ errors/ { summary = $0 }
    END {
        if (pending) finish()
        for (k in count) print "written by the JUCE generator: " count[k] " x " k
        if (summary == "" && unknown == 0) print "lv2_validate: no findings"
        else if (summary != "") print "lv2_validate: " summary
        if (unknown > 0) { print unknown " finding(s) not written by the JUCE generator"; exit 1 }
        print "PASS every finding is one the JUCE generator writes"
    }' "$work/out.txt"

# What lv2_validate does not look at: names and addresses hosts show.
fail=0
if grep -q 'foaf:mbox <>' "$bundle/dsp.ttl" || grep -q 'foaf:homepage <>' "$bundle/dsp.ttl"; then
    echo "FAIL an empty homepage or mailbox IRI (read as a path into the bundle)"; fail=1
fi
if grep -q 'rdfs:label ""' "$bundle/manifest.ttl"; then
    echo "FAIL a preset without a name"; fail=1
fi
[ "$fail" -eq 0 ] && echo "PASS homepage, mailbox and preset names are filled in"
exit "$fail"
