# Precompiled JUCE headers: each product's shared-code target parses the JUCE
# module headers once, and its tests and benchmarks reuse that result.
#
# g++ takes a precompiled header only when the options that shape the code
# (position independence, visibility) match those it was made with, so a
# consumer compiles with the product's; CMake adds -Winvalid-pch, which says
# when a header is passed over. Through ccache the compiles need
# -fpch-preprocess (on our sources only: JUCE's module sources keep the
# command line they have in every other build, and so their cache entries)
# and the sloppiness set where the launcher is chosen.
option (VELDRA_PRECOMPILED_HEADERS "Precompile the JUCE headers of each product" ON)

#   veldra_precompile_juce (<target> SOURCES <the product's own sources...> MODULES <juce modules...>)
function (veldra_precompile_juce target)
    cmake_parse_arguments (ARG "" "" "SOURCES;MODULES" ${ARGN})
    if (NOT VELDRA_PRECOMPILED_HEADERS)
        return()
    endif()

    set (headers "")
    foreach (module IN LISTS ARG_MODULES)
        string (REGEX REPLACE "^juce::" "" name "${module}")
        list (APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${name}/${name}.h$<ANGLE-R>>")
    endforeach()
    target_precompile_headers (${target} PRIVATE ${headers})

    # JUCE's own module sources configure their headers before they include
    # them, so they are compiled without the precompiled headers.
    file (GLOB module_sources "${JUCE_MODULES_DIR}/*/*.cpp")
    set_source_files_properties (${module_sources} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

    if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_property (SOURCE ${ARG_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -fpch-preprocess)
    endif()
endfunction()

function (veldra_reuse_precompiled_juce consumer product)
    if (NOT VELDRA_PRECOMPILED_HEADERS)
        return()
    endif()
    target_precompile_headers (${consumer} REUSE_FROM ${product})
    set_target_properties (${consumer} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    # An executable is compiled -fPIE; the product's code is -fPIC.
    target_compile_options (${consumer} PRIVATE -fPIC
        $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fpch-preprocess>)
endfunction()
