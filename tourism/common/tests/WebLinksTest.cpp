// Web link addresses, hotel links and the report delivery link.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "tourism/common/vkcWebLinks.h"

TEST(WebLinks, Addresses) {
  const std::pair<const char*, const char*> Cases[] = {
      {"  www.hotel.ru ", "http://www.hotel.ru"},
      {"http://hotel.ru", "http://hotel.ru"},
      {"https://hotel.ru", "https://hotel.ru"},
      {"HTTPS://hotel.ru/A", "HTTPS://hotel.ru/A"},  // a scheme in capitals is a scheme
      {"Http://hotel.ru", "Http://hotel.ru"},
      {"ftp://hotel.ru", "http://ftp://hotel.ru"},  // nothing else opens
      {"file:///etc/passwd", "http://file:///etc/passwd"},
      {"   ", ""},
  };
  for (const auto& [Link, Address] : Cases) EXPECT_EQ(WebLinkAddress(Link), Address) << Link;
}

TEST(WebLinks, HotelLinksOpenThroughTheHook) {
  TTourismTables T;
  TTestLookup& Hotels = T.Make("cdsHotelLookup", {{"Id", ftInteger}, {"WebLink", ftString, 100}});
  Hotels.Add({Variant(1), Variant(" hotel.ru ")}).Add({Variant(2), Variant("  ")});
  std::vector<std::string> Opened;
  OpenWebLinkHook() = [&](const std::string& Address) { Opened.push_back(Address); };
  EXPECT_TRUE(HasHotelWebLink(Variant(1)));
  EXPECT_FALSE(HasHotelWebLink(Variant(2)));
  EXPECT_FALSE(HasHotelWebLink(Variant(3)));
  EXPECT_FALSE(HasHotelWebLink(Variant::Null()));
  OpenRecordWebLink(Variant(1));
  OpenRecordWebLink(Variant(2));  // nothing to open
  OpenWebLink("");
  OpenWebLinkHook() = nullptr;
  EXPECT_EQ(Opened, std::vector<std::string>{"http://hotel.ru"});
  OpenWebLink("hotel.ru");  // without a hook nothing happens
}

TEST(WebLinks, ReportDelivery) {
  const std::tuple<const char*, const char*, const char*, const char*, const char*> Cases[] = {
      {"https://reports.example/", "a1b2", "H-7", "", "https://reports.example/receivers-tl?auth=a1b2&hotel=H-7"},
      {"https://reports.example/", "a1b2", "", "S 1", "https://reports.example/receivers-tl?auth=a1b2&supplier=S%201"},
      // Every value is encoded: nothing in a value can add a parameter of its own.
      {"https://r.example/", "x+y=&z", "1&supplier=evil", "Отель",
       "https://r.example/receivers-tl?auth=x%2By%3D%26z&hotel=1%26supplier%3Devil&supplier=%D0%9E%D1%82%D0%B5%D0%BB%D1%8C"},
      {"", "a1b2", "H-7", "", ""},
  };
  for (const auto& [Address, Auth, Hotel, Supplier, URL] : Cases)
    EXPECT_EQ(FormatReportDeliveryURL(Address, Auth, Hotel, Supplier), URL);
}
