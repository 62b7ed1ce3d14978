-- Members of promo actions that ask for a member check: the confirmation code a member was given
-- stays here; the client sends what the user typed and reads whether it matches.
CREATE TABLE IF NOT EXISTS vko_demopromomember (
  Id INTEGER PRIMARY KEY, PromoActionId INTEGER NOT NULL, MemberId VARCHAR(24) NOT NULL,
  VerificationCode VARCHAR(24) NOT NULL, UNIQUE (PromoActionId, MemberId));
-- Failed code checks per session and member, to slow guessing down.
CREATE TABLE IF NOT EXISTS vko_demopromomemberfailure (
  MemberRowId INTEGER PRIMARY KEY, Failures INTEGER NOT NULL DEFAULT 0);
-- Payment schedules of reservations: by which day before the services begin which share of the
-- price must be paid (a work rule of its own, or every customer's when WorkRuleId is empty).
CREATE TABLE IF NOT EXISTS vko_demopaymentrule (
  Id INTEGER PRIMARY KEY, WorkRuleId INTEGER, DaysBeforeBegin INTEGER NOT NULL, PrepayPercent DOUBLE NOT NULL);
