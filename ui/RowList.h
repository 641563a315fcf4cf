#pragma once

#include "ui/ListView.h"

// A list of one kind of row that its owner fills itself (the row kind and
// how to fill it given at each add).
class RowList : public ListView {
 public:
  template <class Row, class Fill>
  bool Add(Fill&& fill) {
    return AddRow<Row>(std::forward<Fill>(fill));
  }
};
