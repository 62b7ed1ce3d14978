/*
 * Shows an agency's invoices with what each side owes, and the agency's wallet as one more row
 * with ID -1. The parameters feed the dataset, OpenData sets its connection, and the calculated
 * fields split each row into a debt of the operator or of the agency. After each opening
 * AddWalletRow reads the wallet's figures from the server and writes the extra row. That method
 * and the calculation handler share FWalletBalance and FAddingWallet, so both must be set before
 * the row is posted. The grid sorts, styles and sums by the calculated fields.
 */
#include "documents/register/vkoIndebtednessView.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "session/garDsnapSessionData.h"
#include "connection/pulConnectionBroker.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "protocol/protCheck.h"
#include "runtime/pulCodePage.h"
#include "protocol/protDocuments.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "documents/invoices/vkoInvoiceGrids.h"

namespace DocField = protDocuments::Field;

namespace {

using vko_invoice_grids::Cell;

// An empty amount gives an empty text, which is how cleared debts become blank cells. When
// formatting by currency throws, the plain number is shown instead, so one row with an unusable
// currency does not stop the grid from drawing.
std::string MoneyText(const Variant& Amount, const Variant& CurrencyId) {
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, false, false);
  } catch (const std::exception&) {
    return CurrToStr(VarToCurrOrZero(Amount));
  }
}

}  // namespace

// Sends one call to the server and returns its answer. An installed hook replaces the session
// completely, and its answer is then taken from the last element of Args. Over a session the
// answer is the call's return value. Args must have at least one element, because element 0 is
// overwritten with the session's link; callers leave that place empty.
Variant CallOrderBookServer(const TprotCall& Call, std::vector<Variant>& Args) {
  if (OrderBookModuleHook()) {
    OrderBookModuleHook()(Call, Args);
    return Args.size() > 0 ? Args.back() : Variant();
  }
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  if (!Session || !Session->IsOpen()) throw Exception("Сессия с сервером приложений не открыта");
  // The flags tell Invoke which arguments the server may write back, so Args can come back changed
  // to the caller.
  const std::vector<bool> ByRef = protByRefFlags(Call);
  Variant Result;
  Session->CallServer([&](IrotDispatch& Server, Variant& Link) {
    // The module is asked for by name, with the second element as a by-reference place. The answer
    // has to be an interface that dispatches calls; any other kind ends in the exception below.
    std::vector<Variant> Name = {Variant(Utf8ToWide(Call.Module)), Variant()};
    const Variant Module = Server.Invoke(DISPID_GetModule, Name, {false, true});
    auto Dispatch = std::dynamic_pointer_cast<IrotDispatch>(Module.AsInterface());
    if (!Dispatch) throw Exception("Модуль сервера приложений недоступен");
    // The link travels as the first argument and is copied back after the call, so a link changed
    // by the server is kept for the session. If Invoke throws, the copy back is skipped.
    Args[0] = Link;
    Result = Dispatch->Invoke(Call.DispID, Args, ByRef);
    Link = Args[0];
  });
  return Result;
}

// An empty wallet ID returns default figures without calling the server. Otherwise place 0 is left
// for the link and the wallet goes last. Errors of the call are not caught here, so each caller
// decides how to report them.
TvkoWalletFigures ReadWalletFigures(const Variant& WalletId) {
  if (VarIsEmptyValue(WalletId)) return {};
  std::vector<Variant> Args = {Variant(), Variant::Null(), WalletId};
  return ReadWalletFiguresAnswer(CallOrderBookServer(protOrderBook::CustomerBalance, Args));
}

// Sets up the dataset first, then the grid over its fields, then the parameter editors. The
// calculated fields have to exist before columns are made for them, and the columns before the
// loops that give them texts and styles.
TvkoBaseDocumentIndebtednessListViewFrame::TvkoBaseDocumentIndebtednessListViewFrame(QWidget* Owner)
    : TgarClientParamViewFrame(Owner) {
  setObjectName("vkoBaseDocumentIndebtednessListViewFrame");
  resize(1100, 600);
  TgarFrameClientDataset* D = DataSet();
  D->SetProviderName(protDocuments::vko_Report_BaseDocument_IndebtednessListView.Name);
  for (const auto& [Name, Type] : {std::pair{DocField::DirectionId, ftInteger}, {DocField::TourId, ftInteger}, {DocField::TouragencyId, ftInteger},
                                   {DocField::BeginDate, ftDateTime}, {DocField::EndDate, ftDateTime}, {DocField::CanAccessNetworkOrders, ftInteger},
                                   {DocField::CanAccessSubagencyOrders, ftInteger}, {DocField::RootOrgId, ftInteger}, {DocField::IncludePaid, ftBoolean},
                                   {DocField::ProviderMetadata, ftBoolean}, {DocField::TourProductType, ftInteger}})
    D->Params().CreateParam(Type, Name, ptInput);
  // Of the parameters created above, only this one gets a starting value: invoices without debt
  // are left out until the user ticks the box.
  D->Params().ParamByName(DocField::IncludePaid).SetValue(Variant(false));
  DataFrame->SetCaption("Отчет по счетам турагентства");
  DataFrame->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  struct TCalc {
    const char* Name;
    TFieldType Type;
  };
  // These fields do not come from the provider; the handler below fills them. The grid sorts by
  // IsDummy and sums the other three in its footer.
  for (const TCalc& C : {TCalc{"IndebtednessTA", ftCurrency}, TCalc{"IndebtednessTO", ftCurrency}, TCalc{DocField::Balance, ftCurrency},
                         TCalc{"IsDummy", ftBoolean}}) {
    std::unique_ptr<TField> F = CreateFieldOfType(C.Type, 0);
    F->SetFieldName(C.Name);
    F->SetFieldKind(fkInternalCalc);
    D->AddField(std::move(F));
  }
  // Runs for each row being calculated and writes only in the two calculation states. The wallet
  // row is known by ID -1, but while it is being appended it has no ID yet, so FAddingWallet
  // stands in for it until it is posted.
  D->OnCalcFields = [this](TDataSet* Row) {
    if (Row->State() != dsInternalCalc && Row->State() != dsCalcFields) return;
    if (FAddingWallet || VarToIntOrZero(Row->FieldByName(DocField::ID)->Value()) == -1) {
      // The wallet: what it holds is owed by the operator, a debt of it by the agency.
      Row->FieldByName("IsDummy")->SetValue(Variant(true));
      // A balance of 500 gives 500 in IndebtednessTO and nothing in IndebtednessTA; -200 gives 200
      // in IndebtednessTA and nothing in IndebtednessTO. At 0 both stay null and only the balance
      // shows 0.
      Row->FieldByName("IndebtednessTO")->SetValue(FWalletBalance > Currency() ? Variant(FWalletBalance) : Variant::Null());
      Row->FieldByName("IndebtednessTA")->SetValue(FWalletBalance < Currency() ? Variant(-FWalletBalance) : Variant::Null());
      Row->FieldByName(DocField::Balance)->SetValue(Variant(FWalletBalance));
      return;
    }
    const TvkoInvoiceDebt Debt = InvoiceDebt(VarToIntOrZero(Row->FieldByName(DocField::DocumentStatus)->Value()),
                                             Row->FieldByName(DocField::Total)->Value(), Row->FieldByName(DocField::PrepayValue)->Value());
    Row->FieldByName("IsDummy")->SetValue(Variant(false));
    // A zero debt is stored as null so that its cell stays blank; the balance is written even when
    // it is zero.
    Row->FieldByName("IndebtednessTO")->SetValue(Debt.OperatorDebt == Currency() ? Variant::Null() : Variant(Debt.OperatorDebt));
    Row->FieldByName("IndebtednessTA")->SetValue(Debt.AgencyDebt == Currency() ? Variant::Null() : Variant(Debt.AgencyDebt));
    Row->FieldByName(DocField::Balance)->SetValue(Variant(Debt.Balance));
  };
  // Tied to opening, so every reload of the report brings a fresh wallet row.
  D->AfterOpen = [this](TDataSet*) { AddWalletRow(); };
  const std::pair<const char*, const char*> Columns[] = {
      {"IsDummy", ""},          {DocField::OrderBookNumber, "№ заявки"}, {DocField::DocNumber, "№ счета"},          {DocField::DocDate, "Дата счета"},
      {DocField::DocumentStatus, "Статус счета"}, {DocField::Total, "Сумма счета"}, {DocField::PrepayValue, "Сумма оплаты"}, {DocField::CurrencyId, "Валюта"},
      {"IndebtednessTO", "ТО задолженность"}, {"IndebtednessTA", "ТА задолженность"}, {DocField::Balance, "Баланс"},
      {DocField::PayDocument, "Документ оплаты"}, {DocField::Comment_multilanguage, "Примечание"}};
  for (const auto& [Field, Caption] : Columns) {
    TgarGridColumn* C = GridView->AddColumn(Field);
    C->Caption = *Caption ? Caption : " ";
    // Counts characters, not UTF-8 bytes, which would double the width of Cyrillic captions. "ТО
    // задолженность" has 16 characters and gets 16 * 8 + 16 = 144; "№ заявки" has 8, which gives
    // 80 and is raised to 90.
    C->Width = std::max(90, int(QString::fromUtf8(Caption).size()) * 8 + 16);
    C->Editing = false;
  }
  TgarGridDBDataController* Ctl = GridView->DataController();
  // The wallet row sorts after the invoices, whatever else the user sorts by.
  TgarGridColumn* Dummy = Ctl->ColumnByFieldName("IsDummy");
  Dummy->Visible = false;
  // False sorts before true, so ascending order puts the wallet last. Sort index 0 makes this the
  // first key, and the book number below is the second.
  Dummy->SortOrder = soAscending;
  Dummy->SortIndex = 0;
  Ctl->ColumnByFieldName(DocField::OrderBookNumber)->SortOrder = soAscending;
  Ctl->ColumnByFieldName(DocField::OrderBookNumber)->SortIndex = 1;
  // The wallet row holds a very large integer as its book number for sorting, so the cell shows a
  // word in its place.
  Ctl->ColumnByFieldName(DocField::OrderBookNumber)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolOrFalse(Cell(C, R, "IsDummy")) ? std::string("(Кошелек)") : VarToStr(Cell(C, R, DocField::OrderBookNumber));
  };
  Ctl->ColumnByFieldName(DocField::CurrencyId)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ReferenceNameOf("cdsCurrencyLookup", Cell(C, R, DocField::CurrencyId));
  };
  Ctl->ColumnByFieldName(DocField::CurrencyId)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Ctl->ColumnByFieldName(DocField::DocumentStatus)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return DocumentStatusCaption(VarToIntOrZero(Cell(C, R, DocField::DocumentStatus)));
  };
  for (const char* F : {DocField::Total, DocField::PrepayValue, "IndebtednessTO", "IndebtednessTA", DocField::Balance}) {
    TgarGridColumn* Col = Ctl->ColumnByFieldName(F);
    // The amount is formatted with the currency of its own row, read from the same record, and the
    // wallet row is treated like the invoices.
    Col->OnGetDisplayText = [F](const TgarGridDBDataController* C, int R) { return MoneyText(Cell(C, R, F), Cell(C, R, DocField::CurrencyId)); };
    // Only the two debts and the balance are summed. The wallet row is an ordinary record of the
    // dataset, so its figures are part of these sums.
    if (std::string_view(F).rfind("Indebtedness", 0) == 0 || std::string_view(F) == DocField::Balance) {
      Col->FooterKind = skSum;
      // The sums as money (the decimals of the rows' currency), without the currency's name.
      Col->OnGetFooterText = [Ctl](const TgarGridColumn* Column) {
        const Variant Sum = Ctl->FooterValue(Column);
        if (VarIsEmptyValue(Sum)) return std::string();
        // Row 0 supplies the currency for the whole footer, which relies on the rows sharing one.
        // With no rows the currency is null.
        const Variant CurrencyId = Ctl->RecordCount() > 0 ? Cell(Ctl, 0, DocField::CurrencyId) : Variant::Null();
        return MoneyText(Variant(VarToCurrOrZero(Sum)), CurrencyId);
      };
    }
  }
  GridView->OptionsView.Footer = true;
  // Static because the handlers return its address: an automatic variable would be gone once the
  // constructor ends.
  static const TgarContentStyle Info{0xFF000080u, 0xFFFFFFE0u, false, true, false, false};
  // Every column gets the handler, so the wallet row is styled across its full width. The loop has
  // to follow the creation of the columns; one added later would stay unstyled.
  for (int I = 0; I < Ctl->ColumnCount(); ++I)
    Ctl->Column(I)->OnGetContentStyle = [](const TgarGridDBDataController* C, int R, const TgarGridColumn*) -> const TgarContentStyle* {
      return VarToBoolOrFalse(Cell(C, R, "IsDummy")) ? &Info : nullptr;
    };

  auto* Page = new QWidget;
  auto* G = new QGridLayout(Page);
  sbParams->setWidget(Page);
  // Ties an editor to one parameter field and returns it, so that creating, binding and storing
  // fit in one statement. An editor without the data-binding interface is returned unbound.
  auto Bind = [this](TgarCustomEdit* E, const char* Field) {
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
      DB->GetDataBinding()->SetDataField(Field);
    }
    return E;
  };
  lTouragencyId = new QLabel("Турагентство:", Page);
  G->addWidget(lTouragencyId, 0, 0);
  eTouragencyId = Bind(new TgarDBSpinEdit(Page), DocField::TouragencyId);
  eTouragencyId->setObjectName("eTouragencyId");
  G->addWidget(eTouragencyId, 0, 1);
  G->addWidget(new QLabel("Дата счета с:", Page), 1, 0);
  eBeginDate = Bind(new TgarDBDateEdit(Page), DocField::BeginDate);
  G->addWidget(eBeginDate, 1, 1);
  G->addWidget(new QLabel("по:", Page), 2, 0);
  eEndDate = Bind(new TgarDBDateEdit(Page), DocField::EndDate);
  G->addWidget(eEndDate, 2, 1);
  auto* Paid = new TgarDBCheckBox(Page);
  Paid->GetProperties()->SetCaption("Включая счета без задолженностей");
  cbIncludePaid = Bind(Paid, DocField::IncludePaid);
  G->addWidget(cbIncludePaid, 3, 1);
  G->setRowStretch(4, 1);
  G->setColumnStretch(1, 1);
  // The agency is the one required parameter. Its absence is reported by an exception with the
  // user's text, not by clearing Valid; both dates may stay empty.
  DataFrameParams()->OnValidate = [](TgarInternalParamsDataSource*, TDataSet* P, bool& Valid) {
    if (P->FieldByName(DocField::TouragencyId)->IsNull()) throw Exception("Поле \"Турагентство\" не может быть пустым");
    Valid = true;
  };
  // F is null when the change is not about one field, and such changes are skipped. AgencyChanged
  // itself writes the start date, and the test on the field name keeps that write from calling it
  // again.
  DataFrameParamsDataSource->OnDataChange = [this](TDataSource*, TField* F) {
    if (F && F->FieldName() == DocField::TouragencyId) AgencyChanged();
  };
}

// Moves the start date forward to the day the server names for the agency, but never back. If the
// server answers 10 March 14:30, a start of 1 March or an empty one becomes 10 March, while 15
// March stays.
void TvkoBaseDocumentIndebtednessListViewFrame::AgencyChanged() {
  TDataSet* P = DataFrameParams();
  const Variant Agency = P->FieldByName(DocField::TouragencyId)->Value();
  if (VarIsEmptyValue(Agency)) return;
  std::vector<Variant> Args = {Variant(), Agency, Variant()};
  try {
    // The third element receives the answer. On failure the error is shown, and both the start
    // date and the remembered date keep their former values.
    CallOrderBookModule(protDocuments::ActualPaymentDate, Args);
  } catch (const std::exception& E) {
    ShowError(E.what());
    return;
  }
  FActualPaymentDate = Args[2];
  if (VarIsEmptyValue(FActualPaymentDate)) return;
  TField* From = P->FieldByName(DocField::BeginDate);
  // The whole part of the value is the day and the fraction the time, so both sides are cut to
  // days before they are compared.
  const double Day = std::floor(FActualPaymentDate.AsDouble());
  if (From->IsNull() || std::floor(From->AsFloat()) < Day) From->SetValue(Variant(TDateTime(Day)));
}

bool TvkoBaseDocumentIndebtednessListViewFrame::OpenData() {
  // The connection must be set before the inherited method opens the dataset.
  vko_invoice_grids::UseDesktopConnection(DataSet());
  return TgarClientParamViewFrame::OpenData();
}

void TvkoBaseDocumentIndebtednessListViewFrame::AddWalletRow() {
  TgarFrameClientDataset* D = DataSet();
  // The wallet's ID is read from the first invoice row, so a report without rows gets no wallet
  // row either.
  if (!D->Active() || D->IsEmpty()) return;
  D->First();
  const Variant Wallet = D->FieldByName(DocField::WalletId)->Value();
  TvkoWalletFigures Figures;
  // Reset before the call, so a failed read does not leave the previous agency's balance behind.
  // The error is shown and the row is still written, with default figures.
  FWalletBalance = Currency();
  try {
    Figures = ReadWalletFigures(Wallet);
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  // Both settings are remembered because the row is written with change logging and read-only off;
  // they are put back on the normal path and on the error path.
  const bool Logging = D->LogChanges();
  const bool ReadOnly = D->ReadOnly();
  D->SetLogChanges(false);
  D->SetReadOnly(false);
  for (const char* F : {DocField::CurrencyId, DocField::WalletId, DocField::ID, DocField::Total, DocField::PrepayValue, DocField::OrderBookNumber})
    D->FieldByName(F)->SetReadOnly(false);
  D->DisableControls();
  // Set before Append, since the calculation handler may run before the row has its ID.
  FAddingWallet = true;
  try {
    // The wallet row is the view's own: no change of the data the frame would save.
    DataFrame->InternalChange([&] {
      // Looks for an existing wallet row first, so that a repeated call on the same data rewrites
      // it and does not add a second one.
      if (D->Locate(DocField::ID, Variant(-1), 0))
        D->Edit();
      else
        D->Append();
      D->FieldByName(DocField::ID)->SetValue(Variant(-1));
      D->FieldByName(DocField::CurrencyId)->SetValue(Figures.CurrencyId);
      D->FieldByName(DocField::WalletId)->SetValue(Wallet);
      D->FieldByName(DocField::Total)->SetValue(Variant(Figures.CreditBalance));
      D->FieldByName(DocField::PrepayValue)->SetValue(Variant::Null());
      // Past every book's number: the wallet sorts after the invoices by the number column too.
      D->FieldByName(DocField::OrderBookNumber)->SetValue(Variant(int32_t(2147483647)));
      // Has to come before Post, because the calculated debts of this row are derived from it. The
      // value stays in the member afterwards, since later recalculations of the row read it again.
      FWalletBalance = Figures.WalletBalance;
      D->Post();
    });
  } catch (...) {
    // Whatever is thrown, the flag, the controls and both settings are restored before it goes on.
    // With the flag left set, every invoice would be calculated as the wallet.
    FAddingWallet = false;
    D->EnableControls();
    D->SetLogChanges(Logging);
    D->SetReadOnly(ReadOnly);
    throw;
  }
  // From here on the posted ID of -1 is enough to recognise the row.
  FAddingWallet = false;
  // The wallet's balance: what it holds goes to the operator's side, a debt to the agency's.
  D->Locate(DocField::ID, Variant(-1), 0);
  D->EnableControls();
  D->SetLogChanges(Logging);
  D->SetReadOnly(ReadOnly);
  // The rows in the report's order, the wallet's after the books'.
  D->SetIndexFieldNames("OrderBookNumber;DocNumber");
  // The grid reads the rows again: the wallet row came while its controls were off.
  GridView->DataController()->Rebuild();
  GridView->DataController()->ColumnsChanged();
  // Columns as wide as the rows' texts: a status such as "Частично оплачен (фиксирован)" reads whole.
  GridView->FitColumnsToTexts();
}
