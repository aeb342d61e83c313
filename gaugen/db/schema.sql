-- The measurement database: lookup tables, the measures with their pictures, and one
-- standard value (in centimetres) per country, pattern type, size and measure.
CREATE TABLE Countries (
    CountryId INTEGER PRIMARY KEY,
    CountryName TEXT NOT NULL UNIQUE
);
CREATE TABLE PatternTypes (
    PatternTypeId INTEGER PRIMARY KEY,
    PatternTypeName TEXT NOT NULL UNIQUE
);
CREATE TABLE SizeTypes (
    SizeTypeId INTEGER PRIMARY KEY,
    SizeTypeName TEXT NOT NULL UNIQUE
);
-- DbId is the size format the size belongs to.
CREATE TABLE Sizes (
    SizeId INTEGER PRIMARY KEY,
    SizeName TEXT NOT NULL,
    DbId INTEGER NOT NULL REFERENCES SizeTypes (SizeTypeId),
    UNIQUE (DbId, SizeName)
);
CREATE TABLE Images (
    ImageId INTEGER PRIMARY KEY,
    ImageName TEXT NOT NULL,
    ImagePath TEXT NOT NULL
);
CREATE TABLE Measures (
    MeasureId INTEGER PRIMARY KEY,
    MeasureName TEXT NOT NULL UNIQUE,
    MeasureDescription TEXT NOT NULL DEFAULT '',
    MeasureImageId INTEGER REFERENCES Images (ImageId)
);
CREATE TABLE MeasureValues (
    CountryId INTEGER NOT NULL REFERENCES Countries (CountryId),
    PatternTypeId INTEGER NOT NULL REFERENCES PatternTypes (PatternTypeId),
    SizeId INTEGER NOT NULL REFERENCES Sizes (SizeId),
    MeasureId INTEGER NOT NULL REFERENCES Measures (MeasureId),
    Value REAL,
    UNIQUE (CountryId, PatternTypeId, SizeId, MeasureId)
);
CREATE INDEX MeasureValuesOfPattern ON MeasureValues (CountryId, PatternTypeId);
