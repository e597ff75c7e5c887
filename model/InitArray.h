#pragma once
// Copying a list of constants into a typed array, keeping the list's index bounds, so that
// a table of constants can be written as one list.
#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace InitArray {

// An array with its own lower bound: valid indexes are LBound .. UBound().
template <class T>
struct IndexedArray {
  int LBound = 0;
  std::vector<T> Items;

  IndexedArray() = default;
  IndexedArray(std::initializer_list<T> items, int lbound = 0) : LBound(lbound), Items(items) {}
  int UBound() const { return LBound + int(Items.size()) - 1; }
  bool Contains(int index) const { return index >= LBound && index <= UBound(); }
  T& operator[](int index) { return Items.at(size_t(index - LBound)); }
  const T& operator[](int index) const { return Items.at(size_t(index - LBound)); }
};

// Target is re-created with Source's bounds; each element becomes Source's element of the
// same index converted to a 16-bit integer (text that is no number gives 0) or to text.
void InitIntegerArray(IndexedArray<int16_t>& Target, const IndexedArray<QVariant>& Source);
void InitStringArray(IndexedArray<QString>& Target, const IndexedArray<QVariant>& Source);

}  // namespace InitArray
