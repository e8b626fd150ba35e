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
        # A symbolic link: on Windows that needs developer mode or an elevated shell.
        file(CREATE_LINK ${NESTWRIGHT_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
