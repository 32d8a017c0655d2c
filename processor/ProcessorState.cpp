#include "PluginProcessor.h"

#include "state/SafeXml.h"

#include <set>

namespace
{
constexpr juce::uint32 stateMagic = 0x21324356;
const juce::Identifier midiMappingsType{"MIDI_MAPPINGS"};
} // namespace

void QLMorvaneBassBoosterAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The mappings go into the copy that is written, so saving never touches the live tree. The
    // lock keeps the message thread's own writes (mappings, the preset's name and index) out of
    // the copy while it is taken.
    const juce::ScopedLock treeLock (stateTreeLock);
    auto state = parameters.copyState();
    state.removeChild (state.getChildWithName (midiMappingsType), nullptr);
    state.appendChild (midiLearnManager.createMappingsTree(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void QLMorvaneBassBoosterAudioProcessor::normaliseStateXml (juce::XmlElement& xml) const
{
    // Each parameter element is reduced to one id and one value, as the parameter state will
    // read it (with repeated attributes the tree keeps the last): a value that is not a finite
    // number ("nan", "inf") becomes the default, and any other is the value the parameter really
    // takes (brought into range, snapped to its step).
    std::set<juce::String> named;
    for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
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
        named.insert (id);
    }

    // A parameter the block does not name returns to its default; left to the parameter state,
    // its element would carry no value until the parameter next changed, and a preset reader
    // takes a missing value as 0.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && named.count (ranged->paramID) == 0)
        {
            auto* child = xml.createNewChildElement ("PARAM");
            child->setAttribute ("id", ranged->paramID);
            child->setAttribute ("value", (double) ranged->convertFrom0to1 (ranged->getDefaultValue()));
        }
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

    // Factory presets use the root "PARAMS"; either name is taken in any letter case and stored
    // under the state's own type, so later saves and look-ups see the same tree type.
    if (! xml->getTagName().equalsIgnoreCase ("PARAMS") && ! xml->getTagName().equalsIgnoreCase (stateTreeType))
        return;

    xml->setTagName (stateTreeType);

    // The tree is complete and holds the values the parameters will take before it goes live, so
    // nothing but replaceState (under the parameter state's own lock) touches the live tree,
    // which JUCE's timer writes on the message thread.
    normaliseStateXml (*xml);
    const auto tree = juce::ValueTree::fromXml (*xml);

    const juce::ScopedLock treeLock (stateTreeLock);
    parameters.replaceState (tree);
    applyAllParameters();
    midiLearnManager.loadFromState();
}
