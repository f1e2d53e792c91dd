<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AuthenticityMark</name>
    <message>
        <source>Signed by %1 (team %2)</source>
        <translation>Signiert von %1 (Team %2)</translation>
    </message>
    <message>
        <source>Changed after it was signed</source>
        <translation>Nach dem Signieren verändert</translation>
    </message>
    <message>
        <source>Not signed by the issuer it names</source>
        <translation>Nicht vom genannten Aussteller signiert</translation>
    </message>
</context>
<context>
    <name>Back</name>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>E</source>
        <translation>O</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Relevant: %1</source>
        <translation>Relevant ab: %1</translation>
    </message>
    <message>
        <source>Expires: %1</source>
        <translation>Gültig bis: %1</translation>
    </message>
    <message>
        <source>This pass is void.</source>
        <translation>Dieser Pass ist ungültig.</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>Orte</translation>
    </message>
    <message>
        <source>Issued by</source>
        <translation>Ausgestellt von</translation>
    </message>
    <message>
        <source>Serial number: %1</source>
        <translation>Seriennummer: %1</translation>
    </message>
</context>
<context>
    <name>BarcodeBox</name>
    <message>
        <source>This barcode cannot be drawn</source>
        <translation>Dieser Barcode kann nicht gezeichnet werden</translation>
    </message>
</context>
<context>
    <name>Front</name>
    <message>
        <source>VOID</source>
        <translation>UNGÜLTIG</translation>
    </message>
    <message>
        <source>EXPIRED</source>
        <translation>ABGELAUFEN</translation>
    </message>
</context>
</TS>
