<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Info</name>
    <message>
        <source>INFO</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>  Product version   : %1
</source>
        <comment>%1 is the product version</comment>
        <translation>  Produktversion    : %1
</translation>
    </message>
    <message>
        <source>  Current settings  :
</source>
        <translation>  Aktuelle Werte    :
</translation>
    </message>
    <message>
        <source>    Path to cmd     = %1
</source>
        <comment>%1 is a path</comment>
        <translation>    Pfad zu cmd     = %1
</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>WARNING: Ambiguous option &quot;%1&quot;, do you mean %2 ?
</source>
        <comment>%1 and %2 are options</comment>
        <translation>WARNUNG: Mehrdeutige Option &quot;%1&quot;, meinen Sie %2 ?
</translation>
    </message>
    <message>
        <source>                          or do you mean %1 ?
</source>
        <comment>%1 is an option</comment>
        <translation>                          oder meinen Sie %1 ?
</translation>
    </message>
    <message>
        <source>WARNING: Unknown option &quot;%1&quot; ignored
</source>
        <comment>%1 is an option</comment>
        <translation>WARNUNG: Unbekannte Option &quot;%1&quot; ignoriert
</translation>
    </message>
    <message>
        <source>ERROR: CreateProcess failed!
</source>
        <translation>FEHLER: CreateProcess fehlgeschlagen!
</translation>
    </message>
    <message>
        <source>The preceding command-line caused an error
</source>
        <translation>Die vorangehende Befehlszeile hat einen Fehler verursacht
</translation>
    </message>
    <message>
        <source>The following command-line caused an error
</source>
        <translation>Die folgende Befehlszeile hat einen Fehler verursacht
</translation>
    </message>
    <message>
        <source>ERROR:</source>
        <translation>FEHLER:</translation>
    </message>
    <message>
        <source>No message for this error status</source>
        <translation>Keine Meldung für diesen Fehlerstatus</translation>
    </message>
    <message>
        <source>No memory left</source>
        <translation>Kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>Can&apos;t spawnvp()</source>
        <translation>spawnvp() nicht möglich</translation>
    </message>
    <message>
        <source>Can&apos;t fork()</source>
        <translation>fork() nicht möglich</translation>
    </message>
    <message>
        <source>Can&apos;t execvp()</source>
        <translation>execvp() nicht möglich</translation>
    </message>
    <message>
        <source>Child exit on uncatched signal</source>
        <translation>Kindprozess durch nicht abgefangenes Signal beendet</translation>
    </message>
    <message>
        <source>Child unknown exit</source>
        <translation>Kindprozess auf unbekannte Weise beendet</translation>
    </message>
    <message>
        <source>Not enough environment space</source>
        <translation>Nicht genügend Platz für Umgebungsvariablen</translation>
    </message>
    <message>
        <source>Bad installation; expecting this binary in a &apos;cmd&apos; directory</source>
        <translation>Fehlerhafte Installation; dieses Programm gehört in ein Verzeichnis &apos;cmd&apos;</translation>
    </message>
    <message>
        <source>Error during perl script run</source>
        <translation>Fehler bei der Ausführung des Perl-Skripts</translation>
    </message>
    <message>
        <source>Cannot retrieve ORLTGT automatically,
  please set ORLTGT variable</source>
        <translation>ORLTGT kann nicht automatisch ermittelt werden,
  bitte die Variable ORLTGT setzen</translation>
    </message>
    <message>
        <source>Cannot tell which command this is: it was started without argument 0,
  please start it by its path or by its name through PATH</source>
        <translation>Es ist nicht erkennbar, welcher Befehl dies ist: er wurde ohne Argument 0 gestartet,
  bitte ihn über seinen Pfad oder seinen Namen im PATH starten</translation>
    </message>
    <message>
        <source>Cannot start &quot;%1&quot;: %2
</source>
        <comment>%1 is a program, %2 the system&apos;s reason</comment>
        <translation>&quot;%1&quot; kann nicht gestartet werden: %2
</translation>
    </message>
    <message>
        <source>Interpreter &quot;%1&quot; not found, so the fallback program was tried
</source>
        <comment>%1 is a path</comment>
        <translation>Interpreter &quot;%1&quot; nicht gefunden, daher wurde das Ersatzprogramm versucht
</translation>
    </message>
    <message>
        <source>ERROR: Path too long for this system: %1
</source>
        <comment>%1 is a path</comment>
        <translation>FEHLER: Pfad zu lang für dieses System: %1
</translation>
    </message>
    <message>
        <source>ERROR: Command line too long for this system: %1 characters, at most %2
</source>
        <comment>%1 and %2 are numbers of characters</comment>
        <translation>FEHLER: Befehlszeile zu lang für dieses System: %1 Zeichen, höchstens %2
</translation>
    </message>
    <message>
        <source>ERROR: Character %1 at position %2 of the command line would change the arguments in the system&apos;s code page
</source>
        <comment>%1 is a character such as U+FF02, %2 its position in the command line</comment>
        <translation>FEHLER: Zeichen %1 an Position %2 der Befehlszeile würde in der Codepage des Systems die Argumente verändern
</translation>
    </message>
</context>
</TS>
