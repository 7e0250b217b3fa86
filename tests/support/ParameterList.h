#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

// A product's full parameter list as one line of text per parameter, and the
// fixture files that hold each product's list as it shipped. Hosts store state
// and automation by these ids, so a change to any line breaks saved projects.
//
// Columns, separated by tabs: index, id, version hint, name, kind, label,
// range start, end, interval and skew, default (plain and normalised), number
// of steps, automatable, and value texts. A discrete parameter lists the text
// of every step; any other lists the texts at normalised 0, 0.5 and 1.
namespace veldra::test
{
namespace parameterlist
{
    enum Column
    {
        indexColumn,
        idColumn,
        versionColumn,
        nameColumn,
        kindColumn,
        labelColumn,
        startColumn,
        endColumn,
        intervalColumn,
        skewColumn,
        defaultColumn,
        normalisedDefaultColumn,
        stepsColumn,
        automatableColumn,
        textsColumn,
        numColumns
    };

    // Exact: nine significant digits bring every float back unchanged.
    inline juce::String number (double value)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%.9g", value);
        return text;
    }

    inline juce::String kindOf (const juce::AudioProcessorParameter& p)
    {
        if (dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr)
            return "bool";
        if (dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr)
            return "choice";
        if (dynamic_cast<const juce::AudioParameterInt*> (&p) != nullptr)
            return "int";
        if (dynamic_cast<const juce::AudioParameterFloat*> (&p) != nullptr)
            return "float";
        return "other";
    }

    // The normalised values whose texts a line lists.
    inline std::vector<float> textPoints (bool discrete, int numSteps)
    {
        if (discrete && numSteps > 1 && numSteps <= 1024)
        {
            std::vector<float> points;
            for (int i = 0; i < numSteps; ++i)
                points.push_back ((float) i / (float) (numSteps - 1));
            return points;
        }
        return { 0.0f, 0.5f, 1.0f };
    }

    inline juce::String textsOf (const juce::AudioProcessorParameter& p)
    {
        juce::StringArray texts;
        for (auto v : textPoints (p.isDiscrete(), p.getNumSteps()))
            texts.add (p.getText (v, 128));
        return texts.joinIntoString ("|");
    }

    inline juce::String describe (int index, const juce::AudioProcessorParameter& p)
    {
        juce::StringArray columns;
        const auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&p);
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&p);
        columns.add (juce::String (index));
        columns.add (withId != nullptr ? withId->getParameterID() : juce::String ("-"));
        columns.add (juce::String (p.getVersionHint()));
        columns.add (p.getName (1024));
        columns.add (kindOf (p));
        columns.add (p.getLabel());
        if (ranged != nullptr)
        {
            const auto& range = ranged->getNormalisableRange();
            columns.addArray ({ number (range.start), number (range.end), number (range.interval), number (range.skew) });
            columns.add (number (ranged->convertFrom0to1 (p.getDefaultValue())));
        }
        else
        {
            columns.addArray ({ "-", "-", "-", "-", "-" });
        }
        columns.add (number (p.getDefaultValue()));
        columns.add (juce::String (p.getNumSteps()));
        columns.add (p.isAutomatable() ? "yes" : "no");
        columns.add (textsOf (p));
        return columns.joinIntoString ("\t");
    }

    // The processor's own list, one line per parameter in host order.
    inline juce::StringArray describe (const juce::AudioProcessor& processor)
    {
        juce::StringArray lines;
        const auto& parameters = processor.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            lines.add (describe (i, *parameters[i]));
        return lines;
    }

    // What a VST3 host sees of one line: the parameter's hashed id, name,
    // label, normalised default, whether it is discrete and its texts.
    inline juce::String hostView (const juce::String& vst3Id, const juce::String& name, const juce::String& label, float normalisedDefault, bool discrete, int numSteps, const juce::String& texts)
    {
        return juce::StringArray { vst3Id, name, label, number (normalisedDefault), discrete ? juce::String (numSteps) : juce::String ("continuous"), texts }.joinIntoString ("\t");
    }

    inline juce::String hostView (const juce::AudioProcessorParameter& hosted)
    {
        const auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&hosted);
        return hostView (withId != nullptr ? withId->getParameterID() : juce::String ("-"),
                         hosted.getName (1024),
                         hosted.getLabel(),
                         hosted.getDefaultValue(),
                         hosted.isDiscrete(),
                         hosted.getNumSteps(),
                         textsOf (hosted));
    }

    // The id a VST3 host is given for a parameter id: its hash, top bit clear.
    inline juce::String vst3IdFor (const juce::String& id)
    {
        return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
    }

    // The host's view of a fixture line.
    inline juce::String hostViewOfLine (const juce::String& line)
    {
        const auto c = juce::StringArray::fromTokens (line, "\t", {});
        if (c.size() != numColumns)
            return "malformed line: " + line;
        // JUCE shows switches and choices to a host as stepped, whole numbers as continuous.
        const bool discrete = c[kindColumn] == "bool" || c[kindColumn] == "choice";
        return hostView (vst3IdFor (c[idColumn]), c[nameColumn], c[labelColumn], c[normalisedDefaultColumn].getFloatValue(), discrete, c[stepsColumn].getIntValue(), c[textsColumn]);
    }

    inline juce::File fixtureFile (const juce::String& productName)
    {
        return juce::File (VELDRA_PARAMETER_LISTS_DIR).getChildFile (productName + ".tsv");
    }

    // The fixture's lines, without its comment lines.
    inline juce::StringArray readFixture (const juce::String& productName)
    {
        juce::StringArray lines;
        fixtureFile (productName).readLines (lines);
        juce::StringArray rows;
        for (const auto& line : lines)
            if (line.isNotEmpty() && ! line.startsWith ("#"))
                rows.add (line);
        return rows;
    }

    inline bool writeFixture (const juce::String& productName, const juce::StringArray& rows)
    {
        juce::String text;
        text << "# " << productName << "'s parameters in host order, as the processor lists them.\n"
             << "# Hosts store state and automation by these ids: no line may change.\n"
             << "# Columns: index, id, version hint, name, kind, label, start, end, interval, skew,\n"
             << "# default, normalised default, steps, automatable, value texts.\n";
        for (const auto& row : rows)
            text << row << "\n";
        return fixtureFile (productName).replaceWithText (text, false, false, "\n");
    }
} // namespace parameterlist
} // namespace veldra::test
