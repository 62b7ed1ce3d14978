// The protocol of check results and the processor lists that fill it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "orders/verify/vkcCommonClientProtocol.h"

namespace {

// A processor that writes the records it is told to, and notes what happened to it.
class TStubProcessor : public TvkcCustomProtocolRecordProcessor {
public:
  // Execute adds one record per entry, in this order, repeated kinds included.
  std::vector<uint8_t> Kinds;
  bool Applicable = true;
  // Execute throws after its records are added, so a failing processor still leaves them in the
  // protocol.
  bool Raise = false;
  int Inits = 0, Executes = 0, Prepares = 0;
  void Init() override { ++Inits; }
  bool IsApplicable() override { return Applicable; }
  void Execute() override {
    ++Executes;
    // Passing this ties the record to the stub, so the record's GetText ends up in GetRecordText
    // below, which reads back the Kind value stored here.
    for (uint8_t K : Kinds) Protocol()->AddRecord(K, this)->SetValue("Kind", Variant(int32_t(K)));
    if (Raise) throw std::runtime_error("check failed");
  }
  void GetRecordText(TvkcProtocolRecord& Record, const std::string& Language, std::string& Text) override {
    Text = Language + ":" + VarToStr(Record.Value("Kind"));
  }
  void ExecuteFixAction(TvkcProtocolRecord&, const std::shared_ptr<IvkcLogDlgNavigation>&) override {}
};

class TCountingList : public TvkcProtocolRecordProcessorList {
public:
  // The cast holds because these lists are filled through AddStub alone.
  void PrepareProcessor(TvkcCustomProtocolRecordProcessor& P) override { ++static_cast<TStubProcessor&>(P).Prepares; }
};

// The list takes ownership; the raw pointer is taken before the move and stays usable while the
// list lives.
TStubProcessor* AddStub(TCountingList& List, std::vector<uint8_t> Kinds) {
  auto P = std::make_unique<TStubProcessor>();
  P->Kinds = std::move(Kinds);
  TStubProcessor* Result = P.get();
  List.Add(std::move(P));
  return Result;
}

}  // namespace

TEST(Protocol, FlagsFollowTheKindsAddedUntilClear) {
  struct Case {
    std::vector<uint8_t> Kinds;
    uint8_t Flags;
  };
  // Kind K sets bit K: 3 and 2 give 0x08 + 0x04 = 0x0C. Kind 9 lies beyond the eight bits, so it
  // sets no flag but still counts as a record: {7, 9, 0} gives 0x81 and three records.
  const Case Cases[] = {{{}, 0}, {{0}, 0x01}, {{1, 1}, 0x02}, {{3, 2}, 0x0C}, {{9}, 0x00}, {{7, 9, 0}, 0x81}};
  for (const Case& C : Cases) {
    TvkcProtocol P;
    for (uint8_t K : C.Kinds) P.AddRecord(K, nullptr);
    EXPECT_EQ(P.Flags(), C.Flags);
    EXPECT_EQ(P.GetRecordCount(), static_cast<int32_t>(C.Kinds.size()));
    P.Clear();
    EXPECT_EQ(P.Flags(), 0);
    EXPECT_EQ(P.GetRecordCount(), 0);
  }
  // Clear must also work on a protocol that never held a record.
  TvkcProtocol Empty;
  Empty.Clear();
  EXPECT_EQ(Empty.Flags(), 0);
}

TEST(Protocol, RecordValuesByName) {
  TvkcProtocol P;
  TvkcProtocolRecord* R = P.AddRecord(1, nullptr);
  EXPECT_EQ(R->Protocol(), &P);
  // Starts as 5 so that an overwrite by the failed lookup would show.
  Variant V(5);
  R->GetValue("Missing", V);
  EXPECT_EQ(V.AsInteger(), 5);  // an absent name leaves the caller's value
  R->SetValue("OrderNumber", Variant("1520/1"));
  // A second value under the same name replaces the first, hence the count of 1 and the valid
  // position 0 below.
  R->SetValue("OrderNumber", Variant("1520/2"));
  EXPECT_EQ(R->Values().Count(), 1);
  EXPECT_EQ(VarToStr(R->Value("OrderNumber")), "1520/2");
  R->SetValueAt(0, Variant("1520/3"));
  EXPECT_EQ(VarToStr(R->Value("OrderNumber")), "1520/3");
  EXPECT_TRUE(R->Value("Other").IsEmpty());
}

TEST(Protocol, KindNames) {
  const std::pair<uint8_t, const char*> Cases[] = {
      {0, "Информация"}, {1, "Предупреждение"}, {2, "Критическое предупреждение"}, {3, "Ошибка"}, {4, ""}};
  for (const auto& [Kind, Name] : Cases) EXPECT_EQ(ProtocolRecordKindName(Kind), Name);
}

TEST(ProcessorList, RunClearsBindsPreparesAndExecutesInOrder) {
  TCountingList List;
  TStubProcessor* A = AddStub(List, {1});
  TStubProcessor* B = AddStub(List, {3});
  B->Applicable = false;
  TStubProcessor* C = AddStub(List, {2, 0});
  TvkcProtocol P;
  // A leftover of kind 3 would set 0x08, as would B if it ran. The flags 0x07 come from kinds 1, 2
  // and 0 alone, so they rule out both.
  P.AddRecord(3, nullptr);
  List.Run(P, nullptr, nullptr, "RU");
  ASSERT_EQ(P.GetRecordCount(), 3);
  EXPECT_EQ(P.Flags(), 0x07);
  // B is included: initialising and preparing do not depend on IsApplicable, only Execute does.
  for (TStubProcessor* S : {A, B, C}) {
    EXPECT_EQ(S->Inits, 1);
    EXPECT_EQ(S->Prepares, 1);
    EXPECT_EQ(S->Language(), "RU");
  }
  EXPECT_EQ(B->Executes, 0);
  std::string Text;
  // The language asked for here wins over the "RU" given to the run.
  P.GetRecord(0)->GetText("EN", Text);
  EXPECT_EQ(Text, "EN:1");
  EXPECT_EQ(P.GetRecord(1)->Processor(), C);
}

TEST(ProcessorList, EmptyListClearsTheProtocol) {
  TCountingList List;
  TvkcProtocol P;
  P.AddRecord(2, nullptr);
  // Clearing belongs to the run itself and does not wait for a first processor.
  List.Run(P, nullptr, nullptr, "");
  EXPECT_EQ(P.GetRecordCount(), 0);
  EXPECT_EQ(P.Flags(), 0);
}

TEST(ProcessorList, AnExceptionEndsTheRunAndKeepsTheRecordsSoFar) {
  TCountingList List;
  std::vector<TStubProcessor*> S;
  for (int I = 0; I < 5; ++I) S.push_back(AddStub(List, {1}));
  S[2]->Raise = true;
  TvkcProtocol P;
  EXPECT_THROW(List.Run(P, nullptr, nullptr, ""), std::runtime_error);
  EXPECT_EQ(P.GetRecordCount(), 3);  // the first two and what the third added before raising
  // Zero here shows that Init is called as each processor's turn comes, not in a pass over the
  // whole list beforehand.
  EXPECT_EQ(S[3]->Inits, 0);
  EXPECT_EQ(S[4]->Inits, 0);
}
