#include "plugin/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "engine/ClipFile.h"
#include "plugin/DefaultState.h"
#include "plugin/Parameters.h"
#include "plugin/StateFormat.h"

namespace
{
bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

juce::AudioProcessor::BusesProperties QORProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);
}

QORProcessor::QORProcessor()
    : juce::AudioProcessor (makeBuses()),
      apvts (*this, nullptr, "PARAMS", qor::makeLayout())
{
    params.bind (apvts);

    // A new instance starts from the user's saved default; the host restores
    // its project on top of it afterwards.
    const auto saved = qor::readStateXmlFile (defaultStateFile(), apvts.state.getType());
    if (saved.isValid())
        restoreTree (saved);

    aliveFlag = std::make_shared<std::atomic<bool>> (true);
    startTimer (150);
}

QORProcessor::~QORProcessor()
{
    stopTimer();
    aliveFlag->store (false);
    pool.removeAllJobs (true, -1);
}

juce::AudioProcessorEditor* QORProcessor::createEditor()
{
    return new QOREditor (*this);
}

bool QORProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto mainIn = layout.getMainInputChannelSet();
    if (mainIn != layout.getMainOutputChannelSet() || ! isMonoOrStereo (mainIn))
        return false;

    if (layout.inputBuses.size() > 1)
    {
        const auto& side = layout.inputBuses.getReference (1);
        if (! side.isDisabled() && ! isMonoOrStereo (side))
            return false;
    }
    return true;
}

void QORProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // The timer's clip work and the clip calls wait while the buffers they
    // share with the engine (the capture) are rebuilt.
    const juce::ScopedLock sl (clips.lock());
    engine.prepare (sampleRate, maximumBlockSize);
    clips.setSampleRate (sampleRate, reversed());
    setLatencySamples (0);
}

void QORProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    // Input and output share the host buffer: the engine works in place.
    auto main = getBusBuffer (buffer, false, 0);
    if (main.getNumChannels() == 0 || getBusBuffer (buffer, true, 0).getNumChannels() == 0)
        return;

    qor::EngineBlock block;
    block.left = main.getWritePointer (0);
    block.right = main.getNumChannels() > 1 ? main.getWritePointer (1) : nullptr;
    if (getBusCount (true) > 1)
    {
        auto side = getBusBuffer (buffer, true, 1);
        if (side.getNumChannels() > 0)
        {
            block.sideL = side.getReadPointer (0);
            block.sideR = side.getReadPointer (side.getNumChannels() > 1 ? 1 : 0);
        }
    }
    block.numSamples = n;
    block.host = qor::readHostTransport (getPlayHead());
    block.params = qor::readBlockParams (params);
    engine.process (block);
}

void QORProcessor::timerCallback()
{
    flushEvtLog();
    {
        const juce::ScopedLock sl (clips.lock());
        // A new capture first, so its played form (reverse, trim) is built
        // before the audio thread ever sees it.
        clips.adoptCapture (engine.capture(), reversed());
        rebuildBasisIfNeeded();
        // Only this thread arms REC, and the audio thread starts a capture
        // only while armed: disarmed, idle and not in the middle of deciding
        // to start one, the buffer is nobody's.
        auto& capture = engine.capture();
        // (Read in this order: a start decided after the flag is read sees REC
        // off; one finished before it shows in the state.)
        if (capture.hasCapture() && armed.load() == 0 && ! capture.startingCapture.load()
            && capture.captureState.load() == qor::CaptureState::idle)
            capture.releaseCapture();
        clips.staleStep();
    }
    clips.releaseRetired();
    maybeStartExportRender();
}

void QORProcessor::flushEvtLog()
{
    evtLog.flush (qor::eventLogFile());
}

//==============================================================================
bool QORProcessor::loadClipFile (const juce::File& file)
{
    juce::AudioBuffer<float> audio;
    double fileRate = 0.0;
    if (! qor::readClipFile (file, clips.sampleRate(), audio, fileRate))
        return false;
    loadClipBuffer (std::move (audio), fileRate);
    return true;
}

void QORProcessor::loadClipBuffer (juce::AudioBuffer<float>&& buffer, double sourceRate)
{
    clips.loadBuffer (std::move (buffer), sourceRate, reversed());
}

void QORProcessor::forgetClip()
{
    clips.forget();
}

void QORProcessor::armRelearn()
{
    const juce::ScopedLock sl (clips.lock());
    clips.forget();
    // The capture buffer comes first: the audio thread may capture as soon
    // as it sees REC armed. Before the first prepareToPlay it comes there.
    auto& capture = engine.capture();
    if (engine.isPrepared() && ! capture.hasCapture())
        capture.allocateCapture (engine.sampleRate());
    armed.store (1);
}

void QORProcessor::toggleRec()
{
    if (armed.load() == 1)
        armed.store (0);
    else
        armRelearn();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QORProcessor();
}
