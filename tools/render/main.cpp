// qor-render: plays an audio file through QO-R as a DAW timeline would and
// writes the result.
#include "host/TimelineHost.h"
#include "render/AudioFiles.h"
#include "render/OutputFile.h"
#include "render/ParamText.h"
#include "render/RenderOptions.h"
#include "render/Snapshot.h"

#include "plugin/ParamRefs.h"

#include "lanes/MovesFile.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <iostream>
#include <unistd.h>

namespace
{
// Set once from --quiet in run. report checks it and fail does not, so errors always reach stderr.
bool quiet = false;

// Returns the exit code so callers can write return fail(...). The default is 1; callers pass 2
// where the arguments themselves were wrong.
int fail (const juce::String& message, int code = 1)
{
    std::cerr << "qor-render: " << message << std::endl;
    return code;
}

void report (const juce::String& message)
{
    if (! quiet)
        std::cerr << "qor-render: " << message << std::endl;
}

// The timeline pass, with a progress line on stderr when it is a terminal
// and the run is long enough to wait for.
bool playThrough (qor::TimelineHost& host, int length, double rate, qor::StreamingAudioFile& out, juce::String& error)
{
    // Progress shows only when stderr (fd 2) is a terminal and the input runs over 10 seconds at
    // the run rate, e.g. more than 441000 samples at 44100 Hz.
    const bool showProgress = ! quiet && isatty (2) != 0 && length > (int) (10.0 * rate);
    // The host runs one second per chunk and the last chunk takes the remainder: 100000 samples at
    // 44100 Hz go as 44100, 44100 and 11800.
    const int step = (int) rate;
    int lastShown = -1;
    for (int at = 0; at < length; at += step)
    {
        const int n = std::min (step, length - at);
        if (! out.write (host.run (n), n, error))
            return false;
        // The percent line is redrawn in place with \r only when the whole percent changes.
        const int percent = (int) (100.0 * (at + n) / length);
        if (showProgress && percent != lastShown)
            std::cerr << "\rqor-render: " << percent << " %" << std::flush;
        lastShown = percent;
    }
    // Blanks the progress line so later messages start at the left edge.
    if (showProgress)
        std::cerr << "\r" << std::string (24, ' ') << "\r" << std::flush;
    return true;
}


// Builds the first plug-in type the VST3 format finds in the file, prepared at the run's rate and
// block size; createInstanceFromDescription fills error when it fails.
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& path, double rate, int block,
                                                     juce::String& error)
{
    if (! path.exists())
    {
        error = "no plug-in at " + path.getFullPathName();
        return nullptr;
    }
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, path.getFullPathName());
    if (types.isEmpty())
    {
        error = path.getFullPathName() + " is not a VST3 plug-in this tool can load";
        return nullptr;
    }
    return format.createInstanceFromDescription (*types[0], rate, block, error);
}

// Asks for a stereo second input bus. A processor with fewer than two input buses, or one that
// refuses the layout, gives false, and run stops with an error.
bool enableSidechain (juce::AudioProcessor& p)
{
    auto layout = p.getBusesLayout();
    if (layout.inputBuses.size() < 2)
        return false;
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    return p.setBusesLayout (layout);
}

// Arms REC, plays the section and stops, then lets the timer adopt the clip.
bool learnSection (QORProcessor& engine, qor::TimelineHost& host, const qor::RenderOptions& o, double rate)
{
    // The order matters: REC is armed before playing, and the host plays exactly the section's
    // length from learnStart and stops. It then runs one more block with the host stopped before
    // timerCallback is called directly to adopt the clip. For example, 1:3 at 48000 Hz locates to
    // 48000 and runs 96000 samples.
    engine.armRelearn();
    host.locate ((int64_t) std::llround (o.learnStart * rate));
    host.play();
    host.run ((int) std::llround ((o.learnEnd - o.learnStart) * rate));
    host.stop();
    host.run (o.blockSize);
    engine.timerCallback();
    // hasClip still 0 means nothing was adopted; run then fails with a message naming silence or
    // too short a section.
    if (engine.hasClip.load() == 0)
        return false;
    report ("learned " + juce::String (engine.clipSeconds.load()) + " s (" + juce::String (engine.basisClip()->length())
            + " samples, body " + juce::String (engine.bodySeconds.load()) + " s) pinned at timeline sample "
            + juce::String (engine.clipTimelineStart()) + " (" + juce::String ((double) engine.clipTimelineStart() / rate) + " s)");
    return true;
}

// Plays the clip on the own transport with the host stopped, to its end.
juce::AudioBuffer<float> audition (QORProcessor& engine, qor::TimelineHost& host, double rate)
{
    // The host is stopped and rewound, and one block runs before transport command 1 is stored;
    // output is then gathered in stereo, one block at a time.
    host.stop();
    host.locate (0);
    host.run (host.getMaxBlockSize());
    engine.transportCmd.store (1);
    juce::AudioBuffer<float> out (2, 0);
    const int block = host.getMaxBlockSize();
    const int limit = (int) (600.0 * rate);
    bool started = false;
    while (out.getNumSamples() < limit)
    {
        const auto part = host.run (block);
        const int at = out.getNumSamples();
        out.setSize (2, at + block, true);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, at, part, c % part.getNumChannels(), 0, block);
        // The loop ends only after transportState has been seen at 1 and then falls back to 0, so
        // a transport that has not yet started does not end it at once. The 600-second cap,
        // 28800000 samples at 48000 Hz, bounds a transport that never stops.
        started = started || engine.transportState.load() == 1;
        if (started && engine.transportState.load() == 0)
            break;
    }
    return out;
}

int snapshotOf (QORProcessor& engine, const qor::RenderOptions& o)
{
    juce::String error;
    // A playhead of 0 leaves playFrac as it is; otherwise the fraction is stored before painting.
    if (o.snapshotPlayhead > 0.0)
        engine.playFrac.store ((float) o.snapshotPlayhead);
    const qor::SnapshotOptions look { o.snapshotScale, o.snapshotSkin, o.snapshotPanel };
    if (! qor::writeEditorSnapshot (engine, look, o.snapshot, error))
        return fail (error);
    report ("painted the editor into " + o.snapshot.getFullPathName());
    return 0;
}

// Applies --trim to the clip; the processor keeps regions of 50 ms or more.
int applyTrim (QORProcessor& engine, const qor::RenderOptions& o)
{
    if (! o.trim)
        return 0;
    if (engine.hasClip.load() == 0)
        return fail ("--trim needs a clip: give --learn or --clip");
    // Trim seconds are converted with the clip's own rate, not the run's: --trim 1:2 on a 48000 Hz
    // clip asks for samples 48000 to 96000. A trimStart that differs from the one asked for is
    // taken as the processor refusing the region.
    const double rate = engine.clipRate();
    const auto start = (int64_t) std::llround (o.trimStart * rate), end = (int64_t) std::llround (o.trimEnd * rate);
    engine.setTrim (start, end);
    if (engine.trimStart.load() != start)
        return fail ("--trim " + juce::String (o.trimStart) + ":" + juce::String (o.trimEnd)
                     + " does not fit the clip (" + juce::String (engine.clipSeconds.load(), 3) + " s, at least 50 ms kept)");
    engine.rebuildBasisIfNeeded();
    report ("trimmed the clip to " + juce::String (o.trimStart) + " ... " + juce::String (o.trimEnd) + " s");
    return 0;
}

// Loads --clip and applies --moves on the in-process engine.
int prepareClipAndMoves (QORProcessor& engine, const qor::RenderOptions& o)
{
    // The clip loads before the moves file is applied. A missing moves file and an unreadable one
    // get different messages.
    if (o.clip != juce::File() && ! engine.loadClipFile (o.clip))
        return fail ("cannot load " + o.clip.getFullPathName() + " as a clip");

    if (o.moves != juce::File())
    {
        if (! o.moves.existsAsFile())
            return fail ("cannot read " + o.moves.getFullPathName() + ": no such file");
        qor::LaneModel lanes (engine);
        if (! qor::applyMovesFile (engine, lanes, o.moves))
            return fail (o.moves.getFullPathName() + " is not a moves file (it must start with QORMOTION and hold 256 lane values)");
        report ("applied the moves in " + o.moves.getFileName());
    }
    return 0;
}

int run (const juce::StringArray& args)
{
    // Cheap checks come first: arguments, output targets and parameter values are all validated
    // before any audio is opened.
    const auto parsed = qor::parseRenderArgs (args);
    if (! parsed.ok())
    {
        std::cerr << "qor-render: " << parsed.error << "\n\n" << qor::renderUsage();
        return 2;
    }
    const auto& o = parsed.options;
    quiet = o.quiet;
    if (o.help)
    {
        std::cout << qor::renderUsage();
        return 0;
    }

    // The in-process engine also serves as the reference for parameter ranges.
    QORProcessor engine;
    auto& params = engine.getParameters();
    if (o.listParams)
    {
        // Only parameters that are ranged are listed; any other is skipped without a line.
        for (int i = 0; i < qor::kNumParams; ++i)
            if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]))
                std::cout << qor::describeParameter (i, *p) << "\n";
        return 0;
    }

    // Every output is checked before anything is read or rendered.
    const auto bits = (qor::OutputBits) o.bits;
    // The main output and the export are checked against the same bit depth.
    for (const auto& target : { o.output, o.exportTo })
        if (target != juce::File())
            if (const auto problem = qor::checkOutputTarget (target, bits); problem.isNotEmpty())
                return fail (problem);

    // Parameter settings, checked before any audio is read.
    std::vector<std::pair<int, float>> values;
    for (const auto& [id, text] : o.settings)
    {
        int index = -1;
        // The index found is the parameter's position, used both for the engine and for a hosted
        // VST3.
        for (int i = 0; i < qor::kNumParams; ++i)
            if (id == qor::kParamIds[i])
                index = i;
        if (index < 0)
            return fail ("unknown parameter '" + id + "' (see --list-params)", 2);
        juce::String error, warning;
        const auto value = qor::normalisedFromText (*static_cast<juce::RangedAudioParameter*> (params[index]), text, error,
                                                    &warning);
        if (! value)
            return fail (error, 2);
        if (warning.isNotEmpty())
            std::cerr << "qor-render: warning: " << warning << std::endl;
        // Values are kept normalised and applied later: to the engine alone for a bare snapshot,
        // otherwise to the render target.
        values.emplace_back (index, *value);
    }

    // A snapshot of a state that needs no timeline pass.
    if (o.input == juce::File())
    {
        // Without an input there is no timeline pass: settings, clip, moves and trim are applied
        // and the editor is painted.
        for (const auto& [index, value] : values)
            params[index]->setValueNotifyingHost (value);
        if (const int failed = prepareClipAndMoves (engine, o))
            return failed;
        if (const int failed = applyTrim (engine, o))
            return failed;
        return snapshotOf (engine, o);
    }

    // The input (and sidechain) are read as the timeline plays, block by
    // block; only a run at another rate than the files' loads and resamples
    // them whole.
    juce::String error;
    std::shared_ptr<juce::AudioFormatReader> inputReader = qor::openAudioFile (o.input, error), sideReader;
    if (inputReader == nullptr)
        return fail (error);
    if (o.sidechain != juce::File() && (sideReader = qor::openAudioFile (o.sidechain, error)) == nullptr)
        return fail (error);
    const double inputRate = inputReader->sampleRate;
    const double inputSeconds = (double) inputReader->lengthInSamples / inputRate;
    // A section that starts past the input's end is an error; one that only ends past it is cut to
    // the input's end later, with this warning.
    if (o.learn && o.learnStart >= inputSeconds)
        return fail ("--learn starts at " + juce::String (o.learnStart) + " s, after the input's end ("
                     + juce::String (inputSeconds, 3) + " s)");
    if (o.learn && o.learnEnd > inputSeconds)
        report ("warning: --learn ends at " + juce::String (o.learnEnd) + " s, after the input's end ("
                + juce::String (inputSeconds, 3) + " s): the clip ends with the input");
    // Streaming needs no resampling for either file. A 44100 Hz input with --rate 48000 is loaded
    // whole and resampled, and length becomes ceil(seconds * 48000).
    const double rate = o.sampleRate > 0.0 ? o.sampleRate : inputRate;
    const bool streaming = rate == inputRate && (sideReader == nullptr || sideReader->sampleRate == rate);
    const int length = streaming ? (int) inputReader->lengthInSamples : (int) std::ceil (inputSeconds * rate);

    std::unique_ptr<juce::AudioPluginInstance> hosted;
    if (o.vst3 != juce::File())
    {
        hosted = loadVst3 (o.vst3, rate, o.blockSize, error);
        if (hosted == nullptr)
            return fail (error);
    }
    // Parameters and playback go to target, which is the hosted VST3 when given. Clip, moves,
    // learn, trim and export use the engine.
    juce::AudioProcessor& target = hosted != nullptr ? static_cast<juce::AudioProcessor&> (*hosted) : engine;

    auto& targetParams = target.getParameters();
    for (const auto& [index, value] : values)
    {
        // Indices come from the engine's list, so a hosted plug-in with fewer parameters is
        // refused here.
        if (index >= targetParams.size())
            return fail ("the plug-in has no parameter " + juce::String (qor::kParamIds[index]));
        targetParams[index]->setValueNotifyingHost (value);
    }

    if (const int failed = prepareClipAndMoves (engine, o))
        return failed;

    qor::TimelineHost host (target);
    // The sidechain layout is set on the target after the host is built on it and before prepare.
    if (sideReader != nullptr && ! enableSidechain (target))
        return fail ("the plug-in refused a stereo sidechain");
    if (streaming)
    {
        host.setTrackSource (qor::readerSource (inputReader));
        if (sideReader != nullptr)
            host.setSidechainSource (qor::readerSource (sideReader));
    }
    else
    {
        qor::LoadedAudio input, side;
        if (! qor::readAudioFile (o.input, input, error)
            || (sideReader != nullptr && ! qor::readAudioFile (o.sidechain, side, error)))
            return fail (error);
        host.setTrack (qor::resampled (input.audio, input.sampleRate, rate));
        if (sideReader != nullptr)
            host.setSidechain (qor::resampled (side.audio, side.sampleRate, rate));
    }
    host.setBpm (o.tempo);
    host.prepare (rate, o.blockSize);

    // A learn that ends past the input learns up to the input's end.
    auto learnOptions = o;
    // The learn section is capped at the input's length: a 10 s input with --learn 8:12 learns 8
    // to 10.
    learnOptions.learnEnd = std::min (o.learnEnd, length / rate);
    if (o.learn && ! learnSection (engine, host, learnOptions, rate))
        return fail ("nothing was learned between " + juce::String (o.learnStart) + " s and "
                     + juce::String (o.learnEnd) + " s (no audible input, or less than 0.2 s)");
    // Trim follows learn, so it works on a learned clip as well as a loaded one.
    if (const int failed = applyTrim (engine, o))
        return failed;

    juce::int64 written = 0;
    if (o.output == juce::File())
    {
        // Only the snapshot was asked for.
    }
    else if (o.audition)
    {
        const auto rendered = audition (engine, host, rate);
        target.releaseResources();
        if (! qor::writeAudioFileSafely (o.output, rendered, rate, bits, error))
            return fail (error);
        written = rendered.getNumSamples();
        report ("auditioned the clip on the own transport (" + juce::String (written / rate, 3) + " s)");
    }
    else
    {
        qor::StreamingAudioFile out;
        if (! out.start (o.output, rate, 2, bits, error))
            return fail (error);
        // The engine settles (its output fades in over 20 ms) before the
        // file's first sample, as in a DAW playing from a session's start.
        const int settle = (int) (0.05 * rate);
        // Playback starts 0.05 s before zero, 2400 samples at 48000 Hz. Those samples are run but
        // not written, so the file's first sample is timeline 0.
        host.locate (-settle);
        host.play();
        host.run (settle);
        if (! playThrough (host, length, rate, out, error))
            return fail (error);
        written = length;
        // A clip still playing at the input's end is heard to its end.
        const int block = o.blockSize;
        // After the input, blocks keep coming while the engine reports a playhead (playFrac above
        // 0), up to 600 s past the input. With a hosted VST3 the loop is skipped, since playFrac
        // belongs to the engine.
        while (hosted == nullptr && engine.playFrac.load() > 0.0f && written < (juce::int64) (600.0 * rate) + length)
        {
            if (! out.write (host.run (block), block, error))
                return fail (error);
            written += block;
        }
        target.releaseResources();
        if (! out.finish (error))
            return fail (error);
    }

    if (o.exportTo != juce::File())
    {
        // The export uses the engine's current mode, speed and pitch, and is written at the run's
        // rate.
        const auto exported = engine.renderCurrentClip (qor::playModeFromIndex (qor::choiceIndex (engine.apvts.getRawParameterValue ("mode")->load())),
                                                          engine.apvts.getRawParameterValue ("speed")->load(),
                                                          engine.apvts.getRawParameterValue ("pitch")->load());
        if (exported.getNumChannels() == 0)
            return fail ("there is no clip to export");
        if (! qor::writeAudioFileSafely (o.exportTo, exported, rate, bits, error))
            return fail (error);
        report ("exported " + juce::String (exported.getNumSamples() / rate) + " s to " + o.exportTo.getFullPathName());
    }

    if (o.clip != juce::File())
        report ("clip " + o.clip.getFileName() + " (" + juce::String (engine.clipSeconds.load()) + " s) "
                + (engine.clipTimelineStart() == qor::kNoPin ? juce::String ("was never placed (no audible input)")
                                                             : "placed at timeline sample " + juce::String (engine.clipTimelineStart())));
    if (o.output != juce::File())
        report ("wrote " + o.output.getFullPathName() + " (" + juce::String (written) + " samples at "
                + juce::String (rate) + " Hz" + (hosted != nullptr ? ", through the VST3" : "") + ")");
    // The snapshot comes last, so it shows the state left by playing and exporting.
    return o.snapshot != juce::File() ? snapshotOf (engine, o) : 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceSystem;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
