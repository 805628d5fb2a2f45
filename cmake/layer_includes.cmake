# The layers hold for includes: a file of src/<folder>/ includes only headers
# of its own folder and of the folders below it, in this order from the
# bottom up (options stands apart: it includes nothing of the game, and only
# the game layer includes it). Only the platform talks to the system: no file
# above it includes SDL's, X's, Wayland's or Emscripten's headers, whether
# written <SDL.h> or "SDL.h". And no include climbs out of its folder by a
# relative path ("../"), which would reach a layer without naming it.
#
# Run by every build before the layers compile (cmake -P), with SOURCE_DIR
# the top of the source tree; any include that breaks a layer stops the build
# with the file, the line and what it reached. The tests of the layers that
# have test support of their own are held to the same rules below.

set(below_platform "platform")
set(below_gfx "platform;gfx")
set(below_world "platform;gfx;world")
set(below_hostiles "platform;gfx;world;hostiles")
set(below_game "platform;gfx;world;hostiles;game;options")
set(below_options "options")
set(layers platform gfx world hostiles game options)

# An include line, and the system's headers among them (either spelling).
set(include_line "^[ \t]*#[ \t]*include[ \t]*")
set(system_header "${include_line}[<\"](SDL|X11/|wayland|emscripten|GL/|EGL/)")
set(climbing_header "${include_line}[<\"][^>\"]*\\.\\.")

set(failures "")

# Adds a failure for every line of file that matches regex.
function(fail_on_lines file regex why)
    file(STRINGS ${file} lines REGEX "${regex}")
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    foreach(line ${lines})
        string(APPEND failures "  ${name}: ${line} (${why})\n")
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(layer ${layers})
    file(GLOB files "${SOURCE_DIR}/src/${layer}/*.cpp" "${SOURCE_DIR}/src/${layer}/*.h" "${SOURCE_DIR}/src/${layer}/*.in")
    foreach(file ${files})
        if(NOT layer STREQUAL "platform")
            fail_on_lines(${file} "${system_header}" "only the platform includes the system's headers")
        endif()
        fail_on_lines(${file} "${climbing_header}" "a layer's header is included by its folder's name, not by climbing")
        file(STRINGS ${file} includes REGEX "${include_line}\"[a-z_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "${include_line}\"([a-z_]+)/.*" "\\1" folder "${line}")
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

# The tests of a layer stand on it too: they include the headers of their
# layer and below, and the test support of their layer and below. (The
# platform's tests are where SDL meets gfx's own pixels, to prove them
# alike: they may include both.)
set(support_gfx "screen_fixture")
set(support_world "screen_fixture;world_fixture;verbs")
set(support_hostiles "screen_fixture;world_fixture;verbs;hostile_fixture")
foreach(layer gfx world hostiles)
    file(GLOB files "${SOURCE_DIR}/tests/${layer}/*.cpp")
    foreach(file ${files})
        fail_on_lines(${file} "${system_header}|${include_line}\"platform/sdl2[^\"]*\\.h\""
                      "only the platform's tests reach the system")
        fail_on_lines(${file} "${climbing_header}" "a header is included by its folder's name, not by climbing")
        file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
        file(STRINGS ${file} includes REGEX "${include_line}\"[a-z_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "${include_line}\"([a-z_]+)/([a-z_]+).*" "\\1" folder "${line}")
            string(REGEX REPLACE "${include_line}\"([a-z_]+)/([a-z_]+).*" "\\2" header "${line}")
            list(FIND layers ${folder} is_layer)
            list(FIND below_${layer} ${folder} allowed)
            if(is_layer GREATER_EQUAL 0 AND allowed LESS 0)
                string(APPEND failures "  ${name}: ${line} (the ${layer} layer's tests include no higher layer)\n")
            endif()
            if(folder STREQUAL "support" AND header MATCHES "_fixture$|^verbs$")
                list(FIND support_${layer} ${header} allowed_support)
                if(allowed_support LESS 0)
                    string(APPEND failures "  ${name}: ${line} (the support of a higher layer)\n")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Includes that break the layers:\n${failures}")
endif()
