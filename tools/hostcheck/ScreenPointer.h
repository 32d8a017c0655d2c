#pragma once

// The X server's pointer and screen, driven from outside every window as a user at the screen
// would: clicks go to whatever window lies under the point, pixels are read from the screen.
// Kept apart from the JUCE code because the X headers define names JUCE uses.

#include <juce_graphics/juce_graphics.h>

class ScreenPointer
{
public:
    /** Connects to the display named by DISPLAY; isOpen() tells whether that worked. */
    ScreenPointer();
    ~ScreenPointer();

    bool isOpen() const noexcept { return display != nullptr; }

    /** Moves the pointer to a screen point, presses and releases the left button there. */
    void click (juce::Point<int> screenPoint);

    /** Mean brightness (0 to 1) of a screen area as the screen shows it now; -1 when it cannot
        be read. */
    float brightness (juce::Rectangle<int> screenArea);

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScreenPointer)
};
