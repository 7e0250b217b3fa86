# Warnings on our own sources only: JUCE's recommended flags, and conversions
# besides. The JUCE module sources that a target compiles from the modules it
# links keep a command line without them, so what the build prints is ours.
# (JUCE's GNU list has -Wshadow already, its Clang list both.)
set (VELDRA_EXTRA_WARNING_FLAGS $<$<CXX_COMPILER_ID:GNU>:-Wconversion>)

# Our sources that reach targets through the suite's interface libraries.
set (VELDRA_INTERFACE_LIBRARIES veldra_common veldra_test_support)

function (veldra_set_warnings target)
    get_target_property (sources ${target} SOURCES)
    foreach (library IN LISTS VELDRA_INTERFACE_LIBRARIES)
        if (TARGET ${library})
            get_target_property (library_sources ${library} INTERFACE_SOURCES)
            list (APPEND sources ${library_sources})
        endif()
    endforeach()
    # The precompiled JUCE headers take them too: -Wpedantic changes what the
    # compiler predefines, and a header made without it is passed over.
    get_target_property (binary_dir ${target} BINARY_DIR)
    list (APPEND sources "${binary_dir}/CMakeFiles/${target}.dir/cmake_pch.hxx.cxx")
    get_target_property (flags juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
    # What JUCE's own headers would say under them is JUCE's concern.
    target_include_directories (${target} SYSTEM PRIVATE "${JUCE_MODULES_DIR}")
    set_property (SOURCE ${sources} TARGET_DIRECTORY ${target}
        APPEND PROPERTY COMPILE_OPTIONS ${flags} ${VELDRA_EXTRA_WARNING_FLAGS})
endfunction()

# Build settings shared by every target that compiles JUCE.
function (veldra_juce_settings target)
    target_compile_definitions (${target} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1)
    target_link_libraries (${target} PRIVATE
        juce::juce_recommended_config_flags)
    veldra_link_system_codecs (${target})
endfunction()
