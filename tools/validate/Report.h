#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <iostream>

namespace qorvalidate
{
// Runs named checks, prints one PASS/FAIL line for each and remembers
// whether any failed.
class Report
{
public:
    // The check returns an empty string when it passed, else the reason.
    void run (const juce::String& name, const std::function<juce::String()>& check)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        juce::String reason;
        try
        {
            reason = check();
        }
        catch (const std::exception& e)
        {
            reason = juce::String ("exception: ") + e.what();
        }
        const auto ms = juce::Time::getMillisecondCounterHiRes() - started;
        if (reason.isEmpty())
            std::cout << "PASS  " << name << "  (" << juce::String (ms / 1000.0, 2) << " s)" << std::endl;
        else
        {
            std::cout << "FAIL  " << name << ": " << reason << std::endl;
            ++failures;
        }
        ++checks;
    }

    int failed() const noexcept { return failures; }
    int total() const noexcept { return checks; }

private:
    int failures = 0, checks = 0;
};
} // namespace qorvalidate
