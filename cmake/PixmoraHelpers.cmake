# pixmora_controller(NAME SOURCES...): a controller library built into
# app/controller/NAME/libNAME.so, next to the optional scriptengine.xml of its folder.
function(pixmora_controller name)
  add_library(${name} SHARED ${ARGN})
  target_link_libraries(${name} PRIVATE pixmora_sdk)
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PIXMORA_APP_DIR}/controller/${name}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  # Without unique symbols a library really leaves memory when it is unloaded.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/scriptengine.xml)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/scriptengine.xml
                   ${PIXMORA_APP_DIR}/controller/${name}/scriptengine.xml COPYONLY)
  endif()
endfunction()

# pixmora_plugin(NAME SOURCES...): a plugin library built into
# app/plugins/NAME/libNAME.so, next to the ScriptEngine.xml and the help pages
# (*.htm) of its folder.
function(pixmora_plugin name)
  add_library(${name} SHARED ${ARGN})
  target_link_libraries(${name} PRIVATE pixmora_sdk)
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PIXMORA_APP_DIR}/plugins/${name}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
  file(GLOB _plugin_files ${CMAKE_CURRENT_SOURCE_DIR}/ScriptEngine.xml
       ${CMAKE_CURRENT_SOURCE_DIR}/*.htm)
  foreach(_file IN LISTS _plugin_files)
    get_filename_component(_file_name ${_file} NAME)
    configure_file(${_file} ${PIXMORA_APP_DIR}/plugins/${name}/${_file_name} COPYONLY)
  endforeach()
endfunction()
