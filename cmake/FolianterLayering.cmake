# folianter_check_layering(<floor>...)
#
# Each floor is a list of libraries standing on it, separated by commas, from
# the bottom floor up. Every library made with folianter_add_library must stand
# on a floor and may link only libraries of lower floors, so the libraries can
# never form a cycle. A library that breaks this fails the configuration with
# a message naming both ends of the link.
function(folianter_check_layering)
    set(floor 0)
    foreach(names IN LISTS ARGN)
        string(REPLACE "," ";" names "${names}")
        foreach(name IN LISTS names)
            string(STRIP "${name}" name)
            set(floor_of_${name} ${floor})
        endforeach()
        math(EXPR floor "${floor} + 1")
    endforeach()

    get_property(libraries GLOBAL PROPERTY FOLIANTER_LIBRARIES)
    if(NOT libraries)
        message(FATAL_ERROR "Layering check: no library was recorded by folianter_add_library.")
    endif()
    set(errors)
    foreach(library IN LISTS libraries)
        if(NOT DEFINED floor_of_${library})
            list(APPEND errors "${library} stands on no floor: add it to the floors in the root CMakeLists.txt.")
            continue()
        endif()
        get_property(links GLOBAL PROPERTY FOLIANTER_LINKS_${library})
        foreach(link IN LISTS links)
            if(NOT DEFINED floor_of_${link})
                list(APPEND errors "${library} links ${link}, which stands on no floor.")
            elseif(NOT floor_of_${link} LESS floor_of_${library})
                list(APPEND errors "${library} links ${link}, which does not stand below it.")
            endif()
        endforeach()
    endforeach()
    if(errors)
        list(JOIN errors "\n  " text)
        message(FATAL_ERROR "The libraries break their layering:\n  ${text}\n"
                            "A lower library reaches a higher one only through an interface it declares.")
    endif()
endfunction()
