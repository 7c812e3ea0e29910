// Runs a fuzz target's entry point once on every file of its seed corpus, so
// the seeds are regression tests in the sanitizer builds too, not only in
// the clang build that fuzzes. A seed that crashes, aborts or trips a
// sanitizer fails the test; an empty corpus fails it as well.
//   fuzz_X_seeds CORPUS_FOLDER
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileIo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
      if (entry.is_regular_file()) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty()) {
      std::fprintf(stderr, "no seeds in %s\n", argv[1]);
      return 1;
    }
    for (const auto& seed : seeds) {
      const std::string content = ReadWholeFile(seed.string());
      std::printf("seed %s (%zu bytes)\n", seed.filename().c_str(), content.size());
      std::fflush(stdout);  // the last name shown is the seed that crashed
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(content.data()),
                             content.size());
    }
    std::printf("%zu seeds replayed\n", seeds.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
