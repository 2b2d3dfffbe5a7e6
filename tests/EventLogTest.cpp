/*
 * Tests a bounded event log and the events the engine writes to it. A helper first checks the
 * time-of-day text the framework produces. A temporary-file fixture then checks four things: the
 * CRLF line format that `flush` writes, the lifetime cap of 256 records, that a flush with nothing
 * new creates or changes no file, and that appends from two threads each get their own record. The
 * last test runs a learn pass through the harness and reads back the sequence of records: prepare,
 * start, blocks, capture, and an adoption that appears only after a timer tick.
 */
#include "engine/EventLog.h"
#include "support/LearnHarness.h"


namespace
{
// "h:mm:ss" or "hh:mm:ss": what juce::Time::toString (false, true, true, true)
// gives at any time of day.
bool isFrameworkTimeOfDay (const juce::String& t)
{
    // The empty quote-character argument turns quoting off, so the string is split only at colons.
    juce::StringArray parts;
    parts.addTokens (t, ":", "");
    // Exactly three parts and only digits and colons, so signs, spaces, "1:2" and "1:2:3:4" are
    // all refused here.
    if (parts.size() != 3 || ! t.containsOnly ("0123456789:"))
        return false;
    // The hour may have one or two digits, but minutes and seconds need exactly two. For example,
    // "9:05:09" passes and "1:2:03" fails on its one-digit minute.
    return parts[0].length() >= 1 && parts[0].length() <= 2 && parts[0].getIntValue() < 24
           && parts[1].length() == 2 && parts[1].getIntValue() < 60
           && parts[2].length() == 2 && parts[2].getIntValue() < 60;
}

TEST (EventLogTimeOfDay, AcceptsTheFrameworksFormatAtEveryHour)
{
    for (int hour = 0; hour < 24; ++hour)
    {
        // The month argument is zero-based and local time is used. Minute 5 and second 9 need
        // leading zeros, and hours 0 to 23 cover both one-digit and two-digit hours.
        const juce::Time t (2026, 0, 15, hour, 5, 9, 0, true);
        EXPECT_TRUE (isFrameworkTimeOfDay (t.toString (false, true, true, true))) << hour;
    }
    // This fails the hour-below-24 check, while the next line fails the two-digit minute check.
    EXPECT_FALSE (isFrameworkTimeOfDay ("24:00:00"));
    EXPECT_FALSE (isFrameworkTimeOfDay ("1:2:03"));
}

class EventLogFile : public ::testing::Test
{
protected:
    juce::TemporaryFile temp { ".log" };
    juce::File file() const { return temp.getFile(); }
    juce::StringArray lines() const
    {
        juce::StringArray l;
        // Splitting on "\n" alone leaves the "\r" at the end of each line, and the expectations
        // below include it.
        l.addTokens (file().loadFileAsString(), "\n", "");
        // This drops the empty token that follows the final newline.
        l.removeEmptyStrings();
        return l;
    }
};

TEST_F (EventLogFile, WritesOneCrLfLinePerRecordInTheFixedFormat)
{
    qor::EventLog log;
    log.append (qor::evtStart, 96000, 1, 0, 0);
    // Values not passed are written as 0, as the "c=0 d=0" expected below shows.
    log.append (qor::evtCapDone, 12345, 1);
    // A kind with no name prints as "?" and is not padded to the ten-character width that START
    // and CAPDONE get.
    log.append (42, -7);
    log.flush (file());

    const auto text = file().loadFileAsString();
    // Once every CRLF pair is removed, a lone '\n' could only come from a line that did not end in
    // CRLF.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
    const auto l = lines();
    ASSERT_EQ (l.size(), 3);
    // The time of day as the framework writes it (24-hour, seconds, the hour
    // without a leading zero before 10:00), then two spaces, the padded name
    // and the values.
    const auto time = l[0].upToFirstOccurrenceOf ("  ", false, false);
    EXPECT_TRUE (isFrameworkTimeOfDay (time)) << l[0];
    // Cutting off the time prefix leaves the fixed remainder, which can then be compared exactly.
    EXPECT_EQ (l[0].fromFirstOccurrenceOf (time, false, false), "  START     a=96000 b=1 c=0 d=0\r");
    EXPECT_TRUE (l[1].endsWith ("  CAPDONE   a=12345 b=1 c=0 d=0\r"));
    EXPECT_TRUE (l[2].endsWith ("  ?  a=-7 b=0 c=0 d=0\r"));
}

TEST_F (EventLogFile, KeepsAtMost256RecordsOverItsLife)
{
    qor::EventLog log;
    // The log keeps the first 256 records (a = 0 to 255) and drops later appends, so the last line
    // holds a=255. The trailing space in "a=255 " rules out longer numbers.
    for (int i = 0; i < 300; ++i)
        log.append (qor::evtBlock, i);
    EXPECT_EQ (log.count(), 256);
    log.flush (file());
    const auto l = lines();
    ASSERT_EQ (l.size(), 256);
    EXPECT_TRUE (l[255].contains ("a=255 "));
    // The count is already at the cap, so this record is dropped and the rewritten file still has
    // 256 lines.
    log.append (qor::evtBlock, 999);
    log.flush (file());
    EXPECT_EQ (lines().size(), 256);
}

TEST_F (EventLogFile, ATickWithoutNewRecordsOpensNothing)
{
    // The file is deleted so the test can see whether an empty flush creates it.
    file().deleteFile();
    qor::EventLog log;
    log.flush (file());
    EXPECT_FALSE (file().exists());

    log.append (qor::evtPrepare, 48000);
    log.flush (file());
    const auto size = file().getSize();
    // Nothing new was appended, so this flush leaves the size unchanged, and `flushed` still
    // counts the one record written.
    log.flush (file());
    EXPECT_EQ (file().getSize(), size);
    EXPECT_EQ (log.flushed(), 1);
}

TEST_F (EventLogFile, AppendsFromTwoThreadsNeverShareASlot)
{
    qor::EventLog log;
    // Runs concurrently with the loop below. If two appends landed in the same record, one kind
    // would end up with fewer than 100 records.
    std::thread other ([&] { for (int i = 0; i < 100; ++i) log.append (qor::evtBlock, 1000 + i); });
    for (int i = 0; i < 100; ++i)
        log.append (qor::evtSeed, i);
    other.join();
    ASSERT_EQ (log.count(), 200);
    int blocks = 0, seeds = 0;
    for (int i = 0; i < 200; ++i)
    {
        const auto r = log.record (i);
        blocks += r.kind == qor::evtBlock;
        seeds += r.kind == qor::evtSeed;
    }
    EXPECT_EQ (blocks, 100);
    EXPECT_EQ (seeds, 100);
}

class EngineEvents : public qortest::LearnHarness {};

TEST_F (EngineEvents, PrepareStartBlocksCaptureAndAdoptAreRecorded)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.armRelearn();
    // Playback starts at sample 24000, which becomes the start record's a.
    playSection (24000, 144000);
    const auto& log = proc.eventLog();
    EXPECT_EQ (log.record (0).kind, qor::evtPrepare);
    EXPECT_EQ (log.record (0).a, 48000);
    EXPECT_EQ (log.record (1).kind, qor::evtStart);
    EXPECT_EQ (log.record (1).a, 24000);
    EXPECT_EQ (log.record (1).b, 1);
    for (int i = 2; i < 6; ++i)
    {
        EXPECT_EQ (log.record (i).kind, qor::evtBlock);
        // Each block record's a is the block's start position, stepping by 256: record 2 has
        // 24000, record 3 has 24256, and record 5 has 24768.
        EXPECT_EQ (log.record (i).a, 24000 + 256 * (i - 2));
        EXPECT_EQ (log.record (i).c, -1);
    }
    EXPECT_EQ (log.record (6).kind, qor::evtCapStart);
    EXPECT_TRUE (log.contains (qor::evtCapDone));
    EXPECT_FALSE (log.contains (qor::evtAdopt));
    proc.timerCallback();   // records the adoption after its flush
    EXPECT_TRUE (log.contains (qor::evtAdopt));
    const int flushedBefore = log.flushed();
    proc.timerCallback();   // and writes it on the next tick
    EXPECT_EQ (log.flushed(), flushedBefore + 1);
    // After the second tick, every record appended so far has been written.
    EXPECT_EQ (log.flushed(), log.count());
}
} // namespace
