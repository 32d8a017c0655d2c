# Warnings: the project's own code builds without any, and with MORVANE_WARNINGS_AS_ERRORS (which
# tools/run-tests.sh, and so CI, turns on) a warning fails the build. JUCE is not our code: its
# headers are system headers, and the module sources JUCE compiles into our targets are built
# without warnings, as a system library would be.

# JUCE's recommended warning set, plus -Werror when asked; every target of our own links it.
add_library(MorvaneWarnings INTERFACE)
target_link_libraries(MorvaneWarnings INTERFACE juce::juce_recommended_warning_flags)
if(MORVANE_WARNINGS_AS_ERRORS)
    target_compile_options(MorvaneWarnings INTERFACE -Werror)
endif()

get_target_property(MORVANE_JUCE_MODULES_DIR juce::juce_core INTERFACE_JUCE_MODULE_PATH)

# A consumer of a JUCE module sees its include folders as system folders (needs CMake 3.25).
file(GLOB morvane_juce_module_dirs LIST_DIRECTORIES true "${MORVANE_JUCE_MODULES_DIR}/juce_*")
foreach(module_dir IN LISTS morvane_juce_module_dirs)
    get_filename_component(module_name "${module_dir}" NAME)
    if(TARGET ${module_name})
        set_target_properties(${module_name} PROPERTIES SYSTEM TRUE)
    endif()
endforeach()
foreach(sdk_headers juce_vst3_headers juce_lilv_headers juce_ara_headers)
    if(TARGET ${sdk_headers})
        set_target_properties(${sdk_headers} PROPERTIES SYSTEM TRUE)
    endif()
endforeach()

# JUCE's module sources (juce_core.cpp, the plug-in wrappers, ...) compile without warnings in
# the calling folder, whose JUCE targets take them in through the module targets.
function(morvane_compile_juce_sources_as_system_code)
    file(GLOB juce_sources
        "${MORVANE_JUCE_MODULES_DIR}/*/*.cpp"
        "${MORVANE_JUCE_MODULES_DIR}/*/*.c"
        "${MORVANE_JUCE_MODULES_DIR}/juce_audio_plugin_client/*/*.cpp")
    set_source_files_properties(${juce_sources} PROPERTIES COMPILE_OPTIONS -w)
endfunction()
