#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <span>

// The building blocks of a product's parameter declaration: each parameter is
// declared once as a constant (id, display name, range, step, skew, default
// and, for a choice, the texts of its steps), the layout is built from the
// constants, and every other use reaches the parameter through the constant
// or a handle made from it, so that an id is spelled in one place only.
namespace veldra::param
{
using Texts = std::span<const char* const>;

struct Float
{
    const char* id;
    const char* name;
    float minimum, maximum, step, skew, defaultValue;
    Texts stepTexts {}; // the text of each whole-number step, for a float that selects from a table
};

struct Int
{
    const char* id;
    const char* name;
    int minimum, maximum, defaultValue;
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
};

juce::StringArray textsOf (Texts texts);

// The parameter of a declaration, with the version hint its product ships
// with and the framework's default attributes (no unit label, no custom text
// conversion, automatable).
std::unique_ptr<juce::RangedAudioParameter> create (const Float& p, int versionHint);
std::unique_ptr<juce::RangedAudioParameter> create (const Bool& p, int versionHint);
std::unique_ptr<juce::RangedAudioParameter> create (const Choice& p, int versionHint);

// A layout of the declared parameters, in the order given.
template <typename... Declarations>
juce::AudioProcessorValueTreeState::ParameterLayout layoutOf (int versionHint, const Declarations&... declarations)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    (layout.add (create (declarations, versionHint)), ...);
    return layout;
}

// One parameter of a tree, looked up once by its declaration: its raw plain
// value, read without a lock on any thread, and the parameter for writes.
class Handle
{
public:
    Handle() = default;

    template <typename Declaration>
    Handle (juce::AudioProcessorValueTreeState& state, const Declaration& declaration)
        : parameter (state.getParameter (declaration.id))
        , raw (state.getRawParameterValue (declaration.id))
    {
        jassert (parameter != nullptr && raw != nullptr);
    }

    bool exists() const noexcept { return raw != nullptr; }
    const std::atomic<float>* rawValue() const noexcept { return raw; }
    juce::RangedAudioParameter* get() const noexcept { return parameter; }

    // The plain value; 0 for a handle without a parameter.
    float plain() const noexcept { return raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f; }
    bool isOn() const noexcept { return plain() > 0.5f; }
    // The plain value the parameter starts at.
    float defaultPlain() const noexcept { return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0f; }

    // Sets a plain value (snapped to the parameter's step) and tells the host.
    // A value that is not finite does nothing. Allocates nothing.
    void setPlain (float plainValue) const noexcept;
    // The same, as one change gesture, as an editor control writes it.
    void setPlainAsGesture (float plainValue) const;

private:
    juce::RangedAudioParameter* parameter = nullptr;
    std::atomic<float>* raw = nullptr;
};
} // namespace veldra::param
