/*
 * Runs a light order book form that keeps its data in memory: a one-record header with tour,
 * period and customer, a nested tourist list, and the private buyer's person records. Field and
 * frame events link them: a tour change refills the tour points, a customer change clears the
 * other kinds of customer, and a tourist change refreshes the count editor. Guard flags stop such
 * handlers from answering one another in circles. Person records are read when a session exists;
 * otherwise the name, birth date and passport kept in members stand in. GetCommonInfo writes the
 * period and hands the parts to the host.
 */
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garGridDBTableView.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/common/vkcCommonLookups.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "framework/garDataFrame.h"
#include "framework/garDBClient.h"
#include "framework/ui/garDocOpen.h"
#include "protocol/protSecurity.h"
#include "protocol/protVkoReference.h"
#include "session/garClientApplication.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garMLCtrls.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/common/vkcTextUtils.h"
#include <QMouseEvent>
#include "tourism/cards/vkcPersonEditFrm.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulRestore.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcPersonIds.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "tourism/common/vkoEnvironment.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "availability/ui/vkoMulClientDataSet.h"
#include "clientdata/pulDBClientImpl.h"
#include "engine/oxVariantConv.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

namespace {

using vko_availability_ui::FromDate;
using vko_availability_ui::ToDate;

constexpr char FullNameField[] = "FullName_multilanguage";
// The tourist's name parts, shown and typed in their own columns; the full name joins them.
struct TNamePart {
  const char* Field;
  const char* Column;
  const char* Caption;
  const char* BlankText;
};
// The order counts: an entry's index is the part number given to SplitTouristFullName, and the
// columns are placed in the grid in the same order. The loop over the parts of a changed full name
// expects three entries.
constexpr TNamePart NameParts[] = {
    {"LastName_multilanguage", "dgvTouristLastName", "Фамилия", "Фамилия не может содержать пробел"},
    {"FirstName_multilanguage", "dgvTouristFirstName", "Имя", "Имя не может содержать пробел"},
    {"MiddleName_multilanguage", "dgvTouristMiddleName", "Отчество", "Отчество не может содержать пробел"},
};

constexpr char TouristListField[] = "dsTouristList";
// The full name is a multi-language field named by its id, as the order book's tourists are.
constexpr char TouristNameMapping[] = "FullName_multilanguage=FullNameId,255";

// Adds a field whose value is held in the client data set's records without coming from the
// provider. It has to be added before the data set is opened; both callers do so while building
// their frames.
void AddInternalField(TDataSet& DataSet, const char* Name, TFieldType Type, int32_t Size) {
  std::unique_ptr<TField> Field = CreateFieldOfType(Type, Size);
  Field->SetFieldName(Name);
  Field->SetFieldKind(fkInternalCalc);
  DataSet.AddField(std::move(Field));
}

// Master takes ownership of the child frame, and the returned pointer is a borrowed one. The
// child's data set reads the nested data set field Field of the master's data set, so it has
// records only for the master's current record.
TgarChildClientDataFrame* AddNestedFrame(TpulCustomDataFrame& Master, const char* Name, const char* Field) {
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName(Name);
  Child->SetDataSetFieldName(Field);
  auto* Frame = static_cast<TgarChildClientDataFrame*>(Master.AddDetailFrame(std::move(Child)));
  TgarNestedFrameClientDataset* D = Frame->FrameDataSet();
  D->SetName(Field);
  D->SetDataSetDataSet(static_cast<TpulCustomClientDataSet*>(Master.GetDataSet()));
  D->SetDataSetFieldName(Field);
  return Frame;
}

// The tourists' root: one record whose nested "dsTouristList" holds the tourists, as an order book
// holds its own; the packets it serves name the full name's mapping at the tourists' level.
std::unique_ptr<TvkoMulClientDataSet> CreateTouristRoot() {
  auto Root = std::make_unique<TvkoMulClientDataSet>();
  Root->FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  TFieldDefs& Defs = Root->FieldDefs().Add(TouristListField, ftDataSet).ChildDefs();
  Defs.Add("Id", ftInteger).SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  Defs.Add("IsCustomer", ftBoolean);
  Defs.Add("FullNameId", ftInteger);
  Defs.Add(FullNameField, ftBlob);
  Defs.Add("BirthDate", ftDateTime);
  Defs.Add("PassportData", ftString, 20);
  Defs.Add("Phone", ftString, 100);
  Defs.Add("EMail", ftString, 100);
  Defs.Add("TouristIDREF", ftString, 20);
  Defs.Add("ProfileData", ftBlob);
  Defs.Add("IsNew", ftBoolean);
  Root->CreateDataSet();
  // The mapping belongs to the nested level, not to the root, so a temporary data set is opened on
  // the nested field to reach that level's engine object.
  TpulClientDataSet Tourists;
  Tourists.SetDataSetDataSet(Root.get());
  Tourists.SetDataSetFieldName(TouristListField);
  Tourists.Open();
  uint32_t TypeWord = 0;
  std::vector<uint8_t> Bytes;
  VariantToParamValue(Variant(std::string(TouristNameMapping)), false, TypeWord, Bytes);
  // The first two bytes of the converted value are left out, in the length as well as in the
  // pointer; the two must change together.
  Tourists.CheckEngineResult(Tourists.DSBase()->AddOptParameter(0, pul_dbclient::kMLFieldsParam, TypeWord,
                                                                static_cast<uint32_t>(Bytes.size() - 2), Bytes.data() + 2));
  return Root;
}

// A tourist name held as a multi-language value, or as typed text.
std::string NameText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  // A value that the multi-language reader refuses with an exception is read as plain text, so a
  // caller gets a name either way.
  try {
    return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
  } catch (const std::exception&) {
    return VarToStr(V);
  }
}

// Runs Body on the tourist of the row (0-based) through a second cursor; the user's stays.
void ForTouristRow(TDataSet& D, int32_t Row, const std::function<void(TDataSet&)>& Body) {
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(&D);
  // A negative row, a closed data set or one that is no client data set leaves Body uncalled, as
  // does a row past the end. Callers therefore start with an empty result and return it unchanged.
  if (!Client || !D.Active() || Row < 0) return;
  TpulClientDataSet Rows;
  // The clone shares the records but has its own cursor. It ends with this call, so Body must not
  // keep the data set or its fields.
  Rows.CloneCursor(Client, true);
  Rows.First();
  // Row 2 is reached by two steps from the first record; the Eof test stops the walk when there
  // are fewer rows.
  for (int32_t R = 0; R < Row && !Rows.Eof(); ++R) Rows.Next();
  if (!Rows.Eof()) Body(Rows);
}

}  // namespace

// The editor's tourists as the book's tourists dialog and list box ask for them.
class TvkoLightTouristListEdit : public IvkoOrderBookTouristListEdit {
public:
  // The editor is held by a bare pointer. This object is shared and can outlive the form, whose
  // destructor sets Editor to null, so the methods that use it test it first.
  explicit TvkoLightTouristListEdit(TvkoOrderBookCommonLightEditBox* E) : Editor(E) {}
  TvkoOrderBookCommonLightEditBox* Editor;
  void GetTouristProfileList(TvkcTouristProfileListArray& List) override {
    List = Editor ? Editor->TouristProfiles() : TvkcTouristProfileListArray{};
  }
  void RefreshTouristProfiles() override {
    if (Editor) Editor->ResetTouristProfiles();
  }
  TpulCustomDataFrame* GetTouristDataFrame() override { return Editor ? Editor->TouristFrame() : nullptr; }
  TpulCustomDataFrame* GetPersonDataFrame() override { return Editor ? Editor->PersonFrame() : nullptr; }
  // Going through the count editor raises its change signal, so TouristCountEdited asks the
  // services question and matches the rows as for a typed number.
  void AddTouristCount(int32_t Delta) override {
    if (Editor) Editor->seTouristcount->setValue(Editor->seTouristcount->value() + Delta);
  }
  // Unlike AddTouristCount this takes the number from the rows themselves and writes it under
  // FSetting, so the services question is not asked.
  void UpdateTouristCount() override {
    if (Editor) Editor->SetTouristCount(Editor->TouristCount());
  }
  // Nobody here is held by an order yet.
  bool CanEditTourist() override { return true; }
  bool CheckTouristSeats(const Variant&, Variant& Booked, Variant& Ticketed) override {
    Booked = Variant(false), Ticketed = Variant(false);
    return false;
  }
  bool CanDeleteTourist(int32_t) override { return true; }
};


TvkoOrderBookCommonLightEditBox::TvkoOrderBookCommonLightEditBox(QWidget* Parent,
                                                                 const std::function<void(TFieldDefs&)>& AddHeaderFields)
    : QWidget(Parent) {
  setObjectName("vkoOrderBookCommonLightEditBox");
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  TourRow = new QHBoxLayout();
  auto* TourBox = new QGroupBox("Выбор тура", this);
  auto* TL = new QGridLayout(TourBox);
  // Creates FHeader and FHeaderSource, which the two lookups below are bound to, so it has to come
  // before them.
  CreateHeader(AddHeaderFields);
  TL->addWidget(new QLabel("Тур:", TourBox), 0, 0);
  epTourId = new TgarDBLookupComboBox(TourBox);
  epTourId->setObjectName("epTourId");
  epTourId->setMinimumWidth(260);
  Tours.Bind(epTourId, FHeaderSource.get(), "TourId");
  TL->addWidget(epTourId, 0, 1);
  TL->addWidget(new QLabel("Пункт тура:", TourBox), 1, 0);
  epTourpointid = new TgarDBLookupComboBox(TourBox);
  epTourpointid->setObjectName("epTourpointid");
  TourPoints.Bind(epTourpointid, FHeaderSource.get(), "TourPointId", "erTourPointLookup");
  TL->addWidget(epTourpointid, 1, 1);
  TL->setColumnStretch(1, 1);
  TourRow->addWidget(TourBox, 1);
  Main->addLayout(TourRow);
  PeriodRow = new QHBoxLayout();
  auto* PeriodBox = new QGroupBox("Период поездки", this);
  auto* PL = new QHBoxLayout(PeriodBox);
  PL->addWidget(new QLabel("Дата с:", PeriodBox));
  deDateFrom = new QDateEdit(PeriodBox);
  deDateFrom->setObjectName("deDateFrom");
  deDateFrom->setDisplayFormat("dd.MM.yyyy");
  PL->addWidget(deDateFrom);
  PL->addWidget(new QLabel("Дата по:", PeriodBox));
  deDateTill = new QDateEdit(PeriodBox);
  deDateTill->setObjectName("deDateTill");
  deDateTill->setDisplayFormat("dd.MM.yyyy");
  PL->addWidget(deDateTill);
  PL->addStretch();
  PeriodRow->addWidget(PeriodBox, 1);
  Main->addLayout(PeriodRow);
  // The tourists list box: its grid over the editor's tourist frame and its count editor, which
  // the editor drives itself (the services question comes before a change).
  vkoOrderBookTouristsListBox = new TvkoOrderBookTouristsListBox(this);
  lTouristcount = vkoOrderBookTouristsListBox->lTouristcount;
  seTouristcount = vkoOrderBookTouristsListBox->seTouristcount;
  QObject::disconnect(seTouristcount, &QSpinBox::valueChanged, vkoOrderBookTouristsListBox, nullptr);
  vkoOrderBookTouristsListBox->garLabel1->hide();
  seTouristcount->setRange(0, DefaultTouristLimit);
  auto* CountRow = new QHBoxLayout();
  CountRow->addWidget(lTouristcount);
  CountRow->addWidget(seTouristcount);
  CountRow->addStretch();
  Main->addLayout(CountRow);
  Main->addWidget(vkoOrderBookTouristsListBox, 1);
  CreateTouristFrame();
  CreatePersonFrames();
  // Connected after CreateTouristFrame because the handler reads the tourist data set, and a range
  // change in the count editor could otherwise reach it too early.
  connect(seTouristcount, qOverload<int>(&QSpinBox::valueChanged), this, [this](int N) { TouristCountEdited(N); });
  // The grid and its viewport are both watched: key presses arrive at the grid, mouse releases at
  // the viewport.
  vkoOrderBookTouristsListBox->dgvTourist->installEventFilter(this);
  vkoOrderBookTouristsListBox->dgvTourist->viewport()->installEventFilter(this);
  // A tour chosen lists its points; a tour point is the header's own business.
  FHeaderSource->OnDataChange = [this](TDataSource*, TField* F) {
    // A null field means that the record as a whole changed, for example by opening or moving, and
    // not that one value was edited.
    if (!F) return;
    if (AnsiSameText(F->FieldName(), "TourId"))
      TourChanged();
    else
      CustomerFieldChanged(F);
  };
  // The leading :: selects the global function; without it the name would mean the member being
  // assigned here.
  SubmitPersonIds = [](const Variant& Ids) { ::SubmitPersonIds(Ids); };
}

TvkoOrderBookCommonLightEditBox::~TvkoOrderBookCommonLightEditBox() {
  // Dropped first, so that data changes raised while the bindings are taken apart do not call back
  // into the form.
  FHeaderSource->OnDataChange = nullptr;
  // Child widgets are destroyed by the QWidget base after the members of this class are gone. A
  // lookup still bound here would outlive the header it reads.
  epTourId->DataBinding()->SetDataSource(nullptr);
  epTourpointid->DataBinding()->SetDataSource(nullptr);
  // The boxes let go of the header and the tourists before these go.
  if (vkoOrderBookCustomerBox) vkoOrderBookCustomerBox->SetDataSource(nullptr);
  vkoOrderBookTouristsListBox->SetDataFrame(nullptr);
  // Whoever still shares the list object finds no editor from now on and gets empty answers.
  if (auto* Owner = dynamic_cast<TvkoLightTouristListEdit*>(FTouristListEdit.get())) Owner->Editor = nullptr;
}

void TvkoOrderBookCommonLightEditBox::CreateTouristFrame() {
  // The root frame reads the root through dspRoot; the tourists' frame is its nested list.
  FTouristRoot = CreateTouristRoot();
  FTouristServer = std::make_shared<TpulLocalAppServer>();
  FTouristServer->AddProvider("dspRoot", FTouristRoot.get());
  FRootTourist = std::make_unique<TgarClientDataFrame>();
  dfRootTourist = FRootTourist.get();
  dfRootTourist->SetName("dfRootTourist");
  dfRootTourist->FrameDataSet()->SetAppServer(FTouristServer);
  dfRootTourist->FrameDataSet()->SetProviderName("dspRoot");
  dfSelectedTourist = AddNestedFrame(*dfRootTourist, "dfSelectedTourist", TouristListField);
  TDataSet* D = dfSelectedTourist->GetDataSet();
  AddInternalField(*D, "IsProfileData", ftBoolean, 0);
  // The name parts are kept with the rows in memory only.
  for (const TNamePart& P : NameParts) AddInternalField(*D, P.Field, ftBlob, 0);
  dfRootTourist->Open();
  dfSelectedTourist->Open();
  // The root record, kept in edit for the editor's life as an order book being edited is.
  dfRootTourist->New();
  dfRootTourist->GetDataSet()->FieldByName(AvailField::Id)->SetAsInteger(1);
  TpulCustomDataFrame* Frame = dfSelectedTourist;
  Frame->OnNew = [this](TpulCustomDataFrame*, TDataSet* D) {
    // A new tourist: the next key, "Турист" with the number after the greatest one that ends a
    // name; the profiles the tourists need are asked again.
    D->FieldByName(AvailField::Id)->SetAsInteger(++FNextTouristId);
    const TpulLanguageId Language = vkoOrderBookTouristsListBox->Language();
    TvkoOrderBookTouristsListBox::InitNewTouristRow(
        Language, *D, TvkoOrderBookTouristsListBox::GetMaxTouristNameNumber(Language, *D, FullNameField) + 1, false);
    // An empty list is left alone here: TouristProfiles asks the provider when the profiles are
    // next needed.
    if (!FProfiles.empty()) ResetTouristProfiles();
  };
  Frame->OnEdit = [](TpulCustomDataFrame*, TDataSet* D) { D->FieldByName("IsNew")->SetAsBoolean(false); };
  Frame->OnApplied = [this](TpulCustomDataFrame*, TDataSet*) { TouristCountChanged(); };
  // "Профиль туриста" tells whether the tourist's profile data is given.
  Frame->GetDataSet()->BeforePost = [this](TDataSet* D) {
    // Set ahead of the FSetting test, so the mark follows the profile data at each post. The name
    // check below is skipped while FSetting is on.
    D->FieldByName("IsProfileData")->SetAsBoolean(!D->FieldByName("ProfileData")->AsString().empty());
    if (FSetting) return;
    bool Valid = true;
    ValidatePersonNames(*D, Valid);
  };
  Frame->OnDeleted = Frame->OnApplied;
  // The name parts follow the full name written, and the full name the parts typed; a part is one
  // word. A row typed by the user is checked as a person's names are.
  D->FieldByName(FullNameField)->OnChange = [this](TField* Full) {
    // Full name and parts write each other. Without the shared flag a new full name would set a
    // part, the part would rebuild the full name, and the two handlers would go on calling one
    // another.
    if (FNameSync) return;
    TpulRestoreValue Restore(FNameSync, true);
    for (int Part = 0; Part < 3; ++Part)
      Full->DataSet()->FieldByName(NameParts[Part].Field)->SetValue(TvkoOrderBookTouristsListBox::SplitTouristFullName(Full->Value(), Part));
  };
  for (const TNamePart& P : NameParts) {
    TField* F = D->FieldByName(P.Field);
    F->OnValidate = [this, Text = P.BlankText](TField* Part) {
      // Parts filled from the full name pass without the blank test; a part typed directly is
      // refused with its own text.
      if (FNameSync) return;
      if (MultiLanguageTextContains(GetFieldMLValue(Part), u" ", 0)) throw Exception(Text);
    };
    F->OnChange = [this](TField* Part) {
      if (FNameSync) return;
      TpulRestoreValue Restore(FNameSync, true);
      UpdatePersonFullNameField(*Part->DataSet(), FullNameField);
    };
  }
  // A typed birth date may drop the ordered services: refused, the value stays as it was.
  Frame->GetDataSet()->FieldByName("BirthDate")->OnValidate = [this](TField*) {
    // EAbort ends the edit without a further message, as the user has already answered the
    // question. With no BeforeTouristsChange set, the change is accepted.
    if (!FSetting && BeforeTouristsChange && !BeforeTouristsChange()) throw EAbort();
  };
  // The name parts in their own columns where the full name stood; the full name is hidden.
  TgarGridDBTableView* Grid = vkoOrderBookTouristsListBox->dgvTourist;
  // The position is raised after each move, so the parts stand side by side: if the full name is
  // at 2, they take 2, 3 and 4 and it shifts to 5.
  int At = Grid->VisibleIndexOf(vkoOrderBookTouristsListBox->Column("dgvTouristFullName_multilanguage"));
  for (const TNamePart& P : NameParts) {
    TgarGridColumn* C = Grid->AddColumn(P.Field, P.Column);
    C->Caption = P.Caption;
    C->Width = 120;
    C->Properties = new TgarMultiLanguageEditProperties(Grid);
    Grid->MoveColumn(C, At++);
  }
  if (TgarGridColumn* Full = vkoOrderBookTouristsListBox->Column("dgvTouristFullName_multilanguage")) Grid->SetColumnVisible(Full, false);
  vkoOrderBookTouristsListBox->SetDataFrame(Frame);
  FTouristListEdit = std::make_shared<TvkoLightTouristListEdit>(this);
  // The list box gets a bare pointer; FTouristListEdit keeps the object alive for it.
  vkoOrderBookTouristsListBox->Owner = FTouristListEdit.get();
}

TpulCustomDataFrame* TvkoOrderBookCommonLightEditBox::TouristFrame() const { return dfSelectedTourist; }
TDataSet* TvkoOrderBookCommonLightEditBox::TouristDataSet() const { return dfSelectedTourist->GetDataSet(); }

int32_t TvkoOrderBookCommonLightEditBox::TouristCount() const {
  TDataSet* D = TouristDataSet();
  return D->Active() ? D->RecordCount() : 0;
}

void TvkoOrderBookCommonLightEditBox::TouristCountChanged() {
  TvkoOrderBookTouristsListBox* L = vkoOrderBookTouristsListBox;
  // The flag marks the coming write to the count editor as the form's own, so TouristCountEdited
  // does not take it for a user's change.
  FSetting = true;
  TvkoOrderBookTouristsListBox::UpdateTouristCountEdit(seTouristcount, *TouristDataSet(), L->Column("dgvTouristIsCustomer"),
                                                       L->dgvTourist);
  FSetting = false;
  L->dgvTourist->viewport()->update();
}

std::string TvkoOrderBookCommonLightEditBox::TouristName(int32_t Row) const {
  std::string Name;
  ForTouristRow(*TouristDataSet(), Row, [&](TDataSet& R) { Name = NameText(R.FieldByName(FullNameField)->Value()); });
  return Name;
}

std::string TvkoOrderBookCommonLightEditBox::TouristPassport(int32_t Row) const {
  std::string Passport;
  ForTouristRow(*TouristDataSet(), Row, [&](TDataSet& R) { Passport = VarToTextDef(R.FieldByName("PassportData")->Value(), ""); });
  return Passport;
}

void TvkoOrderBookCommonLightEditBox::SetTouristData(int32_t Row, const std::string& Name, const Variant& BirthDate,
                                                     const std::string& Passport) {
  TDataSet* D = TouristDataSet();
  // Row counts from 0 and has to name an existing tourist; otherwise nothing is changed.
  if (Row < 0 || Row >= TouristCount()) return;
  TpulRestoreValue Restore(FSetting, true);
  // A row still being edited is applied before the cursor leaves it. Record numbers start at 1, so
  // row 0 is record 1.
  if (dfSelectedTourist->IsEditing()) dfSelectedTourist->Apply();
  D->SetRecNo(Row + 1);
  if (!dfSelectedTourist->Edit()) return;
  Variant Full;
  SetMLText(Full, vkoOrderBookTouristsListBox->Language(), Utf8ToWide(Name));
  // This write also fills the three name parts, through the full name's OnChange handler.
  D->FieldByName(FullNameField)->SetValue(Full);
  // Empty values are written as Null, so that an earlier birth date or passport does not stay in
  // the row.
  D->FieldByName("BirthDate")->SetValue(VarIsEmptyValue(BirthDate) ? Variant::Null() : BirthDate);
  D->FieldByName("PassportData")->SetValue(Passport.empty() ? Variant::Null() : Variant(Passport));
  dfSelectedTourist->Apply();
}

void TvkoOrderBookCommonLightEditBox::SetDocumentTourists(const std::vector<TvkoDocumentTourist>& Tourists) {
  // A document without tourists still gets one row, and the count is cut to the host's limit.
  SetTouristCount(std::max<int32_t>(1, int32_t(Tourists.size())));
  TDataSet* D = TouristDataSet();
  TpulRestoreValue Restore(FSetting, true);
  auto Text = [](const std::string& V) { return V.empty() ? Variant::Null() : Variant(V); };
  // Both bounds are needed: when the limit leaves 5 rows for 7 document tourists, the loop ends
  // after the fifth and the last two are not taken.
  for (int32_t Row = 0; Row < int32_t(Tourists.size()) && Row < TouristCount(); ++Row) {
    const TvkoDocumentTourist& T = Tourists[size_t(Row)];
    if (dfSelectedTourist->IsEditing()) dfSelectedTourist->Apply();
    D->SetRecNo(Row + 1);
    if (!dfSelectedTourist->Edit()) continue;
    D->FieldByName("IsCustomer")->SetValue(Variant(T.IsCustomer));
    // An empty document name leaves the row's present name, while the empty texts and birth date
    // below overwrite theirs with Null.
    if (!VarIsEmptyValue(T.FullName)) D->FieldByName(FullNameField)->SetValue(T.FullName);
    D->FieldByName("BirthDate")->SetValue(VarIsEmptyValue(T.BirthDate) ? Variant::Null() : T.BirthDate);
    D->FieldByName("PassportData")->SetValue(Text(T.PassportData));
    D->FieldByName("Phone")->SetValue(Text(T.Phone));
    D->FieldByName("EMail")->SetValue(Text(T.EMail));
    D->FieldByName("TouristIDREF")->SetValue(Text(T.TouristIDREF));
    D->FieldByName("ProfileData")->SetValue(Text(T.ProfileData));
    // Has to follow Edit: the frame's OnEdit handler sets IsNew to false whenever a row enters
    // edit.
    D->FieldByName("IsNew")->SetValue(Variant(true));
    dfSelectedTourist->Apply();
  }
}

std::string TvkoOrderBookCommonLightEditBox::TouristRef(int32_t Row) const {
  std::string Ref;
  ForTouristRow(*TouristDataSet(), Row, [&](TDataSet& R) { Ref = VarToTextDef(R.FieldByName("TouristIDREF")->Value(), ""); });
  return Ref;
}

bool TvkoOrderBookCommonLightEditBox::InsertTourist() {
  // The limit is tested before the services question, so the user is not asked about a change that
  // cannot be made.
  if (TouristCount() >= seTouristcount->maximum()) return false;
  if (BeforeTouristsChange && !BeforeTouristsChange()) return false;
  if (dfSelectedTourist->IsEditing() && !dfSelectedTourist->Apply()) return false;
  if (!dfSelectedTourist->New()) return false;
  // A new row that cannot be applied is cancelled, so no half-made tourist stays behind. An
  // applied one refreshes the count through OnApplied.
  if (!dfSelectedTourist->Apply()) {
    dfSelectedTourist->Cancel();
    return false;
  }
  return true;
}

bool TvkoOrderBookCommonLightEditBox::DeleteTourist() {
  TDataSet* D = TouristDataSet();
  if (!D->Active() || D->IsEmpty()) return false;
  // Typing not yet applied is cancelled instead of applied, so that its checks cannot stop the
  // deletion.
  if (dfSelectedTourist->IsEditing()) dfSelectedTourist->Cancel();
  // RecordCount() > 1 tells the check whether another tourist would remain. It comes before the
  // services question, so a refused deletion does not ask it.
  if (!TvkoOrderBookTouristsListBox::CheckTouristDelete(FTouristListEdit.get(), *D, seTouristcount, D->RecordCount() > 1))
    return false;
  if (BeforeTouristsChange && !BeforeTouristsChange()) return false;
  return dfSelectedTourist->Delete();
}

std::vector<TvkoReservationTourist> TvkoOrderBookCommonLightEditBox::ReservationTourists() const {
  std::vector<TvkoReservationTourist> List;
  auto Text = [](TDataSet& R, const char* Field) { return VarToTextDef(R.FieldByName(Field)->Value(), ""); };
  for (int32_t Row = 0; Row < TouristCount(); ++Row)
    ForTouristRow(*TouristDataSet(), Row, [&](TDataSet& R) {
      TvkoReservationTourist T;
      // The id is the row's position from 1, not the row's own key: when the tourist with key 2 of
      // 1, 2 and 3 has been deleted, the one with key 3 gets id 2.
      T.Id = Row + 1;
      // The name is read in the current language but stored as the Russian text of a new
      // multi-language value.
      SetMLText(T.FullName, LanguageCodeToId("RUS"), Utf8ToWide(NameText(R.FieldByName(FullNameField)->Value())));
      if (TField* B = R.FieldByName("BirthDate"); !B->IsNull()) T.BirthDate = B->Value();
      // Empty texts leave these members as they were constructed instead of storing an empty
      // string.
      if (const std::string P = Text(R, "PassportData"); !P.empty()) T.PassportData = Variant(P);
      if (const std::string P = Text(R, "Phone"); !P.empty()) T.Phone = Variant(P);
      if (const std::string E = Text(R, "EMail"); !E.empty()) T.EMail = Variant(E);
      T.ProfileData = Text(R, "ProfileData");
      List.push_back(std::move(T));
    });
  return List;
}

std::shared_ptr<IvkoOrderBookTouristListEdit> TvkoOrderBookCommonLightEditBox::GetTouristListEdit() { return FTouristListEdit; }

TvkcTouristProfileListArray& TvkoOrderBookCommonLightEditBox::TouristProfiles() {
  // An empty list is asked for again at each call, so the provider may be called repeatedly while
  // no profile is needed. The reference returned is to FProfiles itself, which
  // ResetTouristProfiles empties.
  if (FProfiles.empty() && FProfileListProvider) FProfileListProvider(FProfiles);
  return FProfiles;
}

void TvkoOrderBookCommonLightEditBox::ResetTouristProfiles() {
  FProfiles.clear();
  // Asked at once and not on first use, because the visibility of the profile column depends on
  // the answer.
  if (FProfileListProvider) FProfileListProvider(FProfiles);
  SetProfileColumnVisible(!FProfiles.empty());
}

void TvkoOrderBookCommonLightEditBox::SetProfileListProvider(std::function<void(TvkcTouristProfileListArray& List)> Provider) {
  FProfileListProvider = std::move(Provider);
  // The column is shown before the provider has been asked; the next ResetTouristProfiles hides it
  // if no profile is named.
  SetProfileColumnVisible(true);
}

void TvkoOrderBookCommonLightEditBox::SetProfileColumnVisible(bool Visible) {
  TvkoOrderBookTouristsListBox* L = vkoOrderBookTouristsListBox;
  if (TgarGridColumn* C = L->Column("dgvTouristProfileData")) L->dgvTourist->SetColumnVisible(C, Visible);
}

bool TvkoOrderBookCommonLightEditBox::ShowTouristsDialog() {
  if (dfSelectedTourist->IsEditing() && !dfSelectedTourist->Apply()) return false;
  // A copy is taken because the list object passed with it can call ResetTouristProfiles, which
  // clears FProfiles.
  const TvkcTouristProfileListArray Profiles = TouristProfiles();
  const bool Ok = RunTouristsEditDialog(FTouristListEdit, Profiles, false, true, nullptr, GeneratedTourists, this);
  // Done whatever the dialog answered, so that the count editor agrees with the rows after a
  // cancelled dialog too.
  TouristCountChanged();
  return Ok;
}

bool TvkoOrderBookCommonLightEditBox::TouristRowIsCustomers() const {
  TDataSet* D = TouristDataSet();
  return D->Active() && !D->IsEmpty() && vko_fields::IsTrue(D->FieldByName("IsCustomer")->Value());
}

bool TvkoOrderBookCommonLightEditBox::eventFilter(QObject* Watched, QEvent* Event) {
  TgarGridDBTableView* Grid = vkoOrderBookTouristsListBox->dgvTourist;
  if (Watched == Grid && Event->type() == QEvent::KeyPress) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    // The keypad flag is ignored, so Insert and Ctrl+Del work from the number pad as well.
    const Qt::KeyboardModifiers Mods = Key->modifiers() & ~Qt::KeypadModifier;
    // Single tourists are added (Insert) and deleted (Ctrl+Del) in the grid, as in the book's.
    const bool Insert = Key->key() == Qt::Key_Insert && Mods == Qt::NoModifier;
    const bool Delete = Key->key() == Qt::Key_Delete && Mods == Qt::ControlModifier;
    if (Insert || Delete) {
      // The key is consumed even when the action is refused. The call is guarded because these
      // methods can throw, and an exception must not leave a Qt event filter.
      RunGuarded([&] { Insert ? InsertTourist() : DeleteTourist(); });
      return true;
    }
    // Typing into the buyer's own row is his person card's business; with profiles needed, the
    // tourists' data is the tourists dialog's.
    const bool Typing = !Key->text().isEmpty() && Key->text()[0].isPrint() && !(Mods & (Qt::ControlModifier | Qt::AltModifier));
    // Printable text without Ctrl or Alt counts as typing, so shortcuts and cursor keys still
    // reach the grid. The character typed opens the card and is not entered in the cell. This
    // needs an editable customer box and a person in the header.
    if (Typing && TouristRowIsCustomers() && vkoOrderBookCustomerBox && !vkoOrderBookCustomerBox->CustomerReadOnly() &&
        !VarIsEmptyValue(FHeader->FieldByName("PersonId")->Value())) {
      RunGuarded([&] { EditPerson(); });
      return true;
    }
    if (Typing && !TouristProfiles().empty()) {
      RunGuarded([&] { ShowTouristsDialog(); });
      return true;
    }
  }
  // A click on a cell opens the dialog while profiles are needed. A click on the area without
  // cells fails the isValid test and gets the usual handling.
  if (Watched == Grid->viewport() && Event->type() == QEvent::MouseButtonRelease && !TouristProfiles().empty() &&
      Grid->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint()).isValid()) {
    RunGuarded([&] { ShowTouristsDialog(); });
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

TDataSet* TvkoOrderBookCommonLightEditBox::Header() const { return FHeader.get(); }

void TvkoOrderBookCommonLightEditBox::WriteHeader() {
  // A header already in edit stays in edit, so a choice in progress is not posted by this call;
  // otherwise the record is opened and posted here.
  const bool Editing = FHeader->State() == dsEdit || FHeader->State() == dsInsert;
  if (!Editing) FHeader->Edit();
  // The date editors hold the period; this is where it reaches the header record.
  FHeader->FieldByName("BeginDate")->SetValue(Variant(TDateTime(BeginDate())));
  FHeader->FieldByName("EndDate")->SetValue(Variant(TDateTime(EndDate())));
  if (!Editing) FHeader->Post();
}

TvkoOrderBookCommonInfo* TvkoOrderBookCommonLightEditBox::GetCommonInfo() {
  // The header is brought up to date before it is handed out. The result points to a member that
  // is refilled at each call and holds bare pointers into this form, so it must not be used after
  // the form is gone. PersonFrame may be null.
  WriteHeader();
  FCommonInfo.Header = FHeader.get();
  FCommonInfo.Tourists = TouristDataSet();
  FCommonInfo.PersonFrame = PersonFrame();
  FCommonInfo.Editor = this;
  return &FCommonInfo;
}

void TvkoOrderBookCommonLightEditBox::CreateHeader(const std::function<void(TFieldDefs&)>& AddHeaderFields) {
  FHeader = std::make_unique<TvkoMulClientDataSet>();
  TFieldDefs& Defs = FHeader->FieldDefs();
  for (const char* F : {"TourId", "TourPointId"}) Defs.Add(F, ftInteger);
  Defs.Add("BeginDate", ftDateTime);
  Defs.Add("EndDate", ftDateTime);
  // The customer, and the private person's name parts as his contact holds them.
  for (const char* F : {"TouragencyId", "SubagencyId", "CorporativeClientId", "PersonId", "FirstNameId", "MiddleNameId",
                        "LastNameId", "NameId"})
    Defs.Add(F, ftInteger);
  for (const char* F : {"FirstName_multilanguage", "MiddleName_multilanguage", "LastName_multilanguage", "Name_multilanguage"})
    Defs.Add(F, ftBlob);
  // What the customer box keeps beside them: the record's key, the person's card, the contracts and
  // the customer's currency.
  for (const char* F : {"Id", "PersonalCardId", "TouragencyContractId", "CorporativeClientContractId", "CurrencyId", "ExchangeRuleId"})
    Defs.Add(F, ftInteger);
  // The host's own fields have to be defined before CreateDataSet, which builds the record
  // structure from these definitions.
  if (AddHeaderFields) AddHeaderFields(Defs);
  FHeader->CreateDataSet();
  // The one record is created here, and the other methods then edit it instead of adding records.
  FHeader->Append();
  FHeader->FieldByName(AvailField::Id)->SetAsInteger(1);
  FHeader->Post();
  FHeaderSource = std::make_unique<TDataSource>();
  FHeaderSource->SetDataSet(FHeader.get());
}

void TvkoOrderBookCommonLightEditBox::InitCustomerBox(bool AgencyEdition) {
  // A second call changes nothing, so the AgencyEdition given first stays in force.
  if (vkoOrderBookCustomerBox) return;
  pBuyer = new QWidget(this);
  pBuyer->setObjectName("pBuyer");
  auto* BL = new QVBoxLayout(pBuyer);
  BL->setContentsMargins(0, 0, 0, 0);
  vkoOrderBookCustomerBox = new TvkoOrderBookCustomerBox(pBuyer);
  vkoOrderBookCustomerBox->setObjectName("vkoOrderBookCustomerBox");
  BL->addWidget(vkoOrderBookCustomerBox);
  // Below the travel period, above the tourist count.
  if (auto* Main = qobject_cast<QVBoxLayout*>(layout())) Main->insertWidget(2, pBuyer);
  vkoOrderBookCustomerBox->SetDataSource(FHeaderSource.get());
  vkoOrderBookCustomerBox->Init(false, nullptr, nullptr, nullptr, &FCustomerLoading, nullptr, false, false);
  vkoOrderBookCustomerBox->SelectDefaultKind();
  // The person chosen is named as his contact names him, once his records are read.
  if (TgarLookupComboBoxProperties* P = vkoOrderBookCustomerBox->ePersonId->GetProperties())
    P->OnGetDisplayText = [this, Prior = P->OnGetDisplayText](const Variant& Value, std::string& Text) {
      // The earlier handler runs first, and its text stands if Value is not the header's person or
      // his contact has not been read.
      if (Prior) Prior(Value, Text);
      TDataSet* Contact = PersonFrame() && VarSameValues(Value, FHeader->FieldByName("PersonId")->Value()) ? dfVkc_contact->GetDataSet() : nullptr;
      if (Contact && Contact->Active() && !Contact->IsEmpty()) Text = FormatPersonFullName(vkoOrderBookTouristsListBox->Language(), *Contact);
    };
  // The private person's button opens his card (its search page finds persons).
  vkoOrderBookCustomerBox->ePersonId->OnButtonClick = [this](TgarCustomEdit*, int Index) {
    // The button with index 1 opens the card; other indexes do nothing in this handler.
    if (Index == 1) RunGuarded([this] { EditPerson(); });
  };
  // In the agency edition the box exists but is hidden, and CustomerOrgId then asks the general
  // environment instead of the box.
  pBuyer->setVisible(!AgencyEdition);
}

void TvkoOrderBookCommonLightEditBox::SetBuyer(const TvkoCustomerInfo& Customer) {
  if (!vkoOrderBookCustomerBox) return;
  vkoOrderBookCustomerBox->SetCustomerData(Customer, false);
  PostHeader();
  // The kind buttons, the accepted customer and the contract view follow the values written.
  vkoOrderBookCustomerBox->RefreshKind();
}

void TvkoOrderBookCommonLightEditBox::SetTourSource(std::vector<TvkoLightTour> Tours) {
  FTours = std::move(Tours);
  RefreshTours();
}

Variant TvkoOrderBookCommonLightEditBox::CustomerOrgId() {
  try {
    // isVisibleTo tells whether the panel would show once this form does, so the choice is right
    // before the form is on screen too.
    std::shared_ptr<IvkoEnvironment> Env = vkoOrderBookCustomerBox && pBuyer && pBuyer->isVisibleTo(this)
                                               ? vkoOrderBookCustomerBox->GetEnvironment()
                                               : GetVkoEnvironment();
    return Env ? Env->GetPartnerOrgId() : Variant::Null();
  } catch (const std::exception&) {
    // A buyer refused (its closed contract was told already): nobody's organisation.
    return Variant::Null();
  }
}

int32_t TvkoOrderBookCommonLightEditBox::GetCustomerType() const {
  return vkoOrderBookCustomerBox ? vkoOrderBookCustomerBox->GetCustomerType() : CustomerKindToCustomerType(ckNone);
}

bool TvkoOrderBookCommonLightEditBox::IsPrivateCustomer() const {
  const int32_t Type = GetCustomerType();
  return Type == 0 || Type == 3;
}

bool TvkoOrderBookCommonLightEditBox::IsTourSaleOpen(const TvkoLightTour& T, const Variant& OrgId) const {
  return IsSaleRuleAvailableForOrg(T.DocumentStatus, T.Internal, T.SaleRuleId, OrgId, GetApplicationEnvironmentKind() == 1);
}

void TvkoOrderBookCommonLightEditBox::CheckTourForCustomer() {
  const Variant Tour = TourId();
  // RefreshTours would drop a closed tour silently, through SelectTour. Testing the chosen tour
  // first gives the user the warning; a tour that is still open goes straight on to the new list.
  if (!VarIsEmptyValue(Tour)) {
    const Variant Org = CustomerOrgId();
    for (const TvkoLightTour& T : FTours)
      if (T.Id == VarToIntOrZero(Tour) && !IsTourSaleOpen(T, Org)) {
        ShowWarning(TourClosedForCustomerText);
        SelectTour(Variant::Null());
        break;
      }
  }
  RefreshTours();
}

void TvkoOrderBookCommonLightEditBox::RefreshTours() {
  // Remembered across the refill: SelectTour below keeps this tour if the new list offers it and
  // otherwise sets Null.
  const Variant Current = TourId();
  // Tours with a sale rule need the buyer's organisation; the others are open to everybody.
  const bool AnyRule = std::any_of(FTours.begin(), FTours.end(), [](const TvkoLightTour& T) { return !VarIsEmptyValue(T.SaleRuleId); });
  const Variant Org = AnyRule ? CustomerOrgId() : Variant::Null();
  std::vector<std::pair<int32_t, std::string>> Offered;
  for (const TvkoLightTour& T : FTours) {
    if (!IsTourSaleOpen(T, Org)) continue;
    // The tour's period covers the stay (an empty date covers its side).
    if (!VarIsEmptyValue(TourFilterBegin) && !VarIsEmptyValue(T.BeginDate) &&
        VarToDateDef(T.BeginDate, 0) > VarToDateDef(TourFilterBegin, 0))
      continue;
    // For a stay from day 10 to day 17, a tour beginning on day 12 fails the test above and a tour
    // ending on day 15 fails this one. Equal days pass.
    if (!VarIsEmptyValue(TourFilterEnd) && !VarIsEmptyValue(T.EndDate) && VarToDateDef(T.EndDate, 0) < VarToDateDef(TourFilterEnd, 0))
      continue;
    if (ExtraTourFilter && !ExtraTourFilter(T)) continue;
    Offered.emplace_back(T.Id, T.Name);
  }
  Tours.Fill(Offered);
  SelectTour(Current);
}

Variant TvkoOrderBookCommonLightEditBox::TourId() const { return FHeader->FieldByName("TourId")->Value(); }

Variant TvkoOrderBookCommonLightEditBox::TourPointId() const { return FHeader->FieldByName("TourPointId")->Value(); }

// Writes a header field as the editors would (the record kept in edit, as a user's choice keeps it).
namespace {
void SetHeaderValue(TDataSet& Header, const char* Field, const Variant& Value) {
  if (Header.State() != dsEdit && Header.State() != dsInsert) Header.Edit();
  Header.FieldByName(Field)->SetValue(Value);
}
}  // namespace

void TvkoOrderBookCommonLightEditBox::SelectTour(const Variant& Tour) {
  // A tour that is not offered counts as none. The comparison below looks at emptiness besides the
  // number, because an empty value and the number 0 both read as 0.
  const Variant Offered = Tours.Holds(Tour) ? Tour : Variant::Null();
  // The same tour again lists its points again all the same (a host may have changed them).
  if (VarToIntOrZero(Offered) == VarToIntOrZero(TourId()) && VarIsEmptyValue(Offered) == VarIsEmptyValue(TourId())) {
    TourChanged();
    return;
  }
  // The write raises the header's data change, whose handler calls TourChanged, so it is not
  // called here a second time.
  SetHeaderValue(*FHeader, "TourId", Offered);
}

void TvkoOrderBookCommonLightEditBox::SelectTourPoint(const Variant& Point) {
  // A point the chosen tour does not have is ignored and the present one stays, so the tour has to
  // be selected before its point.
  if (TourPoints.Holds(Point)) SetHeaderValue(*FHeader, "TourPointId", Point);
}

void TvkoOrderBookCommonLightEditBox::TourChanged() {
  std::vector<std::pair<int32_t, std::string>> Points;
  const Variant Tour = TourId();
  for (const TvkoLightTour& T : FTours)
    if (!VarIsEmptyValue(Tour) && T.Id == VarToIntOrZero(Tour)) Points = T.TourPoints;
  // Without a tour, or with one that FTours does not hold, the list of points becomes empty and
  // the point below becomes Null.
  TourPoints.Fill(Points);
  // A point of another tour goes; the only tour point is taken.
  const Variant Point = TourPoints.Count() == 1 ? TourPoints.Single() : TourPoints.Holds(TourPointId()) ? TourPointId() : Variant::Null();
  // With points 4 and 7 listed, a header at 9 gets Null; with 4 as the single point it gets 4. An
  // equal value is not written, so relisting the same tour does not put the header into edit.
  if (VarToIntOrZero(Point) != VarToIntOrZero(TourPointId()) || VarIsEmptyValue(Point) != VarIsEmptyValue(TourPointId()))
    SetHeaderValue(*FHeader, "TourPointId", Point);
  // The names in the list may be new although the key is the same, so the shown text is looked up
  // again.
  epTourpointid->RefreshDisplay();
  if (OnTourChanged) OnTourChanged();
}

void TvkoOrderBookCommonLightEditBox::SetPeriod(double Begin, double End, bool ReadOnly) {
  deDateFrom->setDate(ToDate(Begin));
  deDateTill->setDate(ToDate(End));
  deDateFrom->setReadOnly(ReadOnly);
  deDateTill->setReadOnly(ReadOnly);
}

double TvkoOrderBookCommonLightEditBox::BeginDate() const { return FromDate(deDateFrom->date()); }
double TvkoOrderBookCommonLightEditBox::EndDate() const { return FromDate(deDateTill->date()); }

void TvkoOrderBookCommonLightEditBox::SetTouristCount(int32_t Count) {
  Count = std::min(Count, TouristLimit());
  FSetting = true;
  // Under FSetting the editor's signal has no effect in TouristCountEdited, which is why the rows
  // are matched by a direct call.
  seTouristcount->setValue(Count);
  MatchTouristRows();
  FSetting = false;
}

void TvkoOrderBookCommonLightEditBox::MatchTouristRows() {
  // A row in edit is applied before rows are added or removed around it.
  if (dfSelectedTourist->IsEditing()) dfSelectedTourist->Apply();
  TvkoOrderBookTouristsListBox::MatchTouristRowsToCount(seTouristcount, vkoOrderBookTouristsListBox->Language(),
                                                        *TouristDataSet(), dfSelectedTourist, FTouristListEdit.get());
  TouristCountChanged();
}

void TvkoOrderBookCommonLightEditBox::TouristCountEdited(int Count) {
  // The form's own writes are ignored, as is a number that equals the rows there are: nothing
  // would change, so the user is not asked.
  if (FSetting || Count == TouristCount()) return;
  if (BeforeTouristsChange && !BeforeTouristsChange()) {
    // Refused: the count shows the tourists there are, without asking again.
    FSetting = true;
    seTouristcount->setValue(TouristCount());
    FSetting = false;
    return;
  }
  MatchTouristRows();
}

int32_t TvkoOrderBookCommonLightEditBox::TouristLimit() const {
  // The nearest parent that provides a limit decides. If it answers with an empty value,
  // DefaultTouristLimit holds and no parent further up is asked; an answer of 0 is taken as a real
  // limit.
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* Host = dynamic_cast<IvkoTouristLimitProvider*>(W)) {
      Variant Max = Variant::Null();
      Host->GetMaxTouristCount(Max);
      return VarIsEmptyValue(Max) ? DefaultTouristLimit : VarToIntOrZero(Max);
    }
  return DefaultTouristLimit;
}

void TvkoOrderBookCommonLightEditBox::ApplyTouristLimit() {
  FSetting = true;
  // A lower maximum cuts the editor's value: with 6 tourists and a new limit of 4 it shows 4.
  // FSetting keeps TouristCountEdited, and with it the services question, out of this; the test
  // below then has two rows removed.
  seTouristcount->setMaximum(TouristLimit());
  FSetting = false;
  // A count cut by the limit drops the rows above it.
  if (TouristCount() > seTouristcount->value()) SetTouristCount(seTouristcount->value());
}

void TvkoOrderBookCommonLightEditBox::PlaceTouristCountEdit(int Left, int Top) {
  if (auto* Main = qobject_cast<QVBoxLayout*>(layout()))
    for (int I = 0; I < Main->count(); ++I)
      if (QLayout* Row = Main->itemAt(I)->layout(); Row && Row->indexOf(lTouristcount) >= 0) {
        Row->removeWidget(lTouristcount);
        Row->removeWidget(seTouristcount);
        // takeAt hands the emptied row over without deleting it, so it is deleted here. The two
        // widgets were removed from it before and live on. The loop must end now, as the layout's
        // indexes have shifted.
        delete Main->takeAt(I);
        break;
      }
  // The count editor keeps its place beside the label (the row's, once laid out).
  QPoint Beside = seTouristcount->pos() - lTouristcount->pos();
  // Before the first layout pass both widgets stand at the same place, and the distance is 0. The
  // label's preferred width plus 6 pixels is used then: a label of 90 puts the editor at 96.
  if (Beside.x() <= 0) Beside = QPoint(lTouristcount->sizeHint().width() + 6, 0);
  const int Height = seTouristcount->sizeHint().height();
  lTouristcount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lTouristcount->setGeometry(Left, Top, lTouristcount->sizeHint().width(), Height);
  seTouristcount->setGeometry(Left + Beside.x(), Top + Beside.y(), std::max(64, seTouristcount->sizeHint().width()), Height);
}

// Returns normally when the tourists can be used and throws otherwise: an Exception with a text
// for the user, or EAbort when the tourists' editing was not confirmed. With ResetProfiles the
// profiles are asked for anew and the tourists reviewed first, and only then are the header's
// required values and the count tested.
void TvkoOrderBookCommonLightEditBox::CheckTourists(bool RequireHeader, bool ResetProfiles) {
  if (dfSelectedTourist->IsEditing()) dfSelectedTourist->Apply();
  if (ResetProfiles) {
    ResetTouristProfiles();
    if (!EditSelectedTourists(FTouristListEdit, TouristProfiles(), nullptr, GeneratedTourists, this)) throw EAbort();
  }
  if (RequireHeader) {
    // The common refusal of an empty required editor, the editor focused.
    auto Require = [](QWidget* Editor, bool Filled) {
      if (Filled) return;
      Editor->setFocus();
      throw Exception(RequiredValueText);
    };
    Require(epTourId, !VarIsEmptyValue(TourId()));
    Require(epTourpointid, !VarIsEmptyValue(TourPointId()));
    Require(deDateFrom, deDateFrom->date().isValid());
    Require(deDateTill, deDateTill->date().isValid());
  }
  // A row being typed counts with what was typed.
  if (dfSelectedTourist->IsEditing()) dfSelectedTourist->Apply();
  if (seTouristcount->value() == 0 || TouristCount() == 0) {
    seTouristcount->setFocus();
    throw Exception(NoTouristsText);
  }
}

void TvkoOrderBookCommonLightEditBox::ReleaseNewPerson() {
  if (VarIsEmptyValue(FNewPerson)) return;
  const Variant Person = FNewPerson;
  // Cleared before the call, so a submission that fails is not repeated for the same person.
  FNewPerson = Variant::Null();
  try {
    SubmitPersonIds(IntegerArrayToVarByteArray({VarToIntOrZero(Person)}));
  } catch (...) {
    // Shown; the editor goes on.
    ApplicationHandleException(this, std::current_exception());
  }
}

void TvkoOrderBookCommonLightEditBox::SetFixedPerson(const TvkoCustomerInfo& Customer, const std::string& CardNumber,
                                                     const Variant& PersonalCardId, bool PrivatePersonOnly) {
  TvkoOrderBookCustomerBox* Box = vkoOrderBookCustomerBox;
  if (!Box) return;
  if (PrivatePersonOnly) Box->PrivatePersonOnly = true;
  // A customer of another kind counts as no person. If private persons alone are admitted, the box
  // then gets its default kind and nothing else is set.
  const Variant Person = Customer.Kind == ckPrivatePerson ? Customer.PhysicalPersonId : Variant::Null();
  if (VarIsEmptyValue(Person) && PrivatePersonOnly) {
    Box->SelectDefaultKind();
    return;
  }
  // Shown without the box's change notices: the customer is not being chosen.
  TpulRestoreValue Restore(FCustomerLoading, true);
  if (!VarIsEmptyValue(Person)) {
    if (FHeader->State() != dsEdit && FHeader->State() != dsInsert) FHeader->Edit();
    FHeader->FieldByName("PersonId")->SetValue(Person);
    if (!VarIsEmptyValue(PersonalCardId)) FHeader->FieldByName("PersonalCardId")->SetValue(PersonalCardId);
    // The box names a person from its person list.
    Box->SearchPersons("");
  }
  Box->SetCustomerData(Customer, true);
  PostHeader();
  Box->RefreshKind();
  // The rest concerns a fixed private person; for another kind of customer the box is complete at
  // this point.
  if (VarIsEmptyValue(Person)) return;
  OpenPersonFrame(Person);
  if (!VarIsEmptyValue(PersonalCardId) && PersonFrame()) {
    // The person record carries the card he books with.
    TDataSet* P = dfVkc_person->GetDataSet();
    // The card goes into internal fields added by CreatePersonFrames, so it is kept with the
    // person record in memory.
    if (dfVkc_person->Edit()) {
      P->FieldByName("PersonalCardId")->SetValue(PersonalCardId);
      P->FieldByName("PersonalCardDocNumber")->SetValue(CardNumber.empty() ? Variant::Null() : Variant(CardNumber));
      dfVkc_person->Apply();
    }
  }
  for (QRadioButton* Other : {Box->rbTouragency, Box->rbCorporativeClient}) Other->setEnabled(false);
  Box->ShowPersonalCard(PersonalCardId, CardNumber);
  // Nobody is searched for: the person stays.
  if (TgarLookupComboBoxProperties* P = Box->ePersonId->GetProperties()) {
    // The buttons are changed in a copy and take effect when SetButtons hands them back.
    std::vector<TgarEditButton> Buttons = P->Buttons();
    for (TgarEditButton& B : Buttons) B.Visible = false;
    P->SetButtons(Buttons);
    // The name the box displays serves if the records could not be read; TakePersonFromFrame below
    // replaces it with the contact's name if they were.
    FPersonName = P->GetDisplayText(Person);
  }
  TakePersonFromFrame();
  Box->ArrangeControls();
  if (!FTouristMarkBound) {
    // PersonConfirmed makes the same connection. The flag keeps it single, since a second one
    // would run SetCustomerTourist twice for one click.
    FTouristMarkBound = true;
    connect(Box->eIsTourist, &QCheckBox::toggled, this, [this](bool On) { SetCustomerTourist(On); });
  }
  Box->eIsTourist->setEnabled(true);
  // A box that is already checked sends no toggled signal when it is checked again, so the method
  // is called directly in that case.
  if (Box->eIsTourist->isChecked())
    SetCustomerTourist(true);
  else
    Box->eIsTourist->setChecked(true);
}

void TvkoOrderBookCommonLightEditBox::SetCustomerTourist(bool IsTourist) {
  TDataSet* D = TouristDataSet();
  const TpulLanguageId Language = vkoOrderBookTouristsListBox->Language();
  TpulRestoreValue Restore(FSetting, true);
  if (!IsTourist) {
    // He no longer travels: his row is an anonymous tourist again and no longer the customer's.
    TvkoOrderBookTouristsListBox::SyncCustomerTourist(Language, dfSelectedTourist);
    TvkoOrderBookCustomerBox::ResetCustomerTourist(dfSelectedTourist, *D);
    TouristCountChanged();
    return;
  }
  // The customer needs a row to travel in. The count is tested again because a host limit of 0
  // leaves the list empty.
  if (TouristCount() == 0) SetTouristCount(1);
  if (TouristCount() == 0) return;
  TpulCustomDataFrame* Person = PersonFrame();
  TDataSet* Contact = Person && dfVkc_contact->GetDataSet()->Active() ? dfVkc_contact->GetDataSet() : nullptr;
  if (Person && Contact && !Contact->IsEmpty()) {
    // The person read: his row (a new one when none is his yet) takes his names, passport, birthday
    // and contacts.
    if (!D->Locate("IsCustomer", Variant(true), {}))
      TvkoOrderBookTouristsListBox::MarkCustomerTourist(true, true, TouristLimit(), dfSelectedTourist, Variant(TouristCount()));
    TDataSet& P = *Person->GetDataSet();
    TvkoOrderBookCustomerBox::SetCustomerTouristFromPerson(dfSelectedTourist, *D, P, P, *Contact, true);
    TouristCountChanged();
    return;
  }
  // Without his records (no session to read them) his row takes the name the box shows.
  if (FPersonName.empty()) return;
  // The customer's marked row is looked for; if several were marked the last one would be taken,
  // and without a mark the first row is used.
  int32_t Row = 0;
  for (int32_t R = 0; R < TouristCount(); ++R)
    ForTouristRow(*D, R, [&](TDataSet& T) {
      if (vko_fields::IsTrue(T.FieldByName("IsCustomer")->Value())) Row = R;
    });
  SetTouristData(Row, FPersonName, FPersonBirthDate, FPersonPassport);
  // SetTouristData has applied the row, so it is addressed and opened again to set the customer
  // mark.
  D->SetRecNo(Row + 1);
  if (!dfSelectedTourist->Edit()) return;
  D->FieldByName("IsCustomer")->SetAsBoolean(true);
  D->FieldByName("IsNew")->SetAsBoolean(false);
  dfSelectedTourist->Apply();
  TouristCountChanged();
}

void TvkoOrderBookCommonLightEditBox::PostHeader() {
  if (FHeader->State() == dsEdit || FHeader->State() == dsInsert) FHeader->Post();
}

void TvkoOrderBookCommonLightEditBox::ForgetTourSource() {
  // The host's filter and tour notice are dropped together with the tours, so neither is called
  // after this. No header field is written here.
  FTours.clear();
  ExtraTourFilter = nullptr;
  OnTourChanged = nullptr;
  Tours.Fill({});
  TourPoints.Fill({});
}

void TvkoOrderBookCommonLightEditBox::CustomerFieldChanged(TField* F) {
  // The clears below raise this same notice again. Without the guard, clearing PersonId because an
  // agency was chosen would run the branch for a buyer who was removed. Notices outside edit are
  // not changes of the customer.
  if (FCustomerSync || (FHeader->State() != dsEdit && FHeader->State() != dsInsert)) return;
  TpulRestoreValue Restore(FCustomerSync, true);
  const std::string Name = F->FieldName();
  // Keeps one kind of customer at a time: a corporate client clears agency, subagency and person,
  // while an agency or a subagency clears the corporate client and the person but not the other of
  // the two.
  auto Clear = [this](std::initializer_list<const char*> Fields) {
    // Only what holds a value: the customer box hears every write.
    for (const char* N : Fields)
      if (TField* Other = FHeader->FieldByName(N); !Other->IsNull()) Other->Clear();
  };
  // An emptied person has tourist and records to undo; an emptied agency or corporate client
  // merely has the count refreshed.
  if (F->IsNull()) {
    if (Name == "PersonId") {
      // Nobody buys as a private person: his tourist is an anonymous one again, his records go.
      TvkoOrderBookTouristsListBox::SyncCustomerTourist(vkoOrderBookTouristsListBox->Language(), dfSelectedTourist);
      ResetCustomerTourist();
      ClosePersonFrame();
      FPersonName.clear(), FPersonPassport.clear(), FPersonBirthDate = Variant::Null();
    }
  } else if (Name == "TouragencyId" || Name == "SubagencyId" || Name == "CorporativeClientId") {
    // Another kind of customer: no private person buys, and none of his records is booked.
    if (Name == "CorporativeClientId")
      Clear({"TouragencyId", "SubagencyId", "PersonId"});
    else
      Clear({"CorporativeClientId", "PersonId"});
    ResetCustomerTourist();
    // Called here as well, because ResetCustomerTourist returns before its own call when no
    // tourist is marked as the customer.
    DeletePersonRecord();
  } else if (Name == "PersonId") {
    Clear({"CorporativeClientId", "TouragencyId", "SubagencyId"});
  } else {
    // Other header fields, such as the tour point, the dates or the name parts, say nothing about
    // who buys.
    return;
  }
  TouristCountChanged();
}

void TvkoOrderBookCommonLightEditBox::ResetCustomerTourist() {
  TDataSet* D = TouristDataSet();
  // Locate also moves the cursor to the marked row. Without one nothing is changed, the header's
  // person included. CustomerFieldChanged calls this with the header in edit, which clearing
  // PersonId below needs.
  if (!D->Active() || !D->Locate("IsCustomer", Variant(true), {})) return;
  TvkoOrderBookCustomerBox::ResetCustomerTourist(dfSelectedTourist, *D);
  // A tourist the customer no longer is: the customer's person is nobody's now.
  if (!FHeader->FieldByName("PersonId")->IsNull()) FHeader->FieldByName("PersonId")->Clear();
  DeletePersonRecord();
}

void TvkoOrderBookCommonLightEditBox::DeletePersonRecord() {
  TDataSet* P = dfVkc_person ? dfVkc_person->GetDataSet() : nullptr;
  // The record goes by closing the frames: the copy read here is dropped and no deletion is sent.
  if (P && P->Active() && !P->IsEmpty()) ClosePersonFrame();
}

void TvkoOrderBookCommonLightEditBox::EditPerson() {
  TvkoOrderBookCustomerBox* Box = vkoOrderBookCustomerBox;
  if (!Box || Box->CustomerReadOnly()) return;
  // The buyer becomes a private person first; the box's rules may refuse it.
  if (!Box->rbPerson->isChecked()) Box->rbPerson->click();
  if (!Box->rbPerson->isChecked()) return;
  if (FHeader->State() != dsEdit && FHeader->State() != dsInsert) FHeader->Edit();
  // Whether the card started a new person: such a person, once saved, was made here.
  auto Started = std::make_shared<bool>(false);
  // Started is held by a shared pointer because the callbacks set up here can run after this
  // method has returned. The card reports back through OnPersonChosen, and PersonConfirmed takes
  // the person over.
  OpenEditFrameFromEditor(
      "TvkcPersonEditFrame", Box->ePersonId, false, true,
      [this, Started](TgarCustomEditFrame* Frame) {
        auto* Card = dynamic_cast<TvkcPersonEditFrame*>(Frame);
        if (!Card) return;
        Card->SetSearchVisible(GetApplicationEnvironmentKind() != 1);
        // The card may have begun the new person before this set-up.
        *Started = Card->IsNewPerson;
        TpulCustomDataFrame* Data = Card->DataFrame();
        // The handler set before is kept and called after the mark is set, so the card's own start
        // of a new person still runs.
        Data->OnNew = [Started, Prior = Data->OnNew](TpulCustomDataFrame* Sender, TDataSet* D) {
          *Started = true;
          if (Prior) Prior(Sender, D);
        };
        Card->OnPersonChosen = [this, Started](TvkcPersonEditFrame* Chosen) {
          RunGuarded([&] {
            TDataSet* P = Chosen->DataSet();
            if (!P || !P->Active() || P->IsEmpty()) return;
            // Gives Null for a field the card's data set lacks as well as for an empty one.
            auto Value = [P](const char* Name) {
              TField* F = P->FindField(Name);
              return F && !F->IsNull() ? F->Value() : Variant::Null();
            };
            // A person picked from the search after a new one was begun is no new person: the
            // card keeps its new mark then.
            PersonConfirmed(Value("Id"), Chosen->GetIdentityText(), Value("BirthDate"), VarToTextDef(Value("PassportNumber"), ""),
                            *Started && !Chosen->IsNewPerson);
          });
        };
      },
      {}, {}, {});
}

void TvkoOrderBookCommonLightEditBox::PersonConfirmed(const Variant& PersonId, const std::string& Name, const Variant& BirthDate,
                                                      const std::string& Passport, bool Created) {
  TvkoOrderBookCustomerBox* Box = vkoOrderBookCustomerBox;
  if (!Box || VarIsEmptyValue(PersonId)) return;
  // The box names the person from its list of persons found.
  Box->SearchPersons(Name);
  if (FHeader->State() != dsEdit && FHeader->State() != dsInsert) FHeader->Edit();
  // In CustomerFieldChanged an emptied agency or corporate client does no more than refresh the
  // count, so these clears leave the tourists' rows alone.
  for (const char* F : {"TouragencyId", "SubagencyId", "CorporativeClientId"}) FHeader->FieldByName(F)->Clear();
  Box->ePersonId->SetEditValueAsTyped(PersonId, true);
  PostHeader();
  // These values stand in when the person's records cannot be read; TakePersonFromFrame replaces
  // them when they can.
  FPersonName = Name, FPersonBirthDate = BirthDate, FPersonPassport = Passport;
  // The header has to hold PersonId by now: PersonFrame answers null while the person read differs
  // from the header's.
  OpenPersonFrame(PersonId);
  if (PersonFrame()) {
    if (dfVkc_person->Edit()) {
      dfVkc_person->GetDataSet()->FieldByName("IsNew")->SetAsBoolean(Created);
      dfVkc_person->Apply();
    }
  }
  TakePersonFromFrame();
  if (!FTouristMarkBound) {
    FTouristMarkBound = true;
    connect(Box->eIsTourist, &QCheckBox::toggled, this, [this](bool On) { SetCustomerTourist(On); });
  }
  // His tourist row, or the one he takes while he travels, follows the person confirmed.
  if (Box->eIsTourist->isChecked() || TouristDataSet()->Locate("IsCustomer", Variant(true), {})) SetCustomerTourist(true);
  // A person made here is remembered until another one is confirmed. If person 70 was created and
  // 15 is then picked, 70 goes to SubmitPersonIds and FNewPerson becomes Null; confirming 70 again
  // changes nothing, even though Created may be false by then.
  if (!VarSameValues(PersonId, FNewPerson)) {
    ReleaseNewPerson();
    FNewPerson = Created ? PersonId : Variant::Null();
  }
}

namespace {

// A closed or empty data set, an unknown field and an empty value all give Null, so callers can
// copy the result without tests of their own.
Variant ValueOf(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Name) : nullptr;
  return F && !F->IsNull() ? F->Value() : Variant::Null();
}

}  // namespace

void TvkoOrderBookCommonLightEditBox::CreatePersonFrames() {
  namespace K = protVkoReference;
  // Builds three levels without opening them: the detail root, the person nested in it and the
  // contact nested in the person. OpenPersonFrame later supplies connection and id and does the
  // reading.
  FPersonDetail = std::make_unique<TgarClientDataFrame>();
  FPersonDetail->SetName(K::vko_Person_EditDetail.Name);
  TgarFrameClientDataset* Root = FPersonDetail->FrameDataSet();
  Root->SetProviderName(K::vko_Person_EditDetail.Name);
  Root->SetAutoAssignKeyValue(false);
  Root->Params().CreateParam(ftInteger, K::Field::Id, ptInput);
  dfVkc_person = AddNestedFrame(*FPersonDetail, "dfVkc_person", K::Field::vkc_Person);
  TDataSet* Person = dfVkc_person->GetDataSet();
  AddInternalField(*Person, "IsNew", ftBoolean, 0);
  AddInternalField(*Person, "PersonalCardId", ftInteger, 0);
  AddInternalField(*Person, "PersonalCardDocNumber", ftString, 20);
  dfVkc_contact = AddNestedFrame(*dfVkc_person, "dfVkc_contact", K::Field::vkc_Contact);
}

TpulCustomDataFrame* TvkoOrderBookCommonLightEditBox::PersonFrame() const {
  TDataSet* D = dfVkc_person ? dfVkc_person->GetDataSet() : nullptr;
  // Frames without a record count as no frame, so one null test tells callers whether there is a
  // person to work with.
  if (!D || !D->Active() || D->IsEmpty()) return nullptr;
  // A person the buyer no longer is (another kind of customer chosen since) is nobody's.
  if (FHeader && !VarSameValues(FHeader->FieldByName("PersonId")->Value(), ValueOf(D, "Id"))) return nullptr;
  return dfVkc_person;
}

void TvkoOrderBookCommonLightEditBox::ClosePersonFrame() {
  if (FPersonDetail) FPersonDetail->Close();
}

void TvkoOrderBookCommonLightEditBox::OpenPersonFrame(const Variant& PersonId) {
  // The previous person's records go first, so that an early return below does not leave them
  // standing for the new one.
  ClosePersonFrame();
  if (VarIsEmptyValue(PersonId)) return;
  // The person is read through the tour operator's reference books; without a session there is
  // nobody to ask.
  TgarCustomClientApplication* App = GetClientApplication();
  if (!App || !App->GetSession()) return;
  TgarFrameClientDataset* Root = FPersonDetail->FrameDataSet();
  Root->SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
  Root->Params().ParamByName(protVkoReference::Field::Id).SetValue(PersonId);
  // A person who is not found gives an empty root; the frames are closed again, and PersonFrame
  // answers null.
  if (!FPersonDetail->Open() || Root->IsEmpty()) {
    ClosePersonFrame();
    return;
  }
  // The person and his contact are shown, not changed, by the editor's own frames.
  if (!dfVkc_person->GetDataSet()->Active()) dfVkc_person->Open();
  // Opened after the person, since it reads a field nested in the person's record.
  if (!dfVkc_contact->GetDataSet()->Active()) dfVkc_contact->Open();
  if (dfVkc_person->GetDataSet()->IsEmpty()) ClosePersonFrame();
}

void TvkoOrderBookCommonLightEditBox::TakePersonFromFrame() {
  TDataSet* Person = PersonFrame() ? dfVkc_person->GetDataSet() : nullptr;
  TDataSet* Contact = Person && dfVkc_contact->GetDataSet()->Active() ? dfVkc_contact->GetDataSet() : nullptr;
  // Without both records nothing is taken over, and the name, birth date and passport kept earlier
  // stay as they are.
  if (!Person || !Contact || Contact->IsEmpty()) return;
  FPersonName = FormatPersonFullName(vkoOrderBookTouristsListBox->Language(), *Contact);
  FPersonBirthDate = ValueOf(Contact, "Birthday");
  FPersonPassport = VarToTextDef(ValueOf(Person, "PassportNumber"), "");
  if (!FHeader) return;
  const bool Editing = FHeader->State() == dsEdit || FHeader->State() == dsInsert;
  if (!Editing) FHeader->Edit();
  // Empty parts are copied too, so that no part of a previous person's name stays in the header.
  for (const char* F : {"FirstNameId", "MiddleNameId", "LastNameId", "NameId", "FirstName_multilanguage", "MiddleName_multilanguage",
                        "LastName_multilanguage", "Name_multilanguage"})
    FHeader->FieldByName(F)->SetValue(ValueOf(Contact, F));
  // Written while the header is in edit, so a change of person reaches CustomerFieldChanged, which
  // clears the other kinds of customer.
  FHeader->FieldByName("PersonId")->SetValue(ValueOf(Person, "Id"));
  if (!Editing) FHeader->Post();
}
