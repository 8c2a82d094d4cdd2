# add_project_library(NAME <name> SOURCES <files...> LIBS <targets...> [PRIVATE_LIBS <targets...>])
#
# One static library under src/: the project's compile settings, includes from
# the src root, and LIBS for what its headers use.
function(add_project_library)
    cmake_parse_arguments(L "" "NAME" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${L_NAME} STATIC ${L_SOURCES})
    target_link_libraries(${L_NAME} PRIVATE project_settings ${L_PRIVATE_LIBS})
    target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
endfunction()
