#include "render/OutputFile.h"

#include <cmath>

namespace qor
{
namespace
{
enum class Kind { none, wav, aiff, flac };

Kind kindOf (const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav")
        return Kind::wav;
    if (ext == ".aif" || ext == ".aiff")
        return Kind::aiff;
    if (ext == ".flac")
        return Kind::flac;
    return Kind::none;
}

int bitsFor (Kind kind, OutputBits bits)
{
    if (bits != OutputBits::fileDefault)
        return (int) bits;
    return kind == Kind::wav ? 32 : 24;
}

// Triangular dither of one step at the target depth, from a fixed seed, so
// the same render gives the same file.
juce::AudioBuffer<float> dithered (const juce::AudioBuffer<float>& audio, int bits)
{
    juce::AudioBuffer<float> out;
    out.makeCopyOf (audio);
    const float step = 1.0f / (float) (1 << (bits - 1));
    juce::Random rng (0x51a7);
    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        float* x = out.getWritePointer (c);
        for (int i = 0; i < out.getNumSamples(); ++i)
            x[i] += (rng.nextFloat() - rng.nextFloat()) * step;
    }
    return out;
}

bool writeWithJuce (Kind kind, juce::OutputStream* stream, const juce::AudioBuffer<float>& audio, double rate, int bits)
{
    std::unique_ptr<juce::OutputStream> owned (stream);
    std::unique_ptr<juce::AudioFormat> format;
    if (kind == Kind::wav)
        format = std::make_unique<juce::WavAudioFormat>();
    else if (kind == Kind::aiff)
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::FlacAudioFormat>();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (owned.get(), rate, (unsigned int) audio.getNumChannels(), bits, {}, kind == Kind::flac ? 5 : 0));
    if (writer == nullptr)
        return false;
    owned.release();   // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (dithered (audio, bits), 0, audio.getNumSamples());
}
} // namespace

juce::String checkOutputTarget (const juce::File& file, OutputBits bits)
{
    const auto name = file.getFullPathName();
    if (file.isDirectory())
        return "cannot write " + name + ": it is a directory";
    const auto kind = kindOf (file);
    if (kind == Kind::none)
        return "cannot write " + name + ": give it a .wav, .aif, .aiff or .flac name (the file type follows the extension)";
    if (bits == OutputBits::float32 && kind != Kind::wav)
        return "cannot write " + name + ": 32-bit float needs a .wav file (AIFF and FLAC take --bits 16 or 24)";
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
        return "cannot write " + name + ": the folder " + folder.getFullPathName() + " does not exist";
    if (! folder.hasWriteAccess())
        return "cannot write " + name + ": the folder " + folder.getFullPathName() + " is not writable";
    return {};
}

bool writeFloatWav (juce::OutputStream& out, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto channels = (juce::uint32) audio.getNumChannels();
    const auto frames = (juce::uint64) audio.getNumSamples();
    const juce::uint64 dataBytes = frames * channels * 4;
    if (dataBytes + 58 > 0xffffffffull)
        return false;   // beyond what a RIFF file can describe
    const auto rate = (juce::uint32) std::lround (sampleRate);
    bool ok = out.write ("RIFF", 4) && out.writeInt ((int) (4 + 26 + 12 + 8 + dataBytes)) && out.write ("WAVE", 4);
    // fmt: IEEE float, with the extension size a non-PCM format carries.
    ok = ok && out.write ("fmt ", 4) && out.writeInt (18) && out.writeShort (3) && out.writeShort ((short) channels)
         && out.writeInt ((int) rate) && out.writeInt ((int) (rate * channels * 4)) && out.writeShort ((short) (channels * 4))
         && out.writeShort (32) && out.writeShort (0);
    ok = ok && out.write ("fact", 4) && out.writeInt (4) && out.writeInt ((int) frames);
    ok = ok && out.write ("data", 4) && out.writeInt ((int) dataBytes);
    std::vector<float> frame (channels);
    for (juce::uint64 i = 0; ok && i < frames; ++i)
    {
        for (juce::uint32 c = 0; c < channels; ++c)
            frame[c] = audio.getSample ((int) c, (int) i);
        ok = out.write (frame.data(), channels * sizeof (float));   // little endian, as the hosts we build for
    }
    out.flush();
    return ok;
}

bool writeAudioFileSafely (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                           OutputBits bits, juce::String& error)
{
    if (auto problem = checkOutputTarget (file, bits); problem.isNotEmpty())
    {
        error = problem;
        return false;
    }
    const auto kind = kindOf (file);
    const int depth = bitsFor (kind, bits);
    const auto temp = file.getSiblingFile ("." + file.getFileName() + ".part-" + juce::String::toHexString (juce::Random().nextInt()));

    bool written = false;
    juce::String reason;
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp);
        if (! stream->openedOk())
            reason = stream->getStatus().getErrorMessage();
        else if (depth == 32)
        {
            written = writeFloatWav (*stream, audio, sampleRate);
            if (written && stream->getStatus().failed())
                written = false;
            if (! written)
                reason = stream->getStatus().failed() ? stream->getStatus().getErrorMessage() : juce::String ("write failed");
        }
        else
        {
            written = writeWithJuce (kind, stream.release(), audio, sampleRate, depth);
            if (! written)
                reason = "write failed (disk full?)";
        }
    }
    if (written && temp.getSize() > 0 && temp.moveFileTo (file))
        return true;
    temp.deleteFile();
    error = "cannot write " + file.getFullPathName() + ": " + (reason.isNotEmpty() ? reason : juce::String ("could not move the finished file into place"));
    return false;
}
} // namespace qor
