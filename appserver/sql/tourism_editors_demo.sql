-- Records the tourism editors show in their own look: a supplier whose card belongs to an outside
-- system (external-owned), a hotel category no longer in use, and a service set that still refers to
-- the closed partner 11 (its supplier's name shows greyed) and an external-owned service set.
INSERT INTO vkc_partner (Id, ShortName, Name, Name_MultiLanguage, TypeId, TownId, CID, Phone, EMail, WebSite,
  IsServiceProvider, IsServiceConsumer, Inactive, ExternalOwned) VALUES
  (46, 'Глобус', 'ООО «Глобус Трэвел» (внешняя система)', 'RUS=ООО «Глобус Трэвел»|EN=Globus Travel LLC', 2, 11,
   'EXT-044', '+7 495 555-04-44', 'b2b@globus.example', 'globus.example', 1, 0, 0, 1);
INSERT INTO vkc_hotelcategory (Id, ShortName, Name_MultiLanguage, Inactive) VALUES
  (5, '2*', 'RUS=Две звезды|EN=Two stars', 1);
INSERT INTO vkc_serviceset (Id, ShortName, Name_MultiLanguage, ServiceTypeId, HotelId, SupplierId, Inactive,
  ExternalOwned) VALUES
  (8, 'Старт-экск.', 'RUS=Экскурсии «Старт» (архив)|EN=Start excursions (archive)', 101, NULL, 11, 0, 0),
  (9, 'Глобус', 'RUS=Услуги «Глобус Трэвел»|EN=Globus Travel services', 101, NULL, 46, 0, 1);
-- Globus Travel (partner 46) and its service set belong to the supplier Sea Star Hotel LLC (partner 40).
-- The juridical person of Globus Travel (236) is that partner's. The equipment rental (partner 233) is
-- named by two partners, so that whose it would be cannot be told; Sport and Leisure (232) by Sea Star
-- Hotel alone.
INSERT INTO vkc_externalowner (Id, ObjectKind, ObjectId, OwnerId, ExternalOwnerKind) VALUES
  (1, 1, 46, 40, 2), (2, 2, 236, 46, 2), (3, 1, 233, 200, 2), (4, 1, 233, 46, 2), (5, 1, 232, 40, 2);
