# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping, a
# std::vector inside, on every block: an allocation and a free on the audio
# thread. The bundles compile a copy of that one header, made here from the
# installed JUCE with the copy turned into a const reference, from a folder
# that comes before JUCE's module folder on the wrapper's include path.
set (VELDRA_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/patched-juce")

# Writes <VELDRA_PATCHED_JUCE_DIR>/<header> from JUCE's own with the one line
# replaced; fails when JUCE's header does not hold that line exactly once.
function (_veldra_patch_juce_header header line replacement)
    set (source "${JUCE_MODULES_DIR}/${header}")
    if (NOT EXISTS "${source}")
        message (FATAL_ERROR "Cannot patch JUCE's VST3 wrapper: ${source} does not exist.")
    endif()
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")

    file (READ "${source}" text)
    string (REPLACE "\n${line}\n" "\n${replacement}\n" patched "${text}")
    string (LENGTH "${text}" before)
    string (LENGTH "${patched}" after)
    string (LENGTH "${replacement}" grown)
    string (LENGTH "${line}" shrunk)
    math (EXPR occurrences "(${after} - ${before}) / (${grown} - ${shrunk})")
    if (NOT occurrences EQUAL 1)
        message (FATAL_ERROR "Cannot patch JUCE's VST3 wrapper: ${source} holds the line\n"
            "${line}\n${occurrences} times, not exactly once. This is not the JUCE 7.0.5 the patch is made for; "
            "check whether that JUCE still copies the mapping there and adjust cmake/PatchedJuceWrapper.cmake.")
    endif()

    # CMake reads CRLF line ends as LF; the copy keeps JUCE's CRLF, so that it
    # differs from the original in that one line alone.
    file (SIZE "${source}" bytes)
    string (REPLACE "\n" "" joined "${text}")
    string (LENGTH "${joined}" joinedLength)
    math (EXPR crlfBytes "2 * ${before} - ${joinedLength}")
    if (bytes EQUAL crlfBytes)
        string (REPLACE "\n" "\r\n" patched "${patched}")
    elseif (NOT bytes EQUAL before)
        message (FATAL_ERROR "Cannot patch JUCE's VST3 wrapper: ${source} mixes line ends.")
    endif()

    # Rewritten only when it changes, so a new configure recompiles nothing.
    set (staged "${CMAKE_BINARY_DIR}/CMakeFiles/patched-juce/${header}")
    file (WRITE "${staged}" "${patched}")
    configure_file ("${staged}" "${VELDRA_PATCHED_JUCE_DIR}/${header}" COPYONLY)
endfunction()

_veldra_patch_juce_header (juce_audio_processors/format_types/juce_VST3Common.h
    "            const auto mapping = map[busIndex];"
    "            const auto& mapping = map[busIndex];")

# Puts the patched headers first on the include path of a plug-in's VST3
# wrapper target, the one that compiles the wrapper.
function (veldra_use_patched_juce_wrapper target)
    target_include_directories (${target} BEFORE PRIVATE "${VELDRA_PATCHED_JUCE_DIR}")
endfunction()
