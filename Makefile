# The two commands of the README: `make demo` and `make test`.
.PHONY: demo test deps build fuzz sanitize bench

deps:
	bash scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

demo: build
	bash scripts/demo

# The fuzzers and the suite under ASan and UBSan go first, so that the closing
# lines are the release suite's count.
test: build
	$(MAKE) --no-print-directory fuzz
	$(MAKE) --no-print-directory sanitize
	ctest --preset release

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzzers
	ctest --preset fuzz

# The unit and program tests again, built with ASan and UBSan (the window shim
# as a shared library in its host stand-in among them), leak checks included: a
# program that ends with _exit runs the check itself first. Only fontconfig's own
# configuration, named by the functions that load it, and the HEVC encoder's one
# kept block are suppressed (tests/lsan-libraries.supp, which says why and how
# the test preset's options let it match by function; the fuzz runs use
# tests/lsan-fuzz.supp). An instrumented compile takes up to a gigabyte, so the
# jobs are as many as the free memory holds.
SANITIZE_JOBS := $(shell n=$$(nproc); m=$$(awk '/MemAvailable/ {print int($$2 / 1200000)}' /proc/meminfo); [ "$$m" -ge 1 ] 2>/dev/null || m=1; echo $$(( m < n ? m : n )))

sanitize:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(SANITIZE_JOBS)
	ctest --preset sanitize

bench: build
	bash scripts/bench
