<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="de_DE">
<context>
    <name>QLuModelHandler</name>
    <message>
        <source>Kreismenü</source>
        <comment>Std-Config: Bezeichnung Liste Kreismenü</comment>
        <translation>Kreismenü</translation>
    </message>
    <message>
        <source>System</source>
        <comment>Std-Config: Bezeichnung Liste Systemmenü</comment>
        <translation>System</translation>
    </message>
    <message>
        <source>Gerätesperre</source>
        <comment>Std-Config: Bezeichnung Liste Gerätesperre/Putzsperre</comment>
        <translation>Gerätesperre</translation>
    </message>
    <message>
        <source>Sequenzaktor</source>
        <comment>Std-Config: Bezeichnung Liste Sequenzen</comment>
        <translation>Sequenzaktor</translation>
    </message>
    <message>
        <source>schritt-liste</source>
        <comment>Bezeichnung Liste Sequenzen-Schritte</comment>
        <translation>schritt-liste</translation>
    </message>
    <message>
        <source>Geräteeinstellungen</source>
        <comment>Std-Config: Bezeichnung Liste Geräteeinstellungen</comment>
        <translation>Geräteeinstellungen</translation>
    </message>
    <message>
        <source>Sollwerte</source>
        <comment>System/RTR: Bezeichnung Liste der Sollwerte</comment>
        <translation>Sollwerte</translation>
    </message>
    <message>
        <source>Aktion</source>
        <comment>Szenen Aktor Liste der Aktionen</comment>
        <translation>Aktion</translation>
    </message>
</context>
</TS>
