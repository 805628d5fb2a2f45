# The browser build: taken only when CMake runs with Emscripten's toolchain,
#   cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
#         -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node
# (web/web.mk does this). The game's pages come out as build-web/NAME.html,
# .js, .wasm and .data, the data files preloaded into the page's file system,
# beside the pages' own scripts: mirovast-page.js, mirovast-replays.js and
# mirovast-watch.js.
# The game's own page, mirovast.html, also gets what installs it and plays
# it offline: mirovast.webmanifest, its icons mirovast-192.png, -512.png and
# -maskable-512.png (from the data generator) and its service worker
# mirovast-sw.js.
# Included once from the top CMakeLists.txt, before the folders.

if(NOT EMSCRIPTEN)
    return()
endif()

set(MIROVAST_TESTS OFF)

# The page's back end talks to the browser itself and uses no SDL: the
# desktop's system libraries stand for nothing here, and Emscripten's own SDL
# is kept out of the build, so that an SDL call anywhere fails to compile
# instead of falling through to a canvas library of the browser's.
add_library(mirovast_web_system INTERFACE)
target_compile_options(mirovast_web_system INTERFACE -sUSE_SDL=0)
target_link_options(mirovast_web_system INTERFACE -sUSE_SDL=0)
add_library(PkgConfig::SDL ALIAS mirovast_web_system)

set(MIROVAST_WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/../web/shell.html)
# The browser's side of the back end, one --js-library file per concern.
set(MIROVAST_WEB_LIBRARIES)
foreach(part core input canvas audio replay)
    set(library ${CMAKE_CURRENT_LIST_DIR}/../src/platform/web_${part}.js)
    cmake_path(NORMAL_PATH library)
    list(APPEND MIROVAST_WEB_LIBRARIES ${library})
endforeach()
cmake_path(NORMAL_PATH MIROVAST_WEB_SHELL)

# The page's own scripts, web/NAME.js, each one file mirovast-NAME.js beside
# every page of the build: the page (layout, games), the replays' links,
# files and ten best, and the page's controls for replays.
set(MIROVAST_WEB_SCRIPTS)
set(MIROVAST_WEB_SCRIPT_NAMES)
foreach(part page replays watch)
    set(script ${CMAKE_CURRENT_LIST_DIR}/../web/${part}.js)
    cmake_path(NORMAL_PATH script)
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/mirovast-${part}.js
        COMMAND ${CMAKE_COMMAND} -E copy ${script} ${CMAKE_BINARY_DIR}/mirovast-${part}.js
        DEPENDS ${script}
        VERBATIM)
    list(APPEND MIROVAST_WEB_SCRIPTS ${CMAKE_BINARY_DIR}/mirovast-${part}.js)
    list(APPEND MIROVAST_WEB_SCRIPT_NAMES mirovast-${part}.js)
endforeach()
add_custom_target(mirovast_web_script ALL DEPENDS ${MIROVAST_WEB_SCRIPTS})

# Makes an executable target a page: NAME.html with the page's shell (and its
# scripts, mirovast-*.js), the
# browser functions of web_js.h (web_*.js), and the game's data in NAME.data. The
# module is a factory, createMirovast, so that the page can start a new game
# in a fresh module of its own after one ended.
function(mirovast_web_page target)
    set_target_properties(${target} PROPERTIES SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    target_link_options(${target} PRIVATE
        # Debian's emcc 3.1.6 crashes in its HTML minifier at -O1 and above.
        -sMINIFY_HTML=0
        -sENVIRONMENT=web
        -sALLOW_MEMORY_GROWTH=1
        # The page calls main itself, on the first key press or click, and
        # the game's exit ends the runtime so that the page can say so.
        -sEXIT_RUNTIME=1
        -sEXPORTED_RUNTIME_METHODS=callMain
        -sMODULARIZE=1
        -sEXPORT_NAME=createMirovast
        "SHELL:--shell-file ${MIROVAST_WEB_SHELL}"
        "SHELL:--preload-file ${CMAKE_BINARY_DIR}/bmp@bmp"
        "SHELL:--preload-file ${CMAKE_BINARY_DIR}/sounds@sounds")
    foreach(library IN LISTS MIROVAST_WEB_LIBRARIES)
        target_link_options(${target} PRIVATE "SHELL:--js-library ${library}")
    endforeach()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MIROVAST_WEB_SHELL} ${MIROVAST_WEB_LIBRARIES})
    add_dependencies(${target} mirovast_web_script)
    if(TARGET game_data)
        add_dependencies(${target} game_data)
    endif()
endfunction()

# The data generator runs under Node.js (the cross-compiling emulator) on the
# real file system and writes the same bytes as a native build. Node 20 runs
# this Emscripten's output only without its own fetch.
function(mirovast_web_generator target)
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1)
    find_program(MIROVAST_NODE NAMES node nodejs REQUIRED)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${MIROVAST_NODE};--no-experimental-fetch")
endfunction()

# The game's page as an installable one: its manifest and its service
# worker, whose cache is named for the version and the hash of the files
# it keeps (cmake/web_worker.cmake).
function(mirovast_web_app)
    set(dir ${CMAKE_BINARY_DIR})
    set(kept mirovast.html ${MIROVAST_WEB_SCRIPT_NAMES} mirovast.js mirovast.wasm mirovast.data
             mirovast.webmanifest mirovast-192.png mirovast-512.png mirovast-maskable-512.png)
    set(worker_template ${CMAKE_SOURCE_DIR}/web/service-worker.js.in)
    set(worker_script ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake)
    add_custom_command(
        OUTPUT ${dir}/mirovast.webmanifest
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/mirovast.webmanifest ${dir}/mirovast.webmanifest
        DEPENDS ${CMAKE_SOURCE_DIR}/web/mirovast.webmanifest
        VERBATIM)
    add_custom_command(
        OUTPUT ${dir}/mirovast-sw.js
        COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${worker_template} -DOUTPUT=${dir}/mirovast-sw.js -DDIR=${dir}
                -DVERSION=${PROJECT_VERSION} "-DFILES=${kept}" -P ${worker_script}
        DEPENDS mirovast game_data ${dir}/mirovast.webmanifest ${MIROVAST_WEB_SCRIPTS} ${worker_template}
                ${worker_script}
        COMMENT "Writing the page's service worker"
        VERBATIM)
    add_custom_target(mirovast_web_app ALL DEPENDS ${dir}/mirovast-sw.js)
endfunction()

# Applied once the folders have made their targets.
function(mirovast_web_targets)
    if(TARGET make_assets)
        mirovast_web_generator(make_assets)
    endif()
    # The frame-exact replay's page, from the test program's own source.
    add_executable(mirovast_replay ${CMAKE_SOURCE_DIR}/tests/web/replay.cpp)
    target_compile_options(mirovast_replay PRIVATE -fno-exceptions)
    target_link_libraries(mirovast_replay PRIVATE mirovast_game)
    foreach(page mirovast mirovast_fixed_seed mirovast_replay)
        if(TARGET ${page})
            mirovast_web_page(${page})
        endif()
    endforeach()
    if(TARGET mirovast)
        mirovast_web_app()
    endif()
endfunction()
cmake_language(DEFER CALL mirovast_web_targets)
