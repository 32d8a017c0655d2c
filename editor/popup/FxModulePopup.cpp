/*
 * Builds and runs the popup that edits a module's extra parameters. showForModule turns a slot and
 * the current page into a module index, and that index alone picks the title and the rows. Each
 * row is made from a PopupControlSpec: a caption, a control tied to its parameter by an
 * attachment, and a value label that points at the control. Rows exist only while the popup is
 * open; close, a new opening and the destructor all drop them through clearControls, which keeps
 * the order of destruction. The blocker, the background and the close button stay for the next
 * opening.
 */
#include "FxModulePopup.h"

#include "editor/PluginEditor.h"
#include "editor/layout/PopupLayout.h"
#include "processor/PluginProcessor.h"
#include "state/ResourceFolder.h"

namespace
{
using Kind = PopupControlKind;

// The position in this list is the module index, three to a page, so the order has to match the
// case numbers in getControlSpecsForModuleIndex. Inserting a name in the middle would shift the
// titles of all modules after it.
const juce::StringArray& moduleTitles()
{
    static const juce::StringArray titles{"Wobbler",  "Rumbler",   "Shaker", "Enhance",  "Phased",  "Warmth",
                                          "Balance",  "Tone",      "Excite", "Bitcrush", "Degrade", "Tape",
                                          "Odd Sat",  "Even Sat",  "Width",  "LoPass",   "LoShelf", "LoBand",
                                          "FET Comp", "Opto Comp", "Limit"};
    return titles;
}

PopupControlSpec slider (const juce::String& id, const char* label) { return {id, label, Kind::Slider, {}}; }
PopupControlSpec toggle (const juce::String& id, const char* label) { return {id, label, Kind::Toggle, {}}; }
PopupControlSpec choice (const juce::String& id, const char* label, juce::StringArray items)
{
    return {id, label, Kind::Choice, std::move (items)};
}

// The floor of 0.1 keeps the font height above zero when the scale is tiny or zero.
juce::Font rowFont (float scale) { return juce::Font (juce::jmax (0.1f, PopupLayout::rowFontHeight * scale)); }

// The title's font: the custom typeface, else JUCE's default one at the same height and kerning.
juce::Font titleFont (const PopupLayout::Geometry& g)
{
    const auto typeface = getCustomTypeface();
    juce::Font font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    // The height is set after the typeface is chosen, so both the custom and the default font get
    // the same size, held between 0.1 and 10000.
    font.setHeight (juce::jlimit (0.1f, 10000.0f, g.titleFontHeightPixels()));
    font.setExtraKerningFactor (g.titleKerningFactor());
    return font;
}

void setFontIfDifferent (juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
        label.setFont (font);
}
} // namespace

//==============================================================================
FxModulePopup::FxModulePopup (QLMorvaneBassBoosterAudioProcessorEditor* ownerEditor,
                              juce::AudioProcessorValueTreeState* state) :
    editor (ownerEditor),
    parameterState (state),
    pageNumValue (state != nullptr ? state->getRawParameterValue (ParameterIds::pageNum) : nullptr)
{
    // The close mark is drawn by the background image; the button is only its hit area.
    closeButton.setButtonText ({});
    // Transparent rather than hidden: JUCE sends no mouse events to an invisible component, while
    // alpha does not affect hit testing.
    closeButton.setAlpha (0.0f);
    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // close() destroys the rows but not this button, which is a member, so it may be called from
    // the button's own callback. A control inside a row could not do the same, as it would be
    // deleted while still running.
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);

    // Texts and the image let the mouse through to the blocker beneath them, which swallows it;
    // otherwise their wheel movements would travel on up to the editor.
    titleLabel.setText ({}, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    // The background image is read when the popup first opens (showForModule): a window that
    // never opens it does not hold it.
    backgroundComponent = std::make_unique<juce::ImageComponent> (juce::String());
    backgroundComponent->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*backgroundComponent);

    // Has to exist before the first resized(), which uses it without a check. Nothing in this
    // constructor may therefore set the popup's size ahead of this line.
    dropdownLook = std::make_unique<PopupDropdownLookAndFeel>();
}

FxModulePopup::~FxModulePopup()
{
    // The rows first: their dropdowns use the dropdown look, and their attachments point into
    // the controls. Never close() here: the editor that close() calls back into is being torn
    // down itself.
    clearControls();
}

//==============================================================================
int FxModulePopup::moduleIndexFor (int slot, int pageNum) noexcept
{
    // The two special slots must leave before the page formula: on page 2 the Bass Stack's -1
    // would become -1 + 3 = 2, the Shaker.
    if (slot == bassStackSlot || slot == subEngineSlot)
        return slot;
    // Pages count from 1. Slot 1 on page 2 gives 1 + 3 x 1 = 4, Phased; slot 2 on page 7 gives 2 +
    // 3 x 6 = 20, Limit, the last module.
    return slot + 3 * (pageNum - 1);
}

int FxModulePopup::moduleIndexForSlot (int slot) const
{
    // The raw value is the plain page number held as a float, loaded atomically because automation
    // may change it at any moment. With no state or no such parameter, page 1 is assumed.
    return moduleIndexFor (slot, pageNumValue != nullptr ? (int) pageNumValue->load() : 1);
}

std::vector<PopupControlSpec> FxModulePopup::getControlSpecsForModuleIndex (int fxModuleIndex)
{
    // The order of a returned list is the order of the rows from row 0 on. Dropdown items must
    // match the parameter's choices in number and order, because the selection is tied to the
    // parameter by position and not by text.
    switch (fxModuleIndex)
    {
        case subEngineSlot:
            return {choice (ParameterIds::subEngineWave, "Wave",
                            {"Sine", "Wavefolded Sine", "Triangle", "Low-passed Square", "Low-passed Saw"})};
        case 0:
            return {slider (ParameterIds::wobblerDepth, "Depth"),
                    toggle (ParameterIds::wobblerMonoSplit, "Mono Split")};
        case 1:
            return {slider (ParameterIds::rumblerDepth, "Depth"),
                    toggle (ParameterIds::rumblerMonoSplit, "Mono Split")};
        case 2:
            return {slider (ParameterIds::shakerDepth, "Depth"), toggle (ParameterIds::shakerMonoSplit, "Mono Split")};
        case 3: return {slider (ParameterIds::enhanceDrive, "Drive")};
        case 4:
            return {slider (ParameterIds::phasedDepth, "Depth"), slider (ParameterIds::phasedFeedback, "Feedback"),
                    toggle (ParameterIds::phasedMonoSplit, "Mono Split")};
        case 6:
            return {slider (ParameterIds::balanceFreq, "Freq"), toggle (ParameterIds::balanceHP, "HP 20 Hz"),
                    toggle (ParameterIds::balanceLP, "LP 12 kHz")};
        case 7:
            return {choice (ParameterIds::toneBassFreq, "Bass Freq",
                            {"20 Hz", "30 Hz", "40 Hz", "60 Hz", "85 Hz", "120 Hz"}),
                    slider (ParameterIds::toneHighGain, "High Gain"),
                    choice (ParameterIds::toneHighFreq, "High Freq",
                            {"4.5 kHz", "6.5 kHz", "8 kHz", "9.5 kHz", "12 kHz", "15 kHz"})};
        case 8: return {slider (ParameterIds::exciteArea, "Area")};
        case 10: return {toggle (ParameterIds::degradeSmooth, "Smooth")};
        case 11: return {choice (ParameterIds::tapeType, "Type", {"Type A", "Type B", "Type C"})};
        case 14: return {toggle (ParameterIds::widthBassMono, "Bass Mono")};
        case 15: return {slider (ParameterIds::loPassRes, "Resonance")};
        case 16: return {slider (ParameterIds::loShelfFreq, "Freq")};
        case 17: return {slider (ParameterIds::loBandFreq, "Freq"), slider (ParameterIds::loBandQ, "Q")};
        case 18:
            return {choice (ParameterIds::fetCompRatio, "Ratio", {"4:1", "8:1", "12:1", "20:1"}),
                    slider (ParameterIds::fetCompAttack, "Attack"), slider (ParameterIds::fetCompRelease, "Release")};
        case 20: return {choice (ParameterIds::limitCurve, "Curve", {"Hard", "Soft 1", "Soft 2", "Soft 3", "Soft 4"})};
        default: return {}; // the Bass Stack, Warmth, Bitcrush, Odd Sat, Even Sat, Opto Comp, unknown
    }
}

juce::String FxModulePopup::getTitleForModuleIndex (int fxModuleIndex)
{
    // The special slots are tested first, since the range check below would turn their negative
    // numbers into "UNKNOWN".
    if (fxModuleIndex == bassStackSlot)
        return "BASS STACK";
    if (fxModuleIndex == subEngineSlot)
        return "SUB ENGINE";
    // The cast lets one comparison reject both ends: -3 becomes a huge unsigned number, and 21
    // equals the size of the list.
    if ((unsigned int) fxModuleIndex >= (unsigned int) moduleTitles().size())
        return "UNKNOWN";
    return moduleTitles()[fxModuleIndex];
}

std::vector<PopupControlSpec> FxModulePopup::getControlSpecs (int slot) const
{
    // Reads the page afresh, so while the popup is open and the page has moved on, the answer can
    // differ from the rows on screen; getCurrentModule() gives the module shown.
    return getControlSpecsForModuleIndex (moduleIndexForSlot (slot));
}

juce::String FxModulePopup::getTitleForModule (int slot) const
{
    return getTitleForModuleIndex (moduleIndexForSlot (slot));
}

//==============================================================================
void FxModulePopup::showForModule (int slot)
{
    // One reading of the page for the title and the rows, so automation in between cannot show
    // one module's title over another's rows.
    const int module = moduleIndexForSlot (slot);

    currentSlot = slot;
    currentModule = module;
    // Set before the resized() call below, which places the rows only when the popup is open.
    open = true;

    // Made at the first opening and then kept; close() only hides it.
    if (blocker == nullptr)
        blocker = std::make_unique<PopupBlocker>();
    // On later openings it is already a child, and adding it again only makes it visible without
    // moving it in the stack. It stays at the back because the other parts are taken out and put
    // back above it.
    addAndMakeVisible (*blocker);
    blocker->setBounds (getLocalBounds());

    if (! backgroundRead)
    {
        // Set before the result is known, so a missing file is tried once and not at every
        // opening. The popup then works without a picture.
        backgroundRead = true;
        backgroundImage = juce::ImageCache::getFromFile (getResourcesFolder().getChildFile ("FXModulePopup.png"));
        backgroundComponent->setImage (backgroundImage);
    }

    // Above the blocker.
    removeChildComponent (backgroundComponent.get());
    // Adding puts a component in front only if it is not a child yet, hence the removal just
    // before.
    addAndMakeVisible (*backgroundComponent);
    backgroundComponent->setBounds (getLocalBounds());

    titleLabel.setText (getTitleForModuleIndex (module), juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));

    // The casts give both pointers one type, which the braced list needs. Both were added in the
    // constructor, so at the first opening they would otherwise lie beneath the blocker and the
    // close button could not be clicked.
    for (auto* c : {static_cast<juce::Component*> (&closeButton), static_cast<juce::Component*> (&titleLabel)})
    {
        if (auto* parent = c->getParentComponent())
            parent->removeChildComponent (c);
        addAndMakeVisible (*c);
    }

    // Takes the module read at the top and not the slot, which would mean a second reading of the
    // page.
    buildControls (module);

    // buildControls has just brought the rows to the front, so these two are raised again to stay
    // above them.
    closeButton.toFront (false);
    titleLabel.toFront (false);

    if (editor != nullptr)
        editor->hideMainControls();

    setVisible (true);
    toFront (false);
    // Called by hand because the size has usually not changed and JUCE would then not call it. The
    // new rows get their font only here.
    resized();
    repaint();
}

void FxModulePopup::close()
{
    open = false;
    // Here -1 means no slot, but it is also the Bass Stack's number, for the slot and the module
    // alike. Ask isOpen() first to tell the two apart.
    currentSlot = -1;
    currentModule = -1;
    clearControls();

    // Null until the first opening, so close() may run on a popup that was never shown.
    if (blocker != nullptr)
        blocker->setVisible (false);
    if (backgroundComponent != nullptr)
        backgroundComponent->setVisible (false);
    closeButton.setVisible (false);
    titleLabel.setVisible (false);

    if (editor != nullptr)
        editor->showMainControls();

    setVisible (false);
    repaint();
}

//==============================================================================
std::unique_ptr<juce::Component> FxModulePopup::makeControl (const PopupControlSpec& spec)
{
    auto* parameter = parameterState != nullptr ? parameterState->getParameter (spec.parameterId) : nullptr;
    // getValue() is normalised, while the controls work in the parameter's own units. For five
    // choices, 0.5 becomes index 2.
    const auto currentValue = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;

    // An attachment to an identifier the state does not know would assert: such a row keeps its
    // control's defaults and stays unattached.
    switch (spec.kind)
    {
        case Kind::Slider:
        {
            auto control = std::make_unique<PopupParameterSlider>();
            control->setChangeNotificationOnlyOnRelease (false);
            if (parameter != nullptr)
            {
                const auto& range = parameter->getNormalisableRange();
                // The range goes first because a slider limits its value to the range it has at
                // that moment, 0 to 10 by default.
                control->setRange (range.start, range.end, range.interval);
                // Silent, so that merely opening the popup does not write to the parameter.
                control->setValue (currentValue, juce::dontSendNotification);
                // The attachment keeps a reference to the control. That stays valid when the
                // unique_ptr is moved into the list, as the control itself does not move.
                sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                    *parameterState, spec.parameterId, *control));
            }
            return control;
        }
        case Kind::Toggle:
        {
            auto control = std::make_unique<PopupCheckbox>();
            if (parameter != nullptr)
            {
                control->setToggleState (currentValue > 0.5f, juce::dontSendNotification);
                buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                    *parameterState, spec.parameterId, *control));
            }
            return control;
        }
        case Kind::Choice:
        {
            auto control = std::make_unique<juce::ComboBox> (juce::String());
            // Identifiers start at 1, because 0 means "nothing selected" in a ComboBox. The items
            // must be in place before the attachment is made, since it converts between item
            // position and parameter value using their number.
            control->addItemList (spec.choices, 1);
            control->setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
            control->setColour (juce::ComboBox::textColourId, juce::Colours::black);
            // The dropdown only refers to the shared look, so it has to be gone before
            // dropdownLook is.
            control->setLookAndFeel (dropdownLook.get());
            if (parameter != nullptr)
            {
                // Index plus one gives the identifier: index 2 of the Sub Engine's waves selects
                // identifier 3, "Triangle".
                control->setSelectedId ((int) currentValue + 1, juce::dontSendNotification);
                comboAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                    *parameterState, spec.parameterId, *control));
            }
            return control;
        }
    }
    // Reached only by a kind without a case. buildControls uses the result unchecked, so a new
    // PopupControlKind needs its own case above.
    return nullptr;
}

void FxModulePopup::buildControls (int fxModuleIndex)
{
    // Makes a second opening without a close() in between safe: the old rows go before new ones
    // are added.
    clearControls();

    const auto specs = getControlSpecsForModuleIndex (fxModuleIndex);
    // The layout depends on the width alone, so the popup must have its bounds before the rows are
    // built.
    const auto g = PopupLayout::geometryFor (getWidth());

    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto& spec = specs[i];
        const int row = (int) i;

        auto name = std::make_unique<juce::Label> (juce::String(), juce::String());
        name->setText (spec.label, juce::dontSendNotification);
        name->setBounds (g.nameColumn (row));
        name->setJustificationType (juce::Justification::centred);
        name->setColour (juce::Label::textColourId, juce::Colours::black);
        name->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*name);
        nameLabels.push_back (std::move (name));

        auto value = std::make_unique<PopupValueLabel>();
        value->setBounds (g.valueColumn (row));
        value->setParameterId (spec.parameterId);
        value->setJustificationType (juce::Justification::centred);
        value->setParameterState (parameterState);
        value->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*value);

        auto control = makeControl (spec);
        control->setBounds (g.controlColumn (row));
        control->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*control);

        // The label holds a plain pointer to the control, taken before the move below empties the
        // local variable. clearControls therefore destroys the labels first.
        value->setTarget (control.get());
        valueLabels.push_back (std::move (value));
        controls.push_back (std::move (control));
    }

    // Controls first and captions and values after them, so the texts are drawn on top where they
    // overlap. They ignore the mouse, so clicks still reach the control.
    for (auto& c : controls)
        c->toFront (false);
    for (auto& l : nameLabels)
        l->toFront (false);
    for (auto& l : valueLabels)
        l->toFront (false);
}

void FxModulePopup::clearControls()
{
    // Works on empty lists too, so it can be called whether or not any row was built.
    for (auto& c : controls)
        removeChildComponent (c.get());
    for (auto& l : nameLabels)
        removeChildComponent (l.get());
    for (auto& l : valueLabels)
        removeChildComponent (l.get());

    // Attachments before the controls they listen to; value labels before the controls they
    // point at.
    sliderAttachments.clear();
    buttonAttachments.clear();
    comboAttachments.clear();
    valueLabels.clear();
    controls.clear();
    nameLabels.clear();

    repaint();
}

//==============================================================================
void FxModulePopup::resized()
{
    const auto g = PopupLayout::geometryFor (getWidth());

    // Dropdowns share this one look, so a single call rescales them all.
    dropdownLook->setScale (g.scale);

    const auto font = rowFont (g.scale);
    for (auto& l : nameLabels)
        setFontIfDifferent (*l, font);
    for (auto& l : valueLabels)
        setFontIfDifferent (*l, font);

    closeButton.setBounds (g.closeButton);
    titleLabel.setBounds (g.title);
    titleLabel.setFont (titleFont (g));

    if (backgroundComponent != nullptr)
        backgroundComponent->setBounds (getLocalBounds());
    // Null until the popup has been opened once, although resized() already runs when the editor
    // sets the popup's bounds.
    if (blocker != nullptr)
        blocker->setBounds (getLocalBounds());

    if (open)
        placeRows();
}

void FxModulePopup::placeRows()
{
    const auto g = PopupLayout::geometryFor (getWidth());
    // The same index in the three lists is the same row. The controls lead the loop, and the size
    // checks keep a shorter label list from being read past its end.
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const int row = (int) i;
        if (i < nameLabels.size())
            nameLabels[i]->setBounds (g.nameColumn (row));
        controls[i]->setBounds (g.controlColumn (row));
        if (i < valueLabels.size())
            valueLabels[i]->setBounds (g.valueColumn (row));
    }
}

//==============================================================================
juce::Label* FxModulePopup::getNameLabel (int row) const noexcept
{
    // A negative row or one past the end gives null. The pointer is not owned by the caller and
    // dies with the rows, at the next opening or close().
    return juce::isPositiveAndBelow (row, (int) nameLabels.size()) ? nameLabels[(size_t) row].get() : nullptr;
}

juce::Component* FxModulePopup::getControl (int row) const noexcept
{
    // The result is the base class; callers that need the slider, checkbox or dropdown must cast
    // it according to the row's kind.
    return juce::isPositiveAndBelow (row, (int) controls.size()) ? controls[(size_t) row].get() : nullptr;
}

PopupValueLabel* FxModulePopup::getValueLabel (int row) const noexcept
{
    // Same row number as the control whose value it shows.
    return juce::isPositiveAndBelow (row, (int) valueLabels.size()) ? valueLabels[(size_t) row].get() : nullptr;
}
