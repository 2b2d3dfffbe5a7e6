# Build speed: ccache when present, lld for links of our own executables.
find_program(QOR_CCACHE ccache)
if(QOR_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${QOR_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QOR_CCACHE})
endif()

find_program(QOR_LLD ld.lld)
if(QOR_LLD)
    add_link_options(-fuse-ld=lld)
endif()

if(QOR_TSAN)
    add_compile_options(-fsanitize=thread -g -O1)
    add_link_options(-fsanitize=thread)
endif()
if(QOR_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g -O1)
    add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for our own sources only (JUCE's module sources compile in the same targets).
set(QOR_WARNINGS -Wall -Wextra)
# Source properties are scoped by directory: set them where the targets live.
function(qor_own_sources)
    set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY COMPILE_OPTIONS ${QOR_WARNINGS})
endfunction()

# Per-sample DSP loops with selects: floating-point operations never trap in
# our audio code, and saying so lets the compiler turn the selects into
# branch-free vector code (results are unchanged).
function(qor_vector_sources)
    set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY COMPILE_OPTIONS -fno-trapping-math)
endfunction()
