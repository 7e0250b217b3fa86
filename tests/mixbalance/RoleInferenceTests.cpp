/*
 * Checks the name-based role guess and the keyword tests that run beside it. It also covers the
 * report-row predicates, first-row searches, the loudness sort and the mix-target lookup tables.
 * Each test builds rows with the local helper and compares results against a table of expected
 * values, printing the track name when a row fails.
 */
#include "BrevantTestSupport.h"

#include "RoleInference.h"

using namespace brevant;
using namespace brevant::test;

namespace
{
// Builds a fixture row whose average level is -20 dB when active and -90 dB when not, with a -10
// dB peak. The first-row searches below treat the -90 dB row as not heard.
ChannelSnapshot named (const juce::String& trackName, ChannelRole role, bool active = true)
{
    return fixtureRow (trackName, role, { active ? -20.0f : -90.0f, -10.0f });
}
}

TEST (BrevantRoleInference, InferredRolesAndMaterialTestsFromNames)
{
    // inferRole returns an int, so each expected role is written as one of these local codes.
    constexpr int kick = 0, bass = 1, drums = 2, vocal = 3, music = 4, fx = 5, other = 6;
    struct Case
    {
        const char* track;
        ChannelRole declared;
        int inferred;
        bool bassMaterial, clapSnare, hats;
    };
    // A declared role other than other wins over the name, as "Lead" declared bass shows. The
    // master maps to other. The three material columns do not follow the inferred role: "Subdrop"
    // is inferred kick yet counts as bass material, and "Stop Hit" counts as hats while staying
    // other.
    const Case cases[] = {
        { "Vocal Chops", ChannelRole::drums, drums, false, false, false }, // a declared role wins over the name
        { "Lead Vox", ChannelRole::other, vocal, false, false, false },
        { "Lead Synth", ChannelRole::other, music, false, false, false },
        { "Sub Pad", ChannelRole::other, bass, true, false, false },
        { "Top Loop", ChannelRole::other, drums, false, false, true },
        { "Riser 2", ChannelRole::other, fx, false, false, false },
        { "Master Bus", ChannelRole::master, other, false, false, false },
        { "", ChannelRole::other, other, false, false, false },
        { "BD 909", ChannelRole::other, kick, false, false, false },
        { "Subdrop", ChannelRole::other, kick, true, false, false }, // "bd" inside it, and KICK is tried first
        { "lead  vox", ChannelRole::other, vocal, false, false, false },
        { "Leadvox", ChannelRole::other, vocal, false, false, false },
        { "Stop Hit", ChannelRole::other, other, false, false, true },
        { "Crash", ChannelRole::other, other, false, false, true },
        { "Clp", ChannelRole::other, other, false, false, false },
        { "Snare Top", ChannelRole::other, drums, false, true, true },
        { "Key", ChannelRole::other, music, false, false, false },
        { "Reese", ChannelRole::music, music, false, false, false }, // the list spells "reece"
        { "Reese Bass", ChannelRole::music, music, true, false, false },
        { "Lead", ChannelRole::bass, bass, true, false, false },
        { "Kick Sub", ChannelRole::kick, kick, true, false, false },
    };

    for (const auto& c : cases)
    {
        const auto row = named (c.track, c.declared);
        const auto role = inferRole (row);
        EXPECT_EQ (role, c.inferred) << c.track;
        // isBassMaterial is given the inferred role, which is how "Lead" declared bass and "Kick
        // Sub" count as bass material.
        EXPECT_EQ (isBassMaterial (row, role), c.bassMaterial) << c.track;
        EXPECT_EQ (isClapSnareMaterial (row), c.clapSnare) << c.track;
        EXPECT_EQ (isHatsMaterial (row), c.hats) << c.track;
    }

    // The match text is lowercase and joins two name fields and the role name with spaces. With an
    // empty track name, one field falls back to "other" and the other stays empty, which leaves
    // the double space.
    EXPECT_EQ (roleMatchText (named ("", ChannelRole::other)), "other  other");
    EXPECT_EQ (roleMatchText (named ("Kick In", ChannelRole::other)), "kick in kick in other");
    // An empty keyword list and an empty keyword never match. Matching ignores case, so "Kick" is
    // found in "BIG KICK".
    EXPECT_FALSE (containsAnyKeyword ("anything", {}));
    EXPECT_FALSE (containsAnyKeyword ("anything", { "" }));
    EXPECT_TRUE (containsAnyKeyword ("BIG KICK", { "Kick" }));
}

TEST (BrevantRoleInference, ReportRowTestsUseTheirOwnLists)
{
    struct Case
    {
        const char* track;
        ChannelRole declared;
        bool kickRow, bassRow, vocalRow, musicRow, drumsRow, lowEnd, midContent;
    };
    // These predicates use keyword lists apart from inferRole. "Key" is music to inferRole but is
    // not a music row, while "Key Stab" is. "Drum Loop" is not a drums row, but "Ride" is.
    const Case cases[] = {
        { "Key Stab", ChannelRole::other, false, false, false, true, false, false, false },
        { "Key", ChannelRole::other, false, false, false, false, false, false, false },
        { "Donk", ChannelRole::other, false, false, false, false, false, false, false },
        { "Drum Loop", ChannelRole::other, false, false, false, false, false, false, false },
        { "Ride", ChannelRole::other, false, false, false, false, true, false, false },
        { "Lead Vocal", ChannelRole::other, false, false, true, true, false, false, true },
        { "Texture", ChannelRole::fx, false, false, false, false, false, false, true },
        { "Thing", ChannelRole::bass, false, true, false, false, false, true, false },
        { "808", ChannelRole::other, false, true, false, false, false, true, false },
        { "Loop", ChannelRole::kick, true, false, false, false, false, true, false },
    };

    for (const auto& c : cases)
    {
        const auto row = named (c.track, c.declared);
        EXPECT_EQ (isKickRow (row), c.kickRow) << c.track;
        EXPECT_EQ (isBassRow (row), c.bassRow) << c.track;
        EXPECT_EQ (isVocalRow (row), c.vocalRow) << c.track;
        EXPECT_EQ (isMusicRow (row), c.musicRow) << c.track;
        EXPECT_EQ (isDrumsRow (row), c.drumsRow) << c.track;
        EXPECT_EQ (isLowEndRow (row), c.lowEnd) << c.track;
        EXPECT_EQ (isMidContentRow (row), c.midContent) << c.track;
    }
}

TEST (BrevantRoleInference, FirstRowSearchesSkipInactiveRowsAndLoudnessSortsDescending)
{
    // "Chops" is declared vocal but inactive, so the search passes it. It returns a reference to
    // "Backing Vox", the first active vocal match, which comes before "Lead Vocal".
    std::vector<ChannelSnapshot> rows { named ("Chops", ChannelRole::vocal, false), named ("Pad", ChannelRole::music), named ("Backing Vox", ChannelRole::other), named ("Lead Vocal", ChannelRole::vocal) };
    const auto vocal = findFirstVocalRow (rows);
    ASSERT_TRUE (vocal.has_value());
    EXPECT_EQ (vocal->get().displayName, "Backing Vox");
    EXPECT_FALSE (findFirstKickRow (rows).has_value());
    EXPECT_FALSE (findFirstVocalRow ({}).has_value());

    std::vector<ChannelSnapshot> loudness;
    for (const auto rms : { -20.0f, -10.0f, -30.0f })
        loudness.push_back (fixtureRow ("Row", ChannelRole::other, { rms, -5.0f }));
    // Sorts in place, loudest average level first.
    sortByLoudness (loudness);
    EXPECT_EQ (loudness[0].rmsDb, -10.0f);
    EXPECT_EQ (loudness[1].rmsDb, -20.0f);
    EXPECT_EQ (loudness[2].rmsDb, -30.0f);
}

TEST (BrevantMixTargets, NamesLevelsAndBalanceRelationships)
{
    EXPECT_EQ (mixTargetName (3), "CLUB MASTER");
    EXPECT_EQ (mixTargetName (9), "PRE-MASTER CLEAN -6");
    EXPECT_EQ (mixTargetDescription (-1), "PEAK -6.0 dB / CLEAN PRE-MASTER");
    EXPECT_EQ (mixTargetDescription (6), "COMMERCIAL DNA / MIXDOWN TARGET");

    const float peaks[] = { -6.0f, -3.0f, -6.0f, -1.0f, -1.0f, -2.0f, -3.0f };
    for (int i = 0; i < numMixTargets; ++i)
    {
        // Only target 2 has a K-12 RMS target. Every other target returns -1000 instead.
        EXPECT_EQ (peakTargetForProfile (i), peaks[i]) << i;
        EXPECT_EQ (k12RmsTargetForProfile (i), i == 2 ? -12.0f : -1000.0f) << i;
    }
    // Indices outside 0..6 fall back to target 0's values, and the names and descriptions above do
    // the same.
    EXPECT_EQ (peakTargetForProfile (7), -6.0f);
    EXPECT_EQ (k12RmsTargetForProfile (-1), -1000.0f);

    EXPECT_EQ (balanceDnaFor (0).bassToKickDb, -3.2f);
    EXPECT_EQ (balanceDnaFor (5).vocalToMusicDb, 0.8f);
    EXPECT_EQ (balanceDnaFor (6).vocalToMusicDb, 0.0f);
    EXPECT_EQ (balanceDnaFor (3).bassToKickDb, -2.0f);

    EXPECT_EQ (roleName (6), "OTHER");
    EXPECT_EQ (roleName (9), "OTHER");
    EXPECT_EQ (roleName (7), "MASTER");
    EXPECT_EQ (modeName (1), "HUB");
    EXPECT_EQ (modeName (2), "CHANNEL");
}
