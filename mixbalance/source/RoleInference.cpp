/*
 * Matches keyword lists against a row's names to infer a channel role, to spot kinds of material
 * and to classify rows for the scan report. Each list is a function-local static, built on first
 * use and shared after that. Inference tries the declared role text first and only then walks the
 * keyword lists in a fixed priority. The report tests accept either a declared role or a keyword
 * hit in the lower-cased match text. The searches return the first active row that passes, so on a
 * list sorted by loudness they give the loudest such row.
 */
#include "RoleInference.h"

#include "MixTargets.h"

#include <algorithm>

namespace brevant
{
namespace
{
    namespace keywords
    {
        // Keywords are plain substrings of the lower-cased text, so short ones such as "bd" also
        // hit inside longer words.
        const juce::StringArray& inferKick()
        {
            static const juce::StringArray list { "kick", "bd" };
            return list;
        }
        const juce::StringArray& inferBass()
        {
            static const juce::StringArray list { "bass", "sub", "808", "donk", "reece" };
            return list;
        }
        const juce::StringArray& inferVocal()
        {
            static const juce::StringArray list { "vocal", "vox", "acapella", "acap", "voice", "lead vox", "lead vocal" };
            return list;
        }
        const juce::StringArray& inferDrums()
        {
            static const juce::StringArray list { "hat", "hats", "clap", "snare", "perc", "percussion", "top loop", "drum", "drums" };
            return list;
        }
        const juce::StringArray& inferMusic()
        {
            static const juce::StringArray list { "music", "piano", "keys", "key", "arp", "synth", "chord", "chords", "organ", "lead", "pad", "pluck", "stab" };
            return list;
        }
        const juce::StringArray& inferFx()
        {
            static const juce::StringArray list { "fx", "riser", "uplifter", "downlifter", "sweep", "impact", "noise" };
            return list;
        }

        // These material lists are separate from the inference lists. The hats list also takes
        // "ride", "crash" and "top".
        const juce::StringArray& bassMaterial()
        {
            static const juce::StringArray list { "bass", "sub", "808", "donk", "reece" };
            return list;
        }
        const juce::StringArray& clapSnareMaterial()
        {
            static const juce::StringArray list { "clap", "snare" };
            return list;
        }
        const juce::StringArray& hatsMaterial()
        {
            static const juce::StringArray list { "hat", "hats", "ride", "crash", "top" };
            return list;
        }

        // The report lists differ from the inference ones. The report's bass list omits "donk" and
        // "reece". Its drums list takes "top", "ride" and "crash" but not "top loop", "drum" or
        // "drums".
        const juce::StringArray& reportKick()
        {
            static const juce::StringArray list { "kick", "bd" };
            return list;
        }
        const juce::StringArray& reportBass()
        {
            static const juce::StringArray list { "bass", "sub", "808" };
            return list;
        }
        const juce::StringArray& reportVocal()
        {
            static const juce::StringArray list { "vocal", "vox", "acap", "acapella", "voice" };
            return list;
        }
        const juce::StringArray& reportMusic()
        {
            static const juce::StringArray list { "music", "piano", "keys", "arp", "synth", "chord", "chords", "organ", "lead", "pad", "pluck", "stab" };
            return list;
        }
        const juce::StringArray& reportDrums()
        {
            static const juce::StringArray list { "hat", "hats", "clap", "snare", "perc", "percussion", "top", "ride", "crash" };
            return list;
        }
        const juce::StringArray& reportLowEnd()
        {
            static const juce::StringArray list { "kick", "bd", "bass", "sub", "808" };
            return list;
        }
        const juce::StringArray& reportMidContent()
        {
            static const juce::StringArray list { "vocal", "vox", "acap", "music", "piano", "keys", "arp", "synth", "chord", "organ", "lead", "pad", "pluck", "fx" };
            return list;
        }
    }

    // Compares against the role's display text without regard to case, so a row whose role text
    // reads "kick" counts as KICK.
    bool roleTextIs (const ChannelSnapshot& snapshot, ChannelRole role)
    {
        return snapshot.roleText.equalsIgnoreCase (roleName (toIndex (role)));
    }

    // A declared role in the list wins at once; otherwise a keyword hit anywhere in the names
    // decides. So a row declared MUSIC but named "Kick Layer" passes both the music test and the
    // kick test.
    bool rowTest (const ChannelSnapshot& snapshot, std::initializer_list<ChannelRole> roles, const juce::StringArray& list)
    {
        for (const auto role : roles)
            if (roleTextIs (snapshot, role))
                return true;
        return containsAnyKeyword (roleMatchText (snapshot), list);
    }

    // Inactive rows are skipped even when they match, and an empty or all-inactive list gives
    // nullopt. The result refers into rows, so it holds only while that vector is left unchanged.
    template <typename Test>
    RowRef findFirstActive (const std::vector<ChannelSnapshot>& rows, Test&& test)
    {
        for (const auto& row : rows)
            if (row.active && test (row))
                return std::cref (row);
        return std::nullopt;
    }
}

// Each keyword is lowered as well, so lists may be written in any case. Empty keywords are skipped
// so they never count as a hit.
bool containsAnyKeyword (const juce::String& text, const juce::StringArray& keywords)
{
    const auto lowered = text.toLowerCase();
    for (const auto& keyword : keywords)
        if (keyword.isNotEmpty() && lowered.contains (keyword.toLowerCase()))
            return true;
    return false;
}

juce::String roleMatchText (const ChannelSnapshot& snapshot)
{
    // The role text is part of the match text, so a row declared "BASS" also passes keyword tests
    // that look for "bass".
    return (trackDisplayName (snapshot) + " " + snapshot.trackName + " " + snapshot.roleText).toLowerCase();
}

int inferRole (const ChannelSnapshot& snapshot)
{
    // Only the six concrete roles return here. OTHER and MASTER fall through to the keyword
    // search, which never yields MASTER.
    for (const auto role : { ChannelRole::kick, ChannelRole::bass, ChannelRole::drums, ChannelRole::vocal, ChannelRole::music, ChannelRole::fx })
        if (roleTextIs (snapshot, role))
            return toIndex (role);

    // This text is not lowered here, because containsAnyKeyword lowers both sides.
    const auto text = snapshot.displayName + " " + snapshot.trackName + " " + snapshot.roleText;

    // Vocal before drums and music, bass before music: "Lead Vox" is a vocal, "Sub Pad" a bass.
    const std::pair<const juce::StringArray*, ChannelRole> order[] = {
        { &keywords::inferKick(), ChannelRole::kick },
        { &keywords::inferBass(), ChannelRole::bass },
        { &keywords::inferVocal(), ChannelRole::vocal },
        { &keywords::inferDrums(), ChannelRole::drums },
        { &keywords::inferMusic(), ChannelRole::music },
        { &keywords::inferFx(), ChannelRole::fx },
    };
    // The first list with any hit wins: "Sub Kick" is a kick because kick is checked before bass.
    // With no hit at all the role is OTHER.
    for (const auto& [list, role] : order)
        if (containsAnyKeyword (text, *list))
            return toIndex (role);

    return toIndex (ChannelRole::other);
}

bool isBassMaterial (const ChannelSnapshot& snapshot, int roleIndex)
{
    // Passing the inferred role lets a row count as bass material even when none of its names
    // carries a bass keyword.
    return roleIndex == toIndex (ChannelRole::bass) || containsAnyKeyword (roleMatchText (snapshot), keywords::bassMaterial());
}

bool isClapSnareMaterial (const ChannelSnapshot& snapshot)
{
    return containsAnyKeyword (roleMatchText (snapshot), keywords::clapSnareMaterial());
}
bool isHatsMaterial (const ChannelSnapshot& snapshot)
{
    return containsAnyKeyword (roleMatchText (snapshot), keywords::hatsMaterial());
}

bool isKickRow (const ChannelSnapshot& snapshot)
{
    return rowTest (snapshot, { ChannelRole::kick }, keywords::reportKick());
}
bool isBassRow (const ChannelSnapshot& snapshot)
{
    return rowTest (snapshot, { ChannelRole::bass }, keywords::reportBass());
}
bool isVocalRow (const ChannelSnapshot& snapshot)
{
    return rowTest (snapshot, { ChannelRole::vocal }, keywords::reportVocal());
}
bool isMusicRow (const ChannelSnapshot& snapshot)
{
    return rowTest (snapshot, { ChannelRole::music }, keywords::reportMusic());
}
bool isDrumsRow (const ChannelSnapshot& snapshot)
{
    return rowTest (snapshot, { ChannelRole::drums }, keywords::reportDrums());
}
bool isLowEndRow (const ChannelSnapshot& snapshot)
{
    // Low end takes a declared kick or bass, or any of their keywords. Mid content takes a
    // declared vocal, music or fx, or any of its keywords.
    return rowTest (snapshot, { ChannelRole::kick, ChannelRole::bass }, keywords::reportLowEnd());
}
bool isMidContentRow (const ChannelSnapshot& snapshot)
{
    return rowTest (snapshot, { ChannelRole::vocal, ChannelRole::music, ChannelRole::fx }, keywords::reportMidContent());
}

RowRef findFirstKickRow (const std::vector<ChannelSnapshot>& rows)
{
    return findFirstActive (rows, isKickRow);
}
RowRef findFirstBassRow (const std::vector<ChannelSnapshot>& rows)
{
    return findFirstActive (rows, isBassRow);
}
RowRef findFirstVocalRow (const std::vector<ChannelSnapshot>& rows)
{
    return findFirstActive (rows, isVocalRow);
}
RowRef findFirstMusicRow (const std::vector<ChannelSnapshot>& rows)
{
    return findFirstActive (rows, isMusicRow);
}

// Sorts by rmsDb, highest first. std::sort is not stable, so rows of equal RMS may change places,
// and that decides which of them the findFirst searches return.
void sortByLoudness (std::vector<ChannelSnapshot>& rows)
{
    std::sort (rows.begin(), rows.end(), [] (const ChannelSnapshot& a, const ChannelSnapshot& b)
               { return a.rmsDb > b.rmsDb; });
}
}
