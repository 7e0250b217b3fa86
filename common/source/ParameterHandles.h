#pragma once

#include "ParameterDeclarations.h"

// The typed handles of a product's parameters, made from its list of
// declarations, and the layout made from the same list.
namespace veldra::param
{
// One parameter of a tree, looked up once: its raw plain value, read without
// a lock or an allocation on any thread, and the parameter for writes and
// attachments.
class ParameterAccess
{
public:
    ParameterAccess (juce::AudioProcessorValueTreeState& state, const juce::String& id);

    // The parameter itself, for an attachment or a host gesture.
    juce::RangedAudioParameter& parameter() const noexcept { return *ranged; }
    const juce::String& id() const noexcept { return ranged->paramID; }
    const std::atomic<float>* rawValue() const noexcept { return raw; }

    // The plain value as the tree holds it.
    float plain() const noexcept { return raw->load (std::memory_order_relaxed); }
    // Sets a plain value (snapped to the parameter's step) and tells the host.
    // A value that is not finite does nothing. Allocates nothing.
    void setPlain (float plainValue) const noexcept;
    // The same, as one change gesture, as an editor control writes it.
    void setPlainAsGesture (float plainValue) const;

private:
    juce::RangedAudioParameter* ranged;
    std::atomic<float>* raw;
};

// A raw value rounded to the nearest whole step within [lowest, highest];
// limiting before rounding keeps the conversion defined for any value, and a
// value that is not a number reads as the lowest.
inline int roundedWithin (float value, int lowest, int highest) noexcept
{
    if (value >= (float) highest)
        return highest;
    if (! (value > (float) lowest))
        return lowest;
    return std::clamp ((int) std::lround (value), lowest, highest);
}

// The typed handle of a declaration: a float reads a float, an int an int,
// a switch a bool and a choice its index (or its enumeration). Each keeps the
// declaration it was made from, so clamps and fallbacks read its range and
// default.
template <typename Declaration>
class Handle;

template <>
class Handle<Float> : public ParameterAccess
{
public:
    Handle (juce::AudioProcessorValueTreeState& state, const Float& declared, const juce::String& id)
        : ParameterAccess (state, id)
        , declaration (declared) {}

    float get() const noexcept { return plain(); }
    // The value, held to the declared range.
    float inRange() const noexcept { return declaration.clamp (get()); }
    // The value, or the default when the tree holds one that is not finite.
    float finiteOrDefault() const noexcept
    {
        const auto v = plain();
        return std::isfinite (v) ? v : declaration.defaultValue;
    }
    void set (float value) const noexcept { setPlain (value); }
    void setAsGesture (float value) const { setPlainAsGesture (value); }

    const Float declaration;
};

template <>
class Handle<Int> : public ParameterAccess
{
public:
    Handle (juce::AudioProcessorValueTreeState& state, const Int& declared, const juce::String& id)
        : ParameterAccess (state, id)
        , declaration (declared) {}

    int get() const noexcept { return roundedWithin (plain(), declaration.minimum, declaration.maximum); }
    void set (int value) const noexcept { setPlain ((float) value); }
    void setAsGesture (int value) const { setPlainAsGesture ((float) value); }

    const Int declaration;
};

template <>
class Handle<Bool> : public ParameterAccess
{
public:
    Handle (juce::AudioProcessorValueTreeState& state, const Bool& declared, const juce::String& id)
        : ParameterAccess (state, id)
        , declaration (declared) {}

    bool get() const noexcept { return plain() > 0.5f; }
    // The switch, or its default when the tree holds a value that is not finite.
    bool finiteOrDefault() const noexcept
    {
        const auto v = plain();
        return std::isfinite (v) ? v > 0.5f : declaration.defaultValue;
    }
    void set (bool on) const noexcept { setPlain (on ? 1.0f : 0.0f); }
    void setAsGesture (bool on) const { setPlainAsGesture (on ? 1.0f : 0.0f); }

    const Bool declaration;
};

template <>
class Handle<Choice> : public ParameterAccess
{
public:
    Handle (juce::AudioProcessorValueTreeState& state, const Choice& declared, const juce::String& id)
        : ParameterAccess (state, id)
        , declaration (declared) {}

    // The index, within the list.
    int get() const noexcept { return roundedWithin (plain(), 0, declaration.count() - 1); }
    template <typename Enum>
    Enum as() const noexcept
    {
        return static_cast<Enum> (get());
    }
    // The index, within the list, or the default when the tree holds a value
    // that is not finite.
    int finiteOrDefault() const noexcept { return std::isfinite (plain()) ? get() : declaration.defaultIndex; }
    juce::String text() const { return declaration.texts[(size_t) get()]; }
    void set (int index) const noexcept { setPlain ((float) index); }
    void setAsGesture (int index) const { setPlainAsGesture ((float) index); }

    const Choice declaration;
};

using FloatHandle = Handle<Float>;
using IntHandle = Handle<Int>;
using BoolHandle = Handle<Bool>;
using ChoiceHandle = Handle<Choice>;

//==============================================================================
namespace detail
{
    template <typename Entry>
    struct IsFamily : std::false_type
    {
    };
    template <typename... Declarations>
    struct IsFamily<Family<Declarations...>> : std::true_type
    {
    };

    template <const auto& list, size_t index>
    using EntryOf = std::remove_cvref_t<decltype (*std::get<index> (list))>;

    // The handles of one band field, one per band.
    template <typename Declaration, size_t count>
    std::array<Handle<Declaration>, count> makeBandHandles (juce::AudioProcessorValueTreeState& state, const BandField<Declaration>& f)
    {
        return [&]<size_t... band> (std::index_sequence<band...>)
        {
            return std::array<Handle<Declaration>, count> { Handle<Declaration> (state, f.ofBand (band), bandParameterId (f, band))... };
        }
        (std::make_index_sequence<count> {});
    }

    template <const auto& family, typename Fields>
    struct FamilyHandles;
    template <const auto& family, typename... Declarations>
    struct FamilyHandles<family, std::tuple<const BandField<Declarations>*...>>
    {
        static constexpr auto count = (size_t) family.band.count;
        using type = std::tuple<std::array<Handle<Declarations>, count>...>;

        static type make (juce::AudioProcessorValueTreeState& state)
        {
            return std::apply ([&state] (const auto*... fields)
                               { return type { makeBandHandles<typename std::remove_cvref_t<decltype (*fields)>::DeclarationType, count> (state, *fields)... }; },
                               family.fields);
        }
    };

    template <typename Entry>
    struct IsBandField : std::false_type
    {
    };
    template <typename Declaration>
    struct IsBandField<BandField<Declaration>> : std::true_type
    {
    };

    template <typename Entry>
    constexpr auto parameterCount (const Entry& entry) noexcept
    {
        if constexpr (IsFamily<Entry>::value)
            return (size_t) entry.band.count * std::tuple_size_v<decltype (entry.fields)>;
        else if constexpr (IsBandField<Entry>::value)
            return (size_t) entry.band.count;
        else
            return (size_t) 1;
    }

    // Where a declaration lies in a list: its entry and, inside a family, its field.
    struct Place
    {
        size_t entry = (size_t) -1, field = (size_t) -1;
        constexpr bool found() const noexcept { return entry != (size_t) -1; }
    };

    template <const auto& list, const auto& declaration>
    constexpr Place placeOf()
    {
        using Wanted = std::remove_cvref_t<decltype (declaration)>;
        Place place;
        [&]<size_t... entry> (std::index_sequence<entry...>)
        {
            const auto look = [&]<size_t e>()
            {
                const auto* pointer = std::get<e> (list);
                using Entry = std::remove_cvref_t<decltype (*pointer)>;
                if constexpr (std::is_same_v<Entry, Wanted>)
                {
                    if (pointer == &declaration)
                        place = { e, (size_t) -1 };
                }
                else if constexpr (IsFamily<Entry>::value)
                {
                    [&]<size_t... field> (std::index_sequence<field...>)
                    {
                        const auto lookField = [&]<size_t f>()
                        {
                            const auto* fieldPointer = std::get<f> (pointer->fields);
                            if constexpr (std::is_same_v<std::remove_cvref_t<decltype (*fieldPointer)>, Wanted>)
                                if (fieldPointer == &declaration)
                                    place = { e, f };
                        };
                        (lookField.template operator()<field>(), ...);
                    }
                    (std::make_index_sequence<std::tuple_size_v<decltype (pointer->fields)>> {});
                }
            };
            (look.template operator()<entry>(), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype (list)>>> {});
        return place;
    }
} // namespace detail

//==============================================================================
// The typed handles of every parameter of a list, looked up once from a tree
// whose layout was made from the same list. `of<declaration>()` gives the
// handle of a declaration, and for a band field the array of its handles,
// one per band counted from 0; a declaration that is not in the list does not
// compile.
template <const auto& list>
class Handles
{
    using List = std::remove_cvref_t<decltype (list)>;
    static constexpr auto entryCount = std::tuple_size_v<List>;

    template <size_t index, bool = detail::IsFamily<detail::EntryOf<list, index>>::value>
    struct Storage
    {
        using type = Handle<detail::EntryOf<list, index>>;
    };
    template <size_t index>
    struct Storage<index, true>
    {
        using type = typename detail::FamilyHandles<*std::get<index> (list), decltype (std::get<index> (list)->fields)>::type;
    };
    template <size_t index>
    using StorageAt = typename Storage<index>::type;

    template <size_t index>
    static StorageAt<index> make (juce::AudioProcessorValueTreeState& state)
    {
        const auto& entry = *std::get<index> (list);
        if constexpr (detail::IsFamily<detail::EntryOf<list, index>>::value)
            return detail::FamilyHandles<*std::get<index> (list), decltype (entry.fields)>::make (state);
        else
            return StorageAt<index> (state, entry, entry.id);
    }

    template <size_t... index>
    static auto makeAll (juce::AudioProcessorValueTreeState& state, std::index_sequence<index...>)
    {
        return std::tuple<StorageAt<index>...> { make<index> (state)... };
    }

public:
    explicit Handles (juce::AudioProcessorValueTreeState& state)
        : storage (makeAll (state, std::make_index_sequence<entryCount> {}))
    {
    }

    template <const auto& declaration>
    const auto& of() const noexcept
    {
        constexpr auto place = detail::placeOf<list, declaration>();
        static_assert (place.found(), "the declaration is not in the product's list");
        if constexpr (place.field == (size_t) -1)
            return std::get<place.entry> (storage);
        else
            return std::get<place.field> (std::get<place.entry> (storage));
    }

    // Calls visit with every handle, in layout order: each band's fields
    // before the next band's.
    template <typename Visit>
    void forEach (Visit&& visit) const
    {
        forEachOf<list> (visit);
    }

    // Calls visit with the handle of every parameter of a sub-list: a tuple
    // of pointers to declarations, band fields and families of this list, in
    // the sub-list's order. A band field gives its bands in order, a family
    // each band's fields before the next band's.
    template <const auto& subList, typename Visit>
    void forEachOf (Visit&& visit) const
    {
        [&]<size_t... index> (std::index_sequence<index...>)
        {
            (visitHandles<*std::get<index> (subList)> (visit), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype (subList)>>> {});
    }

    // The number of parameters in the list.
    static constexpr size_t size() noexcept { return sizeOf<list>(); }

    // The number of parameters in a sub-list, as forEachOf visits them.
    template <const auto& subList>
    static constexpr size_t sizeOf() noexcept
    {
        return std::apply ([] (const auto*... entries)
                           { return (detail::parameterCount (*entries) + ... + (size_t) 0); },
                           subList);
    }

private:
    template <const auto& entry, typename Visit>
    void visitHandles (Visit& visit) const
    {
        using Entry = std::remove_cvref_t<decltype (entry)>;
        const auto& stored = of<entry>();
        if constexpr (detail::IsFamily<Entry>::value)
        {
            for (size_t band = 0; band < (size_t) entry.band.count; ++band)
                std::apply ([&visit, band] (const auto&... fields)
                            { (visit (fields[band]), ...); },
                            stored);
        }
        else if constexpr (detail::IsBandField<Entry>::value)
        {
            for (const auto& handle : stored)
                visit (handle);
        }
        else
        {
            visit (stored);
        }
    }

    template <size_t... index>
    static auto storageType (std::index_sequence<index...>) -> std::tuple<StorageAt<index>...>;

    decltype (storageType (std::make_index_sequence<entryCount> {})) storage;
};

// The layout of a list, in its order: each band's fields before the next band's.
template <const auto& list>
juce::AudioProcessorValueTreeState::ParameterLayout layoutOf (int versionHint)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto add = [&layout, versionHint] (const auto& entry)
    {
        using Entry = std::remove_cvref_t<decltype (entry)>;
        if constexpr (detail::IsFamily<Entry>::value)
        {
            for (size_t band = 0; band < (size_t) entry.band.count; ++band)
                std::apply ([&] (const auto*... fields)
                            { (layout.add (create (fields->ofBand (band), bandParameterId (*fields, band), bandParameterName (entry.band, band, fields->field.name), versionHint)), ...); },
                            entry.fields);
        }
        else
        {
            layout.add (create (entry, versionHint));
        }
    };
    std::apply ([&add] (const auto*... entries)
                { (add (*entries), ...); },
                list);
    return layout;
}

} // namespace veldra::param
