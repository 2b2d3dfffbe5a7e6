#pragma once

#include "validate/Report.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qorvalidate
{
struct Options
{
    int strictness = 5;
    juce::int64 seed = 1;
};

// The checks plug-in validators run, on any processor: the hosted VST3 or
// the engine linked in-process.
void checkInfo (juce::AudioProcessor& p, Report& r);
void checkParameters (juce::AudioProcessor& p, Report& r);
void checkState (juce::AudioProcessor& p, Report& r, const Options& o);
void checkProcessing (juce::AudioProcessor& p, Report& r, const Options& o);
void checkAutomation (juce::AudioProcessor& p, Report& r, const Options& o);
void checkRateChange (juce::AudioProcessor& p, Report& r);
void checkLayouts (juce::AudioProcessor& p, Report& r);
void checkParameterRace (juce::AudioProcessor& p, Report& r, const Options& o);
void checkAllocations (juce::AudioProcessor& p, Report& r, const juce::String& what);
size_t countAllocations (juce::AudioProcessor& p);
void checkTransportSoak (juce::AudioProcessor& p, Report& r, const Options& o);

// The editor in a window on the display (none: the check is not run).
bool haveDisplay();
void checkEditorWindows (juce::AudioProcessor& p, Report& r, const Options& o, int cycles);

// The editor's actions (learn, clips, trim, reverse, own transport, moves,
// export) fired at random from the message thread while audio runs.
void checkInProcessSoak (Report& r, const Options& o);
} // namespace qorvalidate
