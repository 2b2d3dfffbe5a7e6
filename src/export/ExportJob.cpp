/*
 * Runs one export on a thread pool and hands its result to the slot. The constructor and
 * destructor count the job in the slot's running total, so the total covers queued jobs as well as
 * the running one. runJob renders, drops the output if the owner has gone or the pool asks it to
 * stop, writes a file when a folder is set, and publishes.
 */
#include "export/ExportJob.h"

#include "export/ExportFile.h"

namespace qor
{
void ExportSlot::publish (std::shared_ptr<ExportResult> result)
{
    // Readers holding an earlier result keep it alive; publishing only swaps the pointer.
    std::atomic_store (&finished, std::shared_ptr<const ExportResult> (std::move (result)));
}

std::shared_ptr<const ExportResult> ExportSlot::latest() const
{
    return std::atomic_load (&finished);
}

ExportJob::ExportJob (HitPtr c, const ExportSettings& s, std::unique_ptr<LaneSnapshot> l, int gen,
                      std::shared_ptr<std::atomic<bool>> a, std::shared_ptr<ExportSlot> target, juce::File f)
    : juce::ThreadPoolJob ("QO-R export"), clip (std::move (c)), settings (s), lanes (std::move (l)),
      generation (gen), alive (std::move (a)), slot (std::move (target)), folder (std::move (f))
{
    slot->running.fetch_add (1);
}

ExportJob::~ExportJob()
{
    slot->running.fetch_sub (1);
}

juce::ThreadPoolJob::JobStatus ExportJob::runJob()
{
    if (! alive->load() || shouldExit())
        return jobHasFinished;
    try
    {
        slot->progress.store (0.0f);
        auto result = std::make_shared<ExportResult>();
        result->audio = renderExport (*clip, settings, *lanes, alive.get(), &slot->progress);
        result->sampleRate = settings.sampleRate;
        result->generation = generation;
        // The render stops early once alive is false, so output from a stopped render is
        // incomplete and is not published.
        if (! alive->load() || shouldExit())
            return jobHasFinished;
        // A default File means no folder was given, and the result is published without a file.
        if (folder != juce::File())
        {
            // Files a day old have long been taken by the host.
            removeOldExports (folder, juce::Time::getCurrentTime() - juce::RelativeTime::days (1));
            const auto file = newExportFile (folder, settings);
            if (writeFloatWav (file, result->audio, result->sampleRate))
                result->file = file;
        }
        slot->progress.store (1.0f);
        slot->publish (std::move (result));
    }
    catch (const std::bad_alloc&)
    {
        // Not enough memory for this render: no export, nothing else lost.
    }
    return jobHasFinished;
}
} // namespace qor
