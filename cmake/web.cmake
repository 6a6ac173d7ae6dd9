# The browser build, configured through emcmake against the static wasm
# libraries that tools/install-web-deps.sh builds into its cache.
# Libraries are linked by path: asking emcc for its own SDL2 would download it.
set(QEL_WEB_PREFIX "$ENV{QEL_WEB_PREFIX}" CACHE PATH "The web libraries' prefix (tools/install-web-deps.sh)")
if(NOT QEL_WEB_PREFIX OR NOT EXISTS "${QEL_WEB_PREFIX}/lib/libbox2d.a")
  message(FATAL_ERROR "No web libraries at '${QEL_WEB_PREFIX}': run tools/install-web-deps.sh and pass -DQEL_WEB_PREFIX")
endif()

add_compile_options(-fexceptions)
# Optimised for size: the download is what a phone waits for, and the
# frame's work is far from the limit.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
# LLVM 14's libc++ has only the experimental coroutine header, which its own
# compiler marks as deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

add_library(qel_web_deps INTERFACE)
target_include_directories(qel_web_deps SYSTEM INTERFACE ${QEL_WEB_PREFIX}/include)
target_link_libraries(qel_web_deps INTERFACE
  ${QEL_WEB_PREFIX}/lib/libbox2d.a
  ${QEL_WEB_PREFIX}/lib/libsqlite3.a
  ${QEL_WEB_PREFIX}/lib/libgif.a
  ${QEL_WEB_PREFIX}/lib/libz.a
  ${QEL_WEB_PREFIX}/lib/libzstd.a
  ${QEL_WEB_PREFIX}/lib/libpugixml.a
  ${QEL_WEB_PREFIX}/lib/libsodium.a)

# The runtime library, with the browser's HTTP client instead of curl's.
file(GLOB_RECURSE QEL_WEB_RUNTIME_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
list(FILTER QEL_WEB_RUNTIME_SOURCES EXCLUDE REGEX "/services/(net/HttpClient|net/CurlLibrary|image/BackgroundJob)\\.cpp$")
add_library(qel_runtime OBJECT ${QEL_WEB_RUNTIME_SOURCES})
target_include_directories(qel_runtime PUBLIC src)
target_link_libraries(qel_runtime PUBLIC qel_web_deps)
target_compile_definitions(qel_runtime PUBLIC QEL_SOURCE_DATA_DIR="/data" PRIVATE QEL_RUNTIME_INTERNAL)
# Fetched bodies are never kept in IndexedDB; without that store the page does
# not wait for the database to open before starting.
target_link_options(qel_runtime PUBLIC -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0)

set(QEL_GAME_DIRS state level player weapons enemies menu services fx)
set(QEL_WEB_GAME_SOURCES)
foreach(dir ${QEL_GAME_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS src/${dir}/*.cpp)
  list(APPEND QEL_WEB_GAME_SOURCES ${dir_sources})
endforeach()
# Object libraries: behaviour types register themselves statically, and a
# plain archive would leave their files out of the link.
add_library(qel_game OBJECT ${QEL_WEB_GAME_SOURCES})
target_link_libraries(qel_game PRIVATE qel_runtime)

# The game's rules without a window, run under node as a check of the wasm build.
add_executable(qel_rules_check tools/web/rules_check.cpp)
target_link_libraries(qel_rules_check PRIVATE qel_game qel_runtime)
set_target_properties(qel_rules_check PROPERTIES SUFFIX ".js")
target_link_options(qel_rules_check PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/node_exit_guard.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data")
# Relinked when the guard or the data change (the packed data is made at link time).
file(GLOB_RECURSE QEL_WEB_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET qel_rules_check APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/web/node_exit_guard.js ${QEL_WEB_DATA_FILES})

# The browser HTTP client against a local server in headless Chromium
# (tools/web/http-check.py, make web-check).
add_executable(qel_http_check tools/web/http_check.cpp)
target_link_libraries(qel_http_check PRIVATE qel_runtime)
set_target_properties(qel_http_check PROPERTIES SUFFIX ".html")
# Without the minifier Debian leaves out, a page can only be written as is.
target_link_options(qel_http_check PRIVATE -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/page_errors.js")
set_property(TARGET qel_http_check APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/page_errors.js)

# The game's page: the browser backend on SDL2 and its add-ons built for wasm.
add_library(qel_web_sdl INTERFACE)
target_include_directories(qel_web_sdl SYSTEM INTERFACE ${QEL_WEB_PREFIX}/include/SDL2)
target_link_libraries(qel_web_sdl INTERFACE
  ${QEL_WEB_PREFIX}/lib/libSDL2_ttf.a
  ${QEL_WEB_PREFIX}/lib/libharfbuzz.a
  ${QEL_WEB_PREFIX}/lib/libfreetype.a
  ${QEL_WEB_PREFIX}/lib/libSDL2_image.a
  ${QEL_WEB_PREFIX}/lib/libSDL2_mixer.a
  ${QEL_WEB_PREFIX}/lib/libSDL2.a)
file(GLOB_RECURSE QEL_WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp src/platform/sdl_common/*.cpp)
# Screenshots are written by the desktop backends only; the page has no PNG encoder.
list(FILTER QEL_WEB_PLATFORM_SOURCES EXCLUDE REGEX "/PngEncode\\.cpp$")
# Pictures decode on SDL2_image there (PictureDecoder_web.cpp), which has no libpng or libjpeg.
list(FILTER QEL_WEB_PLATFORM_SOURCES EXCLUDE REGEX "/sdl_common/PictureDecoder\\.cpp$")
add_library(qel_platform_web OBJECT ${QEL_WEB_PLATFORM_SOURCES})
target_link_libraries(qel_platform_web PUBLIC qel_runtime qel_web_sdl)

add_executable(qelvarin src/app/main_web.cpp src/app/SceneStart.cpp src/app/StateDump.cpp src/app/ReplayRun.cpp
  src/app/Options.cpp)
target_link_libraries(qelvarin PRIVATE qel_platform_web qel_game qel_runtime qel_web_sdl)
set_target_properties(qelvarin PROPERTIES SUFFIX ".html")
set(QEL_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
# SDL's sound reaches the browser through these two JavaScript helpers; a
# file keeps the `$` names away from make's quoting.
set(QEL_WEB_JS_FUNCS ${CMAKE_BINARY_DIR}/sdl-library-funcs.txt)
file(WRITE ${QEL_WEB_JS_FUNCS} "[\"$autoResumeAudioContext\",\"$dynCall\",\"$stringToNewUTF8\"]")
find_file(QEL_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Only what the game reads is packed, made smaller first (tools/web/stage-data.py):
# the scenes the build list reaches and the older menu's, Ogg sounds, the font's
# glyphs the texts use, none of the level editor's files; what only the
# levels need is a pack of its own, fetched after the menu shows (page_later.js).
set(QEL_WEB_PAGE_DATA ${CMAKE_BINARY_DIR}/page-data)
set(QEL_WEB_PAGE_DATA_STAMP ${CMAKE_BINARY_DIR}/page-data.stamp)
add_custom_command(OUTPUT ${QEL_WEB_PAGE_DATA_STAMP}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/stage-data.py ${CMAKE_SOURCE_DIR}/data ${QEL_WEB_FONT}
          ${QEL_WEB_PAGE_DATA} --keep-scene MainMenuLegacy --later ${CMAKE_BINARY_DIR}/qelvarin-levels.data
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/stage-data.py --check-font
          ${QEL_WEB_PAGE_DATA}/fonts/DejaVuSans.ttf ${CMAKE_SOURCE_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E touch ${QEL_WEB_PAGE_DATA_STAMP}
  DEPENDS ${QEL_WEB_DATA_FILES} ${CMAKE_SOURCE_DIR}/tools/web/stage-data.py
  VERBATIM)
add_custom_target(qel_page_data DEPENDS ${QEL_WEB_PAGE_DATA_STAMP})
add_dependencies(qelvarin qel_page_data)
target_link_options(qelvarin PRIVATE
  -Os -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMINIFY_HTML=0
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${QEL_WEB_JS_FUNCS}
  "SHELL:--shell-file ${QEL_WEB_PAGE_DIR}/shell.html"
  "SHELL:--pre-js ${QEL_WEB_PAGE_DIR}/page_owner.js"
  "SHELL:--pre-js ${QEL_WEB_PAGE_DIR}/page_start.js"
  "SHELL:--pre-js ${QEL_WEB_PAGE_DIR}/page_later.js"
  "SHELL:--preload-file ${QEL_WEB_PAGE_DATA}@/data")
set_property(TARGET qelvarin APPEND PROPERTY LINK_DEPENDS
  ${QEL_WEB_PAGE_DIR}/shell.html ${QEL_WEB_PAGE_DIR}/page_owner.js ${QEL_WEB_PAGE_DIR}/page_start.js
  ${QEL_WEB_PAGE_DIR}/page_later.js
  ${QEL_WEB_PAGE_DATA_STAMP}
  ${QEL_WEB_PAGE_DIR}/page_worker.js)
# The loading bar learns the files' sizes, the app its manifest, icons and
# offline worker; every file gets .br and .gz copies.
add_custom_command(TARGET qelvarin POST_BUILD
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/finish-page.py ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/data
          ${QEL_WEB_PAGE_DIR}/page_worker.js
  VERBATIM)
