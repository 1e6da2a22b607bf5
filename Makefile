# Entry points; the build itself is CMake's. Each target installs what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)
WINE_PREFIX := $(abspath $(BUILD))/wine-prefix
WITH_WINE := tools/with-wine $(WINE_PREFIX)

.PHONY: all deps configure build test expected demo dist windows-kit footprint bench fairness clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake --no-warn-unused-cli -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DWINE_PREFIX=$(WINE_PREFIX) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	tools/with-wine --display $(WINE_PREFIX) ctest --test-dir $(BUILD) --output-on-failure --timeout 300 -j $(JOBS)

# The stand-in host's expected outputs (tests/standin/*/*.out)
# written afresh from what it says now: built first, so that no output comes
# from a build older than its sources. Read git diff tests/standin before
# keeping them.
expected: configure
	@cmake --build $(BUILD) --target standin_tests -j $(JOBS) -- --no-print-directory >$(BUILD)/expected-build.log 2>&1 || \
	    { tail -n 40 $(BUILD)/expected-build.log; exit 1; }
	@tools/with-wine --display $(WINE_PREFIX) env WHEEL_UPDATE_EXPECTED=1 wine $(BUILD)/bin/standin_tests.exe --gtest_brief=1
	@git status --short tests/standin

# The module at work under the stand-in host, in the built-in demonstration:
# only the two programs it needs are built, and the build's output goes to a
# log unless it fails.
demo: configure
	@echo "Building the module and the stand-in host (log: $(BUILD)/demo-build.log)"
	@cmake --build $(BUILD) --target WheelThrottleHost -j $(JOBS) >$(BUILD)/demo-build.log 2>&1 || \
	    { tail -n 40 $(BUILD)/demo-build.log; exit 1; }
	@$(WITH_WINE) wine $(BUILD)/bin/WheelThrottleHost.exe --demo

# The zip a pilot installs, named with the version; the build's own output
# goes to a log unless it fails.
dist: configure
	@cmake --build $(BUILD) --target dist -j $(JOBS) -- --no-print-directory >$(BUILD)/dist-build.log 2>&1 || \
	    { tail -n 40 $(BUILD)/dist-build.log; exit 1; }
	@for zip in $(BUILD)/WheelThrottle-[0-9]*.zip; do echo "$$zip: $$(stat -c %s $$zip) bytes"; done

# The tests as a zip that runs on Windows: see the developer's guide's Testing
# on Windows (docs/developers-guide.md).
windows-kit: configure
	@cmake --build $(BUILD) --target windows_kit -j $(JOBS) -- --no-print-directory >$(BUILD)/kit-build.log 2>&1 || \
	    { tail -n 40 $(BUILD)/kit-build.log; exit 1; }
	@for zip in $(BUILD)/WheelThrottle-tests-*.zip; do echo "$$zip: $$(stat -c %s $$zip) bytes"; done

# The DLL's size, its imports and the hook's machine code.
footprint: configure
	@cmake --build $(BUILD) --target footprint -- --no-print-directory

# Nanoseconds per retrieved message without a hook, with an empty hook and with
# the module, under Wine. Run by hand; see the developer's guide's Cost and
# footprint. Wine and its server share one processor, which makes their round
# trips far steadier: one that no other bench holds (tools/on-free-processor),
# so that two benches never share one, with a Wine prefix of that processor's
# own, so that no two share a server and no test run ends a bench's. The
# virtual display is there for the window that the WheelOver mixes send the
# wheel to.
BENCH_ARGS ?= --rounds 201 --messages 2000
bench: configure
	@cmake --build $(BUILD) --target hook_bench -j $(JOBS) -- --no-print-directory >$(BUILD)/bench-build.log 2>&1 || \
	    { tail -n 40 $(BUILD)/bench-build.log; exit 1; }
	@tools/on-free-processor tools/with-wine --display $(WINE_PREFIX)-bench-{} wine $(BUILD)/bin/hook_bench.exe $(BENCH_ARGS)

# Starts, stops and reloads on four threads back to back while a fifth turns
# the wheel, in full: the longest call of each kind, and how long it waited
# for another call. make test runs a smaller measure of the same test.
FAIRNESS_CALLS ?= 2500
FAIRNESS_MESSAGES ?= 100000
fairness: configure
	@cmake --build $(BUILD) --target module_tests -j $(JOBS) -- --no-print-directory >$(BUILD)/fairness-build.log 2>&1 || \
	    { tail -n 40 $(BUILD)/fairness-build.log; exit 1; }
	@$(WITH_WINE) env WHEEL_FAIRNESS_CALLS=$(FAIRNESS_CALLS) WHEEL_FAIRNESS_MESSAGES=$(FAIRNESS_MESSAGES) \
	    wine $(BUILD)/bin/module_tests.exe --gtest_brief=1 \
	    --gtest_filter=ThreadsTest.StartsStopsAndReloadsOnFourThreadsWaitLittleForEachOther

clean:
	rm -rf $(BUILD)
