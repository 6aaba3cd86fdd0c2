<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG" sourcelanguage="en_US">
<context>
    <name>TfmMain</name>
    <message>
        <source>&amp;Access</source>
        <translation>&amp;Достъп</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>&amp;Search for ECRs</source>
        <translation>&amp;Търсене на касови апарати</translation>
    </message>
    <message>
        <source>&amp;Test line</source>
        <translation>Тест на &amp;линията</translation>
    </message>
    <message>
        <source>La&amp;nguage</source>
        <translation>&amp;Език</translation>
    </message>
    <message>
        <source>S&amp;tatus</source>
        <translation>&amp;Състояние</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Помощ</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>Ст&amp;артиране</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>Сп&amp;иране</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>И&amp;зход</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Работи</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Спрян</translation>
    </message>
    <message>
        <source>Serial port lost</source>
        <translation>Серийният порт е изгубен</translation>
    </message>
</context>
<context>
    <name>till::hub::gui::TfmPassword</name>
    <message>
        <source>Enter administrator password:</source>
        <translation>Въведете паролата на администратора:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>&amp;Отказ</translation>
    </message>
    <message>
        <source>Incorrect Password</source>
        <translation>Грешна парола</translation>
    </message>
</context>
<context>
    <name>till::hub::gui::TfmAccess</name>
    <message>
        <source>Access setup</source>
        <translation>Настройка на достъпа</translation>
    </message>
    <message>
        <source>Server Password:</source>
        <translation>Парола на сървъра:</translation>
    </message>
    <message>
        <source>Verification:</source>
        <translation>Потвърждение:</translation>
    </message>
    <message>
        <source>SET Password:</source>
        <translation>Парола на SET:</translation>
    </message>
    <message>
        <source>SET No:</source>
        <translation>SET №:</translation>
    </message>
    <message>
        <source>Apply SET password</source>
        <translation>&amp;Задай паролата на SET</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>&amp;Отказ</translation>
    </message>
    <message>
        <source>Bad verification!</source>
        <translation>Грешно потвърждение!</translation>
    </message>
</context>
<context>
    <name>TfmEcrSrvStatus</name>
    <message>
        <source>Serial port</source>
        <translation>Сериен порт</translation>
    </message>
    <message>
        <source>Start failed</source>
        <translation>Неуспешен старт</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Скорост</translation>
    </message>
    <message>
        <source>IP Port</source>
        <translation>IP порт</translation>
    </message>
    <message>
        <source>Code table</source>
        <translation>Кодова таблица</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Приоритет</translation>
    </message>
    <message>
        <source>Server STOPPED</source>
        <translation>Сървърът е СПРЯН</translation>
    </message>
    <message>
        <source>Old FP</source>
        <translation>Стар ФП</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Нормален</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Нисък</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Висок</translation>
    </message>
    <message>
        <source>Realtime</source>
        <translation>Реално време</translation>
    </message>
    <message>
        <source>Log No</source>
        <translation>Лог. №</translation>
    </message>
    <message>
        <source>Ser No</source>
        <translation>Сер. №</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>SET:ID</source>
        <translation>SET:ID</translation>
    </message>
    <message>
        <source>Served ECRs</source>
        <translation>Обслужвани касови апарати</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Състояние</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддръжка</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Български</translation>
    </message>
    <message>
        <source>Lithuanian</source>
        <translation>Литовски</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Полски</translation>
    </message>
    <message>
        <source>Macedonian</source>
        <translation>Македонски</translation>
    </message>
    <message>
        <source>Serbian (Cyrillic)</source>
        <translation>Сръбски (кирилица)</translation>
    </message>
    <message>
        <source>Serbian (Latin)</source>
        <translation>Сръбски (латиница)</translation>
    </message>
    <message>
        <source>Estonian</source>
        <translation>Естонски</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>Шведски</translation>
    </message>
    <message>
        <source>Mongolian</source>
        <translation>Монголски</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>Чешки</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>Словашки</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>Румънски</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Гръцки</translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation>Турция</translation>
    </message>
    <message>
        <source>Latvia</source>
        <translation>Латвия</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Украински</translation>
    </message>
</context>
<context>
    <name>till::hub::gui::TfmTrayWindow</name>
    <message>
        <source>&amp;Menu</source>
        <translation>&amp;Меню</translation>
    </message>
</context>
<context>
    <name>QtMessageBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Да</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Не</translation>
    </message>
</context>
</TS>
