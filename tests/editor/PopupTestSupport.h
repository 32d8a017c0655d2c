#pragma once

// What the popup's tests share: the mouse over a point of a window, and a watch on the popup's
// rows as they are destroyed.

#include "EditorTestSupport.h"

#include "editor/popup/FxModulePopup.h"

#include <algorithm>
#include <vector>

namespace popup_testing
{
/** As the mouse would: finds what lies under a point of the window (null when nothing), gives it
    a press, a drag upwards, a release and a wheel movement, and returns it. A wheel movement a
    component does not use travels on to its parent. */
inline juce::Component* pressDragAndScrollAt (juce::Component& window, juce::Point<int> at)
{
    auto* hit = window.getComponentAt (at);
    if (hit == nullptr)
        return nullptr;

    using editor_testing::mouseEventAt;
    const auto local = hit->getLocalPoint (&window, at).toFloat();
    const auto dragged = local + juce::Point<float> (0.0f, -80.0f);
    hit->mouseDown (mouseEventAt (*hit, local, local, false));
    hit->mouseDrag (mouseEventAt (*hit, dragged, local, true));
    hit->mouseUp (mouseEventAt (*hit, dragged, local, true));

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    hit->mouseWheelMove (mouseEventAt (*hit, local, local, false), wheel);
    return hit;
}

/** Records, for each row control of an open popup as it is destroyed, whether its dropdown look
    was still alive and whether its value label was already gone. */
struct RowTeardownWatch : juce::ComponentListener
{
    explicit RowTeardownWatch (FxModulePopup& popup) : look (&popup.getDropdownLookAndFeel())
    {
        for (int r = 0; r < popup.getNumRows(); ++r)
        {
            auto* control = popup.getControl (r);
            control->addComponentListener (this);
            valueLabels.emplace_back (popup.getValueLabel (r));
            if (dynamic_cast<juce::ComboBox*> (control) != nullptr)
                dropdowns.push_back (control);
        }
    }

    // Called from ~Component, when only the juce::Component part of the control is left.
    void componentBeingDeleted (juce::Component& c) override
    {
        ++controlsDeleted;
        if (std::find (dropdowns.begin(), dropdowns.end(), &c) != dropdowns.end())
        {
            ++dropdownsDeleted;
            dropdownsWithTheirLook += &c.getLookAndFeel() == look ? 1 : 0;
        }
        for (auto& label : valueLabels)
            if (label != nullptr && static_cast<PopupValueLabel*> (label.getComponent())->getTarget() == &c)
                ++controlsOutlivingTheirLabel;
    }

    const juce::LookAndFeel* look;
    std::vector<juce::Component*> dropdowns;
    std::vector<juce::Component::SafePointer<juce::Component>> valueLabels;
    int controlsDeleted = 0, dropdownsDeleted = 0, dropdownsWithTheirLook = 0, controlsOutlivingTheirLabel = 0;
};
} // namespace popup_testing
