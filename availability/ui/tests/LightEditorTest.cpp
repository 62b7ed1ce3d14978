// The light order book editor and the tourist grid the reservation dialogs share: tours offered by
// their period, the only tour point taken, the tourist count and rows following each other, the
// refusals without tourists or header, and a person created and not used released once.
#include <gtest/gtest.h>

#include <QPushButton>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <QRadioButton>

#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBTableView.h"
#include "clientdata/DB.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDataFrame.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "orders/model/vkoOrderKinds.h"
#include "session/garClientApplication.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "orders/boxes/vkoTouristProfilePages.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garMLCtrls.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "availability/ui/vkoReservationTouristGrid.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulDialogAnswers.h"
#include "appserver/AppServerDatabase.h"
#include "tourism/cards/vkcPersonEditFrm.h"

namespace {

constexpr double StayDay = 46543;  // 5 June 2027

std::vector<TvkoLightTour> Tours() {
  return {{10, "Сочи: море", Variant(TDateTime(StayDay - 30)), Variant(TDateTime(StayDay + 60)), {{101, "Сочи"}}},
          {11, "Сочи: июнь", Variant(TDateTime(StayDay)), Variant(TDateTime(StayDay + 3)), {{102, "Сочи"}}},
          {12, "Круглый год", Variant::Null(), Variant::Null(), {{103, "Адлер"}, {104, "Сочи"}}},
          {13, "Только начало", Variant(TDateTime(StayDay - 5)), Variant::Null(), {}}};
}

// A dialog that limits its tourists (Null: no limit of its own).
class TLimitingHost : public QWidget, public IvkoTouristLimitProvider {
public:
  explicit TLimitingHost(Variant Max) : FMax(std::move(Max)) {}
  void GetMaxTouristCount(Variant& Max) override { Max = FMax; }

private:
  Variant FMax;
};

// A hotel registry dialog over the stand-in for three nights from StayDay.
struct TRegistryOnStandIn {
  TClientOnStandIn Client;
  std::unique_ptr<TvkoReservationBoardLoadBox> Box;
  std::unique_ptr<TvkoAbodeReservationRegistryDialog> D;
  TvkoOrderBookCommonLightEditBox* E = nullptr;
  // False when the stand-in did not start.
  bool Open(const char* Hotel = "Янтарь", const Variant& QuotaId = Variant::Null(), const Variant& HotelId = Variant::Null()) {
    if (!Client.Started()) return false;
    // The session's environment (who logged in) is loaded, as the desktop or a view opened first
    // has it loaded in the program; until then the environment may still be an earlier session's.
    RunDeferredSessionLoads();
    Box = std::make_unique<TvkoReservationBoardLoadBox>();
    TvkoAbodeReservationDialogRecord R;
    R.HotelName = Hotel, R.BeginDate = StayDay, R.EndDate = StayDay + 3, R.HotelQuotaId = QuotaId, R.HotelId = HotelId;
    D = std::make_unique<TvkoAbodeReservationRegistryDialog>(*Box, R);
    E = D->vkoOrderBookCommonLightEditBox;
    return true;
  }
};

}  // namespace

TEST(LightEditor, TheTouristCountGoesUpToItsHostsLimit) {
  struct Case {
    const char* Host;
    std::unique_ptr<QWidget> Parent;
    int32_t Limit;
  };
  Case Cases[3] = {{"none", nullptr, DefaultTouristLimit},
                   {"no limit of its own", std::make_unique<TLimitingHost>(Variant::Null()), DefaultTouristLimit},
                   {"four tourists", std::make_unique<TLimitingHost>(Variant(4)), 4}};
  for (Case& C : Cases) {
    QWidget* Page = C.Parent ? new QWidget(C.Parent.get()) : nullptr;
    auto* E = new TvkoOrderBookCommonLightEditBox(Page);
    std::unique_ptr<TvkoOrderBookCommonLightEditBox> Own(Page ? nullptr : E);
    E->ApplyTouristLimit();
    EXPECT_EQ(E->TouristLimit(), C.Limit) << C.Host;
    EXPECT_EQ(E->seTouristcount->maximum(), C.Limit) << C.Host;
    E->SetTouristCount(6);
    EXPECT_EQ(E->TouristCount(), std::min(6, C.Limit)) << C.Host;
    E->seTouristcount->setValue(5);
    EXPECT_EQ(E->TouristCount(), std::min(5, C.Limit)) << C.Host;
  }
}

TEST(LightEditor, ToursAreOfferedWhenTheirPeriodCoversTheStay) {
  TvkoOrderBookCommonLightEditBox E;
  E.TourFilterBegin = Variant(TDateTime(StayDay)), E.TourFilterEnd = Variant(TDateTime(StayDay + 7));
  E.SetTourSource(Tours());
  // The June tour ends before the stay does; tours without dates cover everything.
  EXPECT_EQ(E.Tours.Keys(), (std::vector<int32_t>{10, 12, 13}));
  E.ExtraTourFilter = [](const TvkoLightTour& T) { return T.Id != 12; };
  E.RefreshTours();
  EXPECT_EQ(E.Tours.Keys(), (std::vector<int32_t>{10, 13}));
  struct Case {
    int32_t Tour;
    int32_t Point;  // the point taken, 0: none
  } Cases[] = {{10, 101}, {13, 0}};
  for (const Case& C : Cases) {
    int Changes = 0;
    E.OnTourChanged = [&] { ++Changes; };
    E.SelectTour(Variant(C.Tour));
    EXPECT_EQ(VarToIntOrZero(E.TourId()), C.Tour);
    EXPECT_EQ(VarToIntOrZero(E.TourPointId()), C.Point) << C.Tour;
    EXPECT_EQ(Changes, 1);
  }
  E.ExtraTourFilter = nullptr;
  E.RefreshTours();
  E.SelectTour(Variant(12));
  EXPECT_TRUE(VarIsEmptyValue(E.TourPointId())) << "two points: none is taken";
  E.SelectTourPoint(Variant(104));
  EXPECT_EQ(VarToIntOrZero(E.TourPointId()), 104);
}

TEST(LightEditor, ATourChosenInItsEditorListsItsPointsAndTakesTheOnlyOne) {
  TvkoOrderBookCommonLightEditBox E;
  E.SetTourSource(Tours());
  struct Case {
    int32_t Tour;
    std::vector<int32_t> Points;  // the points offered
    int32_t Point;                // the point taken, 0: none
    const char* Text;             // the tour point editor's text
  } Cases[] = {{12, {103, 104}, 0, ""}, {10, {101}, 101, "Сочи"}, {13, {}, 0, ""}};
  for (const Case& C : Cases) {
    E.epTourId->SetEditValueAsTyped(Variant(C.Tour), true);
    EXPECT_EQ(VarToIntOrZero(E.Header()->FieldByName("TourId")->Value()), C.Tour);
    EXPECT_EQ(E.TourPoints.Keys(), C.Points) << C.Tour;
    EXPECT_EQ(VarToIntOrZero(E.TourPointId()), C.Point) << C.Tour;
    EXPECT_EQ(E.epTourpointid->EditingText(), C.Text) << C.Tour;
  }
  // A point of the tour chosen is taken in its editor; another tour's is not offered.
  E.epTourId->SetEditValueAsTyped(Variant(12), true);
  E.epTourpointid->SetEditValueAsTyped(Variant(104), true);
  EXPECT_EQ(VarToIntOrZero(E.Header()->FieldByName("TourPointId")->Value()), 104);
  EXPECT_EQ(E.epTourpointid->EditingText(), "Сочи");
  E.SelectTourPoint(Variant(101));
  EXPECT_EQ(VarToIntOrZero(E.TourPointId()), 104);
  EXPECT_EQ(E.epTourId->EditingText(), "Круглый год");
}

TEST(LightEditor, TouristsAndHeaderAreRequiredForABooking) {
  TvkoOrderBookCommonLightEditBox E;
  E.SetTourSource(Tours());
  E.SetPeriod(StayDay, StayDay + 7, true);
  EXPECT_TRUE(E.deDateFrom->isReadOnly());
  EXPECT_EQ(E.BeginDate(), StayDay);
  EXPECT_EQ(E.EndDate(), StayDay + 7);
  auto Refusal = [&](bool Header) -> std::string {
    try {
      E.CheckTourists(Header);
      return {};
    } catch (const std::exception& X) {
      return X.what();
    }
  };
  EXPECT_EQ(Refusal(false), NoTouristsText);
  E.seTouristcount->setValue(3);
  EXPECT_EQ(E.TouristCount(), 3);
  EXPECT_EQ(E.TouristName(2), "Турист3");
  E.SetTouristCount(2);
  EXPECT_EQ(E.TouristCount(), 2);
  EXPECT_EQ(E.seTouristcount->value(), 2);
  EXPECT_EQ(Refusal(false), "");
  EXPECT_EQ(Refusal(true), RequiredValueText) << "no tour";
  E.SelectTour(Variant(11));
  E.SelectTour(Variant(10));
  EXPECT_EQ(Refusal(true), "");
  E.SetTouristData(0, "Петров Пётр", Variant::Null(), "45 01 123456");
  const auto List = E.ReservationTourists();
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[0].Id, 1);
  EXPECT_EQ(List[1].Id, 2);
  EXPECT_EQ(WideToUtf8(GetMLText(List[0].FullName, LanguageCodeToId("RUS"))), "Петров Пётр");
  EXPECT_EQ(VarToTextDef(List[0].PassportData, ""), "45 01 123456");
  EXPECT_TRUE(VarIsEmptyValue(List[1].PassportData));
  // The rows are the list box's, behind the editor's tourist frame.
  EXPECT_EQ(E.vkoOrderBookTouristsListBox->DataFrame(), E.TouristFrame());
  EXPECT_EQ(E.TouristFrame()->Name(), "dfSelectedTourist");
  EXPECT_EQ(E.GetTouristListEdit()->GetTouristDataFrame(), E.TouristFrame());
  E.resize(560, 420);
  E.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&E, "LightOrderBookEditor").empty());
}

// The tourists' names are typed in parts ("Фамилия", "Имя", "Отчество", multi-language editors)
// where the full name stood: a full name written shows in its parts, a part typed rewrites the
// full name, and a part of two words is refused.
TEST(LightEditor, ATouristsNameIsTypedInItsPartsAndTheFullNameFollows) {
  TvkoOrderBookCommonLightEditBox E;
  E.SetTouristCount(2);
  TvkoOrderBookTouristsListBox* L = E.vkoOrderBookTouristsListBox;
  TgarGridDBTableView* Grid = L->dgvTourist;
  std::vector<std::string> Captions;
  for (int I = 0; TgarGridColumn* C = Grid->ColumnAtVisibleIndex(I); ++I)
    if (C->Visible) Captions.push_back(C->Caption);
  EXPECT_EQ(std::vector<std::string>(Captions.begin(), Captions.begin() + 4),
            (std::vector<std::string>{"Фамилия", "Имя", "Отчество", "Паспортные данные"}));
  for (const char* Name : {"dgvTouristLastName", "dgvTouristFirstName", "dgvTouristMiddleName"})
    EXPECT_NE(dynamic_cast<TgarMultiLanguageEditProperties*>(L->Column(Name)->Properties), nullptr) << Name;
  E.SetTouristData(0, "Петров Олег Игоревич", Variant::Null(), "4012 777888");
  TDataSet* D = E.TouristDataSet();
  // Typed in the editor's language.
  const TpulLanguageId Language = L->Language();
  auto Part = [&](int32_t Row, const char* Field) {
    D->SetRecNo(Row + 1);
    return WideToUtf8(GetMLText(D->FieldByName(Field)->Value(), Language));
  };
  EXPECT_EQ(Part(0, "LastName_multilanguage"), "Петров");
  EXPECT_EQ(Part(0, "FirstName_multilanguage"), "Олег");
  EXPECT_EQ(Part(0, "MiddleName_multilanguage"), "Игоревич");
  EXPECT_EQ(Part(1, "LastName_multilanguage"), "Турист2");
  struct Case {
    const char* Field;
    const char16_t* Typed;
    std::string Refusal, FullName;
  } Cases[] = {{"LastName_multilanguage", u"Сидоров", "", "Сидоров Олег Игоревич"},
               {"MiddleName_multilanguage", u"", "", "Сидоров Олег"},
               {"FirstName_multilanguage", u"Олег Пётр", "Имя не может содержать пробел", "Сидоров Олег"}};
  for (const Case& C : Cases) {
    D->SetRecNo(1);
    ASSERT_TRUE(E.TouristFrame()->Edit());
    std::string Said;
    try {
      Variant V;
      if (*C.Typed) SetMLText(V, Language, C.Typed);
      D->FieldByName(C.Field)->SetValue(V);
      E.TouristFrame()->Apply();
    } catch (const std::exception& X) {
      Said = X.what();
      E.TouristFrame()->Cancel();
    }
    EXPECT_EQ(Said, C.Refusal) << C.Field;
    EXPECT_EQ(E.TouristName(0), C.FullName) << C.Field;
  }
  E.resize(640, 320);
  E.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&E, "LightEditorTouristNameParts").empty());
}

// The editor's header and tourists tell their multi-language fields by their own definitions,
// each with the id field that names its text, as the server's packets tell theirs.
TEST(LightEditor, TheHeaderAndTouristsNameTheirMultiLanguageFieldsWithTheirIds) {
  TvkoOrderBookCommonLightEditBox E;
  E.InitCustomerBox(false);
  ASSERT_NE(E.Header(), nullptr);
  struct Case {
    TDataSet* D;
    const char *Field, *Companion;
  } Cases[] = {{E.Header(), "FirstName_multilanguage", "FirstNameId"}, {E.Header(), "MiddleName_multilanguage", "MiddleNameId"},
               {E.Header(), "LastName_multilanguage", "LastNameId"},   {E.Header(), "Name_multilanguage", "NameId"},
               {E.TouristDataSet(), "FullName_multilanguage", "FullNameId"}};
  for (const Case& C : Cases) {
    auto* F = dynamic_cast<TpulMultiLanguageField*>(C.D->FieldByName(C.Field));
    ASSERT_NE(F, nullptr) << C.Field;
    EXPECT_EQ(F->CompanionFieldName(), C.Companion);
  }
}

// The tourists are the nested "dsTouristList" of one root record, as an order book's are: the root
// frame reads it through dspRoot, and the packet names the full name's multi-language mapping.
TEST(LightEditor, TheTouristsAreTheNestedListOfOneRootRecord) {
  TvkoOrderBookCommonLightEditBox E;
  E.SetTouristCount(3);
  ASSERT_NE(E.dfRootTourist, nullptr);
  TDataSet* Root = E.dfRootTourist->GetDataSet();
  EXPECT_EQ(Root->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Root->FieldByName("Id")->Value()), 1);
  EXPECT_EQ(Root->FieldByName("dsTouristList")->DataType(), ftDataSet);
  EXPECT_EQ(E.dfRootTourist->FrameDataSet()->ProviderName(), "dspRoot");
  EXPECT_EQ(E.TouristFrame(), E.dfSelectedTourist);
  EXPECT_EQ(E.dfSelectedTourist->DataSetFieldName(), "dsTouristList");
  EXPECT_EQ(E.TouristDataSet()->RecordCount(), 3);
  std::vector<std::string> Mappings;
  dynamic_cast<TpulCustomClientDataSet&>(*E.TouristDataSet()).GetMultiLanguageFields(Mappings);
  EXPECT_EQ(Mappings, (std::vector<std::string>{"FullName_multilanguage=FullNameId,255"}));
}

// A host adds its own header fields before the header is made; the editor has none of them itself.
TEST(LightEditor, AHostAddsItsOwnHeaderFields) {
  TvkoOrderBookCommonLightEditBox Plain;
  EXPECT_EQ(Plain.Header()->FindField("HotelId"), nullptr);
  TvkoOrderBookCommonLightEditBox E(nullptr, [](TFieldDefs& Defs) { Defs.Add("HotelId", ftInteger); });
  ASSERT_NE(E.Header()->FindField("HotelId"), nullptr);
  EXPECT_EQ(E.Header()->FindField("HotelId")->DataType(), ftInteger);
  EXPECT_EQ(E.Header()->FieldByName("TourId")->Index(), 0);
}

// One kind of customer at a time: choosing one clears the fields of the others.
TEST(LightEditor, ChoosingAKindOfCustomerClearsTheOthers) {
  TvkoOrderBookCommonLightEditBox E;
  TDataSet* H = E.Header();
  const char* Fields[] = {"TouragencyId", "SubagencyId", "CorporativeClientId", "PersonId"};
  struct Case {
    std::vector<std::pair<const char*, int32_t>> Chosen;  // in turn
    std::vector<int32_t> Left;                            // the four fields after, 0: cleared
  } Cases[] = {{{{"PersonId", 4}, {"TouragencyId", 7}}, {7, 0, 0, 0}},
               {{{"TouragencyId", 1}, {"SubagencyId", 7}}, {1, 7, 0, 0}},
               {{{"TouragencyId", 1}, {"SubagencyId", 2}, {"CorporativeClientId", 7}}, {0, 0, 7, 0}},
               {{{"CorporativeClientId", 3}, {"PersonId", 7}}, {0, 0, 0, 7}}};
  for (const Case& C : Cases) {
    H->Edit();
    for (const char* F : Fields) H->FieldByName(F)->Clear();
    for (const auto& [Field, Value] : C.Chosen) H->FieldByName(Field)->SetValue(Variant(Value));
    std::vector<int32_t> Left;
    for (const char* F : Fields) Left.push_back(VarToIntOrZero(H->FieldByName(F)->Value()));
    EXPECT_EQ(Left, C.Left) << C.Chosen.back().first;
    E.PostHeader();
    EXPECT_EQ(H->State(), dsBrowse);
  }
}

// The customer's tourist row: given to him while he travels (the first anonymous row, a new one
// when every row is typed), and turned back into an anonymous tourist.
TEST(LightEditor, TheCustomersTouristRowIsMarkedAndTurnedBack) {
  TvkoOrderBookCommonLightEditBox E;
  E.SetTouristCount(2);
  E.SetTouristData(0, "Петров Олег", Variant::Null(), "");
  TpulCustomDataFrame* Frame = E.TouristFrame();
  TDataSet* D = E.TouristDataSet();
  auto Customers = [&] {
    std::vector<int32_t> Rows;
    for (int32_t R = 0; R < E.TouristCount(); ++R) {
      D->SetRecNo(R + 1);
      if (VarToBoolOrFalse(D->FieldByName("IsCustomer")->Value())) Rows.push_back(R);
    }
    return Rows;
  };
  struct Case {
    bool IsTourist, PersonChosen;
    Variant Rows;
  } Refused[] = {{false, true, Variant(2)}, {true, false, Variant(2)}, {true, true, Variant::Null()}, {true, true, Variant(5)}};
  for (const Case& C : Refused) {
    EXPECT_FALSE(TvkoOrderBookTouristsListBox::MarkCustomerTourist(C.IsTourist, C.PersonChosen, 4, Frame, C.Rows));
    EXPECT_TRUE(Customers().empty());
  }
  // Row 0 was typed (no longer new): the anonymous second row is his.
  ASSERT_TRUE(TvkoOrderBookTouristsListBox::MarkCustomerTourist(true, true, 4, Frame, Variant(2)));
  EXPECT_TRUE(Frame->IsEditing()) << "left for the host to fill";
  Frame->Apply();
  EXPECT_EQ(Customers(), (std::vector<int32_t>{1}));
  // Back to an anonymous tourist: "Турист1" is another's, so the next number.
  E.SetTouristData(0, "Турист1", Variant::Null(), "");
  TvkoOrderBookTouristsListBox::SyncCustomerTourist(E.vkoOrderBookTouristsListBox->Language(), Frame);
  EXPECT_TRUE(Customers().empty());
  EXPECT_EQ(E.TouristName(1), "Турист2");
  D->SetRecNo(2);
  EXPECT_TRUE(VarToBoolOrFalse(D->FieldByName("IsNew")->Value()));
}

// The host's tours and filters go when the host does.
TEST(LightEditor, TheTourSourceIsForgotten) {
  TvkoOrderBookCommonLightEditBox E;
  int Changes = 0;
  E.ExtraTourFilter = [](const TvkoLightTour&) { return true; };
  E.OnTourChanged = [&] { ++Changes; };
  E.SetTourSource(Tours());
  E.SelectTour(Variant(10));
  const int Before = Changes;
  EXPECT_GT(Before, 0);
  E.ForgetTourSource();
  EXPECT_EQ(E.Tours.Count(), 0);
  EXPECT_FALSE(E.ExtraTourFilter);
  E.SelectTour(Variant(12));
  EXPECT_EQ(Changes, Before);
}

TEST(LightEditor, APersonCreatedAndNotUsedIsReleasedOnce) {
  TvkoOrderBookCommonLightEditBox E;
  std::vector<std::vector<int32_t>> Sent;
  E.SubmitPersonIds = [&](const Variant& Ids) {
    std::vector<int32_t> Values;
    VarByteArrayToIntegerArray(Ids, Values);
    Sent.push_back(Values);
  };
  E.ReleaseNewPerson();
  EXPECT_TRUE(Sent.empty());
  E.RememberNewPerson(Variant(77));
  E.ReleaseNewPerson();
  E.ReleaseNewPerson();
  EXPECT_EQ(Sent, (std::vector<std::vector<int32_t>>{{77}}));
  // The person a booking used is forgotten, not released.
  E.RememberNewPerson(Variant(78));
  E.ForgetNewPerson();
  E.ReleaseNewPerson();
  EXPECT_EQ(Sent.size(), 1u);
}

TEST(LightEditor, TheBuyerKeepsOnlyATourItMayBuy) {
  std::vector<std::string> Said;
  TRegistryOnStandIn S;
  AnswerModalFormsYes(Said);
  ASSERT_TRUE(S.Open());
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  TvkoOrderBookCommonLightEditBox* E = S.E;
  // The Polyana tour is open to everybody; the Kaliningrad one is sold under sale rule 3.
  TvkoLightTour Open{11, "Поляна", Variant::Null(), Variant::Null(), {{2, "Проживание на Поляне"}}};
  Open.DocumentStatus = Variant(2);
  TvkoLightTour Ruled{12, "Калининград", Variant::Null(), Variant::Null(), {{7, "Проживание в Калининграде"}}};
  Ruled.DocumentStatus = Variant(2), Ruled.SaleRuleId = Variant(3);
  D.SetTours({Open, Ruled}, Variant::Null(), Variant::Null());
  auto Offered = [E] {
    std::vector<int> Ids;
    for (const int32_t Id : E->Tours.Keys()) Ids.push_back(Id);
    return Ids;
  };
  // The operator's own office may buy both.
  EXPECT_EQ(Offered(), (std::vector<int>{11, 12}));
  E->SelectTour(Variant(12));
  ASSERT_EQ(VarToIntOrZero(E->TourId()), 12);
  // Agency 4, whose contract is with the Sochi branch, may not buy the Kaliningrad tour: told, the
  // tour cleared and no longer offered.
  TvkoOrderBookCustomerBox* Buyer = E->vkoOrderBookCustomerBox;
  ASSERT_NE(Buyer, nullptr);
  Buyer->rbTouragency->click();
  Buyer->eTouragencyId->SetEditValueAsTyped(Variant(4), true);
  EXPECT_EQ(Said, std::vector<std::string>{"Тур недоступен для выбранного покупателя."});
  EXPECT_TRUE(VarIsEmptyValue(E->TourId()));
  EXPECT_EQ(Offered(), std::vector<int>{11});
  // Agency 3, the head office's, may buy both again; a tour it may buy stays chosen.
  Said.clear();
  E->SelectTour(Variant(11));
  Buyer->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
  EXPECT_TRUE(Said.empty()) << ::testing::PrintToString(Said);
  EXPECT_EQ(VarToIntOrZero(E->TourId()), 11);
  EXPECT_EQ(Offered(), (std::vector<int>{11, 12}));
  FailUnansweredModalForms();
}

TEST(LightEditor, TheBuyerMustBeSoldTheStaysQuotaAndAnOfferPaidOnArrivalIsAPrivatePersons) {
  std::vector<std::string> Said;
  TRegistryOnStandIn S;
  AnswerModalFormsYes(Said);
  // The summer block of Морская звезда: the head office sells it, the Sochi branch no longer does.
  ASSERT_TRUE(S.Open("Морская звезда", Variant(10)));
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  TvkoOrderBookCustomerBox* Buyer = D.vkoOrderBookCommonLightEditBox->vkoOrderBookCustomerBox;
  ASSERT_NE(Buyer, nullptr);
  // Until an agency is named the session's head office buys: the first sale tariff found asks for
  // new prices.
  Buyer->rbTouragency->click();
  EXPECT_TRUE(D.ReloadNeeded);
  Said.clear();
  D.ReloadNeeded = false;
  // Agency 4 buys through the Sochi branch: refused.
  Buyer->eTouragencyId->SetEditValueAsTyped(Variant(4), true);
  ASSERT_EQ(Said.size(), 1u) << ::testing::PrintToString(Said);
  EXPECT_EQ(Said[0].rfind(CustomerNotSoldText, 0), 0u) << Said[0];
  EXPECT_FALSE(D.ReloadNeeded);
  // Agency 3 buys through the head office: accepted at the same sale tariff, so at the same prices.
  Said.clear();
  Buyer->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
  EXPECT_TRUE(Said.empty()) << ::testing::PrintToString(Said);
  EXPECT_FALSE(D.ReloadNeeded);
  // An offer paid on arrival is booked for a private person only: agency 50 (the head office's too)
  // is refused for it.
  D.ReloadNeeded = false;
  TvkoOfferRow OnArrival;
  OnArrival.Id = 1, OnArrival.RoomCategoryId = 11, OnArrival.HotelQuotaId = 10, OnArrival.Quantity = 2;
  OnArrival.OnArrivalPayment = true;
  D.LoadOffers({OnArrival});
  Buyer->eTouragencyId->SetEditValueAsTyped(Variant(50), true);
  ASSERT_EQ(Said.size(), 1u);
  EXPECT_EQ(Said[0].rfind(OnArrivalPaymentCustomerText, 0), 0u) << Said[0];
  FailUnansweredModalForms();
}

// A buyer accepted at prices of his own has the stay searched again in them on the way back to the
// offers, and the promo action in force is checked again for him: an action the touragency may not
// use (the server finds none for its client type) is dropped and the stay priced without it.
TEST(LightEditor, APromoActionTheNewBuyerMayNotUseIsDroppedWithHisPrices) {
  std::vector<std::string> Said;
  TRegistryOnStandIn S;
  AnswerModalFormsYes(Said);
  ASSERT_TRUE(S.Open("Морская звезда", Variant(7)));
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  Variant AgencyType;
  CustomerKindToClientType(ckTouragency, AgencyType);
  std::vector<Variant> Asked;  // the client types the action was looked for
  FindPromoActionHook() = [&](const Variant& Id, const std::string&, const TvkcPromoActionFilter& F) {
    Asked.push_back(F.ClientType);
    return VarSameValues(F.ClientType, AgencyType) ? Variant::Null() : Id;
  };
  struct TRestore {
    ~TRestore() { FindPromoActionHook() = nullptr; }
  } Restore;
  D.LoadOffers();
  ASSERT_GT(D.OfferCount(), 0);
  D.vkcPromoActionPrecisePriceBox->SetPromoActionId(Variant(1));
  D.PromoInForce.PromoActionId = 1;
  TvkoOrderBookCustomerBox* Buyer = S.E->vkoOrderBookCustomerBox;
  ASSERT_NE(Buyer, nullptr);
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  Buyer->rbTouragency->click();
  Buyer->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
  ASSERT_TRUE(D.ReloadNeeded);
  Asked.clear();
  D.pcMain->setCurrentWidget(D.tsOffers);
  EXPECT_FALSE(D.ReloadNeeded);
  EXPECT_FALSE(Asked.empty());
  for (const Variant& Type : Asked) EXPECT_TRUE(VarSameValues(Type, AgencyType));
  EXPECT_TRUE(VarIsEmptyValue(D.vkcPromoActionPrecisePriceBox->GetPromoActionId()));
  EXPECT_EQ(D.PromoInForce.PromoActionId, 0);
  EXPECT_GT(D.OfferCount(), 0);
  FailUnansweredModalForms();
  EXPECT_TRUE(Said.empty()) << Said.front();
}

// Ривьера's private guests pay at the hotel: its offers, found for the session's buyer, keep that
// hidden; a private person chosen as the buyer has them priced again as paid there, and an agency
// is then refused for them.
TEST(LightEditor, AnOfferPaidAtTheHotelByPrivateGuestsIsPricedAgainForAPrivateBuyer) {
  std::vector<std::string> Said;
  TRegistryOnStandIn S;
  AnswerModalFormsYes(Said);
  ASSERT_TRUE(S.Open("Ривьера", Variant::Null(), Variant(205)));
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  D.LoadOffers();
  ASSERT_FALSE(D.Offers.empty());
  auto Paid = [&](bool AtHotel) {
    for (const TvkoOfferRow& O : D.Offers) {
      EXPECT_EQ(O.HotelId, 205);
      EXPECT_EQ(O.OnArrivalPayment, AtHotel) << O.RoomCategoryName;
      EXPECT_EQ(O.HiddenOnArrivalPayment, !AtHotel) << O.RoomCategoryName;
    }
  };
  Paid(false);
  TvkoOrderBookCustomerBox* Buyer = S.E->vkoOrderBookCustomerBox;
  ASSERT_NE(Buyer, nullptr);
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  D.ReloadNeeded = false;
  Buyer->rbPerson->click();
  S.E->PersonConfirmed(Variant(1), "Иванов Иван Петрович", Variant::Null(), "", false);
  EXPECT_TRUE(D.ReloadNeeded);
  D.pcMain->setCurrentWidget(D.tsOffers);
  EXPECT_FALSE(D.ReloadNeeded);
  ASSERT_FALSE(D.Offers.empty());
  Paid(true);
  EXPECT_TRUE(Said.empty()) << ::testing::PrintToString(Said);
  // An agency may not buy rooms paid at the hotel.
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  Buyer->rbTouragency->click();
  Buyer->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
  ASSERT_FALSE(Said.empty());
  EXPECT_EQ(Said.back().rfind(OnArrivalPaymentCustomerText, 0), 0u) << Said.back();
  FailUnansweredModalForms();
}

TEST(LightEditor, ChangingTheTouristsAsksBeforeTheOrderedServicesAreDropped) {
  TRegistryOnStandIn S;
  ASSERT_TRUE(S.Open());
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  TvkoOrderBookCommonLightEditBox* E = S.E;
  EXPECT_EQ(E->TouristLimit(), DefaultTouristLimit) << "the booking sets no limit of its own";
  ASSERT_EQ(E->TouristCount(), 2);
  std::vector<std::string> Asked;
  bool Accept = false;
  D.Confirm = [&](const std::string& Q) {
    Asked.push_back(Q);
    return Accept;
  };
  const std::vector<std::string> Question{"Заказанные услуги будут отменены. Принять изменения?"};
  // Nothing ordered: nothing asked.
  E->seTouristcount->setValue(3);
  EXPECT_TRUE(Asked.empty());
  E->seTouristcount->setValue(2);
  // A birth date typed into the first tourist's row; its text, empty when none.
  TpulCustomDataFrame* Frame = E->TouristFrame();
  auto TypeBirthDate = [&](double Day) {
    E->TouristDataSet()->First();
    ASSERT_TRUE(Frame->Edit());
    try {
      E->TouristDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(Day)));
      Frame->Apply();
    } catch (const EAbort&) {
      Frame->Cancel();
    }
  };
  auto BirthDate = [&] {
    E->TouristDataSet()->First();
    TField* F = E->TouristDataSet()->FieldByName("BirthDate");
    return F->IsNull() ? std::string() : FormatDateTime("dd.mm.yyyy", F->AsDateTime());
  };
  const double Born = 29252;  // 1 February 1980
  // Kept: the count goes back to the tourists there are, a typed birth date goes back.
  D.Services = std::make_unique<TvkoAdditionalServicesLoad>();
  E->seTouristcount->setValue(4);
  EXPECT_EQ(Asked, Question);
  EXPECT_EQ(E->seTouristcount->value(), 2);
  EXPECT_EQ(E->TouristCount(), 2);
  Asked.clear();
  TypeBirthDate(Born);
  EXPECT_EQ(Asked, Question);
  EXPECT_EQ(BirthDate(), "");
  EXPECT_NE(D.Services, nullptr);
  // Accepted: the services go, and the next change asks nothing.
  Asked.clear();
  Accept = true;
  TypeBirthDate(Born);
  EXPECT_EQ(Asked, Question);
  EXPECT_EQ(BirthDate(), "01.02.1980");
  EXPECT_EQ(D.Services, nullptr);
  D.Services = std::make_unique<TvkoAdditionalServicesLoad>();
  Asked.clear();
  E->seTouristcount->setValue(3);
  EXPECT_EQ(Asked, Question);
  EXPECT_EQ(E->TouristCount(), 3);
  EXPECT_EQ(D.Services, nullptr);
  E->seTouristcount->setValue(1);
  EXPECT_EQ(Asked.size(), 1u);
  EXPECT_EQ(E->TouristCount(), 1);
  // The count stands under the hotel, beside the travel period.
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  D.show();
  QApplication::processEvents();
  const QPoint Count = E->lTouristcount->pos(), Object = D.gbObject->geometry().bottomLeft();
  EXPECT_EQ(Count.x(), Object.x());
  EXPECT_EQ(Count.y(), Object.y() + 1 + 16);
  EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeReservationRegistryTourists").empty());
}

TEST(LightEditor, TheHeaderPageWarnsWhileTheChosenOffersAskForTheTouristsData) {
  TRegistryOnStandIn S;
  ASSERT_TRUE(S.Open("Old Town"));
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  const char Passports[] = "{4F025C77-87DB-450F-91CF-BE67CB015540}";
  TvkoOfferRow Plain, Asking, AskingToo;
  Plain.Id = 1, Plain.RoomCategoryId = 14, Plain.RoomCategoryName = "Standard", Plain.Quantity = 3, Plain.Cost = Variant(Currency::FromInt(9000));
  Asking = Plain, Asking.Id = 2, Asking.TouristProfileClsId = Passports;
  AskingToo = Asking, AskingToo.Id = 3, AskingToo.RoomCategoryId = 15, AskingToo.RoomCategoryName = "Superior";
  D.LoadOffers({Plain, Asking, AskingToo});
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  D.show();
  QApplication::processEvents();
  struct Case {
    int32_t Plain, Asking, AskingToo;
    size_t Profiles;
  } Cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {2, 0, 0, 0}};
  for (const Case& C : Cases) {
    D.SetRoomQuantity(0, C.Plain), D.SetRoomQuantity(1, C.Asking), D.SetRoomQuantity(2, C.AskingToo);
    const std::string Rooms = std::to_string(C.Plain) + "/" + std::to_string(C.Asking) + "/" + std::to_string(C.AskingToo);
    EXPECT_EQ(D.GetProfileClsids().size(), C.Profiles) << Rooms;
    EXPECT_EQ(D.lTouristProfiles->isVisible(), C.Profiles > 0) << Rooms;
    EXPECT_EQ(D.iTouristProfiles->isVisible(), C.Profiles > 0) << Rooms;
  }
  ASSERT_EQ(D.GetProfileClsids(), std::vector<TGUID>{});
  D.SetRoomQuantity(1, 1);
  ASSERT_EQ(D.GetProfileClsids(), std::vector<TGUID>{TextToGUID(Passports)});
  EXPECT_EQ(D.lTouristProfiles->text().toStdString(), "Необходимо заполнение дополнительных данных туристов");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeReservationRegistryTouristProfiles").empty());
  // The services are ordered from the header page as from the offers.
  EXPECT_TRUE(D.bShowAdditionalServices2->isVisibleTo(&D));
  EXPECT_EQ(D.bShowAdditionalServices2->text(), D.bShowAdditionalServices->text());
}

TEST(LightEditor, SingleTouristsAreAddedAndDeletedUnderTheServicesQuestion) {
  TRegistryOnStandIn S;
  ASSERT_TRUE(S.Open());
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  TvkoOrderBookCommonLightEditBox* E = S.E;
  TgarGridDBTableView* G = E->vkoOrderBookTouristsListBox->dgvTourist;
  ASSERT_EQ(E->TouristCount(), 2);
  // A new tourist is numbered after the greatest number that ends a name.
  E->SetTouristData(1, "Турист7", Variant::Null(), "");
  std::vector<std::string> Asked;
  bool Accept = false;
  D.Confirm = [&](const std::string& Q) {
    Asked.push_back(Q);
    return Accept;
  };
  auto Names = [E] {
    std::vector<std::string> N;
    for (int32_t Row = 0; Row < E->TouristCount(); ++Row) N.push_back(E->TouristName(Row));
    return N;
  };
  struct Case {
    const char* What;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Row;  // the current row
    bool Ordered, Accept;
    std::vector<std::string> Names;
  };
  const Case Cases[] = {
      {"added, nothing ordered", Qt::Key_Insert, Qt::NoModifier, 0, false, false, {"Турист1", "Турист7", "Турист8"}},
      {"adding refused", Qt::Key_Insert, Qt::NoModifier, 0, true, false, {"Турист1", "Турист7", "Турист8"}},
      {"added, services dropped", Qt::Key_Insert, Qt::NoModifier, 0, true, true, {"Турист1", "Турист7", "Турист8", "Турист9"}},
      {"deleting refused", Qt::Key_Delete, Qt::ControlModifier, 2, true, false, {"Турист1", "Турист7", "Турист8", "Турист9"}},
      {"deleted, services dropped", Qt::Key_Delete, Qt::ControlModifier, 2, true, true, {"Турист1", "Турист7", "Турист9"}},
      {"deleted, nothing ordered", Qt::Key_Delete, Qt::ControlModifier, 0, false, false, {"Турист7", "Турист9"}},
  };
  const std::vector<std::string> Question{"Заказанные услуги будут отменены. Принять изменения?"};
  for (const Case& C : Cases) {
    Asked.clear();
    Accept = C.Accept;
    if (C.Ordered) D.Services = std::make_unique<TvkoAdditionalServicesLoad>();
    E->TouristDataSet()->SetRecNo(C.Row + 1);
    QTest::keyClick(G, C.Key, C.Modifiers);
    EXPECT_EQ(Names(), C.Names) << C.What;
    EXPECT_EQ(E->seTouristcount->value(), int(C.Names.size())) << C.What;
    EXPECT_EQ(Asked, C.Ordered ? Question : std::vector<std::string>{}) << C.What;
    EXPECT_EQ(D.Services == nullptr, !C.Ordered || C.Accept) << C.What;
    D.Services.reset();
  }
  // The last tourist stays, told why; nothing is asked.
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  E->seTouristcount->setValue(1);
  Asked.clear();
  E->TouristDataSet()->First();
  QTest::keyClick(G, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(E->TouristCount(), 1);
  EXPECT_EQ(Said, std::vector<std::string>{LastTouristDeleteText});
  EXPECT_TRUE(Asked.empty());
  FailUnansweredModalForms();
  QTest::keyClick(G, Qt::Key_Insert);
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "LightEditorTouristAdded").empty());
}

TEST(LightEditor, APersonMadeOnHisCardBuysAndTravelsAndIsReleasedUnlessUsed) {
  TRegistryOnStandIn S;
  ASSERT_TRUE(S.Open());
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  TvkoOrderBookCommonLightEditBox* E = S.E;
  TvkoOrderBookCustomerBox* Buyer = E->vkoOrderBookCustomerBox;
  ASSERT_NE(Buyer, nullptr);
  std::vector<std::vector<int32_t>> Released;
  E->SubmitPersonIds = [&](const Variant& Ids) {
    std::vector<int32_t> Values;
    VarByteArrayToIntegerArray(Ids, Values);
    Released.push_back(Values);
  };
  // The card makes a new person: typed, saved, taken with OK.
  struct TPerson {
    const char *Last, *First, *Middle, *Phone, *Passport;
  };
  const TPerson People[] = {{"Новиков", "Артём", "Олегович", "+7 916 000-11-22", "4520 112233"},
                            {"Орлов", "Пётр", "Ильич", "+7 916 000-33-44", "4521 445566"}};
  std::vector<std::string> Said;
  const TPerson* Typed = nullptr;
  int Cards = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Card = F.findChild<TvkcPersonEditFrame*>();
    if (!Card || !Typed) {
      AnswerModalFormYes(F, Said);
      return;
    }
    ++Cards;
    if (!Card->DataFrame()->IsEditing()) Card->DataFrame()->New();
    Card->eLastName->SetEditValueAsTyped(Variant(Typed->Last), true);
    Card->eFirstName->SetEditValueAsTyped(Variant(Typed->First), true);
    Card->eMiddleName->SetEditValueAsTyped(Variant(Typed->Middle), true);
    Card->ePhone->SetEditValueAsTyped(Variant(Typed->Phone), true);
    Card->ePassportnumber->SetEditValueAsTyped(Variant(Typed->Passport), true);
    F.show();
    QApplication::processEvents();
    if (Cards == 1) {
      EXPECT_FALSE(RenderWidgetToPng(&F, "LightEditorPersonCard").empty());
    }
    try {
      EXPECT_TRUE(Card->DataFrame()->Apply());
    } catch (const std::exception& X) {
      ADD_FAILURE() << X.what();
    }
    F.SetModalResult(mrOk);
  });
  auto PersonId = [&](const TPerson& P) {
    TAppServerDatabase Db(S.Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Rows = Db.Query("SELECT Id FROM vkc_physicalperson WHERE LastName = :l AND FirstName = :f AND Phone = :p",
                               {{"l", Variant(P.Last)}, {"f", Variant(P.First)}, {"p", Variant(P.Phone)}});
    return Rows.Rows.empty() ? 0 : VarToIntOrZero(Rows.Rows[0][0]);
  };
  Typed = &People[0];
  Buyer->ePersonId->ClickButton(1);
  QApplication::processEvents();
  EXPECT_EQ(Cards, 1);
  const int32_t First = PersonId(People[0]);
  ASSERT_NE(First, 0) << "the card saved the person on the stand-in";
  // He buys and is remembered as made here; ticked as a tourist, the first tourist is he.
  EXPECT_TRUE(Buyer->rbPerson->isChecked());
  EXPECT_EQ(VarToIntOrZero(E->Header()->FieldByName("PersonId")->Value()), First);
  EXPECT_EQ(VarToIntOrZero(E->NewPerson()), First);
  // His person record, read back with his contact, is the one the tourists dialog reaches; the
  // header takes his name parts.
  TpulCustomDataFrame* PersonFrame = E->GetTouristListEdit()->GetPersonDataFrame();
  ASSERT_EQ(PersonFrame, E->dfVkc_person);
  EXPECT_EQ(VarToIntOrZero(PersonFrame->GetDataSet()->FieldByName("Id")->Value()), First);
  EXPECT_TRUE(VarToBoolOrFalse(PersonFrame->GetDataSet()->FieldByName("IsNew")->Value()));
  EXPECT_EQ(PersonFrame->GetDataSet()->FieldByName("PassportNumber")->AsString(), "4520 112233");
  for (auto [Field, Text] : {std::pair{"LastName_multilanguage", u"Новиков"}, {"FirstName_multilanguage", u"Артём"},
                             {"MiddleName_multilanguage", u"Олегович"}})
    EXPECT_EQ(GetMLText(E->Header()->FieldByName(Field)->Value(), LanguageCodeToId("RUS")), Text) << Field;
  EXPECT_EQ(E->TouristName(0), "Турист1");
  if (!Buyer->eIsTourist->isChecked()) Buyer->eIsTourist->click();
  EXPECT_EQ(E->TouristName(0), "Новиков Артём Олегович");
  EXPECT_EQ(E->TouristPassport(0), "4520 112233");
  EXPECT_TRUE(Released.empty());
  // Another person made on the card takes his place: the first is released at once.
  Typed = &People[1];
  Buyer->ePersonId->ClickButton(1);
  QApplication::processEvents();
  EXPECT_EQ(Cards, 2);
  const int32_t Second = PersonId(People[1]);
  ASSERT_NE(Second, 0);
  EXPECT_EQ(Released, (std::vector<std::vector<int32_t>>{{First}}));
  EXPECT_EQ(VarToIntOrZero(E->NewPerson()), Second);
  EXPECT_EQ(E->TouristName(0), "Орлов Пётр Ильич");
  EXPECT_EQ(Buyer->ePersonId->GetProperties()->GetDisplayText(Variant(Second)), "Орлов Пётр Ильич");
  // He no longer travels: the first tourist is an anonymous one again.
  Buyer->eIsTourist->click();
  EXPECT_EQ(E->TouristName(0), "Турист1");
  Buyer->eIsTourist->click();
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "LightEditorPersonMadeOnHisCard").empty());
  // A touragency buys instead: the person's records go with him, his row is no longer the buyer's.
  ASSERT_NE(E->GetCommonInfo()->PersonFrame, nullptr);
  E->Header()->Edit();
  E->Header()->FieldByName("TouragencyId")->SetValue(Variant(3));
  E->PostHeader();
  EXPECT_TRUE(E->Header()->FieldByName("PersonId")->IsNull());
  EXPECT_TRUE(!E->dfVkc_person->GetDataSet()->Active() || E->dfVkc_person->GetDataSet()->IsEmpty());
  EXPECT_EQ(E->GetCommonInfo()->PersonFrame, nullptr);
  EXPECT_FALSE(E->TouristDataSet()->Locate("IsCustomer", Variant(true), {}));
  // Closed without a booking: the second is released too.
  Typed = nullptr;
  D.reject();
  EXPECT_EQ(Released, (std::vector<std::vector<int32_t>>{{First}, {Second}}));
  EXPECT_TRUE(Said.empty()) << ::testing::PrintToString(Said);
  FailUnansweredModalForms();
}

TEST(LightEditor, TheTouristsDataTheOffersAskForIsGivenInTheTouristsDialog) {
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  TRegistryOnStandIn S;
  ASSERT_TRUE(S.Open("Old Town"));
  TvkoAbodeReservationRegistryDialog& D = *S.D;
  TvkoOrderBookCommonLightEditBox* E = S.E;
  const TGUID VIP = TextToGUID("{4F025C77-87DB-450F-91CF-BE67CB015540}");
  TvkoOfferRow Plain, Asking;
  Plain.Id = 1, Plain.RoomCategoryId = 14, Plain.RoomCategoryName = "Standard", Plain.Quantity = 3, Plain.Cost = Variant(Currency::FromInt(9000));
  Asking = Plain, Asking.Id = 2, Asking.TouristProfileClsId = GUIDToString(VIP);
  D.LoadOffers({Plain, Asking});
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  D.show();
  QApplication::processEvents();
  TgarGridDBTableView* G = E->vkoOrderBookTouristsListBox->dgvTourist;
  TgarGridColumn* Profile = E->vkoOrderBookTouristsListBox->Column("dgvTouristProfileData");
  ASSERT_NE(Profile, nullptr);
  struct TDialogRun {
    size_t Tourists;  // tourists with a profile entry
    bool PagesShown;
  };
  std::vector<TDialogRun> Runs;
  bool Answer = false;
  std::string Fill;  // the profile text each tourist gets in the dialog (none when empty)
  TouristsEditDialogHook() = [&](TvkoOrderBookTouristsEditDialog& Dialog) {
    Runs.push_back({E->TouristProfiles().size(), Dialog.ProfilePages()->HasClasses()});
    if (Runs.size() == 1) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&Dialog, "LightEditorTouristsDialogProfiles").empty());
    }
    // By row number: the grid puts the cursor back on its focused row after each post.
    for (int32_t Row = 0; !Fill.empty() && Row < E->TouristCount(); ++Row) {
      E->TouristDataSet()->SetRecNo(Row + 1);
      EXPECT_TRUE(E->TouristFrame()->Edit());
      E->TouristDataSet()->FieldByName("ProfileData")->SetAsString(Fill);
      EXPECT_TRUE(E->TouristFrame()->Apply());
    }
    Dialog.Finish(Answer);
    return Answer;
  };
  struct TRestore {
    ~TRestore() { TouristsEditDialogHook() = nullptr; }
  } Restore;
  // A room that asks for nothing: no column, and a key typed into a tourist's cell edits it in place.
  D.SetRoomQuantity(0, 1);
  EXPECT_FALSE(Profile->Visible);
  E->TouristDataSet()->First();
  QTest::keyClick(G, Qt::Key_A);
  EXPECT_TRUE(Runs.empty());
  // A room whose hotel asks for the VIP service data: every tourist needs it, the column shows, and
  // the warning, a key typed into a tourist's cell and a click on it open the tourists dialog.
  D.SetRoomQuantity(0, 0), D.SetRoomQuantity(1, 1);
  ASSERT_EQ(E->TouristCount(), 2);
  EXPECT_TRUE(Profile->Visible);
  ASSERT_EQ(E->TouristProfiles().size(), 2u);
  EXPECT_EQ(E->TouristProfiles()[0].Clsids, std::vector<TGUID>{VIP});
  QTest::mouseClick(D.lTouristProfiles, Qt::LeftButton);
  ASSERT_EQ(Runs.size(), 1u);
  EXPECT_TRUE(Runs[0].PagesShown);
  EXPECT_EQ(Runs[0].Tourists, 2u);
  E->TouristDataSet()->First();
  QTest::keyClick(G, Qt::Key_B);
  EXPECT_EQ(Runs.size(), 2u);
  QRect Cell;  // the first tourist's first cell shown
  for (int Col = 0; Col < G->model()->columnCount() && Cell.isEmpty(); ++Col) Cell = G->visualRect(G->model()->index(0, Col));
  QTest::mouseClick(G->viewport(), Qt::LeftButton, Qt::NoModifier, Cell.center());
  EXPECT_EQ(Runs.size(), 3u);
  EXPECT_FALSE(E->TouristFrame()->IsEditing()) << "nothing was typed into the grid";
  // Before the booking their data is checked: the dialog shows the tourist whose data fails, and
  // its Cancel ends the booking silently.
  E->SelectTour(Variant(11));
  bool Aborted = false;
  try {
    E->CheckTourists(false, true);
  } catch (const EAbort&) {
    Aborted = true;
  }
  EXPECT_TRUE(Aborted);
  EXPECT_EQ(Runs.size(), 4u);
  // Data that passes the VIP service rules, given in the dialog: the booking goes on, and the
  // document carries it; the grid tells that the profile is given.
  Fill = "<TouristProfile><Person FirstNameLat=\"IVAN\" MiddleNameLat=\"PETROVICH\" LastNameLat=\"IVANOV\" Gender=\"MALE\" "
         "Birthday=\"1980-05-01\"/><DocumentList><Document Type=\"PASSPORT\" Number=\"4500123456\" Issued=\"2010-01-01\" "
         "IssueCountry=\"RUS\"/></DocumentList><ContactList><Contact Type=\"PHONE\" Address=\"79161234567\"/></ContactList>"
         "</TouristProfile>";
  ASSERT_TRUE(ProfileDataValid(Fill, {VIP}));
  Answer = true;
  EXPECT_NO_THROW(E->CheckTourists(false, true));
  EXPECT_EQ(Runs.size(), 5u);
  EXPECT_NO_THROW(E->CheckTourists(false, true));
  EXPECT_EQ(Runs.size(), 5u) << "all pass: no dialog";
  const auto List = E->ReservationTourists();
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[1].ProfileData, Fill);
  E->TouristDataSet()->First();
  EXPECT_TRUE(E->TouristDataSet()->FieldByName("IsProfileData")->AsBoolean());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "LightEditorTouristProfileColumn").empty());
  EXPECT_TRUE(Said.empty()) << ::testing::PrintToString(Said);
  FailUnansweredModalForms();
}
