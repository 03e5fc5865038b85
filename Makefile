# The two commands of the README: `make demo` and `make test`.
.PHONY: demo test deps build fuzz sanitize asan bench

deps:
	bash scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

demo: build
	bash scripts/demo

# The fuzzers and the window shim under AddressSanitizer go first so that the
# closing lines are the whole suite's count.
test: build
	$(MAKE) --no-print-directory fuzz
	$(MAKE) --no-print-directory asan
	ctest --preset release

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzzers
	ctest --preset fuzz

# The unit and program tests again, built with ASan and UBSan.
sanitize:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize
	ctest --preset sanitize

# The window shim and its host stand-in under AddressSanitizer.
asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

bench: build
	bash scripts/bench
