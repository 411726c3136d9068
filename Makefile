# The two commands a newcomer needs: `make play` and `make test`. Both build in one tree, so the
# game that one of them compiled is not compiled again by the other. Release, because debug
# information costs the player a quarter more compile time and fifteen times the disk;
# `make test TYPE=RelWithDebInfo` keeps it, and `make asan` builds for the debugger.
BUILD ?= build
TYPE ?= Release
# Where `make release` puts the game: the same tree.
RELEASE ?= $(BUILD)
JOBS ?= $(shell nproc)

.PHONY: play test deps configure build layers release bench bench-render asan format clean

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

# The layer check runs first: a wrong include is reported in a second, before a long build.
test: layers build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

layers: deps
	python3 scripts/check-layers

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

# Installs a Release build under PREFIX (default /usr/local): bin/, share/kickstand/, the desktop
# entry and the icon. `make install PREFIX=~/.local` installs for one user.
PREFIX ?= /usr/local
.PHONY: install
install: release
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) build-asan
