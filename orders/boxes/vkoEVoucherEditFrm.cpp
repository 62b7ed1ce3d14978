/*
 * Edits one electronic voucher of an order, with its contract, end customer and tourists, and
 * refuses to save it while required data are missing. The constructor builds the editors over data
 * sources of its own; SetUpEVoucherFrame then points them at the caller's data frames and starts a
 * row when the voucher is empty. OK runs ApplyVoucher, which applies the voucher's frame; the
 * validate handler set on that frame is ValidateVoucher, and it throws the first error
 * EVoucherValidationError finds. Leaving the dialog without OK goes through CancelVoucher. FLoaded
 * mutes the change handlers while a voucher is being set up.
 */
#include "orders/boxes/vkoEVoucherEditFrm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "framework/garDBClient.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "orders/boxes/vkoOrderMoneyEdit.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "protocol/protEVoucher.h"
#include "protocol/protOrderBook.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/ui/vkcLookupItems.h"

namespace EV = protEVoucher::Field;

namespace {

// Indexed by customer type minus one, so the order has to follow the ect values: person, juridical
// person, individual, tourist. The frames in FSetUp.Customers and the pages in SetCustomerTypePage
// keep the same order.
const char* const CustomerSets[] = {EV::vko_EVoucherPerson, EV::vko_EVoucherJuridicalPerson, EV::vko_EVoucherIndividualPerson,
                                    EV::vko_EVoucherTouristCustomer};
const char* const Empty = "Поле не может быть пустым";

// A field the data set does not have counts as blank, just as an empty value or a text of spaces
// alone does. A caller that misspells a field name therefore gets a refusal, not an exception.
bool Blank(TDataSet& D, const char* Field) {
  TField* F = D.FindField(Field);
  if (!F || VarIsEmptyValue(F->Value())) return true;
  std::string Text = VarToStr(F->Value());
  return Text.find_first_not_of(' ') == std::string::npos;
}

// The first of the fields left empty, or nullptr.
const char* FirstBlank(TDataSet& D, std::initializer_list<const char*> Fields) {
  // The order of the list decides which field is reported when several are empty, so callers name
  // the fields in the order the user should meet them.
  for (const char* F : Fields)
    if (Blank(D, F)) return F;
  return nullptr;
}

// The possible causes concern the operator's own work rules, so an agency gets the advice to ask
// the operator in their place.
std::string GatewayRefusal(bool Agency) {
  std::string Text = "Невозможно автоматически определить шлюз обмена с ГИС ЭП.\r\n";
  if (!Agency) {
    Text += "Возможные причины:\r\n - не выбрано \"Правило работы с ГИС ЭП\" в правиле работы с покупателем\r\n";
    Text += " - неоднозначность определения шлюза в Правиле работы с ГИС ЭП\r\n";
  }
  Text += "Сохранение данных по электронной путёвке невозможно.\r\n";
  if (Agency) Text += "Для получения более подробной информации обратитесь в компанию туроператор.";
  return Text;
}

// Local time cut to whole days: 45000.75 (18:00) becomes 45000. Contract dates are compared with
// this day number.
double Today() { return std::floor(UTCTimeToLocalTime(NowUTC())); }

// The voucher's rows change through their data frames only: the book's data frames refuse a row
// put back to browsing behind their backs.
void EditFrame(TpulCustomDataFrame* F) {
  // A missing frame or one already in edit is left as it is; a refused Edit ends in Abort, so the
  // code after a call may write to the row.
  if (F && !IsDataFrameEditing(F) && !F->Edit()) Abort();
}

// The contract's group answers the price editor: a price is an amount, in the voucher's currency
// unless another is chosen.
class TvkoEVoucherPriceGroup : public QGroupBox, public IvkcPriceKindProvider {
public:
  TvkoEVoucherPriceGroup(const char* Caption, QWidget* Parent) : QGroupBox(Caption, Parent) {}
  std::function<Variant()> OnCurrency;
  int32_t GetPriceKind(QWidget*) override { return 1; }
  // Without OnCurrency the price editor is given Null, not a currency of this group's choosing.
  Variant GetDefaultCurrency(QWidget*) override { return OnCurrency ? OnCurrency() : Variant::Null(); }
};

const char* const NumberClearedQuestion =
    "При удалении номера Электронной путевки будут также удалены коды доступа заказчика и туристов.\r\n"
    "При повторной автоматической регистрации в ГИС ЭП будут присвоены новые коды доступа и номер электронной путевки.";

}  // namespace

// Returns the text of the first rule broken, or an empty string when the voucher may be saved;
// Field, when given, receives the name of the field at fault. The rules run in a fixed order:
// gateway, tourists, contract number and date, price, customer, trip type. Today is a parameter,
// so the result does not depend on the clock.
std::string EVoucherValidationError(TDataSet& Voucher, TDataSet* Tourists, int CustomerType, bool Agency,
                                    bool PrivatePersonBook, double Today, std::string* Field) {
  auto Refuse = [Field](const char* Name, const std::string& Text) {
    // An empty name is reported where the refusal belongs to no field, as with a customer type not
    // chosen.
    if (Field) *Field = Name ? Name : "";
    return Text;
  };
  if (Blank(Voucher, EV::EVoucherRemotingId)) return Refuse(EV::EVoucherRemotingId, GatewayRefusal(Agency));
  // Without a tourist list, or with a closed one, the tourists are not checked at all; an open but
  // empty list passes.
  if (Tourists && Tourists->Active()) {
    const TBookmark At = Tourists->GetBookmark();
    const char* Missing = nullptr;
    // The walk moves the current row of a data set the grid shows, so bound controls are kept from
    // following it until EnableControls.
    Tourists->DisableControls();
    for (Tourists->First(); !Tourists->Eof() && !Missing; Tourists->Next())
      Missing = FirstBlank(*Tourists, {EV::LastName_multilanguage, EV::FirstName_multilanguage, "BirthDate", EV::CitizenshipId,
                                       EV::DocumentType, "PassportData"});
    // The tourist in error stays current.
    if (!Missing && Tourists->BookmarkValid(At)) Tourists->GotoBookmark(At);
    Tourists->EnableControls();
    if (Missing) return Refuse(Missing, Empty);
  }
  if (const char* Missing = FirstBlank(Voucher, {EV::DocNumber, EV::DocDate})) return Refuse(Missing, Empty);
  // Both sides are cut to whole days: a contract dated 45000.75 passes when Today is 45000, one
  // dated 45001 is refused. The blank test above has to come first, since an empty date has no day
  // to compare.
  if (std::floor(Voucher.FieldByName(EV::DocDate)->AsFloat()) > std::floor(Today))
    return Refuse(EV::DocDate, "Дата заключения договора не может быть в будущем.");
  // Either form of the price is enough: the money value, or the plain amount of a voucher kept
  // without one. A private person's book needs neither, and ValidateVoucher then stores zero.
  if (!PrivatePersonBook && Blank(Voucher, EV::PriceValue) && Blank(Voucher, EV::Price)) return Refuse(EV::PriceValue, Empty);
  // Guards the index below: type 0, nothing chosen, would read CustomerSets at -1. No field name
  // is given because the type is a combo box of the frame, not a field of the voucher.
  if (CustomerType < ectPerson || CustomerType > ectTourist) return Refuse("", Empty);
  TpulCustomClientDataSet* Customer = GetNestedDataSet(Voucher, CustomerSets[CustomerType - 1]);
  // A type chosen without a customer row is reported under the field that the customer's page
  // begins with.
  if (Customer->IsEmpty()) return Refuse(CustomerType == ectJuridicalPerson ? EV::Name : CustomerType == ectTourist ? EV::TouristId : EV::LastName, Empty);
  const char* Missing = nullptr;
  // What is asked depends on the type: persons need an identity document, a juridical person and
  // an entrepreneur need the TIN, a tourist customer only the link to the tourist. Middle name,
  // phone and e-mail are never asked for.
  switch (CustomerType) {
  case ectPerson:
    Missing = FirstBlank(*Customer, {EV::LastName, EV::FirstName, EV::CitizenshipId, EV::RegistrationAddress, EV::DocumentType,
                                     EV::DocumentNumber});
    break;
  case ectJuridicalPerson:
    Missing = FirstBlank(*Customer, {EV::Name, EV::CitizenshipId, EV::RegistrationAddress, EV::TIN});
    break;
  case ectIndividual:
    Missing = FirstBlank(*Customer, {EV::LastName, EV::FirstName, EV::CitizenshipId, EV::RegistrationAddress, EV::DocumentType,
                                     EV::DocumentNumber, EV::TIN});
    break;
  default: Missing = FirstBlank(*Customer, {EV::TouristId});
  }
  if (Missing) return Refuse(Missing, Empty);
  if (Blank(Voucher, EV::Type)) return Refuse(EV::Type, Empty);
  return {};
}

// Builds the three pages without any voucher data. The five sources created here only give the
// editors something to bind to, and their identity is what SetUpEVoucherFrame later uses to tell
// which frame an editor belongs to. The frame owns them and the personal card data set, and
// deletes them in its destructor.
TvkoEVoucherEditFrame::TvkoEVoucherEditFrame(QWidget* Owner)
    : TgarClientEditSubFrame(Owner), FVoucher(new TDataSource), FPerson(new TDataSource), FJuridical(new TDataSource),
      FIndividual(new TDataSource), FTouristCustomer(new TDataSource) {
  setObjectName("TvkoEVoucherEditFrame");
  dsPersonalCardCustomer = new TgarClientDataSet;
  dsPersonalCardCustomer->SetProviderName(protVkcReference::vkc_PersonalCardCustomer_Load.Name);
  SetCaption("Электронная путёвка");
  auto* L = new QVBoxLayout(this);
  pcEVoucher = new QTabWidget(this);
  pcEVoucher->setObjectName("pcEVoucher");
  L->addWidget(pcEVoucher);
  auto Page = [this](const char* Name, const char* Caption) {
    auto* P = new QWidget;
    P->setObjectName(Name);
    pcEVoucher->addTab(P, Caption);
    return P;
  };
  // Lays out a titled group and returns the box with its grid. A caller that needs its own kind of
  // box passes it as G, as the contract's group does to answer the price editor; Caption is then
  // unused, since such a box brings its title along.
  auto Group = [](QWidget* Parent, QVBoxLayout* In, const char* Name, const char* Caption, QGroupBox* G = nullptr) {
    if (!G) G = new QGroupBox(Caption, Parent);
    G->setObjectName(Name);
    auto* GL = new QGridLayout(G);
    GL->setColumnStretch(1, 1);
    In->addWidget(G);
    return std::pair{G, GL};
  };

  tsContract = Page("tsContract", "Договор");
  auto* CL = new QVBoxLayout(tsContract);
  {
    auto* PriceGroup = new TvkoEVoucherPriceGroup("Договор с заказчиком", tsContract);
    // Read at each request, because the voucher's currency changes when a price is written. Before
    // the voucher's rows are open the currency of the set-up answers.
    PriceGroup->OnCurrency = [this]() -> Variant {
      TDataSet* V = VoucherRows();
      return V && V->Active() ? FieldValueOrNull(*V, EV::CurrencyId) : FSetUp.CurrencyId;
    };
    auto [G, GL] = Group(tsContract, CL, "gContract", "Договор с заказчиком", PriceGroup);
    TvkcCardEditors E(G, GL, FVoucher);
    eDocNumber = E.Text(EV::DocNumber, "Номер:", 30, "eDocNumber");
    eDocDate = E.Date(EV::DocDate, "Дата заключения:", "eDocDate");
    // A day to come is no contract's date.
    eDocDate->Properties()->OnValidate = [](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
      // An error found earlier keeps its own text, and an empty date passes here;
      // EVoucherValidationError refuses it on saving.
      if (Error || VarIsEmptyValue(Value)) return;
      if (std::floor(VarToDateOrNoDate(Value)) > Today()) {
        Error = true;
        ErrorText = "Дата заключения договора не может быть в будущем.";
      }
    };
    ePriceValue = new TvkoOrderMoneyEdit(G);
    ePriceValue->GetProperties()->SetKind(pbkPrice);
    ePriceValue->HidePlus = true;
    ePriceValue->setObjectName("ePriceValue");
    ePriceValue->DataBinding()->SetDataSource(FVoucher);
    ePriceValue->DataBinding()->SetDataField(EV::PriceValue);
    // The editor writes only PriceValue; PriceValueWritten carries the amount and currency over to
    // their separate fields.
    ePriceValue->OnWritten = [this] { PriceValueWritten(); };
    // A price kept without its money value (an older voucher) is shown from its amount.
    ePriceValue->OnEmptyText = [this] {
      TDataSet* V = VoucherRows();
      if (!V || !V->Active() || Blank(*V, EV::Price)) return std::string();
      // With no currency lookup at hand the bare amount is shown, without formatting it as money.
      if (!FindVkcLookup("cdsCurrencyLookup")) return VarToStr(V->FieldByName(EV::Price)->Value());
      return FormatMoneyText(V->FieldByName(EV::Price)->Value(), FieldValueOrNull(*V, EV::CurrencyId), true, false);
    };
    auto* PriceLabel = new QLabel("Общая цена тур.продукта:", G);
    PriceLabel->setObjectName("lPriceValue");
    PriceLabel->setBuddy(ePriceValue);
    GL->addWidget(PriceLabel, E.Row(), 0);
    GL->addWidget(ePriceValue, E.Row(), 1);
  }
  {
    auto [G, GL] = Group(tsContract, CL, "gEVoucherData", "Данные электронной путевки");
    TvkcCardEditors E(G, GL, FVoucher);
    eEVoucherNumber = E.Text(EV::EVoucherNumber, "Номер:", 30, "eEVoucherNumber");
    eEVoucherNumber->OnEditValueChanged = [this](TgarCustomEdit*) { EVoucherNumberChanged(); };
    eEVoucherDate = E.Date(EV::EVoucherDate, "Дата создания:", "eEVoucherDate");
    eType = E.Choice(EV::Type, "Тип поездки:", VkcImageComboItems("erEVoucherTypeImageComboBox"), "eType");
    // An empty status shows nothing: the list's no-value item "(Все)" is for the filters.
    auto Statuses = VkcImageComboItems("erEVoucherStatusImageComboBox");
    std::erase_if(Statuses, [](const std::pair<Variant, std::string>& I) { return VarIsEmptyValue(I.first); });
    eStatus = E.Choice(EV::Status, "Статус договора:", Statuses, "eStatus");
    eStatus->Properties()->SetReadOnly(true);
    ePublishedDateTime = E.Date(EV::PublishedDateTime, "Последняя дата отправки в ЕИС ЭП:", "ePublishedDateTime");
    ePublishedDateTime->Properties()->SetReadOnly(true);
    eIsPublished = E.Check(EV::IsPublished, "Отправлено в сервис электронной путевки", "eIsPublished");
    bPublish = new TpulButton(G);
    bPublish->setObjectName("bPublish");
    bPublish->setText("Отправить");
    bPublish->setCheckable(true);
    // Wide enough for either caption.
    bPublish->setMinimumWidth(bPublish->fontMetrics().horizontalAdvance("Отправлено") + 24);
    GL->addWidget(bPublish, E.Row(), 1, Qt::AlignLeft);
    // The button is checkable, so Qt has already flipped its state when this runs. For a voucher
    // already marked as published UpdatePublishControls puts the state back, so a second click
    // changes neither the mark nor the time.
    connect(bPublish, &QPushButton::clicked, this, [this] {
      TDataSet* V = VoucherRows();
      if (!V || VarToBoolOrFalse(V->FieldByName(EV::IsPublished)->Value())) return UpdatePublishControls();
      // The frame has to be in edit before the fields are written; if it refuses, Abort leaves the
      // mark and the time untouched.
      EditFrame(GetDataFrame());
      V->FieldByName(EV::IsPublished)->SetValue(Variant(true));
      V->FieldByName(EV::PublishedDateTime)->SetValue(Variant(UTCTimeToLocalTime(NowUTC())));
      UpdatePublishControls();
    });
  }
  {
    auto [G, GL] = Group(tsContract, CL, "gGateway", "Интеграция с ГИС ЭП");
    gGateway = G;
    TvkcCardEditors E(G, GL, FVoucher);
    eEVoucherRemotingId = E.Text(EV::EVoucherRemotingId, "Шлюз:", 0, "eEVoucherRemotingId");
    eEVoucherRemotingId->Properties()->SetReadOnly(true);
  }
  CL->addStretch(1);

  tsCustomer = Page("tsCustomer", "Заказчик");
  auto* UL = new QGridLayout(tsCustomer);
  UL->setColumnStretch(1, 1);
  auto* TypeLabel = new QLabel("Тип заказчика:", tsCustomer);
  eTypeCustomer = new QComboBox(tsCustomer);
  eTypeCustomer->setObjectName("eTypeCustomer");
  // An item's index is the customer type itself: 0 for none, 1 to 4 in the order of CustomerSets.
  // SetUpEVoucherFrame sets the index from the type and ValidateVoucher reads it back, so items
  // may not be reordered or inserted alone.
  eTypeCustomer->addItems({"", "Физическое лицо", "Юридическое лицо", "Индивидуальный предприниматель", "Турист"});
  UL->addWidget(TypeLabel, 0, 0);
  UL->addWidget(eTypeCustomer, 0, 1);
  pcEndCustomerType = new QTabWidget(tsCustomer);
  pcEndCustomerType->setObjectName("pcEndCustomerType");
  // As high as the shown customer's page needs; the customer's code follows right below it.
  pcEndCustomerType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  UL->setVerticalSpacing(4);
  UL->addWidget(pcEndCustomerType, 1, 0, 1, 2);
  // One builder serves three customer types. Juridical swaps the three name fields for a single
  // one and leaves out the identity document; WithTIN adds the tax number. The editors are bound
  // to the source given here until the set-up moves them to the customer's frame.
  auto CustomerPage = [this](const char* Name, TDataSource* Source, bool Juridical, bool WithTIN) {
    auto* P = new QWidget(pcEndCustomerType);
    P->setObjectName(Name);
    auto* PL = new QGridLayout(P);
    PL->setColumnStretch(1, 1);
    TvkcCardEditors E(P, PL, Source);
    if (Juridical) {
      E.Text(EV::Name, "Наименование:", 250);
    } else {
      E.Text(EV::LastName, "Фамилия:", 100);
      E.Text(EV::FirstName, "Имя:", 100);
      E.Text(EV::MiddleName, "Отчество:", 100);
    }
    E.Text(EV::Phone, "Телефон:", 100);
    E.Text(EV::EMail, "Электронная почта:", 100);
    E.Lookup(EV::CitizenshipId, Juridical ? "Страна регистрации:" : "Гражданство:", "cdsCountryLookup", "ShortName");
    E.Text(EV::RegistrationAddress, "Адрес регистрации:", 500);
    if (!Juridical) {
      E.Choice(EV::DocumentType, "Тип документа:", VkcImageComboItems("erPersonalDocumentTypeImageComboBox"));
      E.Text(EV::DocumentNumber, "Номер документа:", 50);
    }
    if (WithTIN) E.Text(EV::TIN, "ИНН:", 20);
    return P;
  };
  tsPerson = CustomerPage("tsPerson", FPerson, false, false);
  tsJuridicalPerson = CustomerPage("tsJuridicalPerson", FJuridical, true, true);
  tsIndividual = CustomerPage("tsIndividual", FIndividual, false, true);
  tsTouristCustomer = new QWidget(pcEndCustomerType);
  tsTouristCustomer->setObjectName("tsTouristCustomer");
  {
    auto* TL = new QGridLayout(tsTouristCustomer);
    TL->setColumnStretch(1, 1);
    // The list of tourists is not known yet: SetUpEVoucherFrame finds this editor by its object
    // name, etcTourist, and gives it the list source. Renaming it here alone would leave the list
    // empty.
    auto* Tourist = new TgarDBLookupComboBox(tsTouristCustomer);
    Tourist->setObjectName("etcTourist");
    Tourist->DataBinding()->SetDataSource(FTouristCustomer);
    Tourist->DataBinding()->SetDataField(EV::TouristId);
    TL->addWidget(new QLabel("Турист:", tsTouristCustomer), 0, 0);
    TL->addWidget(Tourist, 0, 1);
  }
  // The pages are children of the tab widget but not tabs yet; unhidden, Qt would show them loose
  // inside it together with their parent. SetCustomerTypePage adds the one that is needed.
  for (QWidget* P : {tsPerson, tsJuridicalPerson, tsIndividual, tsTouristCustomer}) P->hide();
  {
    auto* CodeLabel = new QLabel("Код авторизации заказчика:", tsCustomer);
    eEVoucherCode = new TgarDBTextEdit(tsCustomer);
    eEVoucherCode->setObjectName("eEVoucherCode");
    eEVoucherCode->DataBinding()->SetDataSource(FVoucher);
    eEVoucherCode->DataBinding()->SetDataField(EV::EVoucherCode);
    UL->addWidget(CodeLabel, 2, 0);
    UL->addWidget(eEVoucherCode, 2, 1);
    UL->setRowStretch(3, 1);
  }
  // Ignored while the set-up runs, which calls SetCustomerTypePage itself once the frames and the
  // box's enabled state are in place.
  connect(eTypeCustomer, &QComboBox::currentIndexChanged, this, [this](int Type) {
    if (FLoaded) SetCustomerTypePage(Type);
  });

  tsTourist = Page("tsTourist", "Туристы");
  auto* TL = new QVBoxLayout(tsTourist);
  vkoOrderBookTouristsListBox = new TvkoOrderBookTouristsListBox(tsTourist);
  vkoOrderBookTouristsListBox->SetEVoucherColumnsVisible(true);
  TL->addWidget(vkoOrderBookTouristsListBox, 1);
  // Which columns may be edited depends on the tourist in focus, so the right is worked out again
  // on every move to another row.
  connect(vkoOrderBookTouristsListBox->dgvTourist, &TgarGridDBTableView::FocusedRecordChanged, this, [this] { UpdateTouristEditing(); });
  auto* Warning = new QHBoxLayout;
  auto* Icon = new QLabel(tsTourist);
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
  lWarningNote = new QLabel(tsTourist);
  lWarningNote->setObjectName("lWarningNote");
  lWarningNote->setWordWrap(true);
  Warning->addWidget(Icon, 0, Qt::AlignTop);
  Warning->addWidget(lWarningNote, 1);
  TL->addLayout(Warning);
  pcEVoucher->setCurrentWidget(tsContract);
  resize(760, 560);
}

TvkoEVoucherEditFrame::~TvkoEVoucherEditFrame() {
  // The handler captures this frame while the voucher's data frame belongs to the caller; left in
  // place, a later validation would call into a destroyed object.
  if (FSetUp.Voucher) FSetUp.Voucher->RemoveValidateHandler(this);
  // The child editors are destroyed only after this body, by QWidget's destructor, so they are
  // released before the sources they may be bound to are deleted.
  ReleaseCardControls(this);
  for (TDataSource* S : {FVoucher, FPerson, FJuridical, FIndividual, FTouristCustomer}) delete S;
  delete dsPersonalCardCustomer;
}

// Null until a set-up has given a voucher, which the handlers that can run earlier test for.
TDataSet* TvkoEVoucherEditFrame::VoucherRows() const { return FSetUp.Voucher ? FSetUp.Voucher->GetDataSet() : nullptr; }

// Takes any number, ectNone included, and answers null outside the four types, so the index into
// Customers stays in range. The result is also null when the set-up has no frame for the type.
TpulCustomDataFrame* TvkoEVoucherEditFrame::CustomerFrame(int Type) const {
  return Type >= ectPerson && Type <= ectTourist ? FSetUp.Customers[Type - 1] : nullptr;
}

// A closed data set is reported as null too; callers need to test only the pointer before reading
// rows.
TDataSet* TvkoEVoucherEditFrame::CustomerRows(int Type) const {
  TpulCustomDataFrame* F = CustomerFrame(Type);
  TDataSet* D = F ? F->GetDataSet() : nullptr;
  return D && D->Active() ? D : nullptr;
}

// Binds the frame to a voucher and brings all controls into line with it. The order matters:
// sources and the personal card come first, then a new voucher's row, then the customer page,
// which may start a row itself, and last the editing rights, which read the values filled before.
void TvkoEVoucherEditFrame::SetUpEVoucherFrame(const TvkoEVoucherSetUp& SetUp) {
  FLoaded = false;
  // The earlier voucher has to be released before FSetUp is overwritten, as its pointer is kept
  // nowhere else here.
  if (FSetUp.Voucher) FSetUp.Voucher->RemoveValidateHandler(this);
  FSetUp = SetUp;
  SetDataFrame(SetUp.Voucher);
  // The editors were built over stand-ins of the frames' sources: they now edit through the frames.
  const std::pair<TDataSource*, TpulCustomDataFrame*> Sources[] = {{FVoucher, SetUp.Voucher},
                                                                   {FPerson, SetUp.Customers[0]},
                                                                   {FJuridical, SetUp.Customers[1]},
                                                                   {FIndividual, SetUp.Customers[2]},
                                                                   {FTouristCustomer, SetUp.Customers[3]}};
  // Each editor is matched by the source it was built over: one bound to FPerson moves to the
  // source of Customers[0]. When the set-up lacks a frame, its editors keep the source they have.
  for (TgarCustomEdit* E : findChildren<TgarCustomEdit*>())
    if (auto* Bound = dynamic_cast<IgarDBEditor*>(E))
      for (const auto& [Stand, Frame] : Sources)
        if (Bound->GetDataBinding()->DataSource() == Stand && Frame) Bound->GetDataBinding()->SetDataSource(Frame->GetDataSource());
  TDataSet* V = SetUp.Voucher->GetDataSet();
  vkoOrderBookTouristsListBox->SetDataFrame(SetUp.Tourists);
  // Remembers the tourist the caller stood on, so that ReturnToTourist can go back there on saving
  // and on cancelling.
  if (SetUp.Tourists) FTouristBookmark = SetUp.Tourists->GetDataSet()->GetBookmark();
  dsPersonalCardCustomer->Close();
  // Opened before SetCustomerTypePage below, which copies the card's customer into a new person
  // row. Only customer kind 4 with a card has one to copy.
  if (SetUp.CustomerKind == 4 && !VarIsEmptyValue(SetUp.PersonalCardId)) OpenPersonalCard(SetUp.PersonalCardId);
  // The handler does not use its bool parameter: ValidateVoucher stops an unfit voucher by
  // throwing.
  SetUp.Voucher->AddValidateHandler(this, [this](TpulCustomDataFrame*, TDataSet*, bool&) { ValidateVoucher(); });
  // Taken before New() adds the row, after which IsEmpty could no longer tell a new voucher; the
  // editing rights further down depend on it.
  const bool New = V->IsEmpty();
  if (New) {
    if (!SetUp.Voucher->New()) Abort();
    V->FieldByName(EV::DocNumber)->SetValue(Variant(VarToStr(SetUp.BookDocNumber)));
    if (!VarIsEmptyValue(SetUp.BookCreationTime))
      V->FieldByName(EV::DocDate)->SetValue(Variant(std::floor(VarToDateOrNoDate(SetUp.BookCreationTime))));
    V->FieldByName(EV::IsPublished)->SetValue(Variant(false));
    V->FieldByName(EV::CurrencyId)->SetValue(SetUp.CurrencyId);
    // The gateway, as the server finds it for the book (a stored one by its key, a new one by its
    // customer's work rules and hotels); a book it finds none for stays without.
    try {
      std::vector<Variant> Args;
      // A book without an id is treated like a new one even if NewBook is not set, since there is
      // no key to ask the server by.
      if (SetUp.NewBook || VarIsEmptyValue(SetUp.BookId)) {
        Args = {Variant(), SetUp.WorkRuleId, SetUp.PersonWorkRuleId, VarArrayOf(SetUp.HotelIds), Variant(), Variant()};
        CallOrderBookModule(protOrderBook::EVoucherGatewayOfNewBook, Args);
      } else {
        Args = {Variant(), SetUp.BookId, Variant(), Variant()};
        CallOrderBookModule(protOrderBook::EVoucherGatewayOfBook, Args);
      }
      // Both calls return the gateway in the last argument but one and a code in the last: indexes
      // 4 and 5 of six arguments, 2 and 3 of four. The gateway is taken only with code 0 and a
      // value present.
      const Variant& Gateway = Args[Args.size() - 2];
      if (VarToIntOrZero(Args.back()) == 0 && !VarIsEmptyValue(Gateway)) V->FieldByName(EV::EVoucherRemotingId)->SetValue(Gateway);
    } catch (const std::exception& E) {
      // A failed call is shown and the set-up goes on, so the user can still see the voucher;
      // saving it without a gateway is refused by EVoucherValidationError.
      ShowError(E.what());
    }
  }
  if (auto* Tourist = findChild<TgarDBLookupComboBox*>("etcTourist"); Tourist && SetUp.Tourists) {
    Tourist->GetProperties()->SetListSource(SetUp.Tourists->GetDataSource());
    Tourist->GetProperties()->SetKeyFieldNames("Id");
    Tourist->GetProperties()->SetListFieldNames("FullName_multilanguage");
  }
  // For a stored voucher the type is not read from a field but follows from which customer set
  // holds a row.
  const int Type = CurrentCustomerType();
  {
    const QSignalBlocker Quiet(eTypeCustomer);
    eTypeCustomer->setCurrentIndex(Type);
  }
  // The end customer's type is chosen for a new voucher only.
  eTypeCustomer->setEnabled(New);
  // Has to follow setEnabled: SetCustomerTypePage takes an enabled type box as the sign of a new
  // voucher when it decides whether to copy the personal card.
  SetCustomerTypePage(Type);
  UpdatePublishControls();
  // The register's data are the operator's: an agency sees them and its gateway not at all.
  gGateway->setVisible(!SetUp.Agency);
  if (SetUp.Agency) {
    for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eEVoucherNumber, eEVoucherDate, eIsPublished, eEVoucherCode})
      E->Properties()->SetReadOnly(true);
    // An agency may choose the trip type while the voucher is new, and can only read it
    // afterwards.
    eType->Properties()->SetReadOnly(!New);
    lWarningNote->setText("Для туристов с профилями возможно редактирование только полей: Гражданство, Тип документа.\r\n"
                          "Редактирование остальных данных возможно только в списке туристов заявки.");
  }
  // The register gives the number and its date; by hand they change only with the right.
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eEVoucherNumber, eEVoucherDate})
    E->Properties()->SetReadOnly(SetUp.Agency || !SetUp.RegistrationDataChange);
  // The codes and the contract's date are given once.
  eEVoucherCode->Properties()->SetReadOnly(eEVoucherCode->Properties()->ReadOnly() || !Blank(*V, EV::EVoucherCode));
  // A new voucher's date was filled from the book's creation time just above, so it stays open to
  // correction although it is not blank. A stored voucher's date can be typed only if it is
  // missing.
  eDocDate->Properties()->SetReadOnly(!Blank(*V, EV::DocDate) && !New);
  // For customer kind 4 the number and the price are shown but not typed; the check on saving
  // accepts an empty price for the same kind.
  const bool Private = SetUp.CustomerKind == 4;
  eDocNumber->Properties()->SetReadOnly(Private);
  ePriceValue->Properties()->SetReadOnly(Private);
  // Set last, because UpdateTouristEditing and the change handlers return at once while it is
  // false.
  FLoaded = true;
  UpdateTouristEditing();
}

// Editing is a property of the whole column, not of a cell, so it is set for the focused tourist
// and holds until the focus moves. With a profile the name, passport, birth date, phone and e-mail
// columns are locked; without one, or with an empty list, they are open.
void TvkoEVoucherEditFrame::UpdateTouristEditing() {
  if (!FLoaded || !FSetUp.Tourists) return;
  TDataSet* T = FSetUp.Tourists->GetDataSet();
  const bool Profile = T && T->Active() && !T->IsEmpty() && FSetUp.HasTouristProfile &&
                       FSetUp.HasTouristProfile(FieldValueOrNull(*T, "Id"));
  for (const char* Name : {"dgvTouristFullName_multilanguage", "dgvTouristPassportData", "dgvTouristBirthDate", "dgvTouristPhone",
                           "dgvTouristEMail"})
    if (TgarGridColumn* C = vkoOrderBookTouristsListBox->Column(Name)) C->Editing = !Profile;
}

// The first type with a row wins, in the order of the ect values. ValidateVoucher deletes the rows
// of the other types before saving, so a voucher saved here holds one customer type.
int TvkoEVoucherEditFrame::CurrentCustomerType() {
  for (int Type = ectPerson; Type <= ectTourist; ++Type)
    if (TDataSet* D = CustomerRows(Type); D && !D->IsEmpty()) return Type;
  return ectNone;
}

// Shows the page of one customer type and starts its row if there is none. removeTab does not
// delete a page, so pages can be put back later. Rows begun for a type chosen before stay until
// ValidateVoucher removes them, and switching there and back keeps what was typed. A type outside
// the four hides the tabs.
void TvkoEVoucherEditFrame::SetCustomerTypePage(int Type) {
  while (pcEndCustomerType->count()) pcEndCustomerType->removeTab(0);
  QWidget* Pages[] = {tsPerson, tsJuridicalPerson, tsIndividual, tsTouristCustomer};
  const char* Captions[] = {"Физическое лицо", "Юридическое лицо", "Индивидуальный предприниматель", "Турист"};
  pcEndCustomerType->setVisible(Type >= ectPerson && Type <= ectTourist);
  if (Type < ectPerson || Type > ectTourist) return;
  pcEndCustomerType->addTab(Pages[Type - 1], Captions[Type - 1]);
  TpulCustomDataFrame* Frame = CustomerFrame(Type);
  TDataSet* Rows = CustomerRows(Type);
  // An existing row is shown as it is; the defaults below are for a row begun here and must not
  // overwrite stored data.
  if (!Frame || !Rows || !Rows->IsEmpty()) return;
  // The customer's row: a tourist customer is the book's customer tourist to begin with.
  if (!Frame->New()) Abort();
  if (Type == ectPerson && FSetUp.CustomerKind == 4 && eTypeCustomer->isEnabled()) CopyPersonalCardCustomer(*Rows);
  if (Type == ectTourist && FSetUp.Tourists) {
    TDataSet* T = FSetUp.Tourists->GetDataSet();
    // Without a tourist marked as customer the lookup gives an empty value and the field is left
    // for the user to choose.
    const Variant Found = T->Lookup("IsCustomer", Variant(true), "Id");
    if (!VarIsEmptyValue(Found)) Rows->FieldByName(EV::TouristId)->SetValue(Found);
  }
}

// Derives the button and the check box from the voucher's row, not from what was clicked, so it
// can be called after every change. ManualPublish decides which of the two is seen: the button
// when set, else the check box.
void TvkoEVoucherEditFrame::UpdatePublishControls() {
  TDataSet* V = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  const bool Published = V && V->Active() && VarToBoolOrFalse(FieldValueOrNull(*V, EV::IsPublished));
  bPublish->setChecked(Published);
  bPublish->setText(Published ? "Отправлено" : "Отправить");
  bPublish->setVisible(FSetUp.ManualPublish);
  eIsPublished->setVisible(!FSetUp.ManualPublish);
  // The mark may only be taken back.
  eIsPublished->Properties()->SetReadOnly(!Published);
}

// Called before saving and before cancelling alike. An edit still open on a tourist is cancelled
// first, and the bookmark is used only while it is valid, as its row may have gone since the
// set-up.
void TvkoEVoucherEditFrame::ReturnToTourist() {
  TpulCustomDataFrame* Tourists = FSetUp.Tourists;
  if (!Tourists) return;
  if (IsDataFrameEditing(Tourists)) Tourists->Cancel();
  TDataSet* T = Tourists->GetDataSet();
  if (T->Active() && T->BookmarkValid(FTouristBookmark)) T->GotoBookmark(FTouristBookmark);
}

void TvkoEVoucherEditFrame::OpenPersonalCard(const Variant& CardId) {
  try {
    // The card's customers are the tourism reference books'.
    dsPersonalCardCustomer->SetChildConnection(&GetVkcReferenceBookData().ccReferenceBook);
    // Cleared first, so that reopening for another card leaves a single Id parameter and not one
    // for each call.
    dsPersonalCardCustomer->Params().Clear();
    dsPersonalCardCustomer->Params().CreateParam(ftInteger, "Id", ptInput).SetValue(CardId);
    dsPersonalCardCustomer->Open();
  } catch (const std::exception& E) {
    // The voucher is edited all the same, its customer typed by hand.
    ShowError(E.what());
  }
}

// Fills a new person row from the card's default customer. When OpenPersonalCard failed the card's
// data set is not active, and the row stays as New() made it. Citizenship and document type are
// not copied, though EVoucherValidationError asks for both.
void TvkoEVoucherEditFrame::CopyPersonalCardCustomer(TDataSet& Person) {
  TDataSet& Card = *dsPersonalCardCustomer;
  if (!Card.Active()) return;
  // The card's default customer.
  for (Card.First(); !Card.Eof() && !VarToBoolOrFalse(FieldValueOrNull(Card, protVkcReference::Field::IsDefault));) Card.Next();
  // With no customer marked as default nothing is copied, even if the card has others.
  if (Card.Eof()) return;
  auto Copy = [&](const char* From, const char* To) {
    // An absent or null value is passed over, so it cannot wipe what the new row already has.
    if (TField* F = Card.FindField(From); F && !F->IsNull()) Person.FieldByName(To)->SetValue(F->Value());
  };
  Copy(protVkcReference::Field::PassportNumber, EV::DocumentNumber);
  Copy(EV::LastName, EV::LastName);
  Copy(EV::FirstName, EV::FirstName);
  Copy(EV::MiddleName, EV::MiddleName);
  Copy(EV::Phone, EV::Phone);
  Copy(protVkcReference::Field::Email, EV::EMail);
  // The registration address in the data language.
  if (TField* F = Card.FindField(protVkcReference::Field::Registration_multilanguage); F && !F->IsNull()) {
    std::string Address;
    try {
      Address = WideToUtf8(GetMLText(F->Value(), VkcCurrentLanguage()));
    } catch (const std::exception&) {
      // A value that cannot be read as multilingual text is taken as plain text, so the address is
      // not lost.
      Address = VarToStr(F->Value());
    }
    if (!Address.empty()) Person.FieldByName(EV::RegistrationAddress)->SetValue(Variant(Address));
  }
}

// Reacts to the user emptying the register's number, on which the access codes depend. It compares
// the editor's text with the field, which still holds the old number at this moment, and does
// nothing unless the row is in edit or insert.
void TvkoEVoucherEditFrame::EVoucherNumberChanged() {
  TDataSet* V = VoucherRows();
  if (!FLoaded || !V || !V->Active() || (V->State() != dsEdit && V->State() != dsInsert)) return;
  // Only a number the voucher holds and the user emptied; the field still holds the number.
  const Variant& Typed = eEVoucherNumber->EditValue();
  if (Blank(*V, EV::EVoucherNumber) || (!VarIsEmptyValue(Typed) && VarToStr(Typed).find_first_not_of(' ') != std::string::npos))
    return;
  if (!ConfirmWarning(NumberClearedQuestion)) {
    // Puts the old number back from the field. If this raises the change event again, the text is
    // no longer empty and the test above ends it.
    eEVoucherNumber->SetEditValue(V->FieldByName(EV::EVoucherNumber)->Value());
    return;
  }
  // The date, the QR and the customer's code belong to the number just removed and go with it. The
  // number itself is not cleared here: the editor writes it, and ValidateVoucher stores a blank
  // one as Null.
  for (const char* Field : {EV::EVoucherDate, EV::EVoucherQR, EV::EVoucherCode}) V->FieldByName(Field)->Clear();
  ClearTouristCodes();
}

// Removes the access code from each tourist's row, editing and applying row by row through the
// data frame. An Abort part way stops the walk, and the rows already applied keep their cleared
// code.
void TvkoEVoucherEditFrame::ClearTouristCodes() {
  TpulCustomDataFrame* Tourists = FSetUp.Tourists;
  if (!Tourists) return;
  // An open edit is applied before the walk, since moving off the row would otherwise happen with
  // its changes pending.
  if (IsDataFrameEditing(Tourists) && !Tourists->Apply()) Abort();
  TDataSet* T = Tourists->GetDataSet();
  if (!T->Active()) return;
  const TBookmark At = T->GetBookmark();
  T->DisableControls();
  try {
    for (T->First(); !T->Eof(); T->Next()) {
      // Rows without a code are not put into edit, so they are not marked as changed for nothing.
      if (Blank(*T, EV::EVoucherCode)) continue;
      if (!Tourists->Edit()) Abort();
      T->FieldByName(EV::EVoucherCode)->Clear();
      if (!Tourists->Apply()) Abort();
    }
  } catch (...) {
    // Controls have to be enabled again on failure too; otherwise the tourist grid would stay
    // frozen after the error.
    T->EnableControls();
    throw;
  }
  if (T->BookmarkValid(At)) T->GotoBookmark(At);
  T->EnableControls();
}

// Keeps Price and CurrencyId in step with the money value in PriceValue, which holds both in one.
// OnCurrency and the fallback text of the price editor read these separate fields, so they would
// show old data without this step.
void TvkoEVoucherEditFrame::PriceValueWritten() {
  TDataSet* V = VoucherRows();
  if (!V || !V->Active() || (V->State() != dsEdit && V->State() != dsInsert)) return;
  Variant Amount, Currency;
  GetMoneyValueAbsolute(V->FieldByName(EV::PriceValue)->Value(), Amount, Currency);
  V->FieldByName(EV::Price)->SetValue(Amount);
  V->FieldByName(EV::CurrencyId)->SetValue(Currency);
}

// Runs as the validate handler of the voucher's frame: first the check, then the last changes to
// the data. Nothing is deleted or filled in before the check has passed, so a refused voucher
// keeps all the user typed.
void TvkoEVoucherEditFrame::ValidateVoucher() {
  TDataSet* V = GetDataFrame()->GetDataSet();
  const int Type = eTypeCustomer->currentIndex();
  const bool Private = FSetUp.CustomerKind == 4;
  std::string Field;
  const std::string Refusal =
      EVoucherValidationError(*V, FSetUp.Tourists ? FSetUp.Tourists->GetDataSet() : nullptr, Type, FSetUp.Agency, Private, Today(), &Field);
  if (!Refusal.empty()) {
    // The type box is not bound to a field, so it gets the focus by hand; this covers earlier
    // refusals too when no type is chosen.
    if (Type == ectNone) eTypeCustomer->setFocus();
    throw Exception(Refusal);
  }
  // Only the chosen type's customer stays.
  for (int Other = ectPerson; Other <= ectTourist; ++Other) {
    if (Other == Type) continue;
    TpulCustomDataFrame* Frame = CustomerFrame(Other);
    // Deletes until the set is empty, as Delete removes one row at a time; a refused deletion
    // aborts the save and so cannot loop for ever.
    for (TDataSet* Rows = CustomerRows(Other); Frame && Rows && !Rows->IsEmpty();)
      if (!Frame->Delete()) Abort();
  }
  if (V->State() == dsBrowse) V->Edit();
  // The check let a private person's voucher through without a price, so zero in the set-up's
  // currency is stored. An amount already there is kept.
  if (Private && Blank(*V, EV::Price)) {
    V->FieldByName(EV::Price)->SetValue(Variant(0.0));
    V->FieldByName(EV::CurrencyId)->SetValue(FSetUp.CurrencyId);
  }
  V->FieldByName(EV::UpdateDateTime)->SetValue(Variant(UTCTimeToLocalTime(NowUTC())));
  // Turns a number of spaces alone into Null, so a voucher without a number is stored in one form
  // only.
  if (Blank(*V, EV::EVoucherNumber)) V->FieldByName(EV::EVoucherNumber)->SetValue(Variant::Null());
}

// Saves the voucher, or leaves by an exception: the check's refusal, or Abort when the frame
// declines. The tourists are settled first, because the check and the apply that follow use their
// rows.
void TvkoEVoucherEditFrame::ApplyVoucher() {
  TpulCustomDataFrame* Voucher = GetDataFrame();
  if (!Voucher) return;
  ReturnToTourist();
  // A voucher opened and left unchanged is checked all the same: the register takes none other.
  EditFrame(Voucher);
  if (!Voucher->Apply()) Abort();
}

// Cancels the voucher only if it is in edit, so a call after a completed save, or before a voucher
// was set up, does no harm to the data.
void TvkoEVoucherEditFrame::CancelVoucher() {
  ReturnToTourist();
  if (TpulCustomDataFrame* Voucher = GetDataFrame(); Voucher && IsDataFrameEditing(Voucher)) Voucher->Cancel();
}

namespace {

// Wraps the frame in a dialog that closes with mrOk only when the voucher has been applied.
class TvkoEVoucherEditDialog : public TvkcApplicationSizeableDialog {
public:
  explicit TvkoEVoucherEditDialog(QWidget* Owner = nullptr) : TvkcApplicationSizeableDialog(Owner) {
    setObjectName("vkoEVoucherEditDialog");
    setWindowTitle("Электронная путёвка");
    auto* L = new QVBoxLayout(ClientArea());
    L->setContentsMargins(0, 0, 0, 0);
    Frame = new TvkoEVoucherEditFrame(ClientArea());
    L->addWidget(Frame);
    // The button would otherwise close the dialog before the check had run; the result is set by
    // hand after ApplyVoucher returns.
    bOK->SetModalResult(mrNone);
    connect(bOK, &QPushButton::clicked, this, [this] {
      try {
        Frame->ApplyVoucher();
      } catch (const std::exception& E) {
        // The message is shown and the dialog stays open with the entries as they are, so the user
        // can correct them and press OK again.
        ShowError(E.what());
        return;
      }
      SetModalResult(mrOk);
    });
    resize(800, 600);
  }
  TvkoEVoucherEditFrame* Frame;
};

}  // namespace

// Runs the editor modally and tells whether the voucher was saved. False covers both a missing
// voucher and a dialog left without saving; a failure passes on to the caller after the clean-up.
bool ShowEVoucherEditor(const TvkoEVoucherSetUp& SetUp) {
  if (!SetUp.Voucher) return false;
  auto* D = TpulForm::Create<TvkoEVoucherEditDialog>();
  int Result = mrNone;
  try {
    D->Frame->SetUpEVoucherFrame(SetUp);
    Result = D->ShowModal();
  } catch (...) {
    // The set-up may already have begun a voucher row when it failed, so the edit is cancelled
    // here too. It has to happen before Free, which takes the frame along.
    D->Frame->CancelVoucher();
    D->Free();
    throw;
  }
  // The voucher's changes not kept go again (a voucher begun here with them).
  if (Result != mrOk) D->Frame->CancelVoucher();
  D->Free();
  return Result == mrOk;
}

// Installs this editor behind the EVoucherEditorOpener hook, so it has to run before the hook is
// first used to open a voucher.
void RegisterEVoucherEditor() { EVoucherEditorOpener() = [](const TvkoEVoucherSetUp& SetUp) { return ShowEVoucherEditor(SetUp); }; }
