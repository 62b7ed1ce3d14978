// A merged board load: the answer's lines and cells are appended after the board's with one offset,
// so every cell still points at its own line (a merge once shifted the cells one line off), and side
// tables keep one record per key.
#include <gtest/gtest.h>

#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "clientdata/pulDBClient.h"
#include "availability/ui/tests/TestTables.h"

namespace {

}  // namespace

TEST(BoardMerge, CellsKeepPointingAtTheirLinesAfterAMerge) {
  struct Case {
    int32_t BoardLines, AnswerLines;
  } Cases[] = {{1, 1}, {2, 3}, {5, 2}};
  for (const Case& C : Cases) {
    std::vector<std::vector<Variant>> L, Cl, AL, ACl;
    int32_t Cell = 0;
    for (int32_t I = 1; I <= C.BoardLines; ++I) {
      L.push_back({Variant(I), Variant(100 + I)});
      for (int K = 0; K < 3; ++K) Cl.push_back({Variant(++Cell), Variant(I)});
    }
    int32_t ACell = 0;
    for (int32_t I = 1; I <= C.AnswerLines; ++I) {
      AL.push_back({Variant(I), Variant(200 + I)});
      for (int K = 0; K < 2; ++K) ACl.push_back({Variant(++ACell), Variant(I)});
    }
    auto Lines = Table({{"Id", ftInteger}, {"RoomCategoryId", ftInteger}}, L);
    auto Cells = Table({{"Id", ftInteger}, {"FirstLevelId", ftInteger}}, Cl);
    auto AnswerLines = Table({{"Id", ftInteger}, {"RoomCategoryId", ftInteger}}, AL);
    auto AnswerCells = Table({{"Id", ftInteger}, {"FirstLevelId", ftInteger}}, ACl);
    const int32_t Counter = std::max(MaxRecordId(Lines.get()), MaxRecordId(Cells.get()));
    AppendBoardRecords(*Lines, *AnswerLines, {"Id"}, Counter);
    const int32_t Last = AppendBoardRecords(*Cells, *AnswerCells, {"Id", "FirstLevelId"}, Counter);
    EXPECT_EQ(Last, Counter + ACell);
    // Every merged cell's line is the line of the answer it belonged to.
    std::map<int32_t, int32_t> CategoryOfLine;
    for (Lines->First(); !Lines->Eof(); Lines->Next())
      CategoryOfLine[Lines->FieldByName("Id")->AsInteger()] = Lines->FieldByName("RoomCategoryId")->AsInteger();
    EXPECT_EQ(CategoryOfLine.size(), size_t(C.BoardLines + C.AnswerLines));
    int32_t Merged = 0;
    for (Cells->First(); !Cells->Eof(); Cells->Next()) {
      const int32_t Id = Cells->FieldByName("Id")->AsInteger(), Line = Cells->FieldByName("FirstLevelId")->AsInteger();
      ASSERT_TRUE(CategoryOfLine.count(Line)) << Id;
      if (Id > Counter) {
        ++Merged;
        const int32_t AnswerLine = (Id - Counter - 1) / 2 + 1;
        EXPECT_EQ(CategoryOfLine[Line], 200 + AnswerLine) << "cell " << Id;
      }
    }
    EXPECT_EQ(Merged, ACell);
  }
}

TEST(BoardMerge, SideTablesKeepOneRecordPerKey) {
  auto Quotas = Table({{"HotelQuotaId", ftInteger}, {"HotelQuotaShortName", ftString}},
                      {{Variant(7), Variant(std::string("Сезон"))}});
  auto Answer = Table({{"HotelQuotaId", ftInteger}, {"HotelQuotaShortName", ftString}},
                      {{Variant(7), Variant(std::string("Сезон"))}, {Variant(10), Variant(std::string("Блок"))}});
  AppendBoardRecords(*Quotas, *Answer, {}, 0, "HotelQuotaId");
  EXPECT_EQ(Quotas->RecordCount(), 2);
}
