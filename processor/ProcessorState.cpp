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

    // Each parameter element is reduced to one id and one value, as the parameter state will
    // read it (with repeated attributes the tree keeps the last): a value that is not a finite
    // number ("nan", "inf") becomes the default, and any other is brought into range.
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto lastAttribute = [child] (const juce::String& name)
        {
            juce::String found;
            for (int i = 0; i < child->getNumAttributes(); ++i)
                if (child->getAttributeName (i) == name)
                    found = child->getAttributeValue (i);
            return found;
        };

        const auto id = lastAttribute ("id");
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr)
            continue;

        const auto number = parseFiniteNumber (lastAttribute ("value"));
        const auto value = number.has_value() ? parameter->convertFrom0to1 (parameter->convertTo0to1 ((float) *number))
                                              : parameter->convertFrom0to1 (parameter->getDefaultValue());
        child->removeAllAttributes();
        child->setAttribute ("id", id);
        child->setAttribute ("value", (double) value);
    }

    parameters.replaceState (juce::ValueTree::fromXml (*xml));

    // The tree must hold the value each parameter really took. A parameter the block does not
    // name returns to its default, but the parameter state adds its element without a value (a
    // preset reader would take that as 0), and a choice or switch snaps a value like 1.3 to its
    // step while the tree keeps the text; either is written only on the next change. Write the
    // true values now, so a save in between restores to itself.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            auto child = parameters.state.getChildWithProperty ("id", ranged->paramID);
            const auto actual = ranged->convertFrom0to1 (ranged->getValue());
            if (child.isValid() && (! child.hasProperty ("value") || (float) child.getProperty ("value") != actual))
                child.setProperty ("value", actual, nullptr);
        }

    applyAllParameters();
    midiLearnManager.loadFromState();
}
