# The layer check names exactly the includes of the fixture tree that cross a layer the wrong way,
# and passes the real tree.
#   cmake -DROOT=<source tree> -P check_layers_test.cmake
set(check ${ROOT}/tools/cmake/check_layers.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT}/tests/layers/fixture -P ${check}
                RESULT_VARIABLE rc ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the fixture's violations passed the check")
endif()
set(expected
    "app/main.cpp: only the platform layer includes SDL, not <SDL.h>"
    "art/relative.cpp: includes \"../engine/log.h\" through '..'"
    "engine/upward.h: the engine layer may not include \"game/register.h\""
    "engine/upward.h: the engine layer may not include \"platform/sdl/sdl_window.h\""
    "game/board/Sneaky.cpp: only the platform layer includes SDL, not <SDL.h>"
    "game/board/Sneaky.cpp: the game layer may not include \"platform/backend.h\""
    "platform/sdl/window.cpp: the platform layer may not include \"engine/world.h\"")
string(REGEX MATCHALL "[^\n]*: [^\n]*" found "${out}")
list(FILTER found EXCLUDE REGEX "CMake Error")
list(SORT found)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " e "${expected}")
  string(REPLACE ";" "\n  " f "${found}")
  message(FATAL_ERROR "expected:\n  ${e}\nfound:\n  ${f}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${check} RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the source tree fails its own layer check:\n${out}")
endif()
