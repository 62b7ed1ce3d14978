// The frame steps the annulment's translation units share: put a frame in editing (a frame already
// editing stays so), and post its row when it is in editing.
#pragma once

#include "clientdata/pulDataFrame.h"

namespace vko_frame_steps {

inline bool EditFrame(TpulCustomDataFrame* Frame) { return Frame && (Frame->IsEditing() || Frame->Edit()); }
inline bool ApplyIfEditing(TpulCustomDataFrame* Frame) {
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || (D->State() != dsEdit && D->State() != dsInsert)) return true;
  return Frame->Apply();
}

}  // namespace vko_frame_steps
