// The layout tables and the placement rule, against the figures the window is drawn to.

#include "editor/layout/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
using juce::Rectangle;

// The design rectangle is in the units of a 1600 x 1000 drawing, which is why an 800 x 500 window
// has the factors 0.5 and 0.5; the expected rectangle is in whole window pixels.
struct PlacementCase
{
    const char* name;
    int width, height;
    Rectangle<float> design;
    Rectangle<int> expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P (Placement, EachValueScaledAndRoundedOnItsOwn)
{
    const auto& c = GetParam();
    // Position and size are each scaled and rounded, not the right and bottom edges. For
    // InputSliderAt960 the height is 16.9 * 0.6 = 10.14, so 10; rounding the edges instead would
    // give 563 and 574, a height of 11.
    EXPECT_EQ (EditorLayout::place (c.design, EditorLayout::Scale::forSize (c.width, c.height)), c.expected);
}

// Each expected figure is the design figure times width / 1600 or height / 1000, rounded to the
// nearest pixel: for Knob0At800, 223.3 * 0.5 = 111.65 gives 112 and 69.8 * 0.5 = 34.9 gives 35.
const PlacementCase placementCases[] = {
    {"Knob0At960", 960, 600, {223.3f, 489.8f, 69.8f, 69.8f}, {134, 294, 42, 42}},
    {"TaskbarAt960", 960, 600, {500.0f, 14.0f, 660.0f, 50.0f}, {300, 8, 396, 30}},
    {"SpectrumAt960", 960, 600, {541.2f, 305.2f, 518.7f, 171.9f}, {325, 183, 311, 103}},
    {"InputMeterAt960", 960, 600, {55.4f, 100.0f, 44.6f, 419.7f}, {33, 60, 27, 252}},
    {"ModuleButtonAt960", 960, 600, {292.6f, 265.0f, 23.0f, 23.0f}, {176, 159, 14, 14}},
    {"InputSliderAt960", 960, 600, {206.1f, 939.0f, 258.8f, 16.9f}, {124, 563, 155, 10}},
    {"Knob0At800", 800, 500, {223.3f, 489.8f, 69.8f, 69.8f}, {112, 245, 35, 35}},
    {"TaskbarAt800", 800, 500, {500.0f, 14.0f, 660.0f, 50.0f}, {250, 7, 330, 25}},
    {"Knob0At1920", 1920, 1200, {223.3f, 489.8f, 69.8f, 69.8f}, {268, 588, 84, 84}},
    {"SpectrumAt1920", 1920, 1200, {541.2f, 305.2f, 518.7f, 171.9f}, {649, 366, 622, 206}},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P (EditorLayout, Placement, ::testing::ValuesIn (placementCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (EditorLayout, ScaleFactorsFollowTheWindow)
{
    const auto s = EditorLayout::Scale::forSize (800, 500);
    EXPECT_FLOAT_EQ (s.sx, 0.5f);
    EXPECT_FLOAT_EQ (s.sy, 0.5f);
    // sc is measured against a 960 x 600 window, unlike sx and sy: 800 / 960 = 0.8333. At 960 it
    // is therefore 1 while sx is 0.6.
    EXPECT_NEAR (s.sc, 0.8333f, 1.0e-4f);
    EXPECT_FLOAT_EQ (EditorLayout::Scale::forSize (1920, 1200).sc, 2.0f);
    EXPECT_FLOAT_EQ (EditorLayout::Scale::forSize (960, 600).sc, 1.0f);
}

TEST (EditorLayout, NamedRectanglesHoldTheirPlaces)
{
    const auto s = EditorLayout::Scale::forSize (960, 600);
    // These five results equal the 960 x 600 rows of placementCases, which ties the named
    // constants to the design figures written there.
    EXPECT_EQ (EditorLayout::place (EditorLayout::taskbar, s), Rectangle<int> (300, 8, 396, 30));
    EXPECT_EQ (EditorLayout::place (EditorLayout::mainVisualizer, s), Rectangle<int> (325, 183, 311, 103));
    EXPECT_EQ (EditorLayout::place (EditorLayout::inputMeters[0], s), Rectangle<int> (33, 60, 27, 252));
    EXPECT_EQ (EditorLayout::place (EditorLayout::moduleButtons[0], s), Rectangle<int> (176, 159, 14, 14));
    EXPECT_EQ (EditorLayout::place (EditorLayout::inputSlider, s), Rectangle<int> (124, 563, 155, 10));
    // From here on the rectangles are compared unscaled, in design units and with exact float
    // equality.
    EXPECT_EQ (EditorLayout::outputMeters[1], Rectangle<float> (1524.3f, 100.0f, 44.6f, 419.7f));
    EXPECT_EQ (EditorLayout::slotViews[1], Rectangle<float> (754.8f, 719.8f, 90.4f, 90.4f));
    EXPECT_EQ (EditorLayout::moduleButtons[4], Rectangle<float> (1119.1f, 553.7f, 23.0f, 23.0f));
    EXPECT_EQ (EditorLayout::monoFreqLabel, Rectangle<float> (13.7f, 650.8f, 150.0f, 42.7f));
}

struct FixedKnobCase
{
    int index;
    const char* parameterId;
    float knobX, knobY, labelX, labelY;
    int justification;
};

class FixedKnobRow : public ::testing::TestWithParam<FixedKnobCase>
{
};

TEST_P (FixedKnobRow, HoldsItsParameterAndRectangles)
{
    const auto& c = GetParam();
    const auto& knob = EditorLayout::getFixedKnobs()[(size_t) c.index];
    // Compares the characters; comparing the two pointers would depend on how the literals are
    // stored.
    EXPECT_STREQ (knob.parameterId, c.parameterId);
    EXPECT_EQ (knob.knob, Rectangle<float> (c.knobX, c.knobY, 69.8f, 69.8f));
    EXPECT_EQ (knob.label, Rectangle<float> (c.labelX, c.labelY, 128.0f, 21.7f));
    EXPECT_EQ (knob.justification.getFlags(), c.justification);
}

using J = juce::Justification;
// The justification pulls the text towards the knob. Row 0's label ends at 88.3 + 128 = 216.3, 7
// units left of its knob, so it is right-aligned; row 5's starts 7 units after its knob ends, so
// it is left-aligned. Rows 19 and 31 share their rectangles because they belong to different
// pages.
const FixedKnobCase fixedKnobCases[] = {
    {0, "bassStackIn", 223.3f, 489.8f, 88.3f, 491.8f, J::centredRight},
    {3, "bassStackOct", 177.5f, 413.0f, 148.3f, 361.9f, J::centred},
    {5, "subEngineOut", 1306.9f, 489.8f, 1383.7f, 491.8f, J::centredLeft},
    {7, "subEngineSpd", 1170.0f, 413.0f, 1140.1f, 361.9f, J::centred},
    {10, "wobblerMix", 480.4f, 637.3f, 557.2f, 639.3f, J::centredLeft},
    {14, "rumblerMix", 811.0f, 637.3f, 887.8f, 617.3f, J::centredLeft},
    {19, "shakerRate", 1049.8f, 637.3f, 914.8f, 639.3f, J::centredRight},
    {23, "enhanceFreq", 388.6f, 637.3f, 253.6f, 639.3f, J::centredRight},
    {27, "phasedRate", 719.2f, 637.3f, 584.2f, 617.3f, J::centredRight},
    {31, "warmthDrive", 1049.8f, 637.3f, 914.8f, 639.3f, J::centredRight},
};

INSTANTIATE_TEST_SUITE_P (EditorLayout, FixedKnobRow, ::testing::ValuesIn (fixedKnobCases),
                          [] (const auto& caseInfo) { return "Knob" + std::to_string (caseInfo.param.index); });

struct FxRowCase
{
    int row;
    int page;
    const char* parameterId;
    const char* suffix;
    int slot;
};

class FxControlRow : public ::testing::TestWithParam<FxRowCase>
{
};

TEST_P (FxControlRow, HoldsPageParameterSuffixAndSlot)
{
    const auto& c = GetParam();
    const auto& row = EditorLayout::getFxControlTable()[(size_t) c.row];
    EXPECT_EQ (row.page, c.page);
    EXPECT_EQ (row.parameterId, juce::String (c.parameterId));
    EXPECT_EQ (row.suffix, juce::String (c.suffix));
    EXPECT_EQ (row.slot, c.slot);
}

// Row, page and slot depend on each other: row = (page - 3) * 12 + slot, so page 6 with slot 7 is
// row 43. A suffix carries its own leading space, and is empty for a value without a unit.
const FxRowCase fxRowCases[] = {
    {0, 3, "balanceIn", " dB", 0},     {3, 3, "balanceTilt", "", 3},     {7, 3, "toneBassGain", " dB", 7},
    {11, 3, "exciteAmount", " %", 11}, {12, 4, "bitcrushIn", " dB", 0},  {15, 4, "bitcrushBits", "", 3},
    {30, 5, "evenSatMix", " %", 6},    {39, 6, "loPassFreq", " Hz", 3},  {43, 6, "loShelfGain", " dB", 7},
    {51, 7, "fetCompDrive", " %", 3},  {55, 7, "optoCompPeak", " %", 7}, {59, 7, "limitCeiling", " dB", 11},
};

INSTANTIATE_TEST_SUITE_P (EditorLayout, FxControlRow, ::testing::ValuesIn (fxRowCases),
                          [] (const auto& caseInfo) { return "Row" + std::to_string (caseInfo.param.row); });

TEST (EditorLayout, FxControlTableHasSixtyRowsTwelvePerPage)
{
    // Bound by reference, since the last check compares addresses and a copy would make it fail.
    const auto& table = EditorLayout::getFxControlTable();
    ASSERT_EQ (table.size(), 60u);
    for (size_t i = 0; i < table.size(); ++i)
    {
        // Integer division groups the rows by twelve: row 12 gives page 4, slot 0, and row 59
        // gives page 7, slot 11.
        EXPECT_EQ (table[i].page, 3 + (int) i / 12) << i;
        EXPECT_EQ (table[i].slot, (int) i % 12) << i;
    }
    // Built once: the same rows at every call.
    EXPECT_EQ (&EditorLayout::getFxControlTable(), &table);
}

TEST (EditorLayout, SlotLayoutsPutTheMiddleModulesSideLabelsHigher)
{
    const auto& slots = EditorLayout::fxSlotLayouts;
    EXPECT_EQ (slots[0].knob, Rectangle<float> (342.7f, 714.0f, 69.8f, 69.8f));
    EXPECT_EQ (slots[0].label, Rectangle<float> (313.6f, 812.8f, 128.0f, 21.7f));
    // The middle module's side label starts 20 units above its knob's top at 637.3, while slot
    // 11's starts 2 units below it.
    EXPECT_EQ (slots[6].label, Rectangle<float> (887.8f, 617.3f, 128.0f, 21.7f));
    EXPECT_EQ (slots[7].justification.getFlags(), J::centredRight);
    EXPECT_EQ (slots[11].knob, Rectangle<float> (1049.8f, 637.3f, 69.8f, 69.8f));
    EXPECT_EQ (slots[11].label, Rectangle<float> (914.8f, 639.3f, 128.0f, 21.7f));
}

TEST (EditorLayout, PageSlotsShowTheirChainModules)
{
    EXPECT_EQ (EditorLayout::fxModuleIndexFor (1, 0), 0);
    // Three modules to a page, counted on from page 1: (6 - 1) * 3 + 1 = 16, and the last one is
    // (7 - 1) * 3 + 2 = 20.
    EXPECT_EQ (EditorLayout::fxModuleIndexFor (6, 1), 16);
    EXPECT_EQ (EditorLayout::fxModuleIndexFor (7, 2), 20);
    EXPECT_EQ (EditorLayout::getModuleTitle (16), "LoShelf");
    EXPECT_EQ (EditorLayout::getModuleTitle (10), "Degrade");
    // A negative index still has a title, whereas 21, one past the last chain module, gives an
    // empty string and not an error.
    EXPECT_EQ (EditorLayout::getModuleTitle (-1), "Bass Stack");
    EXPECT_EQ (EditorLayout::getModuleTitle (21), "");
}
} // namespace
