# The README's two commands: `make run` and `make test`. Everything else is a step of those or a
# developer's convenience.
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
HOST_BUILD ?= build-host
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)
FUZZ_SECONDS ?= 20
FUZZ_LONG_SECONDS ?= 600

# The framework rooms whose unit tests run once more under a sanitizer: the single-instance
# engine's threads under ThreadSanitizer; the image, menu and resources components' memory under
# AddressSanitizer. A room whose tests are not in the tree yet is passed over.
TSAN_ROOMS ?= components_single_instance
ASAN_ROOMS ?= components_image components_menu components_resources

# The unit tests that read the build's host, plain and on-display, run once more in a build for
# another host, so that none of them takes the default host for granted.
OTHER_HOST ?= example.org
HOST_TESTS ?= unit_context unit_src unit_src_on_display
HOST_TARGETS ?= unit_context unit_src unit_src_display

.PHONY: all deps configure build test fuzz-build fuzz run bench lint format tsan-test asan-test \
        host-test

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

# The test command: unit and end-to-end tests, a short run of every fuzz target, then the
# sanitizer runs and the run for another host. A unit or end-to-end test that fails is run once
# more before it fails the run: with every test at once on a busy machine, an X server now and
# then takes longer than its limit to start, and a long page suite longer than its own; one that
# fails twice still fails.
test: build fuzz-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --repeat until-pass:2
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -L fuzz
	$(MAKE) --no-print-directory tsan-test asan-test host-test

# $(call sanitized_tests,build dir,sanitizer,rooms): configures the build dir (again, so that rooms
# added since are seen), builds only the rooms' test programs, plain and on-display, of those the
# tree has, and runs their tests.
define sanitized_tests
	cmake -S . -B $(1) -DMIRVEX_SANITIZE=$(2) -DMIRVEX_WERROR=$(WERROR) >/dev/null
	@targets=$$(cmake --build $(1) --target help | \
	    sed -n 's/^\.\.\. \(unit_framework_\($(subst $(space),\|,$(strip $(3)))\)\(_display\)\{0,1\}\)$$/\1/p'); \
	if [ -z "$$targets" ]; then echo "$(2) sanitizer: no tests of $(strip $(3)) yet"; exit 0; fi; \
	echo "$(2) sanitizer:" $$targets; \
	cmake --build $(1) -j $(JOBS) --target $$targets && \
	ctest --test-dir $(1) --output-on-failure -j $(JOBS) \
	    -R '^unit_framework_($(subst $(space),|,$(strip $(3))))(_on_display)?$$'
endef
space := $(subst ,, )

tsan-test: deps
	$(call sanitized_tests,$(TSAN_BUILD),thread,$(TSAN_ROOMS))

asan-test: deps
	$(call sanitized_tests,$(ASAN_BUILD),address,$(ASAN_ROOMS))

# Builds only the programs of HOST_TESTS, for OTHER_HOST, and runs them.
host-test: deps
	cmake -S . -B $(HOST_BUILD) -DAPP_HOST=$(OTHER_HOST) -DMIRVEX_WERROR=$(WERROR) >/dev/null
	cmake --build $(HOST_BUILD) -j $(JOBS) --target $(HOST_TARGETS)
	ctest --test-dir $(HOST_BUILD) --output-on-failure -j $(JOBS) -L unit \
	    -R '^($(subst $(space),|,$(strip $(HOST_TESTS))))$$'

# The long run leaves the short run's seconds behind whatever its outcome, finding, failure or
# interruption, and keeps its own status.
fuzz: fuzz-build
	trap 'cmake -S . -B $(FUZZ_BUILD) -DFUZZ_SECONDS=$(FUZZ_SECONDS)' EXIT; \
	trap 'exit 130' INT; trap 'exit 143' TERM; \
	cmake -S . -B $(FUZZ_BUILD) -DFUZZ_SECONDS=$(FUZZ_LONG_SECONDS) && \
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -L fuzz

# Starts build/mirvex on the stand-in web service inside a sandbox; RUN_SECONDS=N stops it.
run: build
	scripts/run-app $(BUILD)/mirvex

bench: build
	bench/run

lint:
	scripts/lint

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
