// Replays fuzz inputs without libFuzzer: every file named on the command line,
// and every file of every folder named there, goes once through
// LLVMFuzzerTestOneInput. The normal build runs the seed corpus of each fuzz
// target this way; a crash file found by scripts/fuzz can be replayed the same
// way under a debugger.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* AArgc, char*** AArgv);

namespace {

bool RunFile(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz replay: cannot read %s\n", APath.c_str());
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  std::fprintf(stderr, "fuzz replay: %s (%zu bytes)\n", APath.c_str(), bytes.size());
  // A copy of its own, so reading past the end is caught as in libFuzzer.
  std::vector<uint8_t> input(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
    return 2;
  }
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    std::error_code error;
    if (std::filesystem::is_directory(arg, error)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) count += RunFile(file) ? 1 : 0;
      if (files.empty()) {
        std::fprintf(stderr, "fuzz replay: %s holds no input\n", arg.c_str());
        return 1;
      }
    } else if (std::filesystem::is_regular_file(arg, error)) {
      if (!RunFile(arg)) return 1;
      ++count;
    } else {
      std::fprintf(stderr, "fuzz replay: %s does not exist\n", arg.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "fuzz replay: %zu inputs, no failure\n", count);
  return 0;
}
