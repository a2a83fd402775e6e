# Velkaro. Every target first installs what is missing (Debian packages).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
WEB_OUT ?= build-web
WEB_PORT ?= 8360

.PHONY: deps build test test-sanitize test-tsan fuzz-smoke play bench web web-build clean

deps:
	@tools/deps.sh all

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Everything: the sanitizer build of the suite, the fuzzers for a short
# while, then the suite itself.
test: build
	@$(MAKE) --no-print-directory test-sanitize test-tsan fuzz-smoke
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory web-build
	tests/web/run.sh $(WEB_OUT) $(BUILD)/velkaro

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B build-asan -DVELKARO_SANITIZE=ON -DVELKARO_SDL=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The suite, the window's test on OpenGL and a session in the desktop
# window, built with ThreadSanitizer: any race fails (tests/tsan.supp names
# what is other libraries' own).
TSAN_RUN = TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1 history_size=4"
test-tsan: deps
	@cmake -S . -B build-tsan -DVELKARO_TSAN=ON >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	cd build-tsan && $(TSAN_RUN) ctest --output-on-failure -j $(JOBS) -E 'WindowShowsTheFrame' && \
	  $(TSAN_RUN) ctest --output-on-failure -R 'WindowShowsTheFrame.WrongAnswers/opengl'
	$(TSAN_RUN) tools/tsan_session.sh build-tsan

# libFuzzer over the file and script readers (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 20
fuzz-smoke: deps
	@cmake -S . -B build-fuzz -DVELKARO_FUZZ=ON -DVELKARO_SDL=OFF -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	tools/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Benchmarks: the headless figures (Google Benchmark) and the desktop ones,
# in one table of figure, measured, budget.
bench: build
	tools/bench.sh $(BUILD)

play: build
	tools/play.sh $(BUILD)

# The game in a phone's browser: $(WEB_OUT)/ holds everything a phone downloads.
web-build:
	@tools/deps.sh web
	@$(MAKE) --no-print-directory -f src/platform/web/web.mk -j $(JOBS) WEB_OUT=$(WEB_OUT) web-build

web: web-build
	@web/serve.sh $(WEB_OUT) $(WEB_PORT)

clean:
	rm -rf $(BUILD) build-asan build-fuzz $(WEB_OUT)
