// The editor's value texts: the knob labels it makes, the global and monoFreq labels with typed
// entry (bare numbers, finite, limited, one gesture, Escape and unchanged text applying nothing),
// and the timer's refresh, which leaves a label being edited alone.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor_testing;
using Access = EditorTestAccess;

namespace
{
// GoogleTest builds a new fixture, and so a new processor, for each test; the expected texts below
// can therefore rest on parameter defaults, and no test depends on another having run.
class EditorValueLabels : public EditorFixture
{
};

TEST_F (EditorValueLabels, EveryKnobHasALabelWithItsValueAndUnit)
{
    auto& editor = openEditor();
    auto& labels = Access::hoverLabels (editor);
    // The 92 labels are 32 for the fixed knobs followed by one for each of the 60 FX table rows,
    // so row n has label 32 + n and row 59 the last index, 91. The size is asserted, not just
    // expected, because the fixed indices below would otherwise read past the end.
    ASSERT_EQ (labels.size(), 92u);
    ASSERT_EQ (Access::hoverLabelBounds (editor).size(), 92u);

    EXPECT_EQ (labels[0]->getText(), "0.00 dB");
    EXPECT_EQ (labels[0]->getJustificationType(), juce::Justification::centredRight);
    // The extra parentheses keep the commas inside the braces from being split into separate macro
    // arguments.
    EXPECT_EQ (Access::hoverLabelBounds (editor)[0], (juce::Rectangle<float>{88.3f, 491.8f, 128.0f, 21.7f}));
    // These are whole window pixels at a scale of 0.6 from the design rectangle above: 88.3
    // becomes 52.98 and so 53, 491.8 becomes 295.08 and so 295, and 128 x 21.7 becomes 77 x 13.
    EXPECT_EQ (labels[0]->getBounds(), (juce::Rectangle<int>{53, 295, 77, 13}));
    EXPECT_EQ (labels[2]->getText(), "0.00 %");
    EXPECT_EQ (labels[3]->getText(), "-1");
    EXPECT_EQ (labels[7]->getText(), "5.00 ms");
    // Just the unit is checked here, so a different default value does not break the test.
    EXPECT_TRUE (labels[11]->getText().endsWith (" Hz"));
    EXPECT_TRUE (labels[31]->getText().endsWith (" %"));

    // FX-page labels take the unit of their table row: row 3 is Balance's tilt (no unit),
    // row 59 the limiter's ceiling.
    EXPECT_FALSE (labels[32 + 3]->getText().containsChar (' '));
    setFromHost ("limitCeiling", -12.0f);
    EXPECT_EQ (labels[32 + 59]->getText(), "-12.00 dB");

    // A host change refreshes the knob's label at once.
    setFromHost ("bassStackOct", 2.0f);
    // The shown text is not the plain number for this parameter: 2 reads as "-1 & -2". No tick has
    // run, so the text has to come from the change itself.
    EXPECT_EQ (labels[3]->getText(), "-1 & -2");
    setFromHost ("bassStackIn", -3.5f);
    EXPECT_EQ (labels[0]->getText(), "-3.50 dB");

    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_FLOAT_EQ (labels[i]->getFont().getHeight(), 14.0f) << i;
}

TEST_F (EditorValueLabels, TypedKnobValueIsOneGesture)
{
    auto& editor = openEditor();
    auto& label = *Access::hoverLabels (editor)[0];
    // Created after the editor so that nothing reported while it opens is counted. As a local it
    // also unregisters before the fixture's processor is destroyed, which its reference to the
    // processor requires.
    GestureRecorder gestures (processor);

    label.showEditor();
    typeInto (label, "3");
    pressKey (label, juce::KeyPress::returnKey);

    EXPECT_FLOAT_EQ (plainValue ("bassStackIn"), 3.0f);
    EXPECT_EQ (label.getText(), "3.00 dB");
    const int index = parameter ("bassStackIn").getParameterIndex();
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);
    // The total runs over all parameters, so it also shows that typing into this label started no
    // gesture on another one.
    EXPECT_EQ (gestures.totalBegins(), 1);
}

// Selects both the parameter id and the label in the test body. The conditionals there treat
// whatever is neither input nor mix as monoFreq, so a new value needs a branch in both.
enum class Which
{
    input,
    mix,
    monoFreq
};

// The cases fill this struct by position, so a reordered field means reordering every case. The
// name becomes part of the test's name and has to be unique, made of letters, digits and
// underscores.
struct TypedCase
{
    const char* name;
    Which label;
    // Plain value set before the edit; with two decimals it is also the text the opened editor
    // must show, so 1.5 gives "1.50".
    float start;
    const char* typed; // null: the shown number left as it is
    EditEnd finish;
    float expectedValue;
    const char* expectedText;
    // Gestures begun, and equally ended, over all parameters: 0 when the edit applies nothing, 1
    // when it commits.
    int expectedGestures;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypedCase; without it a failure prints the struct's raw bytes.
void PrintTo (const TypedCase& c, std::ostream* os) { *os << c.name; }

class EditorTypedValues : public EditorFixture, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P (EditorTypedValues, OnlyCommittedBareNumbersReachTheParameter)
{
    const auto& c = GetParam();
    auto& editor = openEditor();
    const char* id = c.label == Which::input ? "input" : c.label == Which::mix ? "mix" : "monoFreq";
    auto& label = c.label == Which::input ? Access::inputValueLabel (editor)
                  : c.label == Which::mix ? Access::mixValueLabel (editor)
                                          : Access::monoFreqLabel (editor);
    setFromHost (id, c.start);
    // Two ticks include a half-rate one, which brings the label's text up to date. This has to
    // come before showEditor, since the timer leaves a label alone while it is being edited.
    tick();

    GestureRecorder gestures (processor);
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    // The editor opens on the number without its unit: the label reads "1.50 dB", the editor
    // "1.50".
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), juce::String (c.start, 2));
    EXPECT_EQ (label.getCurrentTextEditor()->getJustificationType().getFlags(), juce::Justification::centred);
    finishEdit (label, c.typed, c.finish);

    EXPECT_FALSE (label.isBeingEdited());
    // The tolerance is tight enough to prove rounding to two decimals: for "-3.456" the raw value
    // lies 0.004 from the expected -3.46 and would fail.
    EXPECT_NEAR (plainValue (id), c.expectedValue, 1.0e-3f);
    EXPECT_EQ (label.getText(), c.expectedText);
    EXPECT_EQ (gestures.totalBegins(), c.expectedGestures);
    EXPECT_EQ (gestures.totalEnds(), c.expectedGestures);
}

// The labels read text differently. Input takes a whole bare number or nothing, so "5 abc" and
// "1e9" leave 1.5 in place. MonoFreq drops other characters first: "1k" becomes 1 and is then
// raised to the lower limit of 20, while "abc-" has no digit left and applies nothing.
INSTANTIATE_TEST_SUITE_P (
    Texts, EditorTypedValues,
    ::testing::Values (
        TypedCase{"InputNan", Which::input, 1.5f, "nan", EditEnd::returnKey, 1.5f, "1.50 dB", 0},
        TypedCase{"InputInf", Which::input, 1.5f, "inf", EditEnd::returnKey, 1.5f, "1.50 dB", 0},
        TypedCase{"InputWord", Which::input, 1.5f, "abc", EditEnd::returnKey, 1.5f, "1.50 dB", 0},
        TypedCase{"InputLoneMinus", Which::input, 1.5f, "-", EditEnd::returnKey, 1.5f, "1.50 dB", 0},
        TypedCase{"InputExponentIsNotABareNumber", Which::input, 1.5f, "1e9", EditEnd::returnKey, 1.5f, "1.50 dB", 0},
        TypedCase{"InputNumberThenWords", Which::input, 1.5f, "5 abc", EditEnd::returnKey, 1.5f, "1.50 dB", 0},
        TypedCase{"InputLeadingPlus", Which::input, 1.5f, "+5", EditEnd::returnKey, 5.0f, "5.00 dB", 1},
        TypedCase{"InputHundredIsLimited", Which::input, 1.5f, "100", EditEnd::returnKey, 24.0f, "24.00 dB", 1},
        TypedCase{"InputThreeDecimals", Which::input, 1.5f, "-3.456", EditEnd::returnKey, -3.46f, "-3.46 dB", 1},
        TypedCase{"InputEscape", Which::input, 1.5f, "7", EditEnd::escapeKey, 1.5f, "1.50 dB", 0},
        TypedCase{"InputUnchangedReturn", Which::input, 1.5f, nullptr, EditEnd::returnKey, 1.5f, "1.50 dB", 0},
        TypedCase{"InputFocusLoss", Which::input, 1.5f, "-12", EditEnd::focusLoss, -12.0f, "-12.00 dB", 1},
        TypedCase{"MixNegativeIsLimited", Which::mix, 50.0f, "-5", EditEnd::returnKey, 0.0f, "0.00 %", 1},
        TypedCase{"MixTinyShowsZero", Which::mix, 50.0f, "0.004", EditEnd::returnKey, 0.0f, "0.00 %", 1},
        TypedCase{"MonoFreqKeepsTheDigits", Which::monoFreq, 120.0f, "1k", EditEnd::returnKey, 20.0f, "20.00 Hz", 1},
        TypedCase{"MonoFreqWithoutADigit", Which::monoFreq, 120.0f, "abc-", EditEnd::returnKey, 120.0f, "120.00 Hz", 0},
        TypedCase{"MonoFreqNan", Which::monoFreq, 120.0f, "nan", EditEnd::returnKey, 120.0f, "120.00 Hz", 0},
        TypedCase{"MonoFreqThreeDecimals", Which::monoFreq, 120.0f, "137.456", EditEnd::returnKey, 137.46f, "137.46 Hz",
                  1},
        TypedCase{"MonoFreqHugeIsLimited", Which::monoFreq, 120.0f, "9000", EditEnd::returnKey, 500.0f, "500.00 Hz", 1},
        TypedCase{"MonoFreqEscape", Which::monoFreq, 120.0f, "300", EditEnd::escapeKey, 120.0f, "120.00 Hz", 0},
        TypedCase{"MonoFreqUnchangedReturn", Which::monoFreq, 120.0f, nullptr, EditEnd::returnKey, 120.0f, "120.00 Hz",
                  0}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (EditorValueLabels, AnEditSurvivesHostChangesAndTheTimer)
{
    auto& editor = openEditor();
    auto& input = Access::inputValueLabel (editor);
    input.showEditor();
    typeInto (input, "7");

    setFromHost ("input", -10.0f);
    // Four ticks hold two half-rate ones, so the refresh has had its chance to overwrite the typed
    // text.
    tick (4);
    ASSERT_TRUE (input.isBeingEdited());
    EXPECT_EQ (input.getCurrentTextEditor()->getText(), "7");

    auto& knobLabel = *Access::hoverLabels (editor)[4];
    // The input edit stays open while this one starts; headless, no focus moves between the two,
    // so opening the second does not commit the first.
    knobLabel.showEditor();
    typeInto (knobLabel, "-6");
    setFromHost ("subEngineIn", 12.0f);
    tick (4);
    ASSERT_TRUE (knobLabel.isBeingEdited());
    EXPECT_EQ (knobLabel.getCurrentTextEditor()->getText(), "-6");

    auto& monoFreq = Access::monoFreqLabel (editor);
    // Return commits -6 over the 12 the host set during the edit. The posted messages this also
    // runs must leave the input edit open, as the last expectation shows.
    pressKey (knobLabel, juce::KeyPress::returnKey);
    monoFreq.showEditor();
    typeInto (monoFreq, "88");
    setFromHost ("monoFreq", 300.0f);
    tick (4);
    ASSERT_TRUE (monoFreq.isBeingEdited());
    EXPECT_EQ (monoFreq.getCurrentTextEditor()->getText(), "88");

    pressKey (monoFreq, juce::KeyPress::returnKey);
    EXPECT_FLOAT_EQ (plainValue ("monoFreq"), 88.0f);
    EXPECT_FLOAT_EQ (plainValue ("subEngineIn"), -6.0f);
    EXPECT_FLOAT_EQ (plainValue ("input"), -10.0f) << "the input edit is still open";
}

TEST_F (EditorValueLabels, AnEditHiddenByAPageChangeIsDropped)
{
    auto& editor = openEditor();
    setFromHost ("pageNum", 2.0f);
    tick();
    // sliderFor returns a plain juce::Slider, and the cast gives access to the hoverLabel member;
    // a null result stops the test before it is dereferenced.
    auto* knob = dynamic_cast<HoverSlider*> (Access::sliderFor (editor, "enhanceIn"));
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (knob->hoverLabel, nullptr);
    auto& label = *knob->hoverLabel;
    ASSERT_TRUE (label.isVisible());

    label.showEditor();
    typeInto (label, "-6");
    setFromHost ("pageNum", 3.0f);
    tick();
    EXPECT_FALSE (label.isVisible());
    // On the screen the hidden label's editor loses the focus, and a focus loss commits; headless
    // the editor never had the focus, so the loss comes from here, as it would there.
    if (auto* textEditor = label.getCurrentTextEditor())
        textEditor->focusLost (juce::Component::focusChangedDirectly);
    dispatchPendingMessages();

    EXPECT_FALSE (label.isBeingEdited());
    // The typed -6 must not arrive, even though a focus loss normally commits. Going back to page
    // 2 then checks that the label shows the parameter's value and not the abandoned text.
    EXPECT_FLOAT_EQ (plainValue ("enhanceIn"), 0.0f);
    setFromHost ("pageNum", 2.0f);
    tick();
    EXPECT_EQ (label.getText(), "0.00 dB");
}

TEST_F (EditorValueLabels, TheTimerRefreshesTextsWithinTwoTicks)
{
    auto& editor = openEditor();
    tick();

    setFromHost ("monoFreq", 150.0f);
    // The slider's change writes one decimal until the timer writes two.
    EXPECT_EQ (Access::monoFreqLabel (editor).getText(), "150.0 Hz");
    setFromHost ("bypass", 1.0f);
    setFromHost ("mix", 33.3f);
    setFromHost ("output", -24.0f);
    setFromHost ("oversample", 2.0f);
    // One of two consecutive ticks does the half-rate work, so the test need not know which comes
    // next.
    tick (2);
    EXPECT_EQ (Access::oversampleButton (editor).getButtonText(), "4x");
    EXPECT_EQ (Access::monoFreqLabel (editor).getText(), "150.00 Hz");
    EXPECT_EQ (Access::bypassButton (editor).getButtonText(), "On");
    EXPECT_EQ (Access::mixValueLabel (editor).getText(), "33.30 %");
    EXPECT_EQ (Access::outputValueLabel (editor).getText(), "-24.00 dB");

    // A label written behind the timer's back is put right on its next half-rate tick.
    auto& label = *Access::hoverLabels (editor)[2];
    // Written without a notification so that the text is not taken as user input. The parameter
    // has not changed, so a refresh that skipped unchanged values would leave "stale" standing.
    label.setText ("stale", juce::dontSendNotification);
    tick (2);
    EXPECT_EQ (label.getText(), "0.00 %");
}

TEST_F (EditorValueLabels, GlobalLabelsAreWhiteCentredAndEditableBySingleClick)
{
    auto& editor = openEditor();
    for (auto* label :
         {&Access::inputValueLabel (editor), &Access::mixValueLabel (editor), &Access::outputValueLabel (editor)})
    {
        EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE (label->isEditableOnSingleClick());
        EXPECT_FALSE (label->isEditableOnDoubleClick());
        // False means that leaving the label commits the text, which the InputFocusLoss case
        // relies on.
        EXPECT_FALSE (label->doesLossOfFocusDiscardChanges());
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 12.0f);
    }
    EXPECT_EQ (Access::inputValueLabel (editor).getText(), "0.00 dB");
    EXPECT_EQ (Access::mixValueLabel (editor).getText(), "100.00 %");

    auto& monoFreq = Access::monoFreqLabel (editor);
    EXPECT_EQ (monoFreq.getText(), "120.00 Hz");
    EXPECT_TRUE (monoFreq.isEditableOnSingleClick());
    EXPECT_EQ (monoFreq.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    EXPECT_EQ (monoFreq.getParentComponent(), &editor);
    // The slider has no parent and so is never shown; the label is what the user sees and edits.
    // Its 0.1 step does not limit typed values, as the 137.46 case shows.
    EXPECT_EQ (Access::monoFreqSlider (editor).getParentComponent(), nullptr);
    EXPECT_DOUBLE_EQ (Access::monoFreqSlider (editor).getInterval(), 0.1);
}

#if MORVANE_HAS_BINARY_DATA
TEST_F (EditorValueLabels, APresetFromTheBarShowsInTheLabelsAtOnce)
{
    auto& editor = openEditor();
    auto* bar = Access::taskbar (editor);
    ASSERT_NE (bar, nullptr);
    bar->getPresetComboBox().setSelectedId (1);
    // A combo box reports a selection asynchronously by default, so the preset loads only once the
    // message loop runs. No tick follows: the labels must be right without the timer, monoFreq
    // with its two decimals included.
    dispatchPendingMessages();
    EXPECT_EQ (Access::hoverLabels (editor)[2]->getText(), "86.10 %");
    EXPECT_EQ (Access::monoFreqLabel (editor).getText(), "134.40 Hz");
}
#endif
} // namespace
