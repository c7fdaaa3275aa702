#pragma once
// The states of a dataset, apart from the dataset itself: headers that only
// name a state (a data source, a form's saved state) need not pull in the
// whole dataset, and so are not rebuilt with it.

namespace fw::dataset {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

} // namespace fw::dataset
