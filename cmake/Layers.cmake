# Helpers that keep the root CMakeLists.txt free of file lists: every layer is the set of
# sources in its folder, and every test program the set of sources in its test folder.

function(lumivex_layer name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/lumivex/${name}/*.cpp)
    # A folder with a CMakeLists.txt of its own is a library of its own (the real
    # desktop of a Linux session, which needs the system's X11, D-Bus and OCR libraries).
    list(FILTER sources EXCLUDE REGEX "/lumivex/desktop/linux/")
    # A layer may not have sources yet; an empty unit keeps it a valid library.
    set(anchor ${PROJECT_BINARY_DIR}/layers/${name}.cpp)
    if(NOT EXISTS ${anchor})
        file(WRITE ${anchor} "// The ${name} layer.\n")
    endif()
    add_library(lumivex_${name} STATIC ${sources} ${anchor})
    target_include_directories(lumivex_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(lumivex_${name} PUBLIC
        LUMIVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        LUMIVEX_BINARY_DIR="${PROJECT_BINARY_DIR}")
    foreach(dep IN LISTS ARGN)
        target_link_libraries(lumivex_${name} PUBLIC lumivex_${dep})
    endforeach()
endfunction()

function(lumivex_test_program name layer sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE lumivex_${layer} lumivex_test_support GTest::gtest
        GTest::gmock GTest::gtest_main)
    # Only the first of these reaches a test: gtest_discover_tests splits the list into
    # separate properties. Widget tests get theirs through their launcher below.
    set(environment "TZ=UTC;LUMIVEX_TEST=1;LUMIVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    set(extra "")
    # Each test carries its layer's label (ctest -L engine); those that start an X server are
    # also "slow", which the fast test preset leaves out.
    set(labels ${layer})
    if(layer STREQUAL "ui")
        # Widget tests drive the widgets with QTest's clicks and keys. Their variables come in
        # through `env`: the caches of the font and GL libraries under Qt are not leaks.
        target_link_libraries(${name} PRIVATE Qt6::Test)
        set(launcher env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/ui/lsan.supp")
        if(name STREQUAL "tests_ui_xvfb" AND LUMIVEX_XVFB_RUN)
            # tests/ui/xvfb/ runs on a virtual X server with Mesa's GL, one program at a time;
            # there the GL sky must work. The X keyboard library reads strings past their end
            # in strndup, which strict string checks would report as ours. The leak check stays
            # off here, as for the app on a real X server: Mesa's render threads are still
            # winding down at exit, and the leak checker's thread-stopping tracer can crash on
            # them after every test has passed. The offscreen widget tests keep the leak check.
            list(APPEND launcher QT_QPA_PLATFORM=xcb LUMIVEX_EXPECT_GL=1
                "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=0"
                ${LUMIVEX_XVFB_RUN} -a -s "-screen 0 1920x1080x24")
            set(extra RESOURCE_LOCK xvfb)
            list(APPEND labels slow)
        endif()
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    string(REPLACE ";" "\\;" labels "${labels}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${environment}" LABELS "${labels}" ${extra})
endfunction()

# tests/<layer>/*.cpp make the program tests_<layer>; every subfolder tests/<layer>/<sub>/ makes
# a program of its own, tests_<layer>_<sub>, so areas of one layer build and fail apart.
function(lumivex_layer_tests layer)
    set(root ${PROJECT_SOURCE_DIR}/tests/${layer})
    file(GLOB top CONFIGURE_DEPENDS ${root}/*.cpp)
    if(top)
        lumivex_test_program(tests_${layer} ${layer} "${top}")
    endif()
    file(GLOB children LIST_DIRECTORIES true ${root}/*)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${child} AND NOT EXISTS ${child}/CMakeLists.txt)
            get_filename_component(sub ${child} NAME)
            file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${child}/*.cpp)
            if(sources)
                lumivex_test_program(tests_${layer}_${sub} ${layer} "${sources}")
            endif()
        endif()
    endforeach()
endfunction()

function(lumivex_subdirectories parent)
    file(GLOB children LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/${parent}/*)
    foreach(child IN LISTS children)
        if(EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# Gives `options` to every compiled target of `dir` and the folders below it that is test code: a
# tests_* program, or anything defined under tests/.
function(lumivex_test_code_options dir options)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(source ${target} SOURCE_DIR)
        if((type STREQUAL "EXECUTABLE" OR type MATCHES "_LIBRARY$" AND NOT type STREQUAL
            "INTERFACE_LIBRARY") AND (target MATCHES "^tests_" OR source MATCHES
            "^${PROJECT_SOURCE_DIR}/tests(/|$)"))
            target_compile_options(${target} PRIVATE ${options})
        endif()
    endforeach()
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        lumivex_test_code_options(${child} "${options}")
    endforeach()
endfunction()
