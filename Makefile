# Set-up, build, run and test on a Debian machine (run as root for the installs;
# make itself comes first: apt-get install make).
#   make run    installs what is missing, builds the program only, prepares the working folder and starts it
#   make test   installs what is missing, builds everything and runs every test
#   make bench  builds and runs the benchmark programs
#   make test-as-operator  runs the device tests again as an ordinary user (as root, after make test)
# All of them share one build folder: what one of them built, the others reuse.

BUILD    ?= $(CURDIR)/build
WORKDIR  ?= $(CURDIR)/work
JOBS     ?= $(shell nproc)

# fonts-liberation: the faces every window draws with.
PACKAGES      := cmake g++ qt6-base-dev qt6-serialport-dev qt6-multimedia-dev \
                 qt6-qpa-plugins libgl-dev python3 fonts-liberation
# The other fonts are those a desktop often has: the text-fit tests check
# that none of them changes a window.
TEST_PACKAGES := socat libhamlib-utils direwolf libcw-dev pkg-config pulseaudio pulseaudio-utils \
                 fonts-urw-base35 fonts-liberation2 fonts-noto-core

# The independent readers the tests run on our files: a Cabrillo reader for the
# submission file and an ADIF parser for the ADIF export.
NPM_TEST_PACKAGES := cabrillo@0.1.0 adif-parser-ts@0.7.7

.PHONY: all deps test-deps npm-test-deps configure build program workdir run test test-as-operator bench clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

test-deps:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(TEST_PACKAGES)"

npm-test-deps: test-deps
	@command -v npm >/dev/null 2>&1 || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends nodejs npm; }
	@missing=""; \
	for p in $(NPM_TEST_PACKAGES); do \
	  name=$${p%@*}; version=$${p##*@}; \
	  grep -qs "\"version\": \"$$version\"" "$(BUILD)/npm/node_modules/$$name/package.json" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  mkdir -p "$(BUILD)/npm" && npm install --prefix "$(BUILD)/npm" --cache "$(BUILD)/npm/cache" --no-audit --no-fund $(NPM_TEST_PACKAGES); \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

configure: deps $(BUILD)/CMakeCache.txt

# Everything: the program, the tests and the benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, what `make run` starts.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target pallistor

BENCH_TARGETS := pallistor_bench pallistor_bench_maps pallistor_bench_cw pallistor_bench_spots pallistor_bench_rig

# Copy the shipped data files into the working folder, never overwriting the operator's own.
workdir:
	@mkdir -p "$(WORKDIR)"
	@for f in data/*; do \
	  name=$$(basename "$$f"); \
	  if ! ls "$(WORKDIR)" | grep -qixF -- "$$name"; then cp "$$f" "$(WORKDIR)/$$name"; fi; \
	done

run: program workdir
	cd "$(WORKDIR)" && "$(BUILD)/pallistor"

test: test-deps npm-test-deps build workdir
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests that open serial ports, once more as an ordinary user, whom the
# kernel does not let through a port held exclusively as it lets root; the
# user (OPERATOR, default pal-operator) is made when missing. OPERATOR_TESTS
# chooses the tests (ctest's arguments, e.g. -R rig_).
OPERATOR_TESTS ?= -L device
test-as-operator: test-deps build
	tests/as_operator.sh "$(BUILD)" $(OPERATOR_TESTS) -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(BENCH_TARGETS)
	"$(BUILD)/bench/pallistor_bench"
	"$(BUILD)/bench/maps/pallistor_bench_maps"
	"$(BUILD)/bench/pallistor_bench_cw"
	QT_QPA_PLATFORM=offscreen "$(BUILD)/bench/spots/pallistor_bench_spots"
	"$(BUILD)/bench/pallistor_bench_rig" 10

clean:
	rm -rf $(BUILD)
