# folianter_add_test(<name> [ON_SCREEN] [SOURCES <files>...] [LIBS <targets>...] [ENV <VAR=value>...])
#
# Builds a QtTest program and registers it with CTest. Every test runs through
# tests/run-isolated.sh, which gives it a fresh temporary HOME and XDG folders,
# so that no test reads or writes a real user's files. Tests run offscreen; an
# ON_SCREEN test runs on a virtual X screen of its own (tests/run-on-screen.sh)
# and links the screenshot helpers of tests/support/folscreen.h.
function(folianter_add_test name)
    cmake_parse_arguments(ARG "ON_SCREEN" "" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT ARG_SOURCES)
        set(ARG_SOURCES ${name}.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    # From the actions up, a test may show a PDF, a web page or a film or
    # play a sound, which the media plugin does: it is built with the test,
    # which finds it in the build folder.
    foreach(lib IN LISTS ARG_LIBS)
        if(lib MATCHES "^folianter_(actions|views|compile|dialogs|window|programs|early)$"
           AND TARGET folianter_media)
            add_dependencies(${name} folianter_media)
            break()
        endif()
    endforeach()
    # Paths relative to the folder the test runs in (its build folder), so that
    # the objects of every checkout are the same and the compiler cache shares them.
    file(RELATIVE_PATH data_dir ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/data)
    file(RELATIVE_PATH source_dir ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
        FOLIANTER_TEST_DATA="${data_dir}"
        FOLIANTER_SOURCE_DIR="${source_dir}")
    set(platform offscreen)
    set(screen "")
    if(ARG_ON_SCREEN)
        target_link_libraries(${name} PRIVATE folianter_testsupport)
        set(platform xcb)
        set(screen ${PROJECT_SOURCE_DIR}/tests/run-on-screen.sh)
    endif()
    add_test(NAME ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${screen} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;PHONON_BACKEND=phonon_gstreamer;PHONON_GST_AUDIOSINK=fakesink;${ARG_ENV}"
        TIMEOUT 600)
    if(ARG_ON_SCREEN)
        # An X server, the test and often the real program besides: CTest counts
        # two cores for it, so that a full run does not start more of them at
        # once than the machine can drive.
        set_tests_properties(${name} PROPERTIES PROCESSORS 2)
        # Each step on the screen waits up to a minute for the state it needs,
        # so that a busy machine makes the test slower, never red: a test
        # function of many rows, each starting the program a few times, takes
        # longer there than QtTest's five minutes for a function, and the
        # whole test longer than the ten minutes above.
        set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=1800000")
    endif()
endfunction()
