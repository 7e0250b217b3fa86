# JUCE's recommended warnings on our own sources, never -Werror on targets that compile JUCE.
function (veldra_set_warnings target)
    target_link_libraries (${target} PRIVATE juce::juce_recommended_warning_flags)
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
