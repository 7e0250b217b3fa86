include (PatchedJuceWrapper)

# Declares one deliverable of the series with the suite's identity:
#   veldra_add_plugin (<target>
#       PRODUCT_NAME <catalogue name>   bundle name, e.g. TAMBLE -> TAMBLE.vst3
#       CODE <four characters>          plug-in code; the manufacturer code is shared
#       VERSION <x.y.z>
#       [FORMATS <formats...>]          VST3 (the default) or Standalone
#       [PARAMETERS <count>]            parameters a host sees, for the host tests
#       [REGISTRY_ID <id>]              the row it writes in the installation registry
#       SOURCES <files...>
#       [MODULES <extra juce modules...>]
#       [DEFINITIONS <extra compile definitions...>])
#
# The product's sources go into the shared-code target <target>, which the
# product's tests and benchmarks link as well, so they exercise the code that
# ships. Its code reads its name and version from JucePlugin_Name and
# JucePlugin_VersionString, and its registry id from VELDRA_REGISTRY_ID.
set (VELDRA_COMPANY_NAME "Ornuvo")
set (VELDRA_MANUFACTURER_CODE "Manu")
set (VELDRA_VST3_DIR "$ENV{HOME}/.vst3/Veldra" CACHE PATH "Where 'cmake --install' puts the bundles")

set (VELDRA_PLUGIN_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_processors)

function (veldra_add_plugin target)
    cmake_parse_arguments (ARG "" "PRODUCT_NAME;CODE;VERSION;PARAMETERS;REGISTRY_ID" "FORMATS;SOURCES;MODULES;DEFINITIONS" ${ARGN})
    if (NOT ARG_FORMATS)
        set (ARG_FORMATS VST3)
    endif()

    set (format_arguments FORMATS ${ARG_FORMATS})
    if (VST3 IN_LIST ARG_FORMATS)
        list (APPEND format_arguments VST3_CATEGORIES Fx COPY_PLUGIN_AFTER_BUILD FALSE)
    endif()

    juce_add_plugin (${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        VERSION "${ARG_VERSION}"
        COMPANY_NAME "${VELDRA_COMPANY_NAME}"
        PLUGIN_MANUFACTURER_CODE "${VELDRA_MANUFACTURER_CODE}"
        PLUGIN_CODE "${ARG_CODE}"
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        ${format_arguments})

    target_sources (${target} PRIVATE ${ARG_SOURCES})
    target_compile_definitions (${target} PUBLIC
        JUCE_MODAL_LOOPS_PERMITTED=0
        ${ARG_DEFINITIONS})
    # The registry id is defined for the product's own sources alone, so
    # JUCE's module sources compile exactly as in every other target.
    if (ARG_REGISTRY_ID)
        set_property (SOURCE ${ARG_SOURCES} APPEND PROPERTY COMPILE_DEFINITIONS "VELDRA_REGISTRY_ID=\"${ARG_REGISTRY_ID}\"")
    endif()
    veldra_juce_settings (${target})
    target_link_libraries (${target} PRIVATE
        ${VELDRA_PLUGIN_MODULES} ${ARG_MODULES}
        veldra_common)
    veldra_set_warnings (${target})
    veldra_precompile_juce (${target} SOURCES ${ARG_SOURCES} MODULES ${VELDRA_PLUGIN_MODULES} ${ARG_MODULES})

    if (VST3 IN_LIST ARG_FORMATS)
        veldra_use_patched_juce_wrapper (${target}_VST3)
        install (DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:${target}_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
            DESTINATION "${VELDRA_VST3_DIR}"
            USE_SOURCE_PERMISSIONS)

        # What the host tests expect of this bundle.
        set_property (GLOBAL APPEND PROPERTY VELDRA_PLUGINS
            "${target}|${ARG_PRODUCT_NAME}|${ARG_CODE}|${ARG_VERSION}|${ARG_PARAMETERS}|${ARG_REGISTRY_ID}")
    endif()
    if (Standalone IN_LIST ARG_FORMATS)
        include (GNUInstallDirs)
        install (PROGRAMS "$<TARGET_FILE:${target}_Standalone>"
            DESTINATION "${CMAKE_INSTALL_BINDIR}")
    endif()
endfunction()

# Lets a test or benchmark program use a product's shared-code target: it links
# the compiled code, sees the same JUCE headers and settings and reuses the
# product's precompiled JUCE headers, without a second compile of JUCE.
function (veldra_use_product consumer product)
    target_link_libraries (${consumer} PRIVATE ${product})
    target_include_directories (${consumer} PRIVATE
        "$<TARGET_PROPERTY:${product},INCLUDE_DIRECTORIES>")
    target_compile_definitions (${consumer} PRIVATE
        "$<TARGET_PROPERTY:${product},COMPILE_DEFINITIONS>")
    veldra_link_system_codecs (${consumer})
    veldra_reuse_precompiled_juce (${consumer} ${product})
endfunction()
