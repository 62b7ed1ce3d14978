// The invoice boxes inside the order book editor over the stand-in's demo books in process.
#pragma once

#include <QApplication>
#include <QLayout>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulClassRegistry.h"
#include "tourism/common/vkcCommonLookups.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulDialogAnswers.h"

struct TInvoiceBoxTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"invoice_boxes"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  // The stand-in's currencies, registered as the program's common data registers them, so that
  // currencies show their short names and money its digits.
  TpulClientDataSet Currencies;
  // The reference lists the header names its records by, as the common data serves them.
  struct TLookup {
    const char* Name;
    const char* Provider;
  };
  static constexpr TLookup Lookups[] = {{"cdsEmployeeLookup", "vkc_Employee_LookupEx"},
                                        {"cdsOrgLookup", "vkc_Org_LookupEx"},
                                        {"cdsPartnerLookup", "vkc_Partner_LookupEx"},
                                        {"cdsJuridicalPersonLookup", "vkc_JuridicalPerson_LookupEx"},
                                        {"cdsTaxSchemeLookup", "vkc_TaxScheme_LookupEx"}};
  TpulClientDataSet References[std::size(Lookups)];
  void SetUp() override {
    Currencies.SetAppServer(Server.Providers);
    Currencies.SetProviderName("vkc_Currency_Lookup");
    Currencies.Open();
    RegisterVkcLookup("cdsCurrencyLookup", &Currencies);
    for (size_t I = 0; I < std::size(Lookups); ++I) {
      References[I].SetAppServer(Server.Providers);
      References[I].SetProviderName(Lookups[I].Provider);
      References[I].Open();
      RegisterVkcLookup(Lookups[I].Name, &References[I]);
    }
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
    AnswerModalFormsYes(Messages);
  }
  void TearDown() override {
    Editor.reset();
    OrderBookConnectHook() = nullptr;
    UnregisterVkcLookup("cdsCurrencyLookup");
    Currencies.Close();
    for (size_t I = 0; I < std::size(Lookups); ++I) {
      UnregisterVkcLookup(Lookups[I].Name);
      References[I].Close();
    }
    FailUnansweredModalForms();
  }
  // The box of a class made by its registered name on the editor's invoice page, on the invoice.
  TvkoBaseDocumentEditBox* OpenBox(int32_t BookId, const char* ClassName, int32_t InvoiceId) {
    if (!Editor->Edit(Variant(BookId), false)) return nullptr;
    Editor->show();
    QWidget* W = CreateRegisteredClass<QWidget>(ClassName, Editor->tsTotal);
    auto* Box = dynamic_cast<TvkoBaseDocumentEditBox*>(W);
    auto* Driven = dynamic_cast<IvkoBaseDocumentEditBox*>(W);
    if (!Box || !Driven) return nullptr;
    Editor->tsTotal->layout()->addWidget(Box);
    Driven->Bind(Editor->BookInterface(), Editor->Book().GetBaseDocumentDataFrame());
    Editor->NavigateTo(Editor->aNavTotal);
    if (!Driven->LocateInvoice(Variant(InvoiceId))) return nullptr;
    QApplication::processEvents();
    return Box;
  }
  static std::string Text(TvkoBaseDocumentEditBox* Box, const char* Editor) {
    TgarCustomEdit* E = Box->HeaderEditor(Editor);
    return E ? E->EditingText() : "<none>";
  }
  static int Rows(TgarGridDBTableView* V) {
    TgarGridDBDataController* C = V->DataController();
    int N = 0;
    for (int R = 0; R < C->RecordCount(); ++R)
      if (!C->RecordFilter || C->RecordFilter(C, R)) ++N;
    return N;
  }
  static std::string Footer(TgarGridDBTableView* V, const char* Field) {
    TgarGridColumn* C = V->DataController()->ColumnByFieldName(Field);
    return C && C->OnGetFooterText ? C->OnGetFooterText(C) : std::string("<none>");
  }
  static Variant InvoiceField(TvkoBaseDocumentEditBox* Box, const char* Field) { return Box->InvoiceValue(Field); }
};

