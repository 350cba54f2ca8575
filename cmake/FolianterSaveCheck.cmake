# folianter_check_saving(<folder>...)
#
# Every file the program writes goes through FOLSaveFile (app/folsavefile.h):
# it replaces a file only once the new one was written whole, replaces a link
# rather than writing through it, and says why a write failed. A QSaveFile, a
# QFile opened for writing, an ofstream or an fopen for writing anywhere else in
# the program's sources fails the configuration with the file and what it holds.
#
# Left out on purpose: the trace log (app/foltrace.cpp), which appends lines
# for a developer and holds nothing of a writer's.
function(folianter_check_saving)
    set(allowed app/folsavefile.h app/folsavefile.cpp app/foltrace.cpp)
    set(errors)
    foreach(folder IN LISTS ARGN)
        file(GLOB_RECURSE sources RELATIVE ${PROJECT_SOURCE_DIR}
             ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
        foreach(source IN LISTS sources)
            if(source IN_LIST allowed)
                continue()
            endif()
            file(READ ${PROJECT_SOURCE_DIR}/${source} text)
            # Comments may speak of what they like.
            string(REGEX REPLACE "//[^\n]*" "" code "${text}")
            if(code MATCHES "QSaveFile")
                list(APPEND errors "${source} uses QSaveFile: use FOLSaveFile.")
            endif()
            if(code MATCHES "ofstream|fopen\\([^)]*\"[wa]")
                list(APPEND errors "${source} writes a file past FOLSaveFile.")
            endif()
            # QFile objects and pointers, then any of them opened for writing.
            string(REGEX MATCHALL "QFile[ \t]*[*&]?[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*[({;=]" declarations "${code}")
            foreach(declaration IN LISTS declarations)
                string(REGEX REPLACE "^QFile[ \t]*[*&]?[ \t]*([A-Za-z_][A-Za-z0-9_]*).*" "\\1" name "${declaration}")
                # A save file of the same name elsewhere in the source is no QFile.
                if(code MATCHES "FOLSaveFile[ \t]+${name}[ \t]*[({;]")
                    continue()
                endif()
                if(code MATCHES "[^A-Za-z0-9_]${name}(\\.|->)open\\([^)]*(WriteOnly|ReadWrite|Append)")
                    list(APPEND errors "${source} opens the QFile ${name} for writing: use FOLSaveFile.")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(errors)
        list(JOIN errors "\n  " text)
        message(FATAL_ERROR "Saving check:\n  ${text}")
    endif()
endfunction()
