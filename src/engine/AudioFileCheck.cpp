/*
 * Checks a reader's claimed length against the file size. For WAV and AIFF it divides the file's
 * bytes by the bytes in one frame. headerClaimsMoreThanFile compares the header's sample count
 * with that limit.
 */
#include "engine/AudioFileCheck.h"

namespace qor
{
int64_t framesTheFileCanHold (const juce::AudioFormatReader& reader, int64_t fileBytes) noexcept
{
    const auto format = reader.getFormatName();
    const bool uncompressed = format.startsWith ("WAV") || format.startsWith ("AIFF");
    // Bits are rounded up to whole bytes. Stereo 24-bit gives 2 * 3 = 6 bytes, and 12-bit samples
    // take 2 bytes.
    const int64_t frameBytes = (int64_t) reader.numChannels * (int64_t) ((reader.bitsPerSample + 7) / 8);
    // Compressed formats, or zero channels or bits, return the reader's own length, which can
    // never exceed itself.
    if (! uncompressed || frameBytes <= 0)
        return reader.lengthInSamples;
    // The header bytes are counted as audio, so this is an upper bound. A size of zero or less
    // gives 0, which any positive length exceeds.
    return fileBytes > 0 ? fileBytes / frameBytes : 0;
}

bool headerClaimsMoreThanFile (const juce::AudioFormatReader& reader, int64_t fileBytes) noexcept
{
    return reader.lengthInSamples > framesTheFileCanHold (reader, fileBytes);
}
} // namespace qor
