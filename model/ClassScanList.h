#pragma once
// The scan plan: the controller's tags 1 .. count-1 cut into block reads of at most 32
// consecutive registers, in ascending order, contiguous and without overlap.
// Header-only so that the model library, which holds the one instance, needs no link library.
#include <array>
#include <cstdint>
#include <vector>

class ClassScanList {
 public:
  static constexpr int16_t BlockSize = 32;

  // Rebuilds the plan for tags 1 .. totalParameters-1 and returns the number of blocks.
  // A count below 2 leaves nothing to read and gives an empty plan (0 blocks), so a model
  // that never saw a controller, or a device reporting a nonsense count, polls nothing.
  int16_t UpdateScanList(int16_t totalParameters) {
    scans_.clear();
    const int32_t n = int32_t(totalParameters) - 1;
    if (n >= 1) {
      for (int32_t first = 1; first <= n; first += BlockSize) {
        const int32_t count = (n - first + 1) < BlockSize ? (n - first + 1) : BlockSize;
        scans_.push_back({int16_t(first), int16_t(count)});
      }
    }
    numberOfReadScans_ = int16_t(scans_.size());
    return numberOfReadScans_;
  }

  // Scans(index1, index2): index2 0 is the block's first tag, 1 its register count.
  // An index outside the plan reads 0.
  int16_t Item(int16_t index1, int16_t index2) const {
    if (index1 < 0 || index1 >= int16_t(scans_.size()) || index2 < 0 || index2 > 1) return 0;
    return scans_[size_t(index1)][size_t(index2)];
  }

  int16_t NumberOfReadScans() const { return numberOfReadScans_; }
  void SetNumberOfReadScans(int16_t count) { numberOfReadScans_ = count; }

 private:
  std::vector<std::array<int16_t, 2>> scans_;
  int16_t numberOfReadScans_ = 0;
};
