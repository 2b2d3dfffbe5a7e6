#include "export/ExportJob.h"

namespace qor
{
void ExportSlot::publish (std::shared_ptr<ExportResult> result)
{
    std::atomic_store (&finished, std::shared_ptr<const ExportResult> (std::move (result)));
}

std::shared_ptr<const ExportResult> ExportSlot::latest() const
{
    return std::atomic_load (&finished);
}

ExportJob::ExportJob (HitPtr c, const ExportSettings& s, std::unique_ptr<LaneSnapshot> l, int gen,
                      std::shared_ptr<std::atomic<bool>> a, ExportSlot& target)
    : juce::ThreadPoolJob ("QO-R export"), clip (std::move (c)), settings (s), lanes (std::move (l)),
      generation (gen), alive (std::move (a)), slot (target)
{
}

juce::ThreadPoolJob::JobStatus ExportJob::runJob()
{
    if (! alive->load() || shouldExit())
        return jobHasFinished;
    try
    {
        auto result = std::make_shared<ExportResult>();
        result->audio = renderExport (*clip, settings, *lanes, alive.get());
        result->sampleRate = settings.sampleRate;
        result->generation = generation;
        if (alive->load() && ! shouldExit())
            slot.publish (std::move (result));
    }
    catch (const std::bad_alloc&)
    {
        // Not enough memory for this render: no export, nothing else lost.
    }
    return jobHasFinished;
}
} // namespace qor
