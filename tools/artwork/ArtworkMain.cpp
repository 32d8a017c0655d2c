// Draws the editor's images and writes them as PNG files:
//   MorvaneArtwork <output folder> <typeface file>
// The build runs it and installs what it writes into every format's Resources folder.

#include "ArtworkLayers.h"

#include <iostream>

namespace
{
// Opening a FileOutputStream on an existing file continues at its end, so the old file is deleted
// first; otherwise a rerun would leave the new image behind the old bytes.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    // The flush comes before the status check so that an error in writing the last buffered bytes
    // also counts as a failure.
    return stream.openedOk() && png.writeImageToStream (image, stream) && (stream.flush(), stream.getStatus().wasOk());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: MorvaneArtwork <output folder> <typeface file>\n";
        return 2;
    }

    // JUCE's graphics keep typeface caches that its shutdown releases.
    const juce::ScopedJuceInitialiser_GUI juce;

    // getChildFile returns an absolute path unchanged, so both arguments may be absolute or
    // relative to the working directory.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const ArtworkStyle::Typeface type (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (! type.isValid())
    {
        std::cerr << "MorvaneArtwork: cannot load the typeface " << argv[2] << "\n";
        return 1;
    }
    // An existing folder counts as success, so the tool can be run again on the same output.
    if (! folder.createDirectory())
    {
        std::cerr << "MorvaneArtwork: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The whole list is drawn in memory before the first file is written.
    std::vector<std::pair<juce::String, juce::Image>> images{
        {"Morvane Skin.png", ArtworkLayers::skin()},
        {"Morvane ZR Text Base.png", ArtworkLayers::textBase (type, MORVANE_VERSION)},
        {"Morvane ZR Text Main 2 FX.png", ArtworkLayers::textMain2Fx (type)},
        {"Morvane Global Controls Text.png", ArtworkLayers::globalControlsText (type)},
        {"Arrow Right.png", ArtworkLayers::arrowRight()},
        {"FXModulePopup.png", ArtworkLayers::fxModulePopup()},
    };
    for (int n = 1; n <= 7; ++n)
        images.emplace_back ("Morvane ZR 3D Page " + juce::String (n) + ".png", ArtworkLayers::page (type, n));

    // The first failure ends the run with exit code 1; images written before it stay in the
    // folder.
    for (const auto& [name, image] : images)
    {
        if (! writePng (image, folder.getChildFile (name)))
        {
            std::cerr << "MorvaneArtwork: cannot write " << name << "\n";
            return 1;
        }
    }
    return 0;
}
