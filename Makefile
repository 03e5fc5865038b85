# The two commands of the README: `make demo` and `make test`.
.PHONY: demo test deps build fuzz sanitize bench check-format test-trees fuzz-build sanitize-build suites

deps:
	bash scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

demo: build
	bash scripts/demo

# The format check goes first: it takes seconds. Every tree is built before any
# suite runs (.ci/run lists the trash and temporary folders between the two), and
# the fuzzers and the suite under ASan and UBSan run before the release suite, so
# that the closing lines are the release suite's count.
test: check-format build
	$(MAKE) --no-print-directory test-trees
	$(MAKE) --no-print-directory suites

check-format: deps
	bash scripts/check-format

# The fuzz and sanitizer trees (the release tree is `build`'s).
test-trees: fuzz-build sanitize-build

# Every signal at its default disposition, as a newcomer's shell leaves it, whatever
# the shell that started make ignores: a test must pass however it is started.
SUITE_ENV = env --default-signal

suites:
	$(SUITE_ENV) ctest --preset fuzz
	$(SUITE_ENV) ctest --preset sanitize
	$(SUITE_ENV) ctest --preset release

fuzz: fuzz-build
	ctest --preset fuzz

sanitize: sanitize-build
	ctest --preset sanitize

fuzz-build:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzzers

# The unit and program tests again, built with ASan and UBSan (the window shim
# as a shared library in its host stand-in among them), leak checks included: a
# program that ends with _exit runs the check itself first. Only the caches the font,
# drawing and video libraries keep until exit are set aside, by the functions that
# allocate them, so every stack is unwound in full (tests/lsan-libraries.supp says
# why); the fuzz runs use tests/lsan-fuzz.supp. An instrumented compile takes up to
# half a gigabyte (line tables only, -O1), so the jobs are as many as the free memory
# holds, with room.
SANITIZE_JOBS := $(shell n=$$(nproc); m=$$(awk '/MemAvailable/ {print int($$2 / 700000)}' /proc/meminfo); [ "$$m" -ge 1 ] 2>/dev/null || m=1; echo $$(( m < n ? m : n )))

sanitize-build:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(SANITIZE_JOBS)

bench: build
	bash scripts/bench
