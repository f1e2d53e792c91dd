<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AuthenticityMark</name>
    <message>
        <source>Signed by %1 (team %2)</source>
        <translation>Signé par %1 (équipe %2)</translation>
    </message>
    <message>
        <source>Changed after it was signed</source>
        <translation>Modifié après sa signature</translation>
    </message>
    <message>
        <source>Not signed by the issuer it names</source>
        <translation>Non signé par l’émetteur indiqué</translation>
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
        <translation>E</translation>
    </message>
    <message>
        <source>W</source>
        <translation>O</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>Relevant: %1</source>
        <translation>À utiliser dès : %1</translation>
    </message>
    <message>
        <source>Expires: %1</source>
        <translation>Expire : %1</translation>
    </message>
    <message>
        <source>This pass is void.</source>
        <translation>Ce pass est annulé.</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>Lieux</translation>
    </message>
    <message>
        <source>Issued by</source>
        <translation>Émis par</translation>
    </message>
    <message>
        <source>Serial number: %1</source>
        <translation>Numéro de série : %1</translation>
    </message>
</context>
<context>
    <name>BarcodeBox</name>
    <message>
        <source>This barcode cannot be drawn</source>
        <translation>Ce code-barres ne peut pas être dessiné</translation>
    </message>
</context>
<context>
    <name>Front</name>
    <message>
        <source>VOID</source>
        <translation>ANNULÉ</translation>
    </message>
    <message>
        <source>EXPIRED</source>
        <translation>EXPIRÉ</translation>
    </message>
</context>
</TS>
