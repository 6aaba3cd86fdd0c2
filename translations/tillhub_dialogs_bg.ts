<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG" sourcelanguage="en_US">
<context>
    <name>HubDialogs</name>
    <message>
        <source>Stop the server first !</source>
        <translation>Първо спрете сървъра !</translation>
    </message>
</context>
<context>
    <name>till::hub::gui::TfmLanguage</name>
    <message>
        <source>Bulgarian</source>
        <translation>Български</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>Чешки</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>Датски</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Немски</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Гръцки</translation>
    </message>
    <message>
        <source>English (United States)</source>
        <translation>Английски (САЩ)</translation>
    </message>
    <message>
        <source>English (United Kingdom)</source>
        <translation>Английски (Обединено кралство)</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Испански</translation>
    </message>
    <message>
        <source>Estonian</source>
        <translation>Естонски</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>Фински</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Френски</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>Хърватски</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>Унгарски</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Италиански</translation>
    </message>
    <message>
        <source>Lithuanian</source>
        <translation>Литовски</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>Латвийски</translation>
    </message>
    <message>
        <source>Macedonian</source>
        <translation>Македонски</translation>
    </message>
    <message>
        <source>Mongolian</source>
        <translation>Монголски</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>Нидерландски</translation>
    </message>
    <message>
        <source>Norwegian</source>
        <translation>Норвежки</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Полски</translation>
    </message>
    <message>
        <source>Portuguese (Brazil)</source>
        <translation>Португалски (Бразилия)</translation>
    </message>
    <message>
        <source>Portuguese (Portugal)</source>
        <translation>Португалски (Португалия)</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>Румънски</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Руски</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>Словашки</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>Словенски</translation>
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
        <source>Swedish</source>
        <translation>Шведски</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Турски</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Украински</translation>
    </message>
    <message>
        <source>Language Selection</source>
        <translation>Избор на език</translation>
    </message>
    <message>
        <source>Active Language</source>
        <translation>Активен език</translation>
    </message>
    <message>
        <source>No Active Language</source>
        <translation>Няма активен език</translation>
    </message>
    <message>
        <source>Active Language: %1</source>
        <translation>Активен език: %1</translation>
    </message>
    <message>
        <source>Selected Language</source>
        <translation>Избран език</translation>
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
        <source>Language changed.<byte value="xd"/>
The program needs restart for chages to take effect.<byte value="xd"/>
Close program now?</source>
        <translation>Езикът е сменен.<byte value="xd"/>
Програмата трябва да се рестартира, за да влязат промените в сила.<byte value="xd"/>
Да се затвори ли програмата сега?</translation>
    </message>
    <message>
        <source>%1<byte value="xd"/>
not found</source>
        <translation>%1<byte value="xd"/>
не е намерен</translation>
    </message>
    <message>
        <source>Unable to open created Reg Key</source>
        <translation>Настройката на потребителя не може да бъде записана</translation>
    </message>
    <message>
        <source>%1<byte value="xd"/>
is not a resource file</source>
        <translation>%1<byte value="xd"/>
не е езиков файл</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ГРЕШКА</translation>
    </message>
    <message>
        <source>Are sure you want to change language?</source>
        <translation>Сигурни ли сте, че искате да смените езика?</translation>
    </message>
</context>
<context>
    <name>till::hub::gui::TfmSearch</name>
    <message>
        <source>Testing for ECR %1 at speed %2 ... %3</source>
        <translation>Проверка за ЕКА %1 при скорост %2 ... %3</translation>
    </message>
    <message>
        <source>Exception !</source>
        <translation>Изключение !</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Няма</translation>
    </message>
    <message>
        <source>Search for ECRs on %1</source>
        <translation>Търсене на ЕКА на %1</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметри</translation>
    </message>
    <message>
        <source>From ECR:</source>
        <translation>От ЕКА:</translation>
    </message>
    <message>
        <source>To ECR:</source>
        <translation>До ЕКА:</translation>
    </message>
    <message>
        <source>Speeds:</source>
        <translation>Скорости:</translation>
    </message>
    <message>
        <source>Start search</source>
        <translation>&amp;Начало на търсенето</translation>
    </message>
    <message>
        <source>Stop search</source>
        <translation>&amp;Спиране на търсенето</translation>
    </message>
    <message>
        <source>Discovered ECRs</source>
        <translation>Открити ЕКА</translation>
    </message>
    <message>
        <source>ECR</source>
        <translation>ЕКА</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Скорост</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Ser.Num.</source>
        <translation>Сер.ном.</translation>
    </message>
    <message>
        <source>Actions:</source>
        <translation>Действия:</translation>
    </message>
    <message>
        <source>Please, enter valid value for &quot;From ECR&quot; !</source>
        <translation>Моля, въведете валидна стойност за &quot;От ЕКА&quot; !</translation>
    </message>
    <message>
        <source>Please, enter valid value for &quot;To ECR&quot; !</source>
        <translation>Моля, въведете валидна стойност за &quot;До ЕКА&quot; !</translation>
    </message>
    <message>
        <source>From ECR &gt; To Ecr !</source>
        <translation>От ЕКА &gt; До ЕКА !</translation>
    </message>
    <message>
        <source>There is not marked speeds for test !</source>
        <translation>Няма отбелязани скорости за проверка !</translation>
    </message>
</context>
<context>
    <name>till::hub::gui::TfmSettings</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Server Ports</source>
        <translation>Портове на сървъра</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Отместване:</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Отместване</translation>
    </message>
    <message>
        <source>Old fiscal print mode</source>
        <translation>&amp;Стар режим на фискален печат</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source> Available code tables </source>
        <translation> Налични кодови таблици </translation>
    </message>
    <message>
        <source>Code Table</source>
        <translation>Кодова таблица</translation>
    </message>
    <message>
        <source>Realtime</source>
        <translation>&amp;Реално време</translation>
    </message>
    <message>
        <source>High</source>
        <translation>&amp;Висок</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>&amp;Нормален</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Н&amp;исък</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Приоритет</translation>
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
        <source>Current code table: %1</source>
        <translation>Текуща кодова таблица: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; не е валидно цяло число</translation>
    </message>
    <message>
        <source>Port name %1 is longer than %2 characters!</source>
        <translation>Името на порта %1 е по-дълго от %2 знака!</translation>
    </message>
    <message>
        <source>No serial port selected!</source>
        <translation>Не е избран сериен порт!</translation>
    </message>
    <message>
        <source>No speed selected!</source>
        <translation>Не е избрана скорост!</translation>
    </message>
    <message>
        <source>IP Port must be between 1 and 65535!</source>
        <translation>IP портът трябва да е между 1 и 65535!</translation>
    </message>
</context>
<context>
    <name>till::hub::gui::TfmTest</name>
    <message>
        <source>Test line</source>
        <translation>Проверка на линията</translation>
    </message>
    <message>
        <source>port: %1  speed: %2</source>
        <translation>порт: %1  скорост: %2</translation>
    </message>
    <message>
        <source>ECR logical number:</source>
        <translation>Логически номер на ЕКА:</translation>
    </message>
    <message>
        <source>Sended blocks:</source>
        <translation>Изпратени блокове:</translation>
    </message>
    <message>
        <source>Received blocks:</source>
        <translation>Получени блокове:</translation>
    </message>
    <message>
        <source>CRC errors:</source>
        <translation>CRC грешки:</translation>
    </message>
    <message>
        <source>Byte timeout errors:</source>
        <translation>Изтекло време за байт:</translation>
    </message>
    <message>
        <source>Timeout errors:</source>
        <translation>Изтекло време за отговор:</translation>
    </message>
    <message>
        <source>&amp;Start test</source>
        <translation>&amp;Начало на проверката</translation>
    </message>
    <message>
        <source>&amp;Stop test</source>
        <translation>&amp;Спиране на проверката</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Затваряне</translation>
    </message>
    <message>
        <source>Please, enter valid value for &quot;ECR&quot; !</source>
        <translation>Моля, въведете валидна стойност за &quot;ЕКА&quot; !</translation>
    </message>
</context>
<context>
    <name>till::hub::gui::TfrmPorts</name>
    <message>
        <source> COM Settings </source>
        <translation> Настройки на COM порта </translation>
    </message>
    <message>
        <source>ComPort:</source>
        <translation>COM порт:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Скорост:</translation>
    </message>
    <message>
        <source> Socket Settings </source>
        <translation> Настройки на сокета </translation>
    </message>
    <message>
        <source>IP Port:</source>
        <translation>IP порт:</translation>
    </message>
</context>
<context>
    <name>HubErrors</name>
    <message>
        <source>Bind error: %s</source>
        <translation>Грешка при свързване към адреса: %s</translation>
    </message>
    <message>
        <source>Cannot use the settings file %s</source>
        <translation>Файлът с настройки %s не може да се използва</translation>
    </message>
    <message>
        <source>Communication object not assigned</source>
        <translation>Не е зададен комуникационен обект</translation>
    </message>
    <message>
        <source>Listen error: %s</source>
        <translation>Грешка при слушане: %s</translation>
    </message>
    <message>
        <source>Port %s already taken!</source>
        <translation>Портът %s вече е зает!</translation>
    </message>
    <message>
        <source>Port not open %s!</source>
        <translation>Портът не е отворен %s!</translation>
    </message>
    <message>
        <source>Socket error: %s</source>
        <translation>Грешка на сокета: %s</translation>
    </message>
    <message>
        <source>Unable to configure port %s!</source>
        <translation>Портът %s не може да се настрои!</translation>
    </message>
    <message>
        <source>Unable to open port %s!</source>
        <translation>Портът %s не може да се отвори!</translation>
    </message>
</context>
</TS>
