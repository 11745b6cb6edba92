// A growable array of plain values kept in blocks of 2^S elements. Elements never move once
// added, and the blocks are kept when the vector is emptied, so a reused vector allocates nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace orvane::render {

template <class T, unsigned S = 6>
class PodBVector {
 public:
  static constexpr unsigned kBlockShift = S;
  static constexpr unsigned kBlockSize = 1u << S;
  static constexpr unsigned kBlockMask = kBlockSize - 1;
  // The list of block references grows by this many entries at a time.
  static constexpr unsigned kBlockPtrInc = 64;

  PodBVector() = default;
  PodBVector(const PodBVector&) = delete;
  PodBVector& operator=(const PodBVector&) = delete;

  // Empties the vector; the blocks stay allocated for reuse.
  void RemoveAll() { size_ = 0; }
  void Clear() { size_ = 0; }
  // Drops the last element, if any.
  void RemoveLast() {
    if (size_ != 0) --size_;
  }
  void ModifyLast(const T& value) {
    RemoveLast();
    Add(value);
  }

  void Add(const T& value) { *dataPtr() = value, ++size_; }
  void PushBack(const T& value) { Add(value); }

  unsigned Size() const { return size_; }
  T& operator[](unsigned i) { return blocks_[i >> S][i & kBlockMask]; }
  const T& operator[](unsigned i) const { return blocks_[i >> S][i & kBlockMask]; }
  // Element i counted from the last one backwards through the ring.
  T& Prev(unsigned i) { return (*this)[(i + size_ - 1) % size_]; }
  T& Curr(unsigned i) { return (*this)[i]; }
  T& Next(unsigned i) { return (*this)[(i + 1) % size_]; }
  T& Last() { return (*this)[size_ - 1]; }

 private:
  T* dataPtr() {
    unsigned block = size_ >> S;
    if (block >= blocks_.size()) {
      if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() + kBlockPtrInc);
      blocks_.push_back(std::make_unique<T[]>(kBlockSize));
    }
    return &blocks_[block][size_ & kBlockMask];
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  unsigned size_ = 0;
};

}  // namespace orvane::render
