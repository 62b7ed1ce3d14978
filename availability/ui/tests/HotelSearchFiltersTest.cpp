// The filter boxes of the hotel searches: rows stacked and centred by the placer, the room type
// frame's rows shown by its flags, and against the real stand-in the hotel list frame, which offers
// the hotels that fit the chosen geography, types and groups (and its host's rule) and drops a
// chosen hotel that no longer fits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>

#include "availability/ui/vkcGetHotelListFrm.h"
#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "controls/select/garLookupTree.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulThrownText.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcIdLists.h"

namespace {

QWidget* Sized(QWidget* Parent, int Height) {
  auto* W = new QWidget(Parent);
  W->resize(50, Height);
  return W;
}

// A parameter record as the searches keep theirs.
struct TFilterParams {
  TpulClientDataSet Data;
  TDataSource Source;
  TFilterParams() {
    Data.FieldDefs().Add("HotelId", ftInteger);
    Data.FieldDefs().Add("GroupIdList", ftBlob);
    Data.FieldDefs().Add("HotelTypeIds", ftBlob);
    Data.FieldDefs().Add("RoomTypeIds", ftBlob);
    Data.FieldDefs().Add("BaseSeatQuantity", ftInteger);
    Data.FieldDefs().Add("ExtSeatQuantity", ftInteger);
    Data.FieldDefs().Add("MinPrice", ftFloat);
    Data.FieldDefs().Add("MaxPrice", ftFloat);
    Data.FieldDefs().Add("CurrencyId", ftInteger);
    Data.CreateDataSet();
    Data.SetLogChanges(false);
    Data.Append();
    Source.SetDataSet(&Data);
  }
  ~TFilterParams() { Source.SetDataSet(nullptr); }
  Variant Value(const char* Field) { return Data.FieldByName(Field)->Value(); }
};

// A host that lets only some hotels be offered.
class THotelHost : public QWidget, public IvkcGetHotelListIsAllowed {
public:
  std::set<int32_t> Allowed;
  bool IsHotelAllowed(const Variant& HotelId) override { return Allowed.count(VarToIntDef(HotelId, 0)) > 0; }
  bool IsGeographyAllowed(const Variant&, int32_t) override { return true; }
};

bool Offers(TvkcGetHotelListFrame& F, int32_t Hotel) {
  const std::vector<int32_t> Ids = F.OfferedHotels();
  return std::find(Ids.begin(), Ids.end(), Hotel) != Ids.end();
}

}  // namespace

TEST(HotelSearchFilters, ThePlacerStacksRowsAndSizesTheFrame) {
  QWidget Owner;
  Owner.resize(300, 10);
  // A row of two controls 21 and 17 high is 21 high; the smaller sits 2 pixels lower.
  QWidget* Tall = Sized(&Owner, 21);
  QWidget* Short = Sized(&Owner, 17);
  TvkcLinedControls Row({Tall, Short}, true);
  EXPECT_EQ(Row.GetHeight(), 21);
  Row.Place(30);
  EXPECT_EQ(Tall->y(), 30);
  EXPECT_EQ(Short->y(), 32);
  struct Case {
    bool GroupShown;
    int ExpectedHeight;
  } Cases[] = {
      {true, 66 + 12 + 20},   // items 41 and 25 high, three gaps and two margins
      {false, 14 + 66 + 4},   // no group: the rows' bottom and a gap
  };
  for (const Case& C : Cases) {
    QWidget Frame;
    auto* Group = new QGroupBox(&Frame);
    Group->move(0, 0);
    Group->setVisible(C.GroupShown);
    if (!C.GroupShown) Group->hide();
    QWidget* First = Sized(&Frame, 37);   // 37 + 4
    QWidget* Second = Sized(&Frame, 21);  // 21 + 4
    QWidget* Hidden = Sized(&Frame, 50);
    TvkcFrameControlPlacer Placer(&Frame, Group);
    Placer.Add(std::make_unique<TvkcPlacedControl>(First, true));
    Placer.Add(std::make_unique<TvkcPlacedControl>(Hidden, false));
    Placer.Add(std::make_unique<TvkcPlacedControl>(Second, true));
    Placer.Arrange();
    EXPECT_EQ(Frame.height(), C.ExpectedHeight) << C.GroupShown;
    EXPECT_EQ(First->y(), 14);
    EXPECT_EQ(Second->y(), 14 + 41);
    EXPECT_TRUE(Hidden->isHidden());
  }
  // A labelled control: the label above, the control 4 pixels under it.
  QLabel* Label = new QLabel("Типы номеров:", &Owner);
  Label->resize(100, 16);
  QWidget* Editor = Sized(&Owner, 22);
  TvkcLabeledControl Labeled(Label, Editor, true);
  EXPECT_EQ(Labeled.GetHeight(), 16 + 22 + 8);
  Labeled.Place(10);
  EXPECT_EQ(Label->y(), 10);
  EXPECT_EQ(Editor->y(), 30);
}

TEST(HotelSearchFilters, TheRoomTypeFrameShowsTheRowsItsFlagsName) {
  TvkcGetRoomTypeListFrame Frame;
  Frame.show();
  struct Case {
    int Flags;
    bool Types, Seats;
  } Cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
  int Heights[4] = {};
  for (const Case& C : Cases) {
    Frame.ArrangeControls(C.Flags, 0, 10);
    EXPECT_EQ(Frame.ccbHotelTypeIds->isVisible(), C.Types) << C.Flags;
    EXPECT_EQ(Frame.lHotelTypeIds->isVisible(), C.Types) << C.Flags;
    for (QWidget* W : std::initializer_list<QWidget*>{Frame.seBaseSeatQuantity, Frame.seExtSeatQuantity, Frame.lBaseSeatQuantity})
      EXPECT_EQ(W->isVisible(), C.Seats) << C.Flags;
    Heights[C.Flags] = Frame.height();
  }
  EXPECT_GT(Heights[3], Heights[1]);
  EXPECT_GT(Heights[3], Heights[2]);
  // The seat row sits below the room types, centred on its tallest control.
  EXPECT_GT(Frame.seBaseSeatQuantity->y(), Frame.ccbHotelTypeIds->geometry().bottom());
  EXPECT_EQ(Frame.lBaseSeatQuantity->toolTip().toStdString(), "Количество основных мест");
  EXPECT_EQ(Frame.seExtSeatQuantity->toolTip().toStdString(), "Количество дополнительных мест");
}

TEST(HotelSearchFilters, TheHotelListOffersWhatFitsTheFiltersAndDropsAHotelThatNoLongerFits) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TFilterParams P;
  THotelHost Host;
  Host.resize(720, 480);
  auto* Frame = new TvkcGetHotelListFrame(&Host);
  Frame->Bind(&P.Source);
  auto* Rooms = new TvkcGetRoomTypeListFrame(&Host);
  Rooms->Bind(&P.Source);
  auto* Prices = new TvkcPriceRangeEditBox(&Host);
  Prices->Bind(&P.Source);
  Frame->setGeometry(8, 8, 340, Frame->height());
  Frame->ArrangeControls();
  Rooms->move(360, 8);
  Prices->setGeometry(360, Rooms->geometry().bottom() + 8, 330, Prices->sizeHint().height());
  Host.show();
  // Every hotel the host allows; none without a type.
  Host.Allowed = {1, 2, 3};
  EXPECT_TRUE(Offers(*Frame, 1));
  EXPECT_TRUE(Offers(*Frame, 2));
  EXPECT_FALSE(Offers(*Frame, 201)) << "not allowed by the host";
  EXPECT_FALSE(Frame->IsHotelTypeSelected(Variant::Null()));
  EXPECT_TRUE(Frame->IsHotelTypeSelected(Variant(3))) << "no type chosen: any";

  auto Choose = [&](int32_t Hotel) {
    SetEditValueAsUser(Frame->cbHotelId, Variant(Hotel));
    EXPECT_EQ(VarToIntDef(P.Value("HotelId"), 0), Hotel);
  };
  // Groups: Морская звезда (1) is in "Сочи" (2), not in "Горы" (3); no group keeps it.
  Choose(1);
  struct GroupCase {
    std::vector<int32_t> Groups;
    bool Kept;
  } GroupCases[] = {{{2}, true}, {{}, true}, {{3}, false}};
  for (const GroupCase& C : GroupCases) {
    SetEditValueAsUser(Frame->ctHotelGroupId, C.Groups.empty() ? Variant::Null() : PackedIdsToText(C.Groups));
    EXPECT_EQ(VarToIntDef(P.Value("HotelId"), 0), C.Kept ? 1 : 0) << C.Groups.size();
  }
  EXPECT_FALSE(Offers(*Frame, 1)) << "out of the checked group";
  EXPECT_TRUE(Offers(*Frame, 2)) << "Горный воздух is in the mountains";
  // The open drop-down reads the hotels' groups through one cursor of its own, let go on closing.
  EXPECT_EQ(Frame->DropDownHotelGroups(), nullptr);
  Frame->cbHotelId->DropDown();
  ASSERT_TRUE(Frame->cbHotelId->DroppedDown());
  TDataSet* Groups = Frame->DropDownHotelGroups();
  ASSERT_NE(Groups, nullptr);
  EXPECT_TRUE(Offers(*Frame, 2));
  EXPECT_FALSE(Offers(*Frame, 1));
  EXPECT_EQ(Frame->DropDownHotelGroups(), Groups) << "a walk of an open list keeps its cursor";
  Frame->cbHotelId->CloseUp(false);
  EXPECT_EQ(Frame->DropDownHotelGroups(), nullptr);
  SetEditValueAsUser(Frame->ctHotelGroupId, Variant::Null());

  // Types: a hotel (1) is kept by its type and dropped by another.
  Choose(1);
  SetEditValueAsUser(Frame->ccbHotelTypeIds, PackedIdsToText({1}));
  EXPECT_EQ(Frame->SelectedHotelTypes(), std::set<int32_t>{1});
  EXPECT_EQ(VarToIntDef(P.Value("HotelId"), 0), 1);
  SetEditValueAsUser(Frame->ccbHotelTypeIds, PackedIdsToText({3}));
  EXPECT_EQ(Frame->SelectedHotelTypes(), std::set<int32_t>{3});
  EXPECT_TRUE(P.Value("HotelId").IsNull());
  EXPECT_FALSE(Offers(*Frame, 1));
  SetEditValueAsUser(Frame->ccbHotelTypeIds, Variant::Null());
  EXPECT_TRUE(Frame->SelectedHotelTypes().empty());

  // Geography: Sochi (town 8) keeps the Sochi hotel; Kemer (12) drops it and offers no Russian hotel.
  Choose(1);
  SetEditValueAsUser(Frame->cbGeography, Variant(int64_t(40000000008LL)));
  TvkcGeographyInfo Info;
  Frame->GetGeographyInfo(Info);
  EXPECT_EQ(VarToIntDef(Info.Town, 0), 8);
  EXPECT_TRUE(Info.Country.IsNull());
  EXPECT_EQ(VarToIntDef(P.Value("HotelId"), 0), 1);
  EXPECT_EQ(VarToInt64Def(Frame->GetGeography(), 0), 40000000008LL);
  EXPECT_TRUE(Offers(*Frame, 1));
  EXPECT_FALSE(Offers(*Frame, 3)) << "Калининград is not Sochi";
  SetEditValueAsUser(Frame->cbGeography, Variant(int64_t(40000000012LL)));
  EXPECT_TRUE(P.Value("HotelId").IsNull());
  EXPECT_FALSE(Offers(*Frame, 1));
  SetEditValueAsUser(Frame->cbGeography, Variant::Null());
  EXPECT_TRUE(Frame->IsTownInGeography(Variant(12)));

  // The internal groups are left out of the group tree on request.
  Frame->SetInternalGroupsShown(false);
  bool Accept = true;
  Frame->ctHotelGroupId->GetProperties()->OnFilterKey(nullptr, Variant(4), Accept);
  EXPECT_FALSE(Accept) << "Служебная is internal";
  Accept = true;
  Frame->ctHotelGroupId->GetProperties()->OnFilterKey(nullptr, Variant(2), Accept);
  EXPECT_TRUE(Accept);
  Frame->SetInternalGroupsShown(true);

  // The room and price boxes write their fields.
  SetEditValueAsUser(Rooms->seBaseSeatQuantity, Variant(2));
  SetEditValueAsUser(Prices->eMaxPrice, Variant(9000.0));
  SetEditValueAsUser(Prices->lbCurrencyId, Variant(1));
  EXPECT_EQ(VarToIntDef(P.Value("BaseSeatQuantity"), 0), 2);
  EXPECT_EQ(VarToIntDef(P.Value("MaxPrice"), 0), 9000);
  EXPECT_EQ(VarToIntDef(P.Value("CurrencyId"), 0), 1);
  Choose(2);
  QApplication::processEvents();
  for (QLabel* L : Host.findChildren<QLabel*>())
    if (L->isVisible()) {
      EXPECT_GE(L->width(), L->sizeHint().width()) << L->text().toStdString() << ": not clipped";
    }
  EXPECT_FALSE(RenderWidgetToPng(&Host, "HotelSearchFilters").empty());
}

namespace {

// What the user types over an editor's text.
void TypeOver(QWidget* W, const QString& Text) {
  W->setFocus();
  QTest::keyClick(W, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(W, Qt::Key_Delete);
  QTest::keyClicks(W, Text);
}

std::vector<uint8_t> Bytes(const Variant& V) {
  const std::string_view B = VarByteArrayBytes(V);
  return std::vector<uint8_t>(B.begin(), B.end());
}

}  // namespace

TEST(HotelSearchFilters, TheTouristBoxTakesWhatIsTypedAndRefusesAgesThatDoNotFitTheChildren) {
  TvkcTouristTypesEditBox Box;
  Box.show();
  Box.activateWindow();
  QApplication::processEvents();
  // One adult, no children, and no ages to type at the start.
  EXPECT_EQ(Box.GetTouristAges(), std::vector<int32_t>{-1});
  EXPECT_FALSE(Box.teChildAges->isEnabled());
  TypeOver(Box.seAdultQuantity, "2");
  TypeOver(Box.seChildQuantity, "2");
  ASSERT_TRUE(Box.teChildAges->isEnabled());
  const std::string CommaOnly = "Ввод нескольких возрастов возможен только через запятую.",
                    Count = "Введенное количество возрастов не соответствует указанному количеству детей";
  struct Case {
    const char* Ages;
    std::string Refusal;
  } Cases[] = {{"3 7", CommaOnly}, {"3", Count}, {"", Count}, {"3, 7", ""}};
  for (const Case& C : Cases) {
    TypeOver(Box.teChildAges, QString::fromUtf8(C.Ages));
    Box.seAdultQuantity->setFocus();
    EXPECT_EQ(What([&] { Box.CheckValues(); }), C.Refusal) << C.Ages;
    // A refusal puts the user into the ages.
    if (!C.Refusal.empty()) {
      EXPECT_TRUE(Box.teChildAges->hasFocus()) << C.Ages;
    }
  }
  // The children's ages, then -1 for each adult, as 32-bit little-endian integers.
  EXPECT_EQ(Box.GetTouristAges(), (std::vector<int32_t>{3, 7, -1, -1}));
  EXPECT_EQ(Bytes(Box.GetTouristAgeArray()),
            (std::vector<uint8_t>{3, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Box.GetTouristCount(), 4);
  QApplication::processEvents();
  for (QLabel* L : Box.findChildren<QLabel*>())
    if (L->isVisible()) {
      EXPECT_GE(L->width(), L->sizeHint().width()) << L->text().toStdString() << ": not clipped";
    }
  EXPECT_FALSE(RenderWidgetToPng(&Box, "HotelSearchTouristTypes").empty());
  // While the count is being typed, the search takes what stands on the screen.
  TypeOver(Box.seAdultQuantity, "3");
  EXPECT_EQ(Box.Adults(), 3);
  // No children again: the ages go and cannot be typed; three adults alone are three -1.
  TypeOver(Box.seChildQuantity, "0");
  EXPECT_TRUE(Box.teChildAges->text().isEmpty());
  EXPECT_FALSE(Box.teChildAges->isEnabled());
  EXPECT_EQ(What([&] { Box.CheckValues(); }), "");
  EXPECT_EQ(Box.GetTouristAges(), (std::vector<int32_t>{-1, -1, -1}));
  // Nobody at all: no bytes, but not Null.
  TypeOver(Box.seAdultQuantity, "0");
  const Variant None = Box.GetTouristAgeArray();
  EXPECT_FALSE(None.IsNull());
  EXPECT_TRUE(Bytes(None).empty());
}
