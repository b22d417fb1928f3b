#include "compat/activation/LoaderPlaces.h"

// The loader's own feature flags. glibc 2.36's header spells their type
// _Bool, which g++ takes in C++ and clang++ does not.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

#include <mutex>
#include <utility>

namespace qarn::compat {
namespace {

// The x86-64 levels the loader has glibc-hwcaps subfolders for, best first,
// each with the features of the psABI's level (those below it included).
std::vector<std::string> ProcessorLevels() {
  const bool v2 = CPU_FEATURE_ACTIVE(CMPXCHG16B) && CPU_FEATURE_ACTIVE(LAHF64_SAHF64) && CPU_FEATURE_ACTIVE(POPCNT) &&
                  CPU_FEATURE_ACTIVE(SSE3) && CPU_FEATURE_ACTIVE(SSE4_1) && CPU_FEATURE_ACTIVE(SSE4_2) &&
                  CPU_FEATURE_ACTIVE(SSSE3);
  const bool v3 = v2 && CPU_FEATURE_ACTIVE(AVX) && CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) &&
                  CPU_FEATURE_ACTIVE(BMI2) && CPU_FEATURE_ACTIVE(F16C) && CPU_FEATURE_ACTIVE(FMA) &&
                  CPU_FEATURE_ACTIVE(LZCNT) && CPU_FEATURE_ACTIVE(MOVBE) && CPU_FEATURE_ACTIVE(OSXSAVE);
  const bool v4 = v3 && CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512CD) &&
                  CPU_FEATURE_ACTIVE(AVX512DQ) && CPU_FEATURE_ACTIVE(AVX512VL);
  std::vector<std::string> levels;
  for (const auto& [name, supported] : {std::pair{"x86-64-v4", v4}, {"x86-64-v3", v3}, {"x86-64-v2", v2}}) {
    if (supported) {
      levels.emplace_back(name);
    }
  }
  return levels;
}

struct ProcessPlaces {
  std::mutex mutex;
  std::shared_ptr<const LoaderPlaces> places;
};

ProcessPlaces& Places() {
  static auto* const places = new ProcessPlaces{{}, std::make_shared<const LoaderPlaces>(SystemLoaderPlaces())};
  return *places;
}

}  // namespace

const LoaderPlaces& SystemLoaderPlaces() {
  static const LoaderPlaces places{
      kLoaderCacheFile, {kDefaultLibraryFolders.begin(), kDefaultLibraryFolders.end()}, ProcessorLevels()};
  return places;
}

std::shared_ptr<const LoaderPlaces> ProcessLoaderPlaces() {
  ProcessPlaces& process = Places();
  const std::lock_guard lock(process.mutex);
  return process.places;
}

namespace debug {

void SetLoaderPlaces(LoaderPlaces places) {
  auto set = std::make_shared<const LoaderPlaces>(std::move(places));
  ProcessPlaces& process = Places();
  const std::lock_guard lock(process.mutex);
  process.places = std::move(set);
}

}  // namespace debug
}  // namespace qarn::compat
