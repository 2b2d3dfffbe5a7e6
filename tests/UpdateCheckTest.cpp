// The update check: the version rule, the manifest, and the fetch against a
// manifest served over loopback HTTP; the companion entry's fallbacks.
#include "editor/Companion.h"
#include "editor/UpdateCheck.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace
{
// Serves one canned reply to every request on a loopback port.
class ManifestServer : public juce::Thread
{
public:
    // manifest answers 200 with the given body, notFound answers 404 with a fixed text and ignores
    // the body, and silent accepts the connection and reads the request but never writes a reply.
    enum class Reply { manifest, notFound, silent };

    // Port 0 lets the system pick a free loopback port, which url() reads back through
    // getBoundPort. The thread starts here, so the server is listening before any fetch is made.
    ManifestServer (Reply r, juce::String body) : juce::Thread ("manifest server"), reply (r), text (std::move (body))
    {
        listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~ManifestServer() override
    {
        // The steps run in this order: the exit flag is raised, then the listener is closed so the
        // blocking wait for a connection can return, then the thread gets up to 5 s to end. Held
        // sockets close afterwards, with the member vector.
        signalThreadShouldExit();
        listener.close();
        stopThread (5000);
    }

    juce::URL url() const
    {
        return juce::URL ("http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/center/manifest.json");
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            // A null client means the listener was closed or failed, so the loop ends.
            if (client == nullptr)
                return;
            // The request is drained up to its blank line before any reply is written.
            readRequest (*client);
            if (reply == Reply::silent)
            {
                // Keeping the socket open in `held` leaves the client connected with no answer, so
                // only the client's own time-out ends its wait.
                held.push_back (std::move (client));   // accepted, never answered
                continue;
            }
            const juce::String status = reply == Reply::manifest ? "200 OK" : "404 Not Found";
            const auto body = reply == Reply::manifest ? text : juce::String ("not here");
            // Content-Length counts UTF-8 bytes, not characters. Connection: close means each
            // connection gets one reply.
            const auto response = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
                                  + juce::String (body.getNumBytesAsUTF8()) + "\r\nConnection: close\r\n\r\n" + body;
            client->write (response.toRawUTF8(), (int) response.getNumBytesAsUTF8());
        }
    }

private:
    static void readRequest (juce::StreamingSocket& client)
    {
        juce::String request;
        char buffer[1024];
        // The loop reads until the header terminator appears. waitUntilReady returns 1 only when
        // data is readable, so a 2 s stall or an error also ends it. What was read is discarded.
        while (! request.contains ("\r\n\r\n") && client.waitUntilReady (true, 2000) == 1)
        {
            const int n = client.read (buffer, sizeof (buffer), false);
            if (n <= 0)
                break;
            request += juce::String::fromUTF8 (buffer, n);
        }
    }

    juce::StreamingSocket listener;
    Reply reply;
    juce::String text;
    std::vector<std::unique_ptr<juce::StreamingSocket>> held;
};

// Entries keep the order given, so duplicate ids test which entry wins. Ids and versions are
// inserted unescaped.
juce::String manifestListing (std::initializer_list<std::pair<const char*, const char*>> products)
{
    juce::String json ("{ \"site\": \"x\", \"products\": [");
    juce::StringArray entries;
    for (const auto& [id, version] : products)
        entries.add ("{ \"id\": \"" + juce::String (id) + "\", \"version\": \"" + juce::String (version) + "\" }");
    return json + entries.joinIntoString (", ") + "] }";
}
} // namespace

TEST (UpdateCheck, NewerOnlyWhenTheFoundVersionIsLarger)
{
    struct Case { const char* found; bool newer; };
    const Case cases[] = { { "2.10.0", false }, { "2.10.1", true }, { "2.11", true },    { "3", true },
                           { "2.9.9", false },  { "2.10", false },  { "2.10.0.1", true }, { " 2.10.2 ", true },
                           { "", false },       { "two", false } };
    for (const auto& c : cases)
        EXPECT_EQ (qor::isNewerVersion ("2.10.0", c.found), c.newer) << "'" << c.found << "'";
}

TEST (UpdateCheck, ReadsThisProductsVersionFromTheManifest)
{
    EXPECT_EQ (qor::manifestVersion (manifestListing ({ { "other", "9.0" }, { "qo-r", "2.11.0" } })), "2.11.0");
    // When the product appears twice, the later entry is taken even though its version is lower.
    EXPECT_EQ (qor::manifestVersion (manifestListing ({ { "qo-r", "2.11.0" }, { "qo-r", "2.10.0" } })), "2.10.0")
        << "the last entry wins";
    EXPECT_EQ (qor::manifestVersion (manifestListing ({ { "other", "9.0" } })), "");
    // A products value that is an object rather than an array yields empty, as do unparseable and
    // empty text.
    EXPECT_EQ (qor::manifestVersion ("{ \"products\": { \"id\": \"qo-r\" } }"), "");
    EXPECT_EQ (qor::manifestVersion ("not json at all {"), "");
    EXPECT_EQ (qor::manifestVersion (""), "");
    // The manifest path is appended to the site without doubling its trailing slash.
    EXPECT_EQ (qor::manifestUrl ("https://example.test/").toString (false), "https://example.test/center/manifest.json");
}

TEST (UpdateCheck, FetchesTheManifestAndAnswersOnlyForANewerVersion)
{
    struct Case { ManifestServer::Reply reply; juce::String body; juce::String expected; };
    // In the third case the later 2.9.0 entry wins, so 2.11.0 is never reported. In the 404 case
    // the server sends its own text instead of the body, so 9.0 never reaches the client.
    const Case cases[] = {
        { ManifestServer::Reply::manifest, manifestListing ({ { "qo-r", "2.11.0" } }), "2.11.0" },
        { ManifestServer::Reply::manifest, manifestListing ({ { "qo-r", "2.10.0" } }), "" },
        { ManifestServer::Reply::manifest, manifestListing ({ { "qo-r", "2.11.0" }, { "qo-r", "2.9.0" } }), "" },
        { ManifestServer::Reply::manifest, "{ broken", "" },
        { ManifestServer::Reply::notFound, manifestListing ({ { "qo-r", "9.0" } }), "" },
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh server on its own port, destroyed at the end of the iteration.
        ManifestServer server (c.reply, c.body);
        EXPECT_EQ (qor::fetchNewerVersion (server.url(), "2.10.0"), c.expected) << c.body;
    }
}

TEST (UpdateCheck, GivesUpSilentlyOnAServerThatNeverAnswersOrIsNotThere)
{
    {
        ManifestServer server (ManifestServer::Reply::silent, {});
        const auto started = juce::Time::getMillisecondCounterHiRes();
        // The third argument bounds the wait at 1000 ms. The 20 s limit only proves the call
        // returns instead of hanging on the silent server.
        EXPECT_EQ (qor::fetchNewerVersion (server.url(), "2.10.0", 1000), "");
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 20000.0) << "the time-out ends the wait";
    }
    juce::URL closed;
    {
        // Leaving this scope destroys the server, so the URL points at a port with nothing
        // listening.
        ManifestServer gone (ManifestServer::Reply::notFound, {});
        closed = gone.url();
    }
    EXPECT_EQ (qor::fetchNewerVersion (closed, "2.10.0"), "");
}

// The answer comes back on the message thread, and only to an editor that
// is still there.
TEST (UpdateCheck, DeliversOnTheMessageThreadAndDropsTheAnswerForAClosedEditor)
{
    // 99.0 is used so the answer is taken as newer.
    ManifestServer server (ManifestServer::Reply::manifest, manifestListing ({ { "qo-r", "99.0" } }));
    auto open = std::make_unique<juce::Component>();
    auto closed = std::make_unique<juce::Component>();
    juce::String delivered;
    bool deliveredOnMessageThread = false;
    int toClosed = 0;
    // A SafePointer turns null when its component is deleted. Each lambda captures its own by
    // value, so the test inside sees whether that editor still exists when the answer is
    // delivered.
    juce::Component::SafePointer<juce::Component> openRef (open.get()), closedRef (closed.get());
    qor::startUpdateCheck (server.url(), [&, openRef] (const juce::String& v)
    {
        if (openRef != nullptr)
        {
            delivered = v;
            deliveredOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
    });
    qor::startUpdateCheck (server.url(), [&, closedRef] (const juce::String&)
    {
        if (closedRef != nullptr)
            ++toClosed;
    });
    // The closed editor is deleted before the message loop runs. Any answer to it therefore
    // arrives after deletion, since the test expects delivery on the message thread.
    closed.reset();
    // The loop pumps messages for at most 200 × 50 ms = 10 s, stopping early once the open
    // editor's answer has arrived.
    for (int i = 0; i < 200 && delivered.isEmpty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The extra 200 ms gives the second answer time to arrive, so toClosed staying 0 means the
    // answer was dropped rather than merely late.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (delivered, "99.0");
    EXPECT_TRUE (deliveredOnMessageThread);
    EXPECT_EQ (toClosed, 0);
}

TEST (Companion, LaunchesTheBundleOrFallsBackToTheSite)
{
    // createTempFile yields an unused path, which the next line turns into a folder.
    const auto folder = juce::File::createTempFile ("apps");
    folder.createDirectory();
    juce::StringArray calls;
    qor::CompanionLauncher launcher;
    bool launchWorks = true;
    launcher.launchApp = [&] (const juce::File& f) { calls.add ("app " + f.getFileName()); return launchWorks; };
    launcher.openInBrowser = [&] (const juce::URL& u) { calls.add ("site " + u.toString (false)); return true; };

    // With no bundle in the folder only the site is opened. Next, a bundle directory is launched.
    // Then a failing launch falls back to the site. Last, a failing launch with an empty site
    // opens nothing, which matches the five logged calls.
    EXPECT_EQ (qor::openCompanion (launcher, "https://example.test", { folder }), qor::CompanionOpened::website);
    folder.getChildFile ("Brightfen Center.app").createDirectory();
    EXPECT_EQ (qor::openCompanion (launcher, "https://example.test", { folder }), qor::CompanionOpened::application);
    launchWorks = false;
    EXPECT_EQ (qor::openCompanion (launcher, "https://example.test", { folder }), qor::CompanionOpened::website);
    EXPECT_EQ (qor::openCompanion (launcher, "", { folder }), qor::CompanionOpened::nothing);
    EXPECT_EQ (calls.joinIntoString ("|"),
               "site https://example.test|app Brightfen Center.app|app Brightfen Center.app|site https://example.test|app Brightfen Center.app");
    folder.deleteRecursively();
}
