/*
 * Draws the window's artwork in code: an opaque skin, transparent layers of captions, one layer
 * for each page, the arrow and the popup's background. The window-sized images go through one
 * helper that scales the context, so the drawing code works in the design units of the editor's
 * layout. Positions come from the layout's own controls, partly through a set of frame areas
 * worked out once and shared, so the decoration follows when a control moves. The skin holds what
 * stays the same on every page, and the page layers add titles, captions and the lit dot. Skin and
 * layers meet only through the shared area functions, so a position used by both has to be changed
 * there.
 */
#include "ArtworkLayers.h"

#include "ArtworkPainter.h"
#include "editor/layout/EditorLayout.h"
#include "editor/layout/PopupLayout.h"
#include "processor/ParameterTable.h"

namespace ArtworkLayers
{
namespace
{
using namespace ArtworkPainter;
namespace C = ArtworkStyle::Colours;
namespace L = EditorLayout;
using J = juce::Justification;

/** An image of the window's aspect with a context drawing in design units. */
template <typename Draw>
juce::Image drawInDesignSpace (juce::Image::PixelFormat format, Draw&& draw)
{
    // Cleared on creation, so whatever a caption layer does not draw stays transparent.
    juce::Image image (format, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    // The two axes are scaled separately. Circles stay round only while the image and the design
    // have the same aspect.
    g.addTransform (
        juce::AffineTransform::scale ((float) imageWidth / L::designWidth, (float) imageHeight / L::designHeight));
    // The callback runs at once and is not kept, so callers can capture their arguments by
    // reference.
    draw (g);
    return image;
}

// Where the decoration sits, derived from the controls it frames.
struct Areas
{
    // The header and the wordmark are the fixed areas; the others are worked out in the
    // constructor from the layout. The wordmark's centre, 470 + 330 = 800, is what the product's
    // name is centred on.
    Rect header{0.0f, 0.0f, L::designWidth, 82.0f};
    Rect wordmark{470.0f, 96.0f, 660.0f, 196.0f};
    Rect bassStackCard, subEngineCard, fxPanel, footer, leftColumn, rightColumn, inputMeterWell, outputMeterWell;
    // The place of page 4's dot, from which the other dots are counted to the left and right.
    juce::Point<float> pageDots;
    float pageDotSpacing = 20.0f;

    // The order matters in places: the FX panel must be known before the dots, which take their
    // centre from it.
    Areas()
    {
        const auto& knobs = L::getFixedKnobs();
        // Starts as a rectangle without height, 62 units above the mark, and is then stretched
        // down to its foot. Both cards take that foot from the first fixed knob, so they end on
        // the same line, 1.6 units above the knob's lower edge.
        const auto cardAround = [&knobs] (int button)
        {
            const auto centreX = L::moduleButtons[(size_t) button].getCentreX();
            const auto bottom = knobs[0].knob.getBottom() - 1.6f;
            return Rect (centreX - 148.0f, L::moduleButtons[(size_t) button].getY() - 62.0f, 296.0f, 0.0f)
                .withBottom (bottom);
        };
        bassStackCard = cardAround (0);
        subEngineCard = cardAround (1);

        // The FX section: from the previous-page arrow to the next-page arrow, its top edge on
        // the centres of the three module marks, its foot below the lowest captions.
        const auto lowestLabel = L::fxSlotLayouts[0].label.getBottom();
        // The first slot's label stands for the lowest row of captions. The 50 units below it
        // leave room for the page dots.
        fxPanel = Rect::leftTopRightBottom (L::prevPageButton.getX() - 10.0f, L::moduleButtons[2].getCentreY(),
                                            L::nextPageButton.getRight() + 10.0f, lowestLabel + 50.0f);
        // 31 units below the captions, and so 19 above the panel's foot. A lit dot's glow reaches
        // 7.5 units from its centre and stays well inside.
        pageDots = {fxPanel.getCentreX(), lowestLabel + 31.0f};

        // The union spans from the input's value text to the output slider. Only the sides are
        // widened here, as top and bottom are set on the next line.
        footer = L::inputValueLabel.getUnion (L::outputSlider).expanded (26.0f, 0.0f);
        // Moving the top keeps the bottom in place and the other way round, so the two calls
        // change the height without shifting the panel.
        footer = footer.withTop (footer.getY() - 8.0f).withBottom (L::designHeight - 4.0f);

        // The negative trim adds height at the top. Together with the 8 units of the expansion the
        // panel starts 38 above its first control, enough for the caption that globalControlsText
        // puts 29 above it.
        const auto column = [] (Rect top, Rect bottom)
        { return top.getUnion (bottom).expanded (6.0f, 8.0f).withTrimmedTop (-30.0f); };
        leftColumn = column (L::monoFreqLabel, L::phaseButton);
        rightColumn = column (L::oversampleButton, L::bypassButton);

        inputMeterWell = meterWell (L::inputMeters);
        outputMeterWell = meterWell (L::outputMeters);
    }

    // One well for a pair of meters, of which the first must be the left one: it gives the left
    // edge, the top and the bottom.
    static Rect meterWell (const std::array<Rect, 2>& meters)
    {
        // The segments use the left 10.15 units (at the drawing scale) of each meter's bounds.
        const auto segmentWidth = 10.15f * L::designWidth / L::referenceWidth;
        // The right edge comes from the second meter's segments and not from its bounds, whose
        // unused right part would make the well lopsided.
        return meters[0].withRight (meters[1].getX() + segmentWidth).expanded (5.0f, 5.0f);
    }
};

const Areas& areas()
{
    // Built on the first call, which C++ guarantees happens once even with several threads, and
    // only read after that.
    static const Areas a;
    return a;
}

// The range of every parameter, from the parameter table, for the scale's centre tick.
struct Range
{
    // Points to a string literal made by the macros below, so it needs no owner.
    const char* id;
    double minimum, maximum;
};

// True for a range with zero strictly inside it: -24 to 24 counts, while 0 to 100 and -60 to 0 do
// not.
bool isBipolar (const juce::String& parameterId)
{
// The parameter table is a list of macro calls. Defined like this, each call turns into one
// initialiser of the array below, so a parameter added to the table is picked up here by itself.
#define MORVANE_FLOAT(identifier, name, minimum, maximum, ...) {#identifier, minimum, maximum},
#define MORVANE_INT(identifier, name, minimum, maximum, ...) {#identifier, minimum, maximum},
// Choices and switches get a range that starts at zero, so they can never count as bipolar.
#define MORVANE_CHOICE(identifier, ...) {#identifier, 0, 1},
#define MORVANE_BOOL(identifier, ...) {#identifier, 0, 1},
    static const Range ranges[] = {MORVANE_PARAMETER_TABLE};
#undef MORVANE_FLOAT
#undef MORVANE_INT
#undef MORVANE_CHOICE
#undef MORVANE_BOOL

    for (const auto& range : ranges)
        if (parameterId == range.id)
            return range.minimum < 0.0 && range.maximum > 0.0;
    // An identifier that is not in the table ends up here too: its knob gets no centre tick, and
    // nothing reports the misspelling.
    return false;
}

/** Fits a line into a width by shrinking its font, never below 70 %. */
juce::Font fitted (const juce::String& text, juce::Font font, float width)
{
    const auto natural = textWidth (text, font);
    // The text's width follows the font's height, so their ratio is the factor needed. A text of
    // 200 units in a width of 150 is drawn at 75 %; in a width of 100 it stops at 70 % and remains
    // 140 wide, so captions much too long have to be shortened in the layout.
    if (natural > width)
        font = font.withHeight (font.getHeight() * juce::jmax (0.7f, width / natural));
    return font;
}

// Shared by the generators' knobs and the page places, which keeps their captions at one size and
// weight unless a label is too narrow.
void drawKnobCaption (juce::Graphics& g, const ArtworkStyle::Typeface& type, const juce::String& caption, Rect label,
                      J justification)
{
    const auto font = fitted (caption, type.withCapHeight (ArtworkStyle::knobCaptionCap, 0.02f), label.getWidth());
    drawText (g, caption, font, label, justification, C::caption, 0.7f);
}

void drawTitle (juce::Graphics& g, const ArtworkStyle::Typeface& type, const juce::String& title, Rect area)
{
    // Changed to capitals before measuring, because capitals are wider and the font must fit what
    // is really drawn.
    const auto text = title.toUpperCase();
    const auto font = fitted (text, type.withCapHeight (ArtworkStyle::moduleTitleCap, 0.14f), area.getWidth());
    drawText (g, text, font, area, J::centred, C::title, 0.55f);
}

// A module's title sits centred over its mark: the generators' above it, the FX modules' just
// below the FX section's edge that the marks sit on.
Rect generatorTitleArea (int button)
{
    const auto mark = L::moduleButtons[(size_t) button];
    // Covers 41 to 11 units above the mark. The card begins 62 above it, which leaves 21 units
    // free over the title.
    return Rect (280.0f, 30.0f).withCentre ({mark.getCentreX(), mark.getY() - 26.0f});
}

Rect fxTitleArea (int slot)
{
    // The first two marks belong to the generators, so FX slot 0 has mark 2.
    const auto mark = L::moduleButtons[(size_t) (2 + slot)];
    // Covers 6 to 32 units below the mark. The skin's accent line and the page's title both use
    // this area and so stay together.
    return Rect (220.0f, 26.0f).withCentre ({mark.getCentreX(), mark.getBottom() + 19.0f});
}

void drawPageDot (juce::Graphics& g, int page, bool lit)
{
    const auto& a = areas();
    // Page 4 has no offset; with a spacing of 20, page 1 lies 60 units to the left and page 7 lies
    // 60 to the right. The row is centred only with seven pages, so another number of pages needs
    // another middle here.
    const auto centre = a.pageDots.translated ((float) (page - 4) * a.pageDotSpacing, 0.0f);
    if (lit)
    {
        // The faint wide disc goes first, so that the solid dot on top keeps its full colour and
        // only the rim glows.
        g.setColour (C::accent.withAlpha (0.25f));
        g.fillEllipse (Rect (15.0f, 15.0f).withCentre (centre));
        g.setColour (C::accent);
        g.fillEllipse (Rect (8.0f, 8.0f).withCentre (centre));
    }
    else
    {
        g.setColour (C::well);
        g.fillEllipse (Rect (8.0f, 8.0f).withCentre (centre));
        g.setColour (C::wellEdge);
        g.drawEllipse (Rect (8.0f, 8.0f).withCentre (centre), 0.8f);
    }
}

// A groove made of two thin strips side by side: a dark one from 0.6 left to 0.6 right of x, and a
// light one in the unit after it.
void drawDivider (juce::Graphics& g, float x, float top, float bottom)
{
    const auto middle = (top + bottom) * 0.5f;
    juce::ColourGradient shade (juce::Colours::transparentBlack, x, top, juce::Colours::transparentBlack, x, bottom,
                                false);
    // Colour at the middle only, with both ends transparent, makes the strip fade out towards the
    // top and the bottom.
    shade.addColour (0.5, C::panelEdge);
    g.setGradientFill (shade);
    g.fillRect (Rect (x - 0.6f, top, 1.2f, bottom - top));

    juce::ColourGradient light (juce::Colours::transparentWhite, x, top, juce::Colours::transparentWhite, x, bottom,
                                false);
    light.addColour (0.5, C::panelHighlight);
    g.setGradientFill (light);
    g.fillRect (Rect (x + 0.6f, top, 1.0f, bottom - top));
    juce::ignoreUnused (middle);
}
} // namespace

juce::Image skin()
{
    // Without an alpha channel this is the layer to put at the bottom. Later calls cover earlier
    // ones, so the order runs from the back to the front.
    return drawInDesignSpace (
        juce::Image::RGB,
        [] (juce::Graphics& g)
        {
            const auto& a = areas();
            const Rect whole{0.0f, 0.0f, L::designWidth, L::designHeight};

            // Faceplate: a dark vertical gradient, a little lighter behind the centre.
            g.setGradientFill (
                juce::ColourGradient::vertical (C::backgroundTop, 0.0f, C::backgroundBottom, L::designHeight));
            g.fillRect (whole);
            // A radial gradient: the distance between the two points is its radius, 900 - 380 =
            // 520 units. These are plain numbers, so the light does not follow a change of the
            // design's size.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.035f), 800.0f, 380.0f,
                                                     juce::Colours::transparentWhite, 800.0f, 900.0f, true));
            g.fillRect (whole);

            // Header strip behind the preset bar.
            g.setColour (C::header);
            g.fillRect (a.header);
            g.setColour (C::panelEdge);
            // Moving the top down to 1.5 above the bottom leaves just a strip along the header's
            // lower edge.
            g.fillRect (a.header.withTop (a.header.getBottom() - 1.5f));
            g.setColour (C::panelHighlight);
            // The top moved onto the bottom gives no height at all, hence the height set
            // afterwards: a light line of one unit right below the dark one.
            g.fillRect (a.header.withTop (a.header.getBottom()).withHeight (1.0f));
            drawPresetBar (g, L::taskbar);

            // Panels.
            drawPanel (g, a.bassStackCard, 14.0f);
            drawPanel (g, a.subEngineCard, 14.0f);
            drawPanel (g, a.fxPanel, 16.0f);
            drawPanel (g, a.footer, 14.0f);
            drawPanel (g, a.leftColumn, 12.0f);
            drawPanel (g, a.rightColumn, 12.0f);

            // Dividers between the FX section's three modules.
            const auto& slots = L::fxSlotLayouts;
            for (int m = 0; m < 2; ++m)
            {
                // Every module has four slots in a row of the table, so the gap lies between slots
                // 1 and 4 for the first divider and between 5 and 8 for the second. The line runs
                // halfway between those knobs.
                const auto x =
                    (slots[(size_t) (4 * m + 1)].knob.getRight() + slots[(size_t) (4 * m + 4)].knob.getX()) * 0.5f;
                // Ends 40 units above the panel's foot, clear of the page dots, which lie 19 above
                // it.
                drawDivider (g, x, a.fxPanel.getY() + 34.0f, a.fxPanel.getBottom() - 40.0f);
            }

            // A short accent under every module title.
            for (int slot = 0; slot < 3; ++slot)
            {
                // The accents belong in the skin because their place is the same on every page,
                // whatever the title above them says.
                const auto title = fxTitleArea (slot);
                g.setColour (C::accent);
                g.fillRoundedRectangle (Rect (24.0f, 2.4f).withCentre ({title.getCentreX(), title.getBottom() + 3.0f}),
                                        1.2f);
            }
            for (int button = 0; button < 2; ++button)
            {
                // The title ends 11 units above the mark, so the accent, 3 units lower, falls in
                // the gap between the two.
                const auto title = generatorTitleArea (button);
                g.setColour (C::accent);
                g.fillRoundedRectangle (Rect (24.0f, 2.4f).withCentre ({title.getCentreX(), title.getBottom() + 3.0f}),
                                        1.2f);
            }

            // Wells: the spectrum in a bezel, the five module views, the four meters.
            g.setColour (C::panelEdge);
            // Drawn from the outside in: an edge 7 units out, a panel 6 units out, then the well
            // itself. One unit of the edge stays visible as a rim.
            g.fillRoundedRectangle (L::mainVisualizer.expanded (7.0f), 12.0f);
            drawPanel (g, L::mainVisualizer.expanded (6.0f), 11.0f);
            drawWell (g, L::mainVisualizer, 6.0f);
            for (const auto& view :
                 {L::bassStackVisualizer, L::subEngineVisualizer, L::slotViews[0], L::slotViews[1], L::slotViews[2]})
                drawWell (g, view, 10.0f);

            // Wells before cells: the other way round the well would be painted over the segments.
            drawWell (g, a.inputMeterWell, 6.0f);
            drawWell (g, a.outputMeterWell, 6.0f);
            for (const auto& meter : L::inputMeters)
                drawMeterCells (g, meter);
            for (const auto& meter : L::outputMeters)
                drawMeterCells (g, meter);

            // Knob beds: the fixed knobs of the generators and the twelve page places.
            for (int i = 0; i < 8; ++i)
                drawKnobBed (g, L::getFixedKnobs()[(size_t) i].knob);
            // The knobs of all pages share these twelve places, so one set of beds serves every
            // page.
            for (const auto& slot : slots)
                drawKnobBed (g, slot.knob);

            for (const auto& slider : {L::inputSlider, L::mixSlider, L::outputSlider})
                drawSliderTrack (g, slider);

            // The FX marks sit across the upper edge of their panel and would be cut off if the
            // panel came later.
            for (const auto& button : L::moduleButtons)
                drawModuleMark (g, button);

            // Every dot is drawn unlit here; the layer of the page shown paints the lit one over
            // its own.
            for (int page = 1; page <= L::numPages; ++page)
                drawPageDot (g, page, false);
        });
}

juce::Image textBase (const ArtworkStyle::Typeface& type, const juce::String& version)
{
    return drawInDesignSpace (
        juce::Image::ARGB,
        [&] (juce::Graphics& g)
        {
            const auto& a = areas();

            // Maker and version in the header.
            drawText (g, "QUARNEL", type.withCapHeight (16.0f, 0.42f), a.header.withTrimmedLeft (44.0f), J::centredLeft,
                      C::caption, 0.6f);
            drawText (g, "VERSION " + version, type.withCapHeight (ArtworkStyle::smallCap, 0.2f),
                      a.header.withTrimmedRight (44.0f), J::centredRight, C::secondary, 0.5f);

            // The product's name over the spectrum: the name, its second line and the edition.
            const auto& mark = a.wordmark;
            // The space before the second part is measured and drawn with it, and so forms the gap
            // between the two colours.
            const juce::String name ("MORVANE"), model (" ZR");
            auto nameFont = type.withCapHeight (40.0f, 0.16f);
            const auto nameWidth = textWidth (name, nameFont), modelWidth = textWidth (model, nameFont);
            // The parts are measured apart but centred as one. With widths of 300 and 80 around
            // 800, the name starts at 610 and the second part at 910.
            const auto nameLeft = mark.getCentreX() - (nameWidth + modelWidth) * 0.5f;
            // Rows are stacked from here: the name takes 136 to 186, the subtitle 188 to 212 and
            // the pill 229 to 259, all within the wordmark's area, which ends at 292.
            const auto nameRow = Rect (mark.getX(), mark.getY() + 40.0f, mark.getWidth(), 50.0f);
            drawText (g, name, nameFont, nameRow.withLeft (nameLeft), J::centredLeft, C::title, 1.3f);
            drawText (g, model, nameFont, nameRow.withLeft (nameLeft + nameWidth), J::centredLeft, C::accent, 1.3f);

            const auto subtitleRow = nameRow.translated (0.0f, 52.0f).withHeight (24.0f);
            drawText (g, "VAVI  ZUVURIR", type.withCapHeight (16.0f, 0.4f), subtitleRow, J::centred, C::caption, 0.7f);

            const auto edition = juce::String ("FREE DEMO");
            const auto editionFont = type.withCapHeight (ArtworkStyle::smallCap, 0.3f);
            // The text plus 15 units on each side. The height of 30 fits the corner radius of 15
            // below, which gives fully round ends.
            const auto pill = Rect (textWidth (edition, editionFont) + 30.0f, 30.0f)
                                  .withCentre ({mark.getCentreX(), subtitleRow.getBottom() + 32.0f});
            g.setColour (C::secondary);
            g.drawRoundedRectangle (pill, 15.0f, 1.6f);
            // Trimming only the left side moves the centre of the text to the right by half of the
            // trimmed width.
            drawText (g, edition, editionFont, pill.withTrimmedLeft (textWidth (" ", editionFont) * 0.6f), J::centred,
                      C::caption, 0.5f);

            // The two generators: titles above their marks, captions at their knobs' labels.
            drawTitle (g, type, L::getModuleTitle (-1), generatorTitleArea (0));
            drawTitle (g, type, L::getModuleTitle (-2), generatorTitleArea (1));
            for (int i = 0; i < 8; ++i)
            {
                // The first eight fixed knobs are the generators'; those after them belong to
                // pages 1 and 2 and are captioned in page().
                const auto& knob = L::getFixedKnobs()[(size_t) i];
                drawKnobCaption (g, type, knob.caption, knob.label, knob.justification);
                if (isBipolar (knob.parameterId))
                    drawCentreTick (g, knob.knob);
            }

            // The meters.
            const auto meterCaption = type.withCapHeight (ArtworkStyle::globalCaptionCap, 0.25f);
            drawText (g, "IN", meterCaption,
                      a.inputMeterWell.withY (a.inputMeterWell.getBottom() + 6.0f).withHeight (24.0f), J::centred,
                      C::caption, 0.3f);
            drawText (g, "OUT", meterCaption,
                      a.outputMeterWell.withY (a.outputMeterWell.getBottom() + 6.0f).withHeight (24.0f), J::centred,
                      C::caption, 0.3f);
        });
}

juce::Image textMain2Fx (const ArtworkStyle::Typeface& type)
{
    return drawInDesignSpace (
        juce::Image::ARGB,
        [&] (juce::Graphics& g)
        {
            const auto& a = areas();
            const auto legendFont = type.withCapHeight (ArtworkStyle::smallCap, 0.22f);

            // The spectrum's legend: white for the input, red for the output, as the view draws them.
            const auto legendRow = L::mainVisualizer.withY (L::mainVisualizer.getBottom() + 12.0f).withHeight (22.0f);
            const juce::String input ("INPUT"), output ("OUTPUT");
            const auto swatch = 22.0f, gap = 8.0f, spacing = 34.0f;
            const auto inputWidth = swatch + gap + textWidth (input, legendFont);
            const auto outputWidth = swatch + gap + textWidth (output, legendFont);
            // Half the width of the whole legend left of the centre. With texts of 60 and 80 units
            // the entries take 90 and 110, plus 34 between them, so it starts 117 to the left.
            auto x = legendRow.getCentreX() - (inputWidth + spacing + outputWidth) * 0.5f;
            for (const auto& [text, colour] :
                 {std::pair<juce::String, juce::Colour> (input, juce::Colours::white.withAlpha (0.75f)),
                  std::pair<juce::String, juce::Colour> (output, juce::Colour (0xffff2a2a))})
            {
                g.setColour (colour);
                g.fillRoundedRectangle (Rect (x, legendRow.getCentreY() - 1.2f, swatch, 2.4f), 1.2f);
                drawText (g, text, legendFont, legendRow.withLeft (x + swatch + gap), J::centredLeft, C::secondary,
                          0.5f);
                // Must add up the same parts as the widths measured above, or the legend is no
                // longer centred.
                x += swatch + gap + textWidth (text, legendFont) + spacing;
            }

            // The FX section's name in its corner.
            drawText (g, "FX CHAIN", legendFont,
                      Rect (a.fxPanel.getX() + 20.0f, a.fxPanel.getY() + 11.0f, 160.0f, 24.0f), J::centredLeft,
                      C::secondary, 0.5f);
        });
}

juce::Image globalControlsText (const ArtworkStyle::Typeface& type)
{
    return drawInDesignSpace (
        juce::Image::ARGB,
        [&] (juce::Graphics& g)
        {
            // One font for all these captions, without the shrinking that knob captions get, so
            // they keep the same size however narrow a control is.
            const auto font = type.withCapHeight (ArtworkStyle::globalCaptionCap, 0.22f);
            // The box ends 5 units above the control. A larger distance also needs taller side
            // columns, whose room for captions is set in Areas.
            const auto above = [] (Rect control) { return control.withY (control.getY() - 29.0f).withHeight (24.0f); };
            const auto below = [] (Rect control)
            { return control.withY (control.getBottom() + 8.0f).withHeight (24.0f); };

            const std::pair<const char*, Rect> captions[] = {
                {"MONO FREQ", above (L::monoFreqLabel)}, {"QUALITY", above (L::qualityButton)},
                {"PHASE", above (L::phaseButton)},       {"OVERSAMPLE", above (L::oversampleButton)},
                {"ANALOG", above (L::analogButton)},     {"BYPASS", above (L::bypassButton)},
                {"INPUT", below (L::inputSlider)},       {"MIX", below (L::mixSlider)},
                {"OUTPUT", below (L::outputSlider)},
            };
            for (const auto& [text, area] : captions)
                drawText (g, text, font, area, J::centred, C::caption, 0.6f);
        });
}

// Pages are counted from 1. A page 0 would reach before the start of the knob table.
juce::Image page (const ArtworkStyle::Typeface& type, int pageNumber)
{
    return drawInDesignSpace (
        juce::Image::ARGB,
        [&] (juce::Graphics& g)
        {
            for (int slot = 0; slot < 3; ++slot)
                drawTitle (g, type, L::getModuleTitle (L::fxModuleIndexFor (pageNumber, slot)), fxTitleArea (slot));

            // Draws by slot, not by knob, so a parameter lands wherever the layout puts its slot,
            // on the bed that the skin has drawn there.
            const auto caption = [&] (const juce::String& parameterId, const juce::String& text, int slot)
            {
                const auto& place = L::fxSlotLayouts[(size_t) slot];
                drawKnobCaption (g, type, text, place.label, place.justification);
                if (isBipolar (parameterId))
                    drawCentreTick (g, place.knob);
            };

            if (pageNumber <= 2)
            {
                // Pages 1 and 2 are the editor's own knobs 8 to 31.
                for (int i = 0; i < L::numFxSlots; ++i)
                {
                    // Past the eight generator knobs come twelve for each page: slot 3 on page 2
                    // is knob 8 + 12 + 3 = 23.
                    const auto& knob = L::getFixedKnobs()[(size_t) (8 + L::numFxSlots * (pageNumber - 1) + i)];
                    caption (knob.parameterId, knob.caption, i);
                }
            }
            else
            {
                // The captions of a module's first three controls, in slot order. The fourth has a
                // name of its own in the module's entry.
                const char* const controlCaptions[] = {"In", "Out", "Mix"};
                for (const auto& row : L::getFxControlTable())
                {
                    // The table lists the controls of several pages together, so the rows of the
                    // others are passed over.
                    if (row.page != pageNumber)
                        continue;
                    // Slot 7 gives control 3 of the module in place 1, and so the middle module's
                    // main caption; slot 4 gives control 0 of the same module, "In".
                    const auto control = row.slot % 4;
                    const auto& module = L::getChainModules()[(size_t) L::fxModuleIndexFor (pageNumber, row.slot / 4)];
                    caption (row.parameterId, control < 3 ? controlCaptions[control] : module.mainCaption, row.slot);
                }
            }

            // Same place and size as the unlit dot in the skin, which it therefore covers.
            drawPageDot (g, pageNumber, true);
        });
}

juce::Image arrowRight()
{
    // A square of its own in pixels, not in design units. All measures below are fractions of its
    // side, so the size can change without touching the drawing.
    juce::Image image (juce::Image::ARGB, arrowSize, arrowSize, true);
    juce::Graphics g (image);
    const auto size = (float) arrowSize;
    // The 6 % margin keeps the shadow, 2.5 % lower, and the outer half of the rim inside the
    // image.
    const auto disc = Rect (size, size).reduced (size * 0.06f);

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (disc.translated (0.0f, size * 0.025f));
    g.setGradientFill (juce::ColourGradient::vertical (C::bodyLight, disc.getY(), C::bodyDark, disc.getBottom()));
    g.fillEllipse (disc);
    g.setColour (C::bodyRim);
    g.drawEllipse (disc, size * 0.022f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (disc.reduced (size * 0.03f), size * 0.01f);

    g.setColour (C::title);
    // The sign's box is 40 % of the image's side: 88 % for the disc less 24 % at each end. It is
    // moved slightly to the right of the disc's centre.
    g.fillPath (chevronRight (disc.reduced (size * 0.24f).translated (size * 0.02f, 0.0f), size * 0.085f));
    return image;
}

juce::Image fxModulePopup()
{
    return drawInDesignSpace (
        juce::Image::ARGB,
        [] (juce::Graphics& g)
        {
            // The popup lays its elements out in pixels with gaps that do not scale: the light
            // areas cover where they fall at every window width.
            Rect title, rows[PopupLayout::maxRows];
            // Both limits are included. Each width adds the places it needs, so the areas end up
            // as the union over all of them and one image serves every window size.
            for (int width = L::minimumWidth; width <= L::maximumWidth; ++width)
            {
                const auto geometry = PopupLayout::geometryFor (width);
                // Turns the window's pixels back into design units: 100 pixels at a scale of 0.5
                // are 200 units.
                const auto toDesign = [&geometry] (juce::Rectangle<int> r) { return r.toFloat() / geometry.scale; };
                title = title.isEmpty() ? toDesign (geometry.title) : title.getUnion (toDesign (geometry.title));
                for (int row = 0; row < PopupLayout::maxRows; ++row)
                {
                    // Name and value columns are joined, so the gap between them is part of the
                    // light area too.
                    const auto area = toDesign (geometry.nameColumn (row).getUnion (geometry.valueColumn (row)));
                    rows[row] = rows[row].isEmpty() ? area : rows[row].getUnion (area);
                }
            }

            g.setColour (C::popupVeil);
            // The veil covers the whole image, so it has to come before the panel.
            g.fillRect (Rect (0.0f, 0.0f, L::designWidth, L::designHeight));

            const auto panel = PopupLayout::panel;
            drawPanel (g, panel, 18.0f);

            // The rows are written out one by one here, while the loop above follows maxRows. If
            // that number changes, this list must change with it.
            for (const auto& area : {title.expanded (6.0f, 3.0f), rows[0].expanded (10.0f, 0.0f),
                                     rows[1].expanded (10.0f, 0.0f), rows[2].expanded (10.0f, 0.0f)})
            {
                // The shadow is the same shape 1.5 units lower. The light area then covers all of
                // it but a thin line along the bottom.
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                g.fillRoundedRectangle (area.translated (0.0f, 1.5f), 9.0f);
                g.setGradientFill (juce::ColourGradient::vertical (C::popupLight, area.getY(),
                                                                   C::popupLight.darker (0.06f), area.getBottom()));
                g.fillRoundedRectangle (area, 9.0f);
                g.setColour (C::popupLightEdge);
                g.drawRoundedRectangle (area, 9.0f, 1.0f);
            }

            // The close mark: a small disc with a cross.
            const auto close = Rect ((float) PopupLayout::closeX, (float) PopupLayout::closeY,
                                     (float) PopupLayout::closeSize, (float) PopupLayout::closeSize);
            g.setGradientFill (
                juce::ColourGradient::vertical (C::bodyLight, close.getY(), C::bodyDark, close.getBottom()));
            g.fillEllipse (close);
            g.setColour (C::bodyRim);
            g.drawEllipse (close, 1.2f);
            // Takes 32 % off each side, so the cross spans the middle 36 % of the disc and its
            // corners stay clear of the rim.
            const auto cross = close.reduced (close.getWidth() * 0.32f);
            g.setColour (C::title);
            g.drawLine (juce::Line<float> (cross.getTopLeft(), cross.getBottomRight()), 3.0f);
            g.drawLine (juce::Line<float> (cross.getTopRight(), cross.getBottomLeft()), 3.0f);
        });
}
} // namespace ArtworkLayers
