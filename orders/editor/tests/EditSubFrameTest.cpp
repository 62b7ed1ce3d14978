// An edit sub-frame placed on a grid, a grid level or a data tree edits their data frame's current
// record; on any other parent it keeps the frame its host gives it. Printing is never its own.
#include <gtest/gtest.h>

#include <QWidget>

#include "controls/grid/garDataGrid.h"
#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderEditBox.h"

TEST(EditSubFrame, TakesTheDataFrameOfTheGridItIsPlacedOn) {
  TgarClientDataFrame Shown, Given;
  QWidget Window;
  auto* Grid = new TgarDataGrid(&Window);
  TgarDataGridLevel* Level = Grid->AddLevel();
  Level->SetDataFrame(&Shown);
  Grid->SetActiveLevel(Level);
  auto* Panel = new QWidget(&Window);
  struct Case {
    const char* Name;
    QObject* Parent;
    TpulCustomDataFrame* Expected;
  };
  for (const Case& C : {Case{"grid", Grid, &Shown}, Case{"level", Level, &Shown}, Case{"panel", Panel, &Given},
                        Case{"none", nullptr, &Given}}) {
    TgarClientEditSubFrame Sub;
    Sub.SetDataFrame(&Given);
    Sub.SetEditParent(C.Parent);
    EXPECT_EQ(Sub.GetDataFrame(), C.Expected) << C.Name;
    EXPECT_EQ(Sub.EditParent(), C.Parent) << C.Name;
  }
  // A parent that goes away is forgotten.
  TgarClientEditSubFrame Sub;
  auto* Gone = new QWidget(&Window);
  Sub.SetEditParent(Gone);
  delete Gone;
  EXPECT_EQ(Sub.EditParent(), nullptr);
}

namespace {
struct THookingFrame : TgarClientEditSubFrame {
  using TgarClientEditSubFrame::HookDataFrame;
};
}  // namespace

// Frames that follow one data frame may go in any order; the others keep following it.
TEST(EditSubFrame, FramesFollowingOneDataFrameMayGoInAnyOrder) {
  TgarClientDataFrame Shared;
  int Original = 0;
  Shared.OnChangeState = [&](TpulCustomDataFrame*, TpulDataFrameState, TDataSet*) { ++Original; };
  auto* First = new THookingFrame;
  First->SetDataFrame(&Shared);
  First->HookDataFrame();
  auto* Second = new THookingFrame;
  Second->SetDataFrame(&Shared);
  Second->HookDataFrame();
  delete First;
  Shared.OnChangeState(&Shared, TpulDataFrameState::dsEdit, nullptr);
  EXPECT_EQ(Second->State(), TpulDataFrameState::dsEdit);
  delete Second;
  Shared.OnChangeState(&Shared, TpulDataFrameState::dsBrowse, nullptr);
  EXPECT_EQ(Original, 2);
}
