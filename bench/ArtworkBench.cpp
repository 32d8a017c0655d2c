// What the editor's images cost one instance: the time to decode them from the Resources folder
// (the processor's constructor does it once per process, the image cache sharing them after),
// and the memory they hold. Counters: "bytes_argb" is width x height x 4 summed over the images,
// "bytes_loaded" the pixel memory JUCE actually holds (an opaque image loads with 3 bytes a pixel).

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
    double argbBytes = 0.0, loadedBytes = 0.0;
    for (auto _ : state)
    {
        argbBytes = loadedBytes = 0.0;
        for (const auto& file : files)
        {
            const auto image = juce::ImageFileFormat::loadFrom (file);
            if (! image.isValid())
            {
                state.SkipWithError (("cannot read " + file.getFullPathName()).toRawUTF8());
                return;
            }
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            argbBytes += (double) image.getWidth() * image.getHeight() * 4.0;
            loadedBytes += (double) pixels.lineStride * pixels.height;
        }
    }
    state.counters["bytes_argb"] = argbBytes;
    state.counters["bytes_loaded"] = loadedBytes;
}
BENCHMARK (BM_DecodeEditorImages)->Unit (benchmark::kMillisecond);
} // namespace
