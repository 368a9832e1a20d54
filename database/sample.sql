/* The sample catalogue delivered with the program.

   The file is UTF-8; run it after schema.sql:
     isql-fb -q -user SYSDBA -ch UTF8 -i sample.sql /path/to/catalogue.fdb

   Keys come from the generators, so rows added later with gen_id follow on. Photo and notes
   hold bare file names here; the program installs the files next to the database and replaces
   the names with full paths. A few heroes have no photo or notes, or an unknown reference. */

INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Готем');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Криптон');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Нью-Йорк');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Асгард');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Темискира');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Централ-Сити');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Атлантида');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Стар-Сити');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Ваканда');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Сталинград');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Санкт-Петербург');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Детройт');
INSERT INTO mesto VALUES (gen_id(n_mesto, 1), 'Смолвиль');

INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Боевые искусства');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Сверхсила');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Власть над громом');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Паучье чутьё');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Гениальный ум');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Сверхскорость');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Власть над морем');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Меткая стрельба');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Регенерация');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Телепатия');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Управление погодой');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Дедукция');
INSERT INTO sposobnost VALUES (gen_id(n_sposobnost, 1), 'Невидимость');

INSERT INTO vselennay VALUES (gen_id(n_vselennay, 1), 'Вселенная DC');
INSERT INTO vselennay VALUES (gen_id(n_vselennay, 1), 'Вселенная Marvel');
INSERT INTO vselennay VALUES (gen_id(n_vselennay, 1), 'Вселенная Bubble');
INSERT INTO vselennay VALUES (gen_id(n_vselennay, 1), 'Вселенная Image');
INSERT INTO vselennay VALUES (gen_id(n_vselennay, 1), 'Вселенная Dark Horse');

INSERT INTO alias VALUES (gen_id(n_alias, 1), 'Лига справедливости');
INSERT INTO alias VALUES (gen_id(n_alias, 1), 'Мстители');
INSERT INTO alias VALUES (gen_id(n_alias, 1), 'Люди Икс');
INSERT INTO alias VALUES (gen_id(n_alias, 1), 'Юные титаны');
INSERT INTO alias VALUES (gen_id(n_alias, 1), 'Хищные птицы');
INSERT INTO alias VALUES (gen_id(n_alias, 1), 'Фантастическая четвёрка');

/* References are looked up by name, so each row reads as the catalogue card it is. */
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Уэйн Брюс', 'Бэтмен', '19.02.1972',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Готем'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Боевые искусства'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '30.03.1939',
    (SELECT key_alias FROM alias WHERE alias = 'Лига справедливости'), 'batman.bmp', 'batman.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Кент Кларк', 'Супермен', '18.06.1977',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Криптон'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Сверхсила'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '18.04.1938',
    (SELECT key_alias FROM alias WHERE alias = 'Лига справедливости'), 'superman.bmp', 'superman.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Одинсон Тор', 'Tor', '21.12.1975',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Асгард'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Власть над громом'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.08.1962',
    (SELECT key_alias FROM alias WHERE alias = 'Мстители'), 'tor.bmp', 'tor.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Паркер Питер', 'Человек-паук', '10.08.2001',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Нью-Йорк'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Паучье чутьё'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '10.08.1962',
    (SELECT key_alias FROM alias WHERE alias = 'Мстители'), 'spiderman.bmp', 'spiderman.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Принс Диана', 'Чудо-женщина', '22.03.1981',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Темискира'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Сверхсила'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '21.10.1941',
    (SELECT key_alias FROM alias WHERE alias = 'Лига справедливости'), 'wonderwoman.bmp', 'wonderwoman.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Старк Тони', 'Железный человек', '29.05.1970',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Нью-Йорк'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Гениальный ум'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.03.1963',
    (SELECT key_alias FROM alias WHERE alias = 'Мстители'), 'ironman.bmp', 'ironman.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Гордон Барбара', 'Бэтгёрл', '04.06.1990',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Готем'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Боевые искусства'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '01.01.1967',
    (SELECT key_alias FROM alias WHERE alias = 'Хищные птицы'), 'batgirl.bmp', 'batgirl.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Роджерс Стив', 'Капитан Америка', '04.07.1918',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Нью-Йорк'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Сверхсила'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '20.12.1940',
    (SELECT key_alias FROM alias WHERE alias = 'Мстители'), 'captainamerica.bmp', 'captainamerica.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Аллен Барри', 'Флэш', '14.03.1992',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Централ-Сити'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Сверхскорость'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '01.10.1956',
    (SELECT key_alias FROM alias WHERE alias = 'Лига справедливости'), 'flash.bmp', 'flash.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Грейсон Дик', 'Найтвинг', '20.03.1988',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Готем'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Боевые искусства'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '01.04.1940',
    (SELECT key_alias FROM alias WHERE alias = 'Юные титаны'), 'nightwing.bmp', 'nightwing.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Карри Артур', 'Аквамен', '29.01.1986',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Атлантида'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Власть над морем'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '01.11.1941',
    (SELECT key_alias FROM alias WHERE alias = 'Лига справедливости'), 'aquaman.bmp', 'aquaman.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Кайл Селина', 'Женщина-кошка', '29.02.1984',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Готем'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Боевые искусства'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '01.04.1940',
    NULL, 'catwoman.bmp', 'catwoman.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Куин Оливер', 'Зелёная стрела', '16.05.1985',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Стар-Сити'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Меткая стрельба'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная DC'), '01.11.1941',
    (SELECT key_alias FROM alias WHERE alias = 'Лига справедливости'), 'greenarrow.bmp', 'greenarrow.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Беннер Брюс', 'Халк', '18.12.1969',
    NULL,
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Сверхсила'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.05.1962',
    (SELECT key_alias FROM alias WHERE alias = 'Мстители'), 'hulk.bmp', 'hulk.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Удаку Тчалла', 'Чёрная пантера', '02.11.1977',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Ваканда'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Боевые искусства'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.07.1966',
    (SELECT key_alias FROM alias WHERE alias = 'Мстители'), 'blackpanther.bmp', 'blackpanther.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Романова Наталья', 'Чёрная вдова', '22.11.1984',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Сталинград'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Боевые искусства'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.04.1964',
    (SELECT key_alias FROM alias WHERE alias = 'Мстители'), 'blackwidow.bmp', 'blackwidow.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Хоулетт Джеймс', 'Росомаха', NULL,
    NULL,
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Регенерация'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.10.1974',
    (SELECT key_alias FROM alias WHERE alias = 'Люди Икс'), 'wolverine.bmp', 'wolverine.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Ксавьер Чарльз', 'Профессор Икс', '14.07.1932',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Нью-Йорк'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Телепатия'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.09.1963',
    (SELECT key_alias FROM alias WHERE alias = 'Люди Икс'), 'professorx.bmp', 'professorx.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Манро Ороро', 'Шторм', '24.10.1980',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Нью-Йорк'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Управление погодой'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.05.1975',
    (SELECT key_alias FROM alias WHERE alias = 'Люди Икс'), 'storm.bmp', NULL);
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Гром Игорь', 'Майор Гром', '16.08.1984',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Санкт-Петербург'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Дедукция'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Bubble'), '01.05.2012',
    NULL, 'majorgrom.bmp', 'majorgrom.rtf');
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Симмонс Альберт', 'Спаун', '10.04.1962',
    (SELECT key_mesto FROM mesto WHERE mesto = 'Детройт'),
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Регенерация'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Image'), '01.05.1992',
    NULL, NULL, NULL);
INSERT INTO hero VALUES (gen_id(n_hero, 1), 'Уилсон Уэйд', 'Дэдпул', NULL,
    NULL,
    (SELECT key_sposobnost FROM sposobnost WHERE sposobnost = 'Регенерация'),
    (SELECT key_vselennay FROM vselennay WHERE vselennay = 'Вселенная Marvel'), '01.02.1991',
    NULL, NULL, NULL);

COMMIT;
