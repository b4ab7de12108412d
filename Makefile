# The README's two commands: `make run` and `make test`. Everything else is a step of those or a
# developer's convenience.
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)
FUZZ_SECONDS ?= 20
FUZZ_LONG_SECONDS ?= 600

.PHONY: all deps configure build test unit-test fuzz-build fuzz-test fuzz run bench lint format

all: build

deps:
	scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DMIRVEX_WERROR=$(WERROR)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DMIRVEX_FUZZ=ON -DMIRVEX_WERROR=$(WERROR) \
	    -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 -DFUZZ_SECONDS=$(FUZZ_SECONDS)

fuzz-build: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# The test command: unit and end-to-end tests, then a short run of every fuzz target.
test: build fuzz-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -L fuzz

fuzz: fuzz-build
	cmake -S . -B $(FUZZ_BUILD) -DFUZZ_SECONDS=$(FUZZ_LONG_SECONDS)
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -L fuzz
	cmake -S . -B $(FUZZ_BUILD) -DFUZZ_SECONDS=$(FUZZ_SECONDS)

# Starts build/mirvex on the stand-in web service inside a sandbox; RUN_SECONDS=N stops it.
run: build
	scripts/run-app $(BUILD)/mirvex

bench: build
	bench/run

lint:
	scripts/lint

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
