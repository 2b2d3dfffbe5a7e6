/*
 * Decodes an X window dump into a JUCE RGB image and finds where a smaller picture best lines up
 * on it. readXwd checks the header's version, pixel format and sizes before copying any pixel,
 * then reads each pixel in the dump's own byte order and splits it into channels with the header's
 * colour masks. locateOnScreen first scores every placement using 600 pseudo-random picture pixels
 * and abandons a placement as soon as its running sum reaches the best so far. It then compares
 * every pixel at the winning placement to give the mean difference and the share of pixels more
 * than 24 apart in any channel.
 */
#include "shot/ShotMatch.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace qor
{
namespace
{
// Reads the four bytes at p as one 32-bit value, big-endian when msbFirst and little-endian
// otherwise; the caller must make sure four bytes are readable.
uint32_t word (const uint8_t* p, bool msbFirst)
{
    return msbFirst ? (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3]
                    : (uint32_t) p[3] << 24 | (uint32_t) p[2] << 16 | (uint32_t) p[1] << 8 | p[0];
}

// Counts trailing zero bits so a masked channel can be shifted down to bit 0; e.g. mask 0x00FF0000
// gives 16, and a zero mask gives 0.
int shiftOf (uint32_t mask)
{
    int s = 0;
    while (mask != 0 && (mask & 1u) == 0)
    {
        mask >>= 1;
        ++s;
    }
    return s;
}
} // namespace

juce::Image readXwd (const juce::MemoryBlock& data, juce::String& error)
{
    const auto* bytes = static_cast<const uint8_t*> (data.getData());
    const size_t size = data.getSize();
    // 100 bytes covers every header word read below; word 19 ends at byte 80.
    if (size < 100)
    {
        error = "too short for a window dump";
        return {};
    }
    // The header is written in the dumping machine's order; its version field tells which.
    const bool msbFirst = word (bytes + 4, true) == 7;
    // Header word i sits at byte offset 4 * i and is read in the byte order just detected.
    auto field = [&] (int i) { return word (bytes + 4 * i, msbFirst); };
    const uint32_t headerSize = field (0), width = field (4), height = field (5), byteOrder = field (7),
                   bitsPerPixel = field (11), bytesPerLine = field (12), redMask = field (14), greenMask = field (15),
                   blueMask = field (16), colours = field (19);
    // Word 1 must be 7, the version, and word 2 must be 2, the layout the error message calls
    // ZPixmap.
    if (field (1) != 7 || field (2) != 2)
    {
        error = "not a version 7 ZPixmap window dump";
        return {};
    }
    // Only 24- and 32-bit pixels are decoded, and each side is capped at 16384, so width * 4 and x
    // * step stay far below 32-bit overflow.
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 16384 || height > 16384)
    {
        error = "unsupported dump: " + juce::String (width) + " x " + juce::String (height) + " at "
                + juce::String (bitsPerPixel) + " bits";
        return {};
    }
    // Pixels start after the header and a colour map of 12 bytes per entry; the sums are 64-bit so
    // large header values cannot wrap.
    const uint64_t start = (uint64_t) headerSize + (uint64_t) colours * 12u;
    // Each row must hold width whole pixels and all rows must fit in the data; e.g. a 1920-wide
    // 32-bit dump needs at least 7680 bytes per line.
    if (bytesPerLine < width * (bitsPerPixel / 8) || start + (uint64_t) bytesPerLine * height > size)
    {
        error = "the dump is shorter than its header says";
        return {};
    }
    juce::Image image (juce::Image::RGB, (int) width, (int) height, false);
    juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    const int rs = shiftOf (redMask), gs = shiftOf (greenMask), bs = shiftOf (blueMask);
    const int step = (int) bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = bytes + start + (uint64_t) y * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = row + x * (uint32_t) step;
            // A byte-order field of 1 means most significant byte first; 24-bit pixels are
            // assembled from three bytes in that same order.
            const uint32_t v = step == 4 ? word (p, byteOrder == 1)
                                         : (byteOrder == 1 ? (uint32_t) p[0] << 16 | (uint32_t) p[1] << 8 | p[2]
                                                           : (uint32_t) p[2] << 16 | (uint32_t) p[1] << 8 | p[0]);
            out.setPixelColour ((int) x, (int) y, juce::Colour ((uint8_t) ((v & redMask) >> rs), (uint8_t) ((v & greenMask) >> gs),
                                                                (uint8_t) ((v & blueMask) >> bs)));
        }
    }
    return image;
}

ShotMatch locateOnScreen (const juce::Image& screen, const juce::Image& picture)
{
    ShotMatch best;
    // A picture larger than the screen in either direction returns the default match: position
    // 0,0, mean 255 and share 1, which main treats as too different.
    const int maxX = screen.getWidth() - picture.getWidth(), maxY = screen.getHeight() - picture.getHeight();
    if (maxX < 0 || maxY < 0)
        return best;

    const juce::Image::BitmapData s (screen, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData p (picture, juce::Image::BitmapData::readOnly);
    // Sum of absolute channel differences, from 0 to 765.
    auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };

    // Sampled pixels of the picture, on a grid, for the coarse search.
    std::vector<std::pair<juce::Point<int>, juce::Colour>> samples;
    // The fixed seed gives a picture of a given size the same sample points on every run, so
    // results repeat.
    juce::Random rng (1);
    for (int i = 0; i < 600; ++i)
    {
        const juce::Point<int> at (rng.nextInt (picture.getWidth()), rng.nextInt (picture.getHeight()));
        samples.emplace_back (at, p.getPixelColour (at.x, at.y));
    }
    long bestScore = std::numeric_limits<long>::max();
    // Every placement is tried. A sum can only grow, so sampling stops once it reaches the best
    // score, and ties keep the first placement in row-major order.
    for (int y = 0; y <= maxY; ++y)
        for (int x = 0; x <= maxX; ++x)
        {
            long score = 0;
            for (const auto& [at, colour] : samples)
            {
                score += distance (s.getPixelColour (x + at.x, y + at.y), colour);
                if (score >= bestScore)
                    break;
            }
            if (score < bestScore)
            {
                bestScore = score;
                best.at = { x, y };
            }
        }

    double total = 0.0;
    long differing = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto a = s.getPixelColour (best.at.x + x, best.at.y + y), b = p.getPixelColour (x, y);
            total += distance (a, b);
            // A pixel counts once if any single channel differs by more than 24.
            differing += std::abs (a.getRed() - b.getRed()) > 24 || std::abs (a.getGreen() - b.getGreen()) > 24
                                 || std::abs (a.getBlue() - b.getBlue()) > 24 ? 1 : 0;
        }
    const double pixels = (double) picture.getWidth() * picture.getHeight();
    // Dividing by three channels scales the result to 0 ... 255; e.g. a 10 x 10 picture with a
    // total of 1500 gives 1500 / 300 = 5.
    best.meanDifference = total / (3.0 * pixels);
    best.differingShare = (double) differing / pixels;
    return best;
}
} // namespace qor
