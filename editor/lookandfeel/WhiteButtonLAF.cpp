/*
 * Draws buttons and labels as the same box with text over it. Both take their font from getFont(),
 * which builds it anew on each call from the held typeface and the current scale, so a new scale
 * shows at the next paint. The corner size is fixed and does not follow the scale.
 */
#include "WhiteButtonLAF.h"

#include "EditorFonts.h"
#include "state/ResourceFolder.h"

namespace
{
const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);
constexpr float cornerSize = 4.0f;
} // namespace

WhiteButtonLAF::WhiteButtonLAF() : WhiteButtonLAF (getCustomTypeface()) {}

WhiteButtonLAF::WhiteButtonLAF (juce::Typeface::Ptr typefaceToUse) : typeface (std::move (typefaceToUse))
{
    // The text editor opened on a label takes these colours, so the label stays black on white
    // during editing.
    setColour (juce::Label::textWhenEditingColourId, black);
    setColour (juce::Label::backgroundWhenEditingColourId, white);
}

WhiteButtonLAF::~WhiteButtonLAF() { typeface = nullptr; }

juce::Font WhiteButtonLAF::getFont() const { return makeEditorFont (typeface, 14.0f * scale, 0.1f); }

void WhiteButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    g.setColour (white);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), cornerSize);
}

void WhiteButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (black);
    g.setFont (getFont());
    g.drawText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                true);
}

void WhiteButtonLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (white);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) label.getWidth(), (float) label.getHeight(), cornerSize);

    // The label's text editor shows the text meanwhile; drawing it here too would put a second
    // copy behind it.
    if (label.isBeingEdited())
        return;

    g.setColour (black);
    g.setFont (getFont());
    g.drawText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(), true);
}

juce::Font WhiteButtonLAF::getLabelFont (juce::Label&) { return getFont(); }
