// The service list stream: what is written reads back the same, a moment just before midnight
// stays a valid moment, and a damaged stream is refused in words.
#include <gtest/gtest.h>

#include <cmath>

#include "protocol/protServiceList.h"
#include "runtime/pulVariants.h"

TEST(ServiceList, WrittenRecordsReadBackTheSame) {
  TvkoServiceListRecord Plain;
  Plain.ServiceId = 7;
  Plain.BeginDate = TDateTime(46540.5);
  Plain.EndDate = TDateTime(46542.0);
  Plain.Quantity = 2;
  TvkoServiceListRecord Own;
  Own.Kind = 1;
  Own.ServiceTypeId = 4;
  Own.ServiceMethod = 2;
  Own.BeginDate = TDateTime(46541.0);
  // A hair before midnight: the moment rounds to the next day's start.
  Own.EndDate = TDateTime(46542.0 - 1e-9);
  Own.Quantity = 1;
  Own.Name = u"Экскурсия на яхте";
  bool More = true;
  const auto Back = ReadServiceList(WriteServiceList({Plain, Own}), 10, More);
  EXPECT_FALSE(More);
  ASSERT_EQ(Back.size(), 2u);
  EXPECT_EQ(Back[0].Kind, 0);
  EXPECT_EQ(Back[0].ServiceId, 7);
  EXPECT_DOUBLE_EQ(Back[0].BeginDate.Value, 46540.5);
  EXPECT_EQ(Back[0].Quantity, 2);
  EXPECT_EQ(Back[1].Kind, 1);
  EXPECT_EQ(Back[1].ServiceTypeId, 4);
  EXPECT_EQ(Back[1].ServiceMethod, 2);
  EXPECT_DOUBLE_EQ(Back[1].EndDate.Value, 46542.0);
  EXPECT_EQ(Back[1].Name, u"Экскурсия на яхте");
  // A blob field holds the same bytes as a string: they read the same.
  const std::string_view Written = VarByteArrayBytes(WriteServiceList({Plain, Own}));
  const auto FromBlob = ReadServiceList(Variant::FromAnsi(std::string(Written)), 10, More);
  ASSERT_EQ(FromBlob.size(), 2u);
  EXPECT_EQ(FromBlob[1].Name, u"Экскурсия на яхте");
  // At most as many as asked, and the rest announced.
  EXPECT_EQ(ReadServiceList(WriteServiceList({Plain, Own}), 1, More).size(), 1u);
  EXPECT_TRUE(More);
}

TEST(ServiceList, DamagedStreamsAreRefused) {
  TvkoServiceListRecord Own;
  Own.Kind = 1;
  Own.Name = u"Трансфер";
  const std::string_view Bytes = VarByteArrayBytes(WriteServiceList({Own}));
  struct Case {
    const char* Name;
    std::string Data;
  };
  std::string LongName(Bytes);
  LongName[41] = char(1);  // the name's length (at byte 40) now runs past the end
  const Case Cases[] = {{"cut inside a record", std::string(Bytes.substr(0, 10))},
                        {"cut inside the name", std::string(Bytes.substr(0, Bytes.size() - 1))},
                        {"a name past the end", LongName}};
  for (const Case& C : Cases) {
    bool More = false;
    EXPECT_THROW(ReadServiceList(BufferToVarByteArray(C.Data.data(), C.Data.size()), 10, More), EvkoServiceListError) << C.Name;
  }
}
