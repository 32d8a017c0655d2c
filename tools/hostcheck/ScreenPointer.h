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

    /** The same in three steps, for windows that must see the pointer arrive and the button go
        down before it comes up (a JUCE popup menu ignores a click it did not see begin). */
    void moveTo (juce::Point<int> screenPoint);
    void pressLeft();
    void releaseLeft();

    /** Top-level windows shown above the others without a window manager: menus and the like. */
    int countPopupWindows();

    /** A digest of the pixels of a screen area: it changes when the drawing there changes. */
    juce::uint64 digestOf (juce::Rectangle<int> screenArea);

    /** Mean brightness (0 to 1) of a screen area as the screen shows it now; -1 when it cannot
        be read. */
    float brightness (juce::Rectangle<int> screenArea);

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScreenPointer)
};
