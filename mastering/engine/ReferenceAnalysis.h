#pragma once

#include "TrackAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace corvane
{
// The sums of one analysed block of a reference file (up to 4096 samples).
struct ReferenceBlockStats
{
    float rms = 0.0f;
    float peak = 0.0f;
    double sumSquares = 0.0;
    double kWeightedSum = 0.0;
    double lowSquares = 0.0, midSquares = 0.0, highSquares = 0.0;
    double midChannelSquares = 0.0, sideSquares = 0.0;
    double leftRight = 0.0, leftSquares = 0.0, rightSquares = 0.0;
    juce::int64 samples = 0;
};

// The longest stretch of a reference that is analysed, and the highest
// sample rate believed when that stretch is turned into samples.
constexpr double referenceSecondsAnalysed = 120.0;
constexpr double highestReferenceSampleRate = 768000.0;

// Analyses the first 120 s of the reader's first two channels: level,
// loudness over the loud blocks, dynamics, tone and stereo image. Sample
// frames that hold a value that is not finite are skipped. Returns an
// invalid record (with the name) when no audio is found.
TrackAnalysis analyseReferenceTrack (juce::AudioFormatReader& reader, const juce::String& name);

// The texts a failed reference load leaves behind.
namespace referenceErrors
{
    inline const char* const notFound = "Reference file not found.";
    inline const char* const unreadable = "Could not read that file. Try WAV, AIFF or FLAC.";
    inline const char* const noAudio = "The reference file loaded but no audio was detected.";
} // namespace referenceErrors

// Opens a reference file with the framework's basic formats and an MPEG
// audio reader (the first format that claims the file by its extension and
// gives a reader) and analyses it. A file whose format reports no channels or
// more than 8, a sample size its reader does not decode, or a sample rate
// outside 8 to 384 kHz, and a WAV or AIFF file with a header chunk that runs
// past the end of the file or claims more comments or markers than it holds,
// is refused before a sample is read, and reading stops at a read that makes
// no progress. On failure the analysis is invalid and
// error holds the text.
struct ReferenceLoadResult
{
    TrackAnalysis analysis;
    juce::String error;
};

ReferenceLoadResult loadReferenceFile (const juce::File& file);

// The same for bytes from any stream: nameAndType gives the extension that
// picks the format and the name of the analysis; it need not exist.
ReferenceLoadResult loadReferenceStream (std::unique_ptr<juce::InputStream> stream, const juce::File& nameAndType);
} // namespace corvane
