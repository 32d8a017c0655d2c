// Closing the window while the preset bar's Save dialog is open, in a real window on a virtual X
// display of its own (ctest runs this suite through tests/host/with_xvfb.sh, with no desktop
// dialog on the path, so JUCE's own dialog opens). Where a chooser's destruction runs the message
// loop, as JUCE's Windows chooser does while it waits for its dialog's thread, nothing may reach
// the editor being destroyed.

#include "EditorTestSupport.h"
#include "editor/views/MainVisualizer.h"

#include <atomic>

namespace
{
using namespace editor_testing;

/** JUCE's own file dialog builds its "go up" button from the default LookAndFeel and deletes it
    with the chooser: this one, once armed, runs the message loop as it goes, for long enough
    that a running 33 ms timer fires. */
struct PumpingDialogLookAndFeel : juce::LookAndFeel_V4
{
    struct PumpingButton : juce::TextButton
    {
        explicit PumpingButton (PumpingDialogLookAndFeel& o) : owner (o) {}
        ~PumpingButton() override
        {
            if (! owner.armed)
                return;
            owner.armed = false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
            if (owner.afterPumping)
                owner.afterPumping();
            owner.pumped = true;
        }
        PumpingDialogLookAndFeel& owner;
    };

    juce::Button* createFileBrowserGoUpButton() override
    {
        ++buttonsMade;
        return new PumpingButton (*this);
    }

    bool armed = false;
    bool pumped = false;
    int buttonsMade = 0;
    std::function<void()> afterPumping;
};

class EditorClosingOnScreen : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("MORVANE_WINDOW_CHECKS", {}) != "1")
            GTEST_SKIP() << "needs a window: ctest runs it on a virtual display";
        juce::LookAndFeel::setDefaultLookAndFeel (&dialogLookAndFeel);
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static juce::FileChooserDialogBox* shownFileDialog()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
                if (box->isShowing())
                    return box;
        return nullptr;
    }

    PumpingDialogLookAndFeel dialogLookAndFeel;
};

TEST_F (EditorClosingOnScreen, WithTheSaveDialogOpenNothingReachesTheEditorAsItGoes)
{
    ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable())
        << "run with no zenity or kdialog on the path, so that JUCE's own dialog opens";

    auto& editor = openEditor();
    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    ASSERT_TRUE (dispatchUntil ([&] { return editor.isShowing(); }));
    tick();
    ASSERT_EQ (EditorTestAccess::currentPage (editor), 1);

    auto* bar = EditorTestAccess::taskbar (editor);
    ASSERT_NE (bar, nullptr);
    bar->showSavePresetDialog();
    ASSERT_TRUE (dispatchUntil ([] { return shownFileDialog() != nullptr; })) << "the Save dialog on the screen";
    ASSERT_GT (dialogLookAndFeel.buttonsMade, 0);

    // The host turns the page just before it closes the window: only the editor's timer applies
    // that, by showing the page's knobs, which outlive the dialog as the editor goes.
    setFromHost ("pageNum", 5.0f);
    auto& knobs = EditorTestAccess::fxPageSliders (editor);
    const auto& table = QLMorvaneBassBoosterAudioProcessorEditor::getFxControlTable();
    std::vector<juce::Component::SafePointer<juce::Component>> pageFiveKnobs;
    for (size_t i = 0; i < table.size() && i < knobs.size(); ++i)
        if (table[i].page == 5)
            pageFiveKnobs.emplace_back (knobs[i].get());
    ASSERT_FALSE (pageFiveKnobs.empty());

    // A view the editor destroys before its preset bar: the dialog must close while it exists.
    juce::Component::SafePointer<juce::Component> spectrumView;
    for (auto* child : editor.getChildren())
        if (dynamic_cast<MainVisualizer*> (child) != nullptr)
            spectrumView = child;
    ASSERT_NE (spectrumView, nullptr);

    int pageFiveKnobsShown = -1;
    bool viewsThereWhileClosing = false;
    dialogLookAndFeel.afterPumping = [&]
    {
        viewsThereWhileClosing = spectrumView != nullptr;
        pageFiveKnobsShown = 0;
        for (auto& knob : pageFiveKnobs)
            pageFiveKnobsShown += knob != nullptr && knob->isVisible() ? 1 : 0;
    };
    dialogLookAndFeel.armed = true;
    openedEditor.reset();

    ASSERT_TRUE (dialogLookAndFeel.pumped) << "the dialog went with the window, running the message loop";
    EXPECT_EQ (pageFiveKnobsShown, 0) << "the editor's timer ran while the editor was being destroyed";
    EXPECT_TRUE (viewsThereWhileClosing) << "the dialog closed after the editor's views were destroyed";
    EXPECT_EQ (shownFileDialog(), nullptr);
}
} // namespace
