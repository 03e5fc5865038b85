# The two commands of the README: `make demo` and `make test`.
.PHONY: demo test deps build fuzz bench

deps:
	bash scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

demo: build
	bash scripts/demo

# The fuzzers run first so that the closing lines are the whole suite's count.
test: build
	$(MAKE) --no-print-directory fuzz
	ctest --preset release

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzzers
	ctest --preset fuzz

bench: build
	bash scripts/bench
