// Tour-operator demo data: hotels and their rooms, filtered by parameters.
#include "appserver/AppServerCatalog.h"

TAppServerDomain ToursDomain() {
  TAppServerDomain d;
  d.Name = "Tours";
  // IF NOT EXISTS lets the script run again over a database that already holds the table.
  d.Schema = R"SQL(
CREATE TABLE IF NOT EXISTS vkc_hotel (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT NOT NULL, stars INTEGER NOT NULL DEFAULT 3,
  price REAL NOT NULL DEFAULT 0);
)SQL";
  d.DemoData = R"SQL(
INSERT INTO vkc_hotel (id, name, city, stars, price) VALUES
  (1, 'Морская звезда', 'Сочи', 4, 5400.0),
  (2, 'Горный воздух', 'Красная Поляна', 5, 9800.0),
  (3, 'Old Town', 'Калининград', 3, 3100.0);
)SQL";
  // The two queries share columns and key and differ in the city filter; the last value is true
  // where the query binds a parameter (:city), false where it takes none.
  d.Providers = {
      {"vkc_Hotel_View", "vkc_hotel", "SELECT id, name, city, stars, price FROM vkc_hotel ORDER BY id", {"id"}, false},
      {"vkc_Hotel_ByCity", "vkc_hotel",
       "SELECT id, name, city, stars, price FROM vkc_hotel WHERE city = :city ORDER BY id", {"id"}, true},
  };
  return d;
}
