#pragma once

// What the editor's tests share: a processor with its editor, a reach into the editor's members,
// gesture counting, simulated mouse drags, button clicks and pixel reads of snapshots.

#include "editor/PluginEditor.h"
#include "editor/controls/HoverLabel.h"
#include "editor/midilearn/MidiLearnOverlay.h"
#include "editor/presetbar/TaskbarComponent.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

/** The editor's members as the tests need them (the editor names this struct its friend). */
struct EditorTestAccess
{
    using Editor = QLMorvaneBassBoosterAudioProcessorEditor;

    static HoverSlider& moduleSlider (Editor& e, int index) { return e.moduleSliders[(size_t) index]; }
    static std::vector<std::unique_ptr<HoverSlider>>& fxPageSliders (Editor& e) { return e.fxPageSliders; }
    static juce::Slider& inputSlider (Editor& e) { return e.inputSlider; }
    static juce::Slider& mixSlider (Editor& e) { return e.mixSlider; }
    static juce::Slider& outputSlider (Editor& e) { return e.outputSlider; }
    static juce::Slider& monoFreqSlider (Editor& e) { return e.monoFreqSlider; }
    static juce::TextButton& prevPageButton (Editor& e) { return e.prevPageButton; }
    static juce::TextButton& nextPageButton (Editor& e) { return e.nextPageButton; }
    static juce::TextButton& modulePopupButton (Editor& e, int index) { return e.modulePopupButtons[(size_t) index]; }
    static int currentPage (const Editor& e) { return e.currentPage; }
    static bool uiBuilt (const Editor& e) { return e.uiBuilt; }
    static void setUiBuilt (Editor& e, bool built) { e.uiBuilt = built; }
    static const LayeredBackground& background (const Editor& e) { return e.background; }
    static void createFxPageControls (Editor& e) { e.createFxPageControls(); }
    static HorizontalSliderLookAndFeel& horizontalSliderLookAndFeel (Editor& e)
    {
        return *e.horizontalSliderLookAndFeel;
    }
    static WhiteButtonLAF& whiteButtonLookAndFeel (Editor& e) { return *e.whiteButtonLookAndFeel; }
    static InvisibleButtonLAF& invisibleButtonLookAndFeel (Editor& e) { return e.invisibleButtonLookAndFeel; }
    static juce::TextButton& qualityButton (Editor& e) { return e.qualityButton; }
    static juce::TextButton& oversampleButton (Editor& e) { return e.oversampleButton; }
    static juce::TextButton& analogButton (Editor& e) { return e.analogButton; }
    static juce::TextButton& bypassButton (Editor& e) { return e.bypassButton; }
    static juce::TextButton& phaseButton (Editor& e) { return e.phaseButton; }
    static FxModulePopup* fxModulePopup (Editor& e) { return e.fxModulePopup.get(); }
    static juce::Label& inputValueLabel (Editor& e) { return e.inputValueLabel; }
    static juce::Label& mixValueLabel (Editor& e) { return e.mixValueLabel; }
    static juce::Label& outputValueLabel (Editor& e) { return e.outputValueLabel; }
    static juce::Label& monoFreqLabel (Editor& e) { return e.monoFreqLabel; }
    static std::vector<OwnedChild<HoverLabel>>& hoverLabels (Editor& e) { return e.hoverLabels; }
    static std::vector<juce::Rectangle<float>>& hoverLabelBounds (Editor& e) { return e.hoverLabelBounds; }
    static TaskbarComponent* taskbar (Editor& e) { return e.taskbar.get(); }
    static MidiLearnOverlay* midiLearnOverlay (Editor& e) { return e.midiLearnOverlay.get(); }
    static juce::String findParameterForControl (const Editor& e, juce::Point<int> p)
    {
        return e.findParameterForControl (p);
    }

    /** The slider bound to a parameter: a fixed knob, an FX-page knob or a horizontal slider. */
    static juce::Slider* sliderFor (Editor& e, const juce::String& parameterId)
    {
        if (parameterId == "input")
            return &e.inputSlider;
        if (parameterId == "mix")
            return &e.mixSlider;
        if (parameterId == "output")
            return &e.outputSlider;
        for (size_t i = 0; i < e.moduleSliders.size(); ++i)
            if (parameterId == EditorLayout::getFixedKnobs()[i].parameterId)
                return &e.moduleSliders[i];
        const auto& table = Editor::getFxControlTable();
        for (size_t i = 0; i < table.size() && i < e.fxPageSliders.size(); ++i)
            if (table[i].parameterId == parameterId)
                return e.fxPageSliders[i].get();
        return nullptr;
    }

    /** Every child the editor places, by name, with its design rectangle; a child that does not
        exist yet has a null component. Window-sized children (overlay, popup) are left out. */
    struct PlacedChild
    {
        juce::String name;
        juce::Component* component;
        juce::Rectangle<float> design;
    };

    static std::vector<PlacedChild> placedChildren (Editor& e)
    {
        namespace L = EditorLayout;
        std::vector<PlacedChild> children;
        for (size_t i = 0; i < e.moduleSliders.size(); ++i)
            children.push_back ({"knob " + juce::String ((int) i), &e.moduleSliders[i], L::getFixedKnobs()[i].knob});
        const auto& table = Editor::getFxControlTable();
        for (size_t i = 0; i < e.fxPageSliders.size(); ++i)
            children.push_back ({"fx knob " + juce::String ((int) i), e.fxPageSliders[i].get(),
                                 L::fxSlotLayouts[(size_t) table[i].slot].knob});
        children.push_back ({"taskbar", e.taskbar.asComponent(), L::taskbar});
        children.push_back ({"prevPageButton", &e.prevPageButton, L::prevPageButton});
        children.push_back ({"nextPageButton", &e.nextPageButton, L::nextPageButton});
        for (size_t i = 0; i < 2; ++i)
        {
            children.push_back (
                {"input meter " + juce::String ((int) i), e.inputMeters[i].asComponent(), L::inputMeters[i]});
            children.push_back (
                {"output meter " + juce::String ((int) i), e.outputMeters[i].asComponent(), L::outputMeters[i]});
        }
        children.push_back ({"inputSlider", &e.inputSlider, L::inputSlider});
        children.push_back ({"mixSlider", &e.mixSlider, L::mixSlider});
        children.push_back ({"outputSlider", &e.outputSlider, L::outputSlider});
        children.push_back ({"inputValueLabel", &e.inputValueLabel, L::inputValueLabel});
        children.push_back ({"mixValueLabel", &e.mixValueLabel, L::mixValueLabel});
        children.push_back ({"outputValueLabel", &e.outputValueLabel, L::outputValueLabel});
        children.push_back ({"qualityButton", &e.qualityButton, L::qualityButton});
        children.push_back ({"oversampleButton", &e.oversampleButton, L::oversampleButton});
        children.push_back ({"analogButton", &e.analogButton, L::analogButton});
        children.push_back ({"bypassButton", &e.bypassButton, L::bypassButton});
        children.push_back ({"phaseButton", &e.phaseButton, L::phaseButton});
        children.push_back ({"monoFreqLabel", &e.monoFreqLabel, L::monoFreqLabel});
        children.push_back ({"mainVisualizer", e.mainVisualizer.asComponent(), L::mainVisualizer});
        children.push_back ({"bassStackVisualizer", e.bassStackVisualizer.asComponent(), L::bassStackVisualizer});
        children.push_back ({"subEngineVisualizer", e.subEngineVisualizer.asComponent(), L::subEngineVisualizer});
        children.push_back ({"wobblerVisualizer", e.wobblerVisualizer.asComponent(), L::slotViews[0]});
        children.push_back ({"rumblerVisualizer", e.rumblerVisualizer.asComponent(), L::slotViews[1]});
        children.push_back ({"shakerVisualizer", e.shakerVisualizer.asComponent(), L::slotViews[2]});
        for (size_t i = 0; i < 3; ++i)
            children.push_back (
                {"shape view " + juce::String ((int) i), e.fxShapeVisualizers[i].asComponent(), L::slotViews[i]});
        for (size_t i = 0; i < 5; ++i)
            children.push_back (
                {"module button " + juce::String ((int) i), &e.modulePopupButtons[i], L::moduleButtons[i]});
        for (size_t i = 0; i < e.hoverLabels.size() && i < e.hoverLabelBounds.size(); ++i)
            children.push_back (
                {"hover label " + juce::String ((int) i), e.hoverLabels[i].asComponent(), e.hoverLabelBounds[i]});
        return children;
    }

    /** Runs f while every child the editor holds through an owning pointer or a vector is
        detached from the editor's members (as before buildUi), then puts them back. */
    static void withOwnedChildrenDetached (Editor& e, const std::function<void()>& f)
    {
        auto overlay = std::move (e.midiLearnOverlay);
        auto labels = std::move (e.hoverLabels);
        auto labelBounds = std::move (e.hoverLabelBounds);
        auto fxKnobs = std::move (e.fxPageSliders);
        auto fxAttachments = std::move (e.fxPageAttachments);
        auto taskbar = std::move (e.taskbar);
        auto inputMeters = std::move (e.inputMeters);
        auto outputMeters = std::move (e.outputMeters);
        auto mainView = std::move (e.mainVisualizer);
        auto bassStackView = std::move (e.bassStackVisualizer);
        auto subEngineView = std::move (e.subEngineVisualizer);
        auto wobblerView = std::move (e.wobblerVisualizer);
        auto rumblerView = std::move (e.rumblerVisualizer);
        auto shakerView = std::move (e.shakerVisualizer);
        auto shapeViews = std::move (e.fxShapeVisualizers);
        auto popup = std::move (e.fxModulePopup);

        f();

        e.midiLearnOverlay = std::move (overlay);
        e.hoverLabels = std::move (labels);
        e.hoverLabelBounds = std::move (labelBounds);
        e.fxPageSliders = std::move (fxKnobs);
        e.fxPageAttachments = std::move (fxAttachments);
        e.taskbar = std::move (taskbar);
        e.inputMeters = std::move (inputMeters);
        e.outputMeters = std::move (outputMeters);
        e.mainVisualizer = std::move (mainView);
        e.bassStackVisualizer = std::move (bassStackView);
        e.subEngineVisualizer = std::move (subEngineView);
        e.wobblerVisualizer = std::move (wobblerView);
        e.rumblerVisualizer = std::move (rumblerView);
        e.shakerVisualizer = std::move (shakerView);
        e.fxShapeVisualizers = std::move (shapeViews);
        e.fxModulePopup = std::move (popup);
    }
};

namespace editor_testing
{
/** Counts the change gestures and value changes the processor reports to its host. */
struct GestureRecorder : juce::AudioProcessorListener
{
    explicit GestureRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    void clear() { begins.clear(), ends.clear(), changes.clear(); }
    int totalBegins() const { return total (begins); }
    int totalEnds() const { return total (ends); }

    static int total (const std::map<int, int>& counts)
    {
        int sum = 0;
        for (const auto& entry : counts)
            sum += entry.second;
        return sum;
    }

    juce::AudioProcessor& processor;
    std::map<int, int> begins, ends, changes;
};

/** A fresh processor and its editor; images may be set on the processor before the editor is made. */
struct EditorFixture : ::testing::Test
{
    QLMorvaneBassBoosterAudioProcessor processor;
    std::unique_ptr<QLMorvaneBassBoosterAudioProcessorEditor> openedEditor;

    QLMorvaneBassBoosterAudioProcessorEditor& openEditor()
    {
        openedEditor.reset (dynamic_cast<QLMorvaneBassBoosterAudioProcessorEditor*> (processor.createEditor()));
        return *openedEditor;
    }

    void TearDown() override { openedEditor.reset(); }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** A change as a host makes it: one value in the parameter's own unit. */
    void setFromHost (const juce::String& id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    float plainValue (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

    /** The editor's timer, run by hand: two ticks cover its half-rate work once. */
    void tick (int ticks = 2)
    {
        for (int i = 0; i < ticks; ++i)
            openedEditor->timerCallback();
    }
};

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1,
                             dragged);
}

/** A press, a drag by (dx, dy) pixels in steps, and a release, as the mouse would deliver them. */
inline void dragBy (juce::Component& component, float dx, float dy, int steps = 8)
{
    const auto start = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown (mouseEventAt (component, start, start, false));
    for (int i = 1; i <= steps; ++i)
    {
        const auto at = start + juce::Point<float> (dx, dy) * ((float) i / (float) steps);
        component.mouseDrag (mouseEventAt (component, at, start, true));
    }
    const auto end = start + juce::Point<float> (dx, dy);
    component.mouseUp (mouseEventAt (component, end, start, true));
}

/** Runs the message loop until done() holds or a generous number of rounds has passed. */
inline bool dispatchUntil (const std::function<bool()>& done)
{
    for (int round = 0; round < 2000 && ! done(); ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return done();
}

/** A click through the button's own click path (delivered by the message loop). */
inline void click (juce::Button& button)
{
    // The click may delete the button (a button of an overlay that closes itself): the flag is
    // set before the button's own handler runs, and the handler is put back only on a button
    // that still exists.
    auto clicked = std::make_shared<bool> (false);
    auto previous = button.onClick;
    button.onClick = [clicked, previous]
    {
        // Copies on this stack frame: deleting the button deletes this closure too.
        const auto flag = clicked;
        const auto handler = previous;
        *flag = true;
        if (handler)
            handler();
    };
    juce::Component::SafePointer<juce::Button> stillThere (&button);
    button.triggerClick();
    dispatchUntil ([clicked] { return *clicked; });
    if (stillThere != nullptr)
        stillThere->onClick = previous;
}

inline juce::Image solidImage (juce::Colour colour, int width = 64, int height = 40)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

inline juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
/** Runs every message posted so far, however long the machine takes: a marker posted now runs
    after them, and the loop waits for it. */
inline void dispatchPendingMessages()
{
    auto reached = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    while (! *reached)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** A press of the left button at a point of the component, without a drag. */
inline juce::MouseEvent clickEventAt (juce::Component& component, juce::Point<int> point)
{
    return mouseEventAt (component, point.toFloat(), point.toFloat(), false);
}

/** Replaces the text of a label's open editor, as the user's typing leaves it. Headless, a text
    editor never holds the keyboard focus, so typing key by key would read as a focus loss. */
inline void typeInto (juce::Label& label, const juce::String& text)
{
    if (auto* textEditor = label.getCurrentTextEditor())
        textEditor->setText (text, false);
}

/** Presses a key in a label's open editor and lets the editor's posted reaction run. */
inline void pressKey (juce::Label& label, int keyCode)
{
    if (auto* textEditor = label.getCurrentTextEditor())
        textEditor->keyPressed (juce::KeyPress (keyCode));
    dispatchPendingMessages();
}

/** How the user leaves a label's open editor. */
enum class EditEnd
{
    returnKey,
    escapeKey,
    focusLoss
};

/** Types text into a label's open editor (null: leaves the shown text) and leaves it. */
inline void finishEdit (juce::Label& label, const char* typed, EditEnd end)
{
    if (end == EditEnd::focusLoss)
    {
        // Headless the editor never has the focus, so a text change reads as the focus leaving.
        if (auto* textEditor = label.getCurrentTextEditor())
            textEditor->setText (typed != nullptr ? typed : "", true);
        dispatchPendingMessages();
        return;
    }

    if (typed != nullptr)
        typeInto (label, typed);
    pressKey (label, end == EditEnd::returnKey ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey);
}
} // namespace editor_testing
