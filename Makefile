# The two commands of the README:
#   make run    installs what building and running need, builds, starts Ostravue
#   make test   installs what the tests need, checks the layers, builds and
#               runs every test
# Build folders: build (plain), build-asan (Address+UB sanitizers),
# build-tsan (ThreadSanitizer: engine, check, alert, platform and metrics tests, the
# headless engine, the Qt window thread and a desktop smoke test), build-fuzz (clang).

JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja
ARGS ?=

.PHONY: deps deps-build deps-test build run test check-layers test-asan test-tsan fuzz-smoke bench-smoke package clean

# scripts/install-deps.sh installs one command's packages (build, test, bench);
# `make deps` installs all of them.
deps:
	bash scripts/install-deps.sh all

deps-build:
	bash scripts/install-deps.sh build

deps-test:
	bash scripts/install-deps.sh test

build: deps-build
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS) --target ostravue

run: build
	./build/src/ostravue $(ARGS)

test: deps-test check-layers test-asan test-tsan fuzz-smoke bench-smoke
	@echo "make test: all suites passed"

# The dependency rule of src/ (scripts/check-layers.sh), and the check's own test.
check-layers:
	bash scripts/check-layers.sh
	bash tests/scripts/test_check_layers.sh

test-asan:
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug "-DOSTRAVUE_SANITIZE=address;undefined"
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan -j $(JOBS) --output-on-failure

test-tsan:
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DOSTRAVUE_SANITIZE=thread -DOSTRAVUE_BENCH=OFF
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan-qt.supp" \
	  ctest --test-dir build-tsan -j $(JOBS) --output-on-failure -L 'engine|checks|alerts|platform|metrics|ui-tsan|app-tsan'

fuzz-smoke:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DOSTRAVUE_FUZZ=ON -DOSTRAVUE_BENCH=OFF -DOSTRAVUE_GUI=OFF
	cmake --build build-fuzz -j $(JOBS)
	bash scripts/fuzz-smoke.sh build-fuzz 5

bench-smoke:
	bash bench/run.sh --smoke --build build-asan

# The Debian package of the plain build, for the /usr prefix:
# build/ostravue_VERSION_ARCH.deb (scripts/check-deb-install.sh tries it in a
# clean Debian 12 root).
package: deps-build
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build -j $(JOBS) --target ostravue
	cd build && cpack -G DEB

clean:
	rm -rf build build-asan build-tsan build-fuzz
