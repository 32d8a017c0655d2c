#include "PluginEditor.h"

#include "processor/PluginProcessor.h"

QLMorvaneBassBoosterAudioProcessorEditor::QLMorvaneBassBoosterAudioProcessorEditor (
    QLMorvaneBassBoosterAudioProcessor& p, juce::AudioProcessorValueTreeState& state) :
    AudioProcessorEditor (p), processor (p), parameters (state)
{
    setResizable (true, true);
    setResizeLimits (800, 500, 1920, 1200);
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio (1.6);
    setSize (960, 600);
}

void QLMorvaneBassBoosterAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff16181c));

    const auto area = getLocalBounds().toFloat();
    const int page = juce::jlimit (1, 7, (int) parameters.getRawParameterValue ("pageNum")->load());

    for (const auto* image : {&processor.skinImage, &processor.textBaseImage, &processor.textMain2FxImage,
                              &processor.globalControlsTextImage, &processor.pageImages[(size_t) (page - 1)]})
        if (image->isValid())
            g.drawImage (*image, area);
}
