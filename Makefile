# SPDX-License-Identifier: GPL-3.0-or-later
# Two commands set up everything on a fresh Debian machine: `make run` and `make test`; each
# installs only the Debian packages its purpose needs (scripts/install-deps.sh).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTILLMARK_WERROR=ON
endif

FUZZ_SECONDS ?= 60

PACKAGE_BUILD ?= $(BUILD)-package

.PHONY: all deps deps-test configure configure-test build program run test test-asan fuzz bench tidy package deb install-user uninstall-user clean

all: build

# What building and running need.
deps:
	@scripts/install-deps.sh build

# That and what the tests need.
deps-test:
	@scripts/install-deps.sh test

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@ln -sfn $(BUILD)/compile_commands.json compile_commands.json

configure-test: deps-test configure

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program alone, with the sound plugin it loads: no test is built before the window.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tillmark

run: program
	$(BUILD)/dist/tillmark

test: configure-test
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again with address and undefined-behaviour sanitizers.
test-asan: deps-test
	@cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTILLMARK_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS (clang, address and undefined-behaviour sanitizers).
fuzz:
	@TILLMARK_EXTRA_PACKAGES="clang libclang-rt-14-dev" scripts/install-deps.sh build
	@CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILLMARK_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

bench:
	@scripts/install-deps.sh bench
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTILLMARK_BUILD_TESTS=OFF -DTILLMARK_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; TMPDIR=/dev/shm "$$b" || exit 1; done
	@bench/startup.sh $(BUILD)-bench

# clang-tidy with the checks of .clang-tidy over the project's sources. GCC's precompiled headers
# in the build's compile_commands.json are no format clang reads (clangd drops them through
# .clangd), so the tool reads the database of a configure without them, in build-tidy/.
tidy:
	@TILLMARK_EXTRA_PACKAGES=clang-tidy scripts/install-deps.sh build
	@cmake -S . -B $(BUILD)-tidy -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DCMAKE_GLOBAL_AUTOGEN_TARGET=ON >/dev/null
	@cmake --build $(BUILD)-tidy -j $(JOBS) --target autogen >/dev/null
	@run-clang-tidy -p $(BUILD)-tidy -j $(JOBS) -quiet '^$(CURDIR)/(core|ui|tests|bench|fuzz|tools)/.*\.cpp$$'

# A portable archive of a Release build with a stripped executable (its debug symbols stay in
# build-package/dist/tillmark.debug): build-package/package/tillmark-<version>-linux-x86_64.tar.gz
package: deps
	@cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTILLMARK_BUILD_TESTS=OFF -DTILLMARK_SPLIT_DEBUG=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target tillmark
	@rm -f $(PACKAGE_BUILD)/package/*.tar.gz
	@cd $(PACKAGE_BUILD) && cpack >/dev/null
	@scripts/check-package.sh $(PACKAGE_BUILD)/package/tillmark-*-linux-x86_64.tar.gz $(PACKAGE_BUILD)/dist/tillmark.debug

# The Debian package, built with dpkg-buildpackage in a temporary copy of the tree:
# ./tillmark_<version>_amd64.deb and ./tillmark-dbgsym_<version>_amd64.deb.
deb:
	@scripts/install-deps.sh deb
	@JOBS=$(JOBS) scripts/build-deb.sh .

# The archive unpacked into ~/.local/share/tillmark with a menu entry, icons, the AppStream
# metadata and a launcher ~/.local/bin/tillmark; an upgrade keeps Prices.old and notes.
install-user: package
	@scripts/install-user.sh $$(ls $(PACKAGE_BUILD)/package/tillmark-*-linux-x86_64.tar.gz | tail -n 1)

# Removes all that install-user put in place except Prices.old and notes (PURGE=1 removes them too).
uninstall-user:
	@PURGE=$(PURGE) scripts/uninstall-user.sh

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-tidy $(PACKAGE_BUILD)
