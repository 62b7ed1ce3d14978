-- Every demo tourist carries the profile data that the suppliers' booking systems ask for: the
-- name in Latin letters (transliterated from the full name: last name, first name, patronymic),
-- the gender, the birth date of the tourist's card, a Russian passport (the card's passport data,
-- or a number of the tourist's own) issued at twenty, citizenship RUS, and a mobile phone.
-- Book 2002's tourists fly with a supplier that asks for the patronymic: their cards carry it.
UPDATE vko_tourist SET FullName_multilanguage = 'Васильев Пётр Андреевич' WHERE Id = 10005 AND FullName_multilanguage = 'Васильев Пётр';
UPDATE vko_tourist SET FullName_multilanguage = 'Новикова Елена Викторовна' WHERE Id = 10006 AND FullName_multilanguage = 'Новикова Елена';
UPDATE vko_tourist SET ProfileData = (
  WITH RECURSIVE
  map(m) AS (SELECT '{"А":"A","Б":"B","В":"V","Г":"G","Д":"D","Е":"E","Ё":"E","Ж":"ZH","З":"Z","И":"I","Й":"I","К":"K",' ||
                    '"Л":"L","М":"M","Н":"N","О":"O","П":"P","Р":"R","С":"S","Т":"T","У":"U","Ф":"F","Х":"KH","Ц":"TS",' ||
                    '"Ч":"CH","Ш":"SH","Щ":"SHCH","Ъ":"IE","Ы":"Y","Ь":"","Э":"E","Ю":"IU","Я":"IA",' ||
                    '"а":"A","б":"B","в":"V","г":"G","д":"D","е":"E","ё":"E","ж":"ZH","з":"Z","и":"I","й":"I","к":"K",' ||
                    '"л":"L","м":"M","н":"N","о":"O","п":"P","р":"R","с":"S","т":"T","у":"U","ф":"F","х":"KH","ц":"TS",' ||
                    '"ч":"CH","ш":"SH","щ":"SHCH","ъ":"IE","ы":"Y","ь":"","э":"E","ю":"IU","я":"IA"}'),
  t(Rest, Lat) AS (SELECT trim(vko_tourist.FullName_multilanguage), ''
                   UNION ALL
                   SELECT substr(Rest, 2),
                          Lat || COALESCE(json_extract(m, '$."' || substr(Rest, 1, 1) || '"'), upper(substr(Rest, 1, 1)))
                   FROM t, map WHERE Rest <> ''),
  full(Lat, Name) AS (SELECT Lat, trim(vko_tourist.FullName_multilanguage) FROM t WHERE Rest = ''),
  w(Last, Rest1, Name) AS (SELECT CASE WHEN instr(Lat, ' ') > 0 THEN substr(Lat, 1, instr(Lat, ' ') - 1) ELSE Lat END,
                                  CASE WHEN instr(Lat, ' ') > 0 THEN trim(substr(Lat, instr(Lat, ' ') + 1)) ELSE '' END, Name
                           FROM full),
  n(Last, First, Middle, Name) AS (
    SELECT Last, CASE WHEN instr(Rest1, ' ') > 0 THEN substr(Rest1, 1, instr(Rest1, ' ') - 1) ELSE Rest1 END,
           CASE WHEN instr(Rest1, ' ') > 0 THEN trim(substr(Rest1, instr(Rest1, ' ') + 1)) ELSE '' END, Name
    FROM w)
  SELECT '<TouristProfile><Person LastNameLat="' || Last || '" FirstNameLat="' || First || '"' ||
         CASE WHEN Middle <> '' THEN ' MiddleNameLat="' || Middle || '"' ELSE '' END ||
         ' Gender="' || CASE WHEN substr(CASE WHEN instr(Name, ' ') > 0 THEN substr(Name, 1, instr(Name, ' ') - 1) ELSE Name END, -1)
                                   IN ('а', 'я') THEN 'FEMALE' ELSE 'MALE' END || '"' ||
         CASE WHEN vko_tourist.BirthDate IS NOT NULL
              THEN ' Birthday="' || date(vko_tourist.BirthDate + 2415018.5) || '"' ELSE '' END ||
         '/><DocumentList><Document Type="PASSPORT" Number="' ||
         CASE WHEN length(replace(COALESCE(vko_tourist.PassportData, ''), ' ', '')) = 10
              THEN replace(vko_tourist.PassportData, ' ', '') ELSE printf('45%08d', vko_tourist.Id % 100000000) END ||
         '" Issued="' || date(COALESCE(vko_tourist.BirthDate, 29221) + 2415018.5, '+20 years', '+14 days') ||
         '" IssueCountry="RUS"/></DocumentList><ContactList><Contact Type="PHONE" Address="' ||
         printf('7916%07d', vko_tourist.Id % 10000000) || '"/></ContactList></TouristProfile>'
  FROM n)
WHERE ProfileData IS NULL OR ProfileData = '';
