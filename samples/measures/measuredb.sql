-- The sample measurement database: two countries, two pattern types, two size formats
-- and twelve measures, each value in centimetres. The measures' pictures are drawn by
-- gaugen-db --sample (gaugen/db/SamplePictures.cpp) beside the database it makes.
INSERT INTO Countries (CountryId, CountryName) VALUES (1, 'Germany'), (2, 'United Kingdom');
INSERT INTO PatternTypes (PatternTypeId, PatternTypeName) VALUES (1, 'Women''s dresses'), (2, 'Men''s shirts');
INSERT INTO SizeTypes (SizeTypeId, SizeTypeName) VALUES (1, '36,38,40,42,44'), (2, 'S,M,L');
INSERT INTO Sizes (SizeId, SizeName, DbId) VALUES
    (1, '36', 1), (2, '38', 1), (3, '40', 1), (4, '42', 1), (5, '44', 1),
    (6, 'S', 2), (7, 'M', 2), (8, 'L', 2);
INSERT INTO Measures (MeasureId, MeasureName, MeasureDescription) VALUES
    (1, 'Bust', 'Girth over the fullest part of the bust, the tape level all round'),
    (2, 'Waist', 'Girth at the natural waist, the narrowest part of the trunk'),
    (3, 'Hip', 'Girth over the fullest part of the seat'),
    (4, 'Back length', 'From the nape of the neck down the centre back to the waist'),
    (5, 'Front length', 'From the side neck point over the bust to the waist'),
    (6, 'Shoulder width', 'From one shoulder point to the other across the back'),
    (7, 'Neck girth', 'Girth round the base of the neck'),
    (8, 'Arm length', 'From the shoulder point over the bent elbow to the wrist'),
    (9, 'Upper arm girth', 'Girth round the fullest part of the upper arm'),
    (10, 'Wrist girth', 'Girth round the wrist bone'),
    (11, 'Inside leg', 'From the crotch down the inside of the leg to the floor'),
    (12, 'Height', 'Body height, standing, without shoes');
-- Each measure's value in the first size of a format and its step from size to size; the
-- second country and the second pattern type add a little ease.
CREATE TEMP TABLE SampleGrading (MeasureId INTEGER, Base REAL, Step REAL);
INSERT INTO SampleGrading VALUES
    (1, 84.0, 4.0), (2, 66.0, 4.0), (3, 92.0, 4.0), (4, 40.5, 0.5), (5, 44.0, 1.0), (6, 37.0, 1.0),
    (7, 34.0, 1.0), (8, 59.5, 0.5), (9, 26.0, 1.5), (10, 15.0, 0.5), (11, 77.0, 1.0), (12, 164.0, 2.0);
INSERT INTO MeasureValues (CountryId, PatternTypeId, SizeId, MeasureId, Value)
    SELECT Countries.CountryId, PatternTypes.PatternTypeId, Sizes.SizeId, SampleGrading.MeasureId,
           SampleGrading.Base + SampleGrading.Step * (Sizes.SizeId - (CASE Sizes.DbId WHEN 1 THEN 1 ELSE 6 END))
               + 0.5 * (Countries.CountryId - 1) + 1.0 * (PatternTypes.PatternTypeId - 1)
    FROM Countries, PatternTypes, Sizes, SampleGrading;
DROP TABLE SampleGrading;
