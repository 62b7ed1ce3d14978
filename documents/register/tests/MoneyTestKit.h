// What the money screens' end-to-end tests share: the navigation bar's items, a view's parameters,
// the answers to message boxes, the stand-in's copy of a book's invoices and history, and the
// register opened on a list of invoice numbers.
#pragma once

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clientdata/pulDataFrame.h"
#include "controls/pulForms.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/views/garClientVwFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"

namespace money_test {

// Every message box is answered with its first of OK and Yes and its text kept; a dialog the
// test drives itself is handed to Other first (true when it took it).
struct TAnswers {
  std::vector<std::string> Messages;
  std::function<bool(TpulForm&)> Other;
  TAnswers() {
    SetModalFormTestHook([this](TpulForm& F) {
      if (Other && Other(F)) return;
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      for (const char* B : {"OK", "Yes"})
        if (auto* Button = F.findChild<TpulButton*>(B)) {
          Button->click();
          return;
        }
    });
  }
  ~TAnswers() {
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  TAnswers(const TAnswers&) = delete;
  TAnswers& operator=(const TAnswers&) = delete;
  bool Said(const std::string& Text) const {
    for (const std::string& M : Messages)
      if (M.find(Text) != std::string::npos) return true;
    return false;
  }
};

// The history of a book as the stand-in keeps it: each event with its parameters in order.
inline std::vector<std::pair<int32_t, std::vector<std::string>>> History(const Variant& BookId) {
  std::vector<std::pair<int32_t, std::vector<std::string>>> Out;
  TvkoOrderBookFrameTree Tree;
  Tree.SetConnectionBroker(DesktopConnectionBrokerHook()());
  if (!Tree.Open(BookId)) return Out;
  TpulCustomClientDataSet* Events = FrameClientDataSet(Tree.GetOrderBookHistoryDataFrame());
  for (Events->First(); !Events->Eof(); Events->Next()) {
    std::vector<std::pair<int32_t, std::string>> Params;
    TpulCustomClientDataSet* P = GetNestedDataSet(*Events, "vko_OrderBookHistoryParam");
    for (P->First(); !P->Eof(); P->Next())
      Params.push_back({P->FieldByName("ParamNo")->AsInteger(), P->FieldByName("ParamValue")->AsString()});
    std::sort(Params.begin(), Params.end());
    std::vector<std::string> Values;
    for (auto& [No, V] : Params) Values.push_back(V);
    Out.push_back({Events->FieldByName("Event")->AsInteger(), Values});
  }
  Tree.Close();
  return Out;
}

// The invoice as the stand-in keeps it: status, paid amount (status -1 when the book has none of
// that id).
inline std::pair<int32_t, Currency> StoredInvoice(const Variant& BookId, int32_t InvoiceId) {
  TvkoOrderBookFrameTree Tree;
  Tree.SetConnectionBroker(DesktopConnectionBrokerHook()());
  if (!Tree.Open(BookId)) return {-1, Currency()};
  TpulCustomClientDataSet* D = FrameClientDataSet(Tree.GetBaseDocumentDataFrame());
  std::pair<int32_t, Currency> Out{-1, Currency()};
  if (D->Locate("Id", Variant(InvoiceId), 0))
    Out = {D->FieldByName("DocumentStatus")->AsInteger(), VarToCurrOrZero(D->FieldByName("PrepayValue")->Value())};
  Tree.Close();
  return Out;
}

// "Реестр документов" from the navigation bar (an agent's is "Счета"), read for the invoice numbers
// given ("1601-1609").
inline TvkoBaseDocumentViewFrame* OpenRegister(TClientOnStandIn& Client, const std::string& Numbers,
                                               const std::string& Caption = "Реестр документов") {
  auto* View = OpenNavView<TvkoBaseDocumentViewFrame>(Client.Desktop(), Caption);
  if (!View) return nullptr;
  if (View->ViewPageActive() && !View->SetActivePage(View->tsParams)) return nullptr;
  SetParam(View, "DocNumbers", Variant(Numbers));
  if (!View->SetActivePage(View->tsView)) return nullptr;
  if (!WaitUntil([&] { return View->DataSet()->Active(); })) return nullptr;
  return View;
}

}  // namespace money_test
