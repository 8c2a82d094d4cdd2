# add_unit_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [PRIVATE_MOUNTS] [PRIVATE_NETWORK]
#               [TIMEOUT <seconds>])
#
# One QtTest executable registered with CTest. Tests run on the offscreen platform
# with a private settings directory. PRIVATE_MOUNTS runs the test in its own mount
# namespace (see tests/support/privatemounts.h) so it can bind fixtures over the
# program's fixed system paths; PRIVATE_NETWORK also gives it its own network
# namespace.
function(add_unit_test)
    cmake_parse_arguments(T "PRIVATE_MOUNTS;PRIVATE_NETWORK" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    set_target_properties(${T_NAME} PROPERTIES ORVO_TEST_CODE ON)
    target_link_libraries(${T_NAME} PRIVATE project_settings testsupport ${T_LIBS} Qt::Test)
    target_compile_definitions(${T_NAME} PRIVATE
        TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")

    set(command $<TARGET_FILE:${T_NAME}>)
    if(T_PRIVATE_NETWORK)
        set(command unshare --mount --propagation private --net ${command})
    elseif(T_PRIVATE_MOUNTS)
        set(command unshare --mount --propagation private ${command})
    endif()
    add_test(NAME ${T_NAME} COMMAND ${command})

    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.config;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1")
endfunction()
