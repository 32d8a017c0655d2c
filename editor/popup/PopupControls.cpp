/*
 * Formats and paints the popup's row widgets. The value label runs on its own timer: each tick
 * reads the control, turns its value into text through formatValue and sets that text if it
 * differs. The slider and checkbox paint themselves in fractions of their own size, so they need
 * no scale. The dropdown look does depend on one: setScale feeds getDropdownFont, which the menu
 * items and the combo box label share.
 */
#include "PopupControls.h"

#include <cmath>
#include <initializer_list>

namespace
{
// Matching is case-sensitive and finds a word anywhere in the identifier, which is why callers
// list both "freq" and "Freq"; "FREQ" would match neither.
bool containsAny (const juce::String& identifier, std::initializer_list<const char*> words)
{
    for (const auto* word : words)
        if (identifier.contains (word))
            return true;
    return false;
}

juce::String twoDecimals (double value)
{
    // Anything that would print as zero prints without a sign.
    return std::abs (value) < 0.005 ? juce::String ("0.00") : juce::String (value, 2);
}

// Kept within JUCE's font-height limits, so a popup that has no size yet still gets a font.
juce::Font plainFont (float height) { return juce::Font (juce::jlimit (0.1f, 10000.0f, height)); }
} // namespace

//==============================================================================
PopupValueLabel::PopupValueLabel() : juce::Label ({}, {})
{
    setJustificationType (juce::Justification::centredRight);
    setColour (juce::Label::textColourId, juce::Colours::black);
    startTimer (33);
}

// Stopped first, so no tick can reach updateText while the label is being torn down.
PopupValueLabel::~PopupValueLabel() { stopTimer(); }

void PopupValueLabel::updateText()
{
    // The parameter state only gates the update; the value shown is read from the control itself.
    if (target == nullptr || parameterState == nullptr)
        return;

    juce::String text;
    // A control that is neither a slider nor a button passes both casts, so the text stays empty.
    if (auto* slider = dynamic_cast<juce::Slider*> (target))
        text = formatValue (slider->getValue(), parameterId);
    else if (auto* button = dynamic_cast<juce::Button*> (target))
        text = button->getToggleState() ? "On" : "Off";

    if (text != getText())
        setText (text, juce::dontSendNotification);
}

juce::String PopupValueLabel::formatValue (double value, const juce::String& parameterId)
{
    const auto number = twoDecimals (value);

    // The first matching group wins, so the order of these tests is part of the result: "delayMix"
    // is shown in ms, not %. The switch to the larger unit looks at the unrounded value: 1500
    // gives "1.50 kHz", but 999.996 still gives "1000.00 Hz".
    if (containsAny (parameterId, {"freq", "Freq"}))
        return value >= 1000.0 ? juce::String (value / 1000.0, 2) + " kHz" : number + " Hz";

    // Values are taken as milliseconds: 250 gives "250.00 ms" and 2500 gives "2.50 s".
    if (containsAny (parameterId, {"time", "Time", "delay", "Delay", "attack", "Attack", "release", "Release"}))
        return value >= 1000.0 ? juce::String (value / 1000.0, 2) + " s" : number + " ms";

    if (containsAny (parameterId, {"gain", "Gain", "vol", "Vol", "Input", "input", "Output", "output"}))
        return value <= -60.0 ? juce::String ("-inf dB") : number + " dB";

    // The number is not multiplied by 100: 0.5 shows as "0.50 %", so a percent parameter must run
    // in percent.
    if (containsAny (parameterId, {"mix", "Mix", "depth", "Depth", "tone", "Tone", "warmth", "Warmth", "flutter",
                                   "Flutter", "diffuse", "Diffuse"}))
        return number + " %";

    return number;
}

//==============================================================================
PopupParameterSlider::PopupParameterSlider()
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

void PopupParameterSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colours::black);
    // The corner radius is half the thickness, which rounds the ends fully. At 200 x 40 the track
    // runs from x 10 to 190 and is 2.8 thick from y 18.6.
    g.fillRoundedRectangle (0.05f * w, 0.5f * h - 0.035f * h, 0.9f * w, 0.07f * h, 0.035f * h);

    // The proportion includes the slider's skew. At 200 x 40, proportions 0, 0.5 and 1 centre the
    // thumb at x 10, 100 and 190, with radius 8. The disc stays inside the bounds at both ends
    // while the height is at most a quarter of the width.
    const auto p = (float) valueToProportionOfLength (getValue());
    const auto r = 0.2f * h;
    const auto thumb = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre ({0.05f * w + p * 0.9f * w, 0.5f * h});

    g.setColour (juce::Colours::white);
    g.fillEllipse (thumb);
    g.setColour (juce::Colour (0xff555555));
    g.drawEllipse (thumb, 0.035f * h);
}

//==============================================================================
PopupCheckbox::PopupCheckbox()
{
    setButtonText ({});
    setClickingTogglesState (true);
}

void PopupCheckbox::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Sized by the shorter side and centred: 30 x 20 gives a 16 square at (7, 2).
    const auto e = 0.8f * juce::jmin (w, h);
    const auto box = juce::Rectangle<float> (0.5f * w - 0.5f * e, 0.5f * h - 0.5f * e, e, e);

    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    if (! getToggleState())
        return;

    // Trimming a quarter from each edge leaves half the box. In that 30 x 20 example the tick runs
    // (11, 10), (13.8, 12.8), (19, 6.8).
    const auto inner = box.reduced (0.25f * e);
    const auto side = juce::jmax (0.0f, inner.getWidth());
    const auto x = inner.getX(), y = inner.getY();

    juce::Path tick;
    tick.startNewSubPath (x, y + 0.5f * side);
    tick.lineTo (x + 0.35f * side, y + 0.85f * side);
    tick.lineTo (x + side, y + 0.1f * side);
    g.strokePath (tick, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
PopupDropdownLookAndFeel::PopupDropdownLookAndFeel()
{
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    setColour (juce::ComboBox::textColourId, juce::Colours::black);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::white);
    setColour (juce::PopupMenu::textColourId, juce::Colours::black);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffd3d3d3));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::black);
}

// Scale 0.5 gives 9.8; scale 0 falls to plainFont's lower limit of 0.1.
juce::Font PopupDropdownLookAndFeel::getDropdownFont() const { return plainFont (19.6f * scale); }

void PopupDropdownLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // This one-pixel frame fits the border of 1 that getPopupMenuBorderSize reserves around the
    // items.
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, width, height, 1);
}

// The highlight is filled first because the tick, text and arrow go on top of it. Disabled items
// look like enabled ones, and shortcuts and icons are not drawn.
void PopupDropdownLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                  bool, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                  const juce::String& text, const juce::String&, const juce::Drawable*,
                                                  const juce::Colour* textColour)
{
    const auto middle = area.getY() + area.getHeight() / 2;

    if (isSeparator)
    {
        // The cast picks the 0 to 255 overload of withAlpha, so 128 means about half opaque; a
        // plain int would be ambiguous with the float one.
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 128));
        g.drawLine ((float) (area.getX() + 4), (float) middle, (float) (area.getRight() - 4), (float) middle, 1.0f);
        return;
    }

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area);
    }

    if (isTicked)
    {
        // The tick sits in a column as wide as the item is high. For height 20 at the origin it
        // spans x 10 to 16, clear of the text at 24.
        const auto l = 0.3f * (float) area.getHeight();
        const auto cx = (float) area.getX() + 0.5f * (float) area.getHeight();
        const auto m = (float) middle - 0.5f * l;

        juce::Path tick;
        tick.startNewSubPath (cx, m + 0.5f * l);
        tick.lineTo (cx + 0.4f * l, m + l);
        tick.lineTo (cx + l, m);
        g.setColour (juce::Colours::black);
        g.strokePath (tick, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // An item's own colour beats the default, and it also colours the submenu arrow below.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    g.setColour (colour);
    g.setFont (getDropdownFont());
    // The same margin is kept on the right, which leaves room for the arrow: a 200 x 20 item has
    // text from x 24 to 176.
    g.drawFittedText (text, area.getX() + area.getHeight() + 4, area.getY(),
                      juce::jmax (0, area.getWidth() - 2 * (area.getHeight() + 4)), juce::jmax (0, area.getHeight()),
                      juce::Justification::centredLeft, 1);

    if (hasSubMenu)
    {
        const auto ax = (float) (area.getRight() - 10);
        const auto ay = (float) (middle - 4);
        juce::Path arrow;
        arrow.addTriangle (ax, ay, ax, ay + 8.0f, ax + 5.0f, ay + 4.0f);
        g.fillPath (arrow);
    }
}

void PopupDropdownLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                             juce::ComboBox& box)
{
    const auto outline = box.findColour (juce::ComboBox::outlineColourId);
    // Inset by one pixel so the outline's stroke is not clipped at the edge.
    const auto area = juce::Rectangle<float> (1.0f, 1.0f, (float) juce::jmax (0, box.getWidth() - 2),
                                              (float) juce::jmax (0, box.getHeight() - 2));

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (area, 2.0f, 1.0f);

    const auto h = (float) height;
    // The arrow keeps a right margin of 0.15 of the height. At 100 x 20 its corners are (91, 8),
    // (94, 12) and (97, 8), filled in the outline colour still set.
    const auto x0 = (float) width - 0.3f * h - 0.15f * h;
    const auto y0 = (h - 0.2f * h) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (x0, y0, x0 + 0.15f * h, y0 + 0.2f * h, x0 + 0.3f * h, y0);
    g.fillPath (arrow);
}

void PopupDropdownLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box, arrow included, so the text centres on the box itself.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getDropdownFont());
    label.setJustificationType (juce::Justification::centred);
}
