# Entry points. All install what is missing first (as root).
#   make test         build plain and sanitized, run the whole suite in both
#   make cross-test   cross-build for the ARM board (armhf) and the MIPS
#                     device (mipsel), run the whole suite under qemu-user
#   make demo         build and run the e-book page simulator, check the samples
#   make bench        build the benchmarks (Release) and print their table of ratios
#   make fuzz         build the libFuzzer targets (clang) and run each for
#                     FUZZ_SECONDS (default 120); FUZZ_TARGETS picks some
#   make memcheck     build without sanitizers and run the suite under valgrind
#   make docs         the reference of the public headers (Doxygen), in
#                     build/docs/html/index.html
#   make package      Debian packages (CPack) in packages/: the host tools,
#                     and the modules' -dev package for amd64, armhf and
#                     mipsel (PACKAGE_ARCHES picks some)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 120
FUZZ_TARGETS ?=

.PHONY: all deps configure build build-asan test test-plain test-asan demo bench clean \
	cross-deps cross-test build-fuzz fuzz build-memcheck memcheck docs package

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Runs both suites and fails if either fails.
test: test-plain test-asan

# Cross-builds: build-<target>/ with cmake/toolchains/<target>.cmake. The
# mipsel libraries are unpacked into build-mipsel/sysroot (see
# scripts/cross-deps.sh); armhf takes them from multiarch.
CROSS_TARGETS := armhf mipsel
MIPSEL_SYSROOT := $(CURDIR)/build-mipsel/sysroot
CROSS_FLAGS_armhf :=
CROSS_FLAGS_mipsel := -DCROSS_FIND_ROOT=$(MIPSEL_SYSROOT)

cross-deps: deps
	@scripts/cross-deps.sh $(MIPSEL_SYSROOT)

define cross_rules
.PHONY: cross-build-$(1) cross-test-$(1)
cross-build-$(1): cross-deps
	cmake -S . -B build-$(1) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/$(1).cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo $$(CROSS_FLAGS_$(1)) $$(CMAKE_FLAGS)
	cmake --build build-$(1) -j $$(JOBS)

cross-test-$(1): cross-build-$(1)
	cd build-$(1) && ctest --output-on-failure -j $$(JOBS)
endef
$(foreach t,$(CROSS_TARGETS),$(eval $(call cross_rules,$(t))))

# Runs the suite on both targets and fails if either fails.
cross-test: $(addprefix cross-test-,$(CROSS_TARGETS))

# Renders the sample study data into build/demo/page-N.png and overview.png,
# then shows the serial tools over pseudo-terminals; then checks the samples
# with studycheck and writes its preview into build/demo/preview/.
# Builds only what the demo runs, not the test suite.
demo: configure
	cmake --build build -j $(JOBS) --target ebook_demo studycheck
	build/demo/ebook_demo
	@printf '\nstudycheck on the samples (preview: build/demo/preview/index.html)\n'
	build/tools/studycheck/studycheck build/samples/data --render build/demo/preview

# The benchmarks build on their own, optimised and without sanitizers, with
# the peer libraries they are measured against. BENCH_ARGS passes Google
# Benchmark flags, e.g. BENCH_ARGS=--benchmark_filter=bmp24. Everything but
# the table (installing, building, the benchmarks' progress) goes to
# standard error, so `make bench > table.md` keeps the table alone.
BENCH_ARGS ?=
bench:
	@scripts/install-deps.sh bench >&2
	@echo "cmake: build-bench (Release, BENCH=ON)" >&2
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBENCH=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS) >&2
	@cmake --build build-bench -j $(JOBS) --target gxbench >&2
	@build-bench/bench/gxbench $(BENCH_ARGS)

build-fuzz:
	@scripts/install-deps.sh fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)

# Runs the targets one after another, niced, one process each; reports every
# new finding with its reproducer and fails if there is one.
fuzz: build-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh build-fuzz $(FUZZ_TARGETS)

# valgrind memcheck as a second opinion on the sanitized suite: every test
# runs under it in a build of its own without sanitizers; any error or leak
# fails the test.
MEMCHECK_OPTIONS = --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible \
	--errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --num-callers=30

build-memcheck: deps
	@scripts/install-deps.sh memcheck
	cmake -S . -B build-memcheck -DCMAKE_BUILD_TYPE=Debug \
	  -DMEMORYCHECK_COMMAND_OPTIONS="$(MEMCHECK_OPTIONS)" $(CMAKE_FLAGS)
	cmake --build build-memcheck -j $(JOBS)

memcheck: build-memcheck
	cd build-memcheck && ctest -T memcheck --output-on-failure -j $(JOBS)

# The reference of the public headers, from their comments (Doxygen).
docs: configure
	cmake --build build --target docs

# Debian packages, each built from a tree of its own configured for /usr
# (the libraries under the arch-qualified lib/<triplet>/), without the test
# suite: build-package-amd64/ (the tools package and the amd64 -dev
# package) and build-package-<arch>/ with the cross toolchain (the -dev
# package of that target). All land in packages/.
PACKAGE_ARCHES ?= amd64 $(CROSS_TARGETS)
PACKAGE_TOOLCHAIN_amd64 :=
PACKAGE_TOOLCHAIN_armhf := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/armhf.cmake
PACKAGE_TOOLCHAIN_mipsel := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/mipsel.cmake \
	-DCROSS_FIND_ROOT=$(MIPSEL_SYSROOT)

define package_rules
.PHONY: package-$(1)
package-$(1): $(if $(filter amd64,$(1)),deps,cross-deps)
	cmake -S . -B build-package-$(1) $$(PACKAGE_TOOLCHAIN_$(1)) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF $$(CMAKE_FLAGS)
	cmake --build build-package-$(1) -j $$(JOBS)
	cd build-package-$(1) && cpack -G DEB -B $(CURDIR)/packages
endef
$(foreach a,$(PACKAGE_ARCHES),$(eval $(call package_rules,$(a))))

package: $(addprefix package-,$(PACKAGE_ARCHES))
	@rm -rf packages/_CPack_Packages
	@ls -1 packages/*.deb

clean:
	rm -rf build build-asan build-bench build-fuzz build-memcheck $(addprefix build-,$(CROSS_TARGETS)) \
	  $(addprefix build-package-,amd64 $(CROSS_TARGETS)) packages

# Reformats the C and C++ sources with .clang-format (clang-format, Debian
# package clang-format). FORMAT_CHECK=1 only lists the files it would change.
.PHONY: format
format:
	@files=$$(git ls-files '*.c' '*.cpp' '*.h'); \
	if [ -n "$(FORMAT_CHECK)" ]; then \
	  for f in $$files; do clang-format --style=file "$$f" | cmp -s "$$f" - || echo "$$f"; done; \
	else \
	  clang-format --style=file -i $$files; \
	fi
