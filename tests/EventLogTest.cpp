#include "engine/EventLog.h"
#include "support/LearnHarness.h"


namespace
{
class EventLogFile : public ::testing::Test
{
protected:
    juce::TemporaryFile temp { ".log" };
    juce::File file() const { return temp.getFile(); }
    juce::StringArray lines() const
    {
        juce::StringArray l;
        l.addTokens (file().loadFileAsString(), "\n", "");
        l.removeEmptyStrings();
        return l;
    }
};

TEST_F (EventLogFile, WritesOneCrLfLinePerRecordInTheFixedFormat)
{
    qor::EventLog log;
    log.append (qor::evtStart, 96000, 1, 0, 0);
    log.append (qor::evtCapDone, 12345, 1);
    log.append (42, -7);
    log.flush (file());

    const auto text = file().loadFileAsString();
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
    const auto l = lines();
    ASSERT_EQ (l.size(), 3);
    // "hh:mm:ss" then two spaces, the padded name and the values.
    const auto time = l[0].substring (0, 8);
    EXPECT_TRUE (time.containsOnly ("0123456789:") && time[2] == ':' && time[5] == ':') << l[0];
    EXPECT_EQ (l[0].substring (8), "  START     a=96000 b=1 c=0 d=0\r");
    EXPECT_TRUE (l[1].endsWith ("  CAPDONE   a=12345 b=1 c=0 d=0\r"));
    EXPECT_TRUE (l[2].endsWith ("  ?  a=-7 b=0 c=0 d=0\r"));
}

TEST_F (EventLogFile, KeepsAtMost256RecordsOverItsLife)
{
    qor::EventLog log;
    for (int i = 0; i < 300; ++i)
        log.append (qor::evtBlock, i);
    EXPECT_EQ (log.count(), 256);
    log.flush (file());
    const auto l = lines();
    ASSERT_EQ (l.size(), 256);
    EXPECT_TRUE (l[255].contains ("a=255 "));
    log.append (qor::evtBlock, 999);
    log.flush (file());
    EXPECT_EQ (lines().size(), 256);
}

TEST_F (EventLogFile, ATickWithoutNewRecordsOpensNothing)
{
    file().deleteFile();
    qor::EventLog log;
    log.flush (file());
    EXPECT_FALSE (file().exists());

    log.append (qor::evtPrepare, 48000);
    log.flush (file());
    const auto size = file().getSize();
    log.flush (file());
    EXPECT_EQ (file().getSize(), size);
    EXPECT_EQ (log.flushed(), 1);
}

TEST_F (EventLogFile, AppendsFromTwoThreadsNeverShareASlot)
{
    qor::EventLog log;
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
    EXPECT_EQ (log.flushed(), log.count());
}
} // namespace
