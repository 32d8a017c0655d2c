#include "tools/OwnHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <stdlib.h>

int main (int argc, char** argv)
{
#if JUCE_LINUX
    // With no display named, JUCE joins whatever X server runs on display 0 (":0.0"), one that
    // any other process on the machine may have started: the test then dies with that server
    // when it ends, however far it got. A name that can name no server keeps the tests
    // headless; the window checks name their own display.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == '\0')
        setenv ("DISPLAY", "none", 1);
#endif

    // Tests that open the window would make the preset folder and the desktop's settings cache
    // in the user's home; the run keeps a home of its own, gone when the run ends.
    const OwnHome home ("morvane-tests-home");
    if (! home.made())
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
