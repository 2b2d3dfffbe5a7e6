/*
 * Fills a fixed record table without locks and writes its records out as text lines. append claims
 * a slot index with one fetch_add and then marks the slot ready with a release store. flush runs
 * on the timer and walks forward from the last flushed index with acquire loads. It stops at the
 * first slot not yet ready, so lines reach the file in slot order.
 */
#include "engine/EventLog.h"

namespace qor
{
namespace
{
const char* kindName (int kind)
{
    static const char* const names[] = { "PREPARE ", "START   ", "BLOCK   ", "CAPSTART", "CAPDONE ",
                                         "ADOPT   ", "STALE   ", "SEED    ", "WETFIRST" };
    return kind >= 0 && kind < 9 ? names[kind] : "?";
}
} // namespace

juce::File eventLogFile()
{
    return juce::File ("/tmp/qor_debug.log");
}

void EventLog::append (int kind, int64_t a, int64_t b, int64_t c, int64_t d) noexcept
{
    // The plain load keeps the counter from climbing further once the table is full, and the check
    // after fetch_add catches writers that raced past it.
    if (evtClaimed.load() >= capacity)
        return;
    const int slot = evtClaimed.fetch_add (1);
    if (slot >= capacity)
        return;
    evtLog[(size_t) slot].rec = { kind, a, b, c, d };
    evtLog[(size_t) slot].ready.store (true, std::memory_order_release);
}

int EventLog::count() const noexcept
{
    const int claimed = evtClaimed.load();
    return claimed < capacity ? claimed : capacity;
}

juce::String EventLog::formatLine (const juce::String& timeOfDay, const EvtRec& r)
{
    return timeOfDay + "  " + kindName (r.kind) + "  a=" + juce::String (r.a) + " b=" + juce::String (r.b)
           + " c=" + juce::String (r.c) + " d=" + juce::String (r.d);
}

void EventLog::flush (const juce::File& file)
{
    const int available = count();
    if (evtFlushed >= available)
        return;

    const auto now = juce::Time::getCurrentTime().toString (false, true, true, true);
    juce::String text;
    // A slot that is claimed but not yet ready ends this flush, and it and every later slot wait
    // for the next one.
    while (evtFlushed < available && evtLog[(size_t) evtFlushed].ready.load (std::memory_order_acquire))
        text << formatLine (now, evtLog[(size_t) evtFlushed++].rec) << "\r\n";

    if (text.isEmpty())
        return;
    juce::FileOutputStream out (file);   // appends
    if (out.openedOk())
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace qor
