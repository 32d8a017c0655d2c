// The editor window: its size rules, the placement of every child, knobs and their parameters,
// the pages, and what the window draws.

#include "EditorTestSupport.h"

#include <set>

namespace
{
using namespace editor_testing;
using Access = EditorTestAccess;
using juce::Rectangle;

// The bounds are written out as pixels, so a mistake shared by the editor and EditorLayout::place
// still shows; the loop over all children, which uses place itself, could not catch it.
struct SizeCase
{
    const char* name;
    int width, height;
    Rectangle<int> knob0, inputSlider, moduleButton0, prevPageButton;
};

// EditorFixture already brings gtest's Test class, so only the parameter interface is added.
// TestWithParam would bring in Test a second time.
class EditorAtSize : public EditorFixture, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P (EditorAtSize, PlacesEveryChildByTheTables)
{
    const auto& c = GetParam();
    auto& editor = openEditor();
    editor.setSize (c.width, c.height);
    // Stops here if the window did not take the size, as each of the comparisons below would then
    // fail for that one reason.
    ASSERT_EQ (editor.getWidth(), c.width);

    EXPECT_EQ (Access::moduleSlider (editor, 0).getBounds(), c.knob0);
    EXPECT_EQ (Access::inputSlider (editor).getBounds(), c.inputSlider);
    EXPECT_EQ (Access::modulePopupButton (editor, 0).getBounds(), c.moduleButton0);
    EXPECT_EQ (Access::prevPageButton (editor).getBounds(), c.prevPageButton);

    const auto scale = EditorLayout::Scale::forSize (c.width, c.height);
    for (const auto& child : Access::placedChildren (editor))
    {
        // A child held through a pointer may be absent and is then listed with a null component.
        if (child.component != nullptr)
        {
            EXPECT_EQ (child.component->getBounds(), EditorLayout::place (child.design, scale)) << child.name;
        }
    }

    // Knobs are square in pixels, the aspect ratio keeping sx equal to sy.
    for (int i = 0; i < EditorLayout::numFixedKnobs; ++i)
        EXPECT_EQ (Access::moduleSlider (editor, i).getWidth(), Access::moduleSlider (editor, i).getHeight()) << i;

    // Drawing is scaled against the 960-pixel window, not the 1600-unit design: 1 at 960, 2 at
    // 1920.
    EXPECT_FLOAT_EQ (Access::horizontalSliderLookAndFeel (editor).getScale(), (float) c.width / 960.0f);
    EXPECT_FLOAT_EQ (Access::whiteButtonLookAndFeel (editor).getScale(), (float) c.width / 960.0f);
}

// Each size is rounded from the design figures, not from another size. The input slider is 155
// wide at 960 (258.8 * 0.6 = 155.28) but 311 at 1920 (258.8 * 1.2 = 310.56), not 2 * 155.
const SizeCase sizeCases[] = {
    {"Smallest800x500", 800, 500, {112, 245, 35, 35}, {103, 470, 129, 8}, {146, 132, 12, 12}, {122, 352, 24, 24}},
    {"First960x600", 960, 600, {134, 294, 42, 42}, {124, 563, 155, 10}, {176, 159, 14, 14}, {146, 422, 29, 29}},
    {"Largest1920x1200", 1920, 1200, {268, 588, 84, 84}, {247, 1127, 311, 20}, {351, 318, 28, 28}, {293, 845, 58, 58}},
};

INSTANTIATE_TEST_SUITE_P (Editor, EditorAtSize, ::testing::ValuesIn (sizeCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

using EditorShell = EditorFixture;

TEST_F (EditorShell, OpensAt960x600AfterBuildingItsControls)
{
    auto& editor = openEditor();
    EXPECT_EQ (editor.getWidth(), 960);
    EXPECT_EQ (editor.getHeight(), 600);
    EXPECT_TRUE (Access::uiBuilt (editor));
    EXPECT_TRUE (editor.isResizable());
    EXPECT_EQ (Access::fxPageSliders (editor).size(), 60u);
    // -1 means that no page has been applied yet. Building the controls does not apply one; that
    // is left to the timer.
    EXPECT_EQ (Access::currentPage (editor), -1);

    // The first tick applies the page.
    tick (1);
    EXPECT_EQ (Access::currentPage (editor), 1);
}

TEST_F (EditorShell, ConstrainerKeepsLimitsAndAspectRatio)
{
    auto& editor = openEditor();
    // The requests are too small, too large, off the ratio, or one pixel past a limit. The window
    // is not reset between them, so each starts from the size the last one left.
    const Rectangle<int> requests[] = {{0, 0, 100, 100},   {0, 0, 5000, 5000}, {0, 0, 1000, 600}, {0, 0, 1600, 1000},
                                       {0, 0, 900, 900},   {0, 0, 2000, 500},  {0, 0, 801, 499},  {0, 0, 1921, 1201},
                                       {0, 0, 1280, 1200}, {0, 0, 640, 1200}};
    for (const auto& request : requests)
    {
        // This call goes through the constrainer. A plain setSize would not, and would accept any
        // of these sizes.
        editor.setBoundsConstrained (request);
        const int w = editor.getWidth(), h = editor.getHeight();
        SCOPED_TRACE (request.toString() + " gave " + juce::String (w) + " x " + juce::String (h));
        EXPECT_GE (w, 800);
        EXPECT_LE (w, 1920);
        EXPECT_GE (h, 500);
        EXPECT_LE (h, 1200);
        // Width and height are whole pixels, so the ratio cannot be met exactly. One pixel of
        // height is worth 1.6 pixels of width, which is the slack allowed.
        EXPECT_LE (std::abs ((double) w - 1.6 * h), 1.6);
    }
}

TEST_F (EditorShell, LayoutWithoutOwnedChildrenPlacesOnlyTheMembersItHolds)
{
    // The first pass runs at 800 x 500 inside the constructor, before buildUi: every child held
    // through a pointer or a vector is then absent and must be left alone.
    auto& editor = openEditor();
    // Keeps raw pointers and the 960 x 600 bounds of the FX-page knobs. They are read again after
    // the detaching, so the knobs must stay alive throughout.
    std::vector<std::pair<juce::Component*, Rectangle<int>>> ownedBefore;
    for (const auto& child : Access::placedChildren (editor))
        if (child.component != nullptr && child.name.startsWith ("fx knob"))
            ownedBefore.push_back ({child.component, child.component->getBounds()});
    // An empty list would let the final loop pass without comparing anything, for instance if the
    // "fx knob" names changed.
    ASSERT_FALSE (ownedBefore.empty());

    Access::withOwnedChildrenDetached (
        editor,
        [&]
        {
            // The smallest size differs from the current one, so a layout pass really runs. The
            // two controls checked next are held by value and must be placed even now.
            editor.setSize (800, 500);
            EXPECT_EQ (Access::moduleSlider (editor, 0).getBounds(), Rectangle<int> (112, 245, 35, 35));
            EXPECT_EQ (Access::inputSlider (editor).getBounds(), Rectangle<int> (103, 470, 129, 8));
            editor.repaint();
            // No tick has run since the window opened, so the page is still to be applied, here
            // with the page knobs missing. Painting and the timer must both cope with that.
            editor.timerCallback();
            editor.timerCallback();
        });

    for (const auto& [component, bounds] : ownedBefore)
        EXPECT_EQ (component->getBounds(), bounds);
}

struct KnobCase
{
    const char* parameterId;
    float hostValue; // in the parameter's own unit
};

class KnobBinding : public EditorFixture, public ::testing::WithParamInterface<KnobCase>
{
};

TEST_P (KnobBinding, HostChangeMovesTheKnob)
{
    const auto& c = GetParam();
    auto& editor = openEditor();
    auto* slider = Access::sliderFor (editor, c.parameterId);
    ASSERT_NE (slider, nullptr);

    setFromHost (c.parameterId, c.hostValue);
    // The value passes through the parameter's normalised 0 to 1 form as a float, so it comes back
    // close to the host's value but not always equal.
    EXPECT_NEAR (slider->getValue(), c.hostValue, 1.0e-3);
    // The knob must take its range from the parameter; with a range of its own, the same position
    // would stand for different values in the knob and in the host.
    EXPECT_NEAR (slider->getMinimum(), parameter (c.parameterId).getNormalisableRange().start, 1.0e-6);
    EXPECT_NEAR (slider->getMaximum(), parameter (c.parameterId).getNormalisableRange().end, 1.0e-6);

    // A window opened afterwards starts at the value.
    auto& reopened = openEditor();
    EXPECT_NEAR (Access::sliderFor (reopened, c.parameterId)->getValue(), c.hostValue, 1.0e-3);
}

TEST_P (KnobBinding, DragIsOneGestureThatChangesTheParameter)
{
    const auto& c = GetParam();
    auto& editor = openEditor();
    auto* slider = Access::sliderFor (editor, c.parameterId);
    ASSERT_NE (slider, nullptr);
    const float before = plainValue (c.parameterId);
    const int index = parameter (c.parameterId).getParameterIndex();

    // Created just before the drag, so that it counts only what the drag causes.
    GestureRecorder gestures (processor);
    // Knobs turn up when dragged upwards; horizontal sliders follow the pointer to the right.
    if (slider->isHorizontal())
    {
        dragBy (*slider, -(float) slider->getWidth() / 4.0f, 0.0f);
    }
    else
    {
        // The drag goes away from the nearer end of the range. A value above the middle is dragged
        // 60 pixels down, any other 60 pixels up, so even a knob resting at an end has room to
        // change.
        dragBy (*slider, 0.0f, before > 0.5f * (slider->getMinimum() + slider->getMaximum()) ? 60.0f : -60.0f);
    }

    EXPECT_NE (plainValue (c.parameterId), before);
    EXPECT_NEAR (slider->getValue(), plainValue (c.parameterId), 1.0e-3);
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);
    // The total over all parameters is also 1, so the drag opened no gesture on another parameter.
    EXPECT_EQ (gestures.totalBegins(), 1);
    EXPECT_GE (gestures.changes[index], 1);
}

// A host value must lie within its parameter's range, because the knob is expected to show that
// very value. The ids come from the fixed knobs, the FX-page rows and the input, mix and output
// controls.
const KnobCase knobCases[] = {
    {"bassStackIn", -6.5f},  {"bassStackMix", 35.0f}, {"subEngineSpd", 120.0f}, {"subEngineOut", 3.0f},
    {"wobblerRate", 7.5f},   {"shakerMix", 80.0f},    {"enhanceFreq", 150.0f},  {"warmthDrive", 20.0f},
    {"balanceTilt", -40.0f}, {"toneBassGain", 4.0f},  {"bitcrushBits", 6.0f},   {"loPassFreq", 1200.0f},
    {"limitCeiling", -9.0f}, {"optoCompPeak", 70.0f}, {"input", -12.0f},        {"mix", 40.0f},
    {"output", 6.0f},
};

INSTANTIATE_TEST_SUITE_P (Editor, KnobBinding, ::testing::ValuesIn (knobCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.parameterId); });

TEST_F (EditorShell, OctaveKnobMovesInThreeSteps)
{
    auto& editor = openEditor();
    auto& knob = Access::moduleSlider (editor, 3);
    EXPECT_DOUBLE_EQ (knob.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 2.0);

    // Every host value lands on one of the three choices, and the knob shows that choice.
    std::set<double> positions;
    for (int k = 0; k <= 20; ++k)
    {
        // Takes a normalised value, so the loop steps from 0 to 1 by 0.05. The 21 values must fall
        // onto three choices, and the knob must agree with the parameter after each one.
        parameter ("bassStackOct").setValueNotifyingHost ((float) k / 20.0f);
        positions.insert (knob.getValue());
        EXPECT_DOUBLE_EQ (knob.getValue(), (double) plainValue ("bassStackOct")) << k;
    }
    EXPECT_EQ (positions, (std::set<double>{0.0, 1.0, 2.0}));

    // A drag across the whole travel rests only on those three positions.
    setFromHost ("bassStackOct", 0.0f);
    std::set<double> visited;
    // Runs only when the value changes, so the starting position 0 is not recorded and the
    // expected set holds just 1 and 2.
    knob.onValueChange = [&] { visited.insert (knob.getValue()); };
    dragBy (knob, 0.0f, -300.0f, 60);
    EXPECT_EQ (visited, (std::set<double>{1.0, 2.0}));
    EXPECT_FLOAT_EQ (plainValue ("bassStackOct"), 2.0f);
}

struct PageCase
{
    int page;
    int firstFxRow; // -1: none of the FX-page knobs
};

class PageVisibility : public EditorFixture, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P (PageVisibility, ShowsExactlyThePagesKnobs)
{
    const auto& c = GetParam();
    auto& editor = openEditor();

    // A label shown before the page changes must follow its knob afterwards.
    for (int i = 0; i < EditorLayout::numFixedKnobs; ++i)
        if (auto* label = Access::moduleSlider (editor, i).hoverLabel)
            label->setAlpha (1.0f);

    // An open module popup would keep the page from being applied, and the checks below would then
    // fail for the wrong reason.
    ASSERT_FALSE (editor.isModulePopupOpen());
    setFromHost ("pageNum", (float) c.page);
    tick();
    ASSERT_EQ (Access::currentPage (editor), c.page);

    for (int i = 0; i < EditorLayout::numFixedKnobs; ++i)
    {
        // Knobs 0 to 7 show on every page, 8 to 19 on page 1 only, and those from 20 on page 2
        // only. On page 3 and later the fixed knobs are therefore down to the first eight.
        const bool expected = i < 8 || (c.page == 1 && i < 20) || (c.page == 2 && i >= 20);
        EXPECT_EQ (Access::moduleSlider (editor, i).isVisible(), expected) << "knob " << i;
    }
    const auto& knobs = Access::fxPageSliders (editor);
    for (int i = 0; i < (int) knobs.size(); ++i)
    {
        // A page shows twelve consecutive rows: page 7 starts at row 48 and shows 48 to 59. With
        // -1 none is expected.
        const bool expected = c.firstFxRow >= 0 && i >= c.firstFxRow && i < c.firstFxRow + 12;
        EXPECT_EQ (knobs[(size_t) i]->isVisible(), expected) << "fx row " << i;
    }

    // Every knob's label shows exactly with its knob, faded out until the pointer comes.
    auto checkLabel = [] (HoverSlider& knob, const juce::String& name)
    {
        // Leaves only the lambda when it fails, so the remaining knobs are still checked.
        ASSERT_NE (knob.hoverLabel, nullptr) << name;
        EXPECT_EQ (knob.hoverLabel->isVisible(), knob.isVisible()) << name;
        if (knob.isVisible())
        {
            // The fixed knobs' labels were set to full alpha before the page changed, so a 0 here
            // shows that applying the page faded them out again.
            EXPECT_FLOAT_EQ (knob.hoverLabel->getAlpha(), 0.0f) << name;
        }
    };
    for (int i = 0; i < EditorLayout::numFixedKnobs; ++i)
        checkLabel (Access::moduleSlider (editor, i), "knob " + juce::String (i));
    for (int i = 0; i < (int) knobs.size(); ++i)
        checkLabel (*knobs[(size_t) i], "fx row " + juce::String (i));
}

// The first row follows from the page as (page - 3) * 12, so page 3 gives 0 and page 7 gives 48.
// Pages 1 and 2 show fixed knobs only.
const PageCase pageCases[] = {{1, -1}, {2, -1}, {3, 0}, {7, 48}};

INSTANTIATE_TEST_SUITE_P (Editor, PageVisibility, ::testing::ValuesIn (pageCases),
                          [] (const auto& caseInfo) { return "Page" + std::to_string (caseInfo.param.page); });

TEST_F (EditorShell, ArrowsWrapWithOneGesturePerClick)
{
    auto& editor = openEditor();
    tick();
    const int index = parameter ("pageNum").getParameterIndex();
    GestureRecorder gestures (processor);

    // Going back from page 1 wraps to 7, the last page. The editor must already be on it after the
    // click, with no tick from the test in between.
    click (Access::prevPageButton (editor));
    EXPECT_FLOAT_EQ (plainValue ("pageNum"), 7.0f);
    EXPECT_EQ (Access::currentPage (editor), 7);
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);

    click (Access::nextPageButton (editor));
    EXPECT_FLOAT_EQ (plainValue ("pageNum"), 1.0f);
    EXPECT_EQ (gestures.begins[index], 2);
    EXPECT_EQ (gestures.ends[index], 2);

    click (Access::nextPageButton (editor));
    EXPECT_FLOAT_EQ (plainValue ("pageNum"), 2.0f);
    // Three clicks, three gestures in all, so paging touches no parameter but pageNum.
    EXPECT_EQ (gestures.totalBegins(), 3);
    EXPECT_EQ (gestures.totalEnds(), 3);
}

TEST_F (EditorShell, PageLeftAloneWhileThePopupHoldsTheControls)
{
    auto& editor = openEditor();
    setFromHost ("pageNum", 4.0f);
    tick();
    // Puts the editor in the state it has under an open popup, without building one.
    editor.hideMainControls();
    EXPECT_TRUE (editor.isModulePopupOpen());

    // The host moves the page while the popup is open: nothing reappears under it.
    setFromHost ("pageNum", 6.0f);
    tick (4);
    // Calling the page update directly must change nothing either; the rule holds in the update
    // itself and not just in the timer.
    editor.updatePage();
    for (const auto& knob : Access::fxPageSliders (editor))
        EXPECT_FALSE (knob->isVisible());
    for (int i = 0; i < EditorLayout::numFixedKnobs; ++i)
        EXPECT_FALSE (Access::moduleSlider (editor, i).isVisible()) << i;
    EXPECT_FALSE (Access::prevPageButton (editor).isVisible());

    // Closing shows the page of that moment.
    editor.showMainControls();
    EXPECT_FALSE (editor.isModulePopupOpen());
    const auto& knobs = Access::fxPageSliders (editor);
    // The host moved from page 4 to 6 in the meantime, so rows (6 - 3) * 12 = 36 to 47 show. This
    // is checked before the next tick, so showMainControls alone must have brought them back.
    for (int i = 0; i < (int) knobs.size(); ++i)
        EXPECT_EQ (knobs[(size_t) i]->isVisible(), i >= 36 && i < 48) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (Access::moduleSlider (editor, i).isVisible()) << i;
    EXPECT_TRUE (Access::nextPageButton (editor).isVisible());
    tick();
    EXPECT_EQ (Access::currentPage (editor), 6);
}

TEST_F (EditorShell, FxPageControlsBuiltAgainReplaceTheOldOnes)
{
    auto& editor = openEditor();
    const int childrenBefore = editor.getNumChildComponents();

    // The window has already built these controls once, so this second build must first remove the
    // old knobs and their labels. Left in place, they would raise the child count.
    Access::createFxPageControls (editor);

    EXPECT_EQ (editor.getNumChildComponents(), childrenBefore);
    ASSERT_EQ (Access::fxPageSliders (editor).size(), 60u);
    // The new knobs are bound: a host change still reaches the last row's knob.
    setFromHost ("limitCeiling", -12.0f);
    // Row 59 is the last one, so finding it bound shows that the rebuild reached the end of the
    // table.
    EXPECT_NEAR (Access::fxPageSliders (editor)[59]->getValue(), -12.0, 1.0e-3);
    for (const auto& knob : Access::fxPageSliders (editor))
        EXPECT_EQ (knob->getParentComponent(), &editor);
}

TEST_F (EditorShell, ClosingLeavesMidiLearnNoCallbackIntoTheEditor)
{
    openEditor();
    // Puts a callback in place although no learn was started: closing must clear whatever is
    // there, not just what a learn in this window has set.
    processor.midiLearnManager.onStateChanged = [] {};
    openedEditor.reset();
    EXPECT_FALSE (processor.midiLearnManager.onStateChanged);
}

TEST_F (EditorShell, DrawsTheInjectedPageImageOfThePageParameter)
{
    const auto pageOne = juce::Colour (0xffd02020), pageSeven = juce::Colour (0xff2040e0);
    // The index is the page number less one, so pageImages[6] belongs to page 7. The images are
    // set before the window opens.
    processor.pageImages[0] = solidImage (pageOne);
    processor.pageImages[6] = solidImage (pageSeven);
    processor.skinImage = solidImage (juce::Colour (0xff303030));
    auto& editor = openEditor();

    // (12, 12) lies outside every control at 960 x 600.
    EXPECT_EQ (snapshotOf (editor).getPixelAt (12, 12), pageOne);

    setFromHost ("pageNum", 7.0f);
    // No tick has run since the host's change, so the picture follows the pageNum parameter itself
    // and not the page the timer last applied.
    EXPECT_EQ (snapshotOf (editor).getPixelAt (12, 12), pageSeven);

    // A page without an image shows the layers below it.
    setFromHost ("pageNum", 4.0f);
    EXPECT_EQ (snapshotOf (editor).getPixelAt (12, 12), juce::Colour (0xff303030));
}

TEST_F (EditorShell, WithoutImagesTheWindowIsBlack)
{
    auto& editor = openEditor();
    // One snapshot serves all the points. With no skin or page image set, the window must still
    // fill itself with opaque black and not leave pixels transparent.
    const auto image = snapshotOf (editor);
    // Points away from every control.
    for (auto [x, y] : {std::pair{12, 12}, {480, 100}, {900, 20}, {480, 500}, {20, 560}, {940, 330}})
        EXPECT_EQ (image.getPixelAt (x, y), juce::Colour (0xff000000)) << x << ", " << y;
}
} // namespace
