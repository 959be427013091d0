# The two commands a player and a maintainer need. Each installs and configures what it needs.
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTBUILD := build/test
FUZZBUILD := build/fuzz
# Seconds each fuzz target runs: a short run in `make test`, longer by hand (make fuzz FUZZ_SECONDS=600).
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 10

.PHONY: deps play test bench build fuzz fuzz-build clean

deps:
	@./scripts/deps.sh

build: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKABEMI_TESTS=OFF -DKABEMI_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)

play: build
	./$(RELEASE)/bin/kabemi $(ARGS)

# The test build uses clang as the fuzz build does: it compiles the project about a third faster.
test: deps fuzz-build
	CC=clang CXX=clang++ cmake -S . -B $(TESTBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKABEMI_SANITIZE=ON -DKABEMI_BENCH=OFF
	cmake --build $(TESTBUILD) -j $(JOBS)
	./tests/fuzz/run.sh $(FUZZBUILD) $(TEST_FUZZ_SECONDS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKABEMI_SANITIZE=ON \
	  -DKABEMI_FUZZ=ON -DKABEMI_TESTS=OFF -DKABEMI_BENCH=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_all

fuzz: fuzz-build
	./tests/fuzz/run.sh $(FUZZBUILD) $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKABEMI_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	./bench/run.sh build/bench

clean:
	rm -rf build
