# The seed corpus of each fuzz target, taken from the fixtures the tests read
# (tests/data) and from fuzz/seeds/<target>/, which holds only the seeds no
# test reads. A pools seed is a dhcpd.conf, a line "%%" and a lease file.
#
# Included, this file gives add_fuzz_seeds(<name> <dir>): a build target that
# writes the corpus of every fuzz target to <dir>/<fuzz target>/. That target
# runs this file as a script (cmake -DSOURCE_DIR=... -DSEED_DIR=... -P).

set(fuzz_seed_patterns
    config "tests/data/config/*"
    leases "tests/data/leases/dhcpd.leases.*"
    leases6 "tests/data/leases/dhcpd6.leases.*"
    bind9 "tests/data/dns/*.conf"
    interfaces "tests/data/service/*")
# name, configuration, lease file
set(fuzz_pool_seeds
    failover tests/data/config/dhcpd.conf.failover tests/data/leases/dhcpd.leases.failover
    simple-appended tests/data/config/dhcpd.conf.simple tests/data/leases/dhcpd.leases.appended)
set(fuzz_seed_targets config leases leases6 pools bind9 interfaces)

# The files copied as they are into the corpus of `target`.
function(fuzz_seed_files source target out)
    set(patterns ${source}/fuzz/seeds/${target}/*)
    list(FIND fuzz_seed_patterns ${target} at)
    if(at GREATER_EQUAL 0)
        math(EXPR at "${at} + 1")
        list(GET fuzz_seed_patterns ${at} pattern)
        list(APPEND patterns ${source}/${pattern})
    endif()
    file(GLOB files LIST_DIRECTORIES false ${ARGN} ${patterns})
    set(${out} ${files} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.16)
    file(REMOVE_RECURSE ${SEED_DIR})
    foreach(target ${fuzz_seed_targets})
        file(MAKE_DIRECTORY ${SEED_DIR}/${target})
        fuzz_seed_files(${SOURCE_DIR} ${target} files)
        if(files)
            file(COPY ${files} DESTINATION ${SEED_DIR}/${target})
        endif()
    endforeach()
    set(pairs ${fuzz_pool_seeds})
    while(pairs)
        list(POP_FRONT pairs name config leases)
        file(READ ${SOURCE_DIR}/${config} configText)
        file(READ ${SOURCE_DIR}/${leases} leasesText)
        file(WRITE ${SEED_DIR}/pools/${name} "${configText}\n%%\n${leasesText}")
    endwhile()
    return()
endif()

set(fuzz_seeds_script ${CMAKE_CURRENT_LIST_FILE})

function(add_fuzz_seeds name dir)
    set(inputs ${fuzz_seeds_script})
    foreach(target ${fuzz_seed_targets})
        fuzz_seed_files(${PROJECT_SOURCE_DIR} ${target} files CONFIGURE_DEPENDS)
        list(APPEND inputs ${files})
    endforeach()
    set(pairs ${fuzz_pool_seeds})
    while(pairs)
        list(POP_FRONT pairs name_ config leases)
        list(APPEND inputs ${PROJECT_SOURCE_DIR}/${config} ${PROJECT_SOURCE_DIR}/${leases})
    endwhile()
    add_custom_command(OUTPUT ${dir}.stamp
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSEED_DIR=${dir} -P ${fuzz_seeds_script}
        COMMAND ${CMAKE_COMMAND} -E touch ${dir}.stamp
        DEPENDS ${inputs}
        COMMENT "Assembling the fuzz seed corpora in ${dir}"
        VERBATIM)
    add_custom_target(${name} DEPENDS ${dir}.stamp)
endfunction()
