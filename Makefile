# The two commands a newcomer needs: `make play` and `make test`.
BUILD ?= build
RELEASE ?= build-release
JOBS ?= $(shell nproc)

.PHONY: play test deps build release bench asan clean

deps:
	bash scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DKS_BUILD_TESTS=OFF -DKS_BUILD_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)

play: release
	./$(RELEASE)/kickstand $(ARGS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKS_BUILD_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/bench_*; do $$b; done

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
	rm -rf $(BUILD) $(RELEASE) build-bench build-asan
