// Typed getters read a scrolled record straight from the store (no Variant is built); what they
// give must be exactly what the Variant path gives: texts through the ANSI code page, integers
// and floats unchanged, Null as the getters' defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"

namespace {

struct TRow {
  const char* Text;  // nullptr: Null
  int64_t Int;       // INT64_MIN: Null
  double Float;
};

void MakeTable(TpulClientDataSet& ds, const std::vector<TRow>& Rows) {
  ds.FieldDefs().Add("S", ftString, 20);
  ds.FieldDefs().Add("I", ftInteger);
  ds.FieldDefs().Add("Small", ftSmallint);
  ds.FieldDefs().Add("W", ftWord);
  ds.FieldDefs().Add("L", ftLargeint);
  ds.FieldDefs().Add("F", ftFloat);
  ds.FieldDefs().Add("C", ftCurrency);
  ds.CreateDataSet();
  for (const TRow& r : Rows) {
    ds.Append();
    if (r.Text) ds.FieldByName("S")->SetAsString(r.Text);
    if (r.Int != INT64_MIN) {
      ds.FieldByName("I")->SetAsInteger(int32_t(r.Int));
      ds.FieldByName("Small")->SetAsInteger(int32_t(r.Int % 30000));
      ds.FieldByName("W")->SetAsInteger(int32_t((r.Int < 0 ? -r.Int : r.Int) % 65536));
      ds.FieldByName("L")->SetAsLargeInt(r.Int * 1000003);
      ds.FieldByName("F")->SetAsFloat(r.Float);
      ds.FieldByName("C")->SetAsFloat(r.Float > 1e12 ? 1.0 : r.Float);
    }
    ds.Post();
  }
}

// Texts that reach the store from a packet, not through a field (UTF-8 as the server sends it).
void AddRawTexts(TpulClientDataSet& ds, const std::vector<const char*>& Texts) {
  IDSCursor* c = ds.DSCursor();
  std::vector<uint8_t> rec(4096);
  for (const char* t : Texts) {
    ASSERT_EQ(c->InitRecord(rec.data()), 0);
    ASSERT_EQ(c->PutField(rec.data(), 1, t), 0);
    ASSERT_EQ(c->InsertRecord(rec.data()), 0);
  }
  ds.Resync();
}

TEST(DirectFieldRead, GettersMatchTheVariantPath) {
  const std::vector<TRow> rows = {
      {"Рим", 1, 0.5},
      {"Ёлки и ёжики", -7, -1.25},
      {"plain ascii", 2147483647, 1e300},
      {"", -2147483647 - 1, 0.1},
      {"Café 日本", 42, 3.14159},          // outside the code page: '?' as through a Variant
      {"Ђ Ѓ ў Ґ", 0, -0.0},                // other letters of the code page
      {nullptr, INT64_MIN, 0},            // all Null
  };
  TpulClientDataSet ds;
  MakeTable(ds, rows);
  // Texts around the 16-byte steps of the check: a character split between two steps, odd
  // characters on either side of a step, a lead byte at the very end.
  AddRawTexts(ds, {"Café 日本", "Ёлка", "ѐ ѝ Ѐ", "\xD0", "abc\xD1\x80\xD1", "Абвгдежз", "abcdefghijklmnoЖзи",
                   "abcdefghijklmnoЖé", "Абвгдежзийклмноп рстуфхцчшщъыьэюяё", "aАбвгдежзийклмноѐ",
                   "aАбвгдежзийклмн\xD0", "abcdefghijklmno\x80", "Ё Ё Ё Ё Ё Ё Ё Ё Ё Ё Ёé", "Привет, мир! Ђ"});
  const char* names[] = {"S", "I", "Small", "W", "L", "F", "C"};
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next(), ++n) {
    for (const char* name : names) {
      TField* f = ds.FieldByName(name);
      // Read through the shortcut first (the slot is not loaded yet), then through the Variant.
      ds.Resync();
      const bool isNull = f->IsNull();
      const std::string text = f->AsString();
      ds.Resync();
      double asFloat = 0;
      bool floatRaised = false;
      try {
        asFloat = f->AsFloat();
      } catch (const EDatabaseError&) {
        floatRaised = true;
      }
      ds.Resync();
      int64_t asLarge = 0;
      bool largeRaised = false;
      try {
        asLarge = f->AsLargeInt();
      } catch (const EDatabaseError&) {
        largeRaised = true;
      }
      ds.Resync();
      int32_t asInt = 0;
      bool intRaised = false;
      try {
        asInt = f->AsInteger();
      } catch (const EDatabaseError&) {
        intRaised = true;
      }
      const Variant v = f->AsVariant();  // loads the slot: every read below takes the Variant path
      SCOPED_TRACE(std::string(name) + " row " + std::to_string(n));
      EXPECT_EQ(isNull, f->IsNull());
      EXPECT_EQ(text, f->AsString());
      bool raised = false;
      double vf = 0;
      try {
        vf = f->AsFloat();
      } catch (const EDatabaseError&) {
        raised = true;
      }
      EXPECT_EQ(floatRaised, raised);
      if (!raised) {
        EXPECT_EQ(asFloat, vf);
      }
      raised = false;
      int64_t vl = 0;
      try {
        vl = f->AsLargeInt();
      } catch (const EDatabaseError&) {
        raised = true;
      }
      EXPECT_EQ(largeRaised, raised);
      if (!raised) {
        EXPECT_EQ(asLarge, vl);
      }
      raised = false;
      int32_t vi = 0;
      try {
        vi = f->AsInteger();
      } catch (const EDatabaseError&) {
        raised = true;
      }
      EXPECT_EQ(intRaised, raised);
      if (!raised) {
        EXPECT_EQ(asInt, vi);
      }
    }
  }
  EXPECT_EQ(n, int(rows.size()) + 14);
}

// The text read directly, then through the Variant (the slot loaded), of every record.
std::vector<std::pair<std::string, std::string>> DirectAndVariantTexts(TpulClientDataSet& ds, const char* Name) {
  std::vector<std::pair<std::string, std::string>> texts;
  TField* f = ds.FieldByName(Name);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const std::string direct = f->AsString();
    const Variant v = f->AsVariant();
    texts.emplace_back(direct, f->AsString());
  }
  return texts;
}

TEST(DirectFieldRead, TextsOfEveryWidthAndPlaceInTheRecord) {
  // Texts that fill their field, end on a 16-byte step or just past it, carry characters of the
  // code page that are not Russian letters («», №, —, Ђ), or malformed bytes; in a text field that
  // is the last of the record (fewer than 16 bytes readable after it) and in wide ones.
  const std::vector<const char*> texts = {
      "",  "a", "Я", "ё", "Ё", "abcdefghijklmnop", "abcdefghijklmnopq", "Абвгдежз", "Абвгдежзи", "abcdefghijklmnoЯ",
      "«Рим» №5 — тур", "Ђорђе", "x\xD0", "\xD1\x92", "\xD0\x80", "\xD0\xC0", "\xC3\xA9t\xC3\xA9", "\x80" "abc",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789", "Съешь же ещё этих мягких французских булок"};
  for (int width : {3, 8, 16, 17, 40, 100}) {
    SCOPED_TRACE("width " + std::to_string(width));
    TpulClientDataSet ds;
    ds.FieldDefs().Add("I", ftInteger);
    ds.FieldDefs().Add("S", ftString, width);
    ds.CreateDataSet();
    IDSCursor* c = ds.DSCursor();
    std::vector<uint8_t> rec(4096);
    for (const char* t : texts) {
      ASSERT_EQ(c->InitRecord(rec.data()), 0);
      ASSERT_EQ(c->PutField(rec.data(), 2, t), 0);
      ASSERT_EQ(c->InsertRecord(rec.data()), 0);
    }
    ds.Resync();
    const auto read = DirectAndVariantTexts(ds, "S");
    ASSERT_EQ(read.size(), texts.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].first, read[i].second) << "text " << i;
  }
}

TEST(DirectFieldRead, TextsOutsideTheCodePageComeBackAsThroughAVariant) {
  TpulClientDataSet ds;
  MakeTable(ds, {});
  AddRawTexts(ds, {"Café 日本", "Ёж"});
  ds.First();
  EXPECT_EQ(ds.FieldByName("S")->AsString(), "Caf? ??");
  ds.Next();
  EXPECT_EQ(ds.FieldByName("S")->AsString(), "Ёж");
}

TEST(DirectFieldRead, DatesTimesAndBooleansMatchTheVariantPath) {
  struct TCase {
    double Date, Time, Stamp;  // -1e9: Null
    int Bool;                  // -1: Null
  };
  const std::vector<TCase> cases = {
      {46388, 0.5, 46388.75, 1},                      // 2027-01-01, noon, 18:00 of that day
      {0, 0, 0, 0},                                   // the zero day
      {-36522, 1.0 / 86400000, -1.75, 1},             // 1800, one millisecond, before 1899
      {2958465, 86399999.0 / 86400000, 2958465.999, 0},  // 9999-12-31, the last millisecond
      {-1e9, -1e9, -1e9, -1},                         // all Null
  };
  TpulClientDataSet ds;
  ds.FieldDefs().Add("D", ftDate);
  ds.FieldDefs().Add("T", ftTime);
  ds.FieldDefs().Add("DT", ftDateTime);
  ds.FieldDefs().Add("B", ftBoolean);
  ds.CreateDataSet();
  for (const TCase& c : cases) {
    ds.Append();
    if (c.Date != -1e9) ds.FieldByName("D")->SetAsDateTime(c.Date);
    if (c.Time != -1e9) ds.FieldByName("T")->SetAsDateTime(c.Time);
    if (c.Stamp != -1e9) ds.FieldByName("DT")->SetAsDateTime(c.Stamp);
    if (c.Bool >= 0) ds.FieldByName("B")->SetAsBoolean(c.Bool != 0);
    ds.Post();
  }
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next(), ++n) {
    for (const char* name : {"D", "T", "DT", "B"}) {
      SCOPED_TRACE(std::string(name) + " row " + std::to_string(n));
      TField* f = ds.FieldByName(name);
      ds.Resync();
      const double date = double(f->AsDateTime());
      ds.Resync();
      bool boolean = false, boolRaised = false;
      try {
        boolean = f->AsBoolean();
      } catch (const EDatabaseError&) {
        boolRaised = true;
      }
      ds.Resync();
      const bool isNull = f->IsNull();
      const Variant v = f->AsVariant();  // the slot loaded: the Variant path from here
      EXPECT_EQ(isNull, f->IsNull());
      if (std::string(name) != "B") {
        EXPECT_EQ(date, double(f->AsDateTime()));
      }
      bool raised = false, vb = false;
      try {
        vb = f->AsBoolean();
      } catch (const EDatabaseError&) {
        raised = true;
      }
      EXPECT_EQ(boolRaised, raised);
      if (!raised) {
        EXPECT_EQ(boolean, vb);
      }
    }
  }
  EXPECT_EQ(n, int(cases.size()));
  // The exact values of the first row.
  ds.First();
  EXPECT_EQ(double(ds.FieldByName("D")->AsDateTime()), 46388.0);
  EXPECT_EQ(double(ds.FieldByName("T")->AsDateTime()), 0.5);
  EXPECT_EQ(double(ds.FieldByName("DT")->AsDateTime()), 46388.75);
  EXPECT_TRUE(ds.FieldByName("B")->AsBoolean());
  ds.Last();
  EXPECT_EQ(double(ds.FieldByName("DT")->AsDateTime()), 0.0);
  EXPECT_FALSE(ds.FieldByName("B")->AsBoolean());
}

TEST(DirectFieldRead, EditedValuesAreReadFromTheBuffer) {
  TpulClientDataSet ds;
  MakeTable(ds, {{"Рим", 1, 1}});
  ds.First();
  ds.Edit();
  ds.FieldByName("S")->SetAsString("Вена");
  ds.FieldByName("I")->SetAsInteger(5);
  EXPECT_EQ(ds.FieldByName("S")->AsString(), "Вена");
  EXPECT_EQ(ds.FieldByName("I")->AsInteger(), 5);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("S")->AsString(), "Рим");
  EXPECT_EQ(ds.FieldByName("I")->AsInteger(), 1);
}

}  // namespace
