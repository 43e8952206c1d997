-- An annotation database as the first version of its schema made it: the
-- annotation table alone, user_version 1.
CREATE TABLE annotation (
 book TEXT NOT NULL,
 chapter INTEGER NOT NULL CHECK (chapter >= 1),
 verse INTEGER NOT NULL CHECK (verse >= 1),
 kind TEXT NOT NULL CHECK (kind IN ('highlight', 'note', 'bookmark')),
 colour TEXT NOT NULL DEFAULT '',
 text TEXT NOT NULL DEFAULT '',
 created INTEGER NOT NULL,
 changed INTEGER NOT NULL,
 PRIMARY KEY (book, chapter, verse, kind)
) WITHOUT ROWID;
INSERT INTO annotation VALUES ('JOS', 1, 8, 'highlight', 'amarelo', '', 1700000000000, 1700000000000);
INSERT INTO annotation VALUES ('JOS', 1, 9, 'note', '', 'Nota de teste, com acentos: ação', 1700000001000, 1700000002000);
INSERT INTO annotation VALUES ('JOS', 24, 15, 'bookmark', '', 'Casa', 1700000003000, 1700000003000);
PRAGMA user_version = 1;
