# Include paths by layer. Every include names its folder (#include "core/numbers.h"), and a
# library sees only its own folder and those of the libraries it links: its include root is a
# folder in the build tree holding one link, named like its source folder, to that folder.
# So a core file that includes "ui/form1.h" does not compile, since no include root of the
# core holds ui/; a layer can include only downwards, along its links.
set(NESTWRIGHT_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH NESTWRIGHT_SOURCE_ROOT)

# Gives TARGET the include root that holds FOLDER (a top folder of the sources, such as
# "core"), for itself and for everything that links it.
function(nestwright_include_root target folder)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
    if(NOT IS_SYMLINK ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        if(CMAKE_HOST_WIN32)
            # A symbolic link needs developer mode or an elevated shell on Windows; a
            # junction, which serves the compiler the same, needs neither.
            file(TO_NATIVE_PATH ${root}/${folder} link)
            file(TO_NATIVE_PATH ${NESTWRIGHT_SOURCE_ROOT}/${folder} target)
            execute_process(COMMAND cmd /c mklink /J ${link} ${target}
                            RESULT_VARIABLE failed OUTPUT_QUIET)
            if(failed)
                message(FATAL_ERROR "cannot make the include root ${link}")
            endif()
        else()
            file(CREATE_LINK ${NESTWRIGHT_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
        endif()
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
