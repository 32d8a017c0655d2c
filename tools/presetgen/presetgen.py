#!/usr/bin/env python3
"""Writes the factory presets: presets.json, one XML file per preset and EmbeddedFiles.cmake.

The output is a pure function of this file: values come from a hash of the preset number and
the field, never from a clock or the platform, so the committed files can be checked against a
fresh run (--check).

    presetgen.py --out resources/presets      write the files
    presetgen.py --check resources/presets    exit 1 when the folder differs from a fresh run
"""

import argparse
import os
import sys

# The display names in list order; the number makes each unique.
NAMES = (
    "001 Intense Sway Shake",
    "002 Intense Sway Rumble",
    "003 Massive Thunder Shake",
    "004 Deep Sweep Thunder",
    "005 Triangle Flutter Quake Vorex",
    "006 Sine Wave Rumble",
    "007 Thick Sweep Rumble Vorex",
    "008 Intense Quake Shimmer",
    "009 Sub Shimmer Vorex",
    "010 Square Pulse Drift Roll",
    "011 Heavy Flutter Quake",
    "012 Thick Drift Shake",
    "013 Gentle Grind Shake",
    "014 Rich Flutter Thunder",
    "015 Clean Pulse Wob Quake",
    "016 Intense Drift Roll",
    "017 Heavy Sweep Growl",
    "018 Deep Flutter Grind",
    "019 Full Sway Thunder",
    "020 Clean Pulse Wobble Grind",
    "021 Sub Flutter Roll",
    "022 Massive Roll Bounce",
    "023 Heavy Wob Shimmer",
    "024 Massive Drift Tremble Vorex",
    "025 Deep Stack Sweep",
    "026 Dual Flutter Grind Warm",
    "027 Layered Sweep Bounce",
    "028 Dual Stack",
    "029 Pure Pulse Flutter Quake",
    "030 Soft Wob Tremble",
    "031 Layered Roll",
    "032 Intense Flutter Shake",
    "033 Deep Vibrato",
    "034 Intense Drift Quake Vintage",
    "035 Layered Sweep Rumble",
    "036 Massive Flutter Growl Warm",
    "037 Dual Thunder Rattle Analog",
    "038 Dual",
    "039 Clean Flutter Quake",
    "040 Massive",
    "041 Deep Drift",
    "042 Layered Sway Growl",
    "043 Massive Drift Grind Warm",
    "044 Intense Sway Growl",
    "045 Massive",
    "046 Massive Wob",
    "047 Saw Pulse Wob Bounce",
    "048 Deep Flutter Rumble",
    "049 Massive Roll Bounce",
    "050 Intense Wobble Roll",
    "051 Massive Drift Roll",
    "052 Rich Rattle",
    "053 Dual Flutter Quake",
    "054 Thick Drift Thunder",
    "055 Massive Wobble Vibrato",
    "056 Intense Bounce Vintage",
    "057 Massive Flutter Quake",
    "058 Massive Shimmer",
    "059 Dual Rattle Warm",
    "060 Gentle Sway Grind",
    "061 Intense Thunder",
    "062 Layered Wobble Thunder",
    "063 Pure Flutter Thunder",
    "064 Layered Flutter Shimmer",
    "065 Triangle Wave Wob Rumble",
    "066 Full Wob Grind",
    "067 Heavy Quake Tremble",
    "068 Rich Drift Quake",
    "069 Deep Sweep Roll Analog",
    "070 Clean Pulse Shimmer",
    "071 Pure Drift Tremble",
    "072 Heavy Drift Quake",
    "073 Rich Flutter Tremble Warm",
    "074 Massive Drift Grind",
    "075 Thick Growl Vibrato",
    "076 Intense Roll Shake",
    "077 Deep Grind Shimmer",
    "078 Thick Wob Roll",
    "079 Sine Growl",
    "080 Pure Quake Tremble",
    "081 Sine Pulse Wob Tremble",
    "082 Square Wave Flutter Quake",
    "083 Deep Sweep Thunder",
    "084 Dual Sway Grind",
    "085 Heavy Drift Grind",
    "086 Sub Stack Drift Roll",
    "087 Heavy Sway Tremble",
    "088 Dual Sway Rumble",
    "089 Massive Shimmer Vorex",
    "090 Full Drift",
    "091 Rich Growl",
    "092 Heavy Growl Shake",
    "093 Clean Roll Bounce",
    "094 Thick Flutter Quake",
    "095 Thick Flutter Bounce",
    "096 Intense Wob Grind",
    "097 Massive Drift Quake Analog",
    "098 Sub Flutter Quake",
    "099 Deep Sweep Grind",
    "100 Deep Sweep Bounce Vintage",
    "101 Pure Vibrato",
    "102 Deep Flutter Growl",
    "103 Rich Sway Tremble",
    "104 Deep Rattle",
    "105 Full Wobble",
    "106 Clean Flutter",
    "107 Heavy Sway Vibrato",
    "108 Deep Sway Rumble",
    "109 Layered Drift Vibrato",
    "110 Pure Thunder Rattle",
    "111 Sine Wave Rumble Vibrato",
    "112 Rich Wobble Shimmer",
    "113 Sub Drift Thunder",
    "114 Deep Thunder",
    "115 Thick Rumble",
    "116 Intense Grind Shake",
    "117 Sine Pulse Tremble",
    "118 Clean Pulse Quake Vibrato",
    "119 Rich Thunder Shimmer",
    "120 Saw Wave Vibrato",
    "121 Dual Wob Bounce",
    "122 Heavy Drift Rumble",
    "123 Heavy Wob Rattle",
    "124 Full Flutter Tremble",
    "125 Full Wobble Rumble",
    "126 Full Flutter Growl",
    "127 Deep Stack Sway Rumble",
    "128 Massive Grind Tremble Warm",
    "129 Deep",
    "130 Layered Wobble Quake Warm",
    "131 Triangle Pulse Drift Roll",
    "132 Heavy Flutter Quake",
    "133 Dual Drift Roll Vintage",
    "134 Deep Growl Tremble Vintage",
    "135 Massive Flutter Rattle",
    "136 Dual Rumble Bounce",
    "137 Thick Quake",
    "138 Deep Flutter Rumble",
    "139 Deep Stack Grind Shake",
    "140 Sine Sweep Thunder",
    "141 Thick Sweep Roll",
    "142 Gentle Wobble Quake Vintage",
    "143 Massive Flutter Rumble",
    "144 Intense Rattle",
    "145 Deep Drift Rumble Warm",
    "146 Rich Wobble Quake",
    "147 Deep Flutter Growl",
    "148 Thick Sweep Tremble",
    "149 Thick Drift",
    "150 Heavy Wob Quake",
    "151 Sub Stack Wobble Quake",
    "152 Rich Sweep Rumble",
    "153 Folded Pulse Wobble",
    "154 Pure Sweep Quake",
    "155 Rich Flutter Rumble",
    "156 Intense Wobble Thunder",
    "157 Rich Roll Tremble",
    "158 Massive Wob Vintage",
    "159 Dual Stack Sweep Thunder",
    "160 Intense Sway Thunder",
    "161 Thick Sweep Thunder",
    "162 Heavy Sway Rumble",
    "163 Deep Drift Roll Vorex",
    "164 Folded Sweep Thunder",
    "165 Thick Sweep Vibrato",
    "166 Sine Pulse Wob Vibrato",
    "167 Heavy Sweep Growl",
    "168 Dual Shake",
    "169 Heavy Flutter Growl",
    "170 Intense Flutter Grind",
    "171 Deep Sway Growl Warm",
    "172 Layered Flutter Growl Analog",
    "173 Massive Flutter Thunder",
    "174 Thick Wob Thunder",
    "175 Rich Thunder Shimmer Analog",
    "176 Heavy Drift Quake",
    "177 Triangle Pulse Flutter Thunder",
    "178 Intense Growl Vibrato",
    "179 Sine Wobble Quake",
    "180 Layered Flutter Roll",
    "181 Light Sway Thunder",
    "182 Thick Wob Growl Analog",
    "183 Thick Flutter Grind Analog",
    "184 Deep Sweep Grind",
    "185 Deep Rattle",
    "186 Rich Wobble Rattle Warm",
    "187 Thick Sway Roll",
    "188 Deep Grind Bounce",
    "189 Thick Flutter Tremble",
    "190 Saw Wave Wob",
    "191 Sine Wob Grind",
    "192 Rich Flutter Grind",
    "193 Heavy Sway Bounce",
    "194 Light Sway Thunder",
    "195 Dual Stack Sway Roll",
    "196 Deep Wob Roll",
    "197 Thick Sweep Grind Vintage",
    "198 Layered Sway Thunder Warm",
    "199 Deep Drift Rattle",
    "200 Heavy Sway Thunder",
    "201 Intense Sway Growl",
    "202 Thick Sway Thunder",
    "203 Dual Stack Wobble Thunder",
    "204 Dual Quake Shimmer",
    "205 Massive Wob",
    "206 Rich Rumble Vorex",
    "207 Layered Sweep Roll",
    "208 Subtle Sweep Roll",
    "209 Clean Pulse Wob Roll",
    "210 Thick Flutter Thunder",
    "211 Deep Drift Grind",
    "212 Rich Sway Quake",
    "213 Saw Drift Bounce",
    "214 Deep Stack Sway Thunder",
    "215 Rich Flutter",
    "216 Thick Flutter Growl Vintage",
    "217 Intense Flutter Quake",
    "218 Deep Sway Rumble",
    "219 Sine Pulse Sway Bounce",
    "220 Deep Wob Grind Analog",
    "221 Dual Sweep Bounce",
    "222 Rich Roll Shimmer",
    "223 Thick Flutter Roll",
    "224 Rich Wobble Growl",
    "225 Pure Wave Wobble Analog",
    "226 Intense Grind Shake",
    "227 Heavy Wob Shake",
    "228 Deep Flutter Rumble",
    "229 Pure Pulse Drift Thunder",
    "230 Intense Wob Bounce",
    "231 Intense Grind Shake",
    "232 Intense Grind Rattle Warm",
    "233 Full Sway Growl",
    "234 Clean Pulse Sweep Bounce",
    "235 Deep Sway Roll",
    "236 Deep Wobble Rumble",
    "237 Intense Flutter Quake",
    "238 Deep Thunder Vibrato",
    "239 Intense Rumble Shake",
    "240 Thick Flutter Grind Analog",
    "241 Sine Growl Bounce",
    "242 Deep Shimmer",
    "243 Deep Sweep Rumble",
    "244 Pure Pulse Thunder Vibrato",
    "245 Thick Sway Quake",
    "246 Massive Roll Shimmer Analog",
    "247 Layered Drift Grind",
    "248 Sub Stack Flutter Rumble",
    "249 Dual Drift Rumble Vintage",
    "250 Deep Sway Shake",
)


# Every factory preset stores these 44 parameters and no others.
STORED_IDS = sorted(
    ["analog", "bypass", "input", "mix", "monoFreq", "output", "oversample", "pageNum", "phase", "quality",
     "bassStackIn", "bassStackMix", "bassStackOct", "bassStackOut", "bassStackQuality", "bassStackSolo",
     "subEngineIn", "subEngineMix", "subEngineOut", "subEngineQuality", "subEngineSolo", "subEngineSpd",
     "subEngineWave"]
    + [m + s for m in ("wobbler", "rumbler", "shaker")
       for s in ("Depth", "In", "Mix", "MonoSplit", "Out", "Quality", "Rate")])

# Values every preset shares, in the parameters' own units.
CONSTANTS = {"bypass": 0, "input": 0, "output": 0, "mix": 100, "oversample": 0, "quality": 0, "pageNum": 1,
             "bassStackSolo": 0, "subEngineSolo": 0,
             "wobblerMonoSplit": 1, "rumblerMonoSplit": 1, "shakerMonoSplit": 1}
for _module in ("bassStack", "subEngine", "wobbler", "rumbler", "shaker"):
    for _control in ("In", "Out", "Quality"):
        CONSTANTS[_module + _control] = 0

# The first preset is the one users meet first; its sound was tuned by ear, not drawn.
FIRST_PRESET = {"analog": 0, "bassStackMix": 86.1, "bassStackOct": 1, "monoFreq": 134.4, "phase": 0,
                "rumblerDepth": 3.7, "rumblerMix": 9.2, "rumblerRate": 3.47,
                "shakerDepth": 14.5, "shakerMix": 30.2, "shakerRate": 12.42,
                "subEngineMix": 53.1, "subEngineSpd": 12.5, "subEngineWave": 0,
                "wobblerDepth": 52.6, "wobblerMix": 61.0, "wobblerRate": 0.82}

# Limits of the drawn values (tenths, or hundredths for rates), inside the parameters' ranges.
BASS_MIX = (2, 995)
MONO_FREQ = (809, 2487)
SUB_MIX = (0, 997)
SUB_SPEED = (52, 1987)
DEPTH_MIX = (3, 1000)
RATE = (5, 1997)

# Sub Engine wave index of the words that name a shape.
WAVE_WORDS = {"Sine": 0, "Pure": 0, "Clean": 0, "Folded": 1, "Triangle": 2, "Square": 3, "Saw": 4}

# Character words: (Bass Stack mix, Sub Engine mix, glide ms, mono split Hz, modulation scale),
# each range in tenths except the scale (percent), and the octave choices.
HEAVY = dict(bass=(550, 950), sub=(350, 800), glide=(100, 800), mono=(1000, 1800), scale=100, octaves=(1, 1, 2))
LAYERED = dict(bass=(500, 850), sub=(450, 800), glide=(150, 900), mono=(1100, 1900), scale=90, octaves=(2,))
SHAPED = dict(bass=(150, 550), sub=(550, 950), glide=(52, 400), mono=(1200, 2000), scale=85, octaves=(0, 0, 1))
SUB = dict(bass=(200, 500), sub=(700, 997), glide=(80, 600), mono=(809, 1200), scale=80, octaves=(1,))
SOFT = dict(bass=(150, 450), sub=(50, 350), glide=(800, 1987), mono=(1500, 2487), scale=45, octaves=(0,))
CHARACTER = {
    "Deep": HEAVY, "Massive": HEAVY, "Heavy": HEAVY, "Thick": HEAVY, "Intense": HEAVY, "Full": HEAVY,
    "Rich": HEAVY, "Dual": LAYERED, "Layered": LAYERED, "Sine": SHAPED, "Pure": SHAPED, "Clean": SHAPED,
    "Folded": SHAPED, "Triangle": SHAPED, "Square": SHAPED, "Saw": SHAPED, "Sub": SUB,
    "Gentle": SOFT, "Soft": SOFT, "Light": SOFT, "Subtle": SOFT,
}

# Motion words: the modulation module they drive, its rate range (hundredths of a hertz) and its
# depth range (tenths of a percent). Slow swells go to the Wobbler, low rolls and growls to the
# Rumbler, fast trembles to the Shaker.
MOTION = {
    "Sway": ("wobbler", (40, 150), (400, 800)),
    "Sweep": ("wobbler", (10, 60), (500, 900)),
    "Drift": ("wobbler", (5, 30), (300, 700)),
    "Wob": ("wobbler", (200, 500), (600, 1000)),
    "Wobble": ("wobbler", (150, 400), (550, 950)),
    "Pulse": ("wobbler", (400, 800), (700, 1000)),
    "Thunder": ("rumbler", (50, 200), (600, 1000)),
    "Quake": ("rumbler", (100, 300), (700, 1000)),
    "Rumble": ("rumbler", (200, 500), (400, 800)),
    "Roll": ("rumbler", (80, 250), (400, 800)),
    "Growl": ("rumbler", (500, 900), (500, 900)),
    "Grind": ("rumbler", (800, 1400), (600, 1000)),
    "Shake": ("shaker", (800, 1400), (100, 700)),
    "Rattle": ("shaker", (1200, 1997), (400, 800)),
    "Shimmer": ("shaker", (1400, 1997), (200, 500)),
    "Bounce": ("shaker", (200, 500), (400, 800)),
    "Flutter": ("shaker", (600, 1200), (200, 600)),
    "Tremble": ("shaker", (500, 900), (300, 700)),
    "Vibrato": ("shaker", (500, 700), (100, 350)),
}

# Colour words: the analog stage for the warm ones, the flipped phase for Vorex.
ANALOG_WORDS = ("Warm", "Analog", "Vintage")
PHASE_WORDS = ("Vorex",)

MODULES = ("wobbler", "rumbler", "shaker")
MASK64 = (1 << 64) - 1


def mix64(x):
    """A splitmix64 step: a well-spread 64-bit hash of x."""
    x = (x + 0x9E3779B97F4A7C15) & MASK64
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & MASK64
    return x ^ (x >> 31)


def draw(number, field, low, high):
    """An integer in [low, high] fixed by the preset number and the field's name."""
    h = mix64(number)
    for ch in field.encode("ascii"):
        h = mix64(h ^ ch)
    return low + h % (high - low + 1)


def clamp(v, limits):
    return max(limits[0], min(limits[1], v))


def preset_values(number, name):
    """The 17 varying values of preset `number` (1-based), in the parameters' units."""
    if number == 1:
        return dict(FIRST_PRESET)

    words = name.split()[1:]
    character = CHARACTER[words[0]]
    v = {}
    v["analog"] = 1 if any(w in ANALOG_WORDS for w in words) else 0
    v["phase"] = 1 if any(w in PHASE_WORDS for w in words) else 0
    v["subEngineWave"] = next((WAVE_WORDS[w] for w in words if w in WAVE_WORDS), 0)

    octaves = (2,) if "Stack" in words else character["octaves"]
    v["bassStackOct"] = octaves[draw(number, "oct", 0, len(octaves) - 1)]

    bass = draw(number, "bassMix", *character["bass"])
    if "Stack" in words:
        bass += 150
    sub = draw(number, "subMix", *character["sub"])
    if "Wave" in words:
        sub += 100
    v["bassStackMix"] = clamp(bass, BASS_MIX) / 10
    v["subEngineMix"] = clamp(sub, SUB_MIX) / 10
    v["subEngineSpd"] = clamp(draw(number, "glide", *character["glide"]), SUB_SPEED) / 10

    mono = draw(number, "mono", *character["mono"])
    if "Warm" in words:
        mono -= 150  # a warm preset keeps more of the low mid untouched
    v["monoFreq"] = clamp(mono, MONO_FREQ) / 10

    # The first word naming a module sets its motion; a later one for the same module adds to its mix.
    claimed = {}
    extra = {m: 0 for m in MODULES}
    for w in words:
        if w in MOTION:
            module = MOTION[w][0]
            if module in claimed:
                extra[module] += 100
            else:
                claimed[module] = w

    slow = 0.8 if "Vintage" in words else 1.0
    scale = character["scale"]
    for module in MODULES:
        if module in claimed:
            _, rates, depths = MOTION[claimed[module]]
            rate = draw(number, module + "Rate", *rates) * slow
            depth = draw(number, module + "Depth", *depths)
            mix = draw(number, module + "Mix", 400, 900) * scale // 100 + extra[module]
        else:
            # A module the name does not mention idles in the background.
            rate = draw(number, module + "Rate", 20, 600)
            depth = draw(number, module + "Depth", 100, 400)
            mix = draw(number, module + "Mix", 3, 150)
        v[module + "Rate"] = clamp(int(round(rate)), RATE) / 100
        v[module + "Depth"] = clamp(depth, DEPTH_MIX) / 10
        v[module + "Mix"] = clamp(int(mix), DEPTH_MIX) / 10
    return v


def format_value(identifier, value):
    if identifier.endswith("Rate"):
        return "%.2f" % value
    return "%.1f" % value


def preset_xml(number, name):
    values = dict(CONSTANTS)
    values.update(preset_values(number, name))
    assert sorted(values) == STORED_IDS, name
    lines = ['<?xml version="1.0"?>', "<PARAMS>"]
    lines += ['  <PARAM id="%s" value="%s"/>' % (i, format_value(i, values[i])) for i in STORED_IDS]
    lines.append("</PARAMS>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def file_name(name):
    return name.replace(" ", "_") + ".xml"


def presets_json():
    # Written by hand rather than with the json module so the bytes never depend on its version.
    out = ["["]
    for index, name in enumerate(NAMES):
        out += ["  {",
                '    "index": %d,' % index,
                '    "name": "%s",' % name,
                '    "filename": "%s"' % file_name(name),
                "  }" + ("," if index < len(NAMES) - 1 else "")]
    out.append("]")
    return "\r\n".join(out).encode("utf-8")


def embedded_files_cmake():
    lines = ["# Written by tools/presetgen/presetgen.py: the embedded files in table order.",
             "set(MORVANE_EMBEDDED_FILES",
             "    ${CMAKE_CURRENT_LIST_DIR}/presets.json"]
    lines += ["    ${CMAKE_CURRENT_LIST_DIR}/%s" % file_name(n) for n in NAMES]
    lines.append(")")
    return ("\n".join(lines) + "\n").encode("utf-8")


def all_files():
    files = {"presets.json": presets_json(), "EmbeddedFiles.cmake": embedded_files_cmake()}
    for number, name in enumerate(NAMES, start=1):
        files[file_name(name)] = preset_xml(number, name)
    return files


def check(folder, files):
    problems = []
    for name, data in files.items():
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            problems.append("missing: " + name)
            continue
        with open(path, "rb") as f:
            if f.read() != data:
                problems.append("differs: " + name)
    expected = set(files)
    for name in sorted(os.listdir(folder)):
        if name not in expected:
            problems.append("not generated: " + name)
    for p in problems:
        print(p, file=sys.stderr)
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--out", help="folder to write the files into")
    group.add_argument("--check", help="folder to compare with a fresh run")
    args = parser.parse_args()

    assert len(NAMES) == 250 and len(set(NAMES)) == 250
    files = all_files()
    if args.check:
        return 0 if check(args.check, files) else 1

    os.makedirs(args.out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
