#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/** Owns one child component of the editor. The class may be only declared where the editor is
    compiled: the child is deleted through a function chosen where it was made, and the editor's
    layout and visibility rules reach it as a juce::Component. Null until made. */
template <typename Child>
class OwnedChild
{
public:
    OwnedChild() noexcept = default;
    OwnedChild (std::nullptr_t) noexcept {}

    template <typename... Args>
    static OwnedChild make (Args&&... args)
    {
        OwnedChild owned;
        auto* child = new Child (std::forward<Args> (args)...);
        owned.object = child;
        owned.component = child;
        owned.destroy = [] (Child* c) { delete c; };
        return owned;
    }

    OwnedChild (OwnedChild&& other) noexcept { swap (other); }
    OwnedChild& operator= (OwnedChild&& other) noexcept
    {
        OwnedChild moved (std::move (other));
        swap (moved);
        return *this;
    }
    OwnedChild& operator= (std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }
    ~OwnedChild() { reset(); }

    void reset() noexcept
    {
        if (object != nullptr)
            destroy (std::exchange (object, nullptr));
        component = nullptr;
        destroy = nullptr;
    }

    Child* get() const noexcept { return object; }
    Child* operator->() const noexcept { return object; }
    Child& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }
    bool operator== (std::nullptr_t) const noexcept { return object == nullptr; }
    bool operator!= (std::nullptr_t) const noexcept { return object != nullptr; }

    /** The child as a component, null while there is none. */
    juce::Component* asComponent() const noexcept { return component; }

private:
    void swap (OwnedChild& other) noexcept
    {
        std::swap (object, other.object);
        std::swap (component, other.component);
        std::swap (destroy, other.destroy);
    }

    Child* object = nullptr;
    juce::Component* component = nullptr;
    void (*destroy) (Child*) = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OwnedChild)
};
