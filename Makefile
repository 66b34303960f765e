# The two commands of the README are `make run` and `make test`; the others are their parts.
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 10
# Arguments for the program, e.g. `make run ARGS="--serve --port 8080"`.
ARGS ?=

.PHONY: all deps configure build test test-cpp fuzz run bench package clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > $(BUILD).configure.log 2>&1 \
	  || { cat $(BUILD).configure.log; exit 1; }

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test-cpp: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# libFuzzer needs clang; without it the fuzz targets still run over their seeds in test-cpp.
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test: test-cpp fuzz
	@bash scripts/test-extra.sh $(BUILD)

run: build
	@bash scripts/run.sh $(BUILD) $(ARGS)
run-service: configure ; @cmake --build $(BUILD) --target varnel-service -j $(JOBS) && $(BUILD)/bin/varnel-service --host 127.0.0.1 --port $(or $(SERVICE_PORT),8787) --data-dir $(BUILD)/service-data

bench: build
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@bash scripts/bench.sh $(BUILD)

# The .deb in $(BUILD)/package/; with SIGNING_KEY=FILE (a minisign secret key) and RELEASE_URL=…
# (where the package will be published) also its signed feed entry, latest.json beside it.
package: build
	@bash scripts/package.sh $(BUILD)
	@if [ -n "$(SIGNING_KEY)" ]; then bash scripts/sign-release --key "$(SIGNING_KEY)" --url "$(RELEASE_URL)" $(BUILD)/package/varnel_*.deb; fi

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(BUILD).configure.log
