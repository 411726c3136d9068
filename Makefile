# The two commands a newcomer needs: `make play` and `make test`. Both build in one tree, so the
# game that one of them compiled is not compiled again by the other. Release, because debug
# information costs the player a quarter more compile time and fifteen times the disk;
# `make test TYPE=RelWithDebInfo` keeps it, and `make asan` builds for the debugger.
BUILD ?= build
TYPE ?= Release
# Where `make release` puts the game: the same tree.
RELEASE ?= $(BUILD)
JOBS ?= $(shell nproc)

.PHONY: play test deps configure build layers format-check release bench bench-render asan soak fuzz format clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE)

# Only the game and the libraries it links: a player who never runs the tests does not wait for
# them. Flags for the game go through ARGS, e.g. make play ARGS="-s 1920x1080".
play: release
	$(BUILD)/kickstand $(ARGS)

release: configure
	cmake --build $(BUILD) -j $(JOBS) --target kickstand

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The layer and format checks run first: a wrong include or layout is reported in a second,
# before a long build.
test: layers format-check build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

layers: deps
	python3 scripts/check-layers

format-check: deps
	bash scripts/check-format

# Reformats src/, tests/ and bench/ with .clang-format; scripts/check-format only reports.
format:
	bash scripts/check-format --fix

bench: build
	for b in $(BUILD)/bench_*; do $$b; done

# The race under Xvfb at 1280x720: fps, p50 / p99 frame times, draw calls and triangles a frame.
# Options go through ARGS, e.g. make bench-render ARGS="--levels default,0,1,2,3 --rounds 3".
bench-render: release
	KICKSTAND=$(BUILD)/kickstand python3 scripts/bench-render $(ARGS)

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKS_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The seeded monkey on the sanitizer build for SECONDS of wall-clock time, seed after seed from
# FIRST, each seed MONKEY_SECONDS of game time; a failing seed is printed with the command to replay it.
SECONDS ?= 1800
FIRST ?= 1
MONKEY_SECONDS ?= 120
soak: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKS_SANITIZE=ON
	cmake --build build-asan -j $(JOBS) --target kickstand
	python3 scripts/monkey build-asan/kickstand build-asan/soak --soak $(SECONDS) --first $(FIRST) --seconds $(MONKEY_SECONDS)

# libFuzzer on the drive-script parser and each data-file loader, FUZZ_SECONDS each, from a seed
# corpus of tests/drive/*.drive and data/*.json; what it finds goes to build-fuzz/findings/. Needs
# clang (install-deps --fuzz installs it); the rest of the build does not.
FUZZ_SECONDS ?= 300
FUZZ_TARGETS = drive_script vehicles customizations tracks links levels
fuzz:
	bash scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKS_FUZZ=ON \
		-DKS_BUILD_TESTS=OFF -DKS_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	bash scripts/fuzz build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Installs a Release build under PREFIX (default /usr/local): bin/, share/kickstand/, the desktop
# entry and the icon. `make install PREFIX=~/.local` installs for one user.
PREFIX ?= /usr/local
.PHONY: install
install: release
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) build-asan
