#include "CorvaneParameters.h"

namespace corvane::params
{
namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    // Every parameter is added with version hint 0 and the framework's default
    // attributes: no unit label, no custom text conversion, automatable.
    juce::ParameterID idOf (const juce::String& id)
    {
        return { id, 0 };
    }

    void add (Layout& layout, const Float& p, const juce::String& id, const juce::String& name)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (idOf (id), name, juce::NormalisableRange<float> (p.minimum, p.maximum, p.step, p.skew), p.defaultValue));
    }

    void add (Layout& layout, const Int& p, const juce::String& id, const juce::String& name)
    {
        layout.add (std::make_unique<juce::AudioParameterInt> (idOf (id), name, p.minimum, p.maximum, p.defaultValue));
    }

    void add (Layout& layout, const Bool& p, const juce::String& id, const juce::String& name)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (idOf (id), name, p.defaultValue));
    }

    void add (Layout& layout, const Choice& p, const juce::String& id, const juce::String& name)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (idOf (id), name, textsOf (p.texts), p.defaultIndex));
    }

    template <typename Group>
    void addGroup (Layout& layout, const Group& group)
    {
        forEach (group, [&layout] (const auto& p)
                 { add (layout, p, p.id, p.name); });
    }

    // A field as one band declares it: the same, except for a default of its own.
    template <typename Declaration>
    Declaration ofBand (const BandField<Declaration>& f, int)
    {
        return f.field;
    }

    Float ofBand (const BandField<Float>& f, int number)
    {
        auto field = f.field;
        if (! f.bandDefaults.empty())
            field.defaultValue = f.bandDefaults[(size_t) number - 1];
        return field;
    }

    // Every field of band 1, then every field of band 2, and so on.
    template <typename Fields>
    void addBands (Layout& layout, const Band& band, const Fields& fields)
    {
        for (int number = 1; number <= band.count; ++number)
            forEach (fields, [&layout, number] (const auto& f)
                     { add (layout, ofBand (f, number), bandParameterId (f, number), juce::String (f.band.namePrefix) + juce::String (number) + " " + f.field.name); });
    }
} // namespace

juce::String bandParameterId (const char* prefix, int bandNumber, const char* field)
{
    return juce::String (prefix) + juce::String (bandNumber) + field;
}

juce::String clampedText (Texts texts, int index)
{
    return texts[(size_t) juce::jlimit (0, (int) texts.size() - 1, index)];
}

juce::String textOr (Texts texts, int index, int fallbackIndex)
{
    return texts[(size_t) (juce::isPositiveAndBelow (index, texts.size()) ? index : fallbackIndex)];
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    Layout layout;
    addGroup (layout, general);
    addBands (layout, eqBands, eqBand::fields);
    addGroup (layout, legacyEq);
    addGroup (layout, compressor);
    addGroup (layout, saturation);
    addBands (layout, satBands, satBand::fields);
    addGroup (layout, imager);
    addBands (layout, imageBands, imageBand::fields);
    addGroup (layout, imagerSolo);
    addGroup (layout, limiter);
    return layout;
}
} // namespace corvane::params

namespace corvane
{
juce::String targetDescription (int index)
{
    switch (index)
    {
        case 0:
            return "Clean, open finish. Minimal processing.";
        case 1:
            return "Balanced streaming master. Safe ceiling.";
        case 2:
            return "Club weight, punch and width.";
        case 3:
            return "Loud DJ finish. Watch limiter GR.";
        case 4:
            return "Bright, vocal-forward radio polish.";
        default:
            return "Reference-based mastering assistant.";
    }
}
} // namespace corvane
