# What a Windows program that uses Qt needs beside it, since a cross build has no windeployqt:
# Qt's DLLs, and the plugins it loads from the folders beside them. The platforms are
# windows (the desktop) and offscreen (drawing with no screen, as the drawing program and
# the tests do); ICO reads the icons of the desktop (BMP and PNG are built into Qt Gui).
# The programs' own pictures are decoded without Qt's image readers (assets/pictures.cpp).
# The Fusion style the editor draws with is built into Qt Widgets.
set(NESTWRIGHT_QT_PLUGINS
    platforms Qt6::QWindowsIntegrationPlugin
    platforms Qt6::QOffscreenIntegrationPlugin
    imageformats Qt6::QICOPlugin
)

# Copies Qt's DLLs and the plugins beside `target` in the build folder once it is linked, so
# that it runs where it was built.
function(nestwright_deploy_qt target)
    if(NOT WIN32)
        return()
    endif()
    set(commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}>
                         $<TARGET_FILE_DIR:${target}>)
    set(plugins ${NESTWRIGHT_QT_PLUGINS})
    while(plugins)
        list(POP_FRONT plugins folder plugin)
        list(APPEND commands
             COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/${folder}
             COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}>
                     $<TARGET_FILE_DIR:${target}>/${folder})
    endwhile()
    add_custom_command(TARGET ${target} POST_BUILD ${commands} COMMAND_EXPAND_LISTS
                       COMMENT "Putting Qt's DLLs and plugins beside ${target}")
endfunction()

# Installs Qt's DLLs and the plugins that the installed programs load into `destination`,
# the programs' folder.
function(nestwright_install_qt destination)
    if(NOT WIN32)
        return()
    endif()
    foreach(library Qt6::Core Qt6::Gui Qt6::Widgets)
        install(FILES $<TARGET_FILE:${library}> DESTINATION ${destination})
    endforeach()
    set(plugins ${NESTWRIGHT_QT_PLUGINS})
    while(plugins)
        list(POP_FRONT plugins folder plugin)
        install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${destination}/${folder})
    endwhile()
endfunction()
