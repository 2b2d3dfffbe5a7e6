// Reading screen dumps and finding a picture on them.
#include "shot/ShotMatch.h"

#include <gtest/gtest.h>

namespace
{
// A 32-bit dump as the X server writes it, in the given byte order.
juce::MemoryBlock dumpOf (const juce::Image& image, bool msbFirst)
{
    // The dump is 25 header words followed by one word per pixel, row by row, each word passed
    // through put so that one flag sets the byte order for all of it.
    juce::MemoryOutputStream out;
    auto put = [&] (uint32_t v)
    {
        if (msbFirst)
            out.writeIntBigEndian ((int) v);
        else
            out.writeInt ((int) v);
    };
    const uint32_t w = (uint32_t) image.getWidth(), h = (uint32_t) image.getHeight();
    // Width and height appear twice, and two entries follow msbFirst. The row stride is w * 4
    // because every pixel takes four bytes, and the three masks give red, green and blue.
    const uint32_t header[25] = { 100, 7, 2, 24, w, h, 0, msbFirst ? 1u : 0u, 32, msbFirst ? 1u : 0u, 32, 32, w * 4, 4,
                                  0xff0000, 0xff00, 0xff, 8, 256, 0, w, h, 0, 0, 0 };
    for (auto v : header)
        put (v);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            put (image.getPixelAt ((int) x, (int) y).getARGB() & 0xffffffu);
    return out.getMemoryBlock();
}

// The same seed always gives the same image, so different seeds keep the screen and the picture
// distinct.
juce::Image pattern (int w, int h, int seed)
{
    juce::Image image (juce::Image::RGB, w, h, false);
    juce::Random rng (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((uint8_t) rng.nextInt (256), (uint8_t) rng.nextInt (256), (uint8_t) rng.nextInt (256)));
    return image;
}

TEST (ScreenDump, ReadsBothByteOrders)
{
    const auto image = pattern (7, 5, 3);
    for (bool msb : { false, true })
    {
        juce::String error;
        const auto read = qor::readXwd (dumpOf (image, msb), error);
        ASSERT_TRUE (read.isValid()) << error;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ (read.getPixelAt (x, y).getARGB() & 0xffffffu, image.getPixelAt (x, y).getARGB() & 0xffffffu);
    }
}

TEST (ScreenDump, RefusesShortOrForeignData)
{
    juce::String error;
    auto dump = dumpOf (pattern (8, 8, 1), false);
    // Cutting 10 bytes leaves the header whole but the pixel data short, and the error must say
    // so.
    dump.setSize (dump.getSize() - 10);
    EXPECT_FALSE (qor::readXwd (dump, error).isValid());
    EXPECT_TRUE (error.contains ("shorter"));
    // Fourteen bytes of text cannot hold the header; only the refusal is checked, not the message.
    EXPECT_FALSE (qor::readXwd (juce::MemoryBlock ("PNG not a dump", 14), error).isValid());
}

TEST (ScreenDump, FindsThePictureWhereItWasPutAndMeasuresTheDifference)
{
    auto screen = pattern (120, 90, 5);
    const auto picture = pattern (30, 20, 9);
    {
        juce::Graphics g (screen);
        // The Graphics object lives only inside this block, so the paste is finished before the
        // search.
        g.drawImageAt (picture, 71, 43);
    }
    auto match = qor::locateOnScreen (screen, picture);
    EXPECT_EQ (match.at, juce::Point<int> (71, 43));
    EXPECT_EQ (match.differingShare, 0.0);

    // (72, 44) lies inside the pasted picture at offset (1, 1). The picture has 30 × 20 = 600
    // pixels, so one changed pixel gives a share of 1/600.
    screen.setPixelAt (72, 44, juce::Colours::white);   // one pixel of 600 changed
    match = qor::locateOnScreen (screen, picture);
    EXPECT_EQ (match.at, juce::Point<int> (71, 43));
    EXPECT_NEAR (match.differingShare, 1.0 / 600.0, 1e-9);
}
} // namespace
