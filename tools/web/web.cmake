# The browser build: the libraries made by tools/web/libs.sh, under the names the desktop build
# finds on the system, and the link of the page's program. Included by CMakeLists.txt under emcmake.
set(FROSTPOP_WEB_PREFIX "" CACHE PATH "Folder of the WebAssembly libraries (printed by tools/web/libs.sh)")
set(FROSTPOP_WEB_FONTS "" CACHE PATH "Folder with the page's font subset (made by tools/web/build.sh)")
if(NOT EXISTS "${FROSTPOP_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "FROSTPOP_WEB_PREFIX must name the libraries built by tools/web/libs.sh; build with tools/web/build.sh")
endif()

function(frostpop_web_library target)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM arg_LIBS PREPEND "${FROSTPOP_WEB_PREFIX}/lib/lib")
  list(TRANSFORM arg_LIBS APPEND ".a")
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
                                             INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

set(web_inc "${FROSTPOP_WEB_PREFIX}/include")
frostpop_web_library(SDL2::SDL2 INCLUDES "${web_inc}/SDL2;${web_inc}" LIBS SDL2)
frostpop_web_library(SDL2_ttf::SDL2_ttf INCLUDES "${web_inc}/SDL2" LIBS "SDL2_ttf;harfbuzz;freetype")
frostpop_web_library(SDL2_image::SDL2_image INCLUDES "${web_inc}/SDL2" LIBS SDL2_image)
frostpop_web_library(SDL2_mixer::SDL2_mixer INCLUDES "${web_inc}/SDL2" LIBS SDL2_mixer)
frostpop_web_library(SQLite::SQLite3 INCLUDES "${web_inc}" LIBS sqlite3)
# Header-only here: the page links one program, so there is no shared library to keep small.
frostpop_web_library(fmt::fmt INCLUDES "${web_inc}" DEFINES FMT_HEADER_ONLY=1)
frostpop_web_library(nlohmann_json::nlohmann_json INCLUDES "${web_inc}")
frostpop_web_library(CLI11::CLI11 INCLUDES "${web_inc}")

# Game code raises none, but nlohmann/json, fmt and CLI11 report errors by exception.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The toolchain's standard library has its coroutines only under std::experimental (engine/coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The desktop's font lookup, late-loaded mixer, window, signal watcher and frame loop give way to
# platform/web/.
set(FROSTPOP_EXCLUDED_SOURCES "/platform/sdl/(font_finder|mixer_api|open_window|quit_signals)\\.cpp$|/platform/desktop/")
set(FROSTPOP_RESOURCES_AT_RUN "/data")

function(frostpop_web_page target)
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-functions.rsp"
       "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sTOTAL_STACK=1MB
    -lidbfs.js
    # SDL's sound resumes the page's audio context on the first touch with these two. They are
    # passed in a response file: CMake escapes their dollar signs once too often for Ninja's shell.
    "@${CMAKE_BINARY_DIR}/web-library-functions.rsp"
    "-sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,FS,IDBFS,addRunDependency,removeRunDependency]"
    # SHELL: keeps each pair together (CMake would fold the repeated flag into one).
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${FROSTPOP_WEB_FONTS}/frostpop-sc-regular.otf@/fonts/frostpop-sc-regular.otf"
    "SHELL:--preload-file ${FROSTPOP_WEB_FONTS}/frostpop-sc-bold.otf@/fonts/frostpop-sc-bold.otf")

  # The home-screen icon, drawn by the game's own art code and written out under Node at build time.
  add_executable(web_app_icon ${CMAKE_SOURCE_DIR}/tools/web/app_icon.cpp)
  target_link_libraries(web_app_icon PRIVATE frostpop_art)
  set_target_properties(web_app_icon PROPERTIES SUFFIX ".js")
  target_link_options(web_app_icon PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
endfunction()
