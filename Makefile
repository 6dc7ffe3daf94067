BUILD_DIR ?= build
FUZZ_BUILD_DIR ?= $(BUILD_DIR)-fuzz
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build fuzz-build run test install package bench screenshots format clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The libFuzzer target needs clang, in a build folder of its own. The tests only build it: nothing
# is fuzzed during a test run.
fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DVORLENT_FUZZ=ON -DVORLENT_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzz_parsers

run: build
	cd $(BUILD_DIR)/bin && ./vorlent

test: build fuzz-build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package of the installed files under /usr, in the build folder:
# `sudo apt-get install ./$(BUILD_DIR)/vorlent_*.deb` installs it, `sudo apt-get remove vorlent` removes it.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

bench: build
	@for b in $(BUILD_DIR)/bench/Bench*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; $$b; done

screenshots: build
	@bash scripts/screenshots.sh $(BUILD_DIR)

# Every C++ file of the tree, whatever folder it is in; build folders and git's own are left out.
FORMAT_FILES = find . \( -path './build*' -o -path './$(BUILD_DIR)' -o -path './$(FUZZ_BUILD_DIR)' -o -path './.git' \) \
	-prune -o \( -name '*.cpp' -o -name '*.h' \) -print

format:
	@$(FORMAT_FILES) | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR)
