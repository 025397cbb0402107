# Two commands for a newcomer: `make run` and `make test`.
BUILD      ?= build
BUILD_SAN  ?= build-san
BUILD_TSAN ?= build-tsan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN  := -G Ninja
# CI sets WERROR=ON: warnings fail the build.
WERROR     ?= OFF

.PHONY: deps build run test build-san test-san build-tsan test-tsan clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOL_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/solitaire

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
build-san: deps
	cmake -S . -B $(BUILD_SAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSOL_SANITIZE=ON -DSOL_BENCH=OFF -DSOL_WERROR=$(WERROR)
	cmake --build $(BUILD_SAN) -j $(JOBS)

test-san: build-san
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		SOL_VERIFY_STRIDE=20 MONKEY_STEPS=15000 ctest --output-on-failure -j $(JOBS)

# The kit and the service stand-ins, whose callbacks cross threads, under ThreadSanitizer.
build-tsan: deps
	cmake -S . -B $(BUILD_TSAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOL_TSAN=ON -DSOL_BENCH=OFF -DSOL_WERROR=$(WERROR)
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target test_kit test_services

test-tsan: build-tsan
	cd $(BUILD_TSAN) && TSAN_OPTIONS=halt_on_error=1 ./test_kit && TSAN_OPTIONS=halt_on_error=1 ./test_services

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_TSAN)
