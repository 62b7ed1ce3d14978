-- The comments written on the orders of availability requests.
CREATE TABLE IF NOT EXISTS vko_requestorderwish (
  AbodeOrderId INTEGER PRIMARY KEY, Wishes_multilanguage MLTEXT);
