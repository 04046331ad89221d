# The two commands of the README: `make demo` and `make test`. Both set up the machine first.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# Seconds each fuzz target runs in the smoke run.
FUZZ_SECONDS ?= 5

.PHONY: setup configure build demo test bench fuzz-smoke fuzz-configure fuzz-build fuzz-run test-tsan \
        tsan-configure tsan-build tsan-run test-asan clean

setup:
	scripts/setup

configure: setup
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the plug-in library, its stripped export template and the demo, exports the demo
# synth as a plug-in, plays it in our test host into demo.wav and carries its state chunk into a
# second instance; then draws the plug-in's editor headless into demo-panel.png. The editing
# application and its example schematic (build/examples/demo.qms) are built beside it.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target quillmere_templates qm-demo quillmere_editor quillmere_examples
	$(BUILD)/tools/qm-demo $(BUILD)/templates/quillmere.so $(BUILD)/demo $(BUILD)/demo.wav $(BUILD)/demo-panel.png

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-smoke
	$(MAKE) test-tsan

# Each fuzz/<Name>Fuzz.cpp runs over its seeds (scripts/fuzz-smoke), as many at once as there are
# jobs; fuzz/lsan.supp lists the leaks of libraries that are not ours.
# The engine is built unoptimised with line tables: under both sanitizers -O1 compiles it twice as
# slowly, and a smoke run of a few seconds a target gains little from the faster code.
fuzz-smoke: fuzz-build
	$(MAKE) --no-print-directory fuzz-run

fuzz-configure: setup
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG"

fuzz-build: fuzz-configure
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz-run:
	scripts/fuzz-smoke $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

# The threaded tests under ThreadSanitizer. Only their executable and the engine are built, at -O1
# with line tables only and the precompiled standard headers, which keeps this build well below the
# main one. Address randomisation is switched off for the run: this compiler's sanitizer refuses the
# wider layouts of newer kernels.
test-tsan: tsan-build
	$(MAKE) --no-print-directory tsan-run

tsan-configure: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DQM_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"

tsan-build: tsan-configure
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target quillmere_threads_tests

tsan-run:
	setarch $$(uname -m) -R $(TSAN_BUILD)/tests/quillmere_threads_tests --gtest_brief=1

# The demo plug-in's, parser rules' and editing actions' tests, two exported plug-ins with Ruby in one process (a run of
# their own, as the process's first engine copy serves later ones) and the Ruby threading tests (50
# times shuffled) under AddressSanitizer,
# leaks included (fuzz/lsan.supp lists the leaks of libraries that are not ours, libruby's among
# them): only the engine, the plug-in library and those test programs are built, at -O1 with line
# tables.
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DQM_ASAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target quillmere_plugin_asan_tests quillmere_ruby_tests
	LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp $(ASAN_BUILD)/tests/quillmere_plugin_asan_tests --gtest_brief=1 \
	  --gtest_filter='-TwoExportedPlugins.*'
	LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp $(ASAN_BUILD)/tests/quillmere_plugin_asan_tests --gtest_brief=1 \
	  --gtest_filter='TwoExportedPlugins.*'
	LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp $(ASAN_BUILD)/tests/quillmere_ruby_tests \
	  --gtest_filter='RubyThreads.*:RubyThreadsPulls.*:RubyGlobalValues.*' --gtest_repeat=50 --gtest_shuffle --gtest_brief=1

bench: build
	$(BUILD)/bench/quillmere_bench

clean:
	rm -rf $(BUILD)
