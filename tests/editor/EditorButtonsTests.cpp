/*
 * Clicks the editor's buttons and moves parameters from the host's side, then checks button texts,
 * parameter values, gesture counts and which components show. Two tables drive the parameterized
 * tests, one for the buttons that step through choices and one for those that open the module
 * popup; the other tests handle one situation each on the same fixture. A click is checked
 * straight away, while a change made with setFromHost needs a tick() first, because the editor
 * takes it over on its timer. Tests that need a certain page therefore set it, tick, and only then
 * click.
 */
#include "PopupTestSupport.h"

namespace
{
using namespace editor_testing;
using Access = EditorTestAccess;

struct EditorButtons : EditorFixture
{
    // CharPointer_UTF8 makes the string decode the two escaped bytes as one character; a plain
    // char pointer is taken as ASCII and would not give the degree sign.
    const juce::String degrees0{juce::CharPointer_UTF8 ("0\xc2\xb0")};
    const juce::String degrees180{juce::CharPointer_UTF8 ("180\xc2\xb0")};

    // GestureRecorder's counters are looked up by the parameter's index, not by its ID.
    int indexOf (const juce::String& id) { return parameter (id).getParameterIndex(); }
};

//==============================================================================
// The three choice buttons step through their choices, after the last the first; each click is
// one gesture for the host.

struct ChoiceCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* parameterId;
    // A function rather than a button, because the table is built before any editor exists; each
    // test calls it on the editor it has opened.
    juce::TextButton& (*button) (QLMorvaneBassBoosterAudioProcessorEditor&);
    // One full cycle, so the last entry is also the text shown before the first click.
    std::vector<const char*> textsAfterEachClick;
    // Plain values matching the texts entry by entry. Both lists must have the same length, since
    // the test walks the texts and uses the same index here.
    std::vector<float> valuesAfterEachClick;
};

// Found by GoogleTest through the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo (const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Oversample starts at Off (0) and goes 2x (1), 4x (2), 8x (3), then back to 0, so four clicks
// cover the wrap as well.
const ChoiceCase choiceCases[] = {
    {"Oversample", "oversample", &Access::oversampleButton, {"2x", "4x", "8x", "Off"}, {1, 2, 3, 0}},
    {"Quality", "quality", &Access::qualityButton, {"High", "Fast"}, {1, 0}},
    {"Analog", "analog", &Access::analogButton, {"On", "Off"}, {1, 0}},
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct ChoiceButton : EditorButtons, ::testing::WithParamInterface<ChoiceCase>
{
};

TEST_P (ChoiceButton, StepsThroughItsChoicesOneGesturePerClick)
{
    const auto& c = GetParam();
    auto& editor = openEditor();
    auto& button = c.button (editor);
    EXPECT_EQ (button.getButtonText(), c.textsAfterEachClick.back()) << "starts at the first choice";
    // The button must not flip a toggle state of its own: what it shows comes from a choice that
    // can have more than two values.
    EXPECT_FALSE (button.getClickingTogglesState());
    EXPECT_EQ (&button.getLookAndFeel(), &Access::whiteButtonLookAndFeel (editor));
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Created after the editor is opened, so the counts below come from the clicks alone.
    GestureRecorder host (processor);
    const int index = indexOf (c.parameterId);
    for (size_t i = 0; i < c.textsAfterEachClick.size(); ++i)
    {
        SCOPED_TRACE (i);
        click (button);
        EXPECT_EQ (button.getButtonText(), c.textsAfterEachClick[i]);
        EXPECT_EQ (plainValue (c.parameterId), c.valuesAfterEachClick[i]);
        // The counters add up over the loop: after the third click on Oversample each must read 3.
        // A click that sent two changes, or left a gesture open, would fail here.
        EXPECT_EQ (host.begins[index], (int) i + 1);
        EXPECT_EQ (host.ends[index], (int) i + 1);
        EXPECT_EQ (host.changes[index], (int) i + 1);
    }
}

// Yields names such as Editor/ChoiceButton.StepsThroughItsChoicesOneGesturePerClick/Oversample.
INSTANTIATE_TEST_SUITE_P (Editor, ChoiceButton, ::testing::ValuesIn (choiceCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// Host automation, presets and MIDI learn move the parameters between clicks: the texts follow
// within one refresh of the editor's timer.
TEST_F (EditorButtons, TextsFollowHostChangesThroughTheTimer)
{
    auto& editor = openEditor();
    setFromHost ("oversample", 3.0f);
    setFromHost ("quality", 1.0f);
    setFromHost ("analog", 1.0f);
    setFromHost ("bypass", 1.0f);
    setFromHost ("phase", 1.0f);
    tick();

    EXPECT_EQ (Access::oversampleButton (editor).getButtonText(), "8x");
    EXPECT_EQ (Access::qualityButton (editor).getButtonText(), "High");
    EXPECT_EQ (Access::analogButton (editor).getButtonText(), "On");
    EXPECT_EQ (Access::bypassButton (editor).getButtonText(), "On");
    EXPECT_EQ (Access::phaseButton (editor).getButtonText(), degrees180);
    // This button keeps a toggle state besides its text, and a host change must move both.
    EXPECT_TRUE (Access::phaseButton (editor).getToggleState());
}

TEST_F (EditorButtons, BypassTogglesOnAndOffOneGesturePerClick)
{
    auto& editor = openEditor();
    auto& bypass = Access::bypassButton (editor);
    EXPECT_EQ (bypass.getButtonText(), "Off");
    EXPECT_FALSE (bypass.getClickingTogglesState());

    GestureRecorder host (processor);
    click (bypass);
    EXPECT_EQ (bypass.getButtonText(), "On");
    EXPECT_EQ (plainValue ("bypass"), 1.0f);
    click (bypass);
    EXPECT_EQ (bypass.getButtonText(), "Off");
    EXPECT_EQ (plainValue ("bypass"), 0.0f);

    const int index = indexOf ("bypass");
    EXPECT_EQ (host.begins[index], 2);
    EXPECT_EQ (host.ends[index], 2);
}

// The degree sign is one character, U+00B0, not the two bytes of its UTF-8 form.
TEST_F (EditorButtons, PhaseFlipsAndShowsDegreesAsUtf8)
{
    auto& editor = openEditor();
    auto& phase = Access::phaseButton (editor);
    EXPECT_EQ (phase.getButtonText(), degrees0);
    // Unlike the bypass button, this one toggles itself on a click.
    EXPECT_TRUE (phase.getClickingTogglesState());

    GestureRecorder host (processor);
    click (phase);
    EXPECT_EQ (plainValue ("phase"), 1.0f);
    EXPECT_EQ (phase.getButtonText(), degrees180);
    // Three digits and the sign. Taken byte by byte the text would have five characters.
    EXPECT_EQ (phase.getButtonText().length(), 4);
    EXPECT_EQ (phase.getButtonText().getLastCharacter(), (juce::juce_wchar) 0x00b0);
    EXPECT_EQ (phase.getButtonText().toStdString(), "180\xc2\xb0");

    click (phase);
    EXPECT_EQ (plainValue ("phase"), 0.0f);
    EXPECT_EQ (phase.getButtonText(), degrees0);
    EXPECT_EQ (phase.getButtonText().length(), 2);

    const int index = indexOf ("phase");
    EXPECT_EQ (host.begins[index], 2);
    EXPECT_EQ (host.ends[index], 2);
}

//==============================================================================
// The module buttons open the popup for the Bass Stack, the Sub Engine and the page's slots.

struct ModuleButtonCase
{
    const char* name;
    // Buttons 0 and 1 are the Bass Stack and the Sub Engine; 2 to 4 are the page's slots 0 to 2.
    int page, button;
    // -1 for the Bass Stack and -2 for the Sub Engine; the slots' modules count up from 0 across
    // the pages.
    int fxModuleIndex;
    const char* title;
};

void PrintTo (const ModuleButtonCase& c, std::ostream* os) { *os << c.name; }

// A slot's module index is 3 * (page - 1) + slot: slot 1 on page 4 gives 9 + 1 = 10, slot 2 on
// page 7 gives 18 + 2 = 20.
const ModuleButtonCase moduleButtonCases[] = {
    {"Slot1OnPage4IsDegrade", 4, 3, 10, "Degrade"}, {"BassStackOnPage1", 1, 0, -1, "BASS STACK"},
    {"SubEngineOnPage5", 5, 1, -2, "SUB ENGINE"},   {"Slot0OnPage3IsBalance", 3, 2, 6, "Balance"},
    {"Slot1OnPage6IsLoShelf", 6, 3, 16, "LoShelf"}, {"Slot2OnPage7IsLimit", 7, 4, 20, "Limit"},
};

struct ModuleButton : EditorButtons, ::testing::WithParamInterface<ModuleButtonCase>
{
};

TEST_P (ModuleButton, OpensThePopupForItsModule)
{
    const auto& c = GetParam();
    auto& editor = openEditor();
    setFromHost ("pageNum", (float) c.page);
    tick();

    auto* popup = Access::fxModulePopup (editor);
    // The popup exists, hidden and already covering the whole editor, before any button is
    // clicked.
    ASSERT_NE (popup, nullptr);
    EXPECT_FALSE (popup->isVisible());
    EXPECT_EQ (popup->getBounds(), editor.getLocalBounds());

    click (Access::modulePopupButton (editor, c.button));
    EXPECT_TRUE (popup->isVisible());
    EXPECT_TRUE (editor.isModulePopupOpen());
    EXPECT_EQ (popup->getCurrentModule(), c.fxModuleIndex);
    EXPECT_EQ (popup->getTitleText(), c.title);
}

INSTANTIATE_TEST_SUITE_P (Editor, ModuleButton, ::testing::ValuesIn (moduleButtonCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (EditorButtons, ModuleButtonsAreInvisibleHitAreasWithAPointingHand)
{
    auto& editor = openEditor();
    for (int i = 0; i < 5; ++i)
    {
        auto& button = Access::modulePopupButton (editor, i);
        // The button has to count as visible although it draws no text, since JUCE sends no mouse
        // clicks to hidden components.
        EXPECT_TRUE (button.isVisible()) << i;
        EXPECT_EQ (button.getButtonText(), "") << i;
        EXPECT_FALSE (button.getClickingTogglesState()) << i;
        EXPECT_EQ (&button.getLookAndFeel(), &Access::invisibleButtonLookAndFeel (editor)) << i;
        EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << i;
    }
}

//==============================================================================
TEST_F (EditorButtons, OpenPopupHidesTheControlsAndClosingRestoresTheCurrentPage)
{
    auto& editor = openEditor();
    setFromHost ("pageNum", 4.0f);
    tick();
    auto* popup = Access::fxModulePopup (editor);
    click (Access::modulePopupButton (editor, 3));
    ASSERT_TRUE (popup->isOpen());

    EXPECT_FALSE (Access::moduleSlider (editor, 0).isVisible());
    EXPECT_FALSE (Access::bypassButton (editor).isVisible());
    EXPECT_FALSE (Access::modulePopupButton (editor, 3).isVisible());
    for (auto& knob : Access::fxPageSliders (editor))
        EXPECT_FALSE (knob->isVisible());

    // The host moves to page 6 while the popup is open.
    setFromHost ("pageNum", 6.0f);
    tick();
    // The popup stays on the module it was opened for, although the same button on page 6 stands
    // for LoShelf.
    EXPECT_EQ (popup->getTitleText(), "Degrade");

    click (popup->getCloseButton());
    tick();
    EXPECT_FALSE (popup->isVisible());
    EXPECT_FALSE (editor.isModulePopupOpen());
    // The page chosen by the host meanwhile is the one restored, not page 4, where the popup was
    // opened.
    EXPECT_EQ (Access::currentPage (editor), 6);
    EXPECT_TRUE (Access::moduleSlider (editor, 0).isVisible());
    EXPECT_TRUE (Access::bypassButton (editor).isVisible());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (Access::modulePopupButton (editor, i).isVisible()) << i;

    const auto& table = QLMorvaneBassBoosterAudioProcessorEditor::getFxControlTable();
    auto& knobs = Access::fxPageSliders (editor);
    // Knobs and table entries are paired by index, so unequal sizes must stop the test before the
    // loop.
    ASSERT_EQ (knobs.size(), table.size());
    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_EQ (knobs[i]->isVisible(), table[i].page == 6) << i;
}

// Whatever lies under the pointer while the popup is open belongs to the popup: a knob beneath
// keeps its value through a click, a drag and the wheel.
TEST_F (EditorButtons, KnobUnderTheOpenPopupKeepsItsValue)
{
    auto& editor = openEditor();
    editor.setVisible (true);                      // as in a window: the mouse finds only shown components
    click (Access::modulePopupButton (editor, 0)); // the Bass Stack: no rows

    auto& knob = Access::moduleSlider (editor, 2); // bassStackMix
    const auto before = plainValue ("bassStackMix");
    auto* hit = popup_testing::pressDragAndScrollAt (editor, knob.getBounds().getCentre());
    ASSERT_NE (hit, nullptr);
    // Shows that the mouse reached the popup; otherwise the unchanged value below could merely
    // mean that the gesture hit nothing.
    EXPECT_TRUE (Access::fxModulePopup (editor)->isParentOf (hit));

    EXPECT_EQ (plainValue ("bassStackMix"), before);
}

// The host closes the window while the popup shows two dropdowns: the rows go first, while the
// dropdowns' look is alive, and nothing calls back into the editor being destroyed.
TEST_F (EditorButtons, ClosingTheWindowWithTheDropdownPopupOpen)
{
    auto& window = openEditor();
    setFromHost ("pageNum", 3.0f);
    tick();
    click (Access::modulePopupButton (window, 3)); // Tone
    auto* popup = Access::fxModulePopup (window);
    ASSERT_EQ (popup->getNumRows(), 3);

    // Set up before the editor goes, as it counts what happens during the destruction. Afterwards
    // popup dangles and only the watch's counters may be read.
    popup_testing::RowTeardownWatch watch (*popup);
    openedEditor.reset();

    // Two of the three rows hold dropdowns; both must be deleted, each with its look still in
    // place.
    EXPECT_EQ (watch.dropdownsDeleted, 2);
    EXPECT_EQ (watch.dropdownsWithTheirLook, 2);
    EXPECT_EQ (watch.controlsOutlivingTheirLabel, 0);
}

TEST_F (EditorButtons, ReopenedWindowOpensThePopupAgain)
{
    openEditor();
    click (Access::modulePopupButton (*openedEditor, 1));
    // The first window closes with its popup still open.
    openedEditor.reset();

    auto& reopened = openEditor();
    auto* popup = Access::fxModulePopup (reopened);
    // Being open belongs to the window, not to the processor that outlives it, so the new window
    // starts with the popup closed.
    EXPECT_FALSE (popup->isVisible());
    click (Access::modulePopupButton (reopened, 1));
    EXPECT_EQ (popup->getTitleText(), "SUB ENGINE");
    EXPECT_EQ (popup->getNumRows(), 1);
}
} // namespace
