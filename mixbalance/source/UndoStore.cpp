/*
 * Keeps one undoable gain move for the whole module and restores it on request. captureUndo
 * snapshots every channel instance's hub gain, plus this hub's own gain, under the registry lock.
 * It then hands the snapshot to UndoStore::record, which replaces any earlier move. undoLastMove
 * takes the move out, so each move can be undone once, and writes the saved gains back by instance
 * id. resetAllMixGains captures a move before zeroing the gains.
 */
#include "UndoStore.h"

#include "BrevantProcessor.h"
#include "InstanceRegistry.h"

namespace brevant
{
namespace
{
    // Module-wide, like the instance registry. Its lock is never held together with another lock.
    juce::CriticalSection undoLock;
    std::vector<GainUndoEntry> undoEntries;
    juce::String undoLabel;
}

void UndoStore::record (std::vector<GainUndoEntry> entries, const juce::String& label)
{
    // An empty capture returns early, so the earlier move stays undoable.
    if (entries.empty())
        return;

    const juce::ScopedLock lock (undoLock);
    undoEntries = std::move (entries);
    undoLabel = label;
}

UndoStore::Move UndoStore::take()
{
    const juce::ScopedLock lock (undoLock);
    // Moving out and then clearing leaves the store empty, so a second undo reports nothing to
    // undo.
    Move move { std::move (undoEntries), undoLabel };
    undoEntries.clear();
    undoLabel.clear();
    return move;
}

bool UndoStore::isEmpty()
{
    const juce::ScopedLock lock (undoLock);
    return undoEntries.empty();
}
}

//==============================================================================
void BrevantAudioProcessor::captureUndo (const juce::String& label)
{
    std::vector<brevant::GainUndoEntry> entries;
    {
        // This block closes before record takes undoLock, so the two locks are never held
        // together.
        const juce::ScopedLock registryLock (brevant::InstanceRegistry::getLock());
        for (const auto* instance : brevant::InstanceRegistry::getEntries())
        {
            if (instance == nullptr)
                continue;

            // A hub instance other than this one adds no entry. This hub's row is flagged true so
            // that undo restores it through setGain.
            if (instance->isChannelInstance())
                entries.push_back ({ instance->getInstanceId(), instance->getHubGain(), false });
            else if (instance == this && isHubInstance())
                entries.push_back ({ instanceId, getGain(), true });
        }
    }

    brevant::UndoStore::record (std::move (entries), label);
}

void BrevantAudioProcessor::undoLastMove()
{
    // Called before the registry lock is taken, keeping undoLock apart from it.
    const auto move = brevant::UndoStore::take();
    if (move.entries.empty())
    {
        setStatusText ("NOTHING TO UNDO");
        return;
    }

    // Counts only instances still registered: three saved entries with one instance removed report
    // 2.
    int restored = 0;
    {
        const juce::ScopedLock registryLock (brevant::InstanceRegistry::getLock());
        for (const auto& entry : move.entries)
        {
            auto* instance = brevant::InstanceRegistry::findById (entry.instanceId);
            if (instance == nullptr)
                continue; // removed since the move was recorded

            if (entry.isHubOwnGain)
                instance->setGain (entry.savedGainDb);
            else
                instance->setHubGain (entry.savedGainDb);
            ++restored;
        }
    }

    setStatusText ("UNDO COMPLETE - " + move.label + " / " + juce::String (restored) + " CHANNELS RESTORED");
}

void BrevantAudioProcessor::resetAllMixGains()
{
    // Captured before zeroing so that undo brings back the gains from before the reset.
    captureUndo (brevant::resetUndoLabel);

    const juce::ScopedLock registryLock (brevant::InstanceRegistry::getLock());
    for (auto* instance : brevant::InstanceRegistry::getEntries())
        if (instance != nullptr && instance->isChannelInstance())
            instance->setHubGain (0.0f);

    if (isHubInstance())
        setGain (0.0f);

    setStatusText ("ALL CHANNEL MIX GAINS + TARGET STAGE RESET - UNDO AVAILABLE");
}
