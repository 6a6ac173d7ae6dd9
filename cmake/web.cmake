# The browser build, configured through emcmake against the static wasm
# libraries that tools/install-web-deps.sh builds into its cache.
# Libraries are linked by path: asking emcc for its own SDL2 would download it.
set(QEL_WEB_PREFIX "$ENV{QEL_WEB_PREFIX}" CACHE PATH "The web libraries' prefix (tools/install-web-deps.sh)")
if(NOT QEL_WEB_PREFIX OR NOT EXISTS "${QEL_WEB_PREFIX}/lib/libbox2d.a")
  message(FATAL_ERROR "No web libraries at '${QEL_WEB_PREFIX}': run tools/install-web-deps.sh and pass -DQEL_WEB_PREFIX")
endif()

add_compile_options(-fexceptions)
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
list(FILTER QEL_WEB_RUNTIME_SOURCES EXCLUDE REGEX "/services/net/HttpClient\\.cpp$")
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
