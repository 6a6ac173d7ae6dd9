# The two commands a player or developer needs: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test
TEST_RELEASE_DIR := build/test-release
REPLAY := tests/data/level3_fight.rec
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
WERROR ?= OFF
SANITIZE ?= ON
SOAK_FRAMES ?= 60000

.PHONY: run test test-release replay-check bench soak fuzz deps build clean sounds

deps:
	./tools/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF -DQEL_WERROR=$(WERROR)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target qelvarin

run: build
	./tools/run-game.sh $(RELEASE_DIR)/qelvarin $(ARGS)

test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=$(SANITIZE) -DQEL_WERROR=$(WERROR)
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# Random play over every scene under the sanitizers for SOAK_FRAMES frames; fails on
# a sanitizer report, an error in the log or resident memory growing past a bound.
# A small quarantine keeps freed memory from counting as growth.
soak: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_WERROR=$(WERROR)
	cmake --build $(TEST_DIR) -j $(JOBS) --target qel_soak
	SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen SOAK_FRAMES=$(SOAK_FRAMES) \
	ASAN_OPTIONS=quarantine_size_mb=16:detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(TEST_DIR)/qel_soak

# The same tests optimised and without the sanitizers.
test-release: deps
	cmake -S . -B $(TEST_RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DQEL_SANITIZE=OFF -DQEL_WERROR=$(WERROR)
	cmake --build $(TEST_RELEASE_DIR) -j $(JOBS)
	cd $(TEST_RELEASE_DIR) && ctest --output-on-failure -j $(JOBS)

# One recorded level replayed by the test build and the release test build: same dump, same picture.
replay-check:
	./tools/replay-compare.sh $(TEST_DIR)/qelvarin $(TEST_RELEASE_DIR)/qelvarin $(REPLAY)

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF -DQEL_BENCH=ON -DQEL_WERROR=$(WERROR)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target qel_bench
	./tools/bench-ratio.sh $(BENCH_DIR)/qel_bench

# Every parser and decoder under libFuzzer for FUZZ_SECONDS each; fails on a crash.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_FUZZ=ON -DQEL_TESTS=OFF -DQEL_WERROR=$(WERROR)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_TARGETS="$(FUZZ_TARGETS)" ./tools/run-fuzz.sh $(FUZZ_DIR)

clean:
	rm -rf build
