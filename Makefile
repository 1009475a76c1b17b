# The two commands of the README: `make play` runs the game, `make test` passes the tests.
# Both first install what is missing (scripts/install-deps.sh), then configure and build.
SHELL := /bin/bash
BUILD ?= build
ASAN_BUILD ?= build-asan
LIB_BUILD ?= build-lib
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Every build made here fails on a warning; WERROR=OFF lets a newer compiler's new warnings through.
WERROR ?= ON
export BUBBLE_WERROR := $(WERROR)
CONFIGURE = cmake -DBUBBLE_WERROR=$(WERROR)
# A build folder made here is a Ninja one: ninja starts a target's units as soon as what they
# compile against exists, where make's files wait for every target it links to, which leaves cores
# idle. A folder configured before keeps the generator it has.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

.PHONY: all deps build test wasm-libs-early test-arm test-fast play bench fuzz fuzz-driver fuzz-build assets tsan library library-config replays clean web play-web test-web bench-web check-levels bench-levels level-sheets

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	$(CONFIGURE) $(call generator,$(BUILD)) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUBBLE_LIBRARY_ONLY_DIR=$(abspath $(LIB_BUILD)) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# Every test twice: in the normal build and under AddressSanitizer + UndefinedBehaviorSanitizer;
# and the phone's library-only build, linked and checked for what it needs of the system.
# A test that cannot find what it needs (bubble-sim, the asset tree, the shipped levels) fails here
# instead of skipping (BUBBLE_TESTS_REQUIRE_ALL): `make test` builds all of it. Then the bridge under
# ThreadSanitizer, every fuzz target for a few seconds (side by side) and the page.
# The builds made only to be tested compile in batches (BUBBLE_UNITY), and the sanitizer build takes
# the normal build's asset tree instead of drawing the same one again with sanitized tools.
test: deps wasm-libs-early build library
	$(CONFIGURE) $(call generator,$(ASAN_BUILD)) -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBUBBLE_SANITIZE=ON -DBUBBLE_UNITY=ON \
	  -DBUBBLE_ASSET_TREE=$(abspath $(BUILD))/assets $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(BUILD) && BUBBLE_TESTS_REQUIRE_ALL=1 ctest --output-on-failure -j$(JOBS)
	cd $(ASAN_BUILD) && BUBBLE_TESTS_REQUIRE_ALL=1 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory tsan
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) FUZZ_PARALLEL=1
	$(MAKE) --no-print-directory test-web

# The page's libraries build from the start of `make test`, at the lowest priority, in the moments
# its other builds and tests leave a core idle; the page's build waits for that run (the script
# lets one run at a time use its cache) and builds again whatever it did not finish.
wasm-libs-early: deps
	mkdir -p $(WASM_LIBS)
	nice -n 19 env JOBS=$(JOBS) bash scripts/build-wasm-libs.sh $(WASM_LIBS) >$(WASM_LIBS)/early.log 2>&1 &

# The phone's processors: the library-only build and the tests cross-built for arm64 and 32-bit armhf
# with Debian's GCC and glibc, every test and golden replay run under qemu-user (scripts/test-arm.sh;
# about 20 processor-minutes per processor). ARM_ARCHES picks one.
ARM_ARCHES ?= arm64 armhf
test-arm: build
	bash scripts/install-arm-deps.sh
	JOBS=$(JOBS) bash scripts/test-arm.sh $(BUILD)/assets $(ARM_ARCHES)

# The normal build's tests only, for a quick round while working.
test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The game in a window; without the desktop back end (or without a display, which bubble-play
# reports) the headless driver is the way to play.
play: build
	@if [ -x $(BUILD)/bin/bubble-play ]; then exec $(BUILD)/bin/bubble-play $(PLAY_ARGS); fi; \
	echo "bubble-sim: type commands such as 'state', 'frames 60', 'quit' (see README.md)"; \
	exec $(BUILD)/bin/bubble-sim $(PLAY_ARGS)

# The game's shared library alone (no SDL, tests or tools), as an Android NDK build makes it, and
# the check that it needs nothing of the system that a phone lacks (scripts/check-library-needs.sh).
library: library-config
	cmake --build $(LIB_BUILD) -j$(JOBS)
	cmake --build $(LIB_BUILD) --target check-library-needs

library-config: deps
	$(CONFIGURE) $(call generator,$(LIB_BUILD)) -S . -B $(LIB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUBBLE_LIBRARY_ONLY=ON -DBUBBLE_UNITY=ON $(CMAKE_FLAGS)

# The bridge and its threaded test under ThreadSanitizer.
tsan: deps
	$(CONFIGURE) $(call generator,$(TSAN_BUILD)) -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUBBLE_TSAN=ON -DBUBBLE_WITH_SDL=OFF -DBUBBLE_UNITY=ON \
	  $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target test_bridge
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(TSAN_BUILD)/bin/test_bridge

bench: build
	cmake --build $(BUILD) -j$(JOBS) --target bubble-bench
	$(BUILD)/bin/bubble-bench

assets: build

# Re-records the golden replays of tests/replays/ after a change meant to alter what shots do:
# a level whose replay still plays back keeps its file byte for byte, one whose inputs still win
# takes the new checks, and the level bot plays the rest anew (scripts/record-replays.py).
# REPLAY_ARGS: level numbers, or --fresh to let the bot play them all again.
replays: build
	python3 scripts/record-replays.py --build $(BUILD) --jobs $(JOBS) $(REPLAY_ARGS)

# The full level check: the bot plays every level over 100 seeded games with human-like aim noise
# (1.5 degrees) with its default policy and with the weak one (no look-ahead, no swap), and both
# again at 0.75 and 2.5 degrees over 25 seeds: the win rates are judged against the limits of
# tools/levelgen/plan.csv, the stars over the whole population, the curve by bands of 50 levels.
# The tables go to build/level-check-{default,weak}.{txt,json}, build/level-check-stars.txt and
# build/level-check-bands.txt; it fails naming every target missed. LEVEL_JOBS worker processes
# (default: every core).
LEVEL_JOBS ?= $(shell nproc)
check-levels: build
	$(BUILD)/bin/bubble-levels check --population --seeds 100 --noise 1.5 --jobs $(LEVEL_JOBS) \
	  --report $(BUILD)/level-check

# Contact sheets of every level's starting board, forty a sheet: build/sheets/levels-A-B.png.
level-sheets: build
	mkdir -p $(BUILD)/sheets
	for first in $$(seq 1 40 440); do last=$$((first + 39)); \
	  $(BUILD)/bin/bubble-levels preview --source assets --levels $$first-$$last --columns 10 \
	    --out $(BUILD)/sheets/levels-$$first-$$last.png > /dev/null || exit 1; \
	done

# Games per second per core of the level check, on a sample of every level (3 games each) with
# one and with two worker processes.
bench-levels: build
	for jobs in 1 2; do $(BUILD)/bin/bubble-levels check --seeds 3 --noise 1.5 --jobs $$jobs | tail -1; done

# Every libFuzzer target (fuzz/*_fuzz.cpp) for FUZZ_SECONDS each, built with clang in its own folder,
# from its committed seeds (scripts/fuzz.sh). `make test` runs each for FUZZ_SMOKE_SECONDS.
FUZZ_SECONDS ?= 30
FUZZ_SMOKE_SECONDS ?= 3
FUZZ_BUILD ?= build-fuzz
FUZZ_PARALLEL ?= 0
fuzz: build fuzz-build
	FUZZ_PARALLEL=$(FUZZ_PARALLEL) BUBBLE_FUZZ_ASSETS=$(abspath $(BUILD))/assets scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The driver itself under random sessions of every command with hostile arguments, on the sanitizer
# build (scripts/fuzz-driver.py): FUZZ_SECONDS with FUZZ_JOBS workers; stops at the first finding
# and prints it cut down to the fewest lines that still fail. Not part of `make test`.
FUZZ_JOBS ?= 4
fuzz-driver: deps
	$(CONFIGURE) $(call generator,$(ASAN_BUILD)) -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBUBBLE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target bubble-sim
	python3 scripts/fuzz-driver.py --sim $(ASAN_BUILD)/bin/bubble-sim --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) \
	  --out $(ASAN_BUILD)/fuzz-driver

fuzz-build:
	CC=clang CXX=clang++ $(CONFIGURE) $(call generator,$(FUZZ_BUILD)) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUBBLE_FUZZ=ON -DBUBBLE_WITH_SDL=OFF \
	  -DBUBBLE_UNITY=ON
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers

# The game in a web page (build/web) with Debian's Emscripten; the libraries for wasm are built
# once into build/wasm-libs. The asset tree comes from the native build's asset pipeline.
WEB ?= build/web
WEB_BUILD ?= build/web-build
WASM_LIBS ?= build/wasm-libs
web: deps
	$(CONFIGURE) $(call generator,$(BUILD)) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target assets
	JOBS=$(JOBS) bash scripts/build-wasm-libs.sh $(WASM_LIBS)
	bash scripts/build-web.sh $(BUILD)/assets $(WASM_LIBS)/prefix $(WEB_BUILD) $(WEB) $(JOBS) $(BUILD)/bin/bubble-artgen

play-web: web
	python3 apps/bubble-web/serve.py $(WEB) $(or $(PORT),8080)

# The page in headless Chromium (also part of make test).
test-web: web
	python3 tests/web/browser_test.py $(WEB) build/web-shots

bench-web: web
	python3 tests/web/browser_test.py --bench $(WEB) build/web-shots $(BUILD)/assets

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(LIB_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) build-arm64 build-arm64-lib build-armhf build-armhf-lib
