/*
 * Specialises the accommodation board for packets, where a day can hold one packet whichever row
 * it lies on. The storage enforces this in the cell check, the edit check and the day map, while
 * the cell style greys days already taken. Ordering a whole row first deletes the packets in its
 * way and then fills the row, all under one save point. The remaining code builds Russian hints,
 * questions and legend texts.
 */
#include "boards/clusters/vkcClusterFields_p.h"
#include "boards/clusters/vkcAbodePacketGrid.h"

#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcNameTexts.h"

namespace {
using vkc_cluster_fields::AddLine;
// Values below 1 are raised to 1, so a rule holding 0 reads as one day.
std::string Days(const Variant& V) { return SelectPluralForm(std::max(1, VarToIntOrZero(V)), "сутки|суток|суток", true); }
}  // namespace

void TvkcAbodePacketGridItem::GetDrawStyle(TgarDrawStyle& S) const {
  TvkcAbodeDateGridItem::GetDrawStyle(S);
  TvkcAbodeDateGrid* G = AbodeGrid();
  // The query takes dates but no row, so a packet on another row greys this cell too. It runs
  // after the base style in order to override its colours.
  if (G && G->GetClasterStorage()->AnyInPeriod(true, GetBeginDate(), GetEndDate()))
    S.BrushColor = 0x00F5F5F5, S.PenColor = 0x00909090, S.PenWidth = 1, S.FontColor = 0;
}

std::string TvkcAbodePacketGridItem::GetHintText() const {
  if (IsSelected()) return GetEditHint();
  std::string Text;
  if (!VarIsEmptyValue(MinOrderPeriod)) AddLine(Text, "Минимальный срок пакета: " + Days(MinOrderPeriod));
  if (!VarIsEmptyValue(MaxOrderPeriod)) AddLine(Text, "Максимальный срок пакета: " + Days(MaxOrderPeriod));
  if (!VarIsEmptyValue(OrderStep)) AddLine(Text, "Шаг заказа: " + Days(OrderStep));
  if (OrderFixedDate) AddLine(Text, "Заказ пакета только на указанные даты");
  if (IsNecessary) AddLine(Text, "Заказ пакета обязателен");
  return Text;
}

std::string TvkcAbodePacketClasterItem::GetHintText() const {
  std::string Text = "Пакет заказан " + GetPeriodText();
  if (IsNecessaryTrue()) Text += "\nЗаказ пакета обязателен";
  // Confirmation has three states: an empty value means none is needed, so it must be tested
  // before AsBoolean.
  if (VarIsEmptyValue(IsConfirmed)) Text += "\nПакет не требует подтверждения";
  else Text += IsConfirmed.AsBoolean() ? "\nПакет подтвержден" : "\nПакет не подтвержден";
  return Text;
}

bool TvkcAbodePacketClasterItemStorage::CheckCells(const TvkcCellList& Cells) const {
  // The list must be non-empty and in date order, since its ends give the period tested below.
  if (!TvkcAbodeClasterItemStorage::CheckCells(Cells)) return false;
  // One packet a day: the run may not reach a day that another packet holds.
  return !AnyInPeriod(true, Cells.front()->GetBeginDate(), Cells.back()->GetEndDate());
}

bool TvkcAbodePacketClasterItemStorage::CanEditClaster(TvkcClasterItem* C) {
  return TvkcAbodeClasterItemStorage::CanEditClaster(C) && FindOverlapping(C).empty();
}

void TvkcAbodePacketClasterItemStorage::MarkClasteredCells(TvkcIntervalListTool& Tool) {
  TvkcAbodeClasterItemStorage::MarkClasteredCells(Tool);
  // Clusters are not filtered by row, so days held by packets of other rows are cleared from the
  // map as well.
  ForEachClaster([&](TvkcClasterItem* C) {
    if (auto* A = dynamic_cast<TvkcAbodeClasterItem*>(C)) Tool.ClearCoveredCells(*A);
  });
}

bool TvkcAbodePacketClasterItemStorage::FillRow(int32_t RowKey) {
  if (RowKey < 0) return false;
  TvkcClasterSavePoint Guard(*this, Variant::Null());
  TvkcIntervalListTool Tool;
  BuildDayMap(RowKey, Tool);
  Tool.BuildRuns();
  TvkcClasterList Taken;
  // Taken accumulates over all runs. A run (4, 6) searches from the first date of item 4 to the
  // last date of item 6.
  for (const auto& [First, Last] : Tool.Runs) {
    TgarDateIntervalItem* F = Grid->GetItemStorage()->GetItem(First);
    TgarDateIntervalItem* L = Grid->GetItemStorage()->GetItem(Last);
    if (F && L) FindInPeriod(false, Taken, F->GetBeginDate(), L->GetEndDate(), true);
  }
  if (DeleteClasters(Taken)) return false;  // a refusal: the guard puts every row back
  // If filling fails, Commit is skipped and the packets deleted above come back too.
  const bool Ok = FillRowCells(RowKey);
  if (Ok) Guard.Commit();
  return Ok;
}

bool TvkcAbodePacketClasterItemStorage::ConfirmAnnulment() { return ConfirmContinue("Пакет будет аннулирован.", false); }

std::string TvkcAbodePacketClasterItemStorage::GetDeleteQuestion(int32_t Kind) const {
  if (Kind == 2) return "Вы действительно хотите удалить обязательный пакет.";
  if (Kind == 3) return "Пакет будет аннулирован.";
  return {};
}

void FillPacketLegend(TvkcLegendManager& M) {
  M.AddLegend(AbodeClasterLegendStyle(0), "Пакет подтвержден");
  M.AddLegend(AbodeClasterLegendStyle(1), "Пакет не подтвержден");
  M.AddLegend(AbodeClasterLegendStyle(2), "Пакет не требует подтверждения");
  M.AddLegend(AbodeClasterLegendStyle(3), "Заказ пакета обязателен");
}
