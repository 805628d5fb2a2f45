# The layers hold for includes too: a file of src/<folder>/ includes only
# headers of its own folder and of the folders below it, in this order from
# the bottom up (options stands apart: it includes nothing of the game, and
# only the game layer includes it). And only the platform talks to the
# system: no file above it includes SDL's, X's or Emscripten's headers. Run by the build (cmake -P), with
# SOURCE_DIR the top of the source tree; any upward include stops the build
# with the file, the line and the folder it reached.

set(below_platform "platform")
set(below_gfx "platform;gfx")
set(below_world "platform;gfx;world")
set(below_hostiles "platform;gfx;world;hostiles")
set(below_game "platform;gfx;world;hostiles;game;options")
set(below_options "options")
set(layers platform gfx world hostiles game options)

set(failures "")
foreach(layer ${layers})
    file(GLOB files "${SOURCE_DIR}/src/${layer}/*.cpp" "${SOURCE_DIR}/src/${layer}/*.h" "${SOURCE_DIR}/src/${layer}/*.in")
    foreach(file ${files})
        if(NOT layer STREQUAL "platform")
            file(STRINGS ${file} system_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<(SDL|X11/|emscripten)")
            foreach(line ${system_includes})
                file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
                string(APPEND failures "  ${name}: ${line} (only the platform includes the system's headers)\n")
            endforeach()
        endif()
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" folder "${line}")
            list(FIND layers ${folder} is_layer)
            list(FIND below_${layer} ${folder} allowed)
            if(is_layer GREATER_EQUAL 0 AND allowed LESS 0)
                file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
                string(REPLACE ";" ", " allowed_list "${below_${layer}}")
                string(APPEND failures "  ${name}: ${line} (the ${layer} layer includes only ${allowed_list})\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Includes that break the layers:\n${failures}")
endif()
