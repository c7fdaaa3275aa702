/*
 * Cancels a dataset's pending edit or insert after a failure, ignoring a null dataset and dropping
 * any exception the cancel raises.
 */
#include "platform/dataset/FallosTolerados.h"

#include "platform/dataset/DataSet.h"

namespace fw::dataset {

void CancelarTrasFallo(TDataSet* DataSet) noexcept
{
    if (!DataSet)
        return;
    MejorEsfuerzo("cancel after a failure", [DataSet] {
        if (DataSet->State() == TDataSetState::dsEdit || DataSet->State() == TDataSetState::dsInsert)
            DataSet->Cancel();
    });
}

} // namespace fw::dataset
