// A small in-memory dataset for the tests of the dataset layer: rows of values by field
// number, a cursor with cracks before the first and after the last row, stable bookmarks.
#pragma once

#include <cstring>
#include <vector>

#include "clientdata/DB.h"

// Serves the dataset base class from two public vectors, so a test fills Columns and Rows, opens
// the dataset and later inspects the same vectors. The protected overrides share one cursor, FPos,
// a row index that is -1 before the first row and the row count after the last. Values move
// between a row and the record buffer by field number, while bookmarks go by row id. Columns must
// be added before opening, because the field definitions are built from them then.
class TTestDataSet : public TDataSet {
public:
  struct TColumn {
    std::string Name;
    TFieldType Type;
    int32_t Size = 0;
    bool Required = false;
    TProviderFlags Flags = 0;
  };
  struct TRow {
    uint32_t Id;
    std::vector<Variant> Values;  // by field number - 1
  };

  TParams Params;
  TParams* ProviderParams() override { return &Params; }

  std::vector<TColumn> Columns;
  std::vector<TRow> Rows;
  int PostCount = 0;
  bool FailNextPost = false;

  void AddColumn(const std::string& Name, TFieldType Type, int32_t Size = 0, bool Required = false,
                 TProviderFlags Flags = 0) {
    Columns.push_back({Name, Type, Size, Required, Flags});
  }
  // Values follows the order of Columns, since reading takes the entry at field number - 1.
  void AddRow(std::vector<Variant> Values) { Rows.push_back({FNextId++, std::move(Values)}); }
  int Position() const { return FPos; }

protected:
  void InternalOpen() override {
    FieldDefs().Clear();
    for (const auto& c : Columns) FieldDefs().Add(c.Name, c.Type, c.Size, c.Required).SetProviderFlags(c.Flags);
    FPos = -1;
  }
  void InternalClose() override { FPos = -1; }
  void InternalFirst() override { FPos = -1; }
  void InternalLast() override { FPos = int(Rows.size()); }
  // A step that would leave the rows does not move FPos. With 3 rows InternalLast sets 3, gmPrior
  // then gives row 2, and gmNext from there returns grEOF with FPos still 2.
  TGetResult InternalGetRecord(TGetMode Mode) override {
    switch (Mode) {
      case gmNext:
        if (FPos + 1 >= int(Rows.size())) return grEOF;
        ++FPos;
        return grOK;
      case gmPrior:
        if (FPos - 1 < 0) return grBOF;
        --FPos;
        return grOK;
      default:
        return FPos >= 0 && FPos < int(Rows.size()) ? grOK : grError;
    }
  }
  void InternalReadRecord(std::vector<Variant>& Buffer) override {
    if (FPos < 0 || FPos >= int(Rows.size())) return;
    for (TField* f : FieldsByNo())
      if (f) Buffer[size_t(f->BufferSlot())] = Rows[size_t(FPos)].Values[size_t(f->FieldNo() - 1)];
  }
  TBookmark InternalGetBookmark() const override {
    if (FPos < 0 || FPos >= int(Rows.size())) return {};
    const uint32_t id = Rows[size_t(FPos)].Id;
    return TBookmark(reinterpret_cast<const char*>(&id), 4);
  }
  bool InternalGotoBookmark(const TBookmark& B) override {
    if (B.size() != 4) return false;
    uint32_t id;
    std::memcpy(&id, B.data(), 4);
    for (size_t i = 0; i < Rows.size(); ++i)
      if (Rows[i].Id == id) {
        FPos = int(i);
        return true;
      }
    return false;
  }
  void InternalPost(const std::vector<Variant>& Buffer, bool Inserting, bool Append) override {
    if (FailNextPost) {
      // Cleared before the error is raised, with nothing stored or counted yet, so a second post
      // can succeed.
      FailNextPost = false;
      DatabaseError("отказ записи", this);
    }
    ++PostCount;
    std::vector<Variant> values(Columns.size(), Variant::Null());
    for (TField* f : FieldsByNo())
      if (f) values[size_t(f->FieldNo() - 1)] = Buffer[size_t(f->BufferSlot())];
    if (Inserting) {
      // With 3 rows and FPos 1, an insert puts the new row at 1 and the old one moves to 2.
      int at = Append || FPos < 0 ? int(Rows.size()) : FPos;
      Rows.insert(Rows.begin() + at, TRow{FNextId++, values});
      FPos = at;
    } else {
      Rows[size_t(FPos)].Values = values;
    }
  }
  void InternalDelete() override {
    Rows.erase(Rows.begin() + FPos);
    // The cursor stays on the row that followed; deleting the last of 3 rows moves it from 2 to 1.
    if (FPos >= int(Rows.size())) FPos = int(Rows.size()) - 1;
  }
  int InternalRecordCount() const override { return int(Rows.size()); }
  int InternalRecNo() const override { return FPos + 1; }
  void InternalSetRecNo(int Value) override {
    if (Value >= 1 && Value <= int(Rows.size())) FPos = Value - 1;
  }

private:
  std::vector<TField*> FieldsByNo() const {
    std::vector<TField*> out;
    for (const auto& f : Fields())
      if (f->FieldKind() == fkData && f->FieldNo() > 0) out.push_back(f.get());
    return out;
  }

  int FPos = -1;
  uint32_t FNextId = 1;
};
