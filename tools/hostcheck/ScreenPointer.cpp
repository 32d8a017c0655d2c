/*
 * Plays the part of a user at an X11 screen: it injects mouse and key events through the XTest
 * extension, and reads back which windows are shown and what the pixels look like. Everything runs
 * over one connection, opened by the constructor and closed by the destructor. When that
 * connection is null, input methods do nothing and queries give an empty, zero or negative result.
 * Input methods end in XSync, so the server has processed the events on return, though the
 * receiving program may not have reacted yet. The digest and brightness queries both build on the
 * screen capture.
 */
#include "ScreenPointer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }

/** While the pointer reads the screen's windows: a window of another process (zenity's) may go
    between being listed and being read, and Xlib's own handler would end this process for it. */
class WindowsMayVanish
{
public:
    explicit WindowsMayVanish (Display* d) : display (d)
    {
        // Errors from requests sent before this object existed must still reach the previous
        // handler, so they are drained before the swap.
        XSync (display, False);
        // Xlib keeps one error handler for the whole process, so errors on other connections are
        // ignored too while this object lives. Keep its scope short.
        previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    }

    ~WindowsMayVanish()
    {
        // Xlib reports errors late, when replies are read. Without this wait, an error caused
        // inside the scope could arrive after the old handler is back and end the process.
        XSync (display, False);
        XSetErrorHandler (previous);
    }

private:
    Display* display;
    XErrorHandler previous = nullptr;
};
} // namespace

ScreenPointer::ScreenPointer()
{
    auto* d = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // A server without XTest is treated like no server at all, so a null display is the one
    // condition the other methods have to test.
    if (d != nullptr && ! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (d);
        d = nullptr;
    }
    display = d;
}

ScreenPointer::~ScreenPointer()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void ScreenPointer::click (juce::Point<int> screenPoint)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    // The pointer moves first because a button event carries no position and lands wherever the
    // pointer is. Screen -1 means the screen the pointer is already on.
    XTestFakeMotionEvent (d, -1, screenPoint.x, screenPoint.y, CurrentTime);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XSync (d, False);
}

void ScreenPointer::moveTo (juce::Point<int> screenPoint)
{
    if (display == nullptr)
        return;
    XTestFakeMotionEvent (asDisplay (display), -1, screenPoint.x, screenPoint.y, CurrentTime);
    XSync (asDisplay (display), False);
}

// The button stays down until releaseLeft(), so a drag is pressLeft(), one or more moveTo() calls,
// then releaseLeft().
void ScreenPointer::pressLeft()
{
    if (display == nullptr)
        return;
    XTestFakeButtonEvent (asDisplay (display), 1, True, CurrentTime);
    XSync (asDisplay (display), False);
}

void ScreenPointer::releaseLeft()
{
    if (display == nullptr)
        return;
    XTestFakeButtonEvent (asDisplay (display), 1, False, CurrentTime);
    XSync (asDisplay (display), False);
}

// Walks down from the root window to the innermost mapped window under the point and gives it the
// keyboard focus, which decides where typeText() ends up. If nothing lies under the point, the
// root itself is focused.
void ScreenPointer::focusWindowAt (juce::Point<int> screenPoint)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    const WindowsMayVanish vanishing (d);
    Window from = DefaultRootWindow (d), child = 0;
    int x = screenPoint.x, y = screenPoint.y;
    for (Window window = from;;)
    {
        int childX = 0, childY = 0;
        if (XTranslateCoordinates (d, from, window, x, y, &childX, &childY, &child) == 0 || child == 0)
        {
            XSetInputFocus (d, window, RevertToPointerRoot, CurrentTime);
            XSync (d, False);
            return;
        }
        // Each step restates the point relative to the window just entered. For the point (500,
        // 300) and a borderless window at (400, 200), the first pass finds that window as the
        // root's child, and the second yields (100, 100) inside it and looks for a child there.
        from = window;
        window = child;
        x = childX;
        y = childY;
    }
}

int ScreenPointer::countPopupWindows()
{
    if (display == nullptr)
        return 0;

    auto* d = asDisplay (display);
    const WindowsMayVanish vanishing (d);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &numChildren) == 0)
        return 0;

    int count = 0;
    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes;
        // Override-redirect windows are those the window manager leaves alone, as menus and
        // tooltips usually are. Only direct children of the root are counted, and unmapped ones
        // are skipped.
        if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            attributes.override_redirect)
            ++count;
    }
    if (children != nullptr)
        XFree (children);
    return count;
}

// Returns the bounds of visible top-level windows whose title matches exactly, in stacking order
// from the bottom up. Several windows may share a title, so each match is added.
juce::Array<juce::Rectangle<int>> ScreenPointer::findWindows (const juce::String& title)
{
    juce::Array<juce::Rectangle<int>> found;
    if (display == nullptr)
        return found;

    auto* d = asDisplay (display);
    const WindowsMayVanish vanishing (d);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &numChildren) == 0)
        return found;

    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (d, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        // JUCE writes the title as UTF-8 text, which XFetchName does not return.
        XTextProperty name{};
        if (XGetWMName (d, children[i], &name) == 0 || name.value == nullptr)
            continue;
        const auto windowTitle = juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems);
        XFree (name.value);

        // Attributes give a position relative to the parent, which is the root here, so these are
        // screen coordinates.
        if (windowTitle == title)
            found.add ({attributes.x, attributes.y, attributes.width, attributes.height});
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

void ScreenPointer::typeText (const juce::String& text, bool thenReturn)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    const auto press = [d] (KeySym symbol)
    {
        // A character on its key's second level ("~") is typed with Shift held.
        const auto code = XKeysymToKeycode (d, symbol);
        const auto shift = XKeysymToKeycode (d, XK_Shift_L);
        // Shift is needed when the key's unshifted symbol is not the wanted one: "a" matches its
        // key directly, while "A" finds "a" there and gets Shift.
        const bool shifted = XkbKeycodeToKeysym (d, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent (d, shift, True, CurrentTime);
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XTestFakeKeyEvent (d, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent (d, shift, False, CurrentTime);
        XSync (d, False);
    };

    // Latin-1 key symbols are the characters' own codes.
    for (auto character : text)
        press (character == ' ' ? (KeySym) XK_space : (KeySym) character);
    if (thenReturn)
        press (XK_Return);
}

// The area must lie within the screen, since XGetImage answers one that reaches outside with a
// BadMatch error, and no ignoring handler is installed here.
juce::Image ScreenPointer::capture (juce::Rectangle<int> screenArea)
{
    if (display == nullptr || screenArea.isEmpty())
        return {};

    auto* d = asDisplay (display);
    auto* image =
        XGetImage (d, DefaultRootWindow (d), screenArea.getX(), screenArea.getY(), (unsigned int) screenArea.getWidth(),
                   (unsigned int) screenArea.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    // The image is left uncleared because the loop writes each pixel. The server's value has no
    // usable alpha, so it is forced opaque: 0x336699 becomes 0xff336699.
    juce::Image pixels (juce::Image::RGB, screenArea.getWidth(), screenArea.getHeight(), false);
    {
        const juce::Image::BitmapData out (pixels, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < screenArea.getHeight(); ++y)
            for (int x = 0; x < screenArea.getWidth(); ++x)
                out.setPixelColour (x, y, juce::Colour ((juce::uint32) (XGetPixel (image, x, y) | 0xff000000ul)));
    }
    XDestroyImage (image);
    return pixels;
}

// Gives a cheap way to tell whether an area changed between two calls. Zero means nothing could be
// captured.
juce::uint64 ScreenPointer::digestOf (juce::Rectangle<int> screenArea)
{
    const auto image = capture (screenArea);
    if (! image.isValid())
        return 0;

    // FNV-1a over the pixels.
    juce::uint64 digest = 1469598103934665603ull;
    // Each step folds in a whole 32-bit pixel and wraps at 64 bits. Pixel order matters, so the
    // same colours in other places normally give another digest.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            digest = (digest ^ (juce::uint64) image.getPixelAt (x, y).getARGB()) * 1099511628211ull;
    return digest;
}

// Mean of the three colour channels, from 0 for black to 1 for white, or -1 when the capture
// fails. Pure red gives 255 / 765, about 0.33, as the channels are weighted equally.
float ScreenPointer::brightness (juce::Rectangle<int> screenArea)
{
    const auto image = capture (screenArea);
    if (! image.isValid())
        return -1.0f;

    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            sum += (double) pixel.getRed() + (double) pixel.getGreen() + (double) pixel.getBlue();
        }
    return (float) (sum / (3.0 * 255.0 * image.getWidth() * image.getHeight()));
}
