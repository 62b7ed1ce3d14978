-- What an agency keeps of each of its user accounts: whose account it is (a touragency contract, a
-- subagency card or a personal card), the contact person it stands for, and whether it may tune
-- the agency's users and settings and work with payments.
CREATE TABLE IF NOT EXISTS vko_user (
  UserGuid VARCHAR(38) PRIMARY KEY, TouragencyContractId INTEGER, SubagencyCardId INTEGER, PersonalCardId INTEGER,
  TouragencyContactId INTEGER, SubagencyContactId INTEGER, CanTuneUser BOOLEAN, CanWalletPayment BOOLEAN);
