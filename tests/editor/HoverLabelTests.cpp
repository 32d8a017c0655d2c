// The knob value label: its texts, typed entry as outside input (digits only, finite, limited,
// Escape applies nothing, unchanged text applies nothing, one host gesture per applied value),
// an edit that survives a host change, and the hover fades.

#include "EditorTestSupport.h"

#include "editor/controls/HoverLabel.h"
#include "editor/controls/ValueText.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

/** A knob bound to its parameter and its label, refreshed on every knob move as the editor does. */
struct KnobWithLabel
{
    // Attachment and label are handed the knob's address here, and the knob is declared before
    // both, so it is already built when they receive it and is destroyed after them.
    KnobWithLabel (QLMorvaneBassBoosterAudioProcessor& processor, const juce::String& id, juce::Component& owner) :
        parameter (processor.parameters.getParameter (id)),
        attachment (std::make_unique<Attachment> (processor.parameters, id, knob)),
        label (&owner, &knob, parameter)
    {
        // Assigned once the attachment exists, so the attachment's first sync of the knob does not
        // pass through here; the label follows from the next move on. The lambda holds this, so
        // the struct must stay where it was built.
        knob.onValueChange = [this] { label.refresh(); };
        label.setBounds (0, 0, 128, 22);
        owner.addAndMakeVisible (label);
    }

    // The host side works in 0 to 1, so the plain value is converted first. On the message thread
    // the change runs through at once: parameter, attachment, knob, onValueChange, label.refresh.
    // It opens no gesture, so gesture counts are left alone.
    void setPlain (float value) { parameter->setValueNotifyingHost (parameter->convertTo0to1 (value)); }
    // Reads the parameter and not the knob, so a check sees the value the host would get.
    float plain() const { return parameter->convertFrom0to1 (parameter->getValue()); }

    juce::RangedAudioParameter* parameter;
    juce::Slider knob;
    std::unique_ptr<Attachment> attachment;
    HoverLabel label;
};

// GoogleTest builds a new fixture for each test, so a parameter changed in one test is back at its
// default in the next.
class HoverLabelTest : public ::testing::Test
{
protected:
    void SetUp() override { owner.setSize (400, 200); }

    QLMorvaneBassBoosterAudioProcessor processor;
    juce::Component owner;
};

struct TypedCase
{
    const char* name;
    const char* typed; // null: the shown value left as it is
    EditEnd finish;
    float expectedValue;
    const char* expectedText;
    // Compared with the begins and with the ends, so a gesture opened but left open fails the row
    // too.
    int expectedGestures;
};

// GoogleTest finds this by the argument's type and prints the name instead of the struct's bytes.
void PrintTo (const TypedCase& c, std::ostream* os) { *os << c.name; }

class HoverLabelTyping : public HoverLabelTest, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P (HoverLabelTyping, AppliesOnlyCommittedFiniteNumbersWithinTheRange)
{
    const auto& c = GetParam();
    KnobWithLabel knob (processor, "bassStackIn", owner);
    knob.label.setSuffix (" dB");
    // The start value 2 differs from the result of every row that applies something, so a value
    // still at 2 proves that nothing was applied.
    knob.setPlain (2.0f);
    ASSERT_EQ (knob.label.getText(), "2.00 dB");

    // Created after setPlain, so only what the edit sends is counted.
    GestureRecorder gestures (processor);
    knob.label.showEditor();
    ASSERT_TRUE (knob.label.isEditing());
    ASSERT_NE (knob.label.getCurrentTextEditor(), nullptr);
    // The editor opens on the bare number; the suffix belongs to the shown text only.
    EXPECT_EQ (knob.label.getCurrentTextEditor()->getText(), "2.00");

    finishEdit (knob.label, c.typed, c.finish);

    EXPECT_FALSE (knob.label.isEditing());
    EXPECT_FALSE (knob.label.isBeingEdited());
    // The value has been to 0 to 1 and back, which costs some float precision; the tolerance stays
    // far below the 0.01 step.
    EXPECT_NEAR (knob.plain(), c.expectedValue, 1.0e-4f);
    EXPECT_EQ (knob.label.getText(), c.expectedText);
    EXPECT_EQ (gestures.totalBegins(), c.expectedGestures);
    EXPECT_EQ (gestures.totalEnds(), c.expectedGestures);
}

// 1e999 is too large for a double and is refused like inf, while 1e9 is finite and is limited to
// 24. The step is 0.01, so -3.456 becomes -3.46. Return on the untouched 2.00 opens no gesture,
// and losing the focus commits just as Return does.
INSTANTIATE_TEST_SUITE_P (
    Texts, HoverLabelTyping,
    ::testing::Values (TypedCase{"NanIsRefused", "nan", EditEnd::returnKey, 2.0f, "2.00 dB", 0},
                       TypedCase{"InfIsRefused", "inf", EditEnd::returnKey, 2.0f, "2.00 dB", 0},
                       TypedCase{"WordIsRefused", "abc", EditEnd::returnKey, 2.0f, "2.00 dB", 0},
                       TypedCase{"LoneMinusIsRefused", "-", EditEnd::returnKey, 2.0f, "2.00 dB", 0},
                       TypedCase{"OverflowingExponentIsRefused", "1e999", EditEnd::returnKey, 2.0f, "2.00 dB", 0},
                       TypedCase{"HugeNumberIsLimited", "1e9", EditEnd::returnKey, 24.0f, "24.00 dB", 1},
                       TypedCase{"NegativeHugeNumberIsLimited", "-500", EditEnd::returnKey, -24.0f, "-24.00 dB", 1},
                       TypedCase{"LeadingPlus", "+5", EditEnd::returnKey, 5.0f, "5.00 dB", 1},
                       TypedCase{"NumberBeforeWords", "5 abc", EditEnd::returnKey, 5.0f, "5.00 dB", 1},
                       TypedCase{"ThreeDecimalsSnapToTheStep", "-3.456", EditEnd::returnKey, -3.46f, "-3.46 dB", 1},
                       TypedCase{"EscapeAppliesNothing", "7", EditEnd::escapeKey, 2.0f, "2.00 dB", 0},
                       TypedCase{"ReturnOnTheShownValueAppliesNothing", nullptr, EditEnd::returnKey, 2.0f, "2.00 dB",
                                 0},
                       TypedCase{"FocusLossApplies", "-12", EditEnd::focusLoss, -12.0f, "-12.00 dB", 1}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (HoverLabelTest, OctaveChoiceKeepsItsTextOnEscapeAndTakesATypedChoice)
{
    KnobWithLabel knob (processor, "bassStackOct", owner);
    // Set before setPlain, so the refresh caused by the knob's move already uses it.
    knob.label.textFunction = octaveChoiceText;
    knob.setPlain (2.0f);
    EXPECT_EQ (knob.label.getText(), "-1 & -2");

    // Escape used to re-apply the label's own text, read as -1: choice 0.
    knob.label.showEditor();
    // 0 is a valid choice, so an Escape that applied the typed text would move the value from 2 to
    // 0.
    typeInto (knob.label, "0");
    pressKey (knob.label, juce::KeyPress::escapeKey);
    EXPECT_FLOAT_EQ (knob.plain(), 2.0f);
    EXPECT_EQ (knob.label.getText(), "-1 & -2");

    knob.label.showEditor();
    typeInto (knob.label, "1");
    pressKey (knob.label, juce::KeyPress::returnKey);
    // Typed text is read as the number of the choice, not as its caption: 1 selects the choice
    // shown as -2.
    EXPECT_FLOAT_EQ (knob.plain(), 1.0f);
    EXPECT_EQ (knob.label.getText(), "-2");
}

TEST_F (HoverLabelTest, AnEditSurvivesAHostChangeOfItsParameter)
{
    KnobWithLabel knob (processor, "bassStackIn", owner);
    knob.label.setSuffix (" dB");
    knob.label.showEditor();
    typeInto (knob.label, "7");

    knob.setPlain (-10.0f); // automation while the user types
    ASSERT_TRUE (knob.label.isBeingEdited());
    EXPECT_EQ (knob.label.getCurrentTextEditor()->getText(), "7");
    // Only the text waits for the edit to end; the parameter takes the host's value at once.
    EXPECT_FLOAT_EQ (knob.plain(), -10.0f);

    pressKey (knob.label, juce::KeyPress::returnKey);
    // The commit comes last, so the typed 7 replaces the host's -10.
    EXPECT_FLOAT_EQ (knob.plain(), 7.0f);
    EXPECT_EQ (knob.label.getText(), "7.00 dB");

    // Once the edit is over, host changes show again.
    knob.setPlain (-10.0f);
    EXPECT_EQ (knob.label.getText(), "-10.00 dB");
}

TEST_F (HoverLabelTest, HoverShowsTheLabelAndEditingKeepsItShown)
{
    KnobWithLabel knob (processor, "bassStackMix", owner);
    knob.label.setSuffix (" %");
    knob.label.setAlpha (0.0f);

    knob.label.mouseEnter (clickEventAt (knob.label, {5, 5}));
    // Read straight after the event with no messages dispatched, so the alpha must be in place
    // when mouseEnter returns.
    EXPECT_FLOAT_EQ (knob.label.getAlpha(), 1.0f);
    knob.label.mouseExit (clickEventAt (knob.label, {5, 5}));
    EXPECT_FLOAT_EQ (knob.label.getAlpha(), 0.0f);

    knob.label.mouseEnter (clickEventAt (knob.label, {5, 5}));
    knob.label.showEditor();
    // The mouse leaves while the editor is open, so the label has to stay visible for the typing.
    knob.label.mouseExit (clickEventAt (knob.label, {5, 5}));
    EXPECT_FLOAT_EQ (knob.label.getAlpha(), 1.0f);

    pressKey (knob.label, juce::KeyPress::escapeKey);
    // The mouse is already outside, so no further exit event will come: ending the edit has to
    // hide the label itself.
    EXPECT_FLOAT_EQ (knob.label.getAlpha(), 0.0f);
}

TEST_F (HoverLabelTest, WithoutAnOwnerTheLabelDoesNotFade)
{
    juce::Slider knob;
    HoverLabel label (nullptr, &knob);
    label.setAlpha (0.5f);
    label.mouseEnter (clickEventAt (label, {1, 1}));
    label.mouseExit (clickEventAt (label, {1, 1}));
    // JUCE stores a component's alpha in 8 bits, so 0.5 comes back up to 1/255 off.
    EXPECT_NEAR (label.getAlpha(), 0.5f, 0.01f);
}

TEST_F (HoverLabelTest, BoxIsWhiteAtRestAndBlackWhileEditing)
{
    KnobWithLabel knob (processor, "bassStackMix", owner);
    knob.label.setSuffix (" %");
    // Each call takes a new snapshot. Row 3 avoids the text: a 14-pixel font centred in the
    // 22-pixel label would start at row 4.
    const auto boxColourNearTopEdge = [&knob]
    {
        const auto image = knob.label.createComponentSnapshot (knob.label.getLocalBounds());
        return image.getPixelAt (image.getWidth() / 2, 3);
    };

    EXPECT_EQ (boxColourNearTopEdge().getARGB(), 0xffffffffu);
    knob.label.showEditor();
    EXPECT_EQ (boxColourNearTopEdge().getARGB(), 0xff000000u);
    pressKey (knob.label, juce::KeyPress::escapeKey);
}

TEST_F (HoverLabelTest, ScaleSetsTheFontHeight)
{
    KnobWithLabel knob (processor, "bassStackMix", owner);
    knob.label.setScale (2.0f);
    // The height at scale 1 is 14, so scale 2 gives 28.
    EXPECT_FLOAT_EQ (knob.label.getFont().getHeight(), 28.0f);
    EXPECT_FLOAT_EQ (knob.label.getScale(), 2.0f);
}

TEST_F (HoverLabelTest, CreateSetsTheJustification)
{
    juce::Slider knob;
    auto label = HoverLabel::create (&owner, &knob, juce::Justification::centredRight);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (label->getSlider(), &knob);
}
} // namespace
