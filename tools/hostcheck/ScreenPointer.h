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

    /** Gives the keyboard focus to the innermost window at a screen point, as a window manager
        does for the window clicked. */
    void focusWindowAt (juce::Point<int> screenPoint);

    /** Top-level windows shown above the others without a window manager: menus and the like. */
    int countPopupWindows();

    /** Where the shown top-level windows with this title lie on the screen: dialogs and message
        boxes, which carry their titles. */
    juce::Array<juce::Rectangle<int>> findWindows (const juce::String& title);

    /** Types plain text (letters, digits, blanks and the keyboard's other Latin-1 characters,
        with Shift where a character needs it) into the window that has the keyboard focus, then
        presses and releases Return when asked. */
    void typeText (const juce::String& text, bool thenReturn);

    /** The pixels of a screen area as the screen shows them now; invalid when they cannot be
        read. */
    juce::Image capture (juce::Rectangle<int> screenArea);

    /** A digest of the pixels of a screen area: it changes when the drawing there changes. */
    juce::uint64 digestOf (juce::Rectangle<int> screenArea);

    /** Mean brightness (0 to 1) of a screen area as the screen shows it now; -1 when it cannot
        be read. */
    float brightness (juce::Rectangle<int> screenArea);

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScreenPointer)
};
