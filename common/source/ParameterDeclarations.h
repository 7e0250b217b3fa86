#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

// The building blocks of a product's parameter declaration: each parameter is
// declared once as a constant (id, display name, range, step, skew, default
// and, for a choice, the texts of its steps). A product lists its
// declarations once, in the order the host sees them; the layout and the
// product's typed handles (ParameterHandles.h) are both made from that list,
// so a declaration left out of the list cannot be reached through a handle,
// and an id is spelled in one place only.
namespace veldra::param
{
using Texts = std::span<const char* const>;

// The text of an index, clamped to the list.
constexpr const char* clampedText (Texts texts, int index) noexcept
{
    return texts[(size_t) std::clamp (index, 0, (int) texts.size() - 1)];
}

struct Float
{
    const char* id;
    const char* name;
    float minimum, maximum, step, skew, defaultValue;
    Texts stepTexts {}; // the text of each whole-number step, for a float that selects from a table

    constexpr float clamp (float value) const noexcept { return std::clamp (value, minimum, maximum); }
};

struct Int
{
    const char* id;
    const char* name;
    int minimum, maximum, defaultValue;

    constexpr int clamp (int value) const noexcept { return std::clamp (value, minimum, maximum); }
    constexpr int count() const noexcept { return maximum - minimum + 1; }
};

struct Bool
{
    const char* id;
    const char* name;
    bool defaultValue;
};

struct Choice
{
    const char* id;
    const char* name;
    Texts texts;
    int defaultIndex;

    constexpr int count() const noexcept { return (int) texts.size(); }
    constexpr int clamp (int index) const noexcept { return std::clamp (index, 0, count() - 1); }
    // The text of an index, clamped to the list.
    constexpr const char* clampedText (int index) const noexcept { return veldra::param::clampedText (texts, index); }
    // The text of an index, or of the default when the list has no such entry.
    constexpr const char* textOrDefault (int index) const noexcept { return texts[(size_t) (index >= 0 && index < count() ? index : defaultIndex)]; }
};

// The plain value a parameter starts at: 0 or 1 for a switch, the index for a choice.
constexpr float defaultPlainValue (const Float& p) noexcept
{
    return p.defaultValue;
}
constexpr float defaultPlainValue (const Int& p) noexcept
{
    return (float) p.defaultValue;
}
constexpr float defaultPlainValue (const Bool& p) noexcept
{
    return p.defaultValue ? 1.0f : 0.0f;
}
constexpr float defaultPlainValue (const Choice& p) noexcept
{
    return (float) p.defaultIndex;
}

// True when an enumeration whose last enumerator is `count` has one text per value.
template <typename Enum>
constexpr bool hasOneTextPerValue (Texts texts) noexcept
{
    return texts.size() == (size_t) Enum::count;
}

juce::StringArray textsOf (Texts texts);

//==============================================================================
// A family of banded parameters: the id is the prefix, the band number in
// decimal and the field's suffix; the display name is the name prefix, the
// band number, a blank and the field's display word. Bands are counted from
// 0 everywhere in the code; the number users and ids see is made by bandNumber.
struct Band
{
    const char* idPrefix;
    const char* namePrefix;
    int count;
};

constexpr int bandNumber (size_t bandIndex) noexcept
{
    return (int) bandIndex + 1;
}

// One field of a band family; its declaration's id is the id suffix and its
// name the display word. A field whose default differs per band lists them.
template <typename Declaration>
struct BandField
{
    using DeclarationType = Declaration;

    const Band& band;
    Declaration field;
    std::span<const float> bandDefaults {};

    // The field as one band declares it: the same, except for a default of its own.
    constexpr Declaration ofBand (size_t bandIndex) const noexcept
    {
        auto declared = field;
        if constexpr (std::is_same_v<Declaration, Float>)
            if (! bandDefaults.empty())
                declared.defaultValue = bandDefaults[bandIndex];
        return declared;
    }
};

// "eqB", band index 0 and "Gain" give "eqB1Gain".
juce::String bandParameterId (const Band& band, size_t bandIndex, const char* field);
juce::String bandParameterName (const Band& band, size_t bandIndex, const char* field);

template <typename Declaration>
juce::String bandParameterId (const BandField<Declaration>& f, size_t bandIndex)
{
    return bandParameterId (f.band, bandIndex, f.field.id);
}

// The fields of one band family, in the order each band lists them.
template <typename... Declarations>
struct Family
{
    const Band& band;
    std::tuple<const BandField<Declarations>*...> fields;
};

// Lets `Family { band, fields }` name its field types from the tuple, which
// compilers without deduction for aggregates need.
template <typename... Declarations>
Family (const Band&, std::tuple<const BandField<Declarations>*...>) -> Family<Declarations...>;

//==============================================================================
// The parameter of a declaration, with the version hint its product ships
// with and the framework's default attributes (no unit label, no custom text
// conversion, automatable).
std::unique_ptr<juce::RangedAudioParameter> create (const Float& p, const juce::String& id, const juce::String& name, int versionHint);
std::unique_ptr<juce::RangedAudioParameter> create (const Int& p, const juce::String& id, const juce::String& name, int versionHint);
std::unique_ptr<juce::RangedAudioParameter> create (const Bool& p, const juce::String& id, const juce::String& name, int versionHint);
std::unique_ptr<juce::RangedAudioParameter> create (const Choice& p, const juce::String& id, const juce::String& name, int versionHint);

template <typename Declaration>
std::unique_ptr<juce::RangedAudioParameter> create (const Declaration& p, int versionHint)
{
    return create (p, p.id, p.name, versionHint);
}

// The default of a declaration, typed as its handle reads it: a float, an
// int, a switch's bool or a choice's index.
constexpr float defaultOf (const Float& p) noexcept
{
    return p.defaultValue;
}
constexpr int defaultOf (const Int& p) noexcept
{
    return p.defaultValue;
}
constexpr bool defaultOf (const Bool& p) noexcept
{
    return p.defaultValue;
}
constexpr int defaultOf (const Choice& p) noexcept
{
    return p.defaultIndex;
}
} // namespace veldra::param
