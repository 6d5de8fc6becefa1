// One-based, bounds-checked arrays: the fixed pattern arrays and the re-dimensioned work arrays.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {

// Thrown for an index outside an array's range; commands catch it like any other fault.
class IndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

[[noreturn]] inline void throwIndexError(long i, long lo, long hi) {
  throw IndexError("index " + std::to_string(i) + " outside " + std::to_string(lo) + ".." +
                   std::to_string(hi));
}

// Fixed array with the index range 1..N.
template <typename T, long N>
class Array1 {
 public:
  static constexpr long size() { return N; }
  T& operator()(long i) { check(i); return data_[static_cast<std::size_t>(i - 1)]; }
  const T& operator()(long i) const { check(i); return data_[static_cast<std::size_t>(i - 1)]; }
  T& operator[](long i) { return (*this)(i); }
  const T& operator[](long i) const { return (*this)(i); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  void fill(const T& v) { for (auto& x : data_) x = v; }

 private:
  static void check(long i) { if (i < 1 || i > N) throwIndexError(i, 1, N); }
  std::vector<T> data_ = std::vector<T>(static_cast<std::size_t>(N), T{});
};

// Array with a run-time index range lo..hi (VB's ReDim a(lo To hi)); starts empty.
template <typename T>
class DynArray1 {
 public:
  DynArray1() = default;
  explicit DynArray1(long hi, long lo = 1) { redim(hi, lo); }
  // Re-dimensions and clears, like ReDim without Preserve.
  void redim(long hi, long lo = 1) {
    lo_ = lo;
    hi_ = hi < lo - 1 ? lo - 1 : hi;
    data_.assign(static_cast<std::size_t>(hi_ - lo_ + 1), T{});
  }
  long lo() const { return lo_; }
  long hi() const { return hi_; }
  long count() const { return hi_ - lo_ + 1; }
  bool empty() const { return data_.empty(); }
  T& operator()(long i) { check(i); return data_[static_cast<std::size_t>(i - lo_)]; }
  const T& operator()(long i) const { check(i); return data_[static_cast<std::size_t>(i - lo_)]; }
  T& operator[](long i) { return (*this)(i); }
  const T& operator[](long i) const { return (*this)(i); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  void fill(const T& v) { for (auto& x : data_) x = v; }

 private:
  void check(long i) const { if (i < lo_ || i > hi_) throwIndexError(i, lo_, hi_); }
  long lo_ = 1;
  long hi_ = 0;
  std::vector<T> data_;
};

}  // namespace kestrel
