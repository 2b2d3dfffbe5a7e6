// qor-validate: the checks plug-in validators run, on the built VST3 loaded
// through the framework's VST3 hosting, and a soak of the engine in-process.
//   qor-validate PATH.vst3 [--strictness 1..10] [--seed N] [--in-process]
#include "validate/Checks.h"

#include "plugin/PluginProcessor.h"

#include <iostream>

namespace
{
// Printed whole by --help to stdout, and after any argument error to stderr.
constexpr const char* kUsage =
    "usage: qor-validate PATH.vst3 [--strictness 1..10] [--seed N] [--in-process] [--editor-only]\n"
    "Loads the built plug-in through VST3 hosting and runs the checks a plug-in validator\n"
    "runs; --in-process also soaks the engine in this process with the editor's actions.\n"
    "With a display, the editor is opened and closed 50 times in a window while audio runs;\n"
    "--editor-only runs just that (and fails without a display).\n"
    "Exit codes: 0 every check passed, 1 a check failed or the plug-in did not load, 2 bad arguments.\n";

// Returns 2 so every argument error can end main with return usage (...).
int usage (const juce::String& problem)
{
    std::cerr << "qor-validate: " << problem << "\n" << kUsage;
    return 2;
}

// Takes the first plug-in description found in the file and builds it at 48 kHz with 512-sample
// blocks; on failure it returns null with error filled in.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& path, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, path.getFullPathName());
    if (types.isEmpty())
    {
        error = path.getFullPathName() + " is not a VST3 plug-in that can be loaded";
        return nullptr;
    }
    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}
} // namespace

int main (int argc, char* argv[])
{
    // Sets up the message manager that the editor windows and message pumping rely on for the
    // whole run.
    juce::ScopedJuceInitialiser_GUI juceSystem;
    qorvalidate::Options options;
    juce::File plugin;
    bool inProcess = false, editorOnly = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        if (a == "-h" || a == "--help")
        {
            std::cout << kUsage;
            return 0;
        }
        // If --strictness is the last argument, this branch is skipped and the later startsWith
        // ("-") test reports it as an unknown option; --seed behaves the same.
        if (a == "--strictness" && i + 1 < argc)
        {
            const juce::String v (argv[++i]);
            options.strictness = v.getIntValue();
            // The value is parsed first and then checked: "5x" fails containsOnly, and "0" or "11"
            // fail the range, each exiting with 2.
            if (! v.containsOnly ("0123456789") || options.strictness < 1 || options.strictness > 10)
                return usage ("--strictness takes 1 to 10, not '" + v + "'");
        }
        else if (a == "--seed" && i + 1 < argc)
        {
            const juce::String v (argv[++i]);
            if (v.isEmpty() || ! v.containsOnly ("0123456789"))
                return usage ("--seed takes a whole number, not '" + v + "'");
            // Only digits reach here, so the seed is never negative.
            options.seed = v.getLargeIntValue();
        }
        else if (a == "--in-process")
            inProcess = true;
        else if (a == "--editor-only")
            editorOnly = true;
        else if (a.startsWith ("-"))
            return usage ("unknown option " + a);
        else if (plugin == juce::File())
            plugin = juce::File::getCurrentWorkingDirectory().getChildFile (a);
        else
            return usage ("unexpected argument " + a);
    }
    // The first argument not starting with '-' becomes the plug-in, resolved against the working
    // directory; a second one is rejected above.
    if (plugin == juce::File())
        return usage ("no plug-in given");

    juce::String error;
    auto instance = load (plugin, error);
    if (instance == nullptr)
    {
        std::cerr << "qor-validate: " << error << std::endl;
        // A plug-in that will not load exits with 1, like a failed check, not 2.
        return 1;
    }

    qorvalidate::Report report;
    auto& p = *instance;
    if (editorOnly)
    {
        if (! qorvalidate::haveDisplay())
        {
            std::cerr << "qor-validate: --editor-only needs a display (run it under xvfb-run)" << std::endl;
            return 1;
        }
        // Opens and closes the editor 50 times; no other check runs in this mode.
        qorvalidate::checkEditorWindows (p, report, options, 50);
        instance.reset();
        std::cout << (report.total() - report.failed()) << " passed, " << report.failed() << " failed" << std::endl;
        return report.failed() == 0 ? 0 : 1;
    }
    // All these checks share the one loaded instance, in this order.
    qorvalidate::checkInfo (p, report);
    qorvalidate::checkParameters (p, report);
    qorvalidate::checkState (p, report, options);
    qorvalidate::checkLayouts (p, report);
    qorvalidate::checkProcessing (p, report, options);
    qorvalidate::checkAutomation (p, report, options);
    qorvalidate::checkRateChange (p, report);
    qorvalidate::checkParameterRace (p, report, options);
    {
        // Through the VST3 interface (the framework's wrapper included) and
        // the engine the wrapper runs, on its own.
        qorvalidate::checkAllocations (p, report, "through the VST3 interface");
        // A separate engine built directly, so allocations can be compared with and without the
        // VST3 wrapper.
        QORProcessor engine;
        qorvalidate::checkAllocations (engine, report, "the engine the plug-in runs");
    }
    qorvalidate::checkTransportSoak (p, report, options);
    if (qorvalidate::haveDisplay())
        qorvalidate::checkEditorWindows (p, report, options, 50);
    else
        std::cout << "SKIP  the editor in a window: no display" << std::endl;
    // The loaded plug-in is destroyed before the in-process soak, which builds its own
    // QORProcessor.
    instance.reset();
    if (inProcess)
        qorvalidate::checkInProcessSoak (report, options);

    std::cout << (report.total() - report.failed()) << " passed, " << report.failed() << " failed" << std::endl;
    // Exits 0 only when no check failed; the summary counts passes as total minus failures.
    return report.failed() == 0 ? 0 : 1;
}
