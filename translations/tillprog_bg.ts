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
    <message>
        <source> Choosing a directory on the FTP server for coping the command file </source>
        <translation> Избор на папка на FTP сървъра за копиране на командния файл </translation>
    </message>
    <message>
        <source>%d of %d (%d%%)</source>
        <translation>%d от %d (%d%%)</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавяне</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Добави...</translation>
    </message>
    <message>
        <source>An FTP transfer is running</source>
        <translation>Тече FTP пренос</translation>
    </message>
    <message>
        <source>Answer from application come too late</source>
        <translation>Отговорът от приложението закъсня</translation>
    </message>
    <message>
        <source>Are you sure you want to clear selected item lines ?</source>
        <translation>Сигурни ли сте, че искате да изчистите избраните редове с артикули ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the file %s on the FTP server?</source>
        <translation>Сигурни ли сте, че искате да изтриете файла %s на FTP сървъра?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the folder?</source>
        <translation>Сигурни ли сте, че искате да изтриете папката?</translation>
    </message>
    <message>
        <source>Are you sure you want to download the file?</source>
        <translation>Сигурни ли сте, че искате да изтеглите файла?</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Back page</source>
        <translation>Предишна страница</translation>
    </message>
    <message>
        <source>Bad line - communication erorr</source>
        <translation>Лоша линия - комуникационна грешка</translation>
    </message>
    <message>
        <source>Block from ECR: %s</source>
        <translation>Блок от ЕКА: %s</translation>
    </message>
    <message>
        <source>Block to ECR: %s</source>
        <translation>Блок към ЕКА: %s</translation>
    </message>
    <message>
        <source>Buffer overflow</source>
        <translation>Препълнен буфер</translation>
    </message>
    <message>
        <source>Cancel edit</source>
        <translation>Отмени промяната</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Прекратено</translation>
    </message>
    <message>
        <source>Cannot copy file: %s</source>
        <translation>Файлът не може да се копира: %s</translation>
    </message>
    <message>
        <source>Cannot delete file: %s</source>
        <translation>Файлът не може да се изтрие: %s</translation>
    </message>
    <message>
        <source>Check the ECR</source>
        <translation>Проверка на ЕКА</translation>
    </message>
    <message>
        <source>Check the address and port in Configuration &gt; ECR Server.</source>
        <translation>Проверете адреса и порта в Конфигурация &gt; ЕКА сървър.</translation>
    </message>
    <message>
        <source>Choose Ecr Model</source>
        <translation>Избор на модел ЕКА</translation>
    </message>
    <message>
        <source>Choose a command file</source>
        <translation>Избери команден файл</translation>
    </message>
    <message>
        <source>Choose a folder</source>
        <translation>Изберете папка</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>Command file contents</source>
        <translation>Съдържание на командния файл</translation>
    </message>
    <message>
        <source>Command to ECR is not executed</source>
        <translation>Командата към ЕКА не е изпълнена</translation>
    </message>
    <message>
        <source>Configure Connection</source>
        <translation>Настройка на връзката</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Свържи</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Свързан</translation>
    </message>
    <message>
        <source>Connecting to %s</source>
        <translation>Свързване с %s</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Съдържание</translation>
    </message>
    <message>
        <source>Contents of the command file</source>
        <translation>Съдържание на командния файл</translation>
    </message>
    <message>
        <source>Copy the command file</source>
        <translation>Копирай командния файл</translation>
    </message>
    <message>
        <source>Copy the command set to the FTP server...</source>
        <translation>Копирай командния набор на FTP сървъра...</translation>
    </message>
    <message>
        <source>Copy the command set to the SD card...</source>
        <translation>Копирай командния набор на SD картата...</translation>
    </message>
    <message>
        <source>Create a command file</source>
        <translation>Създаване на команден файл</translation>
    </message>
    <message>
        <source>Creating a command file</source>
        <translation>Създаване на команден файл</translation>
    </message>
    <message>
        <source>Creating a text to be printed by the ECR...</source>
        <translation>Създаване на текст за печат от ЕКА...</translation>
    </message>
    <message>
        <source>Delete ALL items from ECR %d</source>
        <translation>Изтриване на ВСИЧКИ артикули от ЕКА %d</translation>
    </message>
    <message>
        <source>Delete all items</source>
        <translation>Изтриване на всички артикули</translation>
    </message>
    <message>
        <source>Delete current item from ECR %d</source>
        <translation>Изтриване на текущия артикул от ЕКА %d</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Изтрий файла</translation>
    </message>
    <message>
        <source>Delete file after download</source>
        <translation>Изтрий файла след изтегляне</translation>
    </message>
    <message>
        <source>Delete item %d of %d</source>
        <translation>Изтриване на артикул %d от %d</translation>
    </message>
    <message>
        <source>Delete item %s</source>
        <translation>Изтриване на артикул %s</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>Изтрий запис</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Да се изтрие ли записът?</translation>
    </message>
    <message>
        <source>Delete selected items from ECR %d</source>
        <translation>Изтриване на избраните артикули от ЕКА %d</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Прекъсни</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Изключен</translation>
    </message>
    <message>
        <source>Display text</source>
        <translation>Текст на дисплея</translation>
    </message>
    <message>
        <source>Display text...</source>
        <translation>Текст на дисплея...</translation>
    </message>
    <message>
        <source>Download File</source>
        <translation>Изтегли файла</translation>
    </message>
    <message>
        <source>Downloading the response set</source>
        <translation>Изтегляне на набора с отговори</translation>
    </message>
    <message>
        <source>ECR %d does not answer (code %d), still trying: %d tries</source>
        <translation>ЕКА %d не отговаря (код %d), нов опит: %d опита</translation>
    </message>
    <message>
        <source>ECR %d does not answer (code %d): gave up after %d tries in %lld seconds.</source>
        <translation>ЕКА %d не отговаря (код %d): отказ след %d опита за %lld секунди.</translation>
    </message>
    <message>
        <source>ECR %d refused the same block %d times; sending it again cannot succeed.</source>
        <translation>ЕКА %d отказа същия блок %d пъти; повторното изпращане не може да успее.</translation>
    </message>
    <message>
        <source>ECR %d refuses the block (code %d), still trying: %d tries</source>
        <translation>ЕКА %d отказва блока (код %d), нов опит: %d опита</translation>
    </message>
    <message>
        <source>ECR Log. No: %d    ECR Server IP: %s    ECR Server Port: %d</source>
        <translation>Лог. № на ЕКА: %d    IP на сървъра: %s    Порт на сървъра: %d</translation>
    </message>
    <message>
        <source>ECR data</source>
        <translation>Данни за ЕКА</translation>
    </message>
    <message>
        <source>ECR in seans</source>
        <translation>ЕКА е в сеанс</translation>
    </message>
    <message>
        <source>ECR is busy (has pending command)</source>
        <translation>ЕКА е зает (има чакаща команда)</translation>
    </message>
    <message>
        <source>ECR reports &quot;Error&quot; in command</source>
        <translation>ЕКА съобщава &quot;Грешка&quot; в командата</translation>
    </message>
    <message>
        <source>ECR server: %s</source>
        <translation>Сървър на ЕКА: %s</translation>
    </message>
    <message>
        <source>Edit record</source>
        <translation>Редактирай запис</translation>
    </message>
    <message>
        <source>Editing the text to be printed by the ECR</source>
        <translation>Редактиране на текста за печат от ЕКА</translation>
    </message>
    <message>
        <source>Empty %s table ?</source>
        <translation>Да се изпразни ли таблица „%s“ ?</translation>
    </message>
    <message>
        <source>Enter the server password in Configuration &gt; ECR Server.</source>
        <translation>Въведете паролата на сървъра в Конфигурация &gt; ЕКА сървър.</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Грешка !</translation>
    </message>
    <message>
        <source>Error code: %d</source>
        <translation>Код на грешката: %d</translation>
    </message>
    <message>
        <source>Error in COP_REQUEST: %d</source>
        <translation>Грешка в COP_REQUEST: %d</translation>
    </message>
    <message>
        <source>Error in command !</source>
        <translation>Грешка в командата !</translation>
    </message>
    <message>
        <source>Error: %d</source>
        <translation>Грешка: %d</translation>
    </message>
    <message>
        <source>Execute the file: %s</source>
        <translation>Изпълни файла: %s</translation>
    </message>
    <message>
        <source>FTP server settings</source>
        <translation>Настройки на FTP сървъра</translation>
    </message>
    <message>
        <source>FTP server settings...</source>
        <translation>Настройки на FTP сървъра...</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>File name: %s</source>
        <translation>Име на файла: %s</translation>
    </message>
    <message>
        <source>File: %s not found!</source>
        <translation>Файлът: %s не е намерен!</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Търсене</translation>
    </message>
    <message>
        <source>First record</source>
        <translation>Първи запис</translation>
    </message>
    <message>
        <source>Getting %s</source>
        <translation>Изтегляне на %s</translation>
    </message>
    <message>
        <source>Go to line number (%d - %d):</source>
        <translation>Отиди на ред номер (%d - %d):</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>Хост:</translation>
    </message>
    <message>
        <source>Insert record</source>
        <translation>Вмъкни запис</translation>
    </message>
    <message>
        <source>Invalid byte - communication erorr</source>
        <translation>Невалиден байт - комуникационна грешка</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Последен запис</translation>
    </message>
    <message>
        <source>Load the command file</source>
        <translation>Зареждане на команден файл</translation>
    </message>
    <message>
        <source>Logical number of ECR: %s</source>
        <translation>Логически номер на ЕКА: %s</translation>
    </message>
    <message>
        <source>Logical number:</source>
        <translation>Логически номер:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Модел:</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Променен</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Надолу</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Нагоре</translation>
    </message>
    <message>
        <source>Name of command file: %s</source>
        <translation>Име на командния файл: %s</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Нова папка</translation>
    </message>
    <message>
        <source>New command file</source>
        <translation>Нов команден файл</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Следваща страница</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Следващ запис</translation>
    </message>
    <message>
        <source>No ACK or NAK</source>
        <translation>Няма ACK или NAK</translation>
    </message>
    <message>
        <source>No BEG after NAK</source>
        <translation>Няма BEG след NAK</translation>
    </message>
    <message>
        <source>No error</source>
        <translation>Няма грешка</translation>
    </message>
    <message>
        <source>No requset</source>
        <translation>Няма заявка</translation>
    </message>
    <message>
        <source>Not valid PLU code: %lld</source>
        <translation>Невалиден PLU код: %lld</translation>
    </message>
    <message>
        <source>Nothing answers there: start Tillhub on that computer</source>
        <translation>Там никой не отговаря: стартирайте Tillhub на онзи компютър</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Other program has taked ECR in command set RPR.</source>
        <translation>Друга програма е заела ЕКА в командния набор RPR.</translation>
    </message>
    <message>
        <source>Overrun</source>
        <translation>Препълване</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Парола:</translation>
    </message>
    <message>
        <source>Post edit</source>
        <translation>Запази промяната</translation>
    </message>
    <message>
        <source>Print of text: %s</source>
        <translation>Печат на текст: %s</translation>
    </message>
    <message>
        <source>Prior record</source>
        <translation>Предишен запис</translation>
    </message>
    <message>
        <source>Putting %s</source>
        <translation>Качване на %s</translation>
    </message>
    <message>
        <source>Read %d item lines from ECR %d</source>
        <translation>Прочетени %d реда с артикули от ЕКА %d</translation>
    </message>
    <message>
        <source>Read ALL item lines from ECR %d</source>
        <translation>Четене на ВСИЧКИ редове с артикули от ЕКА %d</translation>
    </message>
    <message>
        <source>Read ALL items from ECR %d</source>
        <translation>Четене на ВСИЧКИ артикули от ЕКА %d</translation>
    </message>
    <message>
        <source>Read barcode mask from ECR %d</source>
        <translation>Четене на маските за баркод от ЕКА %d</translation>
    </message>
    <message>
        <source>Read cliche from ECR %d</source>
        <translation>Четене на клишето от ЕКА %d</translation>
    </message>
    <message>
        <source>Read current item from ECR %d</source>
        <translation>Четене на текущия артикул от ЕКА %d</translation>
    </message>
    <message>
        <source>Read department from ECR %d</source>
        <translation>Четене на отделите от ЕКА %d</translation>
    </message>
    <message>
        <source>Read department row %d</source>
        <translation>Четене на отдел, ред %d</translation>
    </message>
    <message>
        <source>Read discount row %d</source>
        <translation>Четене на отстъпка, ред %d</translation>
    </message>
    <message>
        <source>Read discounts from ECR %d</source>
        <translation>Четене на отстъпките от ЕКА %d</translation>
    </message>
    <message>
        <source>Read item %d of %d</source>
        <translation>Четене на артикул %d от %d</translation>
    </message>
    <message>
        <source>Read item %s</source>
        <translation>Четене на артикул %s</translation>
    </message>
    <message>
        <source>Read item line %d of %d</source>
        <translation>Четене на ред с артикул %d от %d</translation>
    </message>
    <message>
        <source>Read items %d</source>
        <translation>Четене на артикули: %d</translation>
    </message>
    <message>
        <source>Read items report from ECR %d</source>
        <translation>Четене на отчета за артикулите от ЕКА %d</translation>
    </message>
    <message>
        <source>Read operator %d</source>
        <translation>Четене на оператор %d</translation>
    </message>
    <message>
        <source>Read operators from ECR %d</source>
        <translation>Четене на операторите от ЕКА %d</translation>
    </message>
    <message>
        <source>Read payments from ECR %d</source>
        <translation>Четене на плащанията от ЕКА %d</translation>
    </message>
    <message>
        <source>Read report of item %d</source>
        <translation>Четене на отчета за артикул %d</translation>
    </message>
    <message>
        <source>Read selected item lines from ECR %d</source>
        <translation>Четене на избраните редове с артикули от ЕКА %d</translation>
    </message>
    <message>
        <source>Read selected items from ECR %d</source>
        <translation>Четене на избраните артикули от ЕКА %d</translation>
    </message>
    <message>
        <source>Read table %d row %d</source>
        <translation>Четене на таблица %d, ред %d</translation>
    </message>
    <message>
        <source>Recording the command file</source>
        <translation>Запис на командния файл</translation>
    </message>
    <message>
        <source>Refresh data</source>
        <translation>Обнови данните</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Премахни</translation>
    </message>
    <message>
        <source>Remove Folder</source>
        <translation>Премахни папката</translation>
    </message>
    <message>
        <source>Report item line %d</source>
        <translation>Отчет за ред с артикул %d</translation>
    </message>
    <message>
        <source>Result file: %s</source>
        <translation>Файл с резултата: %s</translation>
    </message>
    <message>
        <source>SET is not yours</source>
        <translation>SET не е ваш</translation>
    </message>
    <message>
        <source>SET is taken by other client</source>
        <translation>SET е зает от друг клиент</translation>
    </message>
    <message>
        <source>SET: %d Command: %d Error code: %d</source>
        <translation>SET: %d Команда: %d Код на грешката: %d</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>СТОП</translation>
    </message>
    <message>
        <source>Search string &apos;%s&apos; not found</source>
        <translation>Текстът &apos;%s&apos; не е намерен</translation>
    </message>
    <message>
        <source>Select ECR Logical Number:</source>
        <translation>Изберете логически номер на ЕКА:</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Сериен номер:</translation>
    </message>
    <message>
        <source>Server IP Address:</source>
        <translation>IP адрес на сървъра:</translation>
    </message>
    <message>
        <source>Server IP Port:</source>
        <translation>IP порт на сървъра:</translation>
    </message>
    <message>
        <source>Setting a command for stopping the command file execution</source>
        <translation>Задава команда за спиране на изпълнението на командния файл</translation>
    </message>
    <message>
        <source>Size (bytes)</source>
        <translation>Размер (байта)</translation>
    </message>
    <message>
        <source>Socket - Graceful close!</source>
        <translation>Сокетът беше затворен от другата страна!</translation>
    </message>
    <message>
        <source>Socket - receive error !</source>
        <translation>Сокет - грешка при получаване !</translation>
    </message>
    <message>
        <source>Socket - send error !</source>
        <translation>Сокет - грешка при изпращане !</translation>
    </message>
    <message>
        <source>Socket connect error !</source>
        <translation>Грешка при свързване на сокета !</translation>
    </message>
    <message>
        <source>Socket receive error !</source>
        <translation>Грешка при получаване от сокета !</translation>
    </message>
    <message>
        <source>Sound signal after print</source>
        <translation>Звуков сигнал след печат</translation>
    </message>
    <message>
        <source>Stop it and try again.</source>
        <translation>Спрете я и опитайте отново.</translation>
    </message>
    <message>
        <source>Syntax error in command</source>
        <translation>Синтактична грешка в командата</translation>
    </message>
    <message>
        <source>Test connected</source>
        <translation>Провери връзката</translation>
    </message>
    <message>
        <source>Text to find:</source>
        <translation>Текст за търсене:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Текст:</translation>
    </message>
    <message>
        <source>The ECR server refused the password.</source>
        <translation>Сървърът на ЕКА отказа паролата.</translation>
    </message>
    <message>
        <source>The ECR will print some texts differently:</source>
        <translation>ЕКА ще отпечата някои текстове различно:</translation>
    </message>
    <message>
        <source>The file name is too long!</source>
        <translation>Името на файла е твърде дълго!</translation>
    </message>
    <message>
        <source>The file: %s not exists!</source>
        <translation>Файлът: %s не съществува!</translation>
    </message>
    <message>
        <source>This function is not supported!</source>
        <translation>Тази функция не се поддържа!</translation>
    </message>
    <message>
        <source>TimeOut (TIMER)</source>
        <translation>Изтекло време (ТАЙМЕР)</translation>
    </message>
    <message>
        <source>TimeOut - communication erorr</source>
        <translation>Изтекло време - комуникационна грешка</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Unable to open COM port!</source>
        <translation>COM портът не може да се отвори!</translation>
    </message>
    <message>
        <source>Unknown SET</source>
        <translation>Непознат SET</translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Непозната команда</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Потребител:</translation>
    </message>
    <message>
        <source>Valid department is: %d - %d</source>
        <translation>Валиден отдел: %d - %d</translation>
    </message>
    <message>
        <source>Valid price type is in range %lld - %lld</source>
        <translation>Валиден тип цена: от %lld до %lld</translation>
    </message>
    <message>
        <source>Valid values are between %d and %d</source>
        <translation>Валидните стойности са между %d и %d</translation>
    </message>
    <message>
        <source>Write ALL item lines into ECR %d</source>
        <translation>Запис на ВСИЧКИ редове с артикули в ЕКА %d</translation>
    </message>
    <message>
        <source>Write ALL items into ECR %d</source>
        <translation>Запис на ВСИЧКИ артикули в ЕКА %d</translation>
    </message>
    <message>
        <source>Write Line: %d from: %d</source>
        <translation>Запис на ред: %d от: %d</translation>
    </message>
    <message>
        <source>Write barcode mask into ECR %d</source>
        <translation>Запис на маските за баркод в ЕКА %d</translation>
    </message>
    <message>
        <source>Write cliche into ECR %d</source>
        <translation>Запис на клишето в ЕКА %d</translation>
    </message>
    <message>
        <source>Write current item into ECR %d</source>
        <translation>Запис на текущия артикул в ЕКА %d</translation>
    </message>
    <message>
        <source>Write department into ECR %d</source>
        <translation>Запис на отделите в ЕКА %d</translation>
    </message>
    <message>
        <source>Write department row %d</source>
        <translation>Запис на отдел, ред %d</translation>
    </message>
    <message>
        <source>Write discount row %d</source>
        <translation>Запис на отстъпка, ред %d</translation>
    </message>
    <message>
        <source>Write discounts into ECR %d</source>
        <translation>Запис на отстъпките в ЕКА %d</translation>
    </message>
    <message>
        <source>Write item %d of %d</source>
        <translation>Запис на артикул %d от %d</translation>
    </message>
    <message>
        <source>Write item %s</source>
        <translation>Запис на артикул %s</translation>
    </message>
    <message>
        <source>Write item line %d of %d</source>
        <translation>Запис на ред с артикул %d от %d</translation>
    </message>
    <message>
        <source>Write logo into ECR %d</source>
        <translation>Запис на логото в ЕКА %d</translation>
    </message>
    <message>
        <source>Write operator %d</source>
        <translation>Запис на оператор %d</translation>
    </message>
    <message>
        <source>Write operators into ECR %d</source>
        <translation>Запис на операторите в ЕКА %d</translation>
    </message>
    <message>
        <source>Write payments into ECR %d</source>
        <translation>Запис на плащанията в ЕКА %d</translation>
    </message>
    <message>
        <source>Write selected items into ECR %d</source>
        <translation>Запис на избраните артикули в ЕКА %d</translation>
    </message>
    <message>
        <source>Write table %d row %d</source>
        <translation>Запис на таблица %d, ред %d</translation>
    </message>
    <message>
        <source>Wrong ECR number</source>
        <translation>Грешен номер на ЕКА</translation>
    </message>
    <message>
        <source>Wrong SET password</source>
        <translation>Грешна парола на SET</translation>
    </message>
    <message>
        <source>Wrong lines count !</source>
        <translation>Грешен брой редове !</translation>
    </message>
    <message>
        <source>Wrong mode</source>
        <translation>Грешен режим</translation>
    </message>
    <message>
        <source>Wrote %d item lines to ECR %d</source>
        <translation>Записани %d реда с артикули в ЕКА %d</translation>
    </message>
    <message>
        <source>You have got unsaved command file.&#xd;&#xa;Do you want to save it?</source>
        <translation>Имате незаписан команден файл.&#xd;&#xa;Искате ли да го запишете?</translation>
    </message>
    <message>
        <source>elapsed %s</source>
        <translation>изминали %s</translation>
    </message>
    <message>
        <source>elapsed %s, %s left</source>
        <translation>изминали %s, остават %s</translation>
    </message>
    <message>
        <source>elapsed %s, %s per s</source>
        <translation>изминали %s, %s за секунда</translation>
    </message>
    <message>
        <source>elapsed %s, %s per s, %s left</source>
        <translation>изминали %s, %s за секунда, остават %s</translation>
    </message>
    <message>
        <source>not exsist!</source>
        <translation>не съществува!</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Не</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>Additional files</source>
        <translation>Допълнителни файлове</translation>
    </message>
    <message>
        <source>Command file</source>
        <translation>Команден файл</translation>
    </message>
    <message>
        <source>Files for programming</source>
        <translation>Файлове за програмиране</translation>
    </message>
    <message>
        <source>Files for reading</source>
        <translation>Файлове за четене</translation>
    </message>
    <message>
        <source>Files for reporting</source>
        <translation>Файлове за отчети</translation>
    </message>
    <message>
        <source>%d x %d dots, %d black; at most %d in one line (the printer&apos;s limit: %d)</source>
        <translation>%d x %d точки, %d черни; най-много %d на един ред (границата на принтера: %d)</translation>
    </message>
</context>
</TS>
