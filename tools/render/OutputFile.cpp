/*
 * Writes rendered audio as WAV, AIFF or FLAC, chosen by extension. checkOutputTarget validates a
 * path up front. StreamingAudioFile must be driven start, then write any number of times, then
 * finish, into a hidden sibling file that is renamed onto the target only in finish. 32-bit output
 * skips the framework writer: raw interleaved floats follow a zeroed header that finish rewrites
 * with the final sizes. 16 and 24-bit output goes through a format writer after dither.
 * writeAudioFileSafely runs the whole sequence for one buffer.
 */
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
    // Explicit depths pass through as their enum values; the default is 32 for WAV and 24 for AIFF
    // and FLAC.
    return kind == Kind::wav ? 32 : 24;
}

// RIFF/WAVE 12 + fmt 8 + 18 + fact 8 + 4 + data 8 = 58 bytes.
constexpr int kFloatHeader = 58;   // RIFF + fmt (18) + fact + data headers
} // namespace

juce::String checkOutputTarget (const juce::File& file, OutputBits bits)
{
    const auto name = file.getFullPathName();
    // Checks run in order and the first failing one is reported.
    if (file.isDirectory())
        return "cannot write " + name + ": it is a directory";
    const auto kind = kindOf (file);
    if (kind == Kind::none)
        return "cannot write " + name + ": give it a .wav, .aif, .aiff or .flac name (the file type follows the extension)";
    // fileDefault on an AIFF or FLAC name resolves to 24, so only an explicit float request is
    // refused here.
    if (bits == OutputBits::float32 && kind != Kind::wav)
        return "cannot write " + name + ": 32-bit float needs a .wav file (AIFF and FLAC take --bits 16 or 24)";
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
        return "cannot write " + name + ": the folder " + folder.getFullPathName() + " does not exist";
    if (! folder.hasWriteAccess())
        return "cannot write " + name + ": the folder " + folder.getFullPathName() + " is not writable";
    return {};
}

//==============================================================================
StreamingAudioFile::~StreamingAudioFile()
{
    // Unfinished output: the writer and stream close before the temp file is deleted, and the
    // target is left as it was.
    if (open)
    {
        writer.reset();
        stream.reset();
        temp.deleteFile();
    }
}

bool StreamingAudioFile::start (const juce::File& file, double rate, int numChannels, OutputBits bits, juce::String& error)
{
    if (auto problem = checkOutputTarget (file, bits); problem.isNotEmpty())
    {
        error = problem;
        return false;
    }
    target = file;
    channels = numChannels;
    sampleRate = rate;
    depth = bitsFor (kindOf (file), bits);
    // The dot-prefixed name with a random hex suffix keeps the temp in the target's folder and
    // apart from other renders of the same name.
    temp = file.getSiblingFile ("." + file.getFileName() + ".part-" + juce::String::toHexString (juce::Random().nextInt()));
    auto out = std::make_unique<juce::FileOutputStream> (temp);
    if (! out->openedOk())
    {
        error = "cannot write " + file.getFullPathName() + ": " + out->getStatus().getErrorMessage();
        temp.deleteFile();
        return false;
    }
    // From here on the destructor removes the temp on any later failure.
    open = true;
    if (depth == 32)
    {
        stream = std::move (out);
        // The sizes are filled in when the file is complete.
        juce::MemoryBlock header ((size_t) kFloatHeader, true);
        // Zeros reserve the header's space; on a failed write, fail() sets the message and the
        // result is false.
        return stream->write (header.getData(), header.getSize()) || fail (error);
    }

    std::unique_ptr<juce::AudioFormat> format;
    const auto kind = kindOf (file);
    if (kind == Kind::wav)
        format = std::make_unique<juce::WavAudioFormat>();
    else if (kind == Kind::aiff)
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::FlacAudioFormat>();
    // The quality option index is 5 for FLAC and 0 otherwise.
    writer.reset (format->createWriterFor (out.get(), rate, (unsigned int) channels, depth, {}, kind == Kind::flac ? 5 : 0));
    if (writer == nullptr)
    {
        error = "cannot write " + file.getFullPathName() + ": the " + format->getFormatName() + " writer refused "
                + juce::String (depth) + "-bit audio at " + juce::String (rate) + " Hz";
        return false;
    }
    // Released only on success; on the refusal path out's destructor closes the stream and the
    // destructor deletes the temp.
    out.release();   // the writer owns the stream now
    return true;
}

bool StreamingAudioFile::fail (juce::String& error)
{
    error = "cannot write " + target.getFullPathName() + ": "
            + (stream != nullptr && stream->getStatus().failed() ? stream->getStatus().getErrorMessage()
                                                                 : juce::String ("write failed (is the disk full?)"));
    return false;
}

bool StreamingAudioFile::write (const juce::AudioBuffer<float>& audio, int numSamples, juce::String& error)
{
    if (! open)
        return false;
    if (depth == 32)
    {
        // Interleaved, little endian (as the hosts we build for), a block at a time.
        interleaved.resize ((size_t) numSamples * (size_t) channels);
        for (int c = 0; c < channels; ++c)
        {
            // Modulo repeats source channels, so mono audio fills every output channel.
            const float* src = audio.getReadPointer (c % audio.getNumChannels());
            for (int i = 0; i < numSamples; ++i)
                interleaved[(size_t) i * (size_t) channels + (size_t) c] = src[i];
        }
        if (! stream->write (interleaved.data(), interleaved.size() * sizeof (float)))
            return fail (error);
        frames += (juce::uint64) numSamples;
        return true;
    }
    // Triangular dither of one step at the target depth, from a fixed seed
    // that runs on from block to block, so the same render gives the same file.
    scratch.setSize (channels, numSamples, false, false, true);
    // One step at the target depth: 1/2^23 for 24-bit. The difference of two uniform values in [0,
    // 1) gives a triangular spread over (-1, 1) steps.
    const float step = 1.0f / (float) (1 << (depth - 1));
    for (int c = 0; c < channels; ++c)
    {
        const float* src = audio.getReadPointer (c % audio.getNumChannels());
        float* dst = scratch.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            dst[i] = src[i] + (dither.nextFloat() - dither.nextFloat()) * step;
    }
    if (! writer->writeFromAudioSampleBuffer (scratch, 0, numSamples))
    {
        error = "cannot write " + target.getFullPathName() + ": write failed (is the disk full?)";
        return false;
    }
    frames += (juce::uint64) numSamples;
    return true;
}

bool StreamingAudioFile::finish (juce::String& error)
{
    if (! open)
        return false;
    if (depth == 32)
    {
        // E.g. 48000 stereo frames give 48000 * 2 * 4 = 384000 bytes.
        const juce::uint64 dataBytes = frames * (juce::uint64) channels * 4;
        // RIFF sizes are 32-bit, so header plus data must fit in 0xffffffff.
        if (dataBytes + kFloatHeader > 0xffffffffull)
        {
            error = "cannot write " + target.getFullPathName() + ": more audio than a WAV file can hold (4 GB)";
            return false;
        }
        const auto rate = (juce::uint32) std::lround (sampleRate);
        auto& out = *stream;
        // The RIFF size counts everything after its first 8 bytes.
        bool ok = out.setPosition (0) && out.write ("RIFF", 4) && out.writeInt ((int) (kFloatHeader - 8 + dataBytes))
                  && out.write ("WAVE", 4);
        // fmt: IEEE float, with the extension size a non-PCM format carries.
        ok = ok && out.write ("fmt ", 4) && out.writeInt (18) && out.writeShort (3) && out.writeShort ((short) channels)
             && out.writeInt ((int) rate) && out.writeInt ((int) (rate * (juce::uint32) channels * 4))
             && out.writeShort ((short) (channels * 4)) && out.writeShort (32) && out.writeShort (0);
        // fact holds the frame count per channel.
        ok = ok && out.write ("fact", 4) && out.writeInt (4) && out.writeInt ((int) frames);
        ok = ok && out.write ("data", 4) && out.writeInt ((int) dataBytes);
        // Any failed write, including one reported only after flushing, sends the error through
        // fail().
        out.flush();
        if (! ok || out.getStatus().failed())
            return fail (error);
        // Closes the file before it is moved.
        stream.reset();
    }
    else
    {
        // The writer also owns and closes the stream, which must happen before the move.
        writer.reset();   // completes the header
    }
    // On failure open stays true, so the destructor removes the temp.
    if (! temp.moveFileTo (target))
    {
        error = "cannot write " + target.getFullPathName() + ": could not move the finished file into place";
        return false;
    }
    // Marks the output complete so the destructor leaves the moved file alone.
    open = false;
    return true;
}

bool writeAudioFileSafely (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                           OutputBits bits, juce::String& error)
{
    StreamingAudioFile out;
    // Each step runs only if the previous one succeeded; any failure leaves the temp for the
    // destructor to remove.
    return out.start (file, sampleRate, audio.getNumChannels(), bits, error)
           && out.write (audio, audio.getNumSamples(), error) && out.finish (error);
}
} // namespace qor
