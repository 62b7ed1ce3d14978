#include "orders/transport/vkoTranspReservationInfoDlg.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QString>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "orders/transport/vkoTranspReferenceLoad.h"
#include "clientdata/pulFieldText.h"
#include "controls/pulDialogs.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "framework/ui/garDocOpen.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceBookDm.h"

const char* const ReservationStatusCaptions[ReservationStatusColumnCount] = {
    "На оформлении", "Бронь", "Выписан счет", "Предоплата", "Оплачено", "Счет (хватает денег из кошелька)",
    "Предоплчено и закрыто", "Оплачено и закрыто"};

int ReservationStatusColumn(const Variant& Status) {
  if (VarIsEmptyValue(Status)) return 0;
  switch (VarToIntOrZero(Status)) {
  case 1: return 1;
  case 2: return 2;
  case 3: return 3;
  case 4: return 4;
  case 6: return 5;
  case 7: return 6;
  case 8: return 7;
  default: return -1;
  }
}

std::vector<TvkoReservationInfoLine> FoldReservationInfo(const std::vector<TvkoReservationInfoRecord>& Records, bool ByQuota) {
  std::vector<TvkoReservationInfoLine> Lines;
  for (const TvkoReservationInfoRecord& R : Records) {
    TvkoReservationInfoLine* Line = nullptr;
    for (TvkoReservationInfoLine& L : Lines)
      if (VarSameValues(L.AuthorId, R.AuthorId) &&
          (!ByQuota || (VarSameValues(L.QuotaId, R.QuotaId) && VarSameValues(L.BlockId, R.BlockId))))
        Line = &L;
    if (!Line) {
      Lines.push_back({R.AuthorId, R.QuotaId, R.BlockId, R.QuotaShortName, R.BlockShortName, R.QuotaHint, R.BlockHint, {}, {}});
      Line = &Lines.back();
    }
    const int Column = ReservationStatusColumn(R.Status);
    if (Column >= 0 && !VarIsEmptyValue(R.Quantity)) {
      Variant& Sum = Line->Quantities[static_cast<size_t>(Column)];
      Sum = VarIsEmptyValue(Sum) ? Variant(VarToIntOrZero(R.Quantity)) : Variant(VarToIntOrZero(Sum) + VarToIntOrZero(R.Quantity));
    }
    for (const TvkoReservationInfoBook& B : R.Books) Line->Books.push_back(B);
  }
  return Lines;
}

int TvkoOwnerData::Kind() const {
  if (!VarIsEmptyValue(PersonalCardId)) return 4;
  if (!VarIsEmptyValue(SubagencyId)) return 3;
  if (!VarIsEmptyValue(TouragencyId)) return 2;
  if (!VarIsEmptyValue(OrgId)) return 1;
  return 0;
}

bool TvkoTranspInfoCell::operator==(const TvkoTranspInfoCell& O) const {
  return VarSameValues(TripId, O.TripId) && VarSameValues(TransportClassId, O.TransportClassId) &&
         VarSameValues(DeparturePointId, O.DeparturePointId) && VarSameValues(ArrivalPointId, O.ArrivalPointId) &&
         std::floor(Date) == std::floor(O.Date);
}

TvkoTranspReservationInfoHook& TranspReservationInfoHook() {
  static TvkoTranspReservationInfoHook Hook;
  return Hook;
}

namespace {

using vko_fields::ValueOf;

std::string MLText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  try {
    return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
  } catch (const std::exception&) {
    return VarToStr(V);
  }
}

// A field's text in the user's language (a multi-language field's entry of that language).
std::string TextIn(TDataSet* D, const char* Name) { return GetFieldTextIn(D ? D->FindField(Name) : nullptr, VkcCurrentLanguage()); }

// A name from a tourism lookup: its short name, else its name in the user's language, else the id.
std::string LookupName(const char* Lookup, const Variant& Id, std::initializer_list<const char*> Fields = {"ShortName", "Name_multilanguage", "Name"}) {
  if (VarIsEmptyValue(Id)) return {};
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L) return VarToStr(Id);
  if (!L->Active()) L->Open();
  for (const char* F : Fields) {
    if (!L->FindField(F)) continue;
    const Variant V = L->Lookup("Id", Id, F);
    if (VarIsEmptyValue(V)) continue;
    return QString::fromStdString(F).endsWith("_multilanguage", Qt::CaseInsensitive) ? MLText(V) : VarToStr(V);
  }
  return VarToStr(Id);
}

std::string ClassName(const Variant& Class) {
  switch (VarToIntOrZero(Class)) {
  case 1: return "эконом";
  case 2: return "бизнес";
  default: return VarToTextDef(Class, "");
  }
}

}  // namespace

TvkoTranspReservationInfoDialog::TvkoTranspReservationInfoDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoTranspReservationInfoDialog");
  setWindowTitle("Информация о бронировании перевозки");
  setMinimumHeight(400);
  resize(1180, 420);
  auto* L = new QVBoxLayout(this);
  lInfo = new QLabel(this);
  lInfo->setObjectName("lInfo");
  lInfo->hide();
  L->addWidget(lInfo);
  grReservationInfo = new QTreeWidget(this);
  grReservationInfo->setObjectName("grReservationInfo");
  QStringList Headers = {"Квота", "Блок", "Владелец", "Создатель"};
  for (const char* C : ReservationStatusCaptions) Headers << QString::fromUtf8(C);
  grReservationInfo->setHeaderLabels(Headers);
  grReservationInfo->setRootIsDecorated(true);
  grReservationInfo->header()->setStretchLastSection(false);
  L->addWidget(grReservationInfo, 1);
  connect(grReservationInfo, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item, int Column) {
    const QVariant Id = Item->data(0, Qt::UserRole);
    if (Column != 0 || !Id.isValid() || FAgencyEdition) return;
    try {
      OpenOrderBook(Variant(Id.toString().toInt()));
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  SetAgencyEdition(GetApplicationEnvironmentKind() == 1);
}

std::function<void(const Variant& OrderBookId)>& TvkoTranspReservationInfoDialog::OpenOrderBookHook() {
  static std::function<void(const Variant&)> Hook;
  return Hook;
}

void TvkoTranspReservationInfoDialog::OpenOrderBook(const Variant& OrderBookId) {
  if (VarIsEmptyValue(OrderBookId)) return;
  if (const auto& Hook = OpenOrderBookHook()) {
    Hook(OrderBookId);
    return;
  }
  if (auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adOrderBook")))
    EditDocument(Document, OrderBookId, true, false, false, nullptr, {});
  else
    OpenEditFrameByName("TvkoOrderBookEditFrame", OrderBookId, true, false, false, false, nullptr, {});
}

void TvkoTranspReservationInfoDialog::SetAgencyEdition(bool Value) {
  FAgencyEdition = Value;
  grReservationInfo->setColumnHidden(2, Value);
  grReservationInfo->setColumnHidden(3, Value);
  // The order books are links or plain text by the edition.
  if (FShown) Fill();
}

void TvkoTranspReservationInfoDialog::ShowRowInfo(const TvkoTranspInfoCell& Cell) {
  const std::vector<std::pair<std::string, Variant>> Params = {
      {"TransportClassId", Cell.TransportClassId},   {"DeparureDate", Variant(TDateTime(std::floor(Cell.Date)))},
      {"DeparturePointId", Cell.DeparturePointId},   {"ArrivalPointId", Cell.ArrivalPointId},
      {"TripId", Cell.TripId},                       {"TranspQuotaId", Variant::Null()},
      {"TouragencyTranspBlockId", Variant::Null()}, {"TripTimetableId", Variant::Null()}};
  const Variant Data = LoadTranspReferenceData(
      "vko_TranspReservation_GetReservationInfo", Params,
      [](const std::string& Name) { return Name == "DeparureDate" ? ftDateTime : ftInteger; }, TranspReservationInfoHook());
  ReleaseOwnedNestedDataSets(&cdsReservationInfo);
  cdsReservationInfo.Close();
  cdsReservationInfo.SetData(Data);
  cdsReservationInfo.Open();
  if (!cdsReservationInfo.Active()) throw Exception("ActivateDataSetError");
  FCell = Cell;
  FShown = true;
  // The caption: the trip (carrier, trip, departure point, class, arrival point) and the day.
  const std::string Trip = LookupName("cdsCarrierActiveLookup", Cell.CarrierId) + " " +
                           LookupName("cdsTripLookup", Cell.TripId, {"Number", "ShortName"}) + " " +
                           LookupName("cdsTownLookup", Cell.DeparturePointId) + " (" + ClassName(Cell.TransportClassId) +
                           ") - " + LookupName("cdsTownLookup", Cell.ArrivalPointId);
  setWindowTitle(QString::fromStdString("О бронировании: " + Trip + " " + FormatDateTime("dd.mm.yyyy", TDateTime(std::floor(Cell.Date)))));
  Fill();
  show();
  raise();
  activateWindow();
}

void TvkoTranspReservationInfoDialog::Fill() {
  std::vector<TvkoReservationInfoRecord> Records;
  TDataSet* Info = GetNestedDataSet(cdsReservationInfo, "vko_TranspReservationInfo");
  bool AnyBlock = false;
  for (Info->First(); !Info->Eof(); Info->Next()) {
    TvkoReservationInfoRecord R;
    R.AuthorId = ValueOf(Info, "AuthorId");
    R.QuotaId = ValueOf(Info, "TranspQuotaId");
    R.BlockId = ValueOf(Info, "TranspBlockGroupId");
    R.Status = ValueOf(Info, "Status");
    R.Quantity = ValueOf(Info, "Quantity");
    R.QuotaShortName = VarToTextDef(ValueOf(Info, "TranspQuotaShortName"), "");
    R.BlockShortName = VarToTextDef(ValueOf(Info, "GroupBlockShortName"), "");
    // The quota's hint is its contract; the block's its description and name.
    R.QuotaHint = TextIn(Info, "TQname_multilanguage");
    if (const Variant N = ValueOf(Info, "DocNumber"); !VarIsEmptyValue(N)) {
      R.QuotaHint += (R.QuotaHint.empty() ? "" : ", ") + std::string("договор № ") + VarToStr(N);
      if (const Variant D = ValueOf(Info, "DocDate"); !VarIsEmptyValue(D))
        R.QuotaHint += " от " + FormatDateTime("dd.mm.yyyy", TDateTime(D.AsDouble()));
    }
    R.BlockHint = TextIn(Info, "Description_multilanguage");
    if (const std::string Name = TextIn(Info, "Name_multilanguage"); !Name.empty())
      R.BlockHint += (R.BlockHint.empty() ? "" : "\n") + Name;
    AnyBlock = AnyBlock || !VarIsEmptyValue(R.BlockId);
    if (TDataSet* Books = GetNestedDataSet(*Info, "vko_OrderBook"))
      for (Books->First(); !Books->Eof(); Books->Next())
        R.Books.push_back({ValueOf(Books, "OrderBookId"), ValueOf(Books, "DocNumber"), ValueOf(Books, "StatusWithCISAbsent")});
    Records.push_back(std::move(R));
  }
  FLines = FoldReservationInfo(Records, true);
  grReservationInfo->clear();
  for (const TvkoReservationInfoLine& L : FLines) {
    QStringList Texts = {QString::fromStdString(L.QuotaShortName), QString::fromStdString(L.BlockShortName),
                         QString::fromStdString(OwnerText(L.AuthorId)), QString::fromStdString(CreatorText(L.AuthorId))};
    for (const Variant& Q : L.Quantities) Texts << QString::fromStdString(VarIsEmptyValue(Q) ? std::string() : VarToStr(Q));
    auto* Item = new QTreeWidgetItem(grReservationInfo, Texts);
    Item->setToolTip(0, QString::fromStdString(L.QuotaHint));
    Item->setToolTip(1, QString::fromStdString(L.BlockHint));
    for (int C = 4; C < 4 + ReservationStatusColumnCount; ++C) Item->setTextAlignment(C, Qt::AlignRight | Qt::AlignVCenter);
    for (const TvkoReservationInfoBook& B : L.Books) {
      const std::string Status = GetOrderBookStatusText(B.Status);
      auto* Book = new QTreeWidgetItem(Item, {QString::fromStdString("№ заявки " + VarToStr(B.DocNumber) +
                                                                     (Status.empty() ? "" : " (" + Status + ")"))});
      Book->setData(0, Qt::UserRole, QString::fromStdString(VarToStr(B.OrderBookId)));
      Book->setToolTip(0, QString::fromStdString(Status));
      if (!FAgencyEdition) {
        QFont F = Book->font(0);
        F.setUnderline(true);
        Book->setFont(0, F);
        Book->setForeground(0, QBrush(Qt::blue));
      }
    }
  }
  grReservationInfo->setColumnHidden(1, !AnyBlock);
  grReservationInfo->expandAll();
  int Width = 0;
  for (int C = 0; C < grReservationInfo->columnCount(); ++C) {
    grReservationInfo->resizeColumnToContents(C);
    if (!grReservationInfo->isColumnHidden(C)) Width += grReservationInfo->columnWidth(C);
  }
  // Every column in sight when the screen allows.
  resize(std::max(width(), std::min(Width + 60, 1600)), height());
}

std::string TvkoTranspReservationInfoDialog::OwnerText(const Variant& AuthorId) const {
  TDataSet* Authors = cdsReservationInfo.Active() ? GetNestedDataSet(const_cast<TpulClientDataSet&>(cdsReservationInfo), "vko_AuthorLookup") : nullptr;
  if (!Authors || VarIsEmptyValue(AuthorId) || !Authors->Locate("AuthorId", AuthorId, 0)) return {};
  TvkoOwnerData O;
  O.OrgId = ValueOf(Authors, "OrgId");
  O.TouragencyId = ValueOf(Authors, "TouragencyId");
  O.SubagencyId = ValueOf(Authors, "SubagencyId");
  O.PersonalCardId = ValueOf(Authors, "PersonalCardId");
  O.pcDocNumber = ValueOf(Authors, "pcDocNumber");
  O.pcOrgId = ValueOf(Authors, "pcOrgId");
  switch (O.Kind()) {
  case 1: return LookupName("cdsOrgLookup", O.OrgId);
  case 2: return LookupName("cdsPartnerLookup", O.TouragencyId);
  case 3: return LookupName("cdsPartnerLookup", O.SubagencyId);
  case 4: return LookupName("cdsOrgLookup", O.pcOrgId) + "(№" + VarToStr(O.pcDocNumber) + ")";
  default: return {};
  }
}

std::string TvkoTranspReservationInfoDialog::CreatorText(const Variant& AuthorId) const {
  TDataSet* Authors = cdsReservationInfo.Active() ? GetNestedDataSet(const_cast<TpulClientDataSet&>(cdsReservationInfo), "vko_AuthorLookup") : nullptr;
  if (!Authors || VarIsEmptyValue(AuthorId) || !Authors->Locate("AuthorId", AuthorId, 0)) return {};
  if (const std::string User = TextIn(Authors, "cgName_multilanguage"); !User.empty()) return User;
  if (const Variant E = ValueOf(Authors, "CreatorEmployeeId"); !VarIsEmptyValue(E)) return LookupName("cdsEmployeeLookup", E);
  return TextIn(Authors, "cpcName_multilanguage");
}
