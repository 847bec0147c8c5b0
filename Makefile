# A thin front for the CMake presets. `make PRESET=asan test` runs the tests under the sanitizers.

PRESET ?= host
BUILD := $(if $(filter host,$(PRESET)),build,build/$(PRESET))

.PHONY: all setup run test unit-test system-test format check-format clean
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

format:
	scripts/format

check-format:
	scripts/format --check

clean:
	rm -rf build
