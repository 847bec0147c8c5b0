# A thin front for the CMake presets. `make PRESET=asan test` runs the tests under the sanitizers.

PRESET ?= host
BUILD := $(if $(filter host,$(PRESET)),build,build/$(PRESET))

.PHONY: all setup run test unit-test system-test device device-test bench tidy
.PHONY: fuzz endurance format check-format clean
.NOTPARALLEL:

all: $(BUILD)/build.ninja
	cmake --build --preset $(PRESET)

$(BUILD)/build.ninja:
	cmake --preset $(PRESET)

setup:
	scripts/setup

run: setup all
	$(BUILD)/qm7sim up

test: setup unit-test system-test

unit-test: all
	ctest --test-dir $(BUILD) --parallel $$(nproc) --output-on-failure

system-test: all
	QM7_BUILD=$(BUILD) /usr/bin/python3 -m pytest -n $$(nproc) tests/system

# The firmware for the router itself, stripped, in build/device/root.
device:
	scripts/setup g++-mips-linux-gnu dpkg-dev qemu-user
	test -e build/device/libraries/lib/libiw.so || scripts/device-libraries build/device/libraries
	$(MAKE) PRESET=device all
	cmake --install build/device --strip
	scripts/device-size build/device/root

device-test: all device
	$(MAKE) PRESET=device unit-test
	$(BUILD)/tests/device/factory_image build/factory.bin
	qemu-mips -L /usr/mips-linux-gnu build/device/tests/device/factory_image build/device/factory.bin
	cmp build/factory.bin build/device/factory.bin

bench: setup all
	scripts/setup lighttpd privoxy squid wrk
	for benchmark in bench/*.py; do echo; echo "$$benchmark"; $$benchmark || exit; done

tidy: all
	scripts/setup clang-tidy
	scripts/tidy

# `make fuzz FUZZ_SECONDS=60 FUZZ_TARGETS="web_forms bv_conf"` runs less than all for ten minutes.
FUZZ_SECONDS ?= 600
fuzz: setup
	scripts/setup clang-14 libclang-rt-14-dev llvm-14
	$(MAKE) PRESET=fuzz all
	tests/fuzz/run build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

endurance: setup all
	QM7_BUILD=$(BUILD) /usr/bin/python3 -m pytest -n $$(nproc) tests/endurance

format:
	scripts/format

check-format:
	scripts/format --check

clean:
	rm -rf build
