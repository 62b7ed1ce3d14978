#include "AppServerPackets.h"

#include "pulCodePage.h"

Variant MakeDataPacket(const TAppServerResultSet& Rows) {
  std::vector<Variant> items;
  std::vector<Variant> names;
  for (auto& c : Rows.Columns) names.push_back(Variant(Utf8ToWide(c.Name)));
  items.push_back(VarArrayOf(names));
  for (auto& r : Rows.Rows) items.push_back(VarArrayOf(r));
  return VarArrayOf(items);
}

std::vector<TAppServerDeltaRow> ReadDeltaPacket(const Variant& Delta, size_t ColumnCount) {
  auto bad = [] { return Exception("Неверный формат пакета изменений"); };
  std::vector<TAppServerDeltaRow> rows;
  if (!VarIsArray(Delta) || VarArrayDimCount(Delta) != 1) throw bad();
  for (int32_t i = VarArrayLowBound(Delta, 1); i <= VarArrayHighBound(Delta, 1); ++i) {
    Variant r = VarArrayGet(Delta, {i});
    if (!VarIsArray(r) || VarArrayDimCount(r) != 1 || VarArrayElementCount(r) != 3) throw bad();
    int32_t lo = VarArrayLowBound(r, 1);
    TAppServerDeltaRow row;
    row.Kind = VarArrayGet(r, {lo}).AsInteger();
    if (row.Kind != 8 && row.Kind != 4 && row.Kind != 2) throw bad();
    for (int part = 1; part <= 2; ++part) {
      Variant values = VarArrayGet(r, {lo + part});
      auto& out = part == 1 ? row.Old : row.New;
      if (VarIsEmpty(values) || VarIsNull(values)) {
        out.assign(ColumnCount, Variant());
        continue;
      }
      if (!VarIsArray(values) || VarArrayDimCount(values) != 1 || VarArrayElementCount(values) != ColumnCount) throw bad();
      for (int32_t k = VarArrayLowBound(values, 1); k <= VarArrayHighBound(values, 1); ++k)
        out.push_back(VarArrayGet(values, {k}));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

Variant MakeErrorPacket(const std::vector<TAppServerReconcileError>& Errors) {
  std::vector<Variant> items;
  for (auto& e : Errors)
    items.push_back(VarArrayOf({Variant(static_cast<int>(e.RecordNo)), Variant(Utf8ToWide(e.Message)),
                                Variant(static_cast<int>(e.Code))}));
  return VarArrayOf(items);
}
