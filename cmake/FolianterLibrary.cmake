# folianter_add_library(<name> [LIBS <targets>...] [INCLUDES <folders>...])
#
# Every source, header, form and resource file directly in the calling folder
# belongs to the library, except main.cpp (a program's entry). New files are
# picked up when the build runs, without editing the list here.
function(folianter_add_library name)
    cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(has_cpp FALSE)
    foreach(f IN LISTS sources)
        if(f MATCHES "\\.cpp$")
            set(has_cpp TRUE)
        endif()
    endforeach()
    if(has_cpp)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR} ${ARG_INCLUDES})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
        set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
    else()
        # Nothing to compile yet: headers only.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# folianter_add_tests(LIBS <targets>...)
#
# Every tst_*.cpp directly in the calling folder is one test program.
function(folianter_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(f IN LISTS tests)
        get_filename_component(name ${f} NAME_WE)
        folianter_add_test(${name} SOURCES ${f} LIBS ${ARG_LIBS} ENV ${ARG_ENV})
    endforeach()
endfunction()
