# project_settings: the compile settings every target of the project links.
# Strings are built from explicit encodings only, QStringBuilder joins them,
# signals never connect to slots that would narrow their arguments.
# Test code (target property ORVO_TEST_CODE, set by add_unit_test) may still
# write a plain string literal where a QString is expected: its tables are
# full of them. A char pointer never turns into a QString there either.

option(WERROR "Treat compiler warnings as errors" OFF)
option(ASSERTIONS "Keep libstdc++'s and Qt's assertions in every build type" OFF)
option(SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# libFuzzer targets under fuzz/ (clang++ only, see tools/fuzz.sh); every
# library is instrumented for them.
option(FUZZ "Build the libFuzzer targets" OFF)

add_library(project_settings INTERFACE)
target_compile_features(project_settings INTERFACE cxx_std_17)
set(test_code $<BOOL:$<TARGET_PROPERTY:ORVO_TEST_CODE>>)
target_compile_definitions(project_settings INTERFACE
    $<IF:${test_code},QT_RESTRICTED_CAST_FROM_ASCII,QT_NO_CAST_FROM_ASCII>
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
target_compile_options(project_settings INTERFACE -Wall -Wextra)
if(WERROR)
    target_compile_options(project_settings INTERFACE -Werror)
endif()
if(ASSERTIONS)
    target_compile_definitions(project_settings INTERFACE _GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS)
endif()
if(SANITIZE)
    target_compile_options(project_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(project_settings INTERFACE -fsanitize=address,undefined)
endif()
if(FUZZ)
    target_compile_options(project_settings INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(project_settings INTERFACE -fsanitize=address,undefined)
endif()

# Fails the configuration when a target of ours was added without the settings.
function(check_project_settings dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            get_target_property(libs ${target} LINK_LIBRARIES)
            if(NOT "project_settings" IN_LIST libs)
                message(FATAL_ERROR "${target} (${dir}) does not link project_settings")
            endif()
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        check_project_settings(${subdir})
    endforeach()
endfunction()
