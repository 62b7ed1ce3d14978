// The stand-in's provider packets are written straight from a statement's rows: the packet must be
// the one a client dataset filled with the same values record by record streams, byte for byte,
// for every field kind, nulls, texts with trailing blanks, multi-language texts and nested rows.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerPacketWriter.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

// The nested rows' fields carry the names that DetailRowsOf gives its columns, since Fill finds a
// value by name and not by position.
std::vector<TAppServerField> DetailFields() {
  return {{"Id", TprotFieldType::Integer, 0, true, {}},
          {"Name", TprotFieldType::MLText, 0, false, {}},
          {"Born", TprotFieldType::DateTime, 0, false, {}}};
}

// One field for each kind under test. Tourists, the nested one, has no column in MasterRows: its
// rows come from DetailRowsOf, so code that looks up columns must pass over it.
std::vector<TAppServerField> MasterFields() {
  return {{"Id", TprotFieldType::Integer, 0, true, {}},
          {"Big", TprotFieldType::Largeint, 0, false, {}},
          {"Flag", TprotFieldType::Boolean, 0, false, {}},
          {"Rate", TprotFieldType::Float, 0, false, {}},
          {"Money", TprotFieldType::Currency, 0, false, {}},
          {"Moment", TprotFieldType::DateTime, 0, false, {}},
          {"Code", TprotFieldType::String, 0, false, {}},
          {"Note", TprotFieldType::Memo, 0, false, {}},
          {"Title_multilanguage", TprotFieldType::MLText, 0, false, {}},
          {"Guid", TprotFieldType::Guid, 0, false, {}},
          {"Data", TprotFieldType::Blob, 0, false, {}},
          {"Tourists", TprotFieldType::DataSet, 0, false, DetailFields()}};
}

// Cells are matched to names by position, so each row must list its values in the order of Names.
TAppServerResultSet Result(const std::vector<std::string>& Names, std::vector<std::vector<Variant>> Rows) {
  TAppServerResultSet R;
  for (const std::string& N : Names) R.Columns.push_back({N, ""});
  R.Rows = std::move(Rows);
  return R;
}

const Variant Null = Variant::Null();

// The three rows set zero and empty text against null in the same field: Moment is 0.0 in row 2
// and null in row 3, Code is empty and then null. Big holds 5000000000, which does not fit 32
// bits.
TAppServerResultSet MasterRows() {
  // The length is given because the first byte is zero: built from the literal alone, the string
  // would be empty.
  const std::string Blob("\x00\x01\xFFz", 4);
  return Result({"Id", "Big", "Flag", "Rate", "Money", "Moment", "Code", "Note", "Title_multilanguage", "Guid", "Data"},
                {
                    {Variant(1), Variant(5000000000LL), Variant(1), Variant(2.5), Variant(1234.5678), Variant(46539.75),
                     Variant(std::string("Москва  ")), Variant(std::string("длинная заметка")),
                     Variant(std::string("RUS=Отель|EN=Hotel")), Variant(std::string("{0a1b2c3d-0000-4000-8000-00000000abcd}")),
                     VarArrayOfBytes(Blob.data(), Blob.size())},
                    {Variant(2), Null, Variant(0), Variant(-0.125), Null, Variant(0.0), Variant(std::string("")), Null,
                     Variant(std::string("Сочи")), Null, Null},
                    {Variant(3), Variant(-7LL), Null, Null, Variant(0.0), Null, Null, Variant(std::string("")), Null, Null,
                     Null},
                });
}

// Both sides of the comparison take their nested rows from here. Book 1 gets ids 10 and 11, book 2
// none, book 3 ids 30 to 35; odd rows have no name and row 1 has no Born.
TAppServerResultSet DetailRowsOf(int32_t Book) {
  if (Book == 2) return {};
  std::vector<std::vector<Variant>> Rows;
  for (int32_t I = 0; I < Book * 2; ++I)
    Rows.push_back({Variant(Book * 10 + I), I % 2 ? Null : Variant(std::string("Иванов ") + std::to_string(I)),
                    I == 1 ? Null : Variant(30000.0 + I)});
  return Result({"Id", "Name", "Born"}, std::move(Rows));
}

// The reference: the packet's dataset filled record by record through its fields, each nested
// dataset opened once on its master and following it.
struct TFilled {
  TpulCustomClientDataSet* DataSet;
  std::vector<std::unique_ptr<TpulClientDataSet>> Details;
};

// Calls itself for the nested rows, one level deep here since DetailFields holds no nested field.
// Each plain field must have a column of its name in Rows, as the search for it stops only at a
// match.
void Fill(TpulCustomClientDataSet& Into, const std::vector<TAppServerField>& Fields, const TAppServerResultSet& Rows,
          std::vector<std::unique_ptr<TpulClientDataSet>>& Keep) {
  std::vector<std::pair<const TAppServerField*, TpulClientDataSet*>> Details;
  for (const TAppServerField& F : Fields) {
    if (F.Type != TprotFieldType::DataSet) continue;
    // Keep owns the nested datasets beyond this call. It holds them by pointer, so when a nested
    // Fill makes the vector grow, the addresses in Details stay good.
    Keep.push_back(std::make_unique<TpulClientDataSet>());
    TpulClientDataSet& Detail = *Keep.back();
    Detail.SetDataSetDataSet(&Into);
    Detail.SetDataSetFieldName(F.Name);
    Detail.SetAutoAssignKeyValue(false);
    Detail.Open();
    Details.emplace_back(&F, &Detail);
  }
  for (size_t R = 0; R < Rows.Rows.size(); ++R) {
    Into.Append();
    for (const TAppServerField& F : Fields) {
      if (F.Type == TprotFieldType::DataSet) continue;
      size_t C = 0;
      while (!AnsiSameText(Rows.Columns[C].Name, F.Name)) ++C;
      const Variant& V = Rows.Rows[R][C];
      TField* Target = Into.FieldByName(F.Name);
      // Null is set before the choice by type, because the branches below convert an actual value.
      if (V.IsNull()) Target->SetValue(Variant::Null());
      else if (F.Type == TprotFieldType::MLText) Target->SetValue(MLTextFromReadable(V.AsString()));
      else if (F.Type == TprotFieldType::Currency) Target->SetValue(Variant(Currency::FromDouble(V.AsDouble())));
      else if (F.Type == TprotFieldType::DateTime) Target->SetValue(Variant(TDateTime(V.AsDouble())));
      else if (F.Type == TprotFieldType::Boolean) Target->SetValue(Variant(V.AsInt64() != 0));
      else if (F.Type == TprotFieldType::Largeint) Target->SetValue(Variant(static_cast<long long>(V.AsInt64())));
      else Target->SetValue(V);
    }
    // The record is posted before its nested rows are added, and the master stays on it meanwhile,
    // so the rows go under this record.
    Into.Post();
    for (auto& [F, Detail] : Details) {
      const TAppServerResultSet Of = DetailRowsOf(Into.FieldByName("Id")->AsInteger());
      // Book 2 yields a result without columns as well as without rows, so it is skipped here.
      if (!Of.Rows.empty()) Fill(*Detail, F->Nested, Of, Keep);
    }
  }
}

// A string compares by length and content, zero bytes included, which a packet may well hold.
std::string Bytes(const Variant& Packet) { return std::string(VarByteArrayBytes(Packet)); }

}  // namespace

TEST(ProviderPacket, RowsWrittenStraightAreTheDatasetsPacketOfThem) {
  const std::vector<TAppServerField> Fields = MasterFields();
  const TAppServerResultSet Rows = MasterRows();
  // The writer hands over the master rows and a row number; cell 0 is Id, the first name in
  // MasterRows.
  const Variant Packet = WriteProviderPacket(Fields, "vko_test", Rows, [](const TAppServerField&, const TAppServerResultSet& M, size_t R) {
    return DetailRowsOf(M.Rows[R][0].AsInteger());
  });
  // The same metadata, filled through the dataset's fields.
  TpulClientDataSet Loaded;
  Loaded.SetData(Packet);
  ASSERT_EQ(Loaded.RecordCount(), 3);
  TpulClientDataSet Reference;
  // A packet of the same fields without rows gives the reference its metadata, so a difference in
  // the bytes can come only from how the records were filled.
  Reference.SetData(WriteProviderPacket(Fields, "vko_test", TAppServerResultSet{Rows.Columns, {}}));
  Reference.SetAutoAssignKeyValue(false);
  std::vector<std::unique_ptr<TpulClientDataSet>> Details;
  Fill(Reference, Fields, Rows, Details);
  // Appended records sit in the change log as insertions; merging turns them into plain records
  // before the packet is taken.
  Reference.MergeChangeLog();
  EXPECT_EQ(Bytes(Reference.Data()), Bytes(Packet));
  // And the values read back.
  Loaded.First();
  // The value went in with two trailing blanks and reads back without them.
  EXPECT_EQ(Loaded.FieldByName("Code")->AsString(), "Москва");
  EXPECT_EQ(Loaded.FieldByName("Big")->AsLargeInt(), 5000000000LL);
  EXPECT_TRUE(Loaded.FieldByName("Flag")->AsBoolean());
  EXPECT_DOUBLE_EQ(Loaded.FieldByName("Money")->AsFloat(), 1234.5678);
  EXPECT_DOUBLE_EQ(Loaded.FieldByName("Moment")->AsDateTime(), 46539.75);
  EXPECT_EQ(Loaded.FieldByName("Guid")->AsString(), "{0A1B2C3D-0000-4000-8000-00000000ABCD}");
  // Both datasets must stand on the first record before their titles are compared. The check for a
  // non-empty text after it rules out two blanks passing as equal.
  Reference.First();
  EXPECT_EQ(Loaded.FieldByName("Title_multilanguage")->AsString(), Reference.FieldByName("Title_multilanguage")->AsString());
  EXPECT_FALSE(Loaded.FieldByName("Title_multilanguage")->AsString().empty());
  Loaded.Next();
  EXPECT_TRUE(Loaded.FieldByName("Big")->IsNull());
  EXPECT_FALSE(Loaded.FieldByName("Flag")->AsBoolean());
}

TEST(ProviderPacket, AValueItsFieldCannotTakeIsRefusedWithTheFieldsName) {
  struct TCase {
    TprotFieldType Type;
    Variant Value;
  };
  const TCase Cases[] = {
      {TprotFieldType::Float, Variant(std::numeric_limits<double>::infinity())},
      {TprotFieldType::DateTime, Variant(1e300)},
      {TprotFieldType::Guid, Variant(std::string("not a guid"))},
  };
  // Each value gets a packet of one field, so the name in the message can only be that field's. A
  // value that is taken is reported without ending the loop, and the remaining cases still run.
  for (const TCase& C : Cases) {
    const std::vector<TAppServerField> Fields = {{"Odd", C.Type, 0, false, {}}};
    try {
      WriteProviderPacket(Fields, "", Result({"Odd"}, {{C.Value}}));
      ADD_FAILURE() << "taken: " << VarToStr(C.Value);
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find("Odd"), std::string::npos) << E.what();
    }
  }
}
