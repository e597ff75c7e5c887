/*
 * Fills a typed array from a list of QVariant constants: Target takes Source's lower bound, its
 * old items are dropped, and each item is converted in order, so indexes match one for one.
 */
#include "model/InitArray.h"

namespace InitArray {

void InitIntegerArray(IndexedArray<int16_t>& Target, const IndexedArray<QVariant>& Source) {
  Target.LBound = Source.LBound;
  Target.Items.clear();
  Target.Items.reserve(Source.Items.size());
  for (const QVariant& v : Source.Items) Target.Items.push_back(int16_t(v.toInt()));
}

void InitStringArray(IndexedArray<QString>& Target, const IndexedArray<QVariant>& Source) {
  Target.LBound = Source.LBound;
  Target.Items.clear();
  Target.Items.reserve(Source.Items.size());
  for (const QVariant& v : Source.Items) Target.Items.push_back(v.toString());
}

}  // namespace InitArray
