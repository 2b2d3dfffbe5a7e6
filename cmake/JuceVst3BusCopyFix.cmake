# JUCE 7.0.5's VST3 client wrapper copies each input bus's channel mapping
# (a std::vector) in every process call:
#     const auto mapping = map[busIndex];    (juce_VST3Common.h)
# so the host's audio thread allocates and frees twice per block. JUCE 7.0.6
# takes it by reference. Until Debian ships 7.0.6 or later, the wrapper of
# our plug-in compiles against a copy of that one header with the fix: the
# wrapper includes it through the include path, so a directory placed before
# JUCE's own picks it up. Nothing is done when the installed header no
# longer has the copy.
function(qor_fix_juce_vst3_bus_copy target)
    set(header "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
    if(NOT EXISTS "${header}")
        return()
    endif()
    file(READ "${header}" text)
    set(copying "const auto mapping = map[busIndex];")
    string(FIND "${text}" "${copying}" at)
    if(at EQUAL -1)
        return()
    endif()
    string(REPLACE "${copying}" "const auto& mapping = map[busIndex];" text "${text}")
    set(dir "${CMAKE_BINARY_DIR}/juce-fixed")
    file(WRITE "${dir}/juce_audio_processors/format_types/juce_VST3Common.h" "${text}")
    target_include_directories(${target} BEFORE PRIVATE "${dir}")
    message(STATUS "JUCE VST3 wrapper: channel-map copy per block fixed for ${target}")
endfunction()
