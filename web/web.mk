# The browser build's front doors, for the Makefile to include:
#   make web        build $(WEB_BUILD)/ with mirovast.html and its scripts
#                   mirovast-page.js, -replays.js and -watch.js, .js, .wasm
#                   and .data, its manifest, icons and service worker (and the
#                   fixed-seed and replay pages for the tests)
#   make serve-web  serve $(WEB_BUILD)/ on 127.0.0.1:$(WEB_PORT) and print the address
#   make test-web   the browser tests in headless Chromium against $(WEB_BUILD)/
#   make web-screenshots  the README's pictures of the page, taken again into doc/
# The Debian packages these need come from scripts/install-deps web; the
# tests need nothing more than Debian's Node.js and Chromium.

WEB_BUILD ?= build-web
WEB_PORT  ?= 8000
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)

# Emscripten's own toolchain file, and Node.js to run the data generator.
# (emcmake would pass Node a flag that Node 20 rejects.)
WEB_TOOLCHAIN ?= /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
WEB_NODE      ?= $(shell command -v node || command -v nodejs)
# Debian's emcc runs its JavaScript optimiser under Node with Debian's own
# modules (acorn), which a Node.js from outside Debian does not search.
WEB_ENV        = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

.PHONY: web serve-web test-web web-screenshots

web:
	@scripts/install-deps web
	@$(WEB_ENV) cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(WEB_TOOLCHAIN) -DCMAKE_CROSSCOMPILING_EMULATOR=$(WEB_NODE) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target mirovast mirovast_web_app mirovast_fixed_seed mirovast_replay

serve-web:
	@test -f $(WEB_BUILD)/mirovast.html || { echo "serve-web: no $(WEB_BUILD)/mirovast.html; run make web first"; exit 1; }
	@echo "Mirovast in the browser: http://127.0.0.1:$(WEB_PORT)/mirovast.html (Ctrl+C stops the server)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT) >/dev/null

test-web: web
	cd tests/web && WEB_BUILD=$(abspath $(WEB_BUILD)) node --test

web-screenshots: web
	cd tests/web && WEB_BUILD=$(abspath $(WEB_BUILD)) OUT=$(abspath doc) node screenshots.mjs
