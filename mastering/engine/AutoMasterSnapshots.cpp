/*
 * Lists, captures and looks up the plain values of one fixed, compile-time set of parameters.
 * autoMasterParameters and captureParameterSnapshot both walk the same `recorded` tuple through
 * the handles' forEachOf, so entry i of the list and entry i of a snapshot name the same
 * parameter. snapshotValue matches entries by the handle's address, so a snapshot taken from a
 * different Handles object matches nothing and yields the fallback.
 */
#include "AutoMasterSnapshots.h"

namespace corvane
{
namespace
{
    // The recorded parameters in their order: the globals, the module
    // switches, the compressor, saturation, imager and limiter, then the
    // equaliser and saturation bands.
    constexpr auto recorded = std::tuple_cat (std::tuple { &params::input, &params::output, &params::ceiling },
                                              params::moduleSwitches,
                                              std::tuple { &params::eqSoloOn, &params::eqSoloBand },
                                              params::compressor,
                                              params::saturation,
                                              params::imageCrossovers,
                                              std::tuple { &params::imageBand::family, &params::imageStereoize, &params::imageTrim },
                                              params::imagerSolo,
                                              params::limiter,
                                              std::tuple { &params::eqBand::family, &params::satBand::family });
    // A compile-time check: adding or removing a parameter in any group of the tuple breaks the
    // build until this count changes to match.
    static_assert (params::Handles::sizeOf<recorded>() == 189);
} // namespace

std::vector<const params::ParameterAccess*> autoMasterParameters (const params::Handles& handles)
{
    std::vector<const params::ParameterAccess*> list;
    list.reserve (params::Handles::sizeOf<recorded>());
    handles.forEachOf<recorded> ([&list] (const params::ParameterAccess& parameter)
                                 { list.push_back (&parameter); });
    return list;
}

ParameterSnapshot captureParameterSnapshot (const params::Handles& handles)
{
    ParameterSnapshot snapshot;
    snapshot.reserve (params::Handles::sizeOf<recorded>());
    handles.forEachOf<recorded> ([&snapshot] (const params::ParameterAccess& parameter)
                                 { snapshot.push_back ({ &parameter, parameter.plain() }); });
    return snapshot;
}

// A linear scan over about 189 entries that returns the first match by address; an empty snapshot
// gives the fallback.
float snapshotValue (const ParameterSnapshot& snapshot, const params::ParameterAccess& parameter, float fallback) noexcept
{
    for (const auto& entry : snapshot)
        if (entry.parameter == &parameter)
            return entry.value;
    return fallback;
}
} // namespace corvane
