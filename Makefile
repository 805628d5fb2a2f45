# The front doors. Each target sets up what it needs itself:
#   make play   install the packages, build Release in build/, run the game (ARGS="..." for options)
#   make test   install the packages, build, run every test through CTest, then the same suite with
#               AddressSanitizer and UndefinedBehaviorSanitizer (with the soak runs), and a bounded fuzz run
#   make bench  build Release and print the benchmark table
# Thin wrappers over CMake; the build itself is described in CMakeLists.txt.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=

# A sanitizer finding ends the process with an error. Leak checking is off for
# the SDL suite: SDL's own libraries leave allocations behind at exit that no
# suppression can name (they are unloaded by then); the fuzz run checks the
# option library for leaks.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=0 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: all deps configure build play test test-fast sanitize bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/mirovast $(ARGS)

test: test-fast sanitize

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROVAST_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	scripts/run-fuzz
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

bench: deps
	scripts/bench

clean:
	rm -rf $(BUILD) build-*

# Installing and removing the game:
#   make install     build the game, its launcher and data, then install them
#                    under PREFIX (default /usr/local); DESTDIR=/some/root
#                    stages the whole tree under that root
#   make uninstall   remove every file the last install from $(BUILD) wrote
#                    (the list CMake keeps in $(BUILD)/install_manifest.txt),
#                    under the same DESTDIR, and the game's own folders
#                    (those named mirovast and their subfolders) once empty

PREFIX ?= /usr/local

.PHONY: install uninstall

install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target mirovast mirovast_launcher game_data
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@manifest=$(BUILD)/install_manifest.txt; \
	if [ ! -f "$$manifest" ]; then \
	    echo "uninstall: no $$manifest, so nothing was installed from $(BUILD)"; exit 1; \
	fi; \
	removed=0; \
	while IFS= read -r file || [ -n "$$file" ]; do \
	    if [ -e "$(DESTDIR)$$file" ] || [ -L "$(DESTDIR)$$file" ]; then \
	        rm -f "$(DESTDIR)$$file" && echo "Removed $(DESTDIR)$$file" && removed=$$((removed + 1)); \
	    fi; \
	done < "$$manifest"; \
	gone() { if [ -d "$(DESTDIR)$$1" ] && rmdir "$(DESTDIR)$$1" 2>/dev/null; then echo "Removed $(DESTDIR)$$1/"; fi; }; \
	while IFS= read -r file || [ -n "$$file" ]; do \
	    dir=$${file%/*}; \
	    case "$$dir" in */mirovast) gone "$$dir";; esac; \
	    case "$${dir%/*}" in */mirovast) gone "$$dir"; gone "$${dir%/*}";; esac; \
	done < "$$manifest"; \
	echo "uninstall: removed $$removed of the $$(grep -c "" "$$manifest") files listed in $$manifest"
