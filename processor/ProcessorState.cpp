#include "PluginProcessor.h"

#include "state/SafeXml.h"

namespace
{
constexpr juce::uint32 stateMagic = 0x21324356;
const juce::Identifier midiMappingsType{"MIDI_MAPPINGS"};
} // namespace

void QLMorvaneBassBoosterAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The mappings go into the copy that is written, so saving never touches the live tree,
    // which other threads may be reading.
    auto state = parameters.copyState();
    state.removeChild (state.getChildWithName (midiMappingsType), nullptr);
    state.appendChild (midiLearnManager.createMappingsTree(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void QLMorvaneBassBoosterAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return;

    const auto declaredLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength <= 0)
        return;

    const auto length = juce::jmin ((juce::int64) sizeInBytes - 8, (juce::int64) declaredLength);
    if (length > maxUntrustedXmlBytes)
        return;

    auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) length);
    auto xml = parseUntrustedXml (text);
    if (xml == nullptr)
        return;

    const auto stateType = parameters.state.getType().toString(); // a copy: the Identifier is a temporary

    // Factory presets use the root "PARAMS"; either name is taken in any letter case and stored
    // under the state's own type, so later saves and look-ups see the same tree type.
    if (! xml->getTagName().equalsIgnoreCase ("PARAMS") && ! xml->getTagName().equalsIgnoreCase (stateType))
        return;

    xml->setTagName (stateType);

    // A value that is not a finite number ("nan", "inf") falls back to the parameter's default.
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        if (auto* parameter = parameters.getParameter (child->getStringAttribute ("id")))
        {
            if (! parseFiniteNumber (child->getStringAttribute ("value")).has_value())
                child->setAttribute ("value", (double) parameter->convertFrom0to1 (parameter->getDefaultValue()));
        }
    }

    parameters.replaceState (juce::ValueTree::fromXml (*xml));

    // A parameter the block does not name returns to its default, but the parameter state adds
    // its element without a value and writes one only on the next change, so a save in between
    // would hold elements without values (which a preset reader takes as 0). Write them now.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            auto child = parameters.state.getChildWithProperty ("id", ranged->paramID);
            if (child.isValid() && ! child.hasProperty ("value"))
                child.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
        }

    applyAllParameters();
    midiLearnManager.loadFromState();
}
