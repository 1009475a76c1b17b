# The two commands of the README: `make play` runs the game, `make test` passes the tests.
# Both first install what is missing (scripts/install-deps.sh), then configure and build.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test test-fast play bench fuzz fuzz-build assets clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# Every test twice: in the normal build and under AddressSanitizer + UndefinedBehaviorSanitizer.
test: build
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBUBBLE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS)

# The normal build's tests only, for a quick round while working.
test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The game in a window; without the desktop back end (or without a display, which bubble-play
# reports) the headless driver is the way to play.
play: build
	@if [ -x $(BUILD)/bin/bubble-play ]; then exec $(BUILD)/bin/bubble-play $(PLAY_ARGS); fi; \
	echo "bubble-sim: type commands such as 'state', 'frames 60', 'quit' (see README.md)"; \
	exec $(BUILD)/bin/bubble-sim $(PLAY_ARGS)

bench: build
	$(BUILD)/bin/bubble-bench

assets: build

# Every libFuzzer target (fuzz/*_fuzz.cpp) for FUZZ_SECONDS each, built with clang in its own folder,
# from its committed seeds (scripts/fuzz.sh). `make test` runs each for FUZZ_SMOKE_SECONDS.
FUZZ_SECONDS ?= 30
FUZZ_SMOKE_SECONDS ?= 3
FUZZ_BUILD ?= build-fuzz
fuzz: build fuzz-build
	BUBBLE_FUZZ_ASSETS=$(abspath $(BUILD))/assets scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-build:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUBBLE_FUZZ=ON -DBUBBLE_WITH_SDL=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
