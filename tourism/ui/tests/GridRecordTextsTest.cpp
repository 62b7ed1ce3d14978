// A grid record's name over its description, as the transport boxes' lists show them.
#include <gtest/gtest.h>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "tourism/common/tests/TourismTables.h"
#include "tourism/ui/vkcLookupHints.h"

namespace {

// Runs one grid through three column sets. The text is built from the view's columns, not from the
// table's fields: the description is in the table from the start but appears only once its column
// is added.
TEST(GridRecordTexts, TheNameStandsOverItsDescription) {
  TpulClientDataSet Rows;
  Rows.FieldDefs().Add("Id", ftInteger);
  Rows.FieldDefs().Add("Name_multilanguage", ftBlob);
  Rows.FieldDefs().Add("Description_multilanguage", ftBlob);
  Rows.CreateDataSet();
  AppendRow(Rows, {Variant(1), ML({{"RU", "Квота А"}}), ML({{"RU", "Рейс до Сочи"}})});
  AppendRow(Rows, {Variant(2), ML({{"RU", "Квота Б"}}), Variant::Null()});
  TDataSource Source;
  Source.SetDataSet(&Rows);
  TgarGridDBTableView View;
  View.AddColumn("Id");
  View.AddColumn("Name_multilanguage");
  // FindRecordIndexByKey below looks rows up by this field, so it is set before the lookups.
  View.DataController()->SetKeyFieldNames("Id");
  View.DataController()->SetDataSource(&Source);
  const TgarGridDBDataController& Grid = *View.DataController();
  // Both indexes are used again after the description column is added; adding a column does not
  // renumber the records.
  const int A = Grid.FindRecordIndexByKey(Variant(1)), B = Grid.FindRecordIndexByKey(Variant(2));
  ASSERT_GE(A, 0);
  ASSERT_GE(B, 0);
  // Without a column of the description: the name alone.
  EXPECT_EQ(GetGridRecordTwoLineText(Grid, A, "Name_multilanguage", "Description_multilanguage", "RU"), "Квота А");
  View.AddColumn("Description_multilanguage");
  EXPECT_EQ(GetGridRecordTwoLineText(Grid, A, "Name_multilanguage", "Description_multilanguage", "RU"),
            "Квота А\r\nРейс до Сочи");
  EXPECT_EQ(GetGridRecordTwoLineText(Grid, B, "Name_multilanguage", "Description_multilanguage", "RU"), "Квота Б")
      << "an empty description adds no line break";
  // Without a column of the name: the description on its line.
  EXPECT_EQ(GetGridRecordTwoLineText(Grid, A, "ShortName", "Description_multilanguage", "RU"), "\r\nРейс до Сочи");
  // Unbinds the view while the source and table still exist.
  View.DataController()->SetDataSource(nullptr);
}

}  // namespace
