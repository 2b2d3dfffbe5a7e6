// qor-shot-compare: finds a picture (a PNG the editor was painted into) on a
// screen dump (xwd) and says how far the pixels there differ.
//   qor-shot-compare SCREEN.xwd PICTURE.png [--max-share S]
#include "shot/ShotMatch.h"

#include <iostream>

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceSystem;
    // Accepts exactly two paths, or two paths followed by --max-share and a value; anything else
    // prints the usage and exits with 2.
    if (argc != 3 && ! (argc == 5 && juce::String (argv[3]) == "--max-share"))
    {
        std::cerr << "usage: qor-shot-compare SCREEN.xwd PICTURE.png [--max-share S]\n"
                     "Exit codes: 0 found within tolerance, 1 not found or too different, 2 bad arguments or files.\n";
        return 2;
    }
    // By default, up to 2 % of pixels may differ. A value that does not parse as a number reads as
    // 0, which passes only when no pixel differs by more than 24.
    const double maxShare = argc == 5 ? juce::String (argv[4]).getDoubleValue() : 0.02;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::MemoryBlock dump;
    // Relative paths resolve against the working directory, while getChildFile takes absolute
    // paths as they are.
    if (! cwd.getChildFile (argv[1]).loadFileAsData (dump))
    {
        std::cerr << "qor-shot-compare: cannot read " << argv[1] << "\n";
        return 2;
    }
    juce::String error;
    const auto screen = qor::readXwd (dump, error);
    if (! screen.isValid())
    {
        std::cerr << "qor-shot-compare: " << argv[1] << ": " << error << "\n";
        return 2;
    }
    const auto picture = juce::ImageFileFormat::loadFrom (cwd.getChildFile (argv[2]));
    if (! picture.isValid())
    {
        std::cerr << "qor-shot-compare: cannot read " << argv[2] << " as an image\n";
        return 2;
    }
    const auto match = qor::locateOnScreen (screen, picture);
    std::cout << "best match at " << match.at.x << "," << match.at.y << ": mean difference "
              << juce::String (match.meanDifference, 2) << " of 255, " << juce::String (100.0 * match.differingShare, 2)
              << " % of pixels more than 24 apart" << std::endl;
    // Only the share of differing pixels decides the exit code; the mean difference is printed for
    // information.
    return match.differingShare <= maxShare ? 0 : 1;
}
