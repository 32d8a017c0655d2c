// Host automation at random, as hosts automate: any parameter, any order, any block length, and
// the re-preparing ones from the message thread. Whatever the settings, the output stays finite
// and below a level that only a fault multiplying the signal could reach: the knobs' own gains
// (the global Input and each module's In and Out, up to 24 dB each) reach about 1e5 together.

#include "AutomationSoak.h"

#include <iostream>

class AutomationSoak : public ::testing::TestWithParam<automation_soak::Case>
{
};

TEST_P (AutomationSoak, OutputStaysFiniteAndBelowAHundredMillion)
{
    const auto result = automation_soak::run (GetParam(), [] (auto&& process) { process(); });

    EXPECT_TRUE (result.finite);
    EXPECT_LT (result.peak, 1.0e8f) << "at " << result.peakSeconds << " s";
    // The run met what it is meant to: changes from the message thread, each re-preparing.
    EXPECT_GE (result.changesOnTheMessageThread, 5);
    EXPECT_GE (result.preparations, 2);

    RecordProperty ("outputPeak", juce::String (result.peak, 4, true).toStdString());
    std::cout << "output peak " << result.peak << " at " << result.peakSeconds << " s; " << result.blocks << " blocks, "
              << result.silentBlocks << " silent during " << result.preparations << " re-preparations" << std::endl;
}

INSTANTIATE_TEST_SUITE_P (Seeds, AutomationSoak, ::testing::ValuesIn (automation_soak::cases()),
                          automation_soak::caseName);
