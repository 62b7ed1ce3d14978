/*
 * Shows the offers gathered for an availability request, lets the user drop some and choose the
 * customer, and sends the request to the server. Bind attaches the caller's offer list, from which
 * the parameter record, the editors and the grid are filled. The OK button runs SendRequest, which
 * loads the reservation lines into the list, writes the document from it, checks the customer and
 * makes the call. The outcome is left in Result: Null when nothing was sent, 0 when the user
 * cancels the request, otherwise the number the server returned. MayClose decides whether done()
 * lets the window go.
 */
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "framework/garDBClient.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "protocol/protAvailability.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulRestore.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "tourism/common/vkoBookingBuyer.h"
#include "tourism/common/vkoEnvironment.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"

namespace {

using vko_availability_ui::Q;
using vko_availability_ui::ToDate;

namespace PA = protAvailability;
namespace AvailField = protAvailability::Field;

// The name of a record of a common lookup: its multi-language name in the program's language, else
// its plain name or short name; the number when the lookup does not know it.
std::string LookupName(const char* Lookup, const Variant& Id) {
  if (VarIsEmptyValue(Id)) return {};
  try {
    TvkcCommonData* Data = vkcCommonData();
    TgarClientDataSource* D = Data ? Data->FindLookup(Lookup) : nullptr;
    if (D) {
      // The lookup is opened on first need. A failure here, as in the search, ends in the catch
      // below, so a missing name never stops the dialog from showing.
      if (!D->Active()) D->Open();
      if (D->Locate(AvailField::Id, Id, {})) {
        for (const char* F : {"Name_multilanguage", "Name_MultiLanguage"})
          if (TField* Field = D->FindField(F); Field && !Field->IsNull()) {
            // The text may be empty for the current language. The search then goes on to the
            // second spelling of the field and after that to the plain names.
            const std::u16string Text = GetMLText(Field->Value(), VkcCurrentLanguage());
            if (!Text.empty()) return WideToUtf8(Text);
          }
        for (const char* F : {"Name", "ShortName"})
          if (TField* Field = D->FindField(F); Field && !Field->IsNull()) return Field->AsString();
      }
    }
  } catch (const std::exception&) {
    // Without the lookup the number stands for the name.
  }
  // Reached when the lookup is missing, fails, or has no such record or name: an Id of 57 is then
  // shown as "57".
  return std::to_string(VarToIntOrZero(Id));
}

}  // namespace

// Returned by reference so that a caller can assign it. While it is empty the dialog runs modally;
// once set, it is called in place of exec(), and the int it returns is not used.
std::function<int(TvkoAvailabilityRequestOfferListDialog&)>& AvailabilityRequestDialogRunHook() {
  static std::function<int(TvkoAvailabilityRequestOfferListDialog&)> Hook;
  return Hook;
}

// Builds the datasets before the widgets, because the customer box is bound to the parameter
// source as soon as it is created. The dialog has no offers until Bind is called.
TvkoAvailabilityRequestOfferListDialog::TvkoAvailabilityRequestOfferListDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoAvailabilityRequestOfferListDialog");
  setWindowTitle("Просмотр и оформление запроса наличия");
  FOffers = std::make_unique<TpulClientDataSet>();
  FOffers->FieldDefs().Add("Id", ftLargeint);
  FOffers->FieldDefs().Add("OnArrivalPayment", ftBoolean);
  FOffers->FieldDefs().Add("Description", ftString, 256);
  FOffers->FieldDefs().Add("ReservationLine", ftVarBytes, 8000);
  FOffers->FieldDefs().Add("DeleteHyperLink", ftString, 32);
  FOffers->CreateDataSet();
  FParams = std::make_unique<TpulClientDataSet>();
  for (const char* F : {"TourId", "TourPointId"}) FParams->FieldDefs().Add(F, ftInteger);
  for (const char* F : {"BeginDate", "EndDate"}) FParams->FieldDefs().Add(F, ftDateTime);
  for (const char* F : {"TouragencyId", "SubagencyId", "CorporativeClientId", "PersonId", "PersonalCardId",
                        "PersonalCardDocNumber", "TouragencyContractId", "CorporativeClientContractId"})
    FParams->FieldDefs().Add(F, ftInteger);
  for (const char* F : {"LastName_multilanguage", "FirstName_multilanguage", "MiddleName_multilanguage"})
    FParams->FieldDefs().Add(F, ftBlob);
  FParams->CreateDataSet();
  FParamsSource = std::make_unique<TDataSource>();
  FParamsSource->SetDataSet(FParams.get());

  auto* Main = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout();
  auto* TourBox = new QGroupBox("Выбор тура", this);
  auto* TL = new QGridLayout(TourBox);
  TL->addWidget(new QLabel("Тур:", TourBox), 0, 0);
  epTourId = new QLineEdit(TourBox);
  epTourId->setObjectName("epTourId");
  TL->addWidget(epTourId, 0, 1);
  TL->addWidget(new QLabel("Пункт тура:", TourBox), 1, 0);
  epTourpointid = new QLineEdit(TourBox);
  epTourpointid->setObjectName("epTourpointid");
  TL->addWidget(epTourpointid, 1, 1);
  TL->setColumnStretch(1, 1);
  Top->addWidget(TourBox, 3);
  auto* PeriodBox = new QGroupBox("Период поездки:", this);
  PeriodBox->setObjectName("vkcDateFromTillBx");
  auto* PL = new QGridLayout(PeriodBox);
  PL->addWidget(new QLabel("Дата с:", PeriodBox), 0, 0);
  deDateFrom = new QDateEdit(PeriodBox);
  deDateFrom->setObjectName("deDateFrom");
  deDateFrom->setCalendarPopup(true);
  deDateFrom->setDisplayFormat("dd.MM.yyyy");
  PL->addWidget(deDateFrom, 0, 1);
  PL->addWidget(new QLabel("Дата по:", PeriodBox), 1, 0);
  deDateTill = new QDateEdit(PeriodBox);
  deDateTill->setObjectName("deDateTill");
  deDateTill->setCalendarPopup(true);
  deDateTill->setDisplayFormat("dd.MM.yyyy");
  PL->addWidget(deDateTill, 1, 1);
  Top->addWidget(PeriodBox, 2);
  Main->addLayout(Top);

  vkoOrderBookCustomerBox = new TvkoOrderBookCustomerBox(this);
  vkoOrderBookCustomerBox->setObjectName("vkoOrderBookCustomerBox");
  Main->addWidget(vkoOrderBookCustomerBox);
  vkoOrderBookCustomerBox->SetDataSource(FParamsSource.get());

  gvOffers = new QTableWidget(0, 4, this);
  gvOffers->setObjectName("gvOffers");
  gvOffers->setHorizontalHeaderLabels({"", "Id", "Заказ", ""});
  gvOffers->verticalHeader()->hide();
  gvOffers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvOffers->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The hidden column carries the offer's Id as text; DeleteOfferRow reads it back to know which
  // offer a grid row stands for.
  gvOffers->setColumnHidden(1, true);
  gvOffers->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  gvOffers->setColumnWidth(0, 24);
  gvOffers->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  Main->addWidget(gvOffers, 1);

  auto* Buttons = new QHBoxLayout();
  Buttons->setSpacing(8);
  Buttons->addStretch();
  bOK = new QPushButton("Запросить наличие", this);
  bOK->setObjectName("bOK");
  bCancelAll = new QPushButton("Отменить запрос", this);
  bCancelAll->setObjectName("bCancelAll");
  bCancel = new QPushButton("Закрыть", this);
  bCancel->setObjectName("bCancel");
  for (QPushButton* B : {bOK, bCancelAll, bCancel}) {
    // Without auto-default, focus on one of these buttons does not make it the default one. Enter
    // in an edit field therefore goes to "Отменить запрос", set below, and does not send the
    // request.
    B->setAutoDefault(false);
    Buttons->addWidget(B);
  }
  Buttons->addStretch();
  bCancelAll->setDefault(true);
  Main->addLayout(Buttons);

  connect(bOK, &QPushButton::clicked, this, [this] {
    try {
      SendRequest();
    } catch (...) {
      // The server's refusal: shown; the dialog stays open and the result stays Null.
      Result = Variant::Null();
      // SendRequest may have failed at any step, so the flag is reset here for every failure. A
      // following close by the title bar is refused once, while "Закрыть" sets the flag itself and
      // closes at once.
      MayClose = false;
      ShowExceptionMessage(std::current_exception());
      return;
    }
    done(QDialog::Accepted);
  });
  connect(bCancelAll, &QPushButton::clicked, this, [this] {
    // 0 tells the caller that the request was cancelled, as distinct from the Null left by
    // "Закрыть". The dialog code cannot tell a cancelled request from a sent one, since both end
    // as Accepted.
    Result = Variant(0);
    MayClose = true;
    done(QDialog::Accepted);
  });
  connect(bCancel, &QPushButton::clicked, this, [this] {
    MayClose = true;
    done(QDialog::Rejected);
  });

  // Held as a replaceable function, like CallServer below, so the dialog can work without a
  // server. The dataset lives only inside the call; its data is returned as a Variant, which
  // LoadReservationLines puts into a dataset of its own.
  ReadReservationLines = [](const Variant& TourId, const std::string& Xml, const Variant& Ages) {
    TgarClientDataSet Lines;
    Lines.SetProviderName(PA::vko_Reservation_GetOfferReservationLine.Name);
    Lines.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
    Lines.Params().CreateParam(ftInteger, AvailField::TourId, ptInput).SetValue(TourId);
    Lines.Params().CreateParam(ftMemo, AvailField::OfferListXML, ptInput).SetValue(Variant(Xml));
    Lines.Params().CreateParam(ftBlob, AvailField::TouristAgeArray, ptInput).SetValue(Ages);
    Lines.Open();
    return Lines.Data();
  };
  CallServer = [](const TprotCall& C, std::vector<Variant>& Args) { CallOrderBookModule(C, Args); };

  // Without a data frame; only the root organisation's active touragencies; no "Является туристом".
  // The box's clearing of the other kinds' editors stays off: the private person's editor, which no
  // field carries here, would clear itself again on every change.
  vkoOrderBookCustomerBox->Init(false, nullptr, nullptr, nullptr, &FCustomerLoading, nullptr, false, false);
  vkoOrderBookCustomerBox->SelectDefaultKind();
  vkoOrderBookCustomerBox->SetViewMode(1);
  vkoOrderBookCustomerBox->SetTouristOptionHidden(true);
  resize(698, 457);
}

TvkoAvailabilityRequestOfferListDialog::~TvkoAvailabilityRequestOfferListDialog() {
  // The list no longer deletes rows of this dialog; the box lets go of the parameters first.
  if (FList && FList->OffersDataSet == FOffers.get()) FList->OffersDataSet = nullptr;
  FList = nullptr;  // what the box still says on its way out is no one's question
  // The box is a child widget, destroyed by the base class only after this class's members are
  // gone. Were it still bound, it would hold a pointer to a data source that no longer exists.
  vkoOrderBookCustomerBox->SetDataSource(nullptr);
}

// The list is kept by pointer, so it must outlive its use by the dialog. FList is set first
// because both fill methods read it. The dataset is handed to the list last, once its rows are
// complete, so that later deletions reach them.
void TvkoAvailabilityRequestOfferListDialog::Bind(TvkoAvailabilityRequestOfferDataList& List) {
  FList = &List;
  FillParams();
  FillOffers();
  List.OffersDataSet = FOffers.get();
}

void TvkoAvailabilityRequestOfferListDialog::FillParams() {
  if (!FList) return;
  // Stays set until the method returns, even by an exception, and so also covers SetCustomerData
  // at the end. CheckCustomerKind gives no message in that time.
  TpulRestoreValue<bool> Filling(FFilling, true);
  FParams->Append();
  struct TValue {
    const char* Field;
    const Variant& Value;
  };
  for (const TValue& V : {TValue{"TourId", FList->TourId}, TValue{"TourPointId", FList->TourPointId},
                          TValue{"BeginDate", FList->BeginDate}, TValue{"EndDate", FList->EndDate}})
    if (!VarIsEmptyValue(V.Value)) FParams->FieldByName(V.Field)->SetValue(V.Value);
  FParams->Post();
  // A value the offers give is shown and cannot be changed.
  if (!VarIsEmptyValue(FList->TourId)) {
    // Only the name is put in the editor; the reservation lines are later requested with the Id
    // kept in the list, not with this text.
    epTourId->setText(Q(LookupName("cdsTourLookup", FList->TourId)));
    epTourId->setReadOnly(true);
  }
  if (!VarIsEmptyValue(FList->TourPointId)) {
    epTourpointid->setText(Q(LookupName("cdsTourPointLookup", FList->TourPointId)));
    epTourpointid->setReadOnly(true);
  }
  if (!VarIsEmptyValue(FList->BeginDate)) {
    deDateFrom->setDate(ToDate(VarToFloatOrZero(FList->BeginDate)));
    deDateFrom->setReadOnly(true);
    deDateFrom->setButtonSymbols(QAbstractSpinBox::NoButtons);
    deDateFrom->setCalendarPopup(false);
  }
  if (!VarIsEmptyValue(FList->EndDate)) {
    deDateTill->setDate(ToDate(VarToFloatOrZero(FList->EndDate)));
    deDateTill->setReadOnly(true);
    deDateTill->setButtonSymbols(QAbstractSpinBox::NoButtons);
    deDateTill->setCalendarPopup(false);
  }
  // With ckNone the box keeps the default kind selected in the constructor.
  if (FList->Customer.Kind != ckNone) vkoOrderBookCustomerBox->SetCustomerData(FList->Customer, false);
}

// Rebuilds everything in two passes: the offers go into the dataset, then the dataset's rows go
// into the grid. Both are emptied first, so a repeated call does not double the rows.
void TvkoAvailabilityRequestOfferListDialog::FillOffers() {
  FOffers->EmptyDataSet();
  if (FList)
    for (const auto& O : FList->Offers) {
      FOffers->Append();
      FOffers->FieldByName(AvailField::Id)->SetValue(Variant(O->Id));
      FOffers->FieldByName(protAvailability::Offer::OnArrivalPayment)->SetAsBoolean(O->OnArrivalPayment);
      FOffers->FieldByName("Description")->SetAsString(O->Description);
      FOffers->FieldByName("DeleteHyperLink")->SetAsString("Удалить");
      FOffers->Post();
    }
  // The grid shows the rows of the dataset.
  gvOffers->setRowCount(0);
  int Row = 0;
  for (FOffers->First(); !FOffers->Eof(); FOffers->Next(), ++Row) {
    gvOffers->insertRow(Row);
    auto* Pay = new QTableWidgetItem(FOffers->FieldByName(protAvailability::Offer::OnArrivalPayment)->AsBoolean() ? QString::fromUtf8("₽") : QString());
    Pay->setTextAlignment(Qt::AlignCenter);
    if (FOffers->FieldByName(protAvailability::Offer::OnArrivalPayment)->AsBoolean()) Pay->setToolTip("Оплата на месте");
    gvOffers->setItem(Row, 0, Pay);
    gvOffers->setItem(Row, 1, new QTableWidgetItem(QString::number(FOffers->FieldByName(AvailField::Id)->Value().AsInt64())));
    gvOffers->setItem(Row, 2, new QTableWidgetItem(Q(FOffers->FieldByName("Description")->AsString())));
    auto* Link = new QLabel("<a href=\"delete\">" + Q(FOffers->FieldByName("DeleteHyperLink")->AsString()) + "</a>", gvOffers);
    Link->setObjectName(Q("lDelete" + std::to_string(Row)));
    Link->setContentsMargins(4, 0, 4, 0);
    // The row is looked up at the click, since deletions shift the rows: after row 0 is deleted,
    // the link created in row 2 sits in row 1. Returning straight after the deletion matters too,
    // because the row count has changed and the link's row is gone.
    connect(Link, &QLabel::linkActivated, this, [this, Link] {
      for (int R = 0; R < gvOffers->rowCount(); ++R)
        if (gvOffers->cellWidget(R, 3) == Link) return DeleteOfferRow(R);
    });
    gvOffers->setCellWidget(Row, 3, Link);
  }
  gvOffers->resizeColumnToContents(3);
  UpdateButtons();
}

void TvkoAvailabilityRequestOfferListDialog::DeleteOfferRow(int Row) {
  if (!FList || Row < 0 || Row >= gvOffers->rowCount()) return;
  // The Id must be read before removeRow, which destroys the item holding it. A row number outside
  // the grid was already turned away above.
  const int64_t Id = gvOffers->item(Row, 1)->text().toLongLong();
  FList->DeleteOffer(Id);  // the row of the dataset goes with it
  gvOffers->removeRow(Row);
  // Deleting the last offer disables the request button, as there is nothing left to ask for.
  UpdateButtons();
}

void TvkoAvailabilityRequestOfferListDialog::UpdateButtons() { bOK->setEnabled(FList && FList->Count() > 0); }

std::string TvkoAvailabilityRequestOfferListDialog::BuildOfferListXML() { return FList ? FList->WriteOfferList() : std::string(); }

// The lines must be in the list before it writes the document, so each call asks for them anew. An
// empty result, as from an unbound dialog, makes SendRequest stop without calling the server.
std::string TvkoAvailabilityRequestOfferListDialog::BuildReservationXML() {
  if (!FList) return {};
  LoadReservationLines();
  return FList->WriteReservationData();
}

void TvkoAvailabilityRequestOfferListDialog::LoadReservationLines() {
  const std::string Xml = BuildOfferListXML();
  // With no offer text there is nothing to ask about, and the list keeps the lines it has.
  if (Xml.empty()) return;
  // Ages that were not given go out as an explicit Null, so the parameter has one form for "no
  // ages".
  const Variant Ages = VarIsEmptyValue(FList->TouristAgeArray) ? Variant::Null() : FList->TouristAgeArray;
  TpulClientDataSet Lines;
  Lines.SetData(ReadReservationLines(FList->TourId, Xml, Ages));
  FList->SetReservationLines(Lines);
}

// Puts the buyer's arguments first, then the document as wide text and four placeholders.
// SendRequest reads the server's answer at index 9, so adding, dropping or reordering arguments
// here means changing that index as well.
std::vector<Variant> TvkoAvailabilityRequestOfferListDialog::RequestArgs(IvkoEnvironment* E, const std::string& DocumentText) {
  std::vector<Variant> Args = BookingBuyerArgs(E);
  Args.insert(Args.end(), {Variant(Utf8ToWide(DocumentText)), Variant(std::u16string()), Variant(0),
                           Variant(std::u16string()), Variant(0)});
  return Args;
}

void TvkoAvailabilityRequestOfferListDialog::SendRequest() {
  // Cleared first, so an attempt that fails or stops early cannot leave the number of an earlier
  // one.
  Result = Variant::Null();
  const std::string Text = BuildReservationXML();
  if (Text.empty()) return;
  // Held for the whole method, because RequestArgs gets only a bare pointer to it. Without an
  // environment the customer record keeps its defaults and goes to the check below in that state.
  std::shared_ptr<IvkoEnvironment> Env = vkoOrderBookCustomerBox->GetEnvironment();
  TvkoRequestCustomer Customer;
  if (Env) {
    // The environment numbers its customer as the kinds are (1 touragency … 4 private person).
    Customer.Kind = Env->GetCustomerType();
    Customer.TouragencyId = Env->GetTouragencyId(), Customer.SubagencyId = Env->GetSubagencyId();
    Customer.CorporativeClientId = Env->GetCorporativeClientId(), Customer.PhysicalPersonId = Env->GetPhysicalPersonId();
  }
  if (!IsRequestCustomerChosen(Customer)) {
    MayClose = false;
    // Thrown rather than shown here: the OK button's handler catches it, displays the text and
    // keeps the dialog open.
    throw Exception(ChooseCustomerText);
  }
  std::vector<Variant> Args = RequestArgs(Env.get(), Text);
  CallServer(PA::AvailabilityRequest, Args);
  // The call works on Args in place, so the answer is read from the same vector: 1234 at index 9
  // becomes the Result, and an empty value becomes 0.
  Result = Variant(VarToIntOrZero(Args[9]));
  MayClose = true;
}

// An offer paid on arrival can be ordered only by a private person. With one such offer in the
// list, a change to a touragency sets Allowed to false and shows the reason; once that offer is
// deleted, the same change is allowed.
void TvkoAvailabilityRequestOfferListDialog::CheckCustomerKind(uint8_t CustomerKind, bool& Allowed) {
  Allowed = true;
  // Filling the parameters shows the caller's customer: the user is told only of a change.
  if (FList && !FFilling && FList->HasOnArrivalPayment() && CustomerKind != ckPrivatePerson) {
    Allowed = false;
    ShowError(OnArrivalPaymentCustomerText);
  }
}

// QDialog sends accept, reject and the title bar's button through here, so this one test covers
// them. The dialog's own cancel and close buttons set MayClose beforehand and therefore pass at
// the first press.
void TvkoAvailabilityRequestOfferListDialog::done(int R) {
  // The first close that nothing allowed (the title bar's button right after opening, a failed
  // request) is refused; the next goes.
  if (!MayClose) {
    MayClose = true;
    return;
  }
  QDialog::done(R);
}

void TvkoAvailabilityRequestOfferListDialog::keyPressEvent(QKeyEvent* Event) {
  // "Закрыть" is not bound to Esc.
  if (Event->key() == Qt::Key_Escape) {
    // QDialog would answer Esc with reject(), which would use up the one refused close, so that a
    // second Esc would shut the dialog.
    Event->ignore();
    return;
  }
  QDialog::keyPressEvent(Event);
}

Variant ShowAvailabilityRequestOfferListDialog(TvkoAvailabilityRequestOfferDataList& List, QWidget* Parent) {
  TvkoAvailabilityRequestOfferListDialog Dialog(Parent);
  Dialog.Bind(List);
  if (AvailabilityRequestDialogRunHook()) AvailabilityRequestDialogRunHook()(Dialog);
  else Dialog.exec();
  // The dataset belongs to the dialog, which is destroyed on return while the list lives on with
  // the caller. The link is cut here, and the destructor then finds nothing to undo.
  List.OffersDataSet = nullptr;
  return Dialog.Result;
}
