// A box's detail grid that is no grid level's: typing in a row edits the row's frame, and leaving
// the row applies it (the frame's dataset refuses to be posted around the frame). Rows are added
// by the box itself; a delete key asks the box's own deletion, when it has one, and the box hears
// each row applied from the grid.
#pragma once

#include <functional>
#include <utility>

#include "controls/grid/garDataCommon.h"
#include "framework/garDataFrame.h"

class TvkoFrameProviderHelper : public IgarDataControlProviderHelper {
public:
  explicit TvkoFrameProviderHelper(std::function<TgarCustomDataFrame*()> FrameOf, std::function<bool()> Delete = nullptr,
                                   std::function<void()> Applied = nullptr)
      : FFrameOf(std::move(FrameOf)), FDelete(std::move(Delete)), FApplied(std::move(Applied)) {}
  TgarCustomDataFrame* GetDataFrame() override { return FFrameOf(); }
  bool EditCurrentRecord() override {
    TgarCustomDataFrame* F = GetDataFrame();
    return F && (F->IsEditing() || F->Edit());
  }
  bool PostEditing(bool Post) override {
    TgarCustomDataFrame* F = GetDataFrame();
    if (!F || !F->IsEditing()) return true;
    if (Post) {
      if (!F->Apply()) return false;
      if (FApplied) FApplied();
      return true;
    }
    F->Cancel();
    return true;
  }
  bool DeleteDocument() override { return FDelete && FDelete(); }

private:
  std::function<TgarCustomDataFrame*()> FFrameOf;
  std::function<bool()> FDelete;
  std::function<void()> FApplied;
};
