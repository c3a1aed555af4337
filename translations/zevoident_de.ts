<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ZEVOIdent</name>
    <message>
        <source>Korvun</source>
        <translation>Korvun</translation>
    </message>
    <message>
        <source>M+VQ</source>
        <translation>M+VQ</translation>
    </message>
    <message>
        <source>M+Linux</source>
        <translation>M+Linux</translation>
    </message>
</context>
</TS>
