<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG" sourcelanguage="en_US">
<context>
    <name>Tillprog</name>
    <message>
        <source>About...</source>
        <translation>Относно...</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Разрешена</translation>
    </message>
    <message>
        <source>Are you sure you want to change ECR model ?</source>
        <translation>Сигурни ли сте, че искате да смените модела на ЕКА ?</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Баркод</translation>
    </message>
    <message>
        <source>Barcode mask</source>
        <translation>Маска за баркод</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Clear selected items</source>
        <translation>Изчисти избраните артикули</translation>
    </message>
    <message>
        <source>Cliche</source>
        <translation>Клише</translation>
    </message>
    <message>
        <source>Compare with snapshot...</source>
        <translation>Сравни с моментна снимка...</translation>
    </message>
    <message>
        <source>Compared with %1:</source>
        <translation>Сравнено с %1:</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Конфигурация</translation>
    </message>
    <message>
        <source>Configuration </source>
        <translation>Конфигурация </translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копирай</translation>
    </message>
    <message>
        <source>Create CMD file</source>
        <translation>Създай CMD файл</translation>
    </message>
    <message>
        <source>Create a file for reading all the lines</source>
        <translation>Създай файл за четене на всички редове</translation>
    </message>
    <message>
        <source>Create a file for reading the ECR registers</source>
        <translation>Създай файл за четене на регистрите на ЕКА</translation>
    </message>
    <message>
        <source>Create a file for reading the cliche from ECR</source>
        <translation>Създай файл за четене на клишето от ЕКА</translation>
    </message>
    <message>
        <source>Create a file for reading the configuration from ECR</source>
        <translation>Създай файл за четене на конфигурацията от ЕКА</translation>
    </message>
    <message>
        <source>Create a file for reading the departments from ECR</source>
        <translation>Създай файл за четене на департаментите от ЕКА</translation>
    </message>
    <message>
        <source>Create a file for reading the discounts from ECR</source>
        <translation>Създай файл за четене на отстъпките от ЕКА</translation>
    </message>
    <message>
        <source>Create a file for reading the operator registers from ECR</source>
        <translation>Създай файл за четене на регистрите на операторите от ЕКА</translation>
    </message>
    <message>
        <source>Create a file for reading the operators</source>
        <translation>Създай файл за четене на операторите</translation>
    </message>
    <message>
        <source>Create a file for reading the selected items</source>
        <translation>Създай файл за четене на избраните артикули</translation>
    </message>
    <message>
        <source>Create a file for writing all the lines</source>
        <translation>Създай файл за запис на всички редове</translation>
    </message>
    <message>
        <source>Create a file for writing the cliche into ECR</source>
        <translation>Създай файл за запис на клишето в ЕКА</translation>
    </message>
    <message>
        <source>Create a file for writing the configuration into ECR</source>
        <translation>Създай файл за запис на конфигурацията в ЕКА</translation>
    </message>
    <message>
        <source>Create a file for writing the departments into ECR</source>
        <translation>Създай файл за запис на департаментите в ЕКА</translation>
    </message>
    <message>
        <source>Create a file for writing the discounts into ECR</source>
        <translation>Създай файл за запис на отстъпките в ЕКА</translation>
    </message>
    <message>
        <source>Create a file for writing the logo</source>
        <translation>Създай файл за запис на логото</translation>
    </message>
    <message>
        <source>Create a file for writing the operators</source>
        <translation>Създай файл за запис на операторите</translation>
    </message>
    <message>
        <source>Create a file for writing the selected lines</source>
        <translation>Създай файл за запис на избраните редове</translation>
    </message>
    <message>
        <source>Create programming CMD file</source>
        <translation>Създай CMD файл за програмиране</translation>
    </message>
    <message>
        <source>Create report CMD file</source>
        <translation>Създай CMD файл за отчети</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Delete all lines</source>
        <translation>Изтрий всички редове</translation>
    </message>
    <message>
        <source>Delete current item</source>
        <translation>Изтрий текущия артикул</translation>
    </message>
    <message>
        <source>Delete selected lines</source>
        <translation>Изтрий избраните редове</translation>
    </message>
    <message>
        <source>Department</source>
        <translation>Департамент</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Департаменти</translation>
    </message>
    <message>
        <source>Departments report</source>
        <translation>Отчет по департаменти</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Discounts</source>
        <translation>Отстъпки</translation>
    </message>
    <message>
        <source>Download RSP file</source>
        <translation>Изтегли RSP файл</translation>
    </message>
    <message>
        <source>ECR</source>
        <translation>ЕКА</translation>
    </message>
    <message>
        <source>ECR Log. No.</source>
        <translation>Лог. № на ЕКА</translation>
    </message>
    <message>
        <source>ECR Server</source>
        <translation>ЕКА сървър</translation>
    </message>
    <message>
        <source>ECR model</source>
        <translation>Модел ЕКА</translation>
    </message>
    <message>
        <source>ECR registers</source>
        <translation>Регистри на ЕКА</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Изход</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>FTP settings...</source>
        <translation>Настройки на FTP...</translation>
    </message>
    <message>
        <source>FTP/SD card</source>
        <translation>FTP/SD карта</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>Търси...</translation>
    </message>
    <message>
        <source>Get items report from ECR</source>
        <translation>Вземи отчета по артикули от ЕКА</translation>
    </message>
    <message>
        <source>Go to line number</source>
        <translation>Към ред номер</translation>
    </message>
    <message>
        <source>Go to next valid item</source>
        <translation>Към следващия валиден артикул</translation>
    </message>
    <message>
        <source>Go to previous valid item</source>
        <translation>Към предишния валиден артикул</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Група</translation>
    </message>
    <message>
        <source>Groups report</source>
        <translation>Отчет по групи</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Помощ</translation>
    </message>
    <message>
        <source>Import from SD card</source>
        <translation>Внос от SD карта</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Артикули</translation>
    </message>
    <message>
        <source>Items Report</source>
        <translation>Отчет по артикули</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Ред</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Зареди</translation>
    </message>
    <message>
        <source>Load CMD file</source>
        <translation>Зареди CMD файл</translation>
    </message>
    <message>
        <source>Load date and time from PC</source>
        <translation>Вземи датата и часа от компютъра</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>Зареди от файл</translation>
    </message>
    <message>
        <source>Load logo from file</source>
        <translation>Зареди лого от файл</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Лого</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Име</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Нов</translation>
    </message>
    <message>
        <source>No logo loaded: &quot;Load logo from file&quot; takes a black-and-white picture of 384 x 64 dots.</source>
        <translation>Няма заредено лого: „Зареди лого от файл“ взема черно-бяла картина от 384 x 64 точки.</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Номер</translation>
    </message>
    <message>
        <source>Operator registers</source>
        <translation>Регистри на операторите</translation>
    </message>
    <message>
        <source>Operators</source>
        <translation>Оператори</translation>
    </message>
    <message>
        <source>PLU code</source>
        <translation>PLU код</translation>
    </message>
    <message>
        <source>Parameters for work with alternative currency</source>
        <translation>Параметри за работа с алтернативна валута</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Парола</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Постави</translation>
    </message>
    <message>
        <source>Payments</source>
        <translation>Плащания</translation>
    </message>
    <message>
        <source>Plu</source>
        <translation>PLU</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Цена</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Напредък</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>Количество</translation>
    </message>
    <message>
        <source>Read ECR registers</source>
        <translation>Прочети регистрите на ЕКА</translation>
    </message>
    <message>
        <source>Read all lines</source>
        <translation>Прочети всички редове</translation>
    </message>
    <message>
        <source>Read barcode mask from ECR</source>
        <translation>Прочети маската за баркод от ЕКА</translation>
    </message>
    <message>
        <source>Read cliche from ECR</source>
        <translation>Прочети клишето от ЕКА</translation>
    </message>
    <message>
        <source>Read configuration from ECR</source>
        <translation>Прочети конфигурацията от ЕКА</translation>
    </message>
    <message>
        <source>Read current item</source>
        <translation>Прочети текущия артикул</translation>
    </message>
    <message>
        <source>Read date and time from ECR</source>
        <translation>Прочети датата и часа от ЕКА</translation>
    </message>
    <message>
        <source>Read departments from ECR</source>
        <translation>Прочети департаментите от ЕКА</translation>
    </message>
    <message>
        <source>Read departments report</source>
        <translation>Прочети отчета по департаменти</translation>
    </message>
    <message>
        <source>Read from ECR</source>
        <translation>Прочети от ЕКА</translation>
    </message>
    <message>
        <source>Read groups report</source>
        <translation>Прочети отчета по групи</translation>
    </message>
    <message>
        <source>Read operator registers from ECR</source>
        <translation>Прочети регистрите на операторите от ЕКА</translation>
    </message>
    <message>
        <source>Read operators</source>
        <translation>Прочети операторите</translation>
    </message>
    <message>
        <source>Read payments from ECR</source>
        <translation>Прочети плащанията от ЕКА</translation>
    </message>
    <message>
        <source>Read receipt format from ECR</source>
        <translation>Прочети формата на бона от ЕКА</translation>
    </message>
    <message>
        <source>Read selected items</source>
        <translation>Прочети избраните артикули</translation>
    </message>
    <message>
        <source>Read stands report</source>
        <translation>Прочети отчета по щандове</translation>
    </message>
    <message>
        <source>Reading ALL items from ECR will destroy existing item lines!&#xd;&#xa;Are you sure ?</source>
        <translation>Четенето на ВСИЧКИ артикули от ЕКА ще унищожи съществуващите редове!&#xd;&#xa;Сигурни ли сте ?</translation>
    </message>
    <message>
        <source>Reading operators from ECR will destroy all existing operators!&#xd;&#xa;Are you sure ?</source>
        <translation>Четенето на операторите от ЕКА ще унищожи всички съществуващи оператори!&#xd;&#xa;Сигурни ли сте ?</translation>
    </message>
    <message>
        <source>Receipt format</source>
        <translation>Формат на бона</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Ред</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Запиши</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Запиши като...</translation>
    </message>
    <message>
        <source>Set count lines</source>
        <translation>Задай броя на редовете</translation>
    </message>
    <message>
        <source>Set date and time</source>
        <translation>Дата и час</translation>
    </message>
    <message>
        <source>Snapshot in %1</source>
        <translation>Моментна снимка в %1</translation>
    </message>
    <message>
        <source>Snapshot of this ECR...</source>
        <translation>Моментна снимка на този ЕКА...</translation>
    </message>
    <message>
        <source>Stand</source>
        <translation>Щанд</translation>
    </message>
    <message>
        <source>Stands report</source>
        <translation>Отчет по щандове</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Състояние:</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Час</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Сума</translation>
    </message>
    <message>
        <source>Type price</source>
        <translation>Вид цена</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отмени</translation>
    </message>
    <message>
        <source>VAT</source>
        <translation>ДДС</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Стойност</translation>
    </message>
    <message>
        <source>Write ALL item lines to ECR&#xd;&#xa;Are you sure ?</source>
        <translation>Запис на ВСИЧКИ редове с артикули в ЕКА&#xd;&#xa;Сигурни ли сте ?</translation>
    </message>
    <message>
        <source>Write all lines</source>
        <translation>Запиши всички редове</translation>
    </message>
    <message>
        <source>Write barcode mask in ECR</source>
        <translation>Запиши маската за баркод в ЕКА</translation>
    </message>
    <message>
        <source>Write cliche into ECR</source>
        <translation>Запиши клишето в ЕКА</translation>
    </message>
    <message>
        <source>Write configuration into ECR</source>
        <translation>Запиши конфигурацията в ЕКА</translation>
    </message>
    <message>
        <source>Write current item</source>
        <translation>Запиши текущия артикул</translation>
    </message>
    <message>
        <source>Write date and time into ECR</source>
        <translation>Запиши датата и часа в ЕКА</translation>
    </message>
    <message>
        <source>Write departments into ECR</source>
        <translation>Запиши департаментите в ЕКА</translation>
    </message>
    <message>
        <source>Write logo into ECR</source>
        <translation>Запиши логото в ЕКА</translation>
    </message>
    <message>
        <source>Write logo list to ECR&#xd;&#xa;Are you sure ?</source>
        <translation>Запис на логото в ЕКА&#xd;&#xa;Сигурни ли сте ?</translation>
    </message>
    <message>
        <source>Write operators</source>
        <translation>Запиши операторите</translation>
    </message>
    <message>
        <source>Write operators list to ECR&#xd;&#xa;Are you sure ?</source>
        <translation>Запис на списъка с оператори в ЕКА&#xd;&#xa;Сигурни ли сте ?</translation>
    </message>
    <message>
        <source>Write payments into ECR</source>
        <translation>Запиши плащанията в ЕКА</translation>
    </message>
    <message>
        <source>Write receipt format into ECR</source>
        <translation>Запиши формата на бона в ЕКА</translation>
    </message>
    <message>
        <source>Write selected items to ECR&#xd;&#xa;Are you sure ?</source>
        <translation>Запис на избраните артикули в ЕКА&#xd;&#xa;Сигурни ли сте ?</translation>
    </message>
    <message>
        <source>Write selected lines</source>
        <translation>Запиши избраните редове</translation>
    </message>
    <message>
        <source>Write to ECR</source>
        <translation>Запиши в ЕКА</translation>
    </message>
</context>
</TS>
