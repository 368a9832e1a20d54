/* The super hero catalogue: tables, generators, views, audit and the age procedure.
   Firebird 3, SQL dialect 3, database default character set WIN1251.

   The file is UTF-8. The program runs these statements itself over its own connection; with isql:
     echo "create database '/path/to/catalogue.fdb' default character set WIN1251;" | isql-fb -q -user SYSDBA
     isql-fb -q -user SYSDBA -ch UTF8 -i schema.sql /path/to/catalogue.fdb

   The program inserts rows by position with no column list, so the column counts and orders
   below are fixed. */

CREATE TABLE mesto (
    key_mesto INTEGER NOT NULL,
    mesto VARCHAR(100) CHARACTER SET WIN1251 NOT NULL,
    CONSTRAINT pk_mesto PRIMARY KEY (key_mesto)
);

CREATE TABLE sposobnost (
    key_sposobnost INTEGER NOT NULL,
    sposobnost VARCHAR(100) CHARACTER SET WIN1251 NOT NULL,
    CONSTRAINT pk_sposobnost PRIMARY KEY (key_sposobnost)
);

CREATE TABLE vselennay (
    key_vselennay INTEGER NOT NULL,
    vselennay VARCHAR(100) CHARACTER SET WIN1251 NOT NULL,
    CONSTRAINT pk_vselennay PRIMARY KEY (key_vselennay)
);

CREATE TABLE alias (
    key_alias INTEGER NOT NULL,
    alias VARCHAR(100) CHARACTER SET WIN1251 NOT NULL,
    CONSTRAINT pk_alias PRIMARY KEY (key_alias)
);

/* Names may repeat: the program only warns about a duplicate and lets the user store it. */
CREATE TABLE hero (
    key_hero INTEGER NOT NULL,
    fio VARCHAR(100) CHARACTER SET WIN1251 NOT NULL,
    nic VARCHAR(100) CHARACTER SET WIN1251 NOT NULL,
    data_r DATE,
    key_mesto INTEGER,
    key_sposobnost INTEGER,
    key_vselennay INTEGER,
    data_p DATE,
    key_alias INTEGER,
    foto VARCHAR(255) CHARACTER SET WIN1251,
    prim VARCHAR(255) CHARACTER SET WIN1251,
    CONSTRAINT pk_hero PRIMARY KEY (key_hero),
    /* No cascades: deleting a reference still in use fails with the server's message. */
    CONSTRAINT fk_hero_mesto FOREIGN KEY (key_mesto) REFERENCES mesto (key_mesto),
    CONSTRAINT fk_hero_sposobnost FOREIGN KEY (key_sposobnost) REFERENCES sposobnost (key_sposobnost),
    CONSTRAINT fk_hero_vselennay FOREIGN KEY (key_vselennay) REFERENCES vselennay (key_vselennay),
    CONSTRAINT fk_hero_alias FOREIGN KEY (key_alias) REFERENCES alias (key_alias)
);

CREATE INDEX hero_nic ON hero (nic);

/* A search by name in any letter case, or by its beginning, asks the server through these: UPPER on
   both sides, STARTING WITH for a beginning. The program adds those missing to an older catalogue at
   start, where the user may. */
CREATE INDEX hero_fio_upper ON hero COMPUTED BY (UPPER(fio));
CREATE INDEX hero_nic_upper ON hero COMPUTED BY (UPPER(nic));
CREATE INDEX mesto_upper ON mesto COMPUTED BY (UPPER(mesto));
CREATE INDEX sposobnost_upper ON sposobnost COMPUTED BY (UPPER(sposobnost));
CREATE INDEX vselennay_upper ON vselennay COMPUTED BY (UPPER(vselennay));
CREATE INDEX alias_upper ON alias COMPUTED BY (UPPER(alias));

CREATE GENERATOR n_hero;
CREATE GENERATOR n_mesto;
CREATE GENERATOR n_sposobnost;
CREATE GENERATOR n_vselennay;
CREATE GENERATOR n_alias;

SET TERM ^ ;

/* Whole years from one date to another. A birthday on 29 February falls on 28 February in a
   common year, as DATEADD counts it. Null when a date is null. */
CREATE FUNCTION full_years (from_date DATE, on_date DATE) RETURNS INTEGER
AS
DECLARE VARIABLE years INTEGER;
BEGIN
    years = DATEDIFF(YEAR FROM from_date TO on_date);
    IF (DATEADD(years YEAR TO from_date) > on_date) THEN
        years = years - 1;
    RETURN years;
END^

/* A hero's age today by nickname; null when no hero has that nickname or its date of birth is
   unknown. Nicknames may repeat: the first hero entered counts. The parameter is as wide as a text
   can be, so a nickname longer than the column's matches no hero instead of failing. */
CREATE PROCEDURE age (nic VARCHAR(32765) CHARACTER SET WIN1251)
RETURNS (result INTEGER)
AS
DECLARE VARIABLE birth DATE;
BEGIN
    SELECT FIRST 1 h.data_r FROM hero h WHERE h.nic = :nic ORDER BY h.key_hero INTO :birth;
    result = full_years(birth, CURRENT_DATE);
END^

SET TERM ; ^

CREATE VIEW h_date (fio, nic, data_r, data_p) AS
SELECT fio, nic, data_r, data_p FROM hero;

/* Ages as of today: read again, it follows the calendar. */
CREATE VIEW hr_date (fio, nic, vozrast, let_v_komiksah) AS
SELECT fio, nic, full_years(data_r, CURRENT_DATE), full_years(data_p, CURRENT_DATE) FROM hero;

/* Who changed which record of the five tables, and when. Written by the triggers below only;
   TRIM there because CASE over literals pads the shorter ones to the longest. */
CREATE TABLE audit (
    key_audit INTEGER NOT NULL,
    vremya TIMESTAMP NOT NULL,
    polzovatel VARCHAR(63) CHARACTER SET WIN1251 NOT NULL,
    tablica VARCHAR(31) CHARACTER SET WIN1251 NOT NULL,
    key_zapisi INTEGER NOT NULL,
    deystvie VARCHAR(20) CHARACTER SET WIN1251 NOT NULL,
    CONSTRAINT pk_audit PRIMARY KEY (key_audit)
);

CREATE GENERATOR n_audit;

SET TERM ^ ;

CREATE TRIGGER hero_audit FOR hero AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    INSERT INTO audit VALUES (gen_id(n_audit, 1), CURRENT_TIMESTAMP, CURRENT_USER, 'hero',
        IIF(DELETING, OLD.key_hero, NEW.key_hero),
        TRIM(CASE WHEN INSERTING THEN 'Добавление' WHEN UPDATING THEN 'Изменение' ELSE 'Удаление' END));
END^

CREATE TRIGGER mesto_audit FOR mesto AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    INSERT INTO audit VALUES (gen_id(n_audit, 1), CURRENT_TIMESTAMP, CURRENT_USER, 'mesto',
        IIF(DELETING, OLD.key_mesto, NEW.key_mesto),
        TRIM(CASE WHEN INSERTING THEN 'Добавление' WHEN UPDATING THEN 'Изменение' ELSE 'Удаление' END));
END^

CREATE TRIGGER sposobnost_audit FOR sposobnost AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    INSERT INTO audit VALUES (gen_id(n_audit, 1), CURRENT_TIMESTAMP, CURRENT_USER, 'sposobnost',
        IIF(DELETING, OLD.key_sposobnost, NEW.key_sposobnost),
        TRIM(CASE WHEN INSERTING THEN 'Добавление' WHEN UPDATING THEN 'Изменение' ELSE 'Удаление' END));
END^

CREATE TRIGGER vselennay_audit FOR vselennay AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    INSERT INTO audit VALUES (gen_id(n_audit, 1), CURRENT_TIMESTAMP, CURRENT_USER, 'vselennay',
        IIF(DELETING, OLD.key_vselennay, NEW.key_vselennay),
        TRIM(CASE WHEN INSERTING THEN 'Добавление' WHEN UPDATING THEN 'Изменение' ELSE 'Удаление' END));
END^

CREATE TRIGGER alias_audit FOR alias AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    INSERT INTO audit VALUES (gen_id(n_audit, 1), CURRENT_TIMESTAMP, CURRENT_USER, 'alias',
        IIF(DELETING, OLD.key_alias, NEW.key_alias),
        TRIM(CASE WHEN INSERTING THEN 'Добавление' WHEN UPDATING THEN 'Изменение' ELSE 'Удаление' END));
END^

SET TERM ; ^

/* Rights on a server. CATALOGUE_READER reads the catalogue, its views and the audit trail and asks
   for ages; CATALOGUE_EDITOR may also add, change and delete rows of the five tables. The audit trail
   is written by its triggers only, with their own rights, and names CURRENT_USER, the user who
   logged in whatever role is used. Give users a role with, for instance,
     GRANT CATALOGUE_EDITOR TO IVANOV;
   and name the role in the program's configuration (Role=CATALOGUE_EDITOR). */
CREATE ROLE catalogue_reader;
CREATE ROLE catalogue_editor;

GRANT SELECT ON hero TO ROLE catalogue_reader;
GRANT SELECT ON mesto TO ROLE catalogue_reader;
GRANT SELECT ON sposobnost TO ROLE catalogue_reader;
GRANT SELECT ON vselennay TO ROLE catalogue_reader;
GRANT SELECT ON alias TO ROLE catalogue_reader;
GRANT SELECT ON h_date TO ROLE catalogue_reader;
GRANT SELECT ON hr_date TO ROLE catalogue_reader;
GRANT SELECT ON audit TO ROLE catalogue_reader;
GRANT EXECUTE ON PROCEDURE age TO ROLE catalogue_reader;

GRANT SELECT, INSERT, UPDATE, DELETE ON hero TO ROLE catalogue_editor;
GRANT SELECT, INSERT, UPDATE, DELETE ON mesto TO ROLE catalogue_editor;
GRANT SELECT, INSERT, UPDATE, DELETE ON sposobnost TO ROLE catalogue_editor;
GRANT SELECT, INSERT, UPDATE, DELETE ON vselennay TO ROLE catalogue_editor;
GRANT SELECT, INSERT, UPDATE, DELETE ON alias TO ROLE catalogue_editor;
GRANT USAGE ON GENERATOR n_hero TO ROLE catalogue_editor;
GRANT USAGE ON GENERATOR n_mesto TO ROLE catalogue_editor;
GRANT USAGE ON GENERATOR n_sposobnost TO ROLE catalogue_editor;
GRANT USAGE ON GENERATOR n_vselennay TO ROLE catalogue_editor;
GRANT USAGE ON GENERATOR n_alias TO ROLE catalogue_editor;
GRANT SELECT ON h_date TO ROLE catalogue_editor;
GRANT SELECT ON hr_date TO ROLE catalogue_editor;
GRANT SELECT ON audit TO ROLE catalogue_editor;
GRANT EXECUTE ON PROCEDURE age TO ROLE catalogue_editor;

GRANT INSERT ON audit TO TRIGGER hero_audit;
GRANT INSERT ON audit TO TRIGGER mesto_audit;
GRANT INSERT ON audit TO TRIGGER sposobnost_audit;
GRANT INSERT ON audit TO TRIGGER vselennay_audit;
GRANT INSERT ON audit TO TRIGGER alias_audit;
GRANT USAGE ON GENERATOR n_audit TO TRIGGER hero_audit;
GRANT USAGE ON GENERATOR n_audit TO TRIGGER mesto_audit;
GRANT USAGE ON GENERATOR n_audit TO TRIGGER sposobnost_audit;
GRANT USAGE ON GENERATOR n_audit TO TRIGGER vselennay_audit;
GRANT USAGE ON GENERATOR n_audit TO TRIGGER alias_audit;
GRANT SELECT ON hero TO PROCEDURE age;
GRANT EXECUTE ON FUNCTION full_years TO PROCEDURE age;
GRANT SELECT ON hero TO VIEW h_date;
GRANT SELECT ON hero TO VIEW hr_date;
GRANT EXECUTE ON FUNCTION full_years TO VIEW hr_date;
