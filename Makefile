# The front door. Every target installs what it needs first; the work is done by CMake's presets.

PRESET ?= release
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 900

BUILD = cmake --build --preset $(PRESET) --parallel $(JOBS)
SOURCES = find $(wildcard library tests tools bench fuzz cmake) \( -name '*.cc' -o -name '*.h' \) -print0
CLANG_FORMAT = xargs -0 -n 64 -P $(JOBS) clang-format-19

.PHONY: all example test bench fuzz format lint configure dependencies clean

all: configure
	$(BUILD) --target programs

example: all
	/usr/bin/python3 -B examples/round_trip.py build/$(PRESET)/doc_convert build/example
	/usr/bin/python3 -B examples/inputs.py build/$(PRESET)/doc_convert build/example

test: configure
	$(BUILD)
	ctest --preset $(PRESET) --parallel $(JOBS)

# The benchmarks of bench/, then whole jobs beside python-docx and beside LibreOffice saving a
# presentation again, a presentation streamed slide by slide beside its plain import, text and
# office pages imported beside LibreOffice and pandoc converting them, a sheet model and its export
# beside openpyxl, a workbook through the model in one job beside openpyxl and LibreOffice (its
# ratios, growth and peak memory beside their goals), a CSV
# import beside Python's csv module and openpyxl, formula parsing beside its tokenizer, and a million
# cells applied by the cell appliers and written into a model file, each beside openpyxl; and stops
# sent in a job's first milliseconds, with how many go unanswered. None fails on a slow result.
bench: configure
	$(BUILD) --target benchmarks programs
	/usr/bin/python3 -B bench/word_road.py build/$(PRESET)/doc_convert
	/usr/bin/python3 -B bench/slide_road.py build/$(PRESET)/doc_convert
	/usr/bin/python3 -B bench/slide_stream.py build/$(PRESET)/doc_convert
	/usr/bin/python3 -B bench/text_road.py build/$(PRESET)/doc_convert
	/usr/bin/python3 -B bench/sheet_cells.py build/$(PRESET)/bin/sheet_cells_bench
	/usr/bin/python3 -B bench/http_download.py build/$(PRESET)/bin/http_download_bench
	/usr/bin/python3 -B bench/download_task.py build/$(PRESET)/bin/download_task_bench
	/usr/bin/python3 -B bench/sheet_export.py build/$(PRESET)/bin/sheet_export_bench
	/usr/bin/python3 -B bench/sheet_road.py build/$(PRESET)/doc_convert
	/usr/bin/python3 -B bench/csv_road.py build/$(PRESET)/doc_convert
	/usr/bin/python3 -B bench/sheet_undo.py build/$(PRESET)/bin/sheet_undo_bench
	/usr/bin/python3 -B bench/formula_parse.py build/$(PRESET)/bin/formula_parse_bench
	/usr/bin/python3 -B bench/sheet_appliers.py build/$(PRESET)/bin/sheet_appliers_bench
	/usr/bin/python3 -B bench/sheet_apply.py build/$(PRESET)/bin/sheet_apply_bench
	/usr/bin/python3 -B bench/early_stops.py build/$(PRESET)/doc_convert

# Every fuzz target, or those that FUZZ_TARGETS names, for FUZZ_SECONDS (default 900), JOBS of them
# at once: fuzz/run.sh says how. The first finding stops the run and fails it, and leaves its input
# as build/fuzz/TARGET-crash-* (or -leak-, -timeout-, -oom-).
fuzz: dependencies
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build --preset fuzz --parallel $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) FUZZ_TARGETS="$(FUZZ_TARGETS)" fuzz/run.sh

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
