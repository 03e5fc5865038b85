# Fails when a source file includes a folder above its own. Run as a script:
#   cmake -DROOT=<source root> -P LayerOrder.cmake
# Within a program each folder may include itself and the folders listed before it;
# platform/ includes no program at all.

set(notch_layers wire companion layout view surface lab selfcheck)
set(hands_layers protocol ax files scripts cursor)

set(faults "")

function(check_program program layers)
  list(LENGTH layers count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET layers ${index} folder)
    file(GLOB_RECURSE sources ${ROOT}/${program}/${folder}/*.h ${ROOT}/${program}/${folder}/*.cpp)
    foreach(source ${sources})
      file(STRINGS ${source} includes REGEX "^#include \"${program}/[^/]+/")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"${program}/([^/]+)/.*" "\\1" target "${line}")
        list(FIND layers ${target} targetIndex)
        if(targetIndex GREATER index)
          list(APPEND faults "${source}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

check_program(notch-surface "${notch_layers}")
check_program(hands-executor "${hands_layers}")

file(GLOB_RECURSE platformSources ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp)
foreach(source ${platformSources})
  file(STRINGS ${source} includes REGEX "^#include \"(notch-surface|hands-executor|tools|speech|window-shim)/")
  foreach(line ${includes})
    list(APPEND faults "${source}: ${line}")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "includes that run up the layers:\n${report}")
endif()
