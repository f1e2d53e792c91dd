<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A language the module does not ship: dropped into its translations directory, as a
     translator would, it gives the card Dutch words. -->
<TS version="2.1" language="nl">
<context>
    <name>PassCard</name>
    <message>
        <source>Issued by</source>
        <translation>Uitgegeven door</translation>
    </message>
</context>
</TS>
