#pragma once

// The 138 host parameters in creation order (the host's parameter order). Each row is expanded
// by the includer, which defines MORVANE_FLOAT, MORVANE_INT, MORVANE_CHOICE and MORVANE_BOOL:
//   MORVANE_FLOAT  (identifier, display name, minimum, maximum, default)
//   MORVANE_INT    (identifier, display name, minimum, maximum, default)
//   MORVANE_CHOICE (identifier, display name, (choice texts...), default index)
//   MORVANE_BOOL   (identifier, display name, default)
// Hosts store automation against this order: never reorder, insert or remove rows.
#define MORVANE_PARAMETER_TABLE \
    MORVANE_INT (pageNum, "Page Num", 1, 7, 1) \
    MORVANE_FLOAT (input, "Input", -24, 24, 0) \
    MORVANE_FLOAT (output, "Output", -24, 24, 0) \
    MORVANE_FLOAT (mix, "Mix", 0, 100, 100) \
    MORVANE_FLOAT (monoFreq, "Mono Freq", 20, 500, 120) \
    MORVANE_CHOICE (quality, "Quality", ("Fast", "High"), 0) \
    MORVANE_BOOL (phase, "Phase", false) \
    MORVANE_CHOICE (oversample, "Oversample", ("Off", "2x", "4x", "8x"), 0) \
    MORVANE_CHOICE (analog, "Analog", ("Off", "On"), 0) \
    MORVANE_BOOL (bypass, "Bypass", false) \
    MORVANE_FLOAT (bassStackIn, "Bass Stack In", -24, 24, 0) \
    MORVANE_FLOAT (bassStackOut, "Bass Stack Out", -24, 24, 0) \
    MORVANE_CHOICE (bassStackOct, "Bass Stack Oct", ("-1", "-2", "-1 & -2"), 0) \
    MORVANE_FLOAT (bassStackMix, "Bass Stack Mix", 0, 100, 0) \
    MORVANE_CHOICE (bassStackQuality, "Bass Stack Quality", ("Fast", "High"), 0) \
    MORVANE_BOOL (bassStackSolo, "Bass Stack Solo", false) \
    MORVANE_FLOAT (subEngineIn, "Sub Engine In", -24, 24, 0) \
    MORVANE_FLOAT (subEngineOut, "Sub Engine Out", -24, 24, 0) \
    MORVANE_FLOAT (subEngineSpd, "Sub Engine Spd", 5, 200, 5) \
    MORVANE_FLOAT (subEngineMix, "Sub Engine Mix", 0, 100, 0) \
    MORVANE_CHOICE (subEngineQuality, "Sub Engine Quality", ("Fast", "High"), 0) \
    MORVANE_CHOICE (subEngineWave, "Sub Engine Wave", ("Sine", "Wavefolded Sine", "Triangle", "Low-passed Square", "Low-passed Saw"), 0) \
    MORVANE_BOOL (subEngineSolo, "Sub Engine Solo", false) \
    MORVANE_FLOAT (wobblerIn, "Wobbler In", -24, 24, 0) \
    MORVANE_FLOAT (wobblerOut, "Wobbler Out", -24, 24, 0) \
    MORVANE_FLOAT (wobblerRate, "Wobbler Rate", 0.02, 20, 3) \
    MORVANE_FLOAT (wobblerMix, "Wobbler Mix", 0, 100, 0) \
    MORVANE_CHOICE (wobblerQuality, "Wobbler Quality", ("Fast", "High"), 0) \
    MORVANE_BOOL (wobblerMonoSplit, "Wobbler Mono Split", true) \
    MORVANE_FLOAT (wobblerDepth, "Wobbler Depth", 0, 100, 100) \
    MORVANE_FLOAT (rumblerIn, "Rumbler In", -24, 24, 0) \
    MORVANE_FLOAT (rumblerOut, "Rumbler Out", -24, 24, 0) \
    MORVANE_FLOAT (rumblerRate, "Rumbler Rate", 0.02, 20, 3) \
    MORVANE_FLOAT (rumblerMix, "Rumbler Mix", 0, 100, 0) \
    MORVANE_CHOICE (rumblerQuality, "Rumbler Quality", ("Fast", "High"), 0) \
    MORVANE_BOOL (rumblerMonoSplit, "Rumbler Mono Split", true) \
    MORVANE_FLOAT (rumblerDepth, "Rumbler Depth", 0, 100, 100) \
    MORVANE_FLOAT (shakerIn, "Shaker In", -24, 24, 0) \
    MORVANE_FLOAT (shakerOut, "Shaker Out", -24, 24, 0) \
    MORVANE_FLOAT (shakerRate, "Shaker Rate", 0.02, 20, 3) \
    MORVANE_FLOAT (shakerMix, "Shaker Mix", 0, 100, 0) \
    MORVANE_CHOICE (shakerQuality, "Shaker Quality", ("Fast", "High"), 0) \
    MORVANE_BOOL (shakerMonoSplit, "Shaker Mono Split", true) \
    MORVANE_FLOAT (shakerDepth, "Shaker Depth", 0, 100, 100) \
    MORVANE_FLOAT (enhanceIn, "Enhance In", -24, 24, 0) \
    MORVANE_FLOAT (enhanceOut, "Enhance Out", -24, 24, 0) \
    MORVANE_FLOAT (enhanceFreq, "Enhance Freq", 40, 200, 80) \
    MORVANE_FLOAT (enhanceMix, "Enhance Mix", 0, 100, 0) \
    MORVANE_FLOAT (enhanceDrive, "Enhance Drive", 6, 36, 24) \
    MORVANE_FLOAT (phasedIn, "Phased In", -24, 24, 0) \
    MORVANE_FLOAT (phasedOut, "Phased Out", -24, 24, 0) \
    MORVANE_FLOAT (phasedRate, "Phased Rate", 0.02, 20, 0.5) \
    MORVANE_FLOAT (phasedMix, "Phased Mix", 0, 100, 0) \
    MORVANE_FLOAT (phasedDepth, "Phased Depth", 0, 100, 100) \
    MORVANE_FLOAT (phasedFeedback, "Phased Feedback", 0, 90, 50) \
    MORVANE_BOOL (phasedMonoSplit, "Phased Mono Split", true) \
    MORVANE_FLOAT (warmthIn, "Warmth In", -24, 24, 0) \
    MORVANE_FLOAT (warmthOut, "Warmth Out", -24, 24, 0) \
    MORVANE_FLOAT (warmthDrive, "Warmth Drive", 0, 100, 50) \
    MORVANE_FLOAT (warmthMix, "Warmth Mix", 0, 100, 0) \
    MORVANE_FLOAT (balanceIn, "Balance In", -24, 24, 0) \
    MORVANE_FLOAT (balanceOut, "Balance Out", -24, 24, 0) \
    MORVANE_FLOAT (balanceTilt, "Balance Tilt", -100, 100, 0) \
    MORVANE_FLOAT (balanceMix, "Balance Mix", 0, 100, 0) \
    MORVANE_FLOAT (balanceFreq, "Balance Freq", 50, 7000, 700) \
    MORVANE_BOOL (balanceHP, "Balance HP", false) \
    MORVANE_BOOL (balanceLP, "Balance LP", false) \
    MORVANE_FLOAT (toneIn, "Tone In", -24, 24, 0) \
    MORVANE_FLOAT (toneOut, "Tone Out", -24, 24, 0) \
    MORVANE_FLOAT (toneBassGain, "Tone Bass Gain", -6, 6, 0) \
    MORVANE_FLOAT (toneMix, "Tone Mix", 0, 100, 0) \
    MORVANE_CHOICE (toneBassFreq, "Tone Bass Freq", ("20 Hz", "30 Hz", "40 Hz", "60 Hz", "85 Hz", "120 Hz"), 5) \
    MORVANE_FLOAT (toneHighGain, "Tone High Gain", -6, 6, 0) \
    MORVANE_CHOICE (toneHighFreq, "Tone High Freq", ("4.5 kHz", "6.5 kHz", "8 kHz", "9.5 kHz", "12 kHz", "15 kHz"), 0) \
    MORVANE_FLOAT (exciteIn, "Excite In", -24, 24, 0) \
    MORVANE_FLOAT (exciteOut, "Excite Out", -24, 24, 0) \
    MORVANE_FLOAT (exciteAmount, "Excite Amount", 0, 100, 50) \
    MORVANE_FLOAT (exciteMix, "Excite Mix", 0, 100, 0) \
    MORVANE_FLOAT (exciteArea, "Excite Area", 0, 100, 0) \
    MORVANE_FLOAT (bitcrushIn, "Bitcrush In", -24, 24, 0) \
    MORVANE_FLOAT (bitcrushOut, "Bitcrush Out", -24, 24, 0) \
    MORVANE_FLOAT (bitcrushBits, "Bitcrush Bits", 1, 16, 16) \
    MORVANE_FLOAT (bitcrushMix, "Bitcrush Mix", 0, 100, 0) \
    MORVANE_FLOAT (degradeIn, "Degrade In", -24, 24, 0) \
    MORVANE_FLOAT (degradeOut, "Degrade Out", -24, 24, 0) \
    MORVANE_FLOAT (degradeAmount, "Degrade Amount", 0, 100, 0) \
    MORVANE_FLOAT (degradeMix, "Degrade Mix", 0, 100, 0) \
    MORVANE_BOOL (degradeSmooth, "Degrade Smooth", true) \
    MORVANE_FLOAT (tapeIn, "Tape In", -24, 24, 0) \
    MORVANE_FLOAT (tapeOut, "Tape Out", -24, 24, 0) \
    MORVANE_FLOAT (tapeDrive, "Tape Drive", 0, 100, 50) \
    MORVANE_FLOAT (tapeMix, "Tape Mix", 0, 100, 0) \
    MORVANE_CHOICE (tapeType, "Tape Type", ("Type A", "Type B", "Type C"), 0) \
    MORVANE_FLOAT (oddSatIn, "Odd Sat In", -24, 24, 0) \
    MORVANE_FLOAT (oddSatOut, "Odd Sat Out", -24, 24, 0) \
    MORVANE_FLOAT (oddSatDrive, "Odd Sat Drive", 0, 100, 50) \
    MORVANE_FLOAT (oddSatMix, "Odd Sat Mix", 0, 100, 0) \
    MORVANE_FLOAT (evenSatIn, "Even Sat In", -24, 24, 0) \
    MORVANE_FLOAT (evenSatOut, "Even Sat Out", -24, 24, 0) \
    MORVANE_FLOAT (evenSatDrive, "Even Sat Drive", 0, 100, 50) \
    MORVANE_FLOAT (evenSatMix, "Even Sat Mix", 0, 100, 0) \
    MORVANE_FLOAT (widthIn, "Width In", -24, 24, 0) \
    MORVANE_FLOAT (widthOut, "Width Out", -24, 24, 0) \
    MORVANE_FLOAT (widthAmount, "Width Amount", 0, 200, 100) \
    MORVANE_FLOAT (widthMix, "Width Mix", 0, 100, 0) \
    MORVANE_BOOL (widthBassMono, "Width Bass Mono", true) \
    MORVANE_FLOAT (loPassIn, "LoPass In", -24, 24, 0) \
    MORVANE_FLOAT (loPassOut, "LoPass Out", -24, 24, 0) \
    MORVANE_FLOAT (loPassFreq, "LoPass Freq", 40, 2000, 500) \
    MORVANE_FLOAT (loPassMix, "LoPass Mix", 0, 100, 0) \
    MORVANE_FLOAT (loPassRes, "LoPass Res", 0, 100, 20) \
    MORVANE_FLOAT (loShelfIn, "LoShelf In", -24, 24, 0) \
    MORVANE_FLOAT (loShelfOut, "LoShelf Out", -24, 24, 0) \
    MORVANE_FLOAT (loShelfGain, "LoShelf Gain", -12, 12, 0) \
    MORVANE_FLOAT (loShelfMix, "LoShelf Mix", 0, 100, 0) \
    MORVANE_FLOAT (loShelfFreq, "LoShelf Freq", 30, 300, 100) \
    MORVANE_FLOAT (loBandIn, "LoBand In", -24, 24, 0) \
    MORVANE_FLOAT (loBandOut, "LoBand Out", -24, 24, 0) \
    MORVANE_FLOAT (loBandGain, "LoBand Gain", -12, 12, 0) \
    MORVANE_FLOAT (loBandMix, "LoBand Mix", 0, 100, 0) \
    MORVANE_FLOAT (loBandFreq, "LoBand Freq", 30, 500, 80) \
    MORVANE_FLOAT (loBandQ, "LoBand Q", 0.3, 3, 0.7) \
    MORVANE_FLOAT (fetCompIn, "FET Comp In", -24, 24, 0) \
    MORVANE_FLOAT (fetCompOut, "FET Comp Out", -24, 24, 0) \
    MORVANE_FLOAT (fetCompDrive, "FET Comp Drive", 0, 100, 50) \
    MORVANE_FLOAT (fetCompMix, "FET Comp Mix", 0, 100, 0) \
    MORVANE_CHOICE (fetCompRatio, "FET Comp Ratio", ("4:1", "8:1", "12:1", "20:1"), 0) \
    MORVANE_FLOAT (fetCompAttack, "FET Comp Attack", 0, 100, 50) \
    MORVANE_FLOAT (fetCompRelease, "FET Comp Release", 0, 100, 50) \
    MORVANE_FLOAT (optoCompIn, "Opto Comp In", -24, 24, 0) \
    MORVANE_FLOAT (optoCompOut, "Opto Comp Out", -24, 24, 0) \
    MORVANE_FLOAT (optoCompPeak, "Opto Comp Peak", 0, 100, 50) \
    MORVANE_FLOAT (optoCompMix, "Opto Comp Mix", 0, 100, 0) \
    MORVANE_FLOAT (limitIn, "Limit In", -24, 24, 0) \
    MORVANE_FLOAT (limitOut, "Limit Out", -24, 24, 0) \
    MORVANE_FLOAT (limitCeiling, "Limit Ceiling", -24, 0, 0) \
    MORVANE_FLOAT (limitMix, "Limit Mix", 0, 100, 0) \
    MORVANE_CHOICE (limitCurve, "Limit Curve", ("Hard", "Soft 1", "Soft 2", "Soft 3", "Soft 4"), 0)
