/*
 * Checks the module popup for each module's title, rows and layout, its two-way link with the
 * processor's parameters, its shielding of what lies beneath it, and its closing and destruction.
 * Most tests set the page parameter, call showForModule with a slot, and then inspect the controls
 * the popup built for that pair. No message loop runs here, so changes are sent synchronously and
 * the value labels' timer callbacks are called by hand. Each opening builds new controls, so a
 * control pointer taken before a reopening or a close must not be used afterwards.
 */
#include "PopupTestSupport.h"

namespace
{
using juce::Rectangle;
using Kind = PopupControlKind;
using namespace editor_testing;

//==============================================================================
// The popup on its own: a processor for its parameters and a stand-in for the editor with one
// knob beneath the popup.

struct StandInEditor : juce::Component
{
    // The popup gets a null first argument and only the parameter state, so these tests cover how
    // it behaves without that first object. It is added after the knob and therefore lies in front
    // of it. It starts hidden, because addChildComponent, unlike addAndMakeVisible, does not show
    // a component. setSize comes after both children are added, and its call to resized() gives
    // them their bounds.
    explicit StandInEditor (juce::AudioProcessorValueTreeState& state) : popup (nullptr, &state)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setRange (0.0, 100.0);
        knob.setValue (50.0, juce::dontSendNotification);
        addAndMakeVisible (knob);
        addChildComponent (popup);
        setSize (960, 600);
        setVisible (true); // shown, as a window would be: the mouse finds only shown components
    }

    // The popup covers the whole parent from (0, 0), so popup coordinates and parent coordinates
    // are the same. The blocker test relies on this, and on the knob lying inside the covered
    // area.
    void resized() override
    {
        knob.setBounds (100, 400, 60, 60);
        popup.setBounds (getLocalBounds());
    }

    void mouseDown (const juce::MouseEvent&) override { ++mouseDowns; }
    // Overriding the wheel handler ends JUCE's default forwarding to the parent here and counts
    // what arrives, so a wheel movement that leaks through the popup shows up as a non-zero count.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelMoves; }

    juce::Slider knob;
    FxModulePopup popup;
    int mouseDowns = 0, wheelMoves = 0;
};

struct PopupFixture : ::testing::Test
{
    QLMorvaneBassBoosterAudioProcessor processor;
    StandInEditor parent{processor.parameters};
    FxModulePopup& popup = parent.popup;

    // The identifier must exist in the processor, since getParameter returns null for an unknown
    // one and the result is dereferenced at once.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }
    int indexOf (const juce::String& id) { return parameter (id).getParameterIndex(); }

    // Takes the value in the parameter's own units and converts it to the 0 to 1 range that the
    // host interface expects. Controls attached to the parameter are updated before this returns,
    // because the tests run on the message thread.
    void setFromHost (const juce::String& id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    // Reads the value in the parameter's own units, not the normalised one: the fourth entry of a
    // choice reads as 3.0.
    float plain (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

    // The page has to be set first, because showForModule combines the slot with the page current
    // at that moment. A later page change does not alter an open popup.
    void openOnPage (int page, int slot)
    {
        setFromHost ("pageNum", (float) page);
        popup.showForModule (slot);
    }
};

//==============================================================================
// Every module's title and rows, as the popup shows them at 960 x 600.

struct RowCase
{
    const char* parameterId;
    const char* caption;
    Kind kind;
    std::vector<const char*> choices;
};

struct ModuleCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores. That is why it can differ from the title, as with "OddSat" and "Odd Sat".
    const char* name;
    // Slots 0 to 2 count within the page. Slots -1 and -2 stand for Bass Stack and Sub Engine
    // whatever the page is, so the pages given for those two are arbitrary.
    int page, slot;
    const char* title;
    std::vector<RowCase> rows;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages; without it
// a failure would show the raw bytes of the struct.
void PrintTo (const ModuleCase& c, std::ostream* os) { *os << c.name; }

// The order of rows and of choices matters, since both are compared by position. An empty row list
// means that the popup shows just its title and close button for that module.
const std::vector<ModuleCase> moduleCases = {
    {"BassStack", 3, -1, "BASS STACK", {}},
    {"SubEngine",
     5,
     -2,
     "SUB ENGINE",
     {{"subEngineWave",
       "Wave",
       Kind::Choice,
       {"Sine", "Wavefolded Sine", "Triangle", "Low-passed Square", "Low-passed Saw"}}}},
    {"Wobbler",
     1,
     0,
     "Wobbler",
     {{"wobblerDepth", "Depth", Kind::Slider, {}}, {"wobblerMonoSplit", "Mono Split", Kind::Toggle, {}}}},
    {"Rumbler",
     1,
     1,
     "Rumbler",
     {{"rumblerDepth", "Depth", Kind::Slider, {}}, {"rumblerMonoSplit", "Mono Split", Kind::Toggle, {}}}},
    {"Shaker",
     1,
     2,
     "Shaker",
     {{"shakerDepth", "Depth", Kind::Slider, {}}, {"shakerMonoSplit", "Mono Split", Kind::Toggle, {}}}},
    {"Enhance", 2, 0, "Enhance", {{"enhanceDrive", "Drive", Kind::Slider, {}}}},
    {"Phased",
     2,
     1,
     "Phased",
     {{"phasedDepth", "Depth", Kind::Slider, {}},
      {"phasedFeedback", "Feedback", Kind::Slider, {}},
      {"phasedMonoSplit", "Mono Split", Kind::Toggle, {}}}},
    {"Warmth", 2, 2, "Warmth", {}},
    {"Balance",
     3,
     0,
     "Balance",
     {{"balanceFreq", "Freq", Kind::Slider, {}},
      {"balanceHP", "HP 20 Hz", Kind::Toggle, {}},
      {"balanceLP", "LP 12 kHz", Kind::Toggle, {}}}},
    {"Tone",
     3,
     1,
     "Tone",
     {{"toneBassFreq", "Bass Freq", Kind::Choice, {"20 Hz", "30 Hz", "40 Hz", "60 Hz", "85 Hz", "120 Hz"}},
      {"toneHighGain", "High Gain", Kind::Slider, {}},
      {"toneHighFreq", "High Freq", Kind::Choice, {"4.5 kHz", "6.5 kHz", "8 kHz", "9.5 kHz", "12 kHz", "15 kHz"}}}},
    {"Excite", 3, 2, "Excite", {{"exciteArea", "Area", Kind::Slider, {}}}},
    {"Bitcrush", 4, 0, "Bitcrush", {}},
    {"Degrade", 4, 1, "Degrade", {{"degradeSmooth", "Smooth", Kind::Toggle, {}}}},
    {"Tape", 4, 2, "Tape", {{"tapeType", "Type", Kind::Choice, {"Type A", "Type B", "Type C"}}}},
    {"OddSat", 5, 0, "Odd Sat", {}},
    {"EvenSat", 5, 1, "Even Sat", {}},
    {"Width", 5, 2, "Width", {{"widthBassMono", "Bass Mono", Kind::Toggle, {}}}},
    {"LoPass", 6, 0, "LoPass", {{"loPassRes", "Resonance", Kind::Slider, {}}}},
    {"LoShelf", 6, 1, "LoShelf", {{"loShelfFreq", "Freq", Kind::Slider, {}}}},
    {"LoBand", 6, 2, "LoBand", {{"loBandFreq", "Freq", Kind::Slider, {}}, {"loBandQ", "Q", Kind::Slider, {}}}},
    {"FetComp",
     7,
     0,
     "FET Comp",
     {{"fetCompRatio", "Ratio", Kind::Choice, {"4:1", "8:1", "12:1", "20:1"}},
      {"fetCompAttack", "Attack", Kind::Slider, {}},
      {"fetCompRelease", "Release", Kind::Slider, {}}}},
    {"OptoComp", 7, 1, "Opto Comp", {}},
    {"Limit", 7, 2, "Limit", {{"limitCurve", "Curve", Kind::Choice, {"Hard", "Soft 1", "Soft 2", "Soft 3", "Soft 4"}}}},
};

// Each case runs on a fixture of its own, so a page or value set for one module cannot affect the
// next.
struct PopupModuleTest : PopupFixture, ::testing::WithParamInterface<ModuleCase>
{
};

TEST_P (PopupModuleTest, TitleRowsAndTheirPlacesAt960x600)
{
    const auto& m = GetParam();
    openOnPage (m.page, m.slot);

    ASSERT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getTitleText(), m.title);
    EXPECT_EQ (popup.getTitleLabel().getBounds(), Rectangle<int> (337, 77, 287, 30));
    EXPECT_EQ (popup.getCloseButton().getBounds(), Rectangle<int> (810, 74, 25, 25));
    // Stops the test on a wrong count, because the loop below uses the popup's row accessors with
    // indices taken from the expected list.
    ASSERT_EQ (popup.getNumRows(), (int) m.rows.size());

    // Rows are 32 high and start 38 apart, which leaves a gap of 6. Three entries suffice for the
    // largest case; a module with a fourth row needs another entry here, or the loop would read
    // past the end.
    const int rowTops[] = {114, 152, 190};
    for (size_t i = 0; i < m.rows.size(); ++i)
    {
        const auto& row = m.rows[i];
        const int r = (int) i;
        SCOPED_TRACE (row.parameterId);

        EXPECT_EQ (popup.getNameLabel (r)->getText(), row.caption);
        EXPECT_EQ (popup.getNameLabel (r)->getBounds(), Rectangle<int> (243, rowTops[i], 130, 32));
        // The columns leave gaps of 10: the name ends at 243 + 130 = 373, the control runs from
        // 383 to 577, and the value label starts at 587.
        EXPECT_EQ (popup.getControl (r)->getBounds(), Rectangle<int> (383, rowTops[i], 194, 32));
        EXPECT_EQ (popup.getValueLabel (r)->getBounds(), Rectangle<int> (587, rowTops[i], 130, 32));
        EXPECT_EQ (popup.getValueLabel (r)->getParameterId(), row.parameterId);
        EXPECT_EQ (popup.getValueLabel (r)->getTarget(), popup.getControl (r));

        auto* control = popup.getControl (r);
        switch (row.kind)
        {
            case Kind::Slider: EXPECT_NE (dynamic_cast<PopupParameterSlider*> (control), nullptr); break;
            case Kind::Toggle: EXPECT_NE (dynamic_cast<PopupCheckbox*> (control), nullptr); break;
            // Item ids are the choice index plus one, because a JUCE ComboBox uses id 0 for
            // "nothing selected". "Hard", at index 0, therefore has id 1.
            case Kind::Choice:
            {
                auto* box = dynamic_cast<juce::ComboBox*> (control);
                ASSERT_NE (box, nullptr);
                ASSERT_EQ (box->getNumItems(), (int) row.choices.size());
                for (int k = 0; k < box->getNumItems(); ++k)
                {
                    EXPECT_EQ (box->getItemText (k), row.choices[(size_t) k]);
                    EXPECT_EQ (box->getItemId (k), k + 1);
                }
                // The dropdowns borrow a look that the popup owns, so the popup has to delete them
                // before that look; the teardown test checks this.
                EXPECT_EQ (&box->getLookAndFeel(), &popup.getDropdownLookAndFeel());
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryModule, PopupModuleTest, ::testing::ValuesIn (moduleCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// Seven pages of three slots give the indices 0 to 20, and -1 and -2 are the two modules outside
// the pages. So 21 and -3 are the nearest indices without a module. The index is (page - 1) * 3 +
// slot, as in (4 - 1) * 3 + 1 = 10, while negative slots pass through unchanged on any page tested
// here.
TEST (FxModulePopupTable, IndicesOutsideTheChainAreUnknownWithoutRows)
{
    for (int index : {21, 100, -3, -100})
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (FxModulePopup::getTitleForModuleIndex (index), "UNKNOWN");
        EXPECT_TRUE (FxModulePopup::getControlSpecsForModuleIndex (index).empty());
    }
    EXPECT_EQ (FxModulePopup::moduleIndexFor (1, 4), 10) << "slot 1 on page 4 is Degrade";
    EXPECT_EQ (FxModulePopup::moduleIndexFor (-1, 4), -1);
    EXPECT_EQ (FxModulePopup::moduleIndexFor (-2, 7), -2);
}

//==============================================================================
TEST_F (PopupFixture, TitleIsBlackOnTransparentInItsScaledFont)
{
    openOnPage (2, 1);
    const auto& title = popup.getTitleLabel();
    EXPECT_EQ (title.findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ (title.findColour (juce::Label::backgroundColourId).getAlpha(), 0);
    // The scale is 0.6 at this size, half of the 1.2 at 1920 x 1200, so 24 corresponds to an
    // unscaled height of 40, and the 12.6 of the labels to 21.
    EXPECT_FLOAT_EQ (title.getFont().getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (title.getFont().getExtraKerningFactor(), 0.06f);
    EXPECT_FLOAT_EQ (popup.getNameLabel (0)->getFont().getHeight(), 12.6f);
    EXPECT_FLOAT_EQ (popup.getValueLabel (0)->getFont().getHeight(), 12.6f);
    // Opacity plays no part in JUCE's hit testing, whereas a hidden component gets no mouse
    // events. The button must therefore stay visible at zero alpha to be clickable.
    EXPECT_EQ (popup.getCloseButton().getAlpha(), 0.0f) << "invisible yet clickable";
    EXPECT_TRUE (popup.getCloseButton().isVisible());
}

// Resizing the parent reaches the popup through resized(), and rows that are already open must
// move too. The expected bounds are not simply twice those at 960 x 600: the control is 389 wide
// rather than 2 * 194 = 388, because the edges are rounded again at the new scale.
TEST_F (PopupFixture, ResizingPlacesTheOpenRowsAtTheNewScale)
{
    openOnPage (2, 1);
    parent.setSize (1920, 1200); // s = 1.2
    EXPECT_EQ (popup.getControl (0)->getBounds(), Rectangle<int> (765, 228, 389, 65));
    EXPECT_EQ (popup.getControl (2)->getBounds(), Rectangle<int> (765, 380, 389, 65));
    EXPECT_EQ (popup.getCloseButton().getBounds(), Rectangle<int> (1620, 148, 50, 50));
    EXPECT_FLOAT_EQ (popup.getDropdownLookAndFeel().getScale(), 1.2f);
}

TEST_F (PopupFixture, SliderFollowsItsParameterBothWays)
{
    openOnPage (2, 1); // Phased: Depth, Feedback, Mono Split
    auto* depth = dynamic_cast<juce::Slider*> (popup.getControl (0));
    ASSERT_NE (depth, nullptr);
    EXPECT_DOUBLE_EQ (depth->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (depth->getMaximum(), 100.0);
    EXPECT_DOUBLE_EQ (depth->getValue(), 100.0);

    setFromHost ("phasedDepth", 25.0f);
    EXPECT_NEAR (depth->getValue(), 25.0, 1e-4);

    // The synchronous notification carries the value to the parameter before setValue returns; an
    // asynchronous one would wait for a message loop that this test does not run.
    depth->setValue (70.0, juce::sendNotificationSync);
    EXPECT_NEAR (plain ("phasedDepth"), 70.0f, 1e-3f);

    // A maximum of 90 shows that the range comes from the parameter and is not a fixed 0 to 100.
    auto* feedback = dynamic_cast<juce::Slider*> (popup.getControl (1));
    ASSERT_NE (feedback, nullptr);
    EXPECT_DOUBLE_EQ (feedback->getMaximum(), 90.0);
}

TEST_F (PopupFixture, CheckboxFollowsItsParameterBothWays)
{
    openOnPage (2, 1);
    auto* monoSplit = dynamic_cast<juce::Button*> (popup.getControl (2));
    ASSERT_NE (monoSplit, nullptr);
    EXPECT_TRUE (monoSplit->getToggleState());

    // Switching the parameter off first means that the click below has to turn it on again, so
    // both directions are seen as a real change of state.
    setFromHost ("phasedMonoSplit", 0.0f);
    EXPECT_FALSE (monoSplit->getToggleState());

    click (*monoSplit);
    EXPECT_TRUE (monoSplit->getToggleState());
    EXPECT_EQ (plain ("phasedMonoSplit"), 1.0f);
}

TEST_F (PopupFixture, DropdownFollowsItsParameterBothWays)
{
    openOnPage (7, 2); // Limit: Curve
    auto* curve = dynamic_cast<juce::ComboBox*> (popup.getControl (0));
    ASSERT_NE (curve, nullptr);
    EXPECT_EQ (curve->getSelectedId(), 1);
    EXPECT_EQ (curve->getText(), "Hard");

    // The host's value is a zero-based index, so 3 selects the fourth item, "Soft 3". In the other
    // direction, item id 2 is index 1, which is the 1.0 read back below.
    setFromHost ("limitCurve", 3.0f);
    EXPECT_EQ (curve->getText(), "Soft 3");

    curve->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (plain ("limitCurve"), 1.0f);
}

// A host needs each change enclosed in one begin and one end to record it as a single edit. Counts
// are kept per parameter index, so the page changes made by openOnPage do not disturb them.
TEST_F (PopupFixture, EveryChangeFromThePopupIsOneHostGesture)
{
    GestureRecorder host (processor);

    openOnPage (2, 1);
    click (*dynamic_cast<juce::Button*> (popup.getControl (2)));
    const int monoSplit = indexOf ("phasedMonoSplit");
    EXPECT_EQ (host.begins[monoSplit], 1);
    EXPECT_EQ (host.ends[monoSplit], 1);
    EXPECT_EQ (host.changes[monoSplit], 1);

    dragBy (*popup.getControl (0), 40.0f, 0.0f);
    const int depth = indexOf ("phasedDepth");
    EXPECT_EQ (host.begins[depth], 1);
    EXPECT_EQ (host.ends[depth], 1);
    // A drag may send several values on its way, so only a lower bound is checked here, unlike the
    // single change of the checkbox. The begin and end must still occur once for the whole drag.
    EXPECT_GE (host.changes[depth], 1);

    // Opening another module while the popup is still open replaces its rows, so the controls used
    // above are gone from here on.
    openOnPage (7, 2);
    dynamic_cast<juce::ComboBox*> (popup.getControl (0))->setSelectedId (4, juce::sendNotificationSync);
    const int curve = indexOf ("limitCurve");
    EXPECT_EQ (host.begins[curve], 1);
    EXPECT_EQ (host.ends[curve], 1);
    EXPECT_EQ (plain ("limitCurve"), 3.0f);
}

TEST_F (PopupFixture, ValueLabelsAreFilledByTheirFirstTick)
{
    setFromHost ("balanceFreq", 1500.0f);
    openOnPage (3, 0); // Balance: Freq, HP, LP

    for (int r = 0; r < popup.getNumRows(); ++r)
        EXPECT_EQ (popup.getValueLabel (r)->getText(), "") << r;

    // Calls each label's timer callback directly, standing in for the first tick. The label then
    // formats its control's value, so 1500 becomes "1.50 kHz" and an unticked box becomes "Off".
    for (int r = 0; r < popup.getNumRows(); ++r)
        popup.getValueLabel (r)->timerCallback();
    EXPECT_EQ (popup.getValueLabel (0)->getText(), "1.50 kHz");
    EXPECT_EQ (popup.getValueLabel (1)->getText(), "Off");
    EXPECT_EQ (popup.getValueLabel (2)->getText(), "Off");

    // A dropdown's value label stays empty: the dropdown shows its own choice.
    openOnPage (3, 1);
    popup.getValueLabel (0)->timerCallback();
    EXPECT_EQ (popup.getValueLabel (0)->getText(), "");
}

TEST_F (PopupFixture, CloseHidesEverythingAndReopeningBuildsFreshControls)
{
    openOnPage (2, 1);
    EXPECT_TRUE (popup.isOpen());
    EXPECT_EQ (popup.getCurrentSlot(), 1);

    click (popup.getCloseButton());
    EXPECT_FALSE (popup.isOpen());
    EXPECT_FALSE (popup.isVisible());
    // A closed popup reports -1, which is also the number that opens Bass Stack, so the slot alone
    // does not tell whether the popup is open; isOpen() does.
    EXPECT_EQ (popup.getCurrentSlot(), -1);
    EXPECT_EQ (popup.getNumRows(), 0);
    for (auto* child : popup.getChildren())
        EXPECT_FALSE (child->isVisible()) << child->getName();

    // Changed while no control exists for it, so the new slider can only have the value if it
    // reads the parameter when it is built.
    setFromHost ("phasedDepth", 12.5f);
    popup.showForModule (1);
    auto* depth = dynamic_cast<juce::Slider*> (popup.getControl (0));
    ASSERT_NE (depth, nullptr);
    EXPECT_NEAR (depth->getValue(), 12.5, 1e-4);
    EXPECT_TRUE (popup.getTitleLabel().isVisible());
}

TEST_F (PopupFixture, PageChangeWhileOpenKeepsTitleAndRowsUntilReopened)
{
    openOnPage (2, 1);
    setFromHost ("pageNum", 4.0f);
    EXPECT_EQ (popup.getTitleText(), "Phased");
    EXPECT_EQ (popup.getNumRows(), 3);
    // The module index stays with the rows that were built: (2 - 1) * 3 + 1 = 4 although the page
    // is now 4. Reopening the same slot gives (4 - 1) * 3 + 1 = 10.
    EXPECT_EQ (popup.getCurrentModule(), 4);

    popup.showForModule (1);
    EXPECT_EQ (popup.getTitleText(), "Degrade");
    EXPECT_EQ (popup.getNumRows(), 1);
    EXPECT_EQ (popup.getCurrentModule(), 10);
}

// What the mouse finds under the pointer gets the event, and a wheel movement a component does
// not use travels on to its parent: neither may reach the knob or the editor under the popup.
TEST_F (PopupFixture, BlockerSwallowsClicksDragsAndTheWheel)
{
    // A module without rows is used so that no row control takes the mouse at the tested points.
    openOnPage (2, 2); // Warmth: no rows
    const auto overKnob = parent.knob.getBounds().getCentre();
    const auto overTitle = popup.getTitleLabel().getBounds().getCentre();
    const auto overBackground = juce::Point<int> (480, 300);

    for (const auto at : {overKnob, overTitle, overBackground})
    {
        SCOPED_TRACE (at.toString());
        auto* hit = popup_testing::pressDragAndScrollAt (parent, at);
        ASSERT_NE (hit, nullptr);
        EXPECT_NE (hit, &parent.knob);
        // isParentOf is false for the popup itself, so the mouse has to land on one of its
        // descendants, not merely on the popup.
        EXPECT_TRUE (popup.isParentOf (hit));
    }

    EXPECT_EQ (parent.knob.getValue(), 50.0);
    EXPECT_EQ (parent.mouseDowns, 0);
    EXPECT_EQ (parent.wheelMoves, 0);
}

TEST_F (PopupFixture, MissingBackgroundImageStillOpens)
{
    // The test binary has no Resources folder with the image beside it.
    openOnPage (1, 0);
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getNumRows(), 2);
}

//==============================================================================
// Tearing an open popup down: the dropdowns still have their look when they go, and the value
// labels go before the controls they point at.

TEST (FxModulePopupTeardown, DestroyingAnOpenPopupClearsTheRowsBeforeTheDropdownLook)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    // Held by pointer so that the test can destroy the open popup at a chosen moment, while the
    // processor and the watch are still alive to be used and read.
    auto standIn = std::make_unique<StandInEditor> (processor.parameters);
    auto* page = processor.parameters.getParameter ("pageNum");
    page->setValueNotifyingHost (page->convertTo0to1 (3.0f));
    standIn->popup.showForModule (1); // Tone: two dropdowns and a slider
    ASSERT_EQ (standIn->popup.getNumRows(), 3);

    // Has to be set up while the rows exist and before the reset, since it counts their deletions.
    // Tone's rows are a dropdown, a slider and a dropdown, hence three controls and two dropdowns.
    popup_testing::RowTeardownWatch watch (standIn->popup);
    standIn.reset();

    EXPECT_EQ (watch.controlsDeleted, 3);
    EXPECT_EQ (watch.dropdownsDeleted, 2);
    EXPECT_EQ (watch.dropdownsWithTheirLook, 2);
    EXPECT_EQ (watch.controlsOutlivingTheirLabel, 0);
}

//==============================================================================
// A parameter state that knows none of the popup's identifiers: the rows keep their controls'
// defaults, stay unattached, and their value labels still show the controls' values.

struct PageOnlyProcessor : juce::AudioProcessor
{
    // The page starts at 2, so opening slot 1 without touching the parameter leads to module (2 -
    // 1) * 3 + 1 = 4, Phased.
    PageOnlyProcessor() :
        state (*this, nullptr, "PARAMETERS",
               {std::make_unique<juce::AudioParameterInt> (juce::ParameterID{"pageNum", 1}, "Page Num", 1, 7, 2)})
    {
    }

    const juce::String getName() const override { return "PageOnly"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // The using-declaration that follows keeps the base class's double-precision overload visible,
    // which this override would otherwise hide.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};

TEST (FxModulePopupUnknownParameters, RowsKeepTheirDefaultsUnattached)
{
    PageOnlyProcessor processor;
    // Declared after the processor and so destroyed before it, which keeps the state pointer valid
    // for the popup's whole life.
    FxModulePopup popup (nullptr, &processor.state);
    popup.setSize (960, 600);

    popup.showForModule (1); // page 2: Phased
    ASSERT_EQ (popup.getNumRows(), 3);
    auto* depth = dynamic_cast<juce::Slider*> (popup.getControl (0));
    ASSERT_NE (depth, nullptr);
    EXPECT_DOUBLE_EQ (depth->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (depth->getMaximum(), 10.0) << "a slider's own default range";
    depth->setValue (3.0, juce::sendNotificationSync);
    popup.getValueLabel (0)->timerCallback();
    // The number comes from the slider, as there is no parameter to ask, and the percent sign
    // shows that the unit does not depend on the parameter either.
    EXPECT_EQ (popup.getValueLabel (0)->getText(), "3.00 %");

    processor.state.getParameter ("pageNum")->setValueNotifyingHost (
        processor.state.getParameter ("pageNum")->convertTo0to1 (7.0f));
    // Slot 2 on page 7 is the last module, index 20, whose only row is a dropdown. The page change
    // works here because "pageNum" is the one identifier this state does know.
    popup.showForModule (2);
    auto* curve = dynamic_cast<juce::ComboBox*> (popup.getControl (0));
    ASSERT_NE (curve, nullptr);
    EXPECT_EQ (curve->getSelectedId(), 0) << "nothing selected without a parameter";
    // Removes the rows by closing, so that path is also run with controls that were never attached
    // to a parameter.
    popup.close();
}
} // namespace
