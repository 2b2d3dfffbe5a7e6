/*
 * Runs the validation checks against any juce::AudioProcessor, each inside Report::run, where a
 * non-empty returned string marks that check as failed. The processing checks drive the plug-in
 * through TimelineHost with generated signals and pass each output to checkOutput with a bound.
 * legalBound derives that bound from the current Out, Filter, Tone and Tape settings. The
 * parameter helpers skip any parameter named Bypass, and flush runs one silent block so that
 * parameter changes reach the processor before its state is read.
 */
#include "validate/Checks.h"

#include "host/AllocationCounter.h"
#include "host/TimelineHost.h"
#include "validate/Signals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

namespace qorvalidate
{
namespace
{
// The fixed output ceiling for checks that do not track the settings (rate change, parameter race,
// soak) and the default bound of process.
constexpr float kBound = kOutputBound;

// The plug-in's own parameters (a host adds its bypass at the end).
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioProcessor& p)
{
    // Matched by name without regard to case: any parameter named Bypass is left out, whoever
    // added it.
    juce::Array<juce::AudioProcessorParameter*> list;
    for (auto* param : p.getParameters())
        if (! param->getName (64).equalsIgnoreCase ("Bypass"))
            list.add (param);
    return list;
}

// Returns the named parameter's normalised value, or 0 when no own parameter has exactly that
// name, which legalBound then treats as the lowest setting.
float normalised (juce::AudioProcessor& p, const char* name)
{
    for (auto* param : ownParameters (p))
        if (param->getName (64) == name)
            return param->getValue();
    return 0.0f;
}

// The largest output a full-scale input can legally give with the settings
// in force: the output gain, +12 dB for dry and wet together with a peaky
// stretched wet, the tone's lift and a steep cut's overshoot when the filter
// is on, the tape's drive when it is on, and 3 dB to spare. A gain fault of
// a few dB under any setting then shows.
float legalBound (juce::AudioProcessor& p)
{
    // Out maps 0 ... 1 linearly to -24 ... +12 dB; e.g. 0.5 gives -6 dB, so with filter and tape
    // off the bound is 10^(9/20), about 2.8.
    const float outDb = -24.0f + 36.0f * normalised (p, "Out");
    float db = outDb + 12.0f + 3.0f;
    if (normalised (p, "Filter") >= 0.5f)
        db += 6.0f * std::abs (2.0f * normalised (p, "Tone") - 1.0f) + 3.0f;
    if (normalised (p, "Tape") >= 0.5f)
        db += 6.0f;
    return std::pow (10.0f, db / 20.0f);
}

void randomise (juce::AudioProcessor& p, juce::Random& rng)
{
    for (auto* param : ownParameters (p))
        param->setValueNotifyingHost (rng.nextFloat());
}

// Hosts hand parameter changes to a plug-in's processor with the next block.
void flush (juce::AudioProcessor& p)
{
    // At least two channels of 32 zero samples, so the flush adds no audio of its own.
    juce::AudioBuffer<float> b (std::max (2, std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels())), 32);
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
}

juce::String process (juce::AudioProcessor& p, double rate, int block, Signal signal, int samples, juce::Random& rng,
                      bool playing, float bound = kBound)
{
    qor::TimelineHost host (p);
    // Each makeSignal call draws from rng, so the track, the stopped input and the noise sidechain
    // all differ, and the same seed reproduces all three.
    host.setTrack (makeSignal (signal, 2, samples, rate, rng));
    host.setStoppedInput (makeSignal (signal, 2, samples, rate, rng));
    host.setSidechain (makeSignal (Signal::noise, 2, samples, rate, rng));
    host.setBlockSizes ({ block, 0, block });
    host.prepare (rate, block);
    if (playing)
        host.play();
    const auto out = host.run (samples);
    // The processor is released before the output is checked, so it ends up released even when the
    // check fails.
    p.releaseResources();
    return checkOutput (out, bound);
}
} // namespace

void checkInfo (juce::AudioProcessor& p, Report& r)
{
    r.run ("plug-in info and programs", [&]() -> juce::String
    {
        if (p.getName() != "QO-R")
            return "name is '" + p.getName() + "'";
        // A host sees a single program as no program list at all.
        if (p.getNumPrograms() > 1 || p.getCurrentProgram() != 0)
            return "expected one program, found " + juce::String (p.getNumPrograms());
        // Hosting through VST3 sees the program list only when it is more
        // than one program; the plug-in itself names its one program.
        if (p.getNumPrograms() == 1 && p.getProgramName (0).isEmpty())
            return "the one program has no name";
        if (p.acceptsMidi() || p.producesMidi())
            return "an effect without MIDI";
        if (p.getTailLengthSeconds() != 0.0)
            return "tail length should be 0";
        // Latency is read after prepareToPlay and the processor is released again before
        // returning; any non-zero value fails.
        p.setCurrentProgram (0);
        p.prepareToPlay (48000.0, 512);
        const int latency = p.getLatencySamples();
        p.releaseResources();
        return latency == 0 ? juce::String() : "latency " + juce::String (latency);
    });
}

void checkParameters (juce::AudioProcessor& p, Report& r)
{
    r.run ("parameters and their text round trip", [&]() -> juce::String
    {
        const auto params = ownParameters (p);
        // The count excludes Bypass, so a bypass added by a host does not change it.
        if (params.size() != 33)
            return "expected 33 parameters, found " + juce::String (params.size());
        for (auto* param : params)
        {
            const auto name = param->getName (100);
            if (name.isEmpty())
                return "a parameter without a name";
            const float def = param->getDefaultValue();
            if (def < 0.0f || def > 1.0f)
                return name + ": default " + juce::String (def) + " outside 0 ... 1";
            const int steps = param->getNumSteps();
            // Five fixed points and the default each go from value to text to value to text; only
            // the two texts must agree, so stepped or rounded values pass as long as their text is
            // stable.
            for (float v : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f, def })
            {
                const auto text = param->getText (v, 100);
                const float back = param->getValueForText (text);
                if (back < 0.0f || back > 1.0f)
                    return name + ": text '" + text + "' reads back outside 0 ... 1";
                const auto again = param->getText (back, 100);
                if (again != text)
                    return name + ": '" + text + "' reads back as '" + again + "'";
                juce::ignoreUnused (steps);
            }
        }
        return {};
    });
}

void checkState (juce::AudioProcessor& p, Report& r, const Options& o)
{
    r.run ("state get, randomise, set, restore", [&]() -> juce::String
    {
        juce::Random rng (o.seed);
        const auto params = ownParameters (p);
        // Releases the processor on every return from the lambda, including the early failures
        // inside the loop.
        struct Release { juce::AudioProcessor& p; ~Release() { p.releaseResources(); } } release { p };
        p.prepareToPlay (48000.0, 512);
        flush (p);
        juce::MemoryBlock original;
        p.getStateInformation (original);
        // The starting state is kept both as bytes and as each parameter's normalised value.
        juce::Array<float> before;
        for (auto* param : params)
            before.add (param->getValue());

        // strictness sets the number of randomise rounds; a value of 0 or less runs none.
        for (int round = 0; round < o.strictness; ++round)
        {
            randomise (p, rng);
            flush (p);
            juce::MemoryBlock randomised;
            p.getStateInformation (randomised);
            juce::Array<float> set;
            for (auto* param : params)
                set.add (param->getValue());

            // Restoring the saved bytes must bring every parameter back to the text it had before
            // randomising.
            p.setStateInformation (original.getData(), (int) original.getSize());
            flush (p);
            // Compared by meaning: a switch at 0.35 and one at 0 are both off.
            for (int i = 0; i < params.size(); ++i)
                if (params[i]->getText (params[i]->getValue(), 64) != params[i]->getText (before[i], 64))
                    return params[i]->getName (64) + " did not return to its saved value ("
                           + params[i]->getText (params[i]->getValue(), 64) + " instead of " + params[i]->getText (before[i], 64) + ")";

            // The randomised bytes must then bring back the randomised settings, again compared by
            // text.
            p.setStateInformation (randomised.getData(), (int) randomised.getSize());
            flush (p);
            for (int i = 0; i < params.size(); ++i)
                if (params[i]->getText (params[i]->getValue(), 64) != params[i]->getText (set[i], 64))
                    return params[i]->getName (64) + " restored as " + params[i]->getText (params[i]->getValue(), 64) + ", not "
                           + params[i]->getText (set[i], 64);
            // A get, set, get sequence must give identical bytes, so the state stays unchanged by
            // being written and read again.
            juce::MemoryBlock again, third;
            p.getStateInformation (again);
            p.setStateInformation (again.getData(), (int) again.getSize());
            flush (p);
            p.getStateInformation (third);
            if (again != third)
                return "a second round trip changed the state bytes";
        }
        p.setStateInformation (original.getData(), (int) original.getSize());
        flush (p);
        p.releaseResources();
        return {};
    });
}

void checkProcessing (juce::AudioProcessor& p, Report& r, const Options& o)
{
    // Every common rate; below 44.1 kHz the cut knobs reach past half the rate.
    juce::Array<double> rates { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 };
    juce::Array<int> blocks { 1, 7, 64, 256, 512, 1024, 4096 };
    // Below strictness 5 the sweep shrinks to three rates and three block sizes.
    if (o.strictness < 5)
    {
        rates = { 22050.0, 44100.0, 96000.0 };
        blocks = { 1, 64, 1024 };
    }
    for (double rate : rates)
        r.run ("processing at " + juce::String (rate / 1000.0, 1) + " kHz", [&]() -> juce::String
        {
            juce::Random rng (o.seed);
            // before holds the bound of the previous run's settings and starts with the settings
            // in force.
            float before = legalBound (p);
            for (int block : blocks)
                for (auto signal : { Signal::noise, Signal::silence, Signal::square })
                {
                    randomise (p, rng);
                    // A run lasts at least four blocks: 20 ms for a block of 1 and 150 ms
                    // otherwise; e.g. 48 kHz with block 512 gives max (2048, 7200) = 7200 samples.
                    const int samples = std::max (block * 4, (int) (rate * (block == 1 ? 0.02 : 0.15)));
                    // The output gain glides from the settings before.
                    const float bound = std::max (before, legalBound (p));
                    before = legalBound (p);
                    // rng.nextBool chooses playing or stopped at random, and the choice still
                    // repeats from the seed.
                    const auto problem = process (p, rate, block, signal, samples, rng, rng.nextBool(), bound);
                    if (problem.isNotEmpty())
                        return "block " + juce::String (block) + ": " + problem;
                }
            return {};
        });
}

void checkAutomation (juce::AudioProcessor& p, Report& r, const Options& o)
{
    for (double rate : { 22050.0, 32000.0, 48000.0 })
        r.run ("automation every 32 samples at " + juce::String (rate / 1000.0, 2) + " kHz", [&]() -> juce::String
        {
            // The seed is offset by one so this check draws a different sequence from
            // checkProcessing.
            juce::Random rng (o.seed + 1);
            qor::TimelineHost host (p);
            host.setTrack (makeSignal (Signal::noise, 2, 96000, rate, rng));
            host.setBlockSizes ({ 32 });
            host.prepare (rate, 512);
            host.play();
            juce::AudioBuffer<float> block (2, 32);
            const auto params = ownParameters (p);
            // The output gain glides over 20 ms: the bound is the largest of
            // the settings in force over the last 64 blocks of 32 samples.
            std::array<float, 64> recent;
            // Every slot starts with the current settings' bound, so the first blocks are checked
            // against it.
            recent.fill (legalBound (p));
            for (int i = 0; i < 500 * o.strictness; ++i)
            {
                // One random parameter change comes before each 32-sample block, 500 times per
                // strictness step, e.g. 2500 blocks at 5.
                params[rng.nextInt (params.size())]->setValueNotifyingHost (rng.nextFloat());
                // i % 64 overwrites the oldest slot, so the maximum covers this change and the 63
                // before it; at 48 kHz, 64 blocks are 2048 samples, about 43 ms.
                recent[(size_t) i % recent.size()] = legalBound (p);
                host.process (32, &block);
                const auto problem = checkOutput (block, *std::max_element (recent.begin(), recent.end()));
                if (problem.isNotEmpty())
                    return problem;
            }
            p.releaseResources();
            return {};
        });
}

void checkRateChange (juce::AudioProcessor& p, Report& r)
{
    r.run ("sample-rate change without release", [&]() -> juce::String
    {
        // The track is rendered once at 44.1 kHz and replayed under each new rate, with no release
        // in between.
        juce::Random rng (3);
        qor::TimelineHost host (p);
        host.setTrack (makeSignal (Signal::noise, 2, 96000, 44100.0, rng));
        for (double rate : { 44100.0, 96000.0, 48000.0, 192000.0 })
        {
            host.prepare (rate, 512);
            host.play();
            // Held to the fixed kBound, not to a bound derived from the settings.
            const auto problem = checkOutput (host.run (20000), kBound);
            if (problem.isNotEmpty())
                return juce::String (rate) + " Hz: " + problem;
        }
        p.releaseResources();
        return {};
    });
}

void checkLayouts (juce::AudioProcessor& p, Report& r)
{
    r.run ("bus layouts", [&]() -> juce::String
    {
        using Set = juce::AudioChannelSet;
        struct Case { Set main; Set side; bool accepted; const char* what; };
        // Every stereo or mono main layout must be accepted with or without a sidechain, and 5.1
        // must be refused.
        const Case cases[] = { { Set::stereo(), Set::disabled(), true, "stereo" },
                               { Set::stereo(), Set::mono(), true, "stereo with a mono sidechain" },
                               { Set::stereo(), Set::stereo(), true, "stereo with a stereo sidechain" },
                               { Set::mono(), Set::disabled(), true, "mono" },
                               { Set::mono(), Set::stereo(), true, "mono with a stereo sidechain" },
                               { Set::create5point1(), Set::disabled(), false, "5.1" } };
        const auto original = p.getBusesLayout();
        for (const auto& c : cases)
        {
            // The main input and output buses get the same set; the sidechain is set only when the
            // processor has a second input bus.
            auto layout = original;
            layout.inputBuses.getReference (0) = c.main;
            layout.outputBuses.getReference (0) = c.main;
            if (layout.inputBuses.size() > 1)
                layout.inputBuses.getReference (1) = c.side;
            if (p.checkBusesLayoutSupported (layout) != c.accepted)
                return juce::String (c.what) + (c.accepted ? " was refused" : " was accepted");
            // Accepted layouts are also applied and run for half a second of noise at 48 kHz.
            if (c.accepted && p.setBusesLayout (layout))
            {
                juce::Random rng (5);
                const auto problem = process (p, 48000.0, 256, Signal::noise, 24000, rng, true);
                if (problem.isNotEmpty())
                    return juce::String (c.what) + ": " + problem;
            }
        }
        // Only the main input becomes mono; the output keeps the set it has in the original
        // layout.
        auto mixed = original;
        mixed.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        if (p.checkBusesLayoutSupported (mixed))
            return "mono in with stereo out was accepted";
        // Puts back the layout the processor had at the start.
        p.setBusesLayout (original);
        return {};
    });
}

void checkParameterRace (juce::AudioProcessor& p, Report& r, const Options& o)
{
    r.run ("parameter writes racing 500 process calls", [&]() -> juce::String
    {
        juce::Random rng (o.seed + 2);
        qor::TimelineHost host (p);
        host.setTrack (makeSignal (Signal::noise, 2, 48000, 48000.0, rng));
        // The loop keeps the one-second track playing for all 500 blocks, which are 128000
        // samples.
        host.setLoop (0, 48000);
        host.prepare (48000.0, 256);
        host.play();
        std::atomic<bool> running { true };
        const auto params = ownParameters (p);
        // Writes random values from a second thread with no pause until running is cleared, so the
        // writes overlap each process call.
        std::thread writer ([&]
        {
            juce::Random wr (o.seed + 3);
            while (running.load())
                params[wr.nextInt (params.size())]->setValueNotifyingHost (wr.nextFloat());
        });
        juce::AudioBuffer<float> block (2, 256);
        juce::String problem;
        for (int i = 0; i < 500 && problem.isEmpty(); ++i)
        {
            host.process (256, &block);
            problem = checkOutput (block, kBound);
        }
        // The writer is stopped and joined before the release, so no write lands on a released
        // processor or outlives params.
        running.store (false);
        writer.join();
        p.releaseResources();
        return problem;
    });
}

size_t countAllocations (juce::AudioProcessor& p)
{
    {
        juce::Random rng (7);
        qor::TimelineHost host (p);
        host.setTrack (makeSignal (Signal::noise, 2, 96000, 48000.0, rng));
        host.setLoop (0, 96000);
        host.prepare (48000.0, 512);
        host.play();
        // The first 4096 samples run before counting starts and are not counted.
        host.run (4096);   // let a host wrapper settle
        size_t count = 0;
        // Counting brackets each block only, so anything the host allocates between blocks is left
        // out.
        host.beforeBlock = [] { qor::AllocationCounter::start(); };
        host.afterBlock = [&] { count += qor::AllocationCounter::stop(); };
        // The counted runs cover playing, a jump to sample 20000 and stopped processing.
        host.run (96000);
        host.locate (20000);
        host.run (9600);
        host.stop();
        host.run (9600);
        // The hooks capture count by reference, so they are cleared before count goes out of
        // scope.
        host.beforeBlock = host.afterBlock = nullptr;
        p.releaseResources();
        return count;
    }
}

void checkAllocations (juce::AudioProcessor& p, Report& r, const juce::String& what)
{
    r.run ("no allocation while processing (" + what + ")", [&]() -> juce::String
    {
        const auto count = countAllocations (p);
        return count == 0 ? juce::String() : juce::String ((int) count) + " allocations in processBlock";
    });
}

void checkTransportSoak (juce::AudioProcessor& p, Report& r, const Options& o)
{
    r.run ("transport soak", [&]() -> juce::String
    {
        juce::Random rng (o.seed + 4);
        const double rate = 48000.0;
        qor::TimelineHost host (p);
        host.setTrack (makeSignal (Signal::noise, 2, (int) (rate * 20), rate, rng));
        host.prepare (rate, 512);
        const auto params = ownParameters (p);
        // strictness × 180 seconds of audio in 512-sample blocks; e.g. 10 gives 1800 s, or 168750
        // blocks.
        const int blocks = (int) (o.strictness * 180.0 * rate / 512);   // half an hour of audio at 10
        juce::AudioBuffer<float> block (2, 512);
        for (int i = 0; i < blocks; ++i)
        {
            // Seven of every 40 draws change the transport, the tempo or one parameter; the other
            // 33 only process a block.
            switch (rng.nextInt (40))
            {
                case 0: host.play(); break;
                case 1: host.stop(); break;
                case 2: host.locate (rng.nextInt ((int) (rate * 20))); break;
                // The loop start falls within the first 5 seconds and the end between 5 and 15
                // seconds, so the start always comes before the end.
                case 3: host.setLoop (rng.nextInt ((int) rate * 5), (int) rate * 5 + rng.nextInt ((int) rate * 10)); break;
                case 4: host.clearLoop(); break;
                // Tempo ranges from 30 to 299 BPM.
                case 5: host.setBpm (30.0 + rng.nextInt (270)); break;
                case 6: params[rng.nextInt (params.size())]->setValueNotifyingHost (rng.nextFloat()); break;
                default: break;
            }
            host.process (512, &block);
            const auto problem = checkOutput (block, kBound);
            if (problem.isNotEmpty())
                return "block " + juce::String (i) + ": " + problem;
        }
        p.releaseResources();
        return {};
    });
}
} // namespace qorvalidate
