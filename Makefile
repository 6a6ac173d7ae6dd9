# The two commands a player or developer needs: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test
TEST_RELEASE_DIR := build/test-release
REPLAY := tests/data/level3_fight.rec
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
WERROR ?= OFF
SANITIZE ?= ON
SOAK_FRAMES ?= 60000
WEB_DIR := build/web
WEB_PORT ?= 8080

.PHONY: run test test-release replay-check bench soak soak-sanitize fuzz deps build clean sounds web web-run web-check web-test format format-check tidy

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

# Sorts every include block and lays out the lines changed since main
# (.clang-format); format-check fails on an include block out of order.
format:
	./tools/format.sh

format-check:
	./tools/format.sh --check

# The checks of .clang-tidy over the runtime, the game and the backends, on the
# test build's compile commands (its GCC-only warning flags are let pass).
tidy: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=$(SANITIZE) -DQEL_WERROR=$(WERROR)
	run-clang-tidy -p $(TEST_DIR) -j $(JOBS) -quiet -extra-arg=-Wno-unknown-warning-option "$(CURDIR)/src/"

# Random play over every scene for SOAK_FRAMES frames on the optimised build
# without sanitizers, whose resident memory is the game's own; fails on an error
# in the log or resident memory growing past a bound. `make soak-sanitize` plays
# the same under the sanitizers and fails on their reports; it shows resident
# memory but does not judge it (the sanitizers' bookkeeping grows with the run).
soak: deps
	cmake -S . -B $(TEST_RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DQEL_SANITIZE=OFF -DQEL_WERROR=$(WERROR)
	cmake --build $(TEST_RELEASE_DIR) -j $(JOBS) --target qel_soak
	SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen SOAK_FRAMES=$(SOAK_FRAMES) $(TEST_RELEASE_DIR)/qel_soak

# A small quarantine keeps freed memory from piling up in the sanitizer's pool.
soak-sanitize: deps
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

# The game beside the chase scenario's reference programs, its drawing, and its own loop in a
# window (Xvfb when there is no display), side by side in one run.
CHASE_DIR ?= ../shared/anchors/chase
BENCH_REPS ?= 5
# More options for tools/bench.py, say --before OTHER_QEL_BENCH OTHER_QELVARIN to set another build beside this one.
BENCH_ARGS ?=
bench: deps
	@command -v godot3-server >/dev/null || \
		DEBIAN_FRONTEND=noninteractive $$([ "$$(id -u)" -eq 0 ] || echo sudo) apt-get install -y -q --no-install-recommends godot3-server || \
		echo "godot3-server could not be installed: the engine reference is left out"
	@[ -n "$$DISPLAY" ] || command -v Xvfb >/dev/null || \
		DEBIAN_FRONTEND=noninteractive $$([ "$$(id -u)" -eq 0 ] || echo sudo) apt-get install -y -q --no-install-recommends xvfb || \
		echo "xvfb could not be installed: the game's loop in a window is left out"
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF -DQEL_BENCH=ON -DQEL_WERROR=$(WERROR)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target qel_bench qelvarin chase_box2d_culled
	cmake -S $(CHASE_DIR) -B $(BENCH_DIR)/chase -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR)/chase -j $(JOBS)
	./tools/bench.py $(BENCH_DIR)/qel_bench $(BENCH_DIR)/qelvarin $(BENCH_DIR)/chase/chase_box2d $(BENCH_DIR)/chase_box2d_culled \
		--reps $(BENCH_REPS) --engine-dir $(CHASE_DIR)/godot $(BENCH_ARGS)

# Every parser and decoder under libFuzzer for FUZZ_SECONDS each; fails on a crash.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_FUZZ=ON -DQEL_TESTS=OFF -DQEL_WERROR=$(WERROR)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_TARGETS="$(FUZZ_TARGETS)" FUZZ_JOBS=$(FUZZ_JOBS) ./tools/run-fuzz.sh $(FUZZ_DIR)

# The browser build: libraries from Debian's sources, built once into a cache
# outside the tree (tools/install-web-deps.sh), then the game to wasm, then its
# rules run under node as a check of the build (from its folder, where the
# packed data lies).
web:
	JOBS=$(JOBS) ./tools/install-web-deps.sh
	env $$(./tools/install-web-deps.sh --print-env) emcmake cmake -S . -B $(WEB_DIR) -DQEL_WEB=ON \
		-DCMAKE_BUILD_TYPE=Release -DQEL_WERROR=$(WERROR)
	env $$(./tools/install-web-deps.sh --print-env) cmake --build $(WEB_DIR) -j $(JOBS)
	cd $(WEB_DIR) && node --no-experimental-fetch qel_rules_check.js

# The browser HTTP client against a local server in headless Chromium.
web-check:
	python3 tools/web/http-check.py $(WEB_DIR)

# The browser tests, in headless Chromium against the page served from 127.0.0.1:
# the loading card on an emulated mid phone (and its failures), then
# a phone-shaped screen with touch (menu against the native build's screenshot,
# a level steered and fired with two fingers, money kept over a reload), every
# level through the page's address, two tabs on one browser's saves, every
# level's frame times while firing (CPU 4x and 1x), the recording replayed in
# the page against the native build's dump, the HTTP client; then the page's sizes.
web-test: web build
	python3 tools/web/loading-test.py $(WEB_DIR)
	python3 tools/web/phone-test.py $(WEB_DIR) $(RELEASE_DIR)/qelvarin
	python3 tools/web/levels-test.py $(WEB_DIR) data/project.json
	python3 tools/web/tabs-test.py $(WEB_DIR)
	python3 tools/web/frames-test.py $(WEB_DIR) data/project.json
	python3 tools/web/replay-test.py $(WEB_DIR) $(RELEASE_DIR)/qelvarin $(REPLAY)
	python3 tools/web/http-check.py $(WEB_DIR)
	./tools/web/page-sizes.sh $(WEB_DIR)

web-run:
	@test -d $(WEB_DIR) || { echo "no $(WEB_DIR): run make web first"; exit 1; }
	@echo "serving $(WEB_DIR): open http://127.0.0.1:$(WEB_PORT)/qelvarin.html (?scene=N for a level; Ctrl-C stops)"
	python3 tools/web/page_server.py $(WEB_DIR) $(WEB_PORT)

clean:
	rm -rf build
