/*
 * Turns a StoredClip into one flat binary section and reads it back with strict checks. encodeClip
 * writes the fixed header fields in order, then each channel's samples as one unbroken run, then
 * an FNV-1a checksum of everything before it. decodeClip reads the same fields through Reader and
 * refuses the block unless the version, rate, channel count, exact total size and checksum all
 * agree. Only then does it copy the audio and clamp the trims.
 */
#include "plugin/ClipState.h"

#include <cmath>
#include <cstring>

namespace qor
{
namespace
{
// Layout (little endian): version u32, basisRate f64, pinPos i64, fromFile u8,
// filePinPos i64, trimStart i64, trimEnd i64, bodySeconds f64, channels u32,
// samples u32, channels x samples f32, checksum u32 (FNV-1a of all before).
constexpr size_t kHeaderBytes = 4 + 8 + 8 + 1 + 8 + 8 + 8 + 8 + 4 + 4;
// Caps the sample count per channel at 46,080,000, which also bounds the byte count computed from
// it.
constexpr juce::uint32 kMaxSamples = 120u * 384000u;

juce::uint32 fnv1a (const juce::uint8* p, size_t n)
{
    // These are the standard 32-bit FNV-1a offset basis and prime: each byte is XORed in and the
    // hash is then multiplied, wrapping modulo 2^32.
    juce::uint32 h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

class Reader
{
public:
    Reader (const juce::uint8* d, size_t n) : data (d), size (n) {}

    template <typename T>
    T get()
    {
        T v {};
        // A read past the end yields a value-initialised T, but the cursor still advances, so
        // every later read also comes back zero.
        if (at + sizeof (T) <= size)
        {
            // Stored little endian; every supported platform is little endian.
            std::memcpy (&v, data + at, sizeof (T));
        }
        at += sizeof (T);
        return v;
    }
    size_t position() const { return at; }

private:
    const juce::uint8* data;
    size_t size, at = 0;
};

template <typename T>
void put (juce::MemoryOutputStream& out, T v)
{
    out.write (&v, sizeof (T));
}
} // namespace

juce::MemoryBlock encodeClip (const StoredClip& clip)
{
    static_assert (sizeof (float) == 4 && sizeof (double) == 8, "");
    juce::MemoryOutputStream out;
    const int channels = clip.audio.getNumChannels();
    const int samples = clip.audio.getNumSamples();
    put<juce::uint32> (out, kClipSectionVersion);
    put<double> (out, clip.basisRate);
    put<int64_t> (out, clip.pinPos);
    put<juce::uint8> (out, clip.fromFile ? 1 : 0);
    put<int64_t> (out, clip.filePinPos);
    put<int64_t> (out, clip.trimStart);
    put<int64_t> (out, clip.trimEnd);
    put<double> (out, clip.bodySeconds);
    put<juce::uint32> (out, (juce::uint32) channels);
    put<juce::uint32> (out, (juce::uint32) samples);
    for (int c = 0; c < channels; ++c)
        out.write (clip.audio.getReadPointer (c), (size_t) samples * sizeof (float));
    // The checksum covers every byte written so far, header and audio; decodeClip recomputes it
    // over all but the last four bytes.
    const auto checksum = fnv1a (static_cast<const juce::uint8*> (out.getData()), out.getDataSize());
    put<juce::uint32> (out, checksum);
    return out.getMemoryBlock();
}

bool decodeClip (const juce::MemoryBlock& data, StoredClip& out)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const size_t size = data.getSize();
    // The 61 header bytes plus the 4-byte checksum make the smallest block, so none of the header
    // reads below can run past the end.
    if (size < kHeaderBytes + 4)
        return false;

    Reader r (bytes, size);
    if (r.get<juce::uint32>() != kClipSectionVersion)
        return false;
    StoredClip c;
    c.basisRate = r.get<double>();
    c.pinPos = r.get<int64_t>();
    c.fromFile = r.get<juce::uint8>() != 0;
    c.filePinPos = r.get<int64_t>();
    c.trimStart = r.get<int64_t>();
    c.trimEnd = r.get<int64_t>();
    c.bodySeconds = r.get<double>();
    const auto channels = r.get<juce::uint32>();
    const auto samples = r.get<juce::uint32>();

    if (! std::isfinite (c.basisRate) || c.basisRate < 1000.0 || c.basisRate > 1.0e6)
        return false;
    if (channels != 2 || samples < 1 || samples > kMaxSamples)
        return false;
    const size_t audioBytes = (size_t) channels * samples * sizeof (float);
    // The size must match exactly: 2 channels of 48,000 samples give 61 + 384,000 + 4 = 384,065
    // bytes, and one byte more or less refuses the block.
    if (size != kHeaderBytes + audioBytes + 4)
        return false;
    juce::uint32 stored = 0;
    std::memcpy (&stored, bytes + size - 4, 4);
    if (stored != fnv1a (bytes, size - 4))
        return false;

    c.audio.setSize (2, (int) samples);
    for (int ch = 0; ch < 2; ++ch)
    {
        float* x = c.audio.getWritePointer (ch);
        std::memcpy (x, bytes + kHeaderBytes + (size_t) ch * samples * sizeof (float), samples * sizeof (float));
        for (juce::uint32 i = 0; i < samples; ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
    }
    const int64_t n = samples;
    // Trims are clamped to 0 ... samples, so a stored trimEnd of 60,000 on a 48,000-sample clip
    // becomes 48,000.
    c.trimStart = juce::jlimit<int64_t> (0, n, c.trimStart);
    c.trimEnd = juce::jlimit<int64_t> (0, n, c.trimEnd);
    if (! std::isfinite (c.bodySeconds) || c.bodySeconds < 0.0)
        c.bodySeconds = 0.0;
    // out is replaced only here, so every refused block leaves the caller's clip untouched.
    out = std::move (c);
    return true;
}
} // namespace qor
