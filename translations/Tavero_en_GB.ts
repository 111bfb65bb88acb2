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
<context>
    <name>QLuUniRtrController</name>
    <message>
        <source>Einstellen…</source>
        <comment>UniRtrMain enStateList</comment>
        <translation>Adjust…</translation>
    </message>
    <message>
        <source>Messung gestört</source>
        <comment>UniRtrMain enStateMalfunction</comment>
        <translation>Measurement failed</translation>
    </message>
    <message>
        <source>Zwangsbetrieb Frostschutz</source>
        <comment>UniRtrMain enStateOverrideProtect_Heat</comment>
        <translation>Forced frost protection</translation>
    </message>
    <message>
        <source>Zwangsbetrieb Hitzeschutz</source>
        <comment>UniRtrMain enStateOverrideProtect_Cool</comment>
        <translation>Forced heat protection</translation>
    </message>
    <message>
        <source>Zwangsbetrieb Komfort</source>
        <comment>UniRtrMain enStateOverrideComfort</comment>
        <translation>Forced comfort</translation>
    </message>
    <message>
        <source>Zwangsbetrieb Eco</source>
        <comment>UniRtrMain enStateOverrideEco</comment>
        <translation>Forced eco</translation>
    </message>
    <message>
        <source>Zwangsbetrieb Standby</source>
        <comment>UniRtrMain enStateOverrideStandby</comment>
        <translation>Forced standby</translation>
    </message>
    <message>
        <source>Kondensatalarm</source>
        <comment>UniRtrMain enStateCondensateAlarm</comment>
        <translation>Condensate alarm</translation>
    </message>
    <message>
        <source>Taupunktalarm</source>
        <comment>UniRtrMain enStateDewAlarm</comment>
        <translation>Dew point alarm</translation>
    </message>
    <message>
        <source>Fenster offen</source>
        <comment>UniRtrMain enStateWindowOpen</comment>
        <translation>Window open</translation>
    </message>
    <message>
        <source>Regler EIN</source>
        <comment>UniRtrMain enStateOff</comment>
        <translation>Controller ON</translation>
    </message>
    <message>
        <source>Sollwert ändern</source>
        <comment>UniRtrMain</comment>
        <translation>Change set point</translation>
    </message>
    <message>
        <source>Sollwert einstellen</source>
        <comment>UniRtrSollwert</comment>
        <translation>Adjust the set point</translation>
    </message>
    <message>
        <source>Regler AUS</source>
        <comment>UniRtrMain</comment>
        <translation>Controller OFF</translation>
    </message>
    <message>
        <source>Lüfterstufen</source>
        <comment>UniRtrMain</comment>
        <translation>Fan levels</translation>
    </message>
    <message>
        <source>Lüfterstufe einstellen</source>
        <comment>UniRtrFan</comment>
        <translation>Adjust the fan level</translation>
    </message>
    <message>
        <source>Kühlen umschalten</source>
        <comment>UniRtrMain</comment>
        <translation>Switch to cooling</translation>
    </message>
    <message>
        <source>Heizen umschalten</source>
        <comment>UniRtrMain</comment>
        <translation>Switch to heating</translation>
    </message>
    <message>
        <source>Frostschutz</source>
        <comment>UniRtrMain enStateProtect_Heat</comment>
        <translation>Frost protection</translation>
    </message>
    <message>
        <source>Hitzeschutz</source>
        <comment>UniRtrMain enStateProtect_Cool</comment>
        <translation>Heat protection</translation>
    </message>
    <message>
        <source>Eco Ein</source>
        <comment>UniRtrMain</comment>
        <translation>Eco on</translation>
    </message>
    <message>
        <source>ECO AUS</source>
        <comment>UniRtrMain enStateEco</comment>
        <translation>ECO OFF</translation>
    </message>
    <message>
        <source>Standby AUS</source>
        <comment>UniRtrMain enStateStandby</comment>
        <translation>Standby OFF</translation>
    </message>
    <message>
        <source>Warte auf Sollwert…</source>
        <comment>UniRtrMain - text if no temp received yet</comment>
        <translation>Waiting for the set point…</translation>
    </message>
    <message>
        <source>Sollwert</source>
        <comment>Setpoint-SubController-Status</comment>
        <translation>Set point</translation>
    </message>
    <message>
        <source>Lüfterstufe</source>
        <comment>Fan-SubController-Status</comment>
        <translation>Fan level</translation>
    </message>
</context>
</TS>
