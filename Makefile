# The front door. Every target installs what it needs first; the work is done by CMake's presets.

PRESET ?= release
JOBS ?= $(shell nproc)

BUILD = cmake --build --preset $(PRESET) --parallel $(JOBS)
SOURCES = find $(wildcard library tests tools bench fuzz cmake) \( -name '*.cc' -o -name '*.h' \) -print0
CLANG_FORMAT = xargs -0 -n 64 -P $(JOBS) clang-format-19

.PHONY: all example test bench format lint configure dependencies clean

all: configure
	$(BUILD) --target programs

example: all
	/usr/bin/python3 -B examples/round_trip.py build/$(PRESET)/doc_convert build/example

test: configure
	$(BUILD)
	ctest --preset $(PRESET) --parallel $(JOBS)

bench: configure
	$(BUILD) --target benchmarks

format: dependencies
	@$(SOURCES) | $(CLANG_FORMAT) -i

lint: dependencies
	@$(SOURCES) | $(CLANG_FORMAT) --dry-run --Werror
	@/usr/bin/python3 -B tools/layers/check_layers.py library

configure: dependencies
	@test -f build/$(PRESET)/build.ninja || cmake --preset $(PRESET)

dependencies:
	@tools/install_dependencies.sh

clean:
	rm -rf build
