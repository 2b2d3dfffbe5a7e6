#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qor
{
struct RenderOptions
{
    juce::File input, output, sidechain, vst3, clip, exportTo, moves;
    bool learn = false;
    bool audition = false;   // --transport play: the own transport with the host stopped
    double learnStart = 0.0, learnEnd = 0.0;   // seconds on the timeline
    int blockSize = 512;
    double tempo = 120.0;
    double sampleRate = 0.0;    // 0: the input file's rate
    std::vector<std::pair<juce::String, juce::String>> settings;   // --set id=value, in order
    bool listParams = false;
    bool help = false;
    bool quiet = false;
    juce::File snapshot;        // --snapshot: paint the editor into this PNG
    double snapshotScale = 1.0;
    int snapshotSkin = -1;      // -1 as stored, 0 gunmetal, 1 brightfen
    int snapshotPanel = -1;     // -1 as stored, 0 closed, 1 open
    double snapshotPlayhead = 0.0;  // --playhead: where the snapshot shows it, 0 none
    bool trim = false;          // --trim START:END, seconds into the clip
    double trimStart = 0.0, trimEnd = 0.0;
    int bits = 0;   // 0: the output type's default; 16, 24, or 32 (float)
};

struct ParsedArgs
{
    RenderOptions options;
    juce::String error;   // empty when the arguments were understood
    bool ok() const { return error.isEmpty(); }
};

// Parses qor-render's arguments (without the program name).
ParsedArgs parseRenderArgs (const juce::StringArray& args);

juce::String renderUsage();
} // namespace qor
