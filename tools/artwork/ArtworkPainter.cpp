/*
 * Measures a typeface by its capitals and paints the building blocks of the images: panels, wells,
 * knob beds, slider tracks, the preset bar, meter cells and text. Each drawing function takes its
 * geometry in layout units and paints from back to front, so the order of calls inside it decides
 * what stays visible. The functions keep no state between calls, but they leave the colour or
 * gradient they set last in the Graphics. Larger pieces reuse smaller ones, and the knob bed and
 * its centre tick take their radii from the same ring calculation so that they stay aligned.
 */
#include "ArtworkPainter.h"

#include "editor/layout/EditorLayout.h"
#include "editor/layout/PresetBarLayout.h"

namespace ArtworkStyle
{
// A missing, empty or unusable file leaves the typeface null and ends the constructor before
// measuring, so a caller has to check validity before drawing text.
Typeface::Typeface (const juce::File& file)
{
    juce::MemoryBlock data;
    if (file.existsAsFile() && file.loadFileAsData (data) && data.getSize() > 0)
        typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (typeface == nullptr)
        return;

    // How tall a capital is for a font of height 1, measured on the glyph itself.
    juce::GlyphArrangement glyphs;
    // Height 100 makes the measured height a percentage: an H 70 high gives a ratio of 0.7.
    glyphs.addLineOfText (juce::Font (typeface).withHeight (100.0f), "H", 0.0f, 0.0f);
    const auto bounds = glyphs.getBoundingBox (0, -1, false);
    if (bounds.getHeight() > 0.0f)
        capHeightPerFontHeight = bounds.getHeight() / 100.0f;
}

// Turns a wanted capital height into a font height: with a ratio of 0.7, capitals 14 high need a
// font of height 20. Tracking is a proportion of the font height, so spacing grows with the text.
juce::Font Typeface::withCapHeight (float capHeight, float tracking) const
{
    return juce::Font (typeface).withHeight (capHeight / capHeightPerFontHeight).withExtraKerningFactor (tracking);
}
} // namespace ArtworkStyle

namespace ArtworkPainter
{
namespace C = ArtworkStyle::Colours;

void drawPanel (juce::Graphics& g, Rect area, float corner)
{
    juce::Path shape;
    shape.addRoundedRectangle (area, corner);

    // A soft shadow: a few widening, fading outlines below the panel.
    for (int i = 4; i >= 1; --i)
    {
        // Spread runs from 10 down to 2.5. The largest outline grows by 6 and moves down by 5, so
        // it shows 11 below the panel but only 1 above. The translucent layers overlap, which
        // makes the shadow darkest close to the panel.
        const auto spread = (float) i * 2.5f;
        g.setColour (juce::Colours::black.withAlpha (0.09f));
        g.fillRoundedRectangle (area.expanded (spread * 0.6f).translated (0.0f, spread * 0.5f), corner + spread);
    }

    g.setGradientFill (juce::ColourGradient::vertical (C::panelTop, area.getY(), C::panelBottom, area.getBottom()));
    g.fillPath (shape);

    // Lit top edge, fading out down the sides.
    g.setGradientFill (juce::ColourGradient::vertical (C::panelHighlight.withMultipliedAlpha (3.0f), area.getY(),
                                                       juce::Colours::transparentWhite, area.getY() + 3.0f * corner));
    g.strokePath (shape, juce::PathStrokeType (1.2f), juce::AffineTransform::translation (0.0f, 0.6f));

    // The edge goes on last and covers 0.7 to either side of the outline. The highlight was moved
    // down by 0.6 and reaches 1.2 inside the top, so about 0.5 of it stays visible under the edge.
    g.setColour (C::panelEdge);
    g.strokePath (shape, juce::PathStrokeType (1.4f));
}

// The lip is the same shape moved down by 1.2; the hole painted over it leaves only a sliver along
// the bottom.
void drawWell (juce::Graphics& g, Rect area, float corner)
{
    juce::Path shape;
    shape.addRoundedRectangle (area, corner);

    // Lower lip catching the light, then the hole itself.
    g.setColour (C::wellEdge);
    g.fillRoundedRectangle (area.translated (0.0f, 1.2f), corner);
    g.setColour (C::well);
    g.fillPath (shape);

    // Inner shadow from the top edge.
    {
        // The clip keeps the rectangular shadow fill out of the rounded corners. The scope ends
        // before the outline is drawn, because the clip would cut off the outer half of that
        // stroke.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);
        // A groove 9 high gets a shadow 2.7 deep; from a height of 40 upwards the depth stays at
        // 12.
        const auto depth = juce::jmin (12.0f, area.getHeight() * 0.3f);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.75f), area.getY(),
                                                           juce::Colours::transparentBlack, area.getY() + depth));
        g.fillRect (area);
    }

    g.setColour (juce::Colours::black);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

// Returns one ring, centred on the knob's layout centre, that contains the value band at every
// permitted window width. It keeps the smallest inner and the largest outer radius found, in
// layout units. Every call walks through all widths.
KnobRing knobRingFor (Rect knob)
{
    using namespace EditorLayout;
    // The extreme start values make the first width replace both radii.
    KnobRing ring{std::numeric_limits<float>::max(), 0.0f};

    // The knob's look draws its band around the centre of the knob's pixel bounds, at a radius
    // taken from whole-pixel half sides; follow it over every window width the editor allows.
    for (int width = minimumWidth; width <= maximumWidth; ++width)
    {
        const int height = juce::roundToInt ((double) width / aspectRatio);
        const auto scale = Scale::forSize (width, height);
        const auto pixels = place (knob, scale);
        const auto radius = knobBandRadius (pixels.getWidth(), pixels.getHeight());

        // Dividing by the scale brings the pixel centre back to layout units; the offset is how
        // far rounding to whole pixels has moved it.
        const juce::Point<float> centre{((float) pixels.getX() + (float) pixels.getWidth() * 0.5f) / scale.sx,
                                        ((float) pixels.getY() + (float) pixels.getHeight() * 0.5f) / scale.sy};
        const auto offset = centre.getDistanceFrom (knob.getCentre());

        // A band that is off centre reaches further out on one side and further in on the other,
        // so the offset widens the ring both ways. A band radius of 30 with an offset of 0.4 gives
        // an outer radius of 30.4, and 31.5 once the margin below is added.
        ring.inner = juce::jmin (ring.inner, innerBandProportion * radius / scale.sx - offset);
        ring.outer = juce::jmax (ring.outer, radius / scale.sx + offset);
    }

    // A little groove shows on both sides of the band.
    ring.inner -= 0.9f;
    ring.outer += 1.1f;
    return ring;
}

// Angle 0 points straight up, so the tick starts 2 above the groove's outer edge and is 4.5 long,
// crossing the circle on which drawKnobBed places its scale dots.
void drawCentreTick (juce::Graphics& g, Rect knob)
{
    const auto centre = knob.getCentre();
    const auto ring = knobRingFor (knob);
    g.setColour (C::secondary);
    g.drawLine (juce::Line<float> (centre.getPointOnCircumference (ring.outer + 2.0f, 0.0f),
                                   centre.getPointOnCircumference (ring.outer + 6.5f, 0.0f)),
                1.8f);
}

void drawKnobBed (juce::Graphics& g, Rect knob)
{
    using namespace EditorLayout;
    const auto centre = knob.getCentre();
    const auto ring = knobRingFor (knob);

    const auto pointAt = [centre] (float radius, float angle)
    { return centre.getPointOnCircumference (radius, angle); };

    // Scale: eleven dots over the sweep, the ends larger.
    const auto markRadius = ring.outer + 3.6f;
    for (int i = 0; i <= 10; ++i)
    {
        const auto angle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * (float) i / 10.0f;
        const bool end = i == 0 || i == 10;
        const auto dot = end ? 1.6f : 1.05f;
        g.setColour (end ? C::secondary : C::scaleMark);
        g.fillEllipse (Rect (dot * 2.0f, dot * 2.0f).withCentre (pointAt (markRadius, angle)));
    }

    // Groove under the value band, a little longer than the band's travel at both ends.
    const auto overrun = 2.0f / ring.inner;
    juce::Path groove;
    // The last argument is the hole's size as a proportion of the outer radius, which turns the
    // pie into a ring segment.
    groove.addPieSegment (Rect (ring.outer * 2.0f, ring.outer * 2.0f).withCentre (centre), rotaryStartAngle - overrun,
                          rotaryEndAngle + overrun, ring.inner / ring.outer);
    g.setColour (C::track);
    g.fillPath (groove);
    g.setColour (C::trackEdge);
    g.strokePath (groove, juce::PathStrokeType (0.8f));

    // Body: shadow, satin face lit from above, dark rim, a fine highlight and a machined cap.
    const auto bodyRadius = ring.inner - 2.4f;
    const auto body = Rect (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (body.expanded (1.5f).translated (0.0f, 2.2f));
    g.setGradientFill (juce::ColourGradient (C::bodyLight, body.getX(), body.getY(), C::bodyDark, body.getRight(),
                                             body.getBottom(), false));
    g.fillEllipse (body);

    // The cap's radius is 72 percent of the body's. Its gradient runs from dark to light, opposite
    // to the body's, so it looks slightly sunken.
    const auto cap = body.reduced (bodyRadius * 0.28f);
    g.setGradientFill (juce::ColourGradient (C::bodyDark.brighter (0.25f), cap.getX(), cap.getY(),
                                             C::bodyLight.darker (0.15f), cap.getRight(), cap.getBottom(), false));
    g.fillEllipse (cap);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawEllipse (cap, 0.8f);

    juce::Path highlight;
    // The arc reaches 1.1 radians, about 63 degrees, to either side of the top. It lies 1 inside
    // the body's edge so that the rim drawn afterwards leaves most of it visible.
    highlight.addCentredArc (centre.x, centre.y, bodyRadius - 1.0f, bodyRadius - 1.0f, 0.0f, -1.1f, 1.1f, true);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.strokePath (highlight, juce::PathStrokeType (1.0f));

    g.setColour (C::bodyRim);
    g.drawEllipse (body, 1.2f);
}

void drawSliderTrack (juce::Graphics& g, Rect slider)
{
    using namespace EditorLayout;
    // The thumb is 18.75 x 7.9 and the invisible track 4 units of the drawing scale; in design
    // units that scale is worth designWidth / referenceWidth.
    const auto unit = designWidth / referenceWidth;
    const auto thumbWidth = 18.75f * unit;
    const auto centreY = slider.getCentreY();
    // Only the slider's vertical centre matters here, not its height. The corner radius is half
    // the groove's height, which makes the ends round.
    const auto groove = Rect (slider.getX(), centreY - 4.5f, slider.getWidth(), 9.0f);

    drawWell (g, groove, 4.5f);

    // Ticks under the groove at every quarter of the thumb's travel, the middle one longer.
    const auto travelStart = slider.getX() + thumbWidth * 0.5f;
    const auto travel = slider.getWidth() - thumbWidth;
    for (int i = 0; i <= 4; ++i)
    {
        const auto x = travelStart + travel * (float) i / 4.0f;
        const auto length = i == 2 ? 5.0f : 3.0f;
        g.setColour (i == 2 ? C::secondary : C::faint);
        g.fillRect (Rect (x - 0.7f, groove.getBottom() + 3.0f, 1.4f, length));
    }
}

// The badge is 12 percent wider than the button and takes its size from the width alone. The three
// dots have fixed sizes and reach 7.4 from the centre, so a button narrower than about 13.2 would
// let them stick out of the badge.
void drawModuleMark (juce::Graphics& g, Rect button)
{
    const auto centre = button.getCentre();
    const auto radius = button.getWidth() * 0.56f;
    const auto badge = Rect (radius * 2.0f, radius * 2.0f).withCentre (centre);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (badge.expanded (1.0f).translated (0.0f, 1.6f));
    g.setGradientFill (juce::ColourGradient::vertical (C::bodyLight, badge.getY(), C::bodyDark, badge.getBottom()));
    g.fillEllipse (badge);
    g.setColour (C::bodyRim);
    g.drawEllipse (badge, 1.1f);

    g.setColour (C::title);
    for (int i = -1; i <= 1; ++i)
        g.fillEllipse (Rect (3.6f, 3.6f).withCentre (centre.translated ((float) i * 5.6f, 0.0f)));
}

// Returns the outline of the thick line, not its centre line, so callers fill the result. In a 20
// by 20 area the line runs through (6, 3), (14.4, 10) and (6, 17), and the outline extends half
// the thickness beyond it.
juce::Path chevronRight (Rect area, float thickness)
{
    juce::Path chevron;
    chevron.startNewSubPath (area.getX() + area.getWidth() * 0.3f, area.getY() + area.getHeight() * 0.15f);
    chevron.lineTo (area.getX() + area.getWidth() * 0.72f, area.getCentreY());
    chevron.lineTo (area.getX() + area.getWidth() * 0.3f, area.getY() + area.getHeight() * 0.85f);

    juce::Path stroked;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (stroked, chevron);
    return stroked;
}

namespace
{
void drawIconButton (juce::Graphics& g, Rect cell)
{
    const auto face = cell.reduced (5.0f);
    g.setGradientFill (
        juce::ColourGradient::vertical (C::panelTop.brighter (0.08f), face.getY(), C::panelBottom, face.getBottom()));
    g.fillRoundedRectangle (face, 7.0f);
    g.setColour (C::panelEdge);
    g.drawRoundedRectangle (face, 7.0f, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawLine (face.getX() + 6.0f, face.getY() + 1.0f, face.getRight() - 6.0f, face.getY() + 1.0f, 1.0f);
}

void drawBurger (juce::Graphics& g, juce::Point<float> centre)
{
    // Three bars 2.8 high at a pitch of 6.4 leave gaps of 3.6 and make an icon 15.6 high.
    g.setColour (C::caption);
    for (int i = -1; i <= 1; ++i)
        g.fillRoundedRectangle (Rect (19.0f, 2.8f).withCentre (centre.translated (0.0f, (float) i * 6.4f)), 1.4f);
}

void drawSaveIcon (juce::Graphics& g, juce::Point<float> centre)
{
    // A floppy disk: body with a clipped corner, the shutter and the label.
    const auto body = Rect (20.0f, 20.0f).withCentre (centre);
    juce::Path outline;
    outline.startNewSubPath (body.getX(), body.getY());
    outline.lineTo (body.getRight() - 4.5f, body.getY());
    outline.lineTo (body.getRight(), body.getY() + 4.5f);
    outline.lineTo (body.getRight(), body.getBottom());
    outline.lineTo (body.getX(), body.getBottom());
    outline.closeSubPath();
    g.setColour (C::caption);
    g.strokePath (outline, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved));
    // The shutter ends 13.5 from the left, clear of the clipped corner, which begins at 15.5.
    g.fillRect (Rect (body.getX() + 4.5f, body.getY() + 1.0f, 9.0f, 5.5f));
    g.drawRoundedRectangle (Rect (body.getX() + 4.0f, body.getBottom() - 8.5f, 12.0f, 6.0f), 1.0f, 1.6f);
}
} // namespace

// The bar's panel comes first, then the four buttons, then the name field. Cells come from
// PresetBarLayout, so the artwork follows that table when the layout changes.
void drawPresetBar (juce::Graphics& g, Rect bar)
{
    using PresetBarLayout::Control;
    drawPanel (g, bar.expanded (7.0f, 5.0f), 12.0f);

    for (const auto control : {Control::menu, Control::save, Control::previous, Control::next})
    {
        const auto cell = PresetBarLayout::mapInto (control, bar);
        drawIconButton (g, cell);

        const auto centre = cell.getCentre();
        switch (control)
        {
            case Control::menu: drawBurger (g, centre); break;
            case Control::save: drawSaveIcon (g, centre); break;
            case Control::previous:
            case Control::next:
            {
                auto chevron = chevronRight (Rect (20.0f, 20.0f).withCentre (centre), 2.8f);
                // Scaling x by -1 about the cell's centre mirrors the arrow in place, so both
                // arrows share one shape.
                if (control == Control::previous)
                    chevron.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, centre.x, centre.y));
                g.setColour (C::caption);
                g.fillPath (chevron);
                break;
            }
            // The loop's list leaves the name out, because its field is a well and not a button;
            // it is drawn after the loop.
            case Control::presetName: break;
        }
    }

    // The name field reaches a little past its cell, so the name's few pixels of inset read as a
    // margin at every size; a small triangle says it opens a list.
    const auto field = PresetBarLayout::mapInto (Control::presetName, bar).reduced (-4.0f, 5.0f);
    drawWell (g, field, 8.0f);
    juce::Path triangle;
    // The triangle is 6 high with its tip 3 below the middle, which centres it vertically in the
    // field.
    const auto tip = juce::Point<float> (field.getRight() - 16.0f, field.getCentreY() + 3.0f);
    triangle.addTriangle (tip.translated (-5.5f, -6.0f), tip.translated (5.5f, -6.0f), tip);
    g.setColour (C::secondary);
    g.fillPath (triangle);
}

void drawMeterCells (juce::Graphics& g, Rect meter)
{
    using namespace EditorLayout;
    // The meter draws 21 segments of 10.15 x 5.95 at its drawing scale, from its left edge,
    // spread evenly over its height.
    const auto unit = designWidth / referenceWidth;
    const auto segmentWidth = 10.15f * unit, segmentHeight = 5.95f * unit;
    const auto step = meter.getHeight() / 21.0f;

    for (int i = 0; i < 21; ++i)
    {
        // Cells count upwards from the bottom, and each hangs from the top of its step. In a meter
        // 210 high a step is 10, so cell 0 starts 10 above the bottom and cell 20 starts exactly
        // at the meter's top edge.
        const auto cell = Rect (meter.getX(), meter.getBottom() - (float) (i + 1) * step, segmentWidth, segmentHeight);
        // The topmost cell has a reddish tint; the others are neutral grey.
        g.setColour (i == 20 ? juce::Colour (0xff2a1214) : juce::Colour (0xff181a1e));
        g.fillRect (cell.expanded (0.4f));
    }
}

float textWidth (const juce::String& text, const juce::Font& font) { return font.getStringWidthFloat (text); }

// Draws text as a filled path, which lets a positive weight thicken it with a stroke that adds
// half the weight on each side of the outlines. Only the horizontal part of the justification is
// used, and anything neither centred nor right aligned starts at the left. Text wider than the
// area is neither shrunk nor cut, so it runs over the edge.
void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, Rect area,
               juce::Justification justification, juce::Colour colour, float weight)
{
    juce::GlyphArrangement capital;
    capital.addLineOfText (font, "H", 0.0f, 0.0f);
    const auto capHeight = capital.getBoundingBox (0, -1, false).getHeight();

    const auto width = textWidth (text, font);
    auto x = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - width * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - width;

    juce::GlyphArrangement glyphs;
    // The baseline lies half a capital below the area's centre: around a centre of 100, capitals
    // 14 high span 93 to 107. Descenders don't count, so captions in areas of equal centre share a
    // baseline whatever their letters.
    glyphs.addLineOfText (font, text, x, area.getCentreY() + capHeight * 0.5f);
    juce::Path path;
    glyphs.createPath (path);

    g.setColour (colour);
    g.fillPath (path);
    if (weight > 0.0f)
        g.strokePath (path, juce::PathStrokeType (weight, juce::PathStrokeType::curved));
}
} // namespace ArtworkPainter
