#pragma once

// Where every child of the editor sits, as data. The editor's layout pass, its pages and the
// artwork renderer all read these tables, so the drawn controls and their hit areas cannot drift
// apart. Only juce_core and juce_graphics are needed: no processor, no components.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** One knob of an FX page (pages 3 to 7): its page, parameter, value-label unit and slot. */
struct FxPageControl
{
    int page;
    juce::String parameterId;
    juce::String suffix;
    int slot; // 0 to 11: the row of fxSlotLayouts
};

/** One of the 12 knob places of a page: knob and label rectangles in design units. */
struct FxSlotLayout
{
    juce::Rectangle<float> knob;
    juce::Rectangle<float> label;
    juce::Justification justification;
};

namespace EditorLayout
{
// Design space, stretched over the window.
inline constexpr float designWidth = 1600.0f;
inline constexpr float designHeight = 1000.0f;
// Drawing scale 1 at the first window size.
inline constexpr float referenceWidth = 960.0f;

inline constexpr int minimumWidth = 800, minimumHeight = 500;
inline constexpr int maximumWidth = 1920, maximumHeight = 1200;
inline constexpr int initialWidth = 960, initialHeight = 600;
inline constexpr double aspectRatio = 1.6;

inline constexpr float knobSize = 69.8f;
inline constexpr float labelWidth = 128.0f;
inline constexpr float labelHeight = 21.7f;

inline constexpr int numFixedKnobs = 32;
inline constexpr int numFxSlots = 12;
inline constexpr int numPages = 7;

/** The factors of one layout pass: sx and sy map design units to pixels, sc is the drawing scale
    of the LookAndFeels, meters and labels (1 at a 960-pixel wide window). */
struct Scale
{
    float sx = 1.0f, sy = 1.0f, sc = 1.0f;

    static Scale forSize (int width, int height) noexcept
    {
        return {(float) width / designWidth, (float) height / designHeight, (float) width / referenceWidth};
    }
};

/** Pixel bounds of a design rectangle: x, y, w and h are each scaled and rounded on their own,
    so a knob stays square whenever sx equals sy. */
inline juce::Rectangle<int> place (juce::Rectangle<float> design, Scale scale) noexcept
{
    return {juce::roundToInt (design.getX() * scale.sx), juce::roundToInt (design.getY() * scale.sy),
            juce::roundToInt (design.getWidth() * scale.sx), juce::roundToInt (design.getHeight() * scale.sy)};
}

inline juce::Rectangle<float> knobAt (float x, float y) noexcept { return {x, y, knobSize, knobSize}; }
inline juce::Rectangle<float> labelAt (float x, float y) noexcept { return {x, y, labelWidth, labelHeight}; }

/** One of the 32 knobs that are members of the editor. */
struct FixedKnob
{
    const char* parameterId;
    const char* caption; // the word drawn under the knob on the artwork
    juce::Rectangle<float> knob;
    juce::Rectangle<float> label;
    juce::Justification justification{juce::Justification::centred};
};

/** The knob places of the three modules of a page, shared by page 1, page 2 and the FX pages. */
inline const std::array<FxSlotLayout, numFxSlots> fxSlotLayouts{{
    {knobAt (342.7f, 714.0f), labelAt (313.6f, 812.8f), juce::Justification::centred},
    {knobAt (526.3f, 714.0f), labelAt (497.2f, 812.8f), juce::Justification::centred},
    {knobAt (480.4f, 637.3f), labelAt (557.2f, 639.3f), juce::Justification::centredLeft},
    {knobAt (388.6f, 637.3f), labelAt (253.6f, 639.3f), juce::Justification::centredRight},
    {knobAt (673.3f, 714.0f), labelAt (644.2f, 812.8f), juce::Justification::centred},
    {knobAt (856.9f, 714.0f), labelAt (827.8f, 812.8f), juce::Justification::centred},
    // The middle module's side labels sit 22 units higher than the outer modules'.
    {knobAt (811.0f, 637.3f), labelAt (887.8f, 617.3f), juce::Justification::centredLeft},
    {knobAt (719.2f, 637.3f), labelAt (584.2f, 617.3f), juce::Justification::centredRight},
    {knobAt (1003.9f, 714.0f), labelAt (974.8f, 812.8f), juce::Justification::centred},
    {knobAt (1187.5f, 714.0f), labelAt (1158.4f, 812.8f), juce::Justification::centred},
    {knobAt (1141.6f, 637.3f), labelAt (1218.4f, 639.3f), juce::Justification::centredLeft},
    {knobAt (1049.8f, 637.3f), labelAt (914.8f, 639.3f), juce::Justification::centredRight},
}};

/** The page whose knobs include fixed knob i (1 or 2); 0 for the always-shown knobs 0 to 7. */
inline int pageOfFixedKnob (int index) noexcept { return index < 8 ? 0 : (index < 20 ? 1 : 2); }

/** The chain module a page slot shows: slot + 3 x (page - 1). */
inline int fxModuleIndexFor (int page, int slot) noexcept { return slot + 3 * (page - 1); }

/** The 32 fixed knobs in the index order of the editor's moduleSliders: Bass Stack (0-3) and
    Sub Engine (4-7) on every page, Wobbler, Rumbler, Shaker (8-19) on page 1, Enhance, Phased,
    Warmth (20-31) on page 2 at the same places. */
inline const std::array<FixedKnob, numFixedKnobs>& getFixedKnobs()
{
    using J = juce::Justification;
    static const auto knobs = []
    {
        std::array<FixedKnob, numFixedKnobs> k{{
            {"bassStackIn", "In", knobAt (223.3f, 489.8f), labelAt (88.3f, 491.8f), J::centredRight},
            {"bassStackOut", "Out", knobAt (315.2f, 489.8f), labelAt (391.9f, 491.8f), J::centredLeft},
            {"bassStackMix", "Mix", knobAt (361.0f, 413.0f), labelAt (331.9f, 361.9f), J::centred},
            {"bassStackOct", "Octave", knobAt (177.5f, 413.0f), labelAt (148.3f, 361.9f), J::centred},
            {"subEngineIn", "In", knobAt (1215.1f, 489.8f), labelAt (1080.1f, 491.8f), J::centredRight},
            {"subEngineOut", "Out", knobAt (1306.9f, 489.8f), labelAt (1383.7f, 491.8f), J::centredLeft},
            {"subEngineMix", "Mix", knobAt (1352.8f, 413.0f), labelAt (1323.7f, 361.9f), J::centred},
            {"subEngineSpd", "Speed", knobAt (1170.0f, 413.0f), labelAt (1140.1f, 361.9f), J::centred},
        }};

        // Pages 1 and 2: three modules each, their In, Out, Mix and main control at the page slots.
        const char* const pageModules[2][3][4] = {{{"wobblerIn", "wobblerOut", "wobblerMix", "wobblerRate"},
                                                   {"rumblerIn", "rumblerOut", "rumblerMix", "rumblerRate"},
                                                   {"shakerIn", "shakerOut", "shakerMix", "shakerRate"}},
                                                  {{"enhanceIn", "enhanceOut", "enhanceMix", "enhanceFreq"},
                                                   {"phasedIn", "phasedOut", "phasedMix", "phasedRate"},
                                                   {"warmthIn", "warmthOut", "warmthMix", "warmthDrive"}}};
        const char* const pageCaptions[2][3] = {{"Rate", "Rate", "Rate"}, {"Freq", "Rate", "Drive"}};
        const char* const controlCaptions[3] = {"In", "Out", "Mix"};

        for (int page = 0; page < 2; ++page)
            for (int slot = 0; slot < numFxSlots; ++slot)
            {
                const auto& place = fxSlotLayouts[(size_t) slot];
                const int module = slot / 4, control = slot % 4;
                k[(size_t) (8 + 12 * page + slot)] = {pageModules[page][module][control],
                                                      control < 3 ? controlCaptions[control]
                                                                  : pageCaptions[page][module],
                                                      place.knob, place.label, place.justification};
            }
        return k;
    }();
    return knobs;
}

/** One chain module of an FX page: parameter prefix, main control and the unit of its value. */
struct FxPageModule
{
    const char* title;
    const char* prefix;
    const char* mainControl;
    const char* mainSuffix;
    const char* mainCaption;
};

/** The 21 chain modules in chain order (fxModuleIndex 0 to 20); the FX pages show 6 to 20. */
inline const std::array<FxPageModule, 21>& getChainModules()
{
    static const std::array<FxPageModule, 21> modules{{
        {"Wobbler", "wobbler", "Rate", " Hz", "Rate"},    {"Rumbler", "rumbler", "Rate", " Hz", "Rate"},
        {"Shaker", "shaker", "Rate", " Hz", "Rate"},      {"Enhance", "enhance", "Freq", " Hz", "Freq"},
        {"Phased", "phased", "Rate", " Hz", "Rate"},      {"Warmth", "warmth", "Drive", " %", "Drive"},
        {"Balance", "balance", "Tilt", "", "Tilt"},       {"Tone", "tone", "BassGain", " dB", "Bass"},
        {"Excite", "excite", "Amount", " %", "Amount"},   {"Bitcrush", "bitcrush", "Bits", "", "Bits"},
        {"Degrade", "degrade", "Amount", " %", "Amount"}, {"Tape", "tape", "Drive", " %", "Drive"},
        {"Odd Sat", "oddSat", "Drive", " %", "Drive"},    {"Even Sat", "evenSat", "Drive", " %", "Drive"},
        {"Width", "width", "Amount", " %", "Amount"},     {"LoPass", "loPass", "Freq", " Hz", "Freq"},
        {"LoShelf", "loShelf", "Gain", " dB", "Gain"},    {"LoBand", "loBand", "Gain", " dB", "Gain"},
        {"FET Comp", "fetComp", "Drive", " %", "Drive"},  {"Opto Comp", "optoComp", "Peak", " %", "Peak"},
        {"Limit", "limit", "Ceiling", " dB", "Ceiling"},
    }};
    return modules;
}

/** The 60 knobs of pages 3 to 7: row 12 x (page - 3) + 4 x module + control, controls In, Out,
    Mix and the module's main control; slot 4 x module + control. Built once, kept until the
    library unloads. */
inline const std::vector<FxPageControl>& getFxControlTable()
{
    static const auto table = []
    {
        std::vector<FxPageControl> rows;
        rows.reserve (60);
        for (int page = 3; page <= numPages; ++page)
            for (int m = 0; m < 3; ++m)
            {
                const auto& module = getChainModules()[(size_t) fxModuleIndexFor (page, m)];
                const juce::String prefix (module.prefix);
                rows.push_back ({page, prefix + "In", " dB", 4 * m});
                rows.push_back ({page, prefix + "Out", " dB", 4 * m + 1});
                rows.push_back ({page, prefix + "Mix", " %", 4 * m + 2});
                rows.push_back ({page, prefix + module.mainControl, module.mainSuffix, 4 * m + 3});
            }
        return rows;
    }();
    return table;
}

/** Title of a module by its chain index 0 to 20, -1 the Bass Stack, -2 the Sub Engine; empty
    for any other number. */
inline juce::String getModuleTitle (int fxModuleIndex)
{
    if (fxModuleIndex == -1)
        return "Bass Stack";
    if (fxModuleIndex == -2)
        return "Sub Engine";
    if (fxModuleIndex < 0 || fxModuleIndex >= (int) getChainModules().size())
        return {};
    return getChainModules()[(size_t) fxModuleIndex].title;
}

// Every other child, in design units.
inline const juce::Rectangle<float> taskbar{500.0f, 14.0f, 660.0f, 50.0f};
inline const juce::Rectangle<float> prevPageButton{244.0f, 704.0f, 48.0f, 48.0f};
inline const juce::Rectangle<float> nextPageButton{1308.0f, 704.0f, 48.0f, 48.0f};
inline const std::array<juce::Rectangle<float>, 2> inputMeters{
    {{55.4f, 100.0f, 44.6f, 419.7f}, {79.7f, 100.0f, 44.6f, 419.7f}}};
inline const std::array<juce::Rectangle<float>, 2> outputMeters{
    {{1500.0f, 100.0f, 44.6f, 419.7f}, {1524.3f, 100.0f, 44.6f, 419.7f}}};
inline const juce::Rectangle<float> inputSlider{206.1f, 939.0f, 258.8f, 16.9f};
inline const juce::Rectangle<float> mixSlider{670.6f, 939.0f, 258.8f, 16.9f};
inline const juce::Rectangle<float> outputSlider{1135.0f, 939.0f, 258.8f, 16.9f};
inline const juce::Rectangle<float> inputValueLabel{206.1f, 914.0f, 258.8f, 20.0f};
inline const juce::Rectangle<float> mixValueLabel{670.6f, 914.0f, 258.8f, 20.0f};
inline const juce::Rectangle<float> outputValueLabel{1135.0f, 914.0f, 258.8f, 20.0f};
inline const juce::Rectangle<float> qualityButton{13.7f, 763.9f, 150.0f, 42.7f};
inline const juce::Rectangle<float> oversampleButton{1436.3f, 650.8f, 150.0f, 42.7f};
inline const juce::Rectangle<float> analogButton{1436.3f, 763.9f, 150.0f, 42.7f};
inline const juce::Rectangle<float> bypassButton{1436.3f, 877.0f, 150.0f, 42.7f};
inline const juce::Rectangle<float> phaseButton{13.7f, 877.0f, 150.0f, 42.7f};
inline const juce::Rectangle<float> monoFreqLabel{13.7f, 650.8f, 150.0f, 42.7f};
inline const juce::Rectangle<float> mainVisualizer{541.2f, 305.2f, 518.7f, 171.9f};
inline const juce::Rectangle<float> bassStackVisualizer{259.9f, 378.1f, 90.4f, 90.4f};
inline const juce::Rectangle<float> subEngineVisualizer{1252.0f, 378.1f, 90.4f, 90.4f};
// Page slot views: Wobbler, Rumbler and Shaker on page 1, the shape views on pages 2 to 7.
inline const std::array<juce::Rectangle<float>, 3> slotViews{
    {{424.2f, 719.8f, 90.4f, 90.4f}, {754.8f, 719.8f, 90.4f, 90.4f}, {1085.4f, 719.8f, 90.4f, 90.4f}}};
// Module buttons: Bass Stack, Sub Engine, then page slots 0, 1 and 2.
inline const std::array<juce::Rectangle<float>, 5> moduleButtons{{{292.6f, 265.0f, 23.0f, 23.0f},
                                                                  {1284.4f, 265.0f, 23.0f, 23.0f},
                                                                  {457.9f, 553.7f, 23.0f, 23.0f},
                                                                  {788.5f, 553.7f, 23.0f, 23.0f},
                                                                  {1119.1f, 553.7f, 23.0f, 23.0f}}};

// The knob's look: a band between innerBandProportion x radius and the radius, swept over JUCE's
// default rotary angles (the artwork draws its rings with the same figures).
inline constexpr float rotaryStartAngle = juce::MathConstants<float>::pi * 1.2f;
inline constexpr float rotaryEndAngle = juce::MathConstants<float>::pi * 2.8f;
inline constexpr float innerBandProportion = 0.8f;

/** Radius of a knob's band in a width x height area: 0.7 of the smaller half side, each half
    truncated to whole pixels first. */
inline float knobBandRadius (int width, int height) noexcept
{
    return 0.7f * (float) juce::jmin (width / 2, height / 2);
}
} // namespace EditorLayout
