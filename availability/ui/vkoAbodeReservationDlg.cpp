/*
 * Prices a hotel stay, lets the user choose rooms, tourists and services, and books them as one
 * order through the board's load box. A search or a request's provider fills Offers;
 * FillOfferDataSets turns them into the datasets the grid shows, and the room numbers typed there
 * are read back row by row for the total, the document and the booking, so a row's index must
 * match its place in Offers. BuildDocumentText turns that choice into XML, which the booking, the
 * services choice, the payment schedule and the annulment conditions share. FRestoringQuantity
 * marks room numbers the dialog sets itself, PromoInForce the action the shown prices belong to,
 * and CanClose whether the next close goes through. Offers must be loaded before anything can be
 * priced again. A booking ends by comparing the prices the server answered with those the user
 * chose by.
 */
#include "availability/ui/vkoAbodeReservationDlg.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "availability/ui/vkoReservationTouristGrid.h"
#include "availability/vkoReservationDocument.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "orders/hotel/reservation/vkoAbodeReservationDataProvider.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/model/vkoCommonClasses.h"
#include "availability/ui/vkoReservationVariantsModel.h"
#include "tourism/ui/vkoReservationVariantsViews.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "orders/boxes/vkoMemberVerificationDlg.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoPaymentScheduleDlg.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/boxes/vkoPriceChangedItems.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "orders/hotel/vkoAdditionalServicesSelectDlg.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/model/vkoAbodeOrderHelpers.h"
#include "orders/model/vkoOrderBookRights.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/transport/vkoAvoidConditionsDlg.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulRestore.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkoCustomerEnvironment.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcWebLinkEdit.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

namespace {

using vko_availability_ui::Q;

std::string DateTimeText(double V) {
  const QDate D = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(V)));
  const int Minutes = static_cast<int>(std::lround((V - std::floor(V)) * 24 * 60));
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%02d.%02d.%04d %02d:%02d", D.day(), D.month(), D.year(), Minutes / 60, Minutes % 60);
  return Buf;
}

// An amount as the offers' cells show it (the currency's digits and name); without the currencies'
// lookup, the amount alone.
std::string TotalMoneyText(const Variant& Amount, const Variant& CurrencyId) {
  if (TpulCustomClientDataSet* Currencies = FindVkcLookup("cdsCurrencyLookup"))
    return FormatCurrencyValue(*Currencies, Amount, CurrencyId, true, false);
  const Currency C = Amount.AsCurrency();
  char Buf[40];
  // Without the currency's own format the amount gets two decimals; further digits of the raw
  // value are cut off, not rounded.
  std::snprintf(Buf, sizeof Buf, "%lld.%02lld", static_cast<long long>(C.Value / Currency::Scale),
                static_cast<long long>((C.Value % Currency::Scale) / 100));
  return Buf;
}

}  // namespace

// Counts the days touched by the difference of the two moments, one at least. From 15:00 to 11:00
// a week later the difference is about 6.83, plus 1 is 7.83, cut to 7; two whole dates seven days
// apart would give 8. Equal dates, or an end before the beginning, give 1.
std::string StayDaysText(double BeginDate, double EndDate) {
  const int32_t Days = std::max<int32_t>(1, int32_t(std::trunc(EndDate - BeginDate + 1)));
  return SelectPluralForm(Days, "сутки|суток|суток", true);
}

// Refuses by exception a record without a hotel set or room category, or one whose end precedes
// its beginning. Equal dates pass. Execute skips this check in view mode.
void CheckReservationRecord(const TvkoAbodeReservationDialogRecord& R) {
  if (VarIsEmptyValue(R.HotelSetId) || VarIsEmptyValue(R.RoomCategoryId) || R.EndDate < R.BeginDate)
    throw Exception(BadReservationParamsText);
}

// The header's form of the rooms left. An unknown number shows as "?" only while nothing positive
// is known: unknown with 3 still gives "3", and a known 0 gives "0". The "?" takes no confirmation
// note.
std::string AvailableRoomsText(int32_t Quantity, bool Unknown, bool NeedsConfirmation) {
  if (Unknown && Quantity <= 0) return "?";
  std::string Text = std::to_string(Quantity);
  if (NeedsConfirmation) Text += "(требует подтверждения)";
  return Text;
}

// The short form for a grid column: 3 rooms to be confirmed read "3/?". Unlike AvailableRoomsText,
// the unknown sign stands for exactly 0 here, so a negative number is printed as it is.
std::string AvailableRoomsColumnText(int32_t Quantity, bool Unknown, bool NeedsConfirmation) {
  if (Unknown && Quantity == 0) return "?";
  std::string Text = std::to_string(Quantity);
  if (NeedsConfirmation) Text += "/?";
  return Text;
}

// Joins up to three parts in a fixed order: the whole-stay packet warning, the ages for booking
// without a place, the special conditions. An absent part leaves no separator behind, and with
// none of them the result is empty, which makes LoadFooter hide the label.
std::string ReservationFooterText(const Variant& InitialAge, const Variant& NoSeatAge, bool PacketForWholeStay,
                                  const std::string& SpecialConditions) {
  std::string Text = FormatNoPlaceBookingAgeText(InitialAge, NoSeatAge, Variant::Null());
  if (PacketForWholeStay) {
    std::string Warning = WholeStayPacketText;
    if (!Text.empty()) {
      // The "\n\r" pair is the parts' separator; LoadFooter looks for exactly this order of the
      // two characters when it turns it into one line break.
      Warning += "; \n\r";
      Warning += Text;
    }
    Text = Warning;
  }
  if (!SpecialConditions.empty()) {
    if (!Text.empty()) Text += ";\n\r";
    Text += "Особые условия: ";
    Text += SpecialConditions;
  }
  return Text;
}

// Empty parts are skipped before the separator is written, so "A", "", "B" give "A, B" with no
// doubled or leading comma.
std::string JoinPriceTexts(const std::vector<std::string>& Parts) {
  std::string Out;
  for (const std::string& P : Parts) {
    if (P.empty()) continue;
    if (!Out.empty()) Out += ", ";
    Out += P;
  }
  return Out;
}

namespace {

// The hotel's name as the board gave it, for a dialog without the session's tourism repository.
class THotelNameList : public QObject {
public:
  // Builds a one-row list with the record's hotel, so that a lookup editor can show the name for
  // the id. The owner is the editor itself: as its QObject child the list lives as long as the
  // editor reads from it.
  THotelNameList(QObject* Owner, const TvkoAbodeReservationDialogRecord& Record) : QObject(Owner) {
    Rows.FieldDefs().Add("Id", ftInteger);
    Rows.FieldDefs().Add("Name", ftString, 255);
    Rows.CreateDataSet();
    Rows.Append();
    Rows.FieldByName("Id")->SetValue(Record.HotelId);
    Rows.FieldByName("Name")->SetValue(Variant(Record.HotelName));
    Rows.Post();
    Source.SetDataSet(&Rows);
  }
  TpulClientDataSet Rows;
  // Declared after Rows, so it is destroyed before the dataset it points to.
  TDataSource Source;
};

// The hotel shown read-only by the repository's web-link hotel item: its name opens its site.
TgarCustomDropDownEdit* MakeHotelLinkEdit(QWidget* Parent, const TvkoAbodeReservationDialogRecord& Record) {
  TgarCustomDropDownEdit* E = nullptr;
  // The item's own editor, its properties taken once (not followed: the dialog keeps it read-only).
  TvkcCommonRepository* Repository = FindVkcRepository();
  // Both a missing repository or item and an item whose editor is of another class leave E null,
  // and the plain lookup below takes over.
  if (TgarEditRepositoryItem* Item = Repository ? Repository->FindItem("erHotelWebLinkLookup") : nullptr)
    E = dynamic_cast<TgarCustomDropDownEdit*>(Item->Properties()->CreateEditor(Parent));
  // The site is the session's hotel list's: only the item's editor links to it.
  const bool Linked = E != nullptr;
  if (!E) {
    // The fallback is an ordinary lookup over a single row, keyed by the hotel's id. Names belongs
    // to Lookup, so nothing here has to free it.
    auto* Lookup = new TgarLookupComboBox(Parent);
    auto* Names = new THotelNameList(Lookup, Record);
    TgarLookupComboBoxProperties* P = Lookup->GetProperties();
    P->SetKeyFieldNames("Id");
    P->SetListFieldNames("Name");
    P->SetListSource(&Names->Source);
    E = Lookup;
  }
  E->setObjectName("infeHotelId");
  SetEditorReadOnly(E, true);
  E->SetEditValue(Record.HotelId);
  if (Linked) AttachWebLinkEdit(E);
  return E;
}

}  // namespace

// Builds the window and its empty grid; no offers are searched here, that is LoadOffers' work
// after construction. Parts are made in the order they depend on each other: the variants' data
// and the data sources before FillOfferDataSets, which dereferences them, and the promo box before
// SetupPromoBox.
TvkoAbodeReservationDialog::TvkoAbodeReservationDialog(TvkoReservationBoardLoadBox& Box,
                                                       const TvkoAbodeReservationDialogRecord& Record, QWidget* Parent)
    : QDialog(Parent), FBox(Box), FRecord(Record) {
  setObjectName("vkoAbodeReservationDialog");
  setWindowTitle(Q("Стоимость и оформление заказа: " + Record.HotelName));
  auto* Main = new QVBoxLayout(this);
  pControls = new QWidget(this);
  pControls->setObjectName("pControls");
  auto* Header = new QGridLayout(pControls);
  Header->setContentsMargins(0, 0, 0, 0);
  // Makes one caption and value pair. The value label is stored through the reference into the
  // caller's member, while the caption is returned for rows that are hidden as a whole, such as
  // the quota and the block.
  auto AddRow = [&](int Row, const char* Caption, const char* Name, QLabel*& Value) {
    auto* Label = new QLabel(Caption, pControls);
    Header->addWidget(Label, Row, 0);
    Value = new QLabel(pControls);
    Value->setObjectName(Name);
    Header->addWidget(Value, Row, 1);
    return Label;
  };
  Header->addWidget(new QLabel("Объект размещения:", pControls), 0, 0);
  infeHotelId = MakeHotelLinkEdit(pControls, Record);
  Header->addWidget(infeHotelId, 0, 1);
  AddRow(1, "Категория номера:", "cbRoomCategoryId", cbRoomCategoryId);
  lHotelQuotaId = AddRow(2, "Квота:", "cbHotelQuotaId", cbHotelQuotaId);
  lPartnerBlockId = AddRow(3, "Блок:", "cbPartnerBlockId", cbPartnerBlockId);
  AddRow(4, "Проживание с:", "teTimeFrom", teTimeFrom);
  AddRow(5, "по:", "teTimeTill", teTimeTill);
  AddRow(6, "Кол-во суток:", "teDaysCount", teDaysCount);
  AddRow(7, "Количество доступных номеров:", "teAvailibleRoomQuantity", teAvailibleRoomQuantity);
  Header->setColumnStretch(1, 1);
  Main->addWidget(pControls);
  cbRoomCategoryId->setText(Q(Record.RoomCategoryName));
  cbHotelQuotaId->setText(Q(Record.QuotaName));
  cbPartnerBlockId->setText(Q(Record.BlockName));
  // Caption and value are separate widgets, so both have to be switched together.
  lPartnerBlockId->setVisible(BlockBooking());
  cbPartnerBlockId->setVisible(BlockBooking());
  // A moment of 0 means that no hour was given, and the whole day of the record is shown instead.
  teTimeFrom->setText(Q(DateTimeText(Record.BeginDateTime ? Record.BeginDateTime : Record.BeginDate)));
  teTimeTill->setText(Q(DateTimeText(Record.EndDateTime ? Record.EndDateTime : Record.EndDate)));
  // From the moments of arrival and departure: a week from 15:00 to 11:00 is seven days, as its rows'
  // nights; the whole days of arrival and departure would count one more.
  teDaysCount->setText(Q(StayDaysText(Record.BeginDateTime ? Record.BeginDateTime : Record.BeginDate,
                                      Record.EndDateTime ? Record.EndDateTime : Record.EndDate)));
  teAvailibleRoomQuantity->setText(
      Q(AvailableRoomsText(Record.AvailableQuantity, Record.QuantityUnknown, Record.AfterStopSale)));

  Main->addWidget(new QLabel("Стоимость заказа", this));
  // The offers and their places in the common variants views; the dialog keeps their records.
  FVariants = MakeReservationVariantsData(VkcCurrentLanguage());
  FReserveManager = new TvkoAbodeReserveManager(this);
  // A change of the rooms drops the services ordered for the rooms as they were, when the user
  // accepts it; kept, the number typed goes back.
  FReserveManager->OnCanChange = [this](QObject*, bool&) {
    // FRestoringQuantity is set while the dialog writes room numbers itself: no question about
    // services is asked then and the total is not recomputed on every write. Code that sets it
    // therefore calls UpdateTotal once when it has finished. A refusal by the user leaves through
    // EAbort, which cancels the change.
    if (!FRestoringQuantity && !DropServicesOnChange()) throw EAbort();
  };
  FReserveManager->OnChange = [this](QObject*) {
    if (!FRestoringQuantity) UpdateTotal();
  };
  // Both sources outlive the datasets behind them: FillOfferDataSets makes new datasets on every
  // load and points these same sources at them.
  cdsACTOfferDataSource = std::make_unique<TDataSource>();
  dsPlaceSource = std::make_unique<TDataSource>();
  AbodeReservationGrid = new TgarDataGrid(this);
  AbodeReservationGrid->setObjectName("AbodeReservationGrid");
  TgarDataGridLevel* Level = AbodeReservationGrid->AddLevel();
  gvMaster = new TgarGridDBTableView(AbodeReservationGrid);
  gvMaster->setObjectName("gvMaster");
  Level->SetView(gvMaster);
  gvPlace = new TgarGridDBTableView(AbodeReservationGrid);
  gvPlace->setObjectName("gvPlace");
  // The places are a child level, shown beneath the offer they belong to.
  Level->AddChildLevel()->SetView(gvPlace);
  SetupReservationVariantsView(gvMaster);
  SetupReservationVariantsPlaceView(gvPlace);
  {
    // The columns are looked up by name, so this block has to follow SetupReservationVariantsView.
    TgarGridDBDataController* M = gvMaster->DataController();
    // The header names the hotel and the category: the offers are not grouped by them.
    for (const char* Name : {"gvMasterHotelId", "gvMasterRoomTypeId", "gvMasterRoomCategoryId"}) M->GroupBy(M->ColumnByName(Name), -1);
    // The rooms typed stay within what the row offers.
    TgarGridColumn* Rooms = M->ColumnByName(RoomsColumn);
    // Wraps the handler already on the column, kept in Typed, and limits the number before passing
    // it on. In a row whose MaxRoomQuantity is 3, a typed 7 becomes 3 and -2 becomes 0; an empty
    // value goes through unchanged. Replacing the handler without calling Typed would lose what it
    // does with the number.
    Rooms->OnSetUnboundValue = [this, Typed = Rooms->OnSetUnboundValue](TgarGridDBDataController* C, int R, const Variant& V) {
      Variant Value = V;
      if (!VarIsEmptyValue(V) && VarToIntDef(V, 0) > MaxRoomQuantity(R)) Value = Variant(MaxRoomQuantity(R));
      if (!VarIsEmptyValue(V) && VarToIntDef(V, 0) < 0) Value = Variant(int32_t(0));
      Typed(C, R, Value);
    };
  }
  // Without tracking, Qt reports moves only while a button is held, and the price-change hint must
  // react to plain hovering. The cells' mouse events arrive at the viewport, hence the filter on
  // it and not on the view.
  gvMaster->setMouseTracking(true);
  gvMaster->viewport()->setMouseTracking(true);
  gvMaster->viewport()->installEventFilter(this);
  AbodeReservationGrid->setMinimumHeight(140);
  Main->addWidget(AbodeReservationGrid, 1);
  // Offers is still empty: this gives the views datasets with the right fields to bind to before
  // the first search.
  FillOfferDataSets();

  lTourists = new QLabel("Туристы", this);
  Main->addWidget(lTourists);
  gvTourists = new TvkoReservationTouristGrid({TvkoReservationTouristGrid::tcName, TvkoReservationTouristGrid::tcAge}, this);
  // Until a book supplies its tourists, the rows stand for the search's adults and children's
  // ages.
  gvTourists->SetAnonymousTourists(Record.Adults, Record.ChildAges);
  // The offers take the room the dialog has to spare.
  gvTourists->setMaximumHeight(130);
  Main->addWidget(gvTourists);

  lTotal = new QLabel(this);
  lTotal->setObjectName("lTotal");
  Main->addWidget(lTotal);
  auto* Footer = new QHBoxLayout();
  iIcon = new QLabel(this);
  iIcon->setObjectName("iIcon");
  iIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  iIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  iIcon->hide();
  Footer->addWidget(iIcon, 0, Qt::AlignTop);
  lFooter = new QLabel(this);
  lFooter->setObjectName("lFooter");
  lFooter->setWordWrap(true);
  // The icon and the text stay hidden until LoadFooter has read the hotel set.
  lFooter->hide();
  Footer->addWidget(lFooter, 1);
  bTourists = new QPushButton("Туристы...", this);
  bTourists->setObjectName("bTourists");
  // Shown by SetBookTouristListEdit once there is a book's tourist list to edit.
  bTourists->hide();
  Footer->addWidget(bTourists, 0, Qt::AlignTop | Qt::AlignRight);
  Main->addLayout(Footer);
  vkcPromoActionPrecisePriceBox = new TvkcPromoActionPrecisePriceBox(this);
  auto* PromoRow = new QHBoxLayout();
  PromoRow->addWidget(vkcPromoActionPrecisePriceBox);
  // The schedule and the annulment conditions of the chosen rooms are links after the prices'.
  auto Link = [this](const char* Name, const char* Text) {
    // The label needs an anchor in rich text: linkActivated is emitted for a clicked anchor, not
    // for a click on plain text. The "#" target is never followed, the handlers connected below do
    // the work.
    auto* L = new QLabel(QString("<a href=\"#\">%1</a>").arg(QString::fromUtf8(Text)), this);
    L->setObjectName(Name);
    L->setTextFormat(Qt::RichText);
    L->setCursor(Qt::PointingHandCursor);
    return L;
  };
  lLabel = Link("lLabel", "График платежей");
  lLabel2 = Link("lLabel2", "Условия аннуляции");
  PromoRow->addSpacing(8);
  PromoRow->addWidget(lLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
  PromoRow->addSpacing(8);
  PromoRow->addWidget(lLabel2, 0, Qt::AlignLeft | Qt::AlignVCenter);
  PromoRow->addStretch();
  Main->addLayout(PromoRow);
  SetupPromoBox();
  ApplyAgencyEdition(GetApplicationEnvironmentKind() == 1);
  auto* Buttons = new QHBoxLayout();
  bShowAdditionalServices = new QPushButton("Заказ услуг, трансферов...", this);
  bShowAdditionalServices->setObjectName("bShowAdditionalServices");
  Buttons->addWidget(bShowAdditionalServices);
  Buttons->addStretch();
  bOK = new QPushButton("Забронировать", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Закрыть", this);
  bCancel->setObjectName("bCancel");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  Main->addLayout(Buttons);
  bOK->setDefault(true);
  // The dialog is accepted only when Book reports success; a refused booking leaves it open with
  // the choice as it was.
  connect(bOK, &QPushButton::clicked, this, [this] {
    try {
      if (Book()) accept();
    } catch (...) {
      // An exception may come from any stage of the booking, so the flag is set again here. The
      // next close is then refused once, see reject.
      CanClose = false;
      ShowExceptionMessage(std::current_exception());
    }
  });
  connect(bTourists, &QPushButton::clicked, this, [this] {
    try {
      // EAbort is a silent cancel and shows no message; other exceptions are shown to the user.
      EditBookTourists();
    } catch (const EAbort&) {
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  connect(bShowAdditionalServices, &QPushButton::clicked, this, [this] {
    try {
      ChooseServices();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  connect(lLabel, &QLabel::linkActivated, this, [this] {
    try {
      ShowPaymentSchedule();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  connect(lLabel2, &QLabel::linkActivated, this, [this] {
    try {
      ShowAvoidConditions();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  // Esc and "Закрыть" are the same: reject.
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(1120, 600);
}

// Decides which of three states the promo box has: hidden for a request's order or a subagency,
// shown but locked for a block, or working with its handlers set. PromoInForce is filled before
// the choice, so a hidden box still leaves the caller's action in force for the search.
void TvkoAbodeReservationDialog::SetupPromoBox() {
  TvkcPromoActionPrecisePriceBox* Box = vkcPromoActionPrecisePriceBox;
  // The action the offers were found within (the caller's, else the board search's) is in force.
  PromoInForce = FRecord.PromoVerification;
  if (PromoInForce.PromoActionId == 0 && !VarIsEmptyValue(FBox.BoardParams().PromoActionId))
    PromoInForce.PromoActionId = VarToIntOrZero(FBox.BoardParams().PromoActionId);
  // A request's order is booked at the request's prices.
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  // Either condition is enough to hide the box. Later checks ask isHidden and treat a hidden box
  // as having nothing to verify.
  if (FRecord.ByOffers || (Env && !VarIsEmptyValue(Env->GetSubagencyId()))) {
    Box->hide();
    return;
  }
  Box->Setup(2, [this](TvkcPromoActionFilter& F) { PromoFilterValues(F); });
  // A block's rooms are priced by the block: its action is shown as given and not priced again.
  if (BlockBooking()) {
    // With no action in force neither the offers' search nor the reservation document names one,
    // while the box may go on showing it.
    ClearPromoActionMemberVerificationInfo(PromoInForce);
    Box->SetEditorsReadOnly(true);
    Box->lPresizePrice->hide();
    return;
  }
  // The member data is handed over with the action, so a member already verified by the caller
  // need not be asked for again.
  if (PromoInForce.PromoActionId != 0) {
    Box->SetPromoActionId(Variant(PromoInForce.PromoActionId));
    Box->MemberVerificationInfo = PromoInForce;
    Box->UpdateEditorView();
  }
  Box->OnPromoActionChanged = [this](TvkcPromoActionBox* B) {
    // Another action's member is not the one checked.
    if (VarToIntOrZero(B->GetPromoActionId()) != PromoInForce.PromoActionId) PromoInForce.VerificationCode.clear();
  };
  Box->OnPrecisePrice = [this](TvkcPromoActionPrecisePriceBox*) {
    try {
      PrecisePrices();
    } catch (const EAbort&) {
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  };
}

// A record with a block id books from that block. This one test decides about the block row in the
// header and the locked promo box.
bool TvkoAbodeReservationDialog::BlockBooking() const { return !VarIsEmptyValue(FRecord.BlockId); }

// The quota's name is shown outside the agency edition only. The record keeps the quota either
// way, so the offers are filtered by it in both editions.
void TvkoAbodeReservationDialog::ApplyAgencyEdition(bool IsAgency) {
  lHotelQuotaId->setVisible(!IsAgency);
  cbHotelQuotaId->setVisible(!IsAgency);
}

// Fills what the promo box narrows its actions by: the customer from the board, the tour and stay
// from the record. It is called through the box's callback, so it reads the values as they are at
// that moment.
void TvkoAbodeReservationDialog::PromoFilterValues(TvkcPromoActionFilter& F) {
  TvkoAbodeReservationLoadBoxParams& P = FBox.BoardParams();
  F.OrgId = P.CustomerOrgId;
  // An unknown buyer leaves the client type as the filter had it, instead of filtering by a wrong
  // one.
  if (const uint8_t Kind = BuyerKind(); Kind != ckNone) CustomerKindToClientType(Kind, F.ClientType);
  F.TourId = FRecord.TourId;
  const int32_t AbodeService = 1;
  // The service types travel as the raw bytes of an int32 array, here with the single element 1.
  F.ServiceTypeIds = BufferToVarByteArray(&AbodeService, sizeof AbodeService);
  F.BeginDate = Variant(TDateTime(FRecord.BeginDate));
  F.EndDate = Variant(TDateTime(FRecord.EndDateTime ? FRecord.EndDateTime : FRecord.EndDate));
  F.IsRemoteOrder = Variant(false);
  // The day is taken in UTC and cut to midnight, so the filter compares whole days.
  F.Today = Variant(TDateTime(std::floor(double(NowUTC()))));
}

// Goes through the kind even when the board already gave a type, so both origins of BuyerKind end
// in the same numbering. Reserve sends this value with the booking.
int32_t TvkoAbodeReservationDialog::GetCustomerType() { return CustomerKindToCustomerType(BuyerKind()); }

// The record's own kind wins; the board's value is the fallback and has to be converted first.
uint8_t TvkoAbodeReservationDialog::BuyerKind() {
  // The search carries the customer type, not the kind.
  return FRecord.Customer.Kind != ckNone ? FRecord.Customer.Kind : CustomerTypeToCustomerKind(FBox.BoardParams().CustomerKind);
}

// Takes the book's tourist list and shows the button for it. A null list takes both away again.
void TvkoAbodeReservationDialog::SetBookTouristListEdit(std::shared_ptr<IvkoOrderBookTouristListEdit> Edit) {
  FBookTourists = std::move(Edit);
  bTourists->setVisible(FBookTourists != nullptr);
}

// Services were ordered for the tourists as they are, so they have to be dropped before the list
// may change. False means no list, services kept by the user, or whatever the tourists' dialog
// answered.
bool TvkoAbodeReservationDialog::EditBookTourists() {
  if (!FBookTourists || !DropServicesOnChange()) return false;
  return ShowOrderBookTouristsDialog(FBookTourists, false, this);
}

// Makes sure the action has the member data it requires and asks for it when it is incomplete.
// True means that pricing or booking may go on, including when nothing needs verifying; false
// stops the caller. A successful answer is written to the box and to PromoInForce, so the next
// call with the same action passes without asking.
bool TvkoAbodeReservationDialog::CheckPromoMember(bool ForPricing) {
  TvkcPromoActionPrecisePriceBox* Box = vkcPromoActionPrecisePriceBox;
  // isHidden tells whether the box itself was hidden; isVisible would also be false while the
  // dialog is not shown yet.
  if (Box->isHidden() || !Box->NeedsMemberVerification()) return true;
  const int32_t Action = VarToIntOrZero(Box->GetPromoActionId());
  // A booking names the action its prices are of; one chosen since is checked when it is priced.
  if (!ForPricing && Action != PromoInForce.PromoActionId) return true;
  const bool NeedsCode = PromoActionNeedsCode(TvkcPromoActionBox::PromoActionValues(Variant(Action))[0]);
  const TvkcPromoActionMemberVerificationInfo& Had = PromoInForce;
  // Data counts as complete when it is for this same action, names a member and, where the action
  // needs one, a code.
  if (Had.PromoActionId == Action && !Had.MemberId.empty() && (!NeedsCode || !Had.VerificationCode.empty())) return true;
  TvkcPromoActionMemberVerificationInfo Info = Box->GetMemberVerificationInfo(), Given;
  // VerifyMember, when set, answers in place of the verification dialog.
  const bool Done = VerifyMember ? VerifyMember(Info, Given) : ShowMemberVerificationDialog(Info, Variant::Null(), Given, this);
  // A confirmed but incomplete answer is a refusal too, otherwise the prices would be asked for
  // with data already known to be insufficient.
  if (!Done || Given.MemberId.empty() || (NeedsCode && Given.VerificationCode.empty())) return false;
  // The answer is stamped with the action it was given for, since later comparisons go by that id.
  Given.PromoActionId = Action;
  Box->MemberVerificationInfo = Given;
  PromoInForce = Given;
  return true;
}

// Prices the stay again within the action now chosen in the box. The order matters: the member is
// verified and the services are given up before anything changes, so a refusal at either step
// leaves offers and prices as they were.
bool TvkoAbodeReservationDialog::PrecisePrices() {
  if (!FStaySearched) return false;
  if (!CheckPromoMember(true)) return false;
  if (!DropServicesOnChange()) return false;
  // The prices shown so far are what the new ones are compared with.
  SetSearchPrices(Offers, PriceTime ? PriceTime : double(NowUTC()));
  TvkcPromoActionPrecisePriceBox* Box = vkcPromoActionPrecisePriceBox;
  const int32_t Action = Box->isHidden() ? 0 : VarToIntOrZero(Box->GetPromoActionId());
  if (Action != PromoInForce.PromoActionId) {
    // The old member's data belongs to the old action and must not travel with the new one. The
    // line below then brings in the data verified for the new action, if the box has any.
    ClearPromoActionMemberVerificationInfo(PromoInForce);
    PromoInForce.PromoActionId = Action;
  }
  if (Action != 0 && Box->MemberVerificationInfo.PromoActionId == Action) PromoInForce = Box->MemberVerificationInfo;
  // The search parameters need no change beyond PromoInForce, which LoadOffers applies itself. The
  // rooms chosen so far are not carried over.
  RepriceOffers([](TvkoAbodeReservationLoadBoxParams&) {}, false);
  PriceTime = double(NowUTC());
  return true;
}

// False tells the caller that the action did not hold. The offers have then been loaded again
// without an action, if one was in force, so the prices on screen no longer belong to it.
bool TvkoAbodeReservationDialog::ValidatePromoAction() {
  TvkcPromoActionPrecisePriceBox* Box = vkcPromoActionPrecisePriceBox;
  if (Box->isHidden() || Box->ValidatePromoAction()) return true;
  // The offers were priced within the action: they are priced again without it.
  if (PromoInForce.PromoActionId != 0) {
    ClearPromoActionMemberVerificationInfo(PromoInForce);
    RepriceOffers([](TvkoAbodeReservationLoadBoxParams&) {});
  }
  return false;
}

// Runs the dialog over offers already loaded. In view mode the record is not checked, as the
// offers were picked elsewhere and are booked as they stand. Run, when given, takes the place of
// the modal loop and its result is read the same way.
bool TvkoAbodeReservationDialog::Execute(IvkoMultiReservationMaker* TouristCountSource, bool ViewMode, const TRun& Run) {
  FViewMode = ViewMode;
  FTouristCountSource = TouristCountSource;
  if (!ViewMode) CheckReservationRecord(FRecord);
  if (ViewMode || FRecord.ByOffers) ApplyOffersMode();
  return (Run ? Run(*this) : exec()) == QDialog::Accepted;
}

// Opens the dialog for a request's order. The provider and ByOffers are set first because
// LoadOffers, SetupPromoBox-independent modes and Book all branch on them, and the offers are
// loaded before the request's rooms can be put on their rows.
bool TvkoAbodeReservationDialog::ExecuteMulti(IvkoAvailabilityRequestProvider& Provider, const TvkoAvailabilityRequestBlock& Block,
                                             const TRun& Run) {
  FRequestProvider = &Provider;
  FRequest = Block;
  FRecord.ByOffers = true;
  CheckReservationRecord(FRecord);
  LoadOffers();
  // The request's rooms are the rooms chosen: each on an offer of its quota and room placing.
  for (const int32_t Placing : FRequest.RoomPlacings)
    for (int Row = 0; Row < OfferCount(); ++Row) {
      const TvkoOfferRow& O = Offers[size_t(Row)];
      // A request without a quota (0) accepts the row of any quota, but the room placing has to
      // agree. A placing no row offers adds no room.
      if (O.RoomPlacingId != Placing || (FRequest.HotelQuotaId != 0 && O.HotelQuotaId != FRequest.HotelQuotaId)) continue;
      // The rooms come from the request and not from the user, so the change handlers stay quiet;
      // the total follows once after the loop.
      FRestoringQuantity = true;
      SetRoomQuantity(Row, RoomQuantity(Row) + 1);
      FRestoringQuantity = false;
      break;
    }
  UpdateTotal();
  ApplyOffersMode();
  return (Run ? Run(*this) : exec()) == QDialog::Accepted;
}

// Turns the dialog into a view of given offers: no header, and the rooms column cannot be edited.
// A request's order loses more, its services, promo action and available quantities, since it is
// booked as the request has it.
void TvkoAbodeReservationDialog::ApplyOffersMode() {
  pControls->hide();
  if (TgarGridColumn* Rooms = MasterColumn(RoomsColumn)) Rooms->Editing = false;
  if (FRecord.ByOffers) {
    bShowAdditionalServices->hide();
    vkcPromoActionPrecisePriceBox->hide();
    if (TgarGridColumn* Quantity = MasterColumn("gvMasterAvailQuantity")) gvMaster->SetColumnVisible(Quantity, false);
  }
}

// Searches the stay, keeps the offers that match the record and hands them to the overload that
// shows them. An exception from the search leaves the offers shown before untouched.
void TvkoAbodeReservationDialog::LoadOffers() {
  std::vector<TvkoOfferRow> Found;
  if (FRequestProvider) {
    // The request's customer's prices for the order's tourists.
    Found = FRequestProvider->LoadOffers(FRecord.BeginDate, FRecord.EndDate);
  } else {
    TvkoAbodeReservationLoadBoxParams& P = FBox.BoardParams();
    // Keep puts the board's parameters back when this block is left, also by an exception, so the
    // changes below hold for this one search.
    TpulRestoreValue<TvkoAbodeReservationLoadBoxParams> Keep(P);
    // Runs before the promo action is set, so the action in force has the last word.
    AdjustOfferSearch(P);
    // The stay is searched within the promo action in force.
    P.PromoActionId = PromoInForce.PromoActionId ? Variant(PromoInForce.PromoActionId) : Variant::Null();
    // A block's rooms are booked as the block's: its offers name it.
    Found = FBox.SearchOffersForStay(FRecord.BeginDate, FRecord.EndDate, FRecord.HotelId, FRecord.BlockId);
  }
  std::vector<TvkoOfferRow> Rows;
  for (TvkoOfferRow& R : Found) {
    // Each filter applies only when the record names a value: with no quota in the record, offers
    // of every quota stay. An offer has to pass all three.
    if (!VarIsEmptyValue(FRecord.RoomCategoryId) && R.RoomCategoryId != VarToIntOrZero(FRecord.RoomCategoryId)) continue;
    if (!VarIsEmptyValue(FRecord.HotelQuotaId) && R.HotelQuotaId != VarToIntOrZero(FRecord.HotelQuotaId)) continue;
    if (!VarIsEmptyValue(FRecord.HotelVisitTimetableId) &&
        R.HotelVisitTimetableId != VarToIntOrZero(FRecord.HotelVisitTimetableId))
      continue;
    Rows.push_back(std::move(R));
  }
  LoadOffers(std::move(Rows));
  // Set only after a search that succeeded. PrecisePrices and RepriceOffers do nothing until then,
  // as there would be no stay search to repeat.
  FStaySearched = true;
  LoadFooter();
}

// Changes the moments of the stay in the record and in the header. The offers' rows take the new
// hours when the datasets are filled next, so call it before loading offers.
void TvkoAbodeReservationDialog::SetStayDateTimes(double Begin, double End) {
  FRecord.BeginDateTime = Begin, FRecord.EndDateTime = End;
  teTimeFrom->setText(Q(DateTimeText(Begin)));
  teTimeTill->setText(Q(DateTimeText(End)));
  teDaysCount->setText(Q(StayDaysText(Begin, End)));
}

// Looks for the dialog's data up the chain of parent widgets. The nearest owner that can make it
// wins; one that answers null is passed over and the search goes on upwards. After this call
// DlgData is set, with empty data if no owner had any.
void TvkoAbodeReservationDialog::RecreateDlgData() {
  DlgData.reset();
  for (QWidget* W = parentWidget(); W && !DlgData; W = W->parentWidget()) {
    if (auto* Tools = dynamic_cast<IvkoAbodeOrderEditBoxTools*>(W)) {
      DlgData = Tools->CreateAbodeReservationDlgData(FRecord);
    } else if (auto* Provider = dynamic_cast<IvkoAbodeReservationDataProvider*>(W)) {
      // The order box fills the structure with the offers of its hotel set for the stay.
      auto Data = std::make_unique<TvkoAbodeReservationDlgData>();
      TvkoAbodeReservationDataRecord Stay;
      Stay.HotelSetId = OffersHotelSetId(), Stay.RoomCategoryId = FRecord.RoomCategoryId;
      Stay.BeginDate = FRecord.BeginDate, Stay.EndDate = FRecord.EndDate;
      try {
        // The provider's answer, a packet for the whole stay or not, is stored as 1 or 0;
        // LoadFooter replaces it with what it reads from the set itself.
        Data->PackageForWholeStay = Provider->BuildReservationDialogData(Stay, *Data->Structure, nullptr, nullptr) ? 1 : 0;
      } catch (const std::exception&) {
        // A set that cannot be read leaves the dialog without the set's offers.
        Data = std::make_unique<TvkoAbodeReservationDlgData>();
      }
      DlgData = std::move(Data);
    }
  }
  if (!DlgData) DlgData = std::make_unique<TvkoAbodeReservationDlgData>();
  TvkoCalcPriceCurrencyIdInfo Currency;
  Currency.CurrencyId = FBox.BoardParams().CurrencyId, Currency.ExchangeRuleId = FBox.BoardParams().ExchangeRuleId;
  // Prepared last, so owners' data and the empty fallback get the same time and the board's
  // currency and exchange rule.
  DlgData->Prepare(this, double(NowUTC()), Currency);
}

// Fills the footer from the hotel set's conditions for the stay. RecreateDlgData comes first
// because the packet flag is written into DlgData below.
void TvkoAbodeReservationDialog::LoadFooter() {
  RecreateDlgData();
  std::string Text;
  bool WholeStayPacket = false;
  // A record without a set gives no text and no packet warning, so icon and label are both hidden.
  if (!VarIsEmptyValue(FRecord.HotelSetId)) {
    TvkcHotelSetLoad Set([this](TgarClientDataSet& D) { FBox.ConnectLikeBoard(D); });
    try {
      if (Set.LoadHotelSet(FRecord.HotelSetId, FRecord.BeginDate, FRecord.EndDate)) {
        const Variant Special = Set.SpecConditions();
        // The set's conditions in force during the stay ask for a packet period.
        WholeStayPacket = Set.Options().AnyPacketNecessary(FRecord.BeginDate, FRecord.EndDate);
        Text = ReservationFooterText(Set.GetInitialAge(), Set.GetNoSeatAge(), WholeStayPacket,
                                     VarIsEmptyValue(Special) ? std::string() : WideToUtf8(GetMLText(Special, VkcCurrentLanguage())));
      }
    } catch (const std::exception&) {
      // The footer only informs: a set that cannot be read leaves it out.
      Text.clear();
      WholeStayPacket = false;
    }
  }
  // The set's answer is the dialog data's; the warning sign goes with the packet warning only
  // (without it the text stands at the left).
  DlgData->PackageForWholeStay = WholeStayPacket ? 1 : 0;
  // Icon and text are independent: special conditions alone show the text without the sign.
  iIcon->setVisible(DlgData->PackageForWholeStay != 0);
  // The parts' line break "\n\r" shows as one.
  lFooter->setText(Q(Text).replace("\n\r", "\n"));
  lFooter->setVisible(!Text.empty());
}

// Finds the offer that continues a chosen one after a new search. The full list is tried for the
// same reservation line first, so that a looser match earlier in the list cannot take the place of
// an exact one further down. The second pass compares quota, block, placing, category and
// timetable; -1 means that neither found anything.
int32_t FindRepricedOffer(const TvkoOfferRow& Chosen, const std::vector<TvkoOfferRow>& Offers) {
  for (size_t I = 0; I < Offers.size(); ++I)
    if (Offers[I].ReservationLine == Chosen.ReservationLine) return int32_t(I);
  for (size_t I = 0; I < Offers.size(); ++I) {
    const TvkoOfferRow& O = Offers[I];
    if (O.HotelQuotaId == Chosen.HotelQuotaId && O.BlockId == Chosen.BlockId && O.RoomPlacingId == Chosen.RoomPlacingId &&
        O.RoomCategoryId == Chosen.RoomCategoryId && O.HotelVisitTimetableId == Chosen.HotelVisitTimetableId)
      return int32_t(I);
  }
  return -1;
}

// Repeats the search with parameters changed by Adjust for this one time and, if KeepRooms, puts
// the chosen rooms back on their offers. False means that no stay was searched yet. It may throw
// after a successful search, when a chosen offer no longer exists.
bool TvkoAbodeReservationDialog::RepriceOffers(const std::function<void(TvkoAbodeReservationLoadBoxParams&)>& Adjust,
                                               bool KeepRooms) {
  if (!FStaySearched) return false;
  // The offers are copied, not pointed to, because LoadOffers replaces the vector they live in.
  std::vector<std::pair<TvkoOfferRow, int32_t>> Chosen;
  for (int Row = 0; KeepRooms && Row < OfferCount(); ++Row)
    if (const int32_t N = RoomQuantity(Row); N > 0) Chosen.emplace_back(Offers[size_t(Row)], N);
  TvkoAbodeReservationLoadBoxParams& P = FBox.BoardParams();
  // A second copy beside the one LoadOffers makes: Adjust changes the parameters before that call,
  // so they have to be put back here, on success and on failure.
  const TvkoAbodeReservationLoadBoxParams Kept = P;
  try {
    Adjust(P);
    LoadOffers();
  } catch (...) {
    P = Kept;
    throw;
  }
  P = Kept;
  // The rooms chosen go back to their offers (the services chosen for them stay); an offer no
  // longer found is told, not dropped unseen.
  std::vector<int32_t> Rooms(Offers.size(), 0);
  bool Gone = false;
  for (const auto& [Offer, N] : Chosen) {
    const int32_t Row = FindRepricedOffer(Offer, Offers);
    if (Row < 0) Gone = true;
    else Rooms[size_t(Row)] += N;
  }
  // The services stay with rooms that only return to their place, so the question about dropping
  // them must not appear.
  FRestoringQuantity = true;
  for (size_t Row = 0; Row < Rooms.size(); ++Row)
    if (Rooms[Row] > 0) SetRoomQuantity(int32_t(Row), Rooms[Row]);
  FRestoringQuantity = false;
  UpdateTotal();
  // Thrown last, when the parameters, the remaining rooms and the total are consistent again; the
  // user sees the message over a usable dialog.
  if (Gone) throw Exception(ChosenOfferGoneText);
  return true;
}

// Replaces the shown offers and everything tied to their row numbers. The hint goes first, since
// HintRow is an index into the offers about to disappear.
void TvkoAbodeReservationDialog::LoadOffers(std::vector<TvkoOfferRow> Rows) {
  HideHint();
  // The rooms chosen among the offers that go, and their lines, go with them.
  {
    // The old rows' choice must be cleared while Offers still holds them. The flag keeps this from
    // asking the user to give up services, which may survive a repricing.
    TpulRestoreValue Restore(FRestoringQuantity, true);
    TgarGridDBDataController* M = gvMaster->DataController();
    FReserveManager->ClearAllInfo()->Setup(M, M->IndexOfColumn(MasterColumn(RoomsColumn)));
    FReserveManager->ClearAllInfo()->Execute();
    FReserveManager->Clear();
  }
  Offers = std::move(Rows);
  FillOfferDataSets();
  // The search-time price after the cost; the column shows only when a price changed.
  TgarGridDBDataController* M = gvMaster->DataController();
  // The old prices are matched by reservation line, not by row, as the new search may order the
  // offers differently.
  TgarGridColumn* Old = MasterColumn(SearchPriceColumn);
  bool ChangedPrices = false;
  for (size_t I = 0; I < Offers.size(); ++I) {
    const TvkoOfferRow& O = Offers[I];
    const Variant Found = SearchPrices.GetCost(Variant(O.ReservationLine));
    // An offer without an earlier price, without a price now, or with the same amount leaves its
    // cell empty. The column appears as soon as one row differs.
    if (VarIsEmptyValue(Found) || VarIsEmptyValue(O.Cost) || Found.AsCurrency() == O.Cost.AsCurrency()) continue;
    if (Old->OnSetUnboundValue) Old->OnSetUnboundValue(M, int(I), Found);
    ChangedPrices = true;
  }
  gvMaster->SetColumnVisible(Old, ChangedPrices);
  // A stay outside a tour names none; the columns take their texts' widths.
  gvMaster->SetColumnVisible(MasterColumn("gvMasterTourId"), !VarIsEmptyValue(FRecord.TourId));
  try {
    gvMaster->FitColumnsToTexts();
  } catch (const std::exception&) {
    // Only the widths: a text its lookups cannot tell yet keeps the columns as they were.
  }
  // One offer: one room of it to start with.
  if (Offers.size() == 1) {
    // A starting choice made by the dialog, not by the user, so it passes without questions. With
    // two or more offers no row is chosen beforehand.
    TpulRestoreValue Restore(FRestoringQuantity, true);
    SetRoomQuantity(0, 1);
  }
  // The actions offered are those of the offer's hotel, contract and quota.
  if (const TvkoOfferRow* O = CurrentOffer()) {
    auto Id = [](int32_t V) { return V ? Variant(V) : Variant::Null(); };
    vkcPromoActionPrecisePriceBox->SetPromoActionFilter(Id(O->HotelId), Id(O->HotelContractId), Variant(false), Variant::Null(),
                                                        Id(O->HotelQuotaId), Variant::Null());
  }
  UpdateTotal();
}

// Rebuilds the datasets behind the grid from Offers. The views are detached first and attached
// again at the end, so they never read a dataset that is half filled or already replaced.
void TvkoAbodeReservationDialog::FillOfferDataSets() {
  gvPlace->DataController()->SetDataSource(nullptr);
  gvMaster->DataController()->SetDataSource(nullptr);
  ClearReservationVariantsData(*FVariants);
  auto Offers_ = std::make_unique<TpulClientDataSet>();
  TFieldDefs& D = Offers_->FieldDefs();
  for (const char* F : {"Id", "ACTOfferId", "TourId", "TourPointId", "HotelId", "RoomTypeId", "RoomCategoryId", "RoomPlacingId",
                        "OrderAmount", "Status", "CurrencyId", "Quantity", "WithinPromoAction", "HotelQuotaId", "BlockId",
                        "HotelContractId", "HotelSetId"})
    D.Add(F, ftInteger);
  for (const char* F : {"BeginDate", "EndDate", "BeginDateExact", "EndDateExact"}) D.Add(F, ftDateTime);
  D.Add("Cost", ftCurrency);
  for (const char* F : {"StopSaleConfirm", "OnArrivalPayment", "Confirm"}) D.Add(F, ftBoolean);
  D.Add("HotelQuotaShortName", ftString, 255);
  D.Add("ReservationLine", ftString, 255);
  // Offers nest their places, and the places their packets of services, three levels in one
  // dataset. Further down each place is also written to the flat Places dataset, which the place
  // view reads.
  TFieldDef& P = D.Add("vkc_ACTOfferPlace", ftDataSet);
  P.ChildDefs().Add("Id", ftLargeint);
  P.ChildDefs().Add("TouristTypeId", ftInteger);
  P.ChildDefs().Add("IsAdditional", ftBoolean);
  P.ChildDefs().Add("Quantity", ftInteger);
  P.ChildDefs().Add("AverageCost", ftCurrency);
  P.ChildDefs().Add("PricePerRoom", ftBoolean);
  TFieldDef& K = P.ChildDefs().Add("vkc_ACTOfferPacket", ftDataSet);
  K.ChildDefs().Add("Id", ftLargeint);
  K.ChildDefs().Add("AbodePacketId", ftInteger);
  K.ChildDefs().Add("BeginDate", ftDateTime);
  K.ChildDefs().Add("EndDate", ftDateTime);
  K.ChildDefs().Add("BeginDateInt", ftInteger);
  K.ChildDefs().Add("OrderAmount", ftInteger);
  Offers_->CreateDataSet();
  auto Places = std::make_unique<TpulClientDataSet>();
  for (const char* F : {"Id", "tOfferId"}) Places->FieldDefs().Add(F, ftLargeint);
  Places->FieldDefs().Add("IsAdditional", ftBoolean);
  Places->FieldDefs().Add("TouristTypeId", ftInteger);
  Places->FieldDefs().Add("Quantity", ftInteger);
  Places->FieldDefs().Add("CurrencyId", ftInteger);
  Places->FieldDefs().Add("AverageCost", ftCurrency);
  Places->FieldDefs().Add("PricePerRoom", ftBoolean);
  Places->FieldDefs().Add("ExactPrice", ftBoolean);
  Places->CreateDataSet();
  auto IdOrNull = [](int32_t V) { return V ? Variant(V) : Variant::Null(); };
  const double Begin = FRecord.BeginDateTime ? FRecord.BeginDateTime : FRecord.BeginDate;
  const double End = FRecord.EndDateTime ? FRecord.EndDateTime : FRecord.EndDate;
  {
    // The block ends the life of S before its dataset is merged and handed over.
    TvkoAbodeOrderStructure S(Offers_.get());
    for (size_t I = 0; I < Offers.size(); ++I) {
      const TvkoOfferRow& O = Offers[I];
      // The views' key is the row's number: the offers a dialog is given need not have ids.
      const int32_t Key = int32_t(I) + 1;
      // The views' statuses: 1 priced, 2 no price, 5 no exchange rate, 11 to be confirmed.
      const int32_t Status = O.PriceStatus == 0 ? (VarIsEmptyValue(O.Cost) ? 2 : 1) : O.PriceStatus > 10 ? 11 : O.PriceStatus;
      // An offer without dates of its own takes the record's. When it gives no number of nights
      // either, they are counted between whole days: from 45000.625 to 45007.458 gives 45007 -
      // 45000 = 7.
      const double OfferBegin = O.BeginDate ? O.BeginDate : FRecord.BeginDate, OfferEnd = O.EndDate ? O.EndDate : FRecord.EndDate;
      const std::pair<const char*, Variant> Values[] = {
          {"Id", Variant(Key)},
          {"ACTOfferId", Variant(O.Id)},
          {"TourId", FRecord.TourId},
          {"HotelId", O.HotelId ? Variant(O.HotelId) : FRecord.HotelId},
          {"RoomTypeId", IdOrNull(O.RoomTypeId)},
          {"RoomCategoryId", O.RoomCategoryId ? Variant(O.RoomCategoryId) : FRecord.RoomCategoryId},
          {"RoomPlacingId", IdOrNull(O.RoomPlacingId)},
          {"OrderAmount", Variant(O.Nights ? O.Nights : int32_t(std::floor(OfferEnd) - std::floor(OfferBegin)))},
          {"Status", Variant(Status)},
          {"CurrencyId", IdOrNull(O.CurrencyId)},
          // A line by request has no count of its own.
          {"Quantity", Variant(FRecord.QuantityUnknown || O.Quantity < 0 ? -1 : O.Quantity)},
          {"WithinPromoAction", Variant(int32_t(O.WithinPromoAction ? 1 : 0))},
          {"HotelQuotaId", IdOrNull(O.HotelQuotaId)},
          {"BlockId", FRecord.BlockId},
          {"HotelContractId", IdOrNull(O.HotelContractId)},
          {"HotelSetId", IdOrNull(O.HotelSetId)},
          {"BeginDate", Variant(TDateTime(std::floor(OfferBegin)))},
          {"EndDate", Variant(TDateTime(std::floor(OfferEnd)))},
          {"BeginDateExact", Variant(TDateTime(O.BeginDate ? O.BeginDate : Begin))},
          {"EndDateExact", Variant(TDateTime(O.EndDate ? O.EndDate : End))},
          {"Cost", O.Cost},
          // Rooms booked after the stop sale, or on a line that asks for it, wait for the hotel.
          {"StopSaleConfirm", Variant(FRecord.AfterStopSale || O.StopSaleConfirm || O.Confirm)},
          {"OnArrivalPayment", Variant(O.OnArrivalPayment)},
          {"Confirm", Variant(O.Confirm)},
          {"HotelQuotaShortName", Variant(O.QuotaName.empty() ? FRecord.QuotaName : O.QuotaName)},
          {"ReservationLine", Variant(O.ReservationLine)}};
      Offers_->Append();
      // Empty values of any sort are written as Null, so the fields hold one kind of "nothing".
      for (const auto& [Name, V] : Values) Offers_->FieldByName(Name)->SetValue(VarIsEmptyValue(V) ? Variant::Null() : V);
      Offers_->Post();
      // Place ids are made from the offer's key: offer 3 has places 301, 302 and so on, and the
      // packets of place 301 count from 30100. The ranges of two offers stay apart as long as an
      // offer has no more than 100 places.
      int64_t PlaceId = int64_t(Key) * 100;
      for (const TvkoOfferPlace& Place : O.Places) {
        ++PlaceId;
        // The nested dataset belongs to the offer that is current in Offers_, here the one just
        // posted; moving the cursor in between would attach the places to another offer.
        TDataSet* Nested = S.PlacesDataSet();
        Nested->Append();
        Nested->FieldByName("Id")->SetValue(Variant(PlaceId));
        Nested->FieldByName("TouristTypeId")->SetValue(IdOrNull(Place.TouristTypeId));
        Nested->FieldByName("IsAdditional")->SetValue(Variant(Place.IsAdditional));
        Nested->FieldByName("Quantity")->SetAsInteger(Place.Quantity);
        Nested->FieldByName("AverageCost")->SetValue(VarIsEmptyValue(Place.AverageCost) ? Variant::Null() : Place.AverageCost);
        Nested->FieldByName("PricePerRoom")->SetValue(Variant(false));
        Nested->Post();
        AppendOfferPlacePackets(*S.PacketsDataSet(), Place, PlaceId * 100);
        Places->Append();
        Places->FieldByName("Id")->SetValue(Variant(PlaceId));
        Places->FieldByName("tOfferId")->SetValue(Variant(int64_t(Key)));
        Places->FieldByName("IsAdditional")->SetValue(Variant(Place.IsAdditional));
        Places->FieldByName("TouristTypeId")->SetValue(IdOrNull(Place.TouristTypeId));
        Places->FieldByName("Quantity")->SetAsInteger(Place.Quantity);
        Places->FieldByName("CurrencyId")->SetValue(IdOrNull(O.CurrencyId));
        Places->FieldByName("AverageCost")->SetValue(VarIsEmptyValue(Place.AverageCost) ? Variant::Null() : Place.AverageCost);
        Places->FieldByName("PricePerRoom")->SetValue(Variant(false));
        // A place without an average cost is marked as having no exact price, besides its Null
        // amount.
        Places->FieldByName("ExactPrice")->SetValue(Variant(!VarIsEmptyValue(Place.AverageCost)));
        Places->Post();
      }
    }
  }
  // The appended rows become the datasets' plain content, not changes waiting to be applied.
  Offers_->MergeChangeLog();
  Places->MergeChangeLog();
  Offers_->First();
  // The sources are pointed at the new datasets before the members are overwritten, because the
  // assignments below destroy the old datasets and a source would otherwise hold a dead pointer
  // for a moment.
  cdsACTOfferDataSource->SetDataSet(Offers_.get());
  dsPlaceSource->SetDataSet(Places.get());
  cdsACTOffer = std::move(Offers_);
  dsPlace = std::move(Places);
  gvPlace->DataController()->SetDataSource(dsPlaceSource.get());
  gvMaster->DataController()->SetDataSource(cdsACTOfferDataSource.get());
}

// The limit for a row's typed rooms. By request it is 50 or the rooms left, whichever is more: 3
// gives 50, 70 gives 70. Otherwise it is what is left, 3 for 3, and 1 when the count is 0 or
// negative, so such a row can still be tried with one room. A row outside the offers gives 0.
int32_t TvkoAbodeReservationDialog::MaxRoomQuantity(int32_t Row) const {
  if (Row < 0 || size_t(Row) >= Offers.size()) return 0;
  const TvkoOfferRow& O = Offers[size_t(Row)];
  // Rooms beyond what is left go by request where the line allows it.
  return O.ByRequest ? std::max(O.Quantity, 50) : O.Quantity > 0 ? O.Quantity : 1;
}

TgarGridColumn* TvkoAbodeReservationDialog::MasterColumn(const char* Name) const {
  return gvMaster->DataController()->ColumnByName(Name);
}

// A column the view does not have counts as hidden.
bool TvkoAbodeReservationDialog::IsMasterColumnHidden(const char* Name) const {
  const TgarGridColumn* C = MasterColumn(Name);
  return !C || !C->Visible;
}

// Row is an index into the offers. The text is what the cell displays, so it follows the column's
// formatting and not the raw value.
std::string TvkoAbodeReservationDialog::MasterCellText(int32_t Row, const char* Column) const {
  return gvMaster->DataController()->GetDisplayText(Row, MasterColumn(Column));
}

// The rectangle is in the coordinates of the view's viewport, not of the dialog.
QRect TvkoAbodeReservationDialog::MasterCellRect(int32_t Row, const char* Column) const {
  TgarGridDBDataController* M = gvMaster->DataController();
  return gvMaster->visualRect(M->IndexOfRecord(Row, M->IndexOfColumn(MasterColumn(Column))));
}

TvkoReservationVariantsData* TvkoAbodeReservationDialog::GetReservationVariants() { return FVariants.get(); }
TDataSource* TvkoAbodeReservationDialog::GetOffersDataSource() { return cdsACTOfferDataSource.get(); }
TDataSource* TvkoAbodeReservationDialog::GetOfferPlacesDataSource() { return dsPlaceSource.get(); }
TDataSource* TvkoAbodeReservationDialog::GetOffersData() { return cdsACTOfferDataSource.get(); }

// The defaults are set first, then the currency of the first offer replaces theirs. With no
// offers, or none given, it is Null.
void TvkoAbodeReservationDialog::GetGridInfo(TvkoReservationVariantsGridInfo& Info) {
  InitReservationVariantsGridInfo(Info);
  // Prices show in the offers' currency.
  Info.CurrencyId = Offers.empty() || !Offers.front().CurrencyId ? Variant::Null() : Variant(Offers.front().CurrencyId);
}

// Three origins in order of preference: the view that picked the offers, the request's places
// shared among the chosen rooms, the search's adults and children. The division drops the rest, so
// 5 places in 2 rooms give 2; the test for chosen rooms also keeps it from dividing by zero.
int32_t TvkoAbodeReservationDialog::GetTouristsPerRoom() {
  // The view that picked the offers knows its tourists; a request's order shares its places out.
  if (FTouristCountSource) return FTouristCountSource->GetTouristCount();
  if (FRecord.ByOffers && FRequest.NoPlaceCount > 0 && ChosenRooms() > 0) return FRequest.PlaceCount / ChosenRooms();
  return FRecord.Adults + int32_t(FRecord.ChildAges.size());
}

// Replaces the prices that later ones are compared with, keyed by reservation line. Offers without
// a cost are left out, so no change is ever shown against a missing price. Time is when these
// prices were valid and appears as such in the list of changes.
void TvkoAbodeReservationDialog::SetSearchPrices(const std::vector<TvkoOfferRow>& Found, double Time) {
  SearchPrices.Clear();
  for (const TvkoOfferRow& O : Found)
    if (!VarIsEmptyValue(O.Cost)) SearchPrices.Add(Variant(O.ReservationLine), Variant(O.CurrencyId), O.Cost);
  PriceTime = Time;
}

// ---- the price-change hint ------------------------------------------------------------------------

TvkoCustomDetailsHintWindow::TvkoCustomDetailsHintWindow(QWidget* Parent) : QWidget(Parent, Qt::ToolTip) {
  setObjectName("DetailsHintWindow");
  // Moves must arrive without a pressed button, or the link would not react to hovering.
  setMouseTracking(true);
  // The hint must not take the focus away from the dialog while the user is typing in the grid.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setGeometry(CalcHintRect(geometry()));
}

// Draws the two lines and, on the way, stores where the link was painted, which HitTest uses. The
// link is measured with the underlined font it is drawn in.
void TvkoCustomDetailsHintWindow::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), QColor(0xFF, 0xFF, 0xE1));
  P.setPen(QColor(0x76, 0x76, 0x76));
  P.drawRect(rect().adjusted(0, 0, -1, -1));
  QFont F = font();
  P.setFont(F);
  P.setPen(Qt::black);
  const QFontMetrics M1(F);
  const QString First = "Произошло изменение цены", Link = "Подробнее...";
  P.drawText(QRect(8, 8, width() - 8, M1.height()), Qt::AlignLeft | Qt::AlignTop, First);
  F.setUnderline(true);
  P.setFont(F);
  P.setPen(QColor(0, 0, 0xFF));
  const QFontMetrics M2(F);
  const int H1 = M1.height();
  P.drawText(QRect(8, 8 + H1, width() - 8, M2.height()), Qt::AlignLeft | Qt::AlignTop, Link);
  LinkRect = QRect(QPoint(8, H1 + 8), QPoint(M2.horizontalAdvance(Link) + 7, H1 + M2.height() + 7));
}

// One place decides about hover and click for moves and presses alike. HoverChanged has to come
// before LinkClicked, because the dialog's link action starts only while its LinkHovered is set.
void TvkoCustomDetailsHintWindow::HitTest(const QPoint& Point, bool LeftButtonDown) {
  LastPoint = Point;
  if (LinkRect.isNull()) {
    // Not painted yet: the link's place from the font.
    const QFontMetrics M(font());
    // The same geometry as in paintEvent, with the plain font; the next painting replaces it.
    LinkRect = QRect(QPoint(8, M.height() + 8), QPoint(M.horizontalAdvance("Подробнее...") + 7, 2 * M.height() + 7));
  }
  Hovered = LinkRect.contains(Point);
  setCursor(Hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
  HoverChanged(Hovered);
  if (LeftButtonDown && Hovered) LinkClicked();
}

// A move with the left button held over the link counts as a click too. A click may thus be
// reported more than once; HintLinkAction ignores the repeats, as the first one hides the hint.
void TvkoCustomDetailsHintWindow::mouseMoveEvent(QMouseEvent* E) { HitTest(E->position().toPoint(), E->buttons() & Qt::LeftButton); }

void TvkoCustomDetailsHintWindow::mousePressEvent(QMouseEvent* E) {
  HitTest(E->position().toPoint(), E->button() == Qt::LeftButton);
}

// Without this the dialog would keep LinkHovered after the pointer has left the hint.
void TvkoCustomDetailsHintWindow::leaveEvent(QEvent*) {
  Hovered = false;
  unsetCursor();
  HoverChanged(false);
}

TvkoAbodeDetailsHintWindow::TvkoAbodeDetailsHintWindow(TvkoAbodeReservationDialog& Dialog)
    : TvkoCustomDetailsHintWindow(&Dialog), FDialog(Dialog) {}

TvkoAbodeDetailsHintWindow::~TvkoAbodeDetailsHintWindow() { unsetCursor(); }

// The state is kept in the dialog, where HintLinkAction checks it and HideHint resets it.
void TvkoAbodeDetailsHintWindow::HoverChanged(bool Over) { FDialog.LinkHovered = Over; }

void TvkoAbodeDetailsHintWindow::LinkClicked() {
  // After the click's event: the action hides this window.
  QPointer<TvkoAbodeReservationDialog> D(&FDialog);
  // FDialog is the timer's context object, so the call is dropped if the dialog is destroyed
  // before it runs; the guarded pointer checks the same once more.
  QTimer::singleShot(0, &FDialog, [D] {
    if (D) D->HintLinkAction();
  });
}

// The shared pointer would otherwise go on pointing to a destroyed dialog, and the next dialog to
// show a hint would call into it.
TvkoAbodeReservationDialog::~TvkoAbodeReservationDialog() {
  if (HintDialog() == this) HintDialog() = nullptr;
}

// The hint is a top-level window of its own, so it is hidden explicitly together with the dialog.
void TvkoAbodeReservationDialog::hideEvent(QHideEvent* Event) {
  HideHint();
  QDialog::hideEvent(Event);
}

// One pointer for all dialogs of this class: it names the one whose hint is showing, so that at
// most one hint is on screen. Null when there is none.
TvkoAbodeReservationDialog*& TvkoAbodeReservationDialog::HintDialog() {
  static TvkoAbodeReservationDialog* Dialog = nullptr;
  return Dialog;
}

// Only watches the grid's viewport; the event goes on to the base class in any case, so the grid
// handles the mouse as usual.
bool TvkoAbodeReservationDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == gvMaster->viewport()) {
    if (Event->type() == QEvent::MouseMove) MasterMouseMoved(static_cast<QMouseEvent*>(Event)->position().toPoint());
    else if (Event->type() == QEvent::Leave && HintShown) {
      // Into the hint (it lies over the trigger area) or out of the grid.
      const QPoint P = gvMaster->viewport()->mapFromGlobal(QCursor::pos());
      // The pointer may have left the viewport only because the hint now lies under it. Hiding the
      // hint then would uncover the cell, the cell would show it again, and it would flicker.
      if (!TriggerRect.contains(P) && !(FHint && FHint->geometry().contains(QCursor::pos()))) HideHint();
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

// Shows the hint over a price that differs from the one found in the search, and hides it when the
// pointer leaves the area belonging to it.
void TvkoAbodeReservationDialog::MasterMouseMoved(const QPoint& P) {
  const QModelIndex Cell = gvMaster->indexAt(P);
  TgarGridDBDataController* M = gvMaster->DataController();
  const int Row = Cell.isValid() ? M->RecordIndexOf(Cell) : -1;
  // Outside a valid cell there is no column, so the comparison below cannot take it for a price
  // column.
  const TgarGridColumn* Column = Cell.isValid() && Cell.column() < M->ColumnCount() ? M->Column(Cell.column()) : nullptr;
  const bool OverPrice = Row >= 0 && Row < OfferCount() && (Column == MasterColumn(CostColumn) || Column == MasterColumn(SearchPriceColumn)) &&
                         !M->GetDisplayText(Row, Column).empty();
  if (OverPrice) {
    // Already shown for this row, or the pointer is within the area the hint covers: it stays
    // where it is and does not jump to the row beneath.
    if (HintShown && (Row == HintRow || TriggerRect.contains(P))) return;
    const TvkoOfferRow& O = Offers[size_t(Row)];
    const Variant Found = SearchPrices.GetCost(Variant(O.ReservationLine));
    if (VarIsEmptyValue(O.Cost) || VarIsEmptyValue(Found) || Found.AsCurrency() == O.Cost.AsCurrency()) {
      HideHint();
      return;
    }
    const QRect CellRect = gvMaster->visualRect(Cell);
    // The cell and twice its height above it: a cell from y 100 to 119 gives an area from 60 to
    // 119. Within it the hint is kept.
    TriggerRect = CellRect.adjusted(0, -2 * CellRect.height(), 0, 0);
    if (HintDialog() && HintDialog() != this) HintDialog()->HideHint();
    HintDialog() = this;
    HintRow = Row;
    if (!FHint) FHint = new TvkoAbodeDetailsHintWindow(*this);
    // Its lower left corner at the cell's: the hint covers the cell and the rows above it.
    const QPoint Corner = gvMaster->viewport()->mapToGlobal(CellRect.bottomLeft());
    // bottomLeft is the last pixel row inside the cell, so 1 is added to bring the hint's own last
    // row onto it.
    FHint->move(Corner.x(), Corner.y() - FHint->height() + 1);
    FHint->show();
    FHint->update();
    HintShown = true;
    return;
  }
  if (!HintShown || !TriggerRect.contains(P)) HideHint();
}

// Brings the hint's whole state back to "none". It may be called at any time, also before a hint
// was ever made, and gives up the shared pointer only if this dialog holds it.
void TvkoAbodeReservationDialog::HideHint() {
  if (FHint) {
    FHint->hide();
    FHint->unsetCursor();
  }
  if (HintDialog() == this) HintDialog() = nullptr;
  HintShown = false;
  LinkHovered = false;
  HintRow = -1;
  TriggerRect = QRect();
}

// Opens the list with the one changed price. It runs from a timer after the click, so it checks
// again that the hint is still there.
void TvkoAbodeReservationDialog::HintLinkAction() {
  if (!HintShown || !LinkHovered) return;
  // The row is saved first because HideHint resets it to -1.
  const int Row = HintRow;
  HideHint();
  if (Row < 0 || size_t(Row) >= Offers.size()) return;
  const TvkoOfferRow& O = Offers[size_t(Row)];
  const Variant Found = SearchPrices.GetCost(Variant(O.ReservationLine));
  auto List = std::make_unique<TvkoPriceChangedOrderList>();
  // One room of the offer's category over its stay, described as a hotel order is.
  const Variant Category = O.RoomCategoryId ? Variant(O.RoomCategoryId) : FRecord.RoomCategoryId;
  // The old price carries the time it was found at and the new one the present time. The amounts
  // are for a single room, whatever number is chosen in the row.
  List->Add(std::make_unique<TvkoAbodeOrderPriceChangedItem>(
      Variant(TDateTime(PriceTime)), Variant(TDateTime(double(NowUTC()))), Variant(O.CurrencyId), Found, O.Cost,
      VkcCurrentLanguage(), Category, Variant(TDateTime(O.BeginDate ? O.BeginDate : FRecord.BeginDate)),
      Variant(TDateTime(O.EndDate ? O.EndDate : FRecord.EndDate)), Variant(int32_t(1))));
  if (ShowPriceChanges) ShowPriceChanges(std::move(List));
  else TvkoPriceChangedOrderList::Execute(std::move(List), this);
}

// Writes through the grid's model, so the limits and the change handlers work as for the user. The
// number stored may therefore be lower than the one given; read it back with RoomQuantity. A row
// outside the offers is ignored.
void TvkoAbodeReservationDialog::SetRoomQuantity(int32_t Row, int32_t Quantity) {
  if (Row < 0 || Row >= OfferCount()) return;
  // As typed into the row's cell: its reservation line follows (or the change is refused).
  TgarGridDBDataController* M = gvMaster->DataController();
  M->setData(M->IndexOfRecord(Row, M->IndexOfColumn(MasterColumn(RoomsColumn))), QVariant::fromValue(Variant(Quantity)),
             TgarGridDBDataController::ValueRole);
}

// An empty cell and a row outside the offers both count as 0 rooms.
int32_t TvkoAbodeReservationDialog::RoomQuantity(int32_t Row) const {
  if (Row < 0 || Row >= OfferCount()) return 0;
  return VarToIntDef(gvMaster->DataController()->GetValue(Row, MasterColumn(RoomsColumn)), 0);
}

// One code has a text of its own; any other is told by its number.
std::string TvkoAbodeReservationDialog::ReserveErrorText(int32_t Code) const {
  if (Code == protAbodeReservation::BlockNotForBuyerCode) return protAbodeReservation::BlockNotForBuyerText;
  return "Бронирование отклонено сервером (код " + std::to_string(Code) + ")";
}

void TvkoAbodeReservationDialog::FocusRoomQuantity() {
  // No message: the user is taken to where the rooms are chosen.
  ShowOffersPage();
  gvMaster->setFocus();
  // With offers on the page the cursor goes to the first row's number of rooms, ready for typing.
  if (OfferCount() > 0 && gvMaster->FocusRecord(0)) gvMaster->SetFocusedColumn(MasterColumn(RoomsColumn));
}

// The focused row's offer, or the first one when no row has the focus; null without offers. The
// pointer is into Offers and becomes invalid with the next LoadOffers, so do not keep it.
const TvkoOfferRow* TvkoAbodeReservationDialog::CurrentOffer() const {
  const int Focused = gvMaster->FocusedRecordIndex();
  const int Row = Focused >= 0 ? Focused : 0;
  return size_t(Row) < Offers.size() ? &Offers[size_t(Row)] : nullptr;
}

int32_t TvkoAbodeReservationDialog::ChosenRooms() const {
  int32_t N = 0;
  for (int Row = 0; Row < OfferCount(); ++Row) N += RoomQuantity(Row);
  return N;
}

// Stores the tour and tells whether it really changed, so that a caller can avoid a needless
// search. Two empty values count as equal even if they are empty in different ways. Nothing is
// loaded here.
bool TvkoAbodeReservationDialog::SetTourId(const Variant& TourId) {
  if (VarSameValues(FRecord.TourId, TourId) || (VarIsEmptyValue(FRecord.TourId) && VarIsEmptyValue(TourId))) return false;
  FRecord.TourId = TourId;
  return true;
}

// Asks before giving up the ordered services. True means that the caller may make its change,
// either because there were no services or because they have just been dropped; false means that
// everything has to stay as it is.
bool TvkoAbodeReservationDialog::DropServicesOnChange() {
  if (!Services) return true;
  const std::string Question = "Заказанные услуги будут отменены. Принять изменения?";
  if (!(Confirm ? Confirm(Question) : ConfirmWarning(Question))) return false;
  // Reset before ChoiceChanged, so whoever reacts to it already sees the dialog without services.
  Services.reset();
  ChoiceChanged();
  return true;
}

// Three cases: a known sum, chosen rooms whose sum cannot be told, and no rooms at all, which
// shows zero in the first offer's currency. Rooms in two currencies fall under the second case as
// well, since ChosenCost gives Null for them.
void TvkoAbodeReservationDialog::UpdateTotal() {
  // The chosen rooms' cost as their cells show it; a chosen room without a price leaves it unknown
  // (a sum of the others would pass for the whole).
  Variant CurrencyId;
  const Variant Cost = ChosenCost(CurrencyId);
  std::string Text;
  if (!VarIsEmptyValue(Cost)) Text = TotalMoneyText(Cost, CurrencyId);
  else if (ChosenRooms() > 0) Text = "Цена не найдена";
  else Text = TotalMoneyText(Variant(Currency()), OfferCount() > 0 ? Variant(Offers[0].CurrencyId) : Variant::Null());
  lTotal->setText(Q("Итого: " + Text + ", номеров: " + std::to_string(ChosenRooms())));
  ChoiceChanged();
}

// Collects the tourist profiles that the chosen offers and services require. The order of finding
// is kept, repeated ids are left out, and a text that is empty, malformed or the null id is
// skipped.
std::vector<TGUID> TvkoAbodeReservationDialog::GetProfileClsids() const {
  std::vector<TGUID> Clsids;
  auto Add = [&Clsids](const std::string& Text) {
    TGUID Clsid;
    if (Text.empty() || !TryTextToGUID(Text, Clsid) || Clsid == GUID_NULL) return;
    if (std::find(Clsids.begin(), Clsids.end(), Clsid) == Clsids.end()) Clsids.push_back(Clsid);
  };
  for (int Row = 0; Row < OfferCount(); ++Row)
    if (RoomQuantity(Row) > 0) Add(Offers[size_t(Row)].TouristProfileClsId);
  // The services ordered beside the chosen rooms for their tourists ask for data of their own.
  for (int Row = 0; Row < OfferCount(); ++Row) {
    if (RoomQuantity(Row) <= 0) continue;
    for (const TvkoOfferPlace& Place : Offers[size_t(Row)].Places) {
      // A place without a tourist type seats nobody, so its services ask nothing of a tourist.
      if (Place.TouristTypeId == 0) continue;
      for (const TvkoOfferPlaceService& Service : Place.Services)
        if (Service.IsAdditionalService) Add(Service.TouristProfileClsid);
    }
  }
  // Services adds to the same list, after the profiles of the offers.
  if (Services) Services->AddTouristProfileClsids(Clsids);
  return Clsids;
}

// Builds the reservation XML from the rooms, tourists, services and promo action as they are now.
// An empty result means that the booking was refused and the user has been told or has declined,
// so callers just stop. FAsk off answers questions with yes, and FWithServices off leaves the
// services out.
std::string TvkoAbodeReservationDialog::BuildDocumentText(bool& IncompletePlacing) {
  TvkoReservationDocumentInput In;
  // Rows without rooms do not enter the document. The offers are named by their own ids here, not
  // by the rows' keys.
  for (int Row = 0; Row < OfferCount(); ++Row)
    if (const int32_t Rooms = RoomQuantity(Row); Rooms > 0) In.Lines.push_back({Variant(Offers[size_t(Row)].Id), Rooms});
  In.FindOffer = [this](const Variant& Id, TvkoReservationOfferInfo& Info) {
    for (const TvkoOfferRow& O : Offers)
      if (O.Id == VarToIntOrZero(Id)) {
        // The category's name stands in until a placing's name is found.
        Info.ReservationLine = O.ReservationLine, Info.Confirm = O.Confirm, Info.RoomPlacingName = O.RoomCategoryName;
        // The question names the offer's room placing when it has one.
        if (TpulCustomClientDataSet* Placings = O.RoomPlacingId ? FindVkcLookup("cdsRoomPlacingLookup") : nullptr)
          if (std::string Name = GetReferenceRecordDisplayName(*Placings, Variant(O.RoomPlacingId), VkcCurrentLanguage(), true,
                                                               "Name_MultiLanguage");
              !Name.empty())
            Info.RoomPlacingName = Name;
        return true;
      }
    return false;
  };
  // In a quiet build nobody is asked: the document is only wanted for a calculation.
  if (!FAsk) In.Confirm = [](const std::string&) { return true; };
  else In.Confirm = Confirm ? Confirm : [](const std::string& Q) { return ConfirmWarning(Q); };
  In.Tourists = DocumentTourists();
  // -1 means that the tourists cannot be seated by rules, 1 that someone fits no place, 2 that
  // places stay empty, and 0 that all is well.
  const int32_t Seating = PlaceTourists(In.Tourists, In.Placing);
  if (Seating > 0 && FAsk) {
    // Services are offered for the rooms as they will be seated: a misfit is refused outright.
    if (!FWithServices) {
      ShowError(Seating == 1 ? AppendFullStop(TouristAgeMisfitText) : std::string(PlacesLeftEmptyText));
      return {};
    }
    // In the agency edition a tourist without a fitting place is not left to manual settling.
    if (!AcceptSeating(Seating, GetApplicationEnvironmentKind() == 1)) return {};
  }
  if (Seating < 0) {
    // No placing to seat them by: the tourists go into the rooms in turn, two main beds a room,
    // then extra beds.
    const int32_t Rooms = std::max(1, ChosenRooms());
    // Counts the tourists already put in each room. With 2 rooms and 5 tourists the ids 1 to 5 go
    // to rooms 1, 2, 1, 2, 1; the fifth is the third in room 1 and gets an extra bed.
    std::vector<int32_t> InRoom(size_t(Rooms), 0);
    for (const TvkoReservationTourist& T : In.Tourists) {
      // Relies on DocumentTourists giving ids from 1 in the order of the rows, adults first: a row
      // at or beyond the number of adults is a child, type 2 instead of 1.
      const int32_t Row = T.Id - 1, Room = Row % Rooms;
      const bool Child = Row >= FRecord.Adults;
      In.Placing.push_back({Room + 1, Variant(InRoom[size_t(Room)] >= 2), Child ? 2 : 1, Variant(T.Id)});
      ++InRoom[size_t(Room)];
    }
  }
  In.CurrentTouristId = 1;
  // Called while BuildReservationDocument runs, so the flag and the services are read at that
  // time.
  In.WriteServices = [this](const TpulXMLNode& List) {
    if (FWithServices && Services) Services->WriteServiceReservationList(List, "");
  };
  GetBookHeader(In.TourId, In.TourPointId);
  In.Promo = PromoAttributes();
  // The search the offers came from, as the owner tells it (none without an owner that can).
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* Tools = dynamic_cast<IvkoAbodeOrderEditBoxTools*>(W)) {
      In.SearchToken = Tools->GetSearchText();
      break;
    }
  bool Incomplete = false;
  TpulXMLDocument Doc = BuildReservationDocument(In, Incomplete);
  // A new book seats the tourists left without a place by hand later.
  IncompletePlacing = Incomplete || (Seating == 1 && FRecord.DocNumber == 0);
  return ReservationDocumentText(Doc);
}

// What the document says of the promo action in force; empty when there is none. The code of the
// action's own record is preferred, the one kept with the member is the fallback.
TvkoReservationPromo TvkoAbodeReservationDialog::PromoAttributes() const {
  TvkoReservationPromo Promo;
  if (PromoInForce.PromoActionId == 0) return Promo;
  Promo.PromoCode = VarToTextDef(TvkcPromoActionBox::PromoActionValues(Variant(PromoInForce.PromoActionId))[1], "");
  if (Promo.PromoCode.empty()) Promo.PromoCode = WideToUtf8(PromoInForce.PromoCode);
  Promo.PromoMemberID = WideToUtf8(PromoInForce.MemberId);
  Promo.PromoVerificationCode = WideToUtf8(PromoInForce.VerificationCode);
  return Promo;
}

// Turns PlaceTourists' answer into a decision. For 1 the user needs the right to settle by hand
// and must then choose to ignore the warning; for 2 a confirmation is enough. Other answers, 0 and
// -1, pass without a question.
bool TvkoAbodeReservationDialog::AcceptSeating(int32_t Seating, bool RefuseManualSettling) {
  if (Seating == 1) {
    const std::string Text = AppendFullStop(TouristAgeMisfitText);
    if (!CheckManualSettlingTouristRight(RefuseManualSettling)) {
      ShowError(Text);
      return false;
    }
    // Closing the message or pressing Cancel refuses; nothing but the explicit Ignore accepts.
    return AskIgnore ? AskIgnore(Text)
                     : MessageFormPosHelp(Text, mtWarning, MsgDlgButtons({mbCancel, mbIgnore}), 0, -1, -1, "") == mrIgnore;
  }
  if (Seating == 2) return Confirm ? Confirm(PlacesLeftEmptyText) : ConfirmWarning(PlacesLeftEmptyText);
  return true;
}

// Describes the chosen rooms for seating, one entry a room: 2 rooms of placing 5 and 1 of placing
// 7 give 5, 5, 7.
void TvkoAbodeReservationDialog::GetAutoSelectInfo(TvkoAutoSelectInfo& Info) {
  Info = {};
  // One placing a chosen room, in the order of the offers.
  for (int Row = 0; Row < OfferCount(); ++Row) {
    const int32_t Rooms = RoomQuantity(Row);
    if (Rooms <= 0) continue;
    if (Offers[size_t(Row)].RoomPlacingId == 0) {
      // One chosen offer without a placing makes the whole list useless, since the tourists could
      // be seated in part of the rooms only. The empty list makes PlaceTourists answer -1.
      Info.RoomPlacings.clear();
      return;
    }
    Info.RoomPlacings.insert(Info.RoomPlacings.end(), size_t(Rooms), Variant(Offers[size_t(Row)].RoomPlacingId));
  }
  if (const TvkoOfferRow* O = CurrentOffer()) {
    Info.RoomCategoryId = Variant(O->RoomCategoryId);
    Info.HotelSetId = O->HotelSetId ? Variant(O->HotelSetId) : Variant::Null();
    Info.BeginDate = O->BeginDate, Info.EndDate = O->EndDate;
  }
}

// Seats the tourists by the hotel set's age rules and appends the places to Placing. The answer -1
// means it could not try: no placings, no set, a missing birth date, or a set that cannot be read.
// The callers then go on without these rules instead of failing.
int32_t TvkoAbodeReservationDialog::PlaceTourists(const std::vector<TvkoReservationTourist>& Tourists,
                                                  std::vector<TvkoReservationPlace>& Placing) {
  TvkoAutoSelectInfo Info;
  GetAutoSelectInfo(Info);
  const std::vector<Variant>& Placings = Info.RoomPlacings;
  if (Placings.empty() || VarToIntOrZero(Info.HotelSetId) == 0) return -1;
  // The tourists are seated by their ages: without every birth date there is nothing to seat by.
  for (const TvkoReservationTourist& T : Tourists)
    if (VarIsEmptyValue(T.BirthDate)) return -1;
  const Variant Begin(TDateTime(std::floor(Info.BeginDate))), End(TDateTime(std::floor(Info.EndDate)));
  // Types and RoomPlacings below are got from this object's evaluator, so it stays alive until the
  // seating is done.
  TvkoBookHotelSetLoad Set([this](TgarClientDataSet& D) { FBox.ConnectLikeBoard(D); });
  TpulClientDataSet *Types = nullptr, *RoomPlacings = nullptr;
  try {
    if (!Set.LoadHotelSet(Info.HotelSetId, Begin, End)) return -1;
    Types = Set.Evaluator().LookupClone("cdsTouristTypeLookup");
    RoomPlacings = Set.Evaluator().LookupClone("cdsRoomPlacingLookup");
  } catch (const std::exception&) {
    return -1;
  }
  if (!Types || !RoomPlacings) return -1;
  TpulClientDataSet People, Places;
  People.FieldDefs().Add("Id", ftInteger);
  People.FieldDefs().Add("BirthDate", ftDateTime);
  People.CreateDataSet();
  for (const TvkoReservationTourist& T : Tourists) {
    People.Append();
    People.FieldByName("Id")->SetAsInteger(T.Id);
    People.FieldByName("BirthDate")->SetValue(VarIsEmptyValue(T.BirthDate) ? Variant::Null() : T.BirthDate);
    People.Post();
  }
  int32_t Answer = PlaceTouristsInRooms(Places, Placings, Set, People, *Types, *RoomPlacings, Begin, End, Info.RoomCategoryId,
                                        Variant(FRecord.OrderNumber), nullptr, true);
  size_t Seated = 0;
  for (Places.First(); !Places.Eof(); Places.Next()) {
    TvkoReservationPlace P;
    P.RoomId = Places.FieldByName("RoomId")->AsInteger();
    P.IsAdditional = Places.FieldByName("IsAdditional")->Value();
    P.TouristTypeId = Places.FieldByName("TouristTypeid")->AsInteger();
    P.TouristId = Places.FieldByName("TouristId")->Value();
    // Places come back whether taken or not; an empty tourist id is a free place, kept in Placing
    // but not counted as seated.
    if (!VarIsEmptyValue(P.TouristId)) ++Seated;
    Placing.push_back(P);
  }
  // Without a book whose rooms could take them later, tourists left without a place do not fit.
  if (FRecord.DocNumber == 0 && Seated < Tourists.size()) Answer = 1;
  return Answer;
}

// The cost of the chosen rooms: 2 rooms at 100 and 1 at 150 give 350. Null stands for no rooms, a
// room without a price, or two currencies, so a partial sum is never taken for the whole.
// CurrencyId may be set even when the cost is Null, which lets callers use the call for the
// currency alone.
Variant TvkoAbodeReservationDialog::ChosenCost(Variant& CurrencyId) const {
  Currency Sum;
  CurrencyId = Variant::Null();
  bool Any = false;
  for (int Row = 0; Row < OfferCount(); ++Row)
    if (const int32_t Rooms = RoomQuantity(Row); Rooms > 0) {
      const TvkoOfferRow& O = Offers[size_t(Row)];
      if (VarIsEmptyValue(O.Cost)) return Variant::Null();  // a room without a price: nothing to compare
      if (Any && VarToIntOrZero(CurrencyId) != O.CurrencyId) return Variant::Null();
      CurrencyId = Variant(O.CurrencyId);
      // Multiplied on the raw integer value, so nothing is lost to rounding.
      Sum = Sum + Currency::FromRaw(O.Cost.AsCurrency().Value * Rooms);
      Any = true;
    }
  return Any ? Variant(Sum) : Variant::Null();
}

// Compares the hotel part of the booking with the cost the user saw. Null means nothing to tell:
// no data, equal sums, or sums that cannot be compared. Two hotel orders of 200 and 150 match a
// request of 350; with 360 in total the list gets a single item, from 350 to 360.
std::unique_ptr<TvkoPriceChangedOrderList> BookedHotelPriceChanges(const Variant& PriceData, const Variant& RequestCost,
                                                                   const Variant& CurrencyId, TDataSet* BookedOrder,
                                                                   TpulLanguageId Language, double Now) {
  if (VarIsEmptyValue(PriceData) || VarIsEmptyValue(RequestCost)) return nullptr;
  TpulClientDataSet Prices;
  Prices.SetData(PriceData);
  // Several offers make several hotel orders: their sum is what the request cost.
  Currency Booked;
  bool Any = false;
  for (Prices.First(); !Prices.Eof(); Prices.Next()) {
    TField* Type = Prices.FindField(AvailField::OrderType);
    TField* Cost = Prices.FindField(AvailField::SaleCostValue);
    // Rows of type 101 are the hotel orders; the others are left to AddBookedServicePriceChanges.
    if (!Type || !Cost || VarToIntOrZero(Type->Value()) != 101) continue;
    // One order without a price, or in another currency, makes the sum meaningless, so the
    // comparison is given up altogether.
    if (Cost->IsNull()) return nullptr;
    if (TField* Cur = Prices.FindField(AvailField::CurrencyId); Cur && !VarSameValues(Cur->Value(), CurrencyId)) return nullptr;
    Booked = Booked + Cost->Value().AsCurrency();
    Any = true;
  }
  if (!Any || Booked == RequestCost.AsCurrency()) return nullptr;
  auto List = std::make_unique<TvkoPriceChangedOrderList>();
  const Variant At{TDateTime(Now)}, NewCost{Booked};
  // With the booked order at hand the item can describe its stay; otherwise it carries the prices
  // alone.
  if (BookedOrder)
    List->Add(TvkoAbodeOrderPriceChangedItem::CreateFromDataSet(At, At, CurrencyId, RequestCost, NewCost, Language, *BookedOrder));
  else
    List->Add(std::make_unique<TvkoAbodeOrderPriceChangedItem>(At, At, CurrencyId, RequestCost, NewCost, Language, Variant::Null(),
                                                               Variant::Null(), Variant::Null(), Variant::Null()));
  return List;
}

namespace {

// The nested dataset of a record's field, open over its rows; false when there is none.
bool OpenNested(TDataSet& Owner, const char* Name, TpulClientDataSet& Nested) {
  // The cast gives null both for a missing field and for one that is not a nested dataset, so one
  // test covers the two.
  auto* Field = dynamic_cast<TDataSetField*>(Owner.FindField(Name));
  if (!Field) return false;
  Nested.SetDataSetField(Field);
  Nested.Open();
  return true;
}

}  // namespace

// Adds to List the prices of the extra services that tourists take at their places, one entry for
// a service and day. Lines pairs an offer with its number of rooms; an absent offer or no rooms is
// skipped. IsIndividual tells whether a service is priced by person; without it services are taken
// as group ones.
void AddPlaceServicePrices(TvkoOrderPriceList& List, const std::vector<std::pair<const TvkoOfferRow*, int32_t>>& Lines,
                           const std::function<bool(int32_t ServiceId)>& IsIndividual) {
  for (const auto& [Offer, Rooms] : Lines) {
    if (!Offer || Rooms <= 0) continue;
    // Entries from this index on are made by the present line; the sharing of group prices at the
    // end must touch no others.
    const size_t Before = List.ServiceCosts.size();
    int32_t Places = 0;
    bool FirstRow = true;
    for (const TvkoOfferPlace& Place : Offer->Places) {
      if (Place.TouristTypeId == 0) continue;
      Places += Place.Quantity;
      for (const TvkoOfferPlaceService& S : Place.Services) {
        // The exchange marks the line's first service row, counted over all its places and before
        // the test for extra services. Merging into an existing entry below depends on it.
        const bool First = std::exchange(FirstRow, false);
        if (!S.IsAdditionalService) continue;
        const Variant Service(S.ServiceId), Day(TDateTime(S.BeginDate));
        const Currency Sale = VarIsEmptyValue(S.SaleCost) ? Currency() : S.SaleCost.AsCurrency();
        // An individual price grows with the rooms: 500 for 2 rooms is 1000. A group price stays
        // as it is and is shared by the places later.
        const Currency PerRooms = Currency::FromRaw(Sale.Value * Rooms);
        if (TvkoServiceOrderCost* Cost = List.FindServiceCost(Service, Day)) {
          // An entry for this service and day exists already. It grows when this is the first
          // service row of a line and the price is individual: 500 from one line and 1000 from the
          // next make 1500. Repeats at further places of the line add nothing.
          if (First && VarToBoolDef(Cost->IsIndividual, false) && !VarIsEmptyValue(Cost->Price))
            Cost->Price = Variant(Cost->Price.AsCurrency() + PerRooms);
          continue;
        }
        const bool Individual = IsIndividual ? IsIndividual(S.ServiceId) : false;
        auto Cost = std::make_unique<TvkoServiceOrderCost>(Service, Variant(Individual), Day);
        Cost->OrderType = vkoServiceOrderType;
        // A service without a sale price gets an entry with no price, not a price of zero.
        if (!VarIsEmptyValue(S.SaleCost)) Cost->Price = Variant(Individual ? PerRooms : Sale);
        if (!Individual) Cost->MaxGroup = S.MaxGroup;
        List.AddServiceCost(std::move(Cost));
      }
    }
    // The group prices the line made are shared by its places; a price another line made is
    // shared once already.
    TvkoOrderPriceList Made;
    // The line's own entries are moved out to a list of their own, since DivideGroupPrices works
    // on a whole list, and then moved back to the same positions. Until the second loop ends, List
    // holds null entries.
    for (size_t I = Before; I < List.ServiceCosts.size(); ++I) Made.ServiceCosts.push_back(std::move(List.ServiceCosts[I]));
    Made.DivideGroupPrices(Places);
    for (size_t I = Before; I < List.ServiceCosts.size(); ++I) List.ServiceCosts[I] = std::move(Made.ServiceCosts[I - Before]);
  }
}

// Compares the prices of booked service and transfer orders with the expected ones and appends the
// differences to Changes. The price rows are tied to the book's orders by order number. Without
// price data, booked data or the needed fields nothing is added.
void AddBookedServicePriceChanges(const Variant& PriceData, const Variant& BookedData, const TvkoOrderPriceList& Expected,
                                  const Variant& CurrencyId, double Now, TvkoPriceChangedOrderList& Changes) {
  if (VarIsEmptyValue(PriceData) || VarIsEmptyValue(BookedData)) return;
  TpulClientDataSet Prices, Book, Services, Transfers;
  Prices.SetData(PriceData);
  Prices.Open();
  Book.SetData(BookedData);
  Book.Open();
  if (Book.RecordCount() == 0) return;
  Book.First();
  const bool HasServices = OpenNested(Book, "vko_ServiceOrder", Services);
  const bool HasTransfers = OpenNested(Book, "vko_TransferOrder", Transfers);
  const TpulLanguageId Language = VkcCurrentLanguage();
  TField* Type = Prices.FindField(AvailField::OrderType);
  TField* Number = Prices.FindField(AvailField::OrderNumber);
  TField* Sale = Prices.FindField(AvailField::SaleCostValue);
  TField* PriceCurrency = Prices.FindField(AvailField::CurrencyId);
  if (!Type || !Number || !Sale) return;
  for (Prices.First(); !Prices.Eof(); Prices.Next()) {
    // Amounts in another currency cannot be compared and are passed over, row by row.
    if (PriceCurrency && !VarSameValues(PriceCurrency->Value(), CurrencyId)) continue;
    const Variant Booked = Sale->Value();
    const int32_t Kind = VarToIntOrZero(Type->Value());
    // Type 104 is a service order. Locate also moves Services to that order, and the nested lines
    // opened next are those of the record it stands on.
    if (Kind == 104 && HasServices && Services.Locate("OrderNumber", Number->Value(), 0)) {
      TpulClientDataSet Lines;
      if (!OpenNested(Services, "vko_ServiceOrderService", Lines) || Lines.RecordCount() == 0) continue;
      // The order's first line, by its service and day, says which expected price belongs to it.
      Lines.First();
      const TvkoServiceOrderCost* Cost =
          Expected.FindServiceCost(Lines.FieldByName("ServiceId")->Value(), Lines.FieldByName("BeginDate")->Value());
      // An order for which no price was expected is not reported, there being nothing to compare
      // with.
      if (Cost && PriceDiffers(*Cost, Booked))
        Changes.Add(std::make_unique<TvkoServiceOrderPriceChangedItem>(Variant(TDateTime(Now)), Variant(TDateTime(Now)), CurrencyId,
                                                                       Cost->Price, Booked, Language, Services, Lines));
    } else if (Kind == 103 && HasTransfers && Transfers.Locate("OrderNumber", Number->Value(), 0)) {
      const TvkoTransferOrderCost* Cost = Expected.FindTransferCost(Transfers.FieldByName("TransferId")->Value(),
                                                                   Transfers.FieldByName("DepartureDateTime")->Value());
      if (Cost && PriceDiffers(*Cost, Booked))
        Changes.Add(std::make_unique<TvkoTransferOrderPriceChangedItem>(Variant(TDateTime(Now)), Variant(TDateTime(Now)),
                                                                        CurrencyId, Cost->Price, Booked, Language, Transfers));
    }
  }
}

// Checks the choice and books it, true when the order exists on the server. There are three ways:
// a request's own rooms, offers picked in a view, and rooms chosen here. In each of them
// BeforeBooking and EditTourists run before the document is built, because they may still change
// or refuse what goes into it.
bool TvkoAbodeReservationDialog::Book() {
  // Pessimistic until Reserve or BookRequest succeeds, so every early return counts as a failed
  // attempt for reject.
  CanClose = false;
  // The agency edition books nothing while a promo code typed names no action (the code's check
  // tells why).
  if (TvkcPromoActionPrecisePriceBox* Promo = vkcPromoActionPrecisePriceBox;
      GetApplicationEnvironmentKind() == 1 && !Promo->isHidden() && Promo->ePromoCode && !Promo->ePromoCode->EditingText().empty()) {
    // A typed code is turned into an action only when the edit is validated, so that is forced
    // before the action is read.
    Promo->ePromoCode->ValidateEdit(false);
    if (VarIsEmptyValue(Promo->GetPromoActionId())) return false;
  }
  if (FRecord.ByOffers) {
    // The request's own rooms are booked: the offers only show them, and none left means the hotel
    // changed since the request.
    if (Offers.empty()) {
      ShowError(RequestOffersGoneText);
      return false;
    }
    // The request is booked by its numbers, so neither chosen rooms nor a reservation document are
    // needed here.
    if (!BeforeBooking() || !EditTourists()) return false;
    return BookRequest();
  }
  // The limit is tested before the view's branch, so picked offers are held to it as well.
  if (ChecksOffers() && ChosenRooms() > MaxOrderRooms) {
    ShowError(TooManyRoomsText);
    return false;
  }
  if (FViewMode) {
    // The view's offers are booked as picked.
    if (!CanBookOffers() || !BeforeBooking() || !EditTourists()) return false;
    bool Incomplete = false;
    const std::string Text = BuildDocumentText(Incomplete);
    return !Text.empty() && Reserve(Text, Incomplete, GetCustomerEnvironment());
  }
  // No message here, the user is led to the rooms column instead.
  if (!HasChosenRooms()) {
    FocusRoomQuantity();
    return false;
  }
  if (!BeforeBooking() || !EditTourists()) return false;
  // The member is verified before CanBook, and both before the document is built, so a refusal
  // sends nothing.
  if (!CheckPromoMember(false) || !CanBook()) return false;
  bool Incomplete = false;
  const std::string Text = BuildDocumentText(Incomplete);
  // An empty document has been explained to the user already.
  if (Text.empty()) return false;
  return Reserve(Text, Incomplete, GetCustomerEnvironment());
}

// Sends the document and, when the server accepts it, keeps the results and shows price changes.
// From the point where CanClose is set the order exists, so what follows only informs.
bool TvkoAbodeReservationDialog::Reserve(const std::string& Text, bool Incomplete, std::shared_ptr<IvkoEnvironment> Customer) {
  const int32_t CustomerType = GetCustomerType();
  // A negative code is a refusal. A positive one is the id of the order book, while 0 is a success
  // without an id, for which BookedOrderBookId stays Null.
  ResultCode = FBox.Reserve(Text, FRecord.HotelVisitTimetableId, Incomplete, BookedOrders, BookedPrices, Customer,
                            CustomerType, FRecord.OrderNumber, FRecord.DocNumber);
  if (ResultCode < 0) {
    ShowError(ReserveErrorText(ResultCode));
    return false;
  }
  // A code without the orders' data is a failure too: there would be nothing to show or compare.
  if (VarIsEmptyValue(BookedOrders)) {
    ShowError("Операция бронирования завершилась неудачно. Ошибка при сохранении заявки");
    return false;
  }
  BookedOrderBookId = ResultCode > 0 ? Variant(ResultCode) : Variant::Null();
  // The new book's editor takes the customer kind of this stored type.
  BookedCustomerType = CustomerType;
  CanClose = true;
  ServicePrices = Services ? Services->CreateOrderPriceList() : nullptr;
  // The services the tourists take beside their rooms are priced with the offers too.
  if (UsesServicePrices()) {
    std::vector<std::pair<const TvkoOfferRow*, int32_t>> Lines;
    for (int Row = 0; Row < OfferCount(); ++Row)
      if (const int32_t Rooms = RoomQuantity(Row); Rooms > 0) Lines.emplace_back(&Offers[size_t(Row)], Rooms);
    auto Places = std::make_unique<TvkoOrderPriceList>();
    AddPlaceServicePrices(*Places, Lines, [](int32_t ServiceId) {
      TpulCustomClientDataSet* Lookup = FindVkcLookup("cdsServiceLookup");
      Variant Value;
      // Without the lookup a service is treated as a group one. A closed lookup is opened first,
      // as it could not be searched otherwise.
      if (!Lookup) return false;
      if (!Lookup->Active()) Lookup->Open();
      return Lookup->LookupValues("Id", Variant(ServiceId), "IsIndividual", 0, Value) && VarToBoolDef(Value, false);
    });
    if (!Places->ServiceCosts.empty()) {
      if (!ServicePrices) {
        ServicePrices = std::make_unique<TvkoOrderPriceList>();
        // A list made only for the places' services says zero for the services of the stay. Left
        // empty, it would turn the cost below to Null and suppress the comparison of the hotel's
        // price.
        ServicePrices->AbodeServicesPrice = Variant(0.0);
      }
      for (auto& Cost : Places->ServiceCosts) ServicePrices->AddServiceCost(std::move(Cost));
    }
  }
  // The prices the booking found against those the user chose by: the hotel order's holds the
  // services of its stay.
  Variant CurrencyId;
  Variant Cost = ChosenCost(CurrencyId);
  // The server's hotel price includes the services of the stay, so they are added to the rooms'
  // cost: 350 and 40 are compared as 390. If their price is unknown, the cost becomes Null and no
  // hotel change is reported.
  if (ServicePrices && !VarIsEmptyValue(Cost))
    Cost = VarIsEmptyValue(ServicePrices->AbodeServicesPrice) ? Variant::Null()
                                                                : Variant(Cost.AsCurrency() + ServicePrices->AbodeServicesPrice.AsCurrency());
  const double Now = double(NowUTC());
  // The booked book's first hotel order tells which stay changed its price.
  TpulClientDataSet Booked, BookedOrder;
  Booked.SetData(BookedOrders);
  Booked.Open();
  TDataSet* Order = nullptr;
  // An answer without hotel orders leaves Order null; the change is then told without a
  // description of the stay.
  if (!Booked.IsEmpty() && OpenNested(Booked, "vko_AbodeOrder", BookedOrder) && !BookedOrder.IsEmpty()) {
    BookedOrder.First();
    Order = &BookedOrder;
  }
  auto Changes = BookedHotelPriceChanges(BookedPrices, Cost, CurrencyId, Order, VkcCurrentLanguage(), Now);
  if (ServicePrices) {
    // Service changes may exist without a hotel one, so a list is made for them to go into, and
    // dropped again if it stays empty; an empty window would otherwise open.
    if (!Changes) Changes = std::make_unique<TvkoPriceChangedOrderList>();
    AddBookedServicePriceChanges(BookedPrices, BookedOrders, *ServicePrices, CurrencyId, Now, *Changes);
    if (Changes->Count() == 0) Changes.reset();
  }
  if (Changes) {
    if (ShowPriceChanges) ShowPriceChanges(std::move(Changes));
    else TvkoPriceChangedOrderList::Execute(std::move(Changes), this);
  }
  // Called after the price changes were shown, with the booked results already in place.
  AfterBooking();
  return true;
}

// The ids are the rows' numbers from 1. BuildDocumentText's seating in turn calculates the row
// back from them, so an override has to keep this numbering or the tourists land in wrong rooms.
std::vector<TvkoReservationTourist> TvkoAbodeReservationDialog::DocumentTourists() {
  return gvTourists->ReservationTourists([](int32_t Row) { return Row + 1; }, {});
}

// Books the rooms of an existing request by its document and order numbers, sending only the
// tourists.
bool TvkoAbodeReservationDialog::BookRequest() {
  const std::vector<TvkoReservationTourist> Tourists = DocumentTourists();
  // The server seats the request's tourists as they come: they are seated here first, and a
  // tourist whose age fits no place of the chosen rooms is refused whoever books.
  std::vector<TvkoReservationPlace> Placing;
  // Placing itself is not sent, only the verdict matters. The answer -1 passes, so a request whose
  // rooms cannot be checked here is still sent.
  if (!AcceptSeating(PlaceTourists(Tourists, Placing), true)) return false;
  std::string Message;
  // The request's block names the order when the request gave one.
  const int32_t DocNumber = FRequest.DocNumber ? FRequest.DocNumber : FRecord.DocNumber;
  const int32_t OrderNumber = FRequest.OrderNumber ? FRequest.OrderNumber : FRecord.OrderNumber;
  ResultCode = FBox.ReserveRequest(DocNumber, {OrderNumber}, RequestTouristListText(Tourists), Message);
  if (ResultCode < 0) {
    // The server's own message is preferred to the general text for the code.
    ShowError(Message.empty() ? ReserveErrorText(ResultCode) : Message);
    return false;
  }
  // A request's booking returns no orders or prices; values of an earlier attempt must not remain.
  BookedOrderBookId = Variant::Null();
  BookedOrders = BookedPrices = Variant::Null();
  BookedCustomerType = GetCustomerType();
  CanClose = true;
  AfterBooking();
  return true;
}

// The same document as for the booking, but built without questions or messages, for the schedule
// and the conditions. FAsk is put back also after an exception; left off, the real booking would
// accept misfits without asking.
std::string TvkoAbodeReservationDialog::QuietDocumentText() {
  bool Incomplete = false;
  FAsk = false;
  std::string Text;
  try {
    Text = BuildDocumentText(Incomplete);
  } catch (...) {
    FAsk = true;
    throw;
  }
  FAsk = true;
  return Text;
}

// The customer's environment when the dialog has one, else the session's. It may still be null,
// and callers test for that.
std::shared_ptr<IvkoEnvironment> TvkoAbodeReservationDialog::BuyerEnvironment() {
  std::shared_ptr<IvkoEnvironment> Env = GetCustomerEnvironment();
  return Env ? Env : GetVkoEnvironment();
}

TvkoPaymentScheduleParams TvkoAbodeReservationDialog::PaymentScheduleParams() {
  TvkoPaymentScheduleParams P;
  P.ReservationDataXML = Utf8ToWide(QuietDocumentText());
  std::shared_ptr<IvkoEnvironment> Env = BuyerEnvironment();
  SetBuyerWorkRule(P, Env.get());
  // The call fills the currency through its argument together with the sum; the sum is Null when a
  // chosen room has no price.
  P.Sum = ChosenCost(P.CurrencyId);
  // Within an open book the schedule is of the added order only.
  P.OnlyAddedOrder = FRecord.DocNumber != 0;
  return P;
}

// False when no rooms are chosen, and the user is taken to them, or when no document could be
// built. RunPaymentSchedule, when set, runs the loaded dialog in place of exec.
bool TvkoAbodeReservationDialog::ShowPaymentSchedule() {
  if (ChosenRooms() == 0) {
    FocusRoomQuantity();
    return false;
  }
  const TvkoPaymentScheduleParams P = PaymentScheduleParams();
  if (P.ReservationDataXML.empty()) return false;
  TvkoPaymentScheduleDialog D(this);
  D.LoadPaymentSchedule(P);
  if (RunPaymentSchedule) RunPaymentSchedule(D);
  else D.exec();
  return true;
}

TvkoAvoidConditionsParams TvkoAbodeReservationDialog::AvoidConditionsParams() {
  TvkoAvoidConditionsParams P;
  P.RequestText = QuietDocumentText();
  // The buyer's stored customer type, as the booking sends it (the environment numbers its customers
  // by kind: a corporate client there is a private person here).
  P.CustomerType = Variant(GetCustomerType());
  // Without any environment the buyer's contract fields keep their defaults.
  if (std::shared_ptr<IvkoEnvironment> Env = BuyerEnvironment()) {
    P.OrgId = Env->GetOrgId();
    P.PriceListId = Env->GetPriceListId();
    P.ExchangeRuleId = Env->GetExchangeRuleId();
    P.TouragencyContractId = Env->GetTouragencyContractId();
    P.SubagencyCardId = Env->GetSubagencyCardId();
    P.PhysicalPersonId = Env->GetPhysicalPersonId();
  }
  // Only the currency is wanted here, so the returned cost is dropped.
  ChosenCost(P.CurrencyId);
  // Within an open book the conditions are of the added order only; rooms or services still to be
  // confirmed make them preliminary.
  P.OnlyAddedOrder = FRecord.DocNumber != 0;
  P.Preliminary = FRecord.AfterStopSale || Services != nullptr;
  // One chosen offer that waits for confirmation is enough; such an offer without rooms does not
  // count.
  for (int Row = 0; Row < OfferCount(); ++Row)
    if (Offers[size_t(Row)].Confirm && RoomQuantity(Row) > 0) P.Preliminary = true;
  return P;
}

// Works as ShowPaymentSchedule does: chosen rooms first, then a document, then the dialog.
bool TvkoAbodeReservationDialog::ShowAvoidConditions() {
  if (ChosenRooms() == 0) {
    FocusRoomQuantity();
    return false;
  }
  const TvkoAvoidConditionsParams P = AvoidConditionsParams();
  if (P.RequestText.empty()) return false;
  TvkoAvoidConditionsDialog D(this);
  D.LoadConditions(P);
  if (RunAvoidConditions) RunAvoidConditions(D);
  else D.exec();
  return true;
}

// The board's currency and exchange rule, as the search used them; ChooseServices turns to it when
// the offers give no currency.
void TvkoAbodeReservationDialog::GetCalcCurrencyInfo(TvkoCalcPriceCurrencyIdInfo& Info) {
  const TvkoAbodeReservationLoadBoxParams& P = FBox.BoardParams();
  Info.CurrencyId = P.CurrencyId, Info.ExchangeRuleId = P.ExchangeRuleId;
}

// Lets the user pick services for the chosen rooms and keeps them for the document. Until the
// dialog is confirmed nothing changes, so cancelling keeps the services ordered before.
bool TvkoAbodeReservationDialog::ChooseServices() {
  if (!HasChosenRooms()) {
    FocusRoomQuantity();
    return false;
  }
  if (!CanOrderAdditionalServices()) return false;
  // The server is asked with the rooms as they would be booked, without the services.
  bool Incomplete = false;
  // Besides leaving out the services, this makes BuildDocumentText refuse a seating that does not
  // fit instead of asking. It is restored on both ways out, otherwise the later booking would
  // silently lose its services.
  FWithServices = false;
  std::string Text;
  try {
    Text = BuildDocumentText(Incomplete);
  } catch (...) {
    FWithServices = true;
    throw;
  }
  FWithServices = true;
  if (Text.empty()) return false;
  TvkoAdditionalServicesPrepare In;
  In.ReservationXML = Text;
  int32_t Id = 0;
  for (const TvkoReservationTourist& T : DocumentTourists()) {
    TvkoServiceTourist S;
    // A tourist without an id gets one from a counter, since the services are ordered for tourists
    // by id.
    S.Id = T.Id ? T.Id : ++Id;
    S.FullName = T.FullName;
    S.PassportData = VarToTextDef(T.PassportData, "");
    S.BirthDate = T.BirthDate;
    In.Tourists.push_back(S);
  }
  std::shared_ptr<IvkoEnvironment> Customer = GetCustomerEnvironment();
  In.Customer = Customer;
  // The kind the search was for, else the customer's.
  if (FRecord.Customer.Kind != ckNone) In.CustomerKind = FRecord.Customer.Kind;
  else if (std::shared_ptr<IvkoEnvironment> Env = Customer ? Customer : GetVkoEnvironment()) In.CustomerKind = Env->GetCustomerType();
  // The dialog gets a plain pointer to the services ordered before; this object still owns them
  // and replaces them only after the dialog has ended.
  In.Kept = Services.get();
  GetStayDateTimes(In.BeginDate, In.EndDate);
  Variant CurrencyId;
  ChosenCost(CurrencyId);
  In.CurrencyId = CurrencyId;
  // Without an offer's currency the services are priced in the calculation's.
  if (VarIsEmptyValue(In.CurrencyId)) {
    TvkoCalcPriceCurrencyIdInfo Calc;
    GetCalcCurrencyInfo(Calc);
    In.CurrencyId = Calc.CurrencyId, In.ExchangeRuleId = Calc.ExchangeRuleId;
  }
  auto* Dialog = TpulForm::Create<TvkoAdditionalServicesSelectDialog>(this);
  // Frees the dialog on every way out, including cancel and exceptions. A local struct cannot see
  // the function's variables, hence its own pointer.
  struct TRelease {
    TvkoAdditionalServicesSelectDialog* D;
    ~TRelease() { D->Free(); }
  } Release{Dialog};
  Dialog->Prepare(In);
  if (Dialog->ShowModal() != mrOk) return false;
  // Taken out before Release frees the dialog. When it gives nothing, the former services stay.
  if (auto Made = Dialog->ExtractLoad()) Services = std::move(Made);
  AdditionalServicesChanged();
  return true;
}

// Both Esc and the close button arrive here, a successful booking does not, as it goes through
// accept. Book clears CanClose and a success sets it, so after a failure the first attempt to
// close only sets it again.
void TvkoAbodeReservationDialog::reject() {
  // The first close after a failed booking is refused (the user sees the messages first); the next goes.
  if (!CanClose) {
    CanClose = true;
    return;
  }
  QDialog::reject();
}
