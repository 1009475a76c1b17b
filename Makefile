# The two commands of the README: `make play` runs the game, `make test` passes the tests.
# Both first install what is missing (scripts/install-deps.sh), then configure and build.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test test-fast play bench fuzz assets clean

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

# Each libFuzzer target for FUZZ_SECONDS (default 30), built with clang in its own folder.
FUZZ_SECONDS ?= 30
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUBBLE_FUZZ=ON -DBUBBLE_WITH_SDL=OFF
	cmake --build build-fuzz -j$(JOBS) --target layout_fuzz tmx_fuzz container_fuzz text_formats_fuzz
	for f in layout_fuzz tmx_fuzz container_fuzz text_formats_fuzz; do \
	  echo "== $$f"; build-fuzz/bin/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
