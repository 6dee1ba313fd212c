# Set-up, build, run and test on a Debian machine (run as root for the installs;
# make itself comes first: apt-get install make).
#   make deps / make test-deps  install the system packages the program / also the tests need (as root);
#                               they write nothing into the checkout
#   make run    installs what is missing, builds the program only, prepares the working folder and starts it
#   make test   installs what is missing, builds everything, installs the tests' npm readers into the
#               build folder (as any user) and runs every test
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
# that none of them changes a window. xvfb, libxcb1-dev, libsm-dev and
# libice-dev: the tests' own X server and session manager.
TEST_PACKAGES := socat libhamlib-utils direwolf libcw-dev pkg-config pulseaudio pulseaudio-utils \
                 fonts-urw-base35 fonts-liberation2 fonts-noto-core \
                 xvfb libxcb1-dev libsm-dev libice-dev

# The independent readers the tests run on our files: a Cabrillo reader for the
# submission file and an ADIF parser for the ADIF export.
NPM_TEST_PACKAGES := cabrillo@0.1.0 adif-parser-ts@0.7.7

.PHONY: all deps test-deps npm-test-deps configure build program workdir run test test-as-operator bench clean

all: build

# Succeeds when the Debian package $(1) is installed.
installed = dpkg-query -W -f='$${Status}' $(1) 2>/dev/null | grep -q 'install ok installed'

# Never removes a package: an install that would is refused by apt.
deps:
	@missing=""; \
	for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  $(call installed,$$p) || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" != 0 ]; then \
	    echo "Missing:$$missing; install them as root (make deps, or make test-deps for the tests)" >&2; exit 1; \
	  fi; \
	  echo "Installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends --no-remove $$missing; \
	fi

# The tests start a PulseAudio server of their own and need none for the user.
# Debian's pulseaudio enables its user services for every user, where at the
# next login they would compete with a desktop's PipeWire for the PulseAudio
# socket: when pulseaudio is installed here, those two services are disabled
# again (where there is no systemctl, a minimal root or a container, by
# removing the links its install made, as systemctl would). Where pipewire-audio is installed (Debian's GNOME needs it) apt would
# remove it, and the desktop with it, to install pulseaudio: pulseaudio is left
# out there, and the one test that runs it skips. node and npm run the readers.
test-deps:
	@packages="$(TEST_PACKAGES)"; \
	if ! $(call installed,pulseaudio) && $(call installed,pipewire-audio); then \
	  echo "pipewire-audio is installed, which conflicts with pulseaudio: pulseaudio is left out," \
	       "and the voice test that starts its own PulseAudio server skips"; \
	  packages=$$(echo " $$packages " | sed 's/ pulseaudio / /'); \
	fi; \
	command -v npm >/dev/null 2>&1 || packages="$$packages nodejs npm"; \
	had_pulseaudio=no; $(call installed,pulseaudio) && had_pulseaudio=yes; \
	$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$$packages" || exit 1; \
	if [ $$had_pulseaudio = no ] && $(call installed,pulseaudio); then \
	  if command -v systemctl >/dev/null 2>&1; then \
	    systemctl --global disable pulseaudio.service pulseaudio.socket; \
	  else \
	    rm -f /etc/systemd/user/default.target.wants/pulseaudio.service \
	          /etc/systemd/user/sockets.target.wants/pulseaudio.socket; \
	  fi && \
	  echo "PulseAudio's user services, which its install enabled for every user, are disabled again" \
	       "(the tests start their own server)"; \
	fi

# The readers are a package of their own in $(BUILD)/npm, installed from inside
# that folder rather than with --prefix, which would move npm's global settings
# file (a certificate authority, a registry) into the build folder and so lose
# it. npm's download cache stays in the build folder too. Needs no root.
npm-test-deps:
	@missing=""; \
	for p in $(NPM_TEST_PACKAGES); do \
	  name=$${p%@*}; version=$${p##*@}; \
	  grep -qs "\"version\": \"$$version\"" "$(BUILD)/npm/node_modules/$$name/package.json" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  command -v npm >/dev/null 2>&1 || { echo "npm is missing; install it as root: make test-deps" >&2; exit 1; }; \
	  dependencies=""; \
	  for p in $(NPM_TEST_PACKAGES); do \
	    dependencies="$$dependencies$${dependencies:+,}\n    \"$${p%@*}\": \"$${p##*@}\""; \
	  done; \
	  mkdir -p "$(BUILD)/npm" && \
	  printf '{\n  "name": "pallistor-test-readers",\n  "private": true,\n  "dependencies": {%b\n  }\n}\n' \
	    "$$dependencies" >"$(BUILD)/npm/package.json" && \
	  cd "$(BUILD)/npm" && npm install --cache "$(BUILD)/npm/cache" --no-audit --no-fund; \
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
