# folianter_add_library(<name> [FOLDER <sub-folder>] [LIBS <targets>...] [INCLUDES <folders>...])
#
# Every source, header, form and resource file directly in the calling folder
# (or in its FOLDER sub-folder) belongs to the library, except main.cpp (a
# program's entry). New files are picked up when the build runs, without
# editing the list here. The folder is the library's include folder, so a
# library sees the headers of exactly the libraries it links.
#
# The Folianter libraries among LIBS are recorded for the layering check
# (cmake/FolianterLayering.cmake).
function(folianter_add_library name)
    cmake_parse_arguments(ARG "" "FOLDER" "LIBS;INCLUDES" ${ARGN})
    set(folder ${CMAKE_CURRENT_SOURCE_DIR})
    set(binary_folder ${CMAKE_CURRENT_BINARY_DIR})
    if(ARG_FOLDER)
        set(folder ${folder}/${ARG_FOLDER})
        set(binary_folder ${binary_folder}/${ARG_FOLDER})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(has_cpp FALSE)
    foreach(f IN LISTS sources)
        if(f MATCHES "\\.cpp$")
            set(has_cpp TRUE)
        endif()
    endforeach()
    if(has_cpp)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${folder} ${binary_folder} ${ARG_INCLUDES})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
        set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${folder})
    else()
        # Nothing to compile yet: headers only.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${folder} ${ARG_INCLUDES})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()

    set(links)
    foreach(lib IN LISTS ARG_LIBS)
        if(lib MATCHES "^folianter_")
            list(APPEND links ${lib})
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY FOLIANTER_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY FOLIANTER_LINKS_${name} "${links}")
endfunction()

# folianter_add_tests(LIBS <targets>... [ON_SCREEN <test names>...])
#
# Every tst_*.cpp directly in the calling folder is one test program; those
# named under ON_SCREEN run on a virtual X screen (see folianter_add_test).
function(folianter_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;ENV;ON_SCREEN" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(f IN LISTS tests)
        get_filename_component(name ${f} NAME_WE)
        set(on_screen "")
        if(name IN_LIST ARG_ON_SCREEN)
            set(on_screen ON_SCREEN)
        endif()
        folianter_add_test(${name} ${on_screen} SOURCES ${f} LIBS ${ARG_LIBS} ENV ${ARG_ENV})
    endforeach()
endfunction()
