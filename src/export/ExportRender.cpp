// The export: renderExport on the processor's parameters, and its job on the
// processor's one-thread pool.
#include "plugin/PluginProcessor.h"

#include "export/OfflineRender.h"
#include "plugin/Parameters.h"

namespace
{
bool on (const QORProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load() >= 0.5f; }
float raw (const QORProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }

// Renders one clip off the audio and message threads. It holds its own clip
// reference and the processor's alive flag; it publishes its buffer with an
// atomic swap, so neither side ever waits for the other.
class ExportJob : public juce::ThreadPoolJob
{
public:
    ExportJob (QORProcessor& p, qor::HitPtr c, int m, float sp, float pi, int gen)
        : juce::ThreadPoolJob ("QO-R export"), processor (p), alive (p.aliveFlag), clip (std::move (c)), mode (m),
          speed (sp), pitch (pi), generation (gen)
    {
    }

    JobStatus runJob() override
    {
        if (! alive->load() || shouldExit())
            return jobHasFinished;
        try
        {
            // The render reads the alive flag as it goes: closing the
            // plug-in stops it within one piece of work.
            auto result = std::make_shared<qor::ExportResult>();
            result->audio = processor.renderExport (*clip, mode, speed, pitch, alive.get());
            result->sampleRate = processor.renderRate();
            result->generation = generation;
            if (alive->load() && ! shouldExit())
                processor.publishExport (std::move (result));
        }
        catch (const std::bad_alloc&)
        {
            // Not enough memory for this render: no export, nothing else lost.
        }
        return jobHasFinished;
    }

private:
    QORProcessor& processor;
    std::shared_ptr<std::atomic<bool>> alive;
    qor::HitPtr clip;
    int mode;
    float speed, pitch;
    int generation;
};
} // namespace

double QORProcessor::renderRate() const noexcept
{
    return getSampleRate() > 1000.0 ? getSampleRate() : 48000.0;
}

juce::AudioBuffer<float> QORProcessor::renderExport (const Hit& clip, int mode, float speed, float pitch,
                                                    const std::atomic<bool>* keepGoing)
{
    qor::RenderSettings s;
    s.mode = mode;
    s.speed = speed;
    s.pitch = pitch;
    s.motion = on (*this, "motion");
    s.pitchLaneOn = mode == 0 && on (*this, "plane");
    s.sampleRate = renderRate();
    // One render reads one drawing of each lane, even if the user redraws
    // while it runs.
    qor::LaneRaster motionNow, pitchNow;
    for (size_t k = 0; k < motionNow.size(); ++k)
    {
        motionNow[k].store (motionLane[k].load());
        pitchNow[k].store (pitchLane[k].load());
    }
    s.motionLane = &motionNow;
    s.pitchLane = &pitchNow;
    s.keepGoing = keepGoing;

    auto out = qor::renderClip (clip, s);
    if (clip.length() < 1)
        return out;

    qor::OfflineChainInput chainIn;
    chainIn.chain = qor::readChainSettings (params);
    chainIn.clip = &clip.audio;
    chainIn.clipLength = clip.length();
    chainIn.mix = raw (*this, "mix");
    chainIn.reverse = on (*this, "rev");
    chainIn.input = on (*this, "input");
    const float outDb = raw (*this, "out");
    chainIn.outDb = outDb <= -100.0f ? -1000.0f : outDb;
    chainIn.sampleRate = s.sampleRate;
    chainIn.keepGoing = keepGoing;
    qor::applyOfflineChain (out, chainIn);
    return out;
}

juce::AudioBuffer<float> QORProcessor::renderCurrentClip (int mode, float speed, float pitch)
{
    qor::HitPtr clip;
    {
        const juce::ScopedLock sl (clipLock);
        clip = currentHit != nullptr ? currentHit : basisHit;
    }
    if (clip == nullptr)
        return {};
    return renderExport (*clip, mode, speed, pitch);
}

int QORProcessor::maybeStartExportRender()
{
    const int requested = exportRequest.exchange (0);
    if (requested != 0)
        startExportRender();
    return requested;
}

bool QORProcessor::startExportRender()
{
    qor::HitPtr clip;
    {
        const juce::ScopedLock sl (clipLock);
        clip = currentHit != nullptr ? currentHit : basisHit;
    }
    if (clip == nullptr)
        return false;
    // The settings current now, not when the job gets to run.
    const int mode = qor::choiceIndex (params.mode->load());
    const float speed = params.speed->load();
    const float pitch = params.pitch->load();
    pool.addJob (new ExportJob (*this, std::move (clip), mode, speed, pitch, ++exportsStarted), true);
    return true;
}

void QORProcessor::publishExport (std::shared_ptr<qor::ExportResult> result)
{
    std::atomic_store (&finishedExport, std::shared_ptr<const qor::ExportResult> (std::move (result)));
}

std::shared_ptr<const qor::ExportResult> QORProcessor::latestExport() const
{
    return std::atomic_load (&finishedExport);
}
