# The front doors. Each target sets up what it needs itself:
#   make play   install the packages, build Release in build/, run the game (ARGS="..." for options)
#   make test   install the packages, build, run every test through CTest
# Thin wrappers over CMake; the build itself is described in CMakeLists.txt.

BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
ARGS  ?=

.PHONY: all deps configure build play test clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/mirovast $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-*
