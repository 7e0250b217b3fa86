# Debian's JUCE leaves out the bundled codecs and image libraries; every target
# that compiles juce_audio_formats or juce_graphics links the system ones.
find_package (PkgConfig REQUIRED)
pkg_check_modules (VELDRA_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)

function (veldra_link_system_codecs target)
    target_link_libraries (${target} PRIVATE PkgConfig::VELDRA_CODECS)
endfunction()

# CORVANE reads MPEG audio references with the system's decoder library; its
# shared-code target links it, and so does everything that uses that target.
pkg_check_modules (VELDRA_MPEG_DECODER REQUIRED IMPORTED_TARGET libmpg123)

function (veldra_link_mpeg_decoder target)
    target_link_libraries (${target} PRIVATE PkgConfig::VELDRA_MPEG_DECODER)
endfunction()
