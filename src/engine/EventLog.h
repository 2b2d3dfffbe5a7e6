#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace qor
{
// One diagnostic record.
struct EvtRec
{
    int kind = 0;
    int64_t a = 0, b = 0, c = 0, d = 0;
};

enum EvtKind
{
    evtPrepare = 0, evtStart, evtBlock, evtCapStart, evtCapDone, evtAdopt, evtStale, evtSeed, evtWetFirst
};

// A fixed table of 256 records filled once over an instance's life, from the
// audio thread, prepareToPlay and the timer; only the timer writes the file.
// Writers claim a slot with one atomic increment and mark it ready when it is
// filled, so concurrent appends never share a slot and the flush never reads
// a half-written record.
class EventLog
{
public:
    static constexpr int capacity = 256;

    void append (int kind, int64_t a = 0, int64_t b = 0, int64_t c = 0, int64_t d = 0) noexcept;

    // Appends the lines of the records not yet written to `file` in one
    // write (CR LF ends). Opens nothing when there is nothing new.
    void flush (const juce::File& file);

    int count() const noexcept;   // records stored
    int flushed() const noexcept { return evtFlushed; }
    // A stored record (only once count() includes it and it is ready).
    EvtRec record (int index) const noexcept
    {
        return index >= 0 && index < capacity && evtLog[(size_t) index].ready.load (std::memory_order_acquire)
                   ? evtLog[(size_t) index].rec
                   : EvtRec { -1 };
    }
    bool contains (int kind) const noexcept
    {
        for (int i = 0; i < count(); ++i)
            if (record (i).kind == kind)
                return true;
        return false;
    }

    // One line, without its end: "12:04:09  START     a=96000 b=1 c=0 d=0".
    static juce::String formatLine (const juce::String& timeOfDay, const EvtRec& r);

private:
    struct Slot
    {
        EvtRec rec;
        std::atomic<bool> ready { false };
    };
    std::array<Slot, capacity> evtLog;
    std::atomic<int> evtClaimed { 0 };
    int evtFlushed = 0;   // timer only
};

// The log file of every instance.
juce::File eventLogFile();
} // namespace qor
