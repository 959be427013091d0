# The two commands a player and a maintainer need. Each installs and configures what it needs.
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTBUILD := build/test

.PHONY: deps play test bench build clean

deps:
	@./scripts/deps.sh

build: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKABEMI_TESTS=OFF -DKABEMI_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)

play: build
	./$(RELEASE)/bin/kabemi $(ARGS)

test: deps
	cmake -S . -B $(TESTBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKABEMI_SANITIZE=ON -DKABEMI_BENCH=OFF
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKABEMI_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	./bench/run.sh build/bench

clean:
	rm -rf build
