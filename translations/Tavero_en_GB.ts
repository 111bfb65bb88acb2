<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>QLuModelHandler</name>
    <message>
        <source>Kreismenü</source>
        <comment>Std-Config: Bezeichnung Liste Kreismenü</comment>
        <translation>Circle menu</translation>
    </message>
    <message>
        <source>System</source>
        <comment>Std-Config: Bezeichnung Liste Systemmenü</comment>
        <translation>System</translation>
    </message>
    <message>
        <source>Gerätesperre</source>
        <comment>Std-Config: Bezeichnung Liste Gerätesperre/Putzsperre</comment>
        <translation>Device lock</translation>
    </message>
    <message>
        <source>Sequenzaktor</source>
        <comment>Std-Config: Bezeichnung Liste Sequenzen</comment>
        <translation>Sequence actuator</translation>
    </message>
    <message>
        <source>schritt-liste</source>
        <comment>Bezeichnung Liste Sequenzen-Schritte</comment>
        <translation>step list</translation>
    </message>
    <message>
        <source>Geräteeinstellungen</source>
        <comment>Std-Config: Bezeichnung Liste Geräteeinstellungen</comment>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>Sollwerte</source>
        <comment>System/RTR: Bezeichnung Liste der Sollwerte</comment>
        <translation>Set points</translation>
    </message>
    <message>
        <source>Aktion</source>
        <comment>Szenen Aktor Liste der Aktionen</comment>
        <translation>Action</translation>
    </message>
</context>
</TS>
