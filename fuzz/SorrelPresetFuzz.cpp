// A SORREL preset file's bytes, read and loaded into the parameters as the
// editor loads a user preset; the preset text of the loaded state must read
// again.
#include "FuzzSupport.h"
#include "SorrelPresets.h"
#include "SorrelProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    veldra::fuzz::initialiseOnce();
    static const auto processor = std::make_unique<SorrelAudioProcessor>();
    auto& parameters = processor->parameters;

    const auto tree = sorrel::readPresetData (data, size, parameters.state.getType());
    if (! tree.isValid())
        return 0;

    parameters.replaceState (tree);
    for (auto* parameter : processor->getParameters())
        veldra::fuzz::require (std::isfinite (parameter->getValue()));

    const auto text = sorrel::presetFileText (parameters.copyState());
    veldra::fuzz::require (sorrel::readPresetData (text.toRawUTF8(), text.getNumBytesAsUTF8(), parameters.state.getType()).isValid());
    return 0;
}
