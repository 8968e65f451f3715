# Precompiled headers: the Qt and standard headers that nearly every source
# includes are parsed once per target instead of once per source, and the
# test programs share one precompiled GoogleTest. GCC only (the sanitizer and
# fuzz builds with clang go without); PIXMORA_PCH=OFF switches them off.
option(PIXMORA_PCH "Precompile the Qt, standard and GoogleTest headers (GCC)" ON)
if(PIXMORA_PCH AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PIXMORA_PCH OFF)
endif()

set(PIXMORA_PCH_HEADERS
  <algorithm> <functional> <memory> <string> <vector>
  <QtCore/QByteArray> <QtCore/QDir> <QtCore/QFile> <QtCore/QHash> <QtCore/QList>
  <QtCore/QMap> <QtCore/QObject> <QtCore/QString> <QtCore/QStringList>
  <QtCore/QVariant>)

# pixmora_precompile_layer(TARGET): the libraries of src/ reuse the precompiled
# headers of the first one (the macros that differ between them are our own or
# Qt's module switches, which the common headers do not look at).
function(pixmora_precompile_layer target)
  if(NOT PIXMORA_PCH)
    return()
  endif()
  get_property(_first GLOBAL PROPERTY PIXMORA_PCH_FIRST_LAYER)
  if(_first)
    target_precompile_headers(${target} REUSE_FROM ${_first})
  else()
    pixmora_precompile(${target})
    set_property(GLOBAL PROPERTY PIXMORA_PCH_FIRST_LAYER ${target})
  endif()
endfunction()

# pixmora_precompile(TARGET [HEADERS...]): the common headers and HEADERS,
# for the C++ sources of TARGET, precompiled for TARGET alone.
function(pixmora_precompile target)
  if(NOT PIXMORA_PCH)
    return()
  endif()
  set(_headers)
  foreach(_header IN LISTS PIXMORA_PCH_HEADERS ARGN)
    list(APPEND _headers "$<$<COMPILE_LANGUAGE:CXX>:${_header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()

# pixmora_precompile_test(TARGET): test programs reuse the precompiled headers
# of the first one (the same flags and GoogleTest for all of them).
function(pixmora_precompile_test target)
  if(NOT PIXMORA_PCH)
    return()
  endif()
  # C sources of a test program (headers that must compile as C) go without.
  get_target_property(_sources ${target} SOURCES)
  foreach(_source IN LISTS _sources)
    if(_source MATCHES "\\.c$")
      set_source_files_properties(${_source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(_first GLOBAL PROPERTY PIXMORA_PCH_FIRST_TEST)
  if(_first)
    target_precompile_headers(${target} REUSE_FROM ${_first})
  else()
    pixmora_precompile(${target} <gtest/gtest.h>)
    set_property(GLOBAL PROPERTY PIXMORA_PCH_FIRST_TEST ${target})
  endif()
endfunction()
