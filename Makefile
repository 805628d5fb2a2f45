# The front doors. Each target sets up what it needs itself (`make help` lists them):
#   make play      install the packages that building and playing need, build the
#                  game and its data in build/ (Release), run it (ARGS="..." for options)
#   make test      install the test tools too, build everything, run every test through
#                  CTest, then the same suite with AddressSanitizer and
#                  UndefinedBehaviorSanitizer (with the soak runs), and a bounded fuzz run
#   make bench     build Release and print the benchmark table
#   make package   build the Debian package in build-package/ and run lintian on it
#   make web       build the browser page in build-web/; make serve-web serves it (web/web.mk)
# Thin wrappers over CMake; the build itself is described in CMakeLists.txt.

# The builds' own makes (CMake's) say nothing of the directories they enter:
# their progress lines say what they build.
MAKEFLAGS += --no-print-directory

BUILD         ?= build
ASAN_BUILD    ?= build-asan
PACKAGE_BUILD ?= build-package
JOBS          ?= $(shell nproc 2>/dev/null || echo 2)
ARGS          ?=
PREFIX        ?= /usr/local

# A sanitizer finding ends the process with an error. Leak checking is off for
# the SDL suite: SDL's own libraries leave allocations behind at exit that no
# suppression can name (they are unloaded by then); the fuzz runs check the
# option library and the BMP decoder for leaks.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=0 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The game and its data, without the test programs.
GAME_TARGETS = mirovast mirovast_launcher game_data

# A first configure for playing leaves the tests out, so that a player needs
# no test packages; `make test` turns them on, and later plays keep them.
PLAY_CONFIG = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DMIROVAST_TESTS=OFF)

# Debian's games layout: the command in /usr/games, the game program private to
# it in /usr/lib/games/mirovast, the data in /usr/share/games/mirovast. The
# package uses it, and so does the sanitizer build, so that the install tests
# of the two builds cover both layouts.
GAMES_LAYOUT = -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games \
               -DMIROVAST_INSTALL_PROGRAMDIR=lib/games/mirovast

.PHONY: all help deps deps-test play build test test-fast sanitize bench package install uninstall clean

all: build

help:
	@echo "make play       install what building and playing need, build the game, play (ARGS=\"-g 800x600\")"
	@echo "make test       install the test tools too, build, run every test, then under the sanitizers"
	@echo "make test-fast  the Release build's tests only (ctest -L unit|e2e in $(BUILD)/ for a subset)"
	@echo "make sanitize   the sanitizer build's tests, the soak runs and the fuzz run"
	@echo "make bench      build Release and print the benchmark table"
	@echo "make package    build the Debian package in $(PACKAGE_BUILD)/ and check it with lintian"
	@echo "make web        build the browser page in $(WEB_BUILD)/ (make serve-web serves it on 127.0.0.1)"
	@echo "make install    build and install under PREFIX (default /usr/local; DESTDIR stages)"
	@echo "make uninstall  remove what the last install from $(BUILD)/ wrote (same DESTDIR)"
	@echo "make clean      remove every build directory"

deps:
	@scripts/install-deps play

deps-test:
	@scripts/install-deps test

# The game and its data only.
build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(PLAY_CONFIG) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(GAME_TARGETS)

play: build
	./$(BUILD)/mirovast $(ARGS)

test: test-fast sanitize

test-fast: deps-test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DMIROVAST_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps-test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROVAST_SANITIZE=ON -DMIROVAST_TESTS=ON \
	    $(GAMES_LAYOUT) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	scripts/run-fuzz
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

bench: deps-test
	scripts/bench

# Debian's own compiler and linker flags, with all of its hardening, as its
# package builds use them; lintian's errors fail the target.
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

package:
	@scripts/install-deps package
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DMIROVAST_TESTS=OFF -DMIROVAST_DEBIAN_LAYOUT=ON \
	    $(GAMES_LAYOUT) -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CXXFLAGS) $$($(BUILDFLAGS) CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	lintian --info $(PACKAGE_BUILD)/mirovast_*.deb

# Installing and removing the game:
#   make install     build the game, its launcher and data, then install them
#                    under PREFIX (default /usr/local); DESTDIR=/some/root
#                    stages the whole tree under that root
#   make uninstall   remove every file the last install from $(BUILD) wrote
install: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(PLAY_CONFIG) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(GAME_TARGETS)
	cmake --install $(BUILD)

uninstall:
	@scripts/uninstall $(BUILD)

clean:
	rm -rf $(BUILD) build-*

# The browser build: make web, make serve-web, make test-web.
include web/web.mk
