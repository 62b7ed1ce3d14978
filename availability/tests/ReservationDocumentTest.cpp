/*
 * Checks the reservation XML from building to editing: rooms, places and tourists are written from
 * an input structure, then documents are parsed, classified, pruned and merged. A typical test
 * makes a document, applies one function and compares the text from ReservationDocumentText with a
 * literal or a golden file. TwoLines supplies the input that the building tests share and adjust.
 * Callbacks in the input and in the calls stand for the offer list, the user's answer and the
 * server, so no test needs a connection.
 */
#include "testkit/VoyaTestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "availability/vkoReservationDocument.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulXmlValues.h"

namespace {

// The path lies in the source tree, so updating the golden files changes the checked-in copies
// directly.
std::string GoldenPath(const std::string& Name) { return std::string(VoyaSourceDir()) + "/availability/tests/golden/" + Name; }

// Compares with the golden file; VOYA_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string& Name, const std::string& Text) {
  // Only the variable's presence counts, not its value, so setting it to 0 also rewrites the
  // files. Such a run compares nothing for the golden tests.
  if (std::getenv("VOYA_UPDATE_GOLDEN")) {
    // Binary mode here and in the read below keeps line endings unconverted, so the comparison is
    // byte for byte on every platform.
    std::ofstream(GoldenPath(Name), std::ios::binary) << Text;
    return;
  }
  std::ifstream In(GoldenPath(Name), std::ios::binary);
  // ASSERT_TRUE leaves only this helper; the calling test goes on after the failure is recorded.
  ASSERT_TRUE(In) << Name;
  std::stringstream S;
  S << In.rdbuf();
  EXPECT_EQ(S.str(), Text) << Name;
}

// Builds a multi-language value holding a single Russian text, converted from the UTF-8 literals
// used in this file.
Variant Name(const std::string& Text) {
  Variant V;
  SetMLText(V, LanguageCodeToId("RUS"), Utf8ToWide(Text));
  return V;
}

// Input with one example of each special case: an offer that cannot be found, a place without a
// tourist, a place without an extra-bed mark, and tourists with full, sparse and profile-only
// data. Changing it changes booking.xml and the literals of the tests that reuse it.
TvkoReservationDocumentInput TwoLines() {
  TvkoReservationDocumentInput In;
  In.Promo = {"SUMMER", "M-7", "4411"};
  In.SearchToken = "tok-1";
  In.Lines = {{Variant(int32_t(5)), 3}, {Variant(int32_t(9)), 1}, {Variant(int32_t(77)), 2}};
  In.FindOffer = [](const Variant& Id, TvkoReservationOfferInfo& O) {
    if (Id.AsInteger() == 77) return false;  // not among the offers: contributes nothing
    // A reservation line is a string of bytes, not text. The first one contains 0xff, which is
    // never valid in UTF-8, so it cannot stand in the XML unencoded.
    O.ReservationLine = Id.AsInteger() == 5 ? std::string("\x01\x02\x03\xff", 4) : std::string("line-9");
    return true;
  };
  // Each entry is room, extra-bed mark, tourist type and tourist Id. Room 1 has a base and an
  // extra bed, room 2 has a place with no tourist, and room 3 has a null mark. Tourist 1 appears
  // again in room 4, so one tourist may be placed more than once.
  In.Placing = {{1, Variant(false), 1, Variant(int32_t(1))}, {1, Variant(true), 2, Variant(int32_t(2))},
                {2, Variant(false), 1, Variant::Null()},     {3, Variant::Null(), 3, Variant(int32_t(3))},
                {4, Variant(false), 1, Variant(int32_t(1))}};
  // This is the tourist who takes the empty place in room 2.
  In.CurrentTouristId = 2;
  TvkoReservationTourist A;
  // Day 29221 is 1980-01-01, the date the tourist list test expects in the XML.
  A.Id = 1, A.PassportData = Variant(std::string("4510 123456")), A.BirthDate = Variant(TDateTime(29221.0)),
  A.Phone = Variant(std::string("+7 900")), A.EMail = Variant(std::string("a@b.ru")), A.IsCustomer = Variant(true),
  A.FullName = Name("Иванов Иван");
  TvkoReservationTourist B;  // only the reference, the customer mark and the name
  B.Id = 2, B.IsCustomer = Variant(false), B.FullName = Name("Петрова Анна");
  TvkoReservationTourist C;
  // The profile is XML text in its own right, here with a processing instruction between its
  // elements, and this tourist has no name at all.
  C.Id = 3, C.ProfileData = "<TouristProfile Kind=\"1\"><?pi x?><Doc N=\"7\"/></TouristProfile>";
  In.Tourists = {A, B, C};
  return In;
}

}  // namespace

TEST(ReservationDocument, BuildsRoomsPlacesAndTouristsAsTheGoldenFile) {
  bool Incomplete = true;
  TpulXMLDocument Doc = BuildReservationDocument(TwoLines(), Incomplete);
  // A null document means the user refused a confirmation, so nothing below can be checked without
  // one.
  ASSERT_FALSE(Doc.IsNull());
  EXPECT_TRUE(Incomplete);  // room 2's place has nobody: the current tourist stands in
  ExpectGolden("booking.xml", ReservationDocumentText(Doc));
}

TEST(ReservationDocument, ARequestsTouristListNamesNoReferences) {
  const std::vector<TvkoReservationTourist> Tourists = TwoLines().Tourists;
  // No TouristID is written here. Fields that were never set are left out rather than written
  // empty, while a customer mark of false is still written: the second tourist has just that
  // attribute and the name.
  EXPECT_EQ(RequestTouristListText({Tourists[0], Tourists[1]}),
            "<TouristList><Tourist PassportData=\"4510 123456\" BirthDate=\"1980-01-01\" Phone=\"+7 900\" EMail=\"a@b.ru\" "
            "IsCustomer=\"true\"><FullName><MLText Lang=\"RUS\" Text=\"Иванов Иван\"/></FullName></Tourist><Tourist "
            "IsCustomer=\"false\"><FullName><MLText Lang=\"RUS\" Text=\"Петрова Анна\"/></FullName></Tourist></TouristList>");
  // No tourists still gives an element, not an empty string.
  EXPECT_EQ(RequestTouristListText({}), "<TouristList/>");
}

TEST(ReservationDocument, ABookingOfANewOrderBookCarriesItsTourAndTourPoint) {
  TvkoReservationDocumentInput In = TwoLines();
  In.TourId = Variant(int32_t(12)), In.TourPointId = Variant(int32_t(34));
  bool Incomplete = false;
  const std::string Text = ReservationDocumentText(BuildReservationDocument(In, Incomplete));
  // With position 0, rfind can match only at the very start, so the result 0 means the text begins
  // with this tag. The literal also fixes the order of the attributes, with the tour's two at the
  // end.
  EXPECT_EQ(Text.rfind("<ReservationData PromoCode=\"SUMMER\" PromoMemberID=\"M-7\" PromoVerificationCode=\"4411\" "
                       "SearchToken=\"tok-1\" TourId=\"12\" TourPointId=\"34\">",
                       0),
            0u)
      << Text;
}

TEST(ReservationDocument, AConfirmationRefusedDiscardsTheDocument) {
  auto In = TwoLines();
  // This callback accepts every line and marks the offer as needing confirmation, so the question
  // comes up at once.
  In.FindOffer = [](const Variant&, TvkoReservationOfferInfo& O) {
    O.Confirm = true, O.RoomPlacingName = "DBL";
    return true;
  };
  std::string Asked;
  // The lambda stores the question and then answers no, which makes the whole document null rather
  // than skipping one line.
  In.Confirm = [&](const std::string& Q) { return Asked = Q, false; };
  bool Incomplete = false;
  EXPECT_TRUE(BuildReservationDocument(In, Incomplete).IsNull());
  EXPECT_EQ(Asked, "Заказ варианта размещения DBL требует подтверждения. Продолжить?");
}

TEST(ReservationDocument, PlaceKindsFollowTheExtraBedMark) {
  struct Case {
    Variant IsAdditional;
    // A null mark is a third state of its own, not the same as false: it gives NO_PLACE, whereas
    // false gives BASE.
    const char* Kind;
  } Cases[] = {{Variant::Null(), "NO_PLACE"}, {Variant(false), "BASE"}, {Variant(true), "EXT"}};
  for (const Case& C : Cases) {
    TpulXMLDocument Doc = CreateXMLDocument("R", "");
    bool Incomplete = false;
    WriteReservationPlace(Doc.DocumentElement(), {1, C.IsAdditional, 4, Variant(int32_t(8))}, 0, Incomplete);
    TpulXMLNode P = FindXMLChild(Doc.DocumentElement(), "Place", "");
    EXPECT_EQ(P.GetAttribute("PlaceKind"), C.Kind);
    EXPECT_EQ(P.GetAttribute("TouristType"), "4");
    // A reference is the letter t followed by the Id, so 8 becomes t8; TouristRefToId turns it
    // back.
    EXPECT_EQ(P.GetAttribute("TouristID"), "t8");
    // The place names its tourist, so nobody has to stand in and the flag stays false.
    EXPECT_FALSE(Incomplete);
  }
}

TEST(ReservationDocument, NamespaceStrippingKeepsUnicodeAndReadsPrefixedDocuments) {
  struct Case {
    const char* Golden;
    // The first text declares the namespace as the default and holds characters outside any
    // single-byte code page. The second uses a prefix and contains an element of another
    // namespace.
    std::string Text;
  } Cases[] = {
      {"strip-default.xml",
       "<ReservationData xmlns=\"urn:schemas-kdm-ru:vrs-reservationData\" PromoCode=\"\"><ReservationList>"
       "<Transportation Line=\"AQI=\"/><Reservation Line=\"AQ==\"/></ReservationList><TouristList><Tourist "
       "TouristID=\"t1\"><FullName><MLText Lang=\"RUS\" Text=\"Ёжиков 日本 €\"/></FullName></Tourist></TouristList>"
       "</ReservationData>"},
      {"strip-prefixed.xml",
       "<r:ReservationData xmlns:r=\"urn:schemas-kdm-ru:vrs-reservationData\" xmlns:o=\"urn:other\"><r:ReservationList>"
       "<r:Reservation Line=\"AQ==\"><o:Keep/></r:Reservation></r:ReservationList></r:ReservationData>"},
  };
  for (const Case& C : Cases) {
    const std::string Text = StripReservationNamespace(C.Text);
    ExpectGolden(C.Golden, Text);
    // Kinds are found by the element's name, so any result but -1 shows that the list and its
    // child can be read after stripping.
    EXPECT_NE(GetReservationKind(Text), -1) << C.Golden;
  }
  // Transportation stands before Reservation in this text, so the kind is 2.
  EXPECT_EQ(GetReservationKind(StripReservationNamespace(Cases[0].Text)), 2);
}

TEST(ReservationDocument, KindIsTheFirstMatchingChild) {
  // Document order decides, not the smallest kind: Transportation followed by Reservation gives 2,
  // not 1. Unknown elements are passed over, so a Reservation after x still gives 1.
  struct Case {
    const char* List;
    int32_t Kind;
  } Cases[] = {{"<Transportation/><Reservation/>", 2},
               {"<x/><Reservation/>", 1},
               {"<PackageReservation/>", 3},
               {"<x/>", -1},
               {"", -1}};
  for (const Case& C : Cases)
    EXPECT_EQ(GetReservationKind(std::string("<ReservationData><ReservationList>") + C.List +
                                 "</ReservationList></ReservationData>"),
              C.Kind)
        << C.List;
  // A well-formed document without a list gives -1, while text that cannot be parsed, such as the
  // unclosed element below, throws.
  EXPECT_EQ(GetReservationKind("<ReservationData/>"), -1);
  try {
    GetReservationKind("<ReservationData>");
    // Reached only when nothing was thrown.
    FAIL();
  } catch (const EvkoReservationDataError& E) {
    EXPECT_STREQ(E.what(), ReservationDataBadText);
  }
}

TEST(ReservationDocument, TouristReferences) {
  // The letter may be in either case or missing, but only one is taken off: t12 and 12 both give
  // 12, while tt12 leaves t12, which is no number, and gives Null. A sign is accepted, so t-3
  // gives -3.
  struct Case {
    const char* Ref;
    int32_t Id;  // 0: Null
  } Cases[] = {{"t12", 12}, {"T12", 12}, {"tt12", 0}, {"12", 12}, {"t", 0}, {"tx", 0}, {"t-3", -3}};
  for (const Case& C : Cases) {
    Variant V = TouristRefToId(C.Ref);
    if (C.Id == 0)
      EXPECT_TRUE(V.IsNull()) << C.Ref;
    else
      EXPECT_EQ(V.AsInteger(), C.Id) << C.Ref;
  }
}

TEST(ReservationDocument, ReadsTouristsByPositionAmongChildNodes) {
  TpulXMLDocument Doc = ParseReservationText(
      "<ReservationData><ReservationList><Reservation Line=\"AQ==\"/></ReservationList><TouristList>"
      "<Tourist TouristID=\"t5\" IsCustomer=\"TRUE\" BirthDate=\"1980-01-02\" Phone=\"1\"><FullName><MLText Lang=\"RUS\" "
      "Text=\"Иванов\"/></FullName><Profile><TouristProfile A=\"1\"/></Profile></Tourist><!-- c --><Tourist/>"
      "</TouristList></ReservationData>");
  // Starts as true so that the check below proves the function clears it.
  bool Generated = true;
  // No server callback is needed, because the list already has tourists.
  auto T = ReadDocumentTourists(Doc, nullptr, Generated);
  EXPECT_FALSE(Generated);
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0].Id, 1);
  // The Id is the position among all child nodes: the first tourist is 1, the comment takes 2, and
  // the second tourist is 3. The document's own reference t5 is kept apart in TouristIDREF.
  EXPECT_EQ(T[1].Id, 3);
  // The upper-case TRUE is accepted, and a missing attribute reads as false.
  EXPECT_TRUE(T[0].IsCustomer);
  EXPECT_FALSE(T[1].IsCustomer);
  EXPECT_EQ(T[0].TouristIDREF, "t5");
  EXPECT_EQ(T[0].Phone, "1");
  EXPECT_DOUBLE_EQ(T[0].BirthDate.AsDouble(), 29222.0);
  EXPECT_TRUE(T[1].BirthDate.IsNull());
  EXPECT_TRUE(T[1].FullName.IsNull());
  // The profile is the text of the inner element, without the Profile element around it.
  EXPECT_EQ(T[0].ProfileData, "<TouristProfile A=\"1\"/>");
}

TEST(ReservationDocument, AnEmptyTouristListIsAskedFromTheServer) {
  // Text and a comment do not make the list non-empty; only Tourist elements would.
  TpulXMLDocument Doc = ParseReservationText(
      "<ReservationData><ReservationList><Reservation Line=\"AQ==\"><Place/></Reservation></ReservationList>"
      "<TouristList> text <!-- only --></TouristList></ReservationData>");
  std::string Sent;
  bool Generated = false;
  // The callback receives the document's text and answers with a list, from which the tourists are
  // then read.
  auto T = ReadDocumentTourists(
      Doc, [&](const std::string& Text) { return Sent = Text, std::string("<TouristList N=\"2\"><Tourist/><Tourist/></TouristList>"); },
      Generated);
  EXPECT_TRUE(Generated);
  EXPECT_EQ(Sent.find("TouristList"), std::string::npos);  // the empty list went before asking
  EXPECT_EQ(T.size(), 2u);
  // The document itself is compared, since the call changes it and not just its result.
  ExpectGolden("generated-tourists.xml", ReservationDocumentText(Doc));
}

TEST(ReservationDocument, BadValuesNameTheirNode) {
  // Neither a word that is no boolean nor a day-first date is guessed at. The error gives the full
  // path of the attribute, so the message points to the exact value.
  struct Case {
    const char* Tourist;
    const char* Path;
  } Cases[] = {{"<Tourist IsCustomer=\"maybe\"/>", "/ReservationData/TouristList/Tourist/@IsCustomer"},
               {"<Tourist BirthDate=\"01.02.1980\"/>", "/ReservationData/TouristList/Tourist/@BirthDate"}};
  for (const Case& C : Cases) {
    TpulXMLDocument Doc = ParseReservationText(std::string("<ReservationData><TouristList>") + C.Tourist +
                                               "</TouristList></ReservationData>");
    bool Generated = false;
    try {
      ReadDocumentTourists(Doc, nullptr, Generated);
      FAIL() << C.Tourist;
    } catch (const std::exception& E) {
      EXPECT_EQ(std::string(E.what()), std::string("Ошибка чтения данных узла '") + C.Path + "' XML документа");
    }
  }
}

TEST(ReservationDocument, PruningAndPlacingInThePackage) {
  const std::string Text =
      "<ReservationData><ReservationList><PackageReservation><Abode Line=\"AQ==\"><Place/></Abode><Transportation/>"
      "<Transfer/><Other/></PackageReservation></ReservationList></ReservationData>";
  TpulXMLDocument Doc = ParseReservationText(Text);
  // Pruning comes first, so the placing below works on what is left of the package.
  RemoveUnselectedOrders(Doc, true, false, false);
  std::vector<TvkoReservationPlace> Placing = {{1, Variant(false), 1, Variant(int32_t(4))},
                                               {2, Variant(false), 1, Variant(int32_t(5))}};
  // Starts as true so that the next check proves the flag is reset when every place has a tourist.
  bool Incomplete = true;
  EXPECT_TRUE(PlaceTouristsInFirstReservation(Doc, &Placing, 0, Incomplete));
  EXPECT_FALSE(Incomplete);
  // A null placing means it was refused, and the result is false. The golden file is compared
  // after this call, so any change it made to the document would show.
  EXPECT_FALSE(PlaceTouristsInFirstReservation(Doc, nullptr, 0, Incomplete));  // refused placing
  ExpectGolden("package-pruned.xml", ReservationDocumentText(Doc));
}

// A service of the document is dropped by its element's position among the "ServiceReservation"
// elements (other nodes between them do not count); a list left empty goes too.
TEST(ReservationDocument, ServiceReservationsAreDroppedByTheirPosition) {
  const std::string Text =
      "<ReservationData><ReservationList><Reservation Line=\"QQ==\"/><ServiceReservationList><ServiceReservation Line=\"MQ==\"/>"
      "<!-- c --><Other/><ServiceReservation Line=\"Mg==\"/><ServiceReservation Line=\"Mw==\"/></ServiceReservationList>"
      "</ReservationList></ReservationData>";
  const struct {
    // Positions count from 1 and refer to the list as it was before any removal. With 1 and 3, the
    // services MQ== and Mw== go; if the count moved after the first removal, 3 would find nothing.
    // The order of the numbers does not matter, and 4, 0 and -1 match no service and are ignored.
    std::vector<int32_t> Numbers;
    const char* Left;  // the list as it is left
  } Cases[] = {
      {{}, "<ServiceReservation Line=\"MQ==\"/><!-- c --><Other/><ServiceReservation Line=\"Mg==\"/><ServiceReservation Line=\"Mw==\"/>"},
      {{2}, "<ServiceReservation Line=\"MQ==\"/><!-- c --><Other/><ServiceReservation Line=\"Mw==\"/>"},
      {{1, 3}, "<!-- c --><Other/><ServiceReservation Line=\"Mg==\"/>"},
      {{4, 0, -1}, "<ServiceReservation Line=\"MQ==\"/><!-- c --><Other/><ServiceReservation Line=\"Mg==\"/><ServiceReservation Line=\"Mw==\"/>"},
      {{3, 2, 1}, "<!-- c --><Other/>"}};
  for (const auto& C : Cases) {
    // Parsed again for each case, because the removal changes the document.
    TpulXMLDocument Doc = ParseReservationText(Text);
    RemoveServiceReservations(Doc, C.Numbers);
    // The list survives even when all three services go, because the Other element is still in it.
    // The comment alone would not keep it, as the next document shows.
    const std::string List = std::string("<ServiceReservationList>") + C.Left + "</ServiceReservationList>";
    EXPECT_EQ(ReservationDocumentText(Doc),
              "<ReservationData><ReservationList><Reservation Line=\"QQ==\"/>" + List + "</ReservationList></ReservationData>")
        << ::testing::PrintToString(C.Numbers);
  }
  // A list of the dropped services only goes with them.
  TpulXMLDocument Only = ParseReservationText(
      "<ReservationData><ReservationList><ServiceReservationList><ServiceReservation Line=\"MQ==\"/><!-- c -->"
      "</ServiceReservationList></ReservationList></ReservationData>");
  RemoveServiceReservations(Only, {1});
  EXPECT_EQ(ReservationDocumentText(Only), "<ReservationData><ReservationList/></ReservationData>");
  // A document without services is left as it is.
  TpulXMLDocument Bare = ParseReservationText("<ReservationData><ReservationList/></ReservationData>");
  RemoveServiceReservations(Bare, {1});
  EXPECT_EQ(ReservationDocumentText(Bare), "<ReservationData><ReservationList/></ReservationData>");
}

// The services chosen here join the pasted document's list: one list, theirs after its own.
TEST(ReservationDocument, LaterServiceListsJoinTheFirst) {
  TpulXMLDocument Doc = ParseReservationText(
      "<ReservationData><ReservationList><Reservation Line=\"QQ==\"/><ServiceReservationList><ServiceReservation Line=\"MQ==\"/>"
      "</ServiceReservationList><ServiceReservationList><ServiceReservation Line=\"Mg==\"><TouristList><Tourist TouristID=\"t1\"/>"
      "</TouristList></ServiceReservation><ServiceReservation Line=\"Mw==\"/></ServiceReservationList></ReservationList>"
      "</ReservationData>");
  // Only the first list is counted: three services are present, but two of them are in the second
  // list.
  EXPECT_EQ(CountServiceReservations(Doc), 1);
  // The services move whole, with their nested tourist lists, and the emptied second list
  // disappears.
  MergeServiceReservationLists(Doc);
  EXPECT_EQ(ReservationDocumentText(Doc),
            "<ReservationData><ReservationList><Reservation Line=\"QQ==\"/><ServiceReservationList><ServiceReservation Line=\"MQ==\"/>"
            "<ServiceReservation Line=\"Mg==\"><TouristList><Tourist TouristID=\"t1\"/></TouristList></ServiceReservation>"
            "<ServiceReservation Line=\"Mw==\"/></ServiceReservationList></ReservationList></ReservationData>");
  // With everything in one list, the same count now gives all three.
  EXPECT_EQ(CountServiceReservations(Doc), 3);
  // A single list, or none, stays as it is.
  for (const char* Text : {"<ReservationData><ReservationList><ServiceReservationList><ServiceReservation Line=\"MQ==\"/>"
                           "</ServiceReservationList></ReservationList></ReservationData>",
                           "<ReservationData><ReservationList/></ReservationData>"}) {
    // Neither text needs merging, so each must come back unchanged, character for character.
    TpulXMLDocument One = ParseReservationText(Text);
    MergeServiceReservationLists(One);
    EXPECT_EQ(ReservationDocumentText(One), Text);
  }
  // A missing list counts as 0 rather than as an error.
  EXPECT_EQ(CountServiceReservations(ParseReservationText("<ReservationData><ReservationList/></ReservationData>")), 0);
}
