# make        build the program (build/vardek) and its help file (build/vardek.hlp)
# make run    build, prepare demo/ and start the program there in this terminal
# make test   build with AddressSanitizer and UndefinedBehaviorSanitizer and run every test
# make bench  build optimised and run the benchmarks
# make clang  build everything, benchmarks included, with clang (no sanitizers) and run the tests
# make bench-compare  the analyses timed beside R and numpy doing the same arithmetic (installs both)
# make bench-printout  a 101-page chart printed to the virtual printer, timed as whole processes
# make bench-start  the program's start, menu and exit as whole processes, beside an empty C program
# make fuzz   build the fuzz harnesses with clang and run each for FUZZ_SECONDS
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test bench bench-compare bench-printout bench-start clang fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEK_TESTS=OFF >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@mkdir -p demo
	@cp build/vardek.hlp demo/vardek.hlp
	@cd demo && ../build/vardek

test: deps
	@cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEK_SANITIZE=ON >/dev/null
	@cmake --build build-test -j $(JOBS)
	@cd build-test && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVARDEK_TESTS=OFF -DVARDEK_BENCHMARKS=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@cd build-bench && ./bench/vardek_bench

clang: deps
	@CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEK_BENCHMARKS=ON >/dev/null
	@cmake --build build-clang -j $(JOBS)
	@cd build-clang && ctest --output-on-failure -j $(JOBS)

bench-compare: deps
	@bash scripts/install-deps.sh r-base-core time python3-numpy
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVARDEK_TESTS=OFF -DVARDEK_BENCHMARKS=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bash scripts/bench-compare.sh build-bench

bench-printout: deps
	@bash scripts/install-deps.sh time
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVARDEK_TESTS=OFF -DVARDEK_BENCHMARKS=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bash scripts/bench-printout.sh build-bench

bench-start: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVARDEK_TESTS=OFF -DVARDEK_BENCHMARKS=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@rm -rf build-bench/start-data && mkdir -p build-bench/start-data && cp build-bench/vardek.hlp build-bench/start-data/
	@build-bench/bench/start_bench $(CURDIR)/build-bench/vardek $(CURDIR)/build-bench/bench/empty_program build-bench/start-data

fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEK_TESTS=OFF -DVARDEK_FUZZ=ON >/dev/null
	@cmake --build build-fuzz --target fuzzers -j $(JOBS)
	@bash scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-test build-bench build-clang build-fuzz
