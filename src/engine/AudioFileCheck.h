#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

namespace qor
{
// For uncompressed formats (WAV, AIFF) the most sample frames a file of
// fileBytes can hold; for compressed formats the reader's own count.
int64_t framesTheFileCanHold (const juce::AudioFormatReader& reader, int64_t fileBytes) noexcept;

// True when the header promises more audio than the file holds: a truncated
// or lying file, which is refused before anything is allocated for it.
bool headerClaimsMoreThanFile (const juce::AudioFormatReader& reader, int64_t fileBytes) noexcept;
} // namespace qor
