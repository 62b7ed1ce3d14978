/*
 * Fetches the reservation records of one hotel board cell, merges them into lines per author and
 * shows them as a tree with the order books as child items. ShowRowInfo hands the cell's
 * parameters to OpenInfo, which loads a data packet into cdsReservationInfo and then has Fill read
 * the nested datasets, fold the records and build the items. Owner and creator texts come from an
 * author dataset nested in the same packet, so they are blank while the packet is closed.
 * Subclasses steer the same path through virtual methods and put key columns in front, which is
 * why column numbers are counted from FKeyColumns.
 */
#include "orders/transport/vkoReservationInfoDlg.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "clientdata/pulFieldText.h"
#include "controls/pulDialogs.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "framework/ui/garDocOpen.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "protocol/protTransport.h"

namespace TranspField = protTransport::Field;

// Indexed by the result of ReservationStatusColumn, so the two must change together: status 6
// gives column 5, the sixth caption. The first caption belongs to records with an empty status.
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
  // A status without a column, such as 5, ends here; FoldReservationInfo then adds no quantity for
  // it.
  default: return -1;
  }
}

// Lines keep the order in which their keys first appear, and the short names and hints are those
// of the first record of the key. The search is linear over the lines made so far.
std::vector<TvkoReservationInfoLine> FoldReservationInfo(const std::vector<TvkoReservationInfoRecord>& Records, bool ByQuota) {
  std::vector<TvkoReservationInfoLine> Lines;
  for (const TvkoReservationInfoRecord& R : Records) {
    TvkoReservationInfoLine* Line = nullptr;
    for (TvkoReservationInfoLine& L : Lines)
      if (VarSameValues(L.AuthorId, R.AuthorId) &&
          (!ByQuota || (VarSameValues(L.QuotaId, R.QuotaId) && VarSameValues(L.BlockId, R.BlockId))))
        Line = &L;
    // The pointer is taken after push_back, because growing the vector may move its elements. It
    // is looked up afresh for each record for the same reason.
    if (!Line) {
      Lines.push_back({R.AuthorId, R.QuotaId, R.BlockId, R.QuotaShortName, R.BlockShortName, R.QuotaHint, R.BlockHint, {}, {}});
      Line = &Lines.back();
    }
    const int Column = ReservationStatusColumn(R.Status);
    // A record with no column or no quantity still has its line and passes on its order books;
    // just the sum is skipped.
    if (Column >= 0 && !VarIsEmptyValue(R.Quantity)) {
      Variant& Sum = Line->Quantities[static_cast<size_t>(Column)];
      // The first quantity replaces the empty value instead of being added to it: quantities 2 and
      // 3 take the cell from empty to 2 and then to 5. An untouched cell stays empty, and Fill
      // prints it as blank.
      Sum = VarIsEmptyValue(Sum) ? Variant(VarToIntOrZero(R.Quantity)) : Variant(VarToIntOrZero(Sum) + VarToIntOrZero(R.Quantity));
    }
    for (const TvkoReservationInfoBook& B : R.Books) Line->Books.push_back(B);
  }
  return Lines;
}

// The tests run from the most specific owner to the least, so their order matters when several ids
// are filled: an author with both OrgId and SubagencyId is of kind 3, not 1.
int TvkoOwnerData::Kind() const {
  if (!VarIsEmptyValue(PersonalCardId)) return 4;
  if (!VarIsEmptyValue(SubagencyId)) return 3;
  if (!VarIsEmptyValue(TouragencyId)) return 2;
  if (!VarIsEmptyValue(OrgId)) return 1;
  return 0;
}

// IsSameRow relies on this. The dates are compared as exact doubles, so a period computed in
// another way may count as a different cell.
bool TvkoHotelInfoCell::operator==(const TvkoHotelInfoCell& O) const {
  return VarSameValues(HotelVisitTimetableId, O.HotelVisitTimetableId) && VarSameValues(RoomCategoryId, O.RoomCategoryId) &&
         VarSameValues(HotelRsrvPartnerBlockId, O.HotelRsrvPartnerBlockId) && BeginDate == O.BeginDate && EndDate == O.EndDate;
}

// One hook for the whole process, handed out by reference so that an assignment to the result is
// seen by later loads.
TvkoTranspProviderHook& HotelReservationInfoHook() {
  static TvkoTranspProviderHook Hook;
  return Hook;
}

namespace {

using vko_fields::ValueOf;

std::string MLText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  try {
    return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
  } catch (const std::exception&) {
    // A value that cannot be read as multi-language text is shown raw, so one bad name does not
    // stop the filling of the tree.
    return VarToStr(V);
  }
}

}  // namespace

std::string ReservationInfoText(TDataSet* D, const char* Name) {
  return GetFieldTextIn(D ? D->FindField(Name) : nullptr, VkcCurrentLanguage());
}

// The lookup is opened on first use. Fields are tried in the order given, and one that the dataset
// lacks or that is empty for this id gives way to the next. The id's own text is the last resort,
// also when the lookup itself is not found.
std::string ReservationInfoLookupName(const char* Lookup, const Variant& Id, std::initializer_list<const char*> Fields) {
  if (VarIsEmptyValue(Id)) return {};
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L) return VarToStr(Id);
  if (!L->Active()) L->Open();
  for (const char* F : Fields) {
    if (!L->FindField(F)) continue;
    const Variant V = L->Lookup(TranspField::Id, Id, F);
    if (VarIsEmptyValue(V)) continue;
    // The field's name decides how its value is read: "Name_multilanguage" goes through MLText,
    // "ShortName" is converted as it is.
    return QString::fromStdString(F).endsWith("_multilanguage", Qt::CaseInsensitive) ? MLText(V) : VarToStr(V);
  }
  return VarToStr(Id);
}

TvkoReservationInfoDialog::TvkoReservationInfoDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoReservationInfoDialog");
  setWindowTitle("Информация о бронировании проживания");
  Build({});
}

// For subclasses: the key columns come as an argument because a virtual call from a base
// constructor would not reach the subclass. The object name and window title are left unset here.
TvkoReservationInfoDialog::TvkoReservationInfoDialog(QWidget* Parent, const QStringList& KeyColumns) : QDialog(Parent) {
  Build(KeyColumns);
}

// Lays the columns out as key columns, owner, creator, then the eight statuses; without key
// columns the owner is 0, the creator 1 and the statuses 2 to 9. SetAgencyEdition comes last
// because it needs both FKeyColumns and the finished tree.
void TvkoReservationInfoDialog::Build(const QStringList& KeyColumns) {
  FKeyColumns = static_cast<int>(KeyColumns.size());
  setMinimumHeight(400);
  resize(1180, 420);
  auto* L = new QVBoxLayout(this);
  lInfo = new QLabel(this);
  lInfo->setObjectName("lInfo");
  L->addWidget(lInfo);
  grReservationInfo = new QTreeWidget(this);
  grReservationInfo->setObjectName("grReservationInfo");
  QStringList Headers = KeyColumns;
  Headers << "Владелец" << "Создатель";
  for (const char* C : ReservationStatusCaptions) Headers << QString::fromUtf8(C);
  grReservationInfo->setHeaderLabels(Headers);
  grReservationInfo->setRootIsDecorated(true);
  grReservationInfo->header()->setStretchLastSection(false);
  L->addWidget(grReservationInfo, 1);
  connect(grReservationInfo, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item, int Column) {
    const QVariant Id = Item->data(0, Qt::UserRole);
    // Only order book items carry an id, so clicks on the lines end here, as do clicks on an empty
    // cell of a book item.
    if (!Id.isValid() || Item->text(Column).isEmpty() || FAgencyEdition) return;
    try {
      // Exceptions are caught within the handler because Qt does not support them passing through
      // its event loop. EAbort ends the action without a message.
      OpenOrderBook(Variant(Id.toString().toInt()));
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  SetAgencyEdition(GetApplicationEnvironmentKind() == 1);
}

const char* TvkoReservationInfoDialog::InfoDataSetName() const { return "vko_HotelReservationInfo"; }
const char* TvkoReservationInfoDialog::ProviderName() const { return "vko_HotelReservation_GetReservationInfo"; }
const TvkoTranspProviderHook& TvkoReservationInfoDialog::ProviderHook() const { return HotelReservationInfoHook(); }

std::function<void(const Variant& OrderBookId)>& TvkoReservationInfoDialog::OpenOrderBookHook() {
  static std::function<void(const Variant&)> Hook;
  return Hook;
}

// Tries the hook first, then the registered order book document, then the edit frame by its class
// name. The cast gives null both for an item not found and for one of another type, so either
// leads to the frame.
void TvkoReservationInfoDialog::OpenOrderBook(const Variant& OrderBookId) {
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

// Besides the link style, hiding the owner column may move the order books to another column, so
// the tree is rebuilt. Before the first successful load FShown is false and there is nothing to
// rebuild.
void TvkoReservationInfoDialog::SetAgencyEdition(bool Value) {
  FAgencyEdition = Value;
  grReservationInfo->setColumnHidden(FKeyColumns, Value);
  grReservationInfo->setColumnHidden(FKeyColumns + 1, Value);
  // The order books are links or plain text by the edition.
  if (FShown) Fill();
}

void TvkoReservationInfoDialog::ShowRowInfo(const TvkoHotelInfoCell& Cell) {
  const TvkoTranspProviderParams Params = {{"HotelVisitTimetableId", Cell.HotelVisitTimetableId},
                                           {"RoomCategoryId", Cell.RoomCategoryId},
                                           {"BeginDate", Variant(TDateTime(Cell.BeginDate))},
                                           {"EndDate", Variant(TDateTime(Cell.EndDate))},
                                           {"HotelRsrvPartnerBlockId", Cell.HotelRsrvPartnerBlockId}};
  OpenInfo(Params, [](const std::string& Name) { return Name == TranspField::BeginDate || Name == TranspField::EndDate ? ftDateTime : ftInteger; });
  // Stored after OpenInfo has returned: if loading throws, the earlier cell stays remembered and
  // IsSameRow does not match the new one.
  FHotelCell = Cell;
}

void TvkoReservationInfoDialog::OpenInfo(const TvkoTranspProviderParams& Params,
                                         const std::function<TFieldType(const std::string&)>& TypeOf) {
  // Loaded before the dataset is touched, so a failing provider leaves the previous contents in
  // place.
  const Variant Data = LoadTranspReferenceData(ProviderName(), Params, TypeOf, ProviderHook());
  ReleaseOwnedNestedDataSets(&cdsReservationInfo);
  cdsReservationInfo.Close();
  cdsReservationInfo.SetData(Data);
  cdsReservationInfo.Open();
  if (!cdsReservationInfo.Active()) throw Exception("ActivateDataSetError");
  FShown = true;
  // The subclass's step runs with the new data open but the lines not yet built, so FLines still
  // holds the previous answer at this point.
  AfterOpen();
  Fill();
  show();
  raise();
  activateWindow();
}

// Works from the packet already open, without asking the provider again, and can therefore be
// repeated when the edition changes. Without the nested info dataset the result is an empty tree.
void TvkoReservationInfoDialog::Fill() {
  std::vector<TvkoReservationInfoRecord> Records;
  if (TDataSet* Info = GetNestedDataSet(cdsReservationInfo, InfoDataSetName()))
    for (Info->First(); !Info->Eof(); Info->Next()) {
      TvkoReservationInfoRecord R;
      R.AuthorId = ValueOf(Info, TranspField::AuthorId);
      R.Status = ValueOf(Info, TranspField::Status);
      R.Quantity = ValueOf(Info, TranspField::Quantity);
      // Lets a subclass add its own fields, such as the quota and block, which must be in place
      // before the folding when LinesByQuota is true.
      ReadRecord(Info, R);
      // The books belong to the current info record, so they are read before the outer loop moves
      // on. Their status is separate from the record's status, which chooses the column.
      if (TDataSet* Books = GetNestedDataSet(*Info, TranspField::vko_OrderBook))
        for (Books->First(); !Books->Eof(); Books->Next())
          R.Books.push_back({ValueOf(Books, TranspField::OrderBookId), ValueOf(Books, TranspField::DocNumber), ValueOf(Books, TranspField::StatusWithCISAbsent)});
      Records.push_back(std::move(R));
    }
  FLines = FoldReservationInfo(Records, LinesByQuota());
  grReservationInfo->clear();
  const int Owner = FKeyColumns;
  // The books stand in the first column in sight (the owner's is hidden in the agency edition).
  int BookColumn = 0;
  while (BookColumn + 1 < grReservationInfo->columnCount() && grReservationInfo->isColumnHidden(BookColumn)) ++BookColumn;
  for (const TvkoReservationInfoLine& L : FLines) {
    QStringList Texts;
    // Blank places for the key columns keep the owner at FKeyColumns; SetKeyTexts can fill them
    // once the item exists.
    for (int C = 0; C < FKeyColumns; ++C) Texts << QString();
    Texts << QString::fromStdString(OwnerText(L.AuthorId)) << QString::fromStdString(CreatorText(L.AuthorId));
    for (const Variant& Q : L.Quantities) Texts << QString::fromStdString(VarIsEmptyValue(Q) ? std::string() : VarToStr(Q));
    auto* Item = new QTreeWidgetItem(grReservationInfo, Texts);
    SetKeyTexts(Item, L);
    for (int C = Owner + 2; C < Owner + 2 + ReservationStatusColumnCount; ++C)
      Item->setTextAlignment(C, Qt::AlignRight | Qt::AlignVCenter);
    for (const TvkoReservationInfoBook& B : L.Books) {
      const std::string Status = GetOrderBookStatusText(B.Status);
      std::string Text = "№ заявки ";
      Text += VarToStr(B.DocNumber);
      if (!Status.empty()) {
        Text += " (";
        Text += Status;
        Text += ")";
      }
      auto* Book = new QTreeWidgetItem(Item);
      // In the agency edition without key columns, columns 0 and 1 are hidden and the text goes to
      // column 2; with a visible key column in front it goes to column 0.
      Book->setText(BookColumn, QString::fromStdString(Text));
      // The id sits in column 0 whichever column shows the text, since the click handler reads it
      // from there.
      Book->setData(0, Qt::UserRole, QString::fromStdString(VarToStr(B.OrderBookId)));
      Book->setToolTip(BookColumn, QString::fromStdString(Status));
      if (!FAgencyEdition) {
        QFont F = Book->font(BookColumn);
        F.setUnderline(true);
        Book->setFont(BookColumn, F);
        Book->setForeground(BookColumn, QBrush(Qt::blue));
      }
    }
  }
  // Expanded before measuring, because the width of a column is taken from the items in view and
  // collapsed order books would not count.
  grReservationInfo->expandAll();
  // The window grows to fit but does not shrink: columns of 1300 in total ask for 1360, columns of
  // 1700 are capped at 1600, and a window already wider keeps its width.
  int Width = 0;
  for (int C = 0; C < grReservationInfo->columnCount(); ++C) {
    grReservationInfo->resizeColumnToContents(C);
    if (!grReservationInfo->isColumnHidden(C)) Width += grReservationInfo->columnWidth(C);
  }
  // Every column in sight when the screen allows.
  resize(std::max(width(), std::min(Width + 60, 1600)), height());
}

// Locate moves the cursor of the author dataset, and the ValueOf calls after it read the row
// found. An unknown author gives an empty text. The const_cast is there because the nested dataset
// is fetched from a non-const parent.
std::string TvkoReservationInfoDialog::OwnerText(const Variant& AuthorId) const {
  TDataSet* Authors = cdsReservationInfo.Active() ? GetNestedDataSet(const_cast<TpulClientDataSet&>(cdsReservationInfo), "vko_AuthorLookup") : nullptr;
  if (!Authors || VarIsEmptyValue(AuthorId) || !Authors->Locate(TranspField::AuthorId, AuthorId, 0)) return {};
  TvkoOwnerData O;
  O.OrgId = ValueOf(Authors, TranspField::OrgId);
  O.TouragencyId = ValueOf(Authors, TranspField::TouragencyId);
  O.SubagencyId = ValueOf(Authors, TranspField::SubagencyId);
  O.PersonalCardId = ValueOf(Authors, TranspField::PersonalCardId);
  O.pcDocNumber = ValueOf(Authors, TranspField::pcDocNumber);
  O.pcOrgId = ValueOf(Authors, TranspField::pcOrgId);
  switch (O.Kind()) {
  case 1: return ReservationInfoLookupName("cdsOrgLookup", O.OrgId);
  case 2: return ReservationInfoLookupName("cdsPartnerLookup", O.TouragencyId);
  case 3: return ReservationInfoLookupName("cdsPartnerLookup", O.SubagencyId);
  // A personal card shows its organisation's name directly followed by the card number, as in
  // "Name(№15)"; with no organisation id just "(№15)" remains.
  case 4: {
    std::string Text = ReservationInfoLookupName("cdsOrgLookup", O.pcOrgId);
    Text += "(№";
    Text += VarToStr(O.pcDocNumber);
    Text += ")";
    return Text;
  }
  default: return {};
  }
}

// Takes the first that is filled: the cgName text, the employee's name from the lookup, the
// cpcName text. It moves the same author cursor as OwnerText.
std::string TvkoReservationInfoDialog::CreatorText(const Variant& AuthorId) const {
  TDataSet* Authors = cdsReservationInfo.Active() ? GetNestedDataSet(const_cast<TpulClientDataSet&>(cdsReservationInfo), "vko_AuthorLookup") : nullptr;
  if (!Authors || VarIsEmptyValue(AuthorId) || !Authors->Locate(TranspField::AuthorId, AuthorId, 0)) return {};
  if (const std::string User = ReservationInfoText(Authors, "cgName_multilanguage"); !User.empty()) return User;
  if (const Variant E = ValueOf(Authors, TranspField::CreatorEmployeeId); !VarIsEmptyValue(E)) return ReservationInfoLookupName("cdsEmployeeLookup", E);
  return ReservationInfoText(Authors, "cpcName_multilanguage");
}
