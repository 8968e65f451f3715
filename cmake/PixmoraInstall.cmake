# Installing and packaging. "cmake --install" copies the ready application
# folder (build/app: the programs, data/, controller/, plugins/ …) as a whole
# to PREFIX/lib/pixmora, links the two programs into PREFIX/bin, and adds the
# desktop entry, the icon, the manual pages, the licence and the systemd user
# unit. Release builds are installed stripped. "cpack" in the build folder
# makes a Debian package of the same tree (prefix /usr).
set(PIXMORA_INSTALL_APP_DIR lib/pixmora)

install(DIRECTORY ${PIXMORA_APP_DIR}/ DESTINATION ${PIXMORA_INSTALL_APP_DIR}
        USE_SOURCE_PERMISSIONS)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/pixmora.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/pixmora.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/pixmora.1 ${CMAKE_SOURCE_DIR}/packaging/pixmoractl.1
        DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/pixmora)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/pixmora)

# Run at install time, where CMAKE_INSTALL_PREFIX is the real prefix (also
# under cpack): the links, the unit pointing at the installed program, and
# the stripping of release builds.
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(_app \"\${_root}/${PIXMORA_INSTALL_APP_DIR}\")
  file(MAKE_DIRECTORY \"\${_root}/bin\")
  foreach(_program pixmora pixmoractl pixmora-media)
    file(REMOVE \"\${_root}/bin/\${_program}\")
    file(CREATE_LINK \"../${PIXMORA_INSTALL_APP_DIR}/\${_program}\" \"\${_root}/bin/\${_program}\"
         SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY \"\${_root}/lib/systemd/user\")
  foreach(_service pixmora pixmora-media)
    file(READ \"${CMAKE_SOURCE_DIR}/data/\${_service}.service\" _unit)
    string(REPLACE \"/opt/pixmora/\" \"\${CMAKE_INSTALL_PREFIX}/${PIXMORA_INSTALL_APP_DIR}/\"
           _unit \"\${_unit}\")
    file(WRITE \"\${_app}/data/\${_service}.service\" \"\${_unit}\")
    file(WRITE \"\${_root}/lib/systemd/user/\${_service}.service\" \"\${_unit}\")
  endforeach()
  if(CMAKE_INSTALL_CONFIG_NAME MATCHES \"^(Release|MinSizeRel)$\")
    file(GLOB_RECURSE _binaries \"\${_app}/*.so\")
    list(APPEND _binaries \"\${_app}/pixmora\" \"\${_app}/pixmoractl\" \"\${_app}/pixmora-media\")
    foreach(_binary IN LISTS _binaries)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${_binary}\")
    endforeach()
  endif()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixmora)
set(CPACK_PACKAGE_VENDOR "The Pixmora developers")
set(CPACK_PACKAGE_CONTACT "The Pixmora developers <pixmora@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drives small character and graphic displays")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pixmora keeps a small LCD or VFD busy with screens written in its own script\n\
language: clock, load, memory, network, texts and messages. Controller libraries\n\
talk to the display; pixmoractl runs and checks screens from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Libraries from dpkg-shlibdeps; the fonts are read as files, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xfonts-terminus, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
