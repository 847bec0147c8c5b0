// fuzzer --TARGET FOLDER|FILE...: runs the target once on each input, in builds without libFuzzer.
#include <glob.h>

#include <cstdio>

#include "base/file.h"
#include "base/strings.h"
#include "fuzz/harness.h"

int main(int argc, char** argv) {
    using namespace qm7;
    // Exits unless the first argument names a target, so the inputs can be taken from the third
    // word on.
    LLVMFuzzerInitialize(&argc, &argv);
    for (const char* argument : std::span(argv + 2, argv + argc)) {
        glob_t files{};
        // A folder yields its entries in sorted order, without hidden ones. If nothing matches,
        // GLOB_NOCHECK hands back the argument itself as the file name.
        const bool isFolder = glob(concat(argument, "/*").c_str(), 0, nullptr, &files) == 0;
        if (!isFolder) glob(argument, GLOB_NOCHECK, nullptr, &files);
        for (const char* file : std::span(files.gl_pathv, files.gl_pathc)) {
            std::fprintf(stderr, "== %s\n", file);
            const auto input = readFile(file);
            fuzz::require(input.has_value(), "the input can be read");
            LLVMFuzzerTestOneInput(asBytes(*input).data(), input->size());
        }
        globfree(&files);
    }
}
