// The editor's 33 ms timer run by hand: the first tick applies the page, a host page change
// lands within two ticks whichever tick it falls before, and the texts follow at the half rate.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor_testing;
using Access = EditorTestAccess;

namespace
{
class EditorTimer : public EditorFixture
{
};

TEST_F (EditorTimer, TheFirstTickAppliesThePage)
{
    setFromHost ("pageNum", 4.0f);
    auto& editor = openEditor();
    EXPECT_EQ (Access::currentPage (editor), -1);
    tick (1);
    EXPECT_EQ (Access::currentPage (editor), 4);
}

class EditorTimerPhase : public EditorFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P (EditorTimerPhase, AHostPageChangeLandsWithinTwoTicks)
{
    auto& editor = openEditor();
    setFromHost ("pageNum", 2.0f);
    tick (1 + GetParam()); // the change below falls before a half-rate tick or after one
    tick (2);
    ASSERT_EQ (Access::currentPage (editor), 2);

    setFromHost ("pageNum", 5.0f);
    tick (2);
    EXPECT_EQ (Access::currentPage (editor), 5);
    const auto& knobs = Access::fxPageSliders (editor);
    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_EQ (knobs[i]->isVisible(), i >= 24 && i < 36) << i;
    EXPECT_FALSE (Access::moduleSlider (editor, 20).isVisible());
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorTimerPhase, ::testing::Values (0, 1),
                          [] (const auto& caseInfo) {
                              return caseInfo.param == 0 ? std::string ("ChangeAfterAnOddTick")
                                                         : "ChangeAfterAnEvenTick";
                          });

TEST_F (EditorTimer, TextsRefreshOnlyOnHalfRateTicks)
{
    auto& editor = openEditor();
    tick (1); // half-rate work done; the next tick is a plain one

    auto& label = *Access::hoverLabels (editor)[6];
    label.setText ("stale", juce::dontSendNotification);
    tick (1);
    EXPECT_EQ (label.getText(), "stale");
    tick (1);
    EXPECT_EQ (label.getText(), "0.00 %");
}
} // namespace
