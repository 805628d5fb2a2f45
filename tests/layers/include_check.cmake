# The layers hold for includes too: a file of src/<folder>/ includes only
# headers of its own folder and of the folders below it, in this order from
# the bottom up (options stands apart: it includes nothing of the game, and
# only the game layer includes it). Run by the build (cmake -P), with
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
    message(FATAL_ERROR "Includes that reach a higher layer:\n${failures}")
endif()
