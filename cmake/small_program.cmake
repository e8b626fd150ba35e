# Programs that start, do their work and end within a few milliseconds: the command-line tool,
# and the program its start is measured against. They carry the C++ library inside them
# where the compiler allows it: loading the shared one (mapping it, relocating it, looking
# up its symbols) took a millisecond, longer than checking a small level file. A program
# that also loads Qt keeps the shared library, which Qt itself uses, and so does a sanitizer
# build, whose runtime replaces parts of it.
function(nestwright_small_program target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32 AND NOT NESTWRIGHT_SANITIZE)
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
endfunction()
