/*
 * Keeps one module-wide list of live processors behind a critical section, together with an atomic
 * id counter. Processors add themselves when constructed and remove themselves when destroyed. A
 * hub reads every entry through collectChannelSnapshots and writes a channel's hub gain through
 * setHubGainById, both under the registry lock, so no entry can be removed while it is in use.
 * Snapshots copy each instance's meters, names, gains and mode into plain values the caller owns.
 */
#include "InstanceRegistry.h"

#include "BrevantProcessor.h"

#include <algorithm>
#include <atomic>

namespace brevant
{
namespace
{
    // Module-wide: created when the module is loaded, freed when it is unloaded.
    juce::CriticalSection registryLock;
    std::vector<BrevantAudioProcessor*> registryEntries;
    std::atomic<juce::uint64> instanceIdCounter { 1 };
}

juce::CriticalSection& InstanceRegistry::getLock() noexcept
{
    return registryLock;
}

const std::vector<BrevantAudioProcessor*>& InstanceRegistry::getEntries() noexcept
{
    return registryEntries;
}

// A linear scan that takes no lock itself; setHubGainById holds the registry lock around it. Null
// entries are skipped, and an id no longer listed yields nullptr.
BrevantAudioProcessor* InstanceRegistry::findById (juce::uint64 instanceId) noexcept
{
    for (auto* instance : registryEntries)
        if (instance != nullptr && instance->getInstanceId() == instanceId)
            return instance;
    return nullptr;
}

juce::uint64 InstanceRegistry::takeNextInstanceId() noexcept
{
    // fetch_add returns the value before the increment, so the first processor gets 1 and the next
    // gets 2. Two constructors running at once still get different ids.
    return instanceIdCounter.fetch_add (1);
}

// There is no duplicate check, so adding one pointer twice lists it twice. remove erases every
// copy, and removing an unlisted pointer changes nothing.
void InstanceRegistry::add (BrevantAudioProcessor* instance)
{
    const juce::ScopedLock lock (registryLock);
    registryEntries.push_back (instance);
}

void InstanceRegistry::remove (BrevantAudioProcessor* instance)
{
    const juce::ScopedLock lock (registryLock);
    registryEntries.erase (std::remove (registryEntries.begin(), registryEntries.end(), instance), registryEntries.end());
}

ChannelSnapshot makeChannelSnapshot (const BrevantAudioProcessor& instance, bool isSelf)
{
    ChannelSnapshot snapshot;
    snapshot.instanceId = instance.getInstanceId();
    snapshot.roleText = instance.getRoleName();
    snapshot.trackName = instance.getTrackName();
    snapshot.displayName = instance.getDisplayName();

    // Each meter is a separate relaxed load while processBlock may be updating them, so one
    // snapshot can mix values from consecutive blocks.
    const auto& meters = instance.getMeters();
    snapshot.peakDb = gainToDb (meters.meterPeak.load (std::memory_order_relaxed));
    snapshot.rmsDb = gainToDb (meters.meterRms.load (std::memory_order_relaxed));
    for (size_t k = 0; k < (size_t) numBands; ++k)
        snapshot.bandDb[k] = gainToDb (meters.meterBandRms[k].load (std::memory_order_relaxed));
    snapshot.lowRatio = meters.meterLowRatio.load (std::memory_order_relaxed);
    snapshot.highRatio = meters.meterHighRatio.load (std::memory_order_relaxed);
    snapshot.stereoWidth = meters.meterWidth.load (std::memory_order_relaxed);
    snapshot.crest = meters.meterCrest.load (std::memory_order_relaxed);
    snapshot.clip = meters.meterClip.load (std::memory_order_relaxed);
    // Strictly above -80 dB counts as active, so a row at exactly -80 dB RMS counts as silent.
    snapshot.active = snapshot.rmsDb > activeThresholdDb;

    snapshot.gainDb = instance.getGain();
    snapshot.hubGainDb = instance.getHubGain();
    snapshot.isSelf = isSelf;
    snapshot.isHub = instance.isHubInstance();
    snapshot.isChannel = instance.isChannelInstance();
    return snapshot;
}

// The lock is held until return, across both building and sorting, so no instance can leave the
// registry while it is being read. The caller is recognised by its address, not by its id.
std::vector<ChannelSnapshot> collectChannelSnapshots (const BrevantAudioProcessor& caller)
{
    std::vector<ChannelSnapshot> rows;

    const juce::ScopedLock lock (registryLock);
    rows.reserve (registryEntries.size());
    for (const auto* instance : registryEntries)
        if (instance != nullptr)
            rows.push_back (makeChannelSnapshot (*instance, instance == &caller));

    std::sort (rows.begin(), rows.end(), snapshotOrder);
    return rows;
}

// Ids are unique, so the order is total. With ids 1, 2 and 3 and the caller at 3, the rows come
// out 3, 1, 2.
bool snapshotOrder (const ChannelSnapshot& a, const ChannelSnapshot& b) noexcept
{
    if (a.isSelf != b.isSelf)
        return a.isSelf;
    return a.instanceId < b.instanceId;
}

// Holding the registry lock across setHubGain keeps the instance from being removed, and so from
// being destroyed, during the write.
bool setHubGainById (juce::uint64 instanceId, float gainDb)
{
    const juce::ScopedLock lock (registryLock);
    if (auto* instance = InstanceRegistry::findById (instanceId))
    {
        instance->setHubGain (gainDb);
        return true;
    }
    return false;
}

// A default-built snapshot has all three texts empty and gets the fixed fallback.
juce::String trackDisplayName (const ChannelSnapshot& snapshot)
{
    if (snapshot.displayName.isNotEmpty())
        return snapshot.displayName;
    if (snapshot.trackName.isNotEmpty())
        return snapshot.trackName;
    if (snapshot.roleText.isNotEmpty())
        return snapshot.roleText;
    return "Unnamed Track";
}
}
