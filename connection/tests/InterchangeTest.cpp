/*
 * Sends each interchange record through its writer into a Variant byte array and back through its
 * reader, then compares the fields. Exact array sizes are checked for two records, because the
 * layout is part of the exchange and a round trip alone would not notice a change made to both
 * sides. Damaged arrays must end in ErotInterchangeError. The last two tests cover lists of named
 * values held in a Variant and the key texts made from such values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/pulCodePage.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchange.h"

TEST(Interchange, LinkDataLayout) {
  // A record with nothing set still writes its fixed part: 4 + 16 + 16 + 4 + 4 = 44 bytes.
  TrotLinkData empty;
  Variant v = WriteLinkData(empty);
  EXPECT_EQ(VarArrayElementCount(v), 44u); // int32, two GUIDs, two zero counts

  TrotLinkData d;
  d.SessionId = 7;
  d.SessionGUID = rotNewGuid();
  d.AppliedTags = {rotNewGuid(), rotNewGuid()};
  TrotReceivedMessage m;
  m.KindGUID = rotNewGuid();
  m.Data = Variant(u"Сервер");
  // Null is a value of its own and must come back as Null, not as Empty.
  m.SenderInfo = Variant::Null();
  d.Messages.push_back(m);
  TrotLinkData back;
  ReadLinkData(WriteLinkData(d), back);
  EXPECT_EQ(back.SessionId, 7);
  EXPECT_EQ(back.SessionGUID, d.SessionGUID);
  EXPECT_EQ(back.AppliedTags, d.AppliedTags);
  // ASSERT leaves the test here, since the lines below index the first message.
  ASSERT_EQ(back.Messages.size(), 1u);
  EXPECT_EQ(back.Messages[0].KindGUID, m.KindGUID);
  EXPECT_EQ(back.Messages[0].Data.AsString(), "Сервер");
  EXPECT_TRUE(back.Messages[0].SenderInfo.IsNull());
}

TEST(Interchange, ClientInfoSizeAndRoundTrip) {
  TrotClientInfo c;
  c.ComputerName = "pc";
  c.UserName = "dom\\Иван";
  c.ApplicationName = "voyadesk";
  c.ConnectionType = 3;
  c.IsInternet = true;
  c.FileVersion = {3, 0, 60, 1};
  c.OSName = "Linux";
  Variant v = WriteClientInfo(c);
  // The fixed part takes 53 bytes, then come "pc" with 2, the user name with 8, "voyadesk" with 8
  // and "Linux" with 5. The four Cyrillic letters count one byte each; in UTF-8 the name would
  // take 12.
  EXPECT_EQ(VarArrayElementCount(v), 53u + 2 + 8 + 8 + 5); // texts in single bytes
  const auto* bytes = static_cast<const uint8_t*>(VarArrayData(v));
  EXPECT_EQ(bytes[VarArrayElementCount(v) - 1], 0);
  TrotClientInfo back;
  ReadClientInfo(v, back);
  EXPECT_EQ(back.UserName, "dom\\Иван");
  EXPECT_EQ(back.ConnectionType, 3);
  EXPECT_TRUE(back.IsInternet);
  EXPECT_EQ(back.FileVersion.Build, 1);
  EXPECT_EQ(back.OSName, "Linux");
}

TEST(Interchange, ReadersRefuseShortAndLyingData) {
  TrotSessionInfo s;
  s.SessionId = 5;
  s.Database.DatabaseName = "Демо";
  // One subsystem is added so that the cuts below also fall inside a nested list.
  s.Database.Subsystems.push_back({rotNewGuid(), "core", {1, 2, 3, 4}});
  s.User.UserName = Variant(u"admin");
  Variant v = WriteSessionInfo(s);
  TrotSessionInfo back;
  ReadSessionInfo(v, back);
  EXPECT_EQ(back.Database.Subsystems.at(0).SubsystemName, "core");
  EXPECT_EQ(back.User.UserName.AsString(), "admin");
  // Cut at every length: never a read past the end.
  size_t n = VarArrayElementCount(v);
  for (size_t cut = 0; cut < n; ++cut) {
    // The upper bound is inclusive: cut 0 gives the bounds 0 to -1, an empty array, with nothing
    // to lock or copy.
    Variant part = VarArrayCreate({0, static_cast<int32_t>(cut) - 1}, varByte);
    if (cut) {
      // The guard ends with this block, so the array is unlocked again before the reader gets it.
      TVarArrayLockGuard g(part);
      std::memcpy(g.Data(), VarArrayData(v), cut);
    }
    // Even n - 1 bytes must fail, so the reader has to need the very last byte that the writer
    // produced.
    EXPECT_THROW(ReadSessionInfo(part, back), ErotInterchangeError) << cut;
  }
  // A count far beyond the data.
  TrotUserProfiles profiles;
  Variant lying = VarArrayCreate({0, 3}, varByte);
  {
    TVarArrayLockGuard g(lying);
    // Read as a little-endian int32 this is 2147483647, the largest positive value, while no data
    // at all follows the count.
    uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    std::memcpy(g.Data(), huge, 4);
  }
  EXPECT_THROW(ReadUserProfiles(lying, profiles), ErotInterchangeError);
  // A Variant that is no array is refused with the same exception type as damaged data.
  EXPECT_THROW(ReadUserProfiles(Variant(5), profiles), ErotInterchangeError);
}

TEST(Interchange, OtherRecordsRoundTrip) {
  TrotBlockedInfo b = {{"as_printform:1", {{true, "pc", "login", "app", "srv", "Пользователь", 45000.5}}}};
  TrotBlockedInfo bb;
  ReadBlockedInfo(WriteBlockedInfo(b), bb);
  EXPECT_EQ(bb.at(0).Blockers.at(0).UserName, "Пользователь");
  TrotLocalProviderSynchros sy(1);
  sy[0].ProviderName = "AS_Role_LookupEx";
  sy[0].SyncVersion = TrotVersion{1, 2, 3, 4}.ToVariant();
  // The stamp does not fit in 32 bits, so a writer or reader that narrowed it would be noticed.
  sy[0].SyncStamp = 1234567890123;
  TrotLocalProviderSynchros sb;
  ReadLocalProviderSynchros(WriteLocalProviderSynchros(sy), sb);
  EXPECT_EQ(sb.at(0).SyncStamp, 1234567890123);
  // Four version parts give 8 elements, two for each part.
  EXPECT_EQ(VarArrayElementCount(sb.at(0).SyncVersion), 8u);
  EXPECT_TRUE(sb.at(0).SyncKey.IsEmpty()); // count 0: no array
  TrotServerInfo si;
  si.ServerName = "stand-in";
  si.ServerVersion = {3, 0, 60, 1};
  TrotServerInfo sib;
  ReadServerInfo(WriteServerInfo(si), sib);
  EXPECT_EQ(sib.ServerName, "stand-in");
  EXPECT_EQ(sib.ServerVersion.Release, 60);
}

TEST(NamedValues, Lists) {
  // The list starts as an Empty Variant; the first added value turns it into an array.
  Variant list;
  AddNamedValue(list, "Order", Variant(15));
  EXPECT_EQ(GetNamedValue(list, "Order").AsInteger(), 15);
  // Names are compared with case, and a missing name gives Empty instead of an exception.
  EXPECT_TRUE(GetNamedValue(list, "order").IsEmpty());
  AddNamedValue(list, "Order", Variant(16)); // appended again; the first match wins
  EXPECT_EQ(GetNamedValue(list, "Order").AsInteger(), 15);
  // Only the first match is overwritten: element 0 becomes 20 and element 1 keeps its 16. "New"
  // has no match, so it is appended as element 2, even with Null for its value.
  SetNamedValue(list, "Order", Variant(20));
  EXPECT_EQ(GetNamedValue(list, "Order").AsInteger(), 20);
  SetNamedValue(list, "New", Variant::Null());
  EXPECT_EQ(FindNamedValue(list, "New"), 2);
  EXPECT_EQ(NamedValueName(list, 2), "New");
  // One malformed element makes every lookup fail.
  Variant bad = VarArrayOf({VarArrayOf({Variant(1), Variant(2)})});
  EXPECT_EQ(FindNamedValue(bad, "x"), -1);
  EXPECT_EQ(FindNamedValue(Variant(5), "x"), -1);
  // The failed lookup makes this an append: the malformed element stays at 0 and the new pair
  // lands at 1.
  SetNamedValue(bad, "x", Variant(1));
  EXPECT_EQ(VarArrayHighBound(bad, 1), 1);
}

TEST(NamedValues, KeyTexts) {
  // The name is lower-cased, while the value keeps its case; text is quoted and an inner quote
  // doubled, which keeps the text '15' apart from the number 15.
  EXPECT_EQ(FormatNamedValueKey("Order", Variant(15)), "order:15");
  EXPECT_EQ(FormatNamedValueKey("T", Variant(u"It's")), "t:'It''s'");
  EXPECT_EQ(FormatNamedValueKey("T", Variant()), "t:null");
  EXPECT_EQ(FormatNamedValueKey("T", Variant(true)), "t:1");
  EXPECT_EQ(FormatNamedValueKey("T", Variant(2.5)), "t:2.5");
  // Day 45322 is 31 January 2024 and .5 is noon; the digits run from the year down to
  // milliseconds, without separators.
  EXPECT_EQ(FormatNamedValueKey("Order", Variant(TDateTime(45322.5))), "order:20240131120000000");
  EXPECT_EQ(FormatNamedValueKey("T", VarArrayOf({Variant(1), Variant(u"a")})), "t:1;'a'");
  TGUID g;
  ASSERT_TRUE(rotTryTextToGuid("{3E5EC9B8-43A9-4249-92BD-C98287E7C709}", g));
  EXPECT_EQ(FormatNamedValueKey("K", rotGuidToVariant(g)), "k:{3E5EC9B8-43A9-4249-92BD-C98287E7C709}");
  // Here an Empty value drops the value part altogether, where FormatNamedValueKey writes null.
  EXPECT_EQ(FormatNamedValueKeyEx("VKC_Tariff", "ID", Variant()), "vkc_tariff:id");
  EXPECT_EQ(FormatNamedValueKeyEx("VKC_Tariff", "ID", Variant(u"AB")), "vkc_tariff:id:'AB'");
  EXPECT_EQ(FormatPrintFormKey(5), "as_printform:5");
  std::u16string t = Utf8ToWide(NewGUIDText());
  // Sixteen bytes in Base64 give 24 characters, the last two being padding.
  EXPECT_EQ(t.size(), 24u);
  EXPECT_EQ(t.substr(22), u"==");
  // Plain Base64 may hold capitals and a slash; this text must not, so code relying on that can
  // take it as it is.
  for (char16_t c : t) EXPECT_FALSE((c >= u'A' && c <= u'Z') || c == u'/' || c == u'\\' || c == u':' || c == u'*');
}
