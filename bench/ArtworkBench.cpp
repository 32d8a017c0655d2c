// What the editor's images cost: the time to decode all of them from the Resources folder and
// keep them as the window does (once per process when a window first needs each, the image
// cache sharing them after), and the memory they hold. Counters: "bytes_argb" is width x height
// x 4 summed over the images, "bytes_loaded" the pixel memory JUCE holds as decoded (an opaque
// image loads with 3 bytes a pixel), "bytes_kept" what is kept of them (a mostly transparent
// layer as the part that holds pixels).

#include "editor/WindowImages.h"

#include <juce_graphics/juce_graphics.h>

#include <benchmark/benchmark.h>

namespace
{
juce::Array<juce::File> editorImages()
{
    juce::Array<juce::File> files;
    for (const auto* name : {"Morvane Skin.png", "Morvane ZR Text Base.png", "Morvane ZR Text Main 2 FX.png",
                             "Morvane Global Controls Text.png", "Arrow Right.png", "FXModulePopup.png"})
        files.add (juce::File (MORVANE_ARTWORK_DIR).getChildFile (name));
    for (int n = 1; n <= 7; ++n)
        files.add (juce::File (MORVANE_ARTWORK_DIR).getChildFile ("Morvane ZR 3D Page " + juce::String (n) + ".png"));
    return files;
}

void BM_DecodeEditorImages (benchmark::State& state)
{
    const auto files = editorImages();
    double argbBytes = 0.0, loadedBytes = 0.0, keptBytes = 0.0;
    const auto bytesOf = [] (const juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        return (double) pixels.lineStride * pixels.height;
    };
    for (auto _ : state)
    {
        argbBytes = loadedBytes = keptBytes = 0.0;
        for (const auto& file : files)
        {
            const auto image = juce::ImageFileFormat::loadFrom (file);
            if (! image.isValid())
            {
                state.SkipWithError (("cannot read " + file.getFullPathName()).toRawUTF8());
                return;
            }
            argbBytes += (double) image.getWidth() * image.getHeight() * 4.0;
            loadedBytes += bytesOf (image);
            keptBytes += bytesOf (WindowImages::trimmed (image));
        }
    }
    state.counters["bytes_argb"] = argbBytes;
    state.counters["bytes_loaded"] = loadedBytes;
    state.counters["bytes_kept"] = keptBytes;
}
BENCHMARK (BM_DecodeEditorImages)->Unit (benchmark::kMillisecond);
} // namespace
