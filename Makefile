# The README's commands. Each build kind has its own directory.
JOBS ?= $(shell nproc)
CMAKE ?= cmake

.PHONY: all build run test soak bench fuzz deb clean

all: build

build:
	@bash scripts/install-deps build
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF
	$(CMAKE) --build build -j $(JOBS)

# Starts the program in run/, seeded with the delivered settings file.
run: build
	mkdir -p run
	test -f run/xxxx0001 || cp build/xxxx0001 run/xxxx0001
	cd run && ../build/quorvanteria

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
test:
	@bash scripts/install-deps test
	$(CMAKE) -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_TESTS=ON
	$(CMAKE) --build build-test -j $(JOBS)
	cd build-test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest -j $(JOBS) --output-on-failure

# The random runs at length, optimised and with the sanitizers, one seed after another: the WBS
# screen's commands (SOAK_COMMANDS for each seed) and random keys into the whole program
# (SOAK_KEYS for each seed, a million over the four); then four copies of the program entering
# timesheets and posting in one folder for SOAK_SHARING_SECONDS. SOAK_SEEDS, SOAK_COMMANDS,
# SOAK_KEYS and SOAK_SHARING_SECONDS may be set in the environment.
SOAK_SEEDS ?= 1 2 3 4
SOAK_COMMANDS ?= 1000000
SOAK_KEYS ?= 250000
SOAK_SHARING_SECONDS ?= 600
soak:
	@bash scripts/install-deps test
	$(CMAKE) -S . -B build-soak -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON -DQV_TESTS=ON
	$(CMAKE) --build build-soak -j $(JOBS) --target qv_tests
	for seed in $(SOAK_SEEDS); do \
		QV_SOAK_SEED=$$seed QV_SOAK_COMMANDS=$(SOAK_COMMANDS) QV_SOAK_KEYS=$(SOAK_KEYS) \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		build-soak/tests/qv_tests --gtest_filter='*RandomOperations*:*RandomKeys*' || exit 1; \
	done
	QV_SOAK_SHARING_SECONDS=$(SOAK_SHARING_SECONDS) \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		build-soak/tests/qv_tests --gtest_filter='*SharedFolderSoak*'

bench:
	@bash scripts/install-deps bench
	$(CMAKE) -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON
	$(CMAKE) --build build-bench -j $(JOBS)
	for b in build-bench/bench/*_bench; do $$b --benchmark_min_time=0.2; done

# The fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), each
# for FUZZ_SECONDS, FUZZ_JOBS at a time; FUZZ_SECONDS=2400 FUZZ_JOBS=9 is the longer run.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
fuzz:
	@bash scripts/install-deps fuzz
	CC=clang CXX=clang++ $(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DQV_TESTS=OFF
	$(CMAKE) --build build-fuzz -j $(JOBS)
	FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The Debian package, built by CPack from the install rules: DEB_BUILD/quorvanteria_1.0_ARCH.deb.
DEB_BUILD ?= build-deb
CPACK ?= cpack
deb:
	@bash scripts/install-deps deb
	$(CMAKE) -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF
	$(CMAKE) --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && $(CPACK) -G DEB

clean:
	rm -rf build build-test build-soak build-bench build-fuzz build-deb
