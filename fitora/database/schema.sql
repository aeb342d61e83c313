-- The style and measurement database: styles, persons, their dimensions and values,
-- clients and pictures. Every key that a row gets is numbered by the database
-- (AUTOINCREMENT: a number is never given twice, also after its row was deleted), and
-- the library never stores -1, its mark for no record. Values are centimetres.
-- Names match without regard to case, as the library's statements expect.

CREATE TABLE Files (
    FileId INTEGER PRIMARY KEY AUTOINCREMENT,
    FileName TEXT COLLATE NOCASE,
    FilePath TEXT NOT NULL UNIQUE
);
CREATE TABLE Persons (
    PersonId INTEGER PRIMARY KEY AUTOINCREMENT,
    PersonName TEXT COLLATE NOCASE
);
CREATE TABLE Clients (
    ClientId INTEGER PRIMARY KEY AUTOINCREMENT,
    ClientName TEXT COLLATE NOCASE
);
CREATE TABLE Dimensions (
    DimensionID INTEGER PRIMARY KEY AUTOINCREMENT,
    DimensionName TEXT COLLATE NOCASE,
    DimensionDefaultValue REAL
);
CREATE TABLE DimValues (
    FileId INTEGER NOT NULL,
    PersonId INTEGER NOT NULL,
    DimensionID INTEGER NOT NULL,
    Value REAL
);
CREATE TABLE Images (
    ImageId INTEGER PRIMARY KEY AUTOINCREMENT,
    ImageName TEXT COLLATE NOCASE,
    ImagePath TEXT
);

CREATE TABLE FilePersonRelations (FileId INTEGER NOT NULL, PersonId INTEGER NOT NULL);
CREATE TABLE FileDimensionRelations (FileId INTEGER NOT NULL, DimensionID INTEGER NOT NULL);
CREATE TABLE ClientFileRelations (ClientId INTEGER NOT NULL, FileId INTEGER NOT NULL);
CREATE TABLE ClientPersonRelations (ClientId INTEGER NOT NULL, PersonId INTEGER NOT NULL);
CREATE TABLE FileImageRelations (FileId INTEGER NOT NULL, ImageId INTEGER NOT NULL);
CREATE TABLE PersonImageRelations (PersonId INTEGER NOT NULL, ImageId INTEGER NOT NULL);
CREATE TABLE DimImageRelations (DimensionID INTEGER NOT NULL, ImageId INTEGER NOT NULL);

-- The lookups of the tree and of the operations go by owner.
CREATE INDEX DimValuesByFilePerson ON DimValues (FileId, PersonId);
CREATE INDEX FilePersonRelationsByFile ON FilePersonRelations (FileId, PersonId);
CREATE INDEX FileDimensionRelationsByFile ON FileDimensionRelations (FileId);
CREATE INDEX ClientFileRelationsByClient ON ClientFileRelations (ClientId);
CREATE INDEX ClientFileRelationsByFile ON ClientFileRelations (FileId);
CREATE INDEX FileImageRelationsByFile ON FileImageRelations (FileId);
CREATE INDEX PersonImageRelationsByPerson ON PersonImageRelations (PersonId);
CREATE INDEX DimImageRelationsByDimension ON DimImageRelations (DimensionID);
