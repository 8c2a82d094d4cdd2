<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ConfigUndo</name>
    <message>
        <source>reload</source>
        <translation>Neuladen</translation>
    </message>
    <message>
        <source>restore of an earlier version</source>
        <translation>Wiederherstellen einer früheren Version</translation>
    </message>
</context>
<context>
    <name>DhcpServerManager</name>
    <message>
        <source>Updating DHCP-server status...</source>
        <translation>DHCP-Server-Status wird aktualisiert...</translation>
    </message>
    <message>
        <source>DHCP-server is running</source>
        <translation>DHCP-Server läuft</translation>
    </message>
    <message>
        <source>DHCP-server is stopped</source>
        <translation>DHCP-Server ist gestoppt</translation>
    </message>
    <message>
        <source>Checking DHCP-server status failed
%1</source>
        <translation>Prüfen des DHCP-Server-Status fehlgeschlagen
%1</translation>
    </message>
    <message>
        <source>Some operation with DHCP-server already executes</source>
        <translation>Es wird bereits ein Vorgang mit dem DHCP-Server ausgeführt</translation>
    </message>
    <message>
        <source>DHCP-server already running</source>
        <translation>DHCP-Server läuft bereits</translation>
    </message>
    <message>
        <source>DHCP-server already stopped</source>
        <translation>DHCP-Server ist bereits gestoppt</translation>
    </message>
    <message>
        <source>Operation with DHCP-server failed
%1</source>
        <translation>Vorgang mit dem DHCP-Server fehlgeschlagen
%1</translation>
    </message>
    <message>
        <source>Unable to open file &apos;%1&apos; for read</source>
        <translation>Datei &apos;%1&apos; kann nicht zum Lesen geöffnet werden</translation>
    </message>
    <message>
        <source>Unable to open file &apos;%1&apos; for write</source>
        <translation>Datei &apos;%1&apos; kann nicht zum Schreiben geöffnet werden</translation>
    </message>
    <message>
        <source>DHCP-server status is unknown</source>
        <translation>Status des DHCP-Servers ist unbekannt</translation>
    </message>
    <message>
        <source>systemctl reported no known state</source>
        <translation>systemctl hat keinen bekannten Zustand gemeldet</translation>
    </message>
    <message>
        <source>DHCP-server has failed</source>
        <translation>DHCP-Server ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>The interface &apos;%1&apos; cannot be written to %2.
Only interface names of letters, digits and the characters . _ - : @ can be selected.</source>
        <translation>Die Schnittstelle &apos;%1&apos; kann nicht in %2 geschrieben werden.
Nur Schnittstellennamen aus Buchstaben, Ziffern und den Zeichen . _ - : @ können ausgewählt werden.</translation>
    </message>
    <message>
        <source>%1 is left as it is: line %2 may set %4 in a way that cannot be read here exactly.
%3
Change that line by hand, for example to %4=&quot;eth0 eth1&quot;.</source>
        <translation>%1 bleibt unverändert: Zeile %2 setzt %4 womöglich auf eine Weise, die hier nicht genau gelesen werden kann.
%3
Ändern Sie diese Zeile von Hand, zum Beispiel zu %4=&quot;eth0 eth1&quot;.</translation>
    </message>
    <message>
        <source>DHCP-server is running (IPv6)</source>
        <translation>DHCP-Server läuft (IPv6)</translation>
    </message>
    <message>
        <source>DHCP-server is running (IPv4 and IPv6)</source>
        <translation>DHCP-Server läuft (IPv4 und IPv6)</translation>
    </message>
    <message>
        <source>DHCP-server is running (IPv4), the DHCPv6 server is not</source>
        <translation>DHCP-Server läuft (IPv4), der DHCPv6-Server nicht</translation>
    </message>
    <message>
        <source>DHCP-server is running (IPv6), the IPv4 server is not</source>
        <translation>DHCP-Server läuft (IPv6), der IPv4-Server nicht</translation>
    </message>
</context>
<context>
    <name>DhcpdCheckReport</name>
    <message>
        <source>The server refused the file (exit code %1).</source>
        <translation>Der Server hat die Datei abgelehnt (Exit-Code %1).</translation>
    </message>
    <message>
        <source>the check was cancelled</source>
        <translation>die Prüfung wurde abgebrochen</translation>
    </message>
</context>
<context>
    <name>DhcpdCheckRun</name>
    <message>
        <source>%1 is not installed</source>
        <translation>%1 ist nicht installiert</translation>
    </message>
    <message>
        <source>cannot write a file to check in %1: %2</source>
        <translation>in %1 kann keine Prüfdatei geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>%1 crashed</source>
        <translation>%1 ist abgestürzt</translation>
    </message>
</context>
<context>
    <name>DhcpdConfigDeclaration</name>
    <message>
        <source>Subnet</source>
        <translation>Subnetz</translation>
    </message>
    <message>
        <source>Shared network</source>
        <translation>Gemeinsames Netzwerk</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Fixed address</source>
        <translation>Feste Adresse</translation>
    </message>
    <message>
        <source>Key information</source>
        <translation>Schlüsselinformationen</translation>
    </message>
    <message>
        <source>Zone served by DNS server</source>
        <translation>Vom DNS-Server bediente Zone</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
</context>
<context>
    <name>DhcpdConfigInclude</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The file %1 includes itself through this statement.</source>
        <translation>Die Datei %1 bindet sich über diese Anweisung selbst ein.</translation>
    </message>
</context>
<context>
    <name>DhcpdConfigModel</name>
    <message>
        <source>Unable to open file &apos;%1&apos; for write</source>
        <translation>Datei &apos;%1&apos; kann nicht zum Schreiben geöffnet werden</translation>
    </message>
    <message>
        <source>Error adding bind9. Can not add bind9 to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen von bind9. bind9 kann nicht zu &apos;%1&apos; hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error adding bind9. bind9 can not be empty.</source>
        <translation>Fehler beim Hinzufügen von bind9. bind9 darf nicht leer sein.</translation>
    </message>
    <message>
        <source>Error adding declaration. Can not add declaration to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der Deklaration. Die Deklaration kann nicht zu &apos;%1&apos; hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error adding parameter. Can not add parameter to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Parameters. Der Parameter kann nicht zu &apos;%1&apos; hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error adding shared-network. Can not add shared-network to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des gemeinsamen Netzwerks. Das gemeinsame Netzwerk kann nicht zu &apos;%1&apos; hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error adding subnet. Invalid subnet &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Subnetzes. Ungültiges Subnetz &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding subnet. Can not add subnet to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Subnetzes. Das Subnetz kann nicht zu &apos;%1&apos; hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error adding range. Can not add range to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Bereichs. Der Bereich kann nicht zu &apos;%1&apos; hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error adding range. Invalid attributes of parent subnet</source>
        <translation>Fehler beim Hinzufügen des Bereichs. Ungültige Angaben des übergeordneten Subnetzes</translation>
    </message>
    <message>
        <source>Error adding range. Invalid parent subnet</source>
        <translation>Fehler beim Hinzufügen des Bereichs. Ungültiges übergeordnetes Subnetz</translation>
    </message>
    <message>
        <source>Error adding range. Invalid start IP &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Bereichs. Ungültige Start-IP &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding range. Invalid end IP &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Bereichs. Ungültige End-IP &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding host. Can not add host to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Hosts. Der Host kann nicht zu &apos;%1&apos; hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error adding host. Host name can not be empty.</source>
        <translation>Fehler beim Hinzufügen des Hosts. Der Hostname darf nicht leer sein.</translation>
    </message>
    <message>
        <source>Error adding host. Invalid host name &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Hosts. Ungültiger Hostname &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid IP &apos;%1&apos;</source>
        <translation>Ungültige IP &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding fixed address. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der festen Adresse. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Error adding fixed address. Invalid IP &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der festen Adresse. Ungültige IP &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding fixed MAC address. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der festen MAC-Adresse. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Error adding gateways. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der Gateways. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Invalid one or more IP in list &apos;%1&apos;</source>
        <translation>Eine oder mehrere IPs in der Liste &apos;%1&apos; sind ungültig</translation>
    </message>
    <message>
        <source>Error adding DNS servers. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der DNS-Server. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Error adding NTP servers address. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der NTP-Server-Adressen. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Error adding lease time. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der Lease-Zeit. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Invalid time in seconds &apos;%1&apos;</source>
        <translation>Ungültige Zeit in Sekunden &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding domain name. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Domänennamens. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Invalid domain name &apos;%1&apos;</source>
        <translation>Ungültiger Domänenname &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding static route. Can not add static rout to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der statischen Route. Die statische Route kann nicht zu &apos;%1&apos; hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error adding static route. Static route parametrs can not be empty.</source>
        <translation>Fehler beim Hinzufügen der statischen Route. Die Parameter der statischen Route dürfen nicht leer sein.</translation>
    </message>
    <message>
        <source>Invalid time in seconds &apos;%1</source>
        <translation>Ungültige Zeit in Sekunden &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error editing host. Invalid host name &apos;%1&apos;</source>
        <translation>Fehler beim Bearbeiten des Hosts. Ungültiger Hostname &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid MAC &apos;%1&apos;</source>
        <translation>Ungültige MAC &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error editing subnet. Invalid subnet &apos;%1&apos;</source>
        <translation>Fehler beim Bearbeiten des Subnetzes. Ungültiges Subnetz &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error editing range. Can not edit range in &apos;%1&apos;</source>
        <translation>Fehler beim Bearbeiten des Bereichs. Der Bereich in &apos;%1&apos; kann nicht bearbeitet werden</translation>
    </message>
    <message>
        <source>Error editing range. Invalid attributes of parent subnet</source>
        <translation>Fehler beim Bearbeiten des Bereichs. Ungültige Angaben des übergeordneten Subnetzes</translation>
    </message>
    <message>
        <source>Error editing range. Invalid parent subnet</source>
        <translation>Fehler beim Bearbeiten des Bereichs. Ungültiges übergeordnetes Subnetz</translation>
    </message>
    <message>
        <source>Error editing range. Invalid start IP &apos;%1&apos;</source>
        <translation>Fehler beim Bearbeiten des Bereichs. Ungültige Start-IP &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error editing range. Invalid end IP &apos;%1&apos;</source>
        <translation>Fehler beim Bearbeiten des Bereichs. Ungültige End-IP &apos;%1&apos;</translation>
    </message>
    <message>
        <source>The configuration is too large to be written.</source>
        <translation>Die Konfiguration ist zu groß zum Schreiben.</translation>
    </message>
    <message>
        <source>Error adding shared-network. Shared-network name can not be empty.</source>
        <translation>Fehler beim Hinzufügen des Shared-Network. Der Name darf nicht leer sein.</translation>
    </message>
    <message>
        <source>Error adding shared-network. Invalid name &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des Shared-Network. Ungültiger Name &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding host. Host &apos;%1&apos; already exists</source>
        <translation>Fehler beim Hinzufügen des Hosts. Host &apos;%1&apos; existiert bereits</translation>
    </message>
    <message>
        <source>Error editing host. Host &apos;%1&apos; already exists</source>
        <translation>Fehler beim Bearbeiten des Hosts. Host &apos;%1&apos; existiert bereits</translation>
    </message>
    <message>
        <source>Error editing shared-network. Invalid name &apos;%1&apos;</source>
        <translation>Fehler beim Bearbeiten des Shared-Network. Ungültiger Name &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error editing subnet. &apos;%1&apos; would lie outside subnet &apos;%2&apos;</source>
        <translation>Fehler beim Bearbeiten des Subnetzes. &apos;%1&apos; läge außerhalb des Subnetzes &apos;%2&apos;</translation>
    </message>
    <message>
        <source>The statement &apos;%1&apos; holds a stray quote mark or a &quot;;&quot;, &quot;{&quot;, &quot;}&quot; or &quot;#&quot; outside quotes, or the file ends inside a quoted string; the file would not read back as it is shown.</source>
        <translation>Die Anweisung &apos;%1&apos; enthält ein einzelnes Anführungszeichen oder ein &quot;;&quot;, &quot;{&quot;, &quot;}&quot; oder &quot;#&quot; außerhalb von Anführungszeichen, oder die Datei endet in einer Zeichenkette; die Datei ließe sich nicht so zurücklesen, wie sie angezeigt wird.</translation>
    </message>
    <message>
        <source>Some included files are not shown; their include statements stay as they are.</source>
        <translation>Einige eingebundene Dateien werden nicht angezeigt; ihre include-Anweisungen bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>%1 is included more than once and its copies differ; the file would hold only one of them.</source>
        <translation>%1 ist mehrfach eingebunden, und die Kopien unterscheiden sich; die Datei würde nur eine davon enthalten.</translation>
    </message>
    <message>
        <source>An include statement names the file that its statements are written to; it cannot be changed here.</source>
        <translation>Eine include-Anweisung nennt die Datei, in die ihre Anweisungen geschrieben werden; sie kann hier nicht geändert werden.</translation>
    </message>
    <message>
        <source>subnet</source>
        <translation>Subnetz</translation>
    </message>
    <message>
        <source>shared network</source>
        <translation>Gemeinsames Netzwerk</translation>
    </message>
    <message>
        <source>host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>fixed address</source>
        <translation>Feste Adresse</translation>
    </message>
    <message>
        <source>group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>zone</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>key</source>
        <translation>Schlüssel</translation>
    </message>
    <message>
        <source>gateways</source>
        <translation>Gateways</translation>
    </message>
    <message>
        <source>DNS servers</source>
        <translation>DNS-Server</translation>
    </message>
    <message>
        <source>NTP servers</source>
        <translation>NTP-Server</translation>
    </message>
    <message>
        <source>domain name</source>
        <translation>Domänenname</translation>
    </message>
    <message>
        <source>option definition</source>
        <translation>Optionsdefinition</translation>
    </message>
    <message>
        <source>static route MS</source>
        <translation>Statische Route MS</translation>
    </message>
    <message>
        <source>static route</source>
        <translation>Statische Route</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>default lease time</source>
        <translation>Standard-Lease-Zeit</translation>
    </message>
    <message>
        <source>max lease time</source>
        <translation>Maximale Lease-Zeit</translation>
    </message>
    <message>
        <source>add %1 &apos;%2&apos;</source>
        <translation>Hinzufügen von %1 &apos;%2&apos;</translation>
    </message>
    <message>
        <source>edit %1 &apos;%2&apos;</source>
        <translation>Ändern von %1 &apos;%2&apos;</translation>
    </message>
    <message>
        <source>remove %1 &apos;%2&apos;</source>
        <translation>Entfernen von %1 &apos;%2&apos;</translation>
    </message>
    <message>
        <source>add %1</source>
        <translation>Hinzufügen von %1</translation>
    </message>
    <message>
        <source>edit %1</source>
        <translation>Ändern von %1</translation>
    </message>
    <message>
        <source>remove %1</source>
        <translation>Entfernen von %1</translation>
    </message>
    <message>
        <source>Error adding subnet. Invalid IPv6 prefix &apos;%1&apos;; give it as 2001:db8::/64</source>
        <translation>Fehler beim Hinzufügen des Subnetzes. Ungültiges IPv6-Präfix &apos;%1&apos;; geben Sie es wie 2001:db8::/64 an</translation>
    </message>
    <message>
        <source>Error adding range. &apos;%1&apos; is no prefix inside subnet &apos;%2&apos;</source>
        <translation>Fehler beim Hinzufügen des Bereichs. &apos;%1&apos; ist kein Präfix innerhalb des Subnetzes &apos;%2&apos;</translation>
    </message>
    <message>
        <source>Error adding delegated prefixes. Can not add them to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der delegierten Präfixe. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Error adding delegated prefixes. Invalid prefix length &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der delegierten Präfixe. Ungültige Präfixlänge &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error adding delegated prefixes. &apos;%1&apos; is no prefix of length %2</source>
        <translation>Fehler beim Hinzufügen der delegierten Präfixe. &apos;%1&apos; ist kein Präfix der Länge %2</translation>
    </message>
    <message>
        <source>Invalid DUID &apos;%1&apos;; give it as hex bytes, such as 00:01:00:01:2a:2b:2c:2d:00:11:22:33:44:55</source>
        <translation>Ungültige DUID &apos;%1&apos;; geben Sie sie als Hex-Bytes an, etwa 00:01:00:01:2a:2b:2c:2d:00:11:22:33:44:55</translation>
    </message>
    <message>
        <source>Error adding host. Give the client&apos;s DUID or its MAC address.</source>
        <translation>Fehler beim Hinzufügen des Hosts. Geben Sie die DUID oder die MAC-Adresse des Clients an.</translation>
    </message>
    <message>
        <source>Invalid IPv6 prefix &apos;%1&apos;; give it as 2001:db8::/64</source>
        <translation>Ungültiges IPv6-Präfix &apos;%1&apos;; geben Sie es wie 2001:db8::/64 an</translation>
    </message>
    <message>
        <source>Error adding DUID. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der DUID. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Error adding fixed prefix. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen des festen Präfixes. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Error adding SNTP servers. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der SNTP-Server. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Error adding domain search list. Can not add to &apos;%1&apos;</source>
        <translation>Fehler beim Hinzufügen der Domänen-Suchliste. Hinzufügen zu &apos;%1&apos; nicht möglich</translation>
    </message>
    <message>
        <source>Invalid domain name in list &apos;%1&apos;</source>
        <translation>Ungültiger Domänenname in der Liste &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error editing range. Invalid range &apos;%1&apos;</source>
        <translation>Fehler beim Bearbeiten des Bereichs. Ungültiger Bereich &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Error editing delegated prefixes. Invalid value &apos;%1&apos;; give it as FIRST LAST /LENGTH</source>
        <translation>Fehler beim Bearbeiten der delegierten Präfixe. Ungültiger Wert &apos;%1&apos;; geben Sie ihn als ERSTES LETZTES /LÄNGE an</translation>
    </message>
    <message>
        <source>%1 exists already.</source>
        <translation>%1 existiert bereits.</translation>
    </message>
    <message>
        <source>Error adding host. Host &apos;%1&apos; already exists in %2</source>
        <translation>Fehler beim Hinzufügen des Hosts. Host &apos;%1&apos; existiert bereits in %2</translation>
    </message>
    <message>
        <source>Error adding host. Host &apos;%1&apos; in %2 already has the MAC address %3</source>
        <translation>Fehler beim Hinzufügen des Hosts. Host &apos;%1&apos; in %2 hat bereits die MAC-Adresse %3</translation>
    </message>
    <message>
        <source>Error adding host. Host &apos;%1&apos; in %2 already has the DUID %3</source>
        <translation>Fehler beim Hinzufügen des Hosts. Host &apos;%1&apos; in %2 hat bereits die DUID %3</translation>
    </message>
</context>
<context>
    <name>DhcpdConfigParam</name>
    <message>
        <source>Gateways</source>
        <translation>Gateways</translation>
    </message>
    <message>
        <source>DNS servers</source>
        <translation>DNS-Server</translation>
    </message>
    <message>
        <source>Domain name</source>
        <translation>Domänenname</translation>
    </message>
    <message>
        <source>NTP servers</source>
        <translation>NTP-Server</translation>
    </message>
    <message>
        <source>Static route MS</source>
        <translation>Statische Route MS</translation>
    </message>
    <message>
        <source>Static route</source>
        <translation>Statische Route</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Max lease time</source>
        <translation>Maximale Lease-Zeit</translation>
    </message>
    <message>
        <source>Default lease time</source>
        <translation>Standard-Lease-Zeit</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Schlüssel</translation>
    </message>
    <message>
        <source>Key generation algorithm</source>
        <translation>Algorithmus des Schlüssels</translation>
    </message>
    <message>
        <source>Generated secret</source>
        <translation>Erzeugtes Geheimnis</translation>
    </message>
    <message>
        <source>Master DNS Server</source>
        <translation>Primärer DNS-Server</translation>
    </message>
    <message>
        <source>Role of this server</source>
        <translation>Rolle dieses Servers</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Delegated prefixes</source>
        <translation>Delegierte Präfixe</translation>
    </message>
    <message>
        <source>Fixed address</source>
        <translation>Feste Adresse</translation>
    </message>
    <message>
        <source>Fixed prefix</source>
        <translation>Festes Präfix</translation>
    </message>
    <message>
        <source>Client DUID</source>
        <translation>Client-DUID</translation>
    </message>
    <message>
        <source>Domain search list</source>
        <translation>Domänen-Suchliste</translation>
    </message>
    <message>
        <source>SNTP servers</source>
        <translation>SNTP-Server</translation>
    </message>
    <message>
        <source>Information refresh time</source>
        <translation>Aktualisierungszeit der Informationen</translation>
    </message>
    <message>
        <source>Preferred lifetime</source>
        <translation>Bevorzugte Gültigkeitsdauer</translation>
    </message>
</context>
<context>
    <name>DhcpdConfigReader</name>
    <message>
        <source>All network</source>
        <translation>Alle Netzwerke</translation>
    </message>
    <message>
        <source>Unable to open file &apos;%1&apos; for read</source>
        <translation>Datei &apos;%1&apos; kann nicht zum Lesen geöffnet werden</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
</context>
<context>
    <name>DhcpdConfigRefusals</name>
    <message>
        <source>Shared network %1 holds no subnet: the DHCP server refuses a shared network without one. Add a subnet to it or remove it.</source>
        <translation>Das gemeinsame Netzwerk %1 enthält kein Subnetz: Der DHCP-Server lehnt ein gemeinsames Netzwerk ohne Subnetz ab. Fügen Sie ihm ein Subnetz hinzu oder entfernen Sie es.</translation>
    </message>
    <message>
        <source>A pool in %1 holds no address range: the DHCP server refuses a pool without one. Add a range to it or remove it.</source>
        <translation>Ein Pool in %1 enthält keinen Adressbereich: Der DHCP-Server lehnt einen Pool ohne Bereich ab. Fügen Sie ihm einen Bereich hinzu oder entfernen Sie ihn.</translation>
    </message>
    <message>
        <source>Key %1 has no %2 statement: the DHCP server cannot read a key without its algorithm and its secret.</source>
        <translation>Dem Schlüssel %1 fehlt die Angabe %2: Der DHCP-Server kann einen Schlüssel ohne Algorithmus und Geheimnis nicht lesen.</translation>
    </message>
</context>
<context>
    <name>DhcpdConfigStatement</name>
    <message>
        <source> mounth </source>
        <translation> Monate </translation>
    </message>
    <message>
        <source> days </source>
        <translation> Tage </translation>
    </message>
    <message>
        <source> hours </source>
        <translation> Stunden </translation>
    </message>
    <message>
        <source> minutes </source>
        <translation> Minuten </translation>
    </message>
    <message>
        <source> seconds </source>
        <translation> Sekunden </translation>
    </message>
</context>
<context>
    <name>DhcpdConfigWarnings</name>
    <message>
        <source>Hosts %1 and %2 have the same fixed address %3</source>
        <translation>Die Hosts %1 und %2 haben dieselbe feste Adresse %3</translation>
    </message>
    <message>
        <source>Hosts %1 and %2 have the same MAC address %3</source>
        <translation>Die Hosts %1 und %2 haben dieselbe MAC-Adresse %3</translation>
    </message>
    <message>
        <source>Host %1: fixed address %2 lies inside the dynamic range %3 - %4</source>
        <translation>Host %1: Die feste Adresse %2 liegt im dynamischen Bereich %3 - %4</translation>
    </message>
    <message>
        <source>Subnets %1 and %2 overlap</source>
        <translation>Die Subnetze %1 und %2 überschneiden sich</translation>
    </message>
    <message>
        <source>Listening interface %1 has no IPv4 address; the server will not start</source>
        <translation>Die Schnittstelle %1 hat keine IPv4-Adresse; der Server wird nicht starten</translation>
    </message>
    <message>
        <source>Listening interface %1 is in no subnet declaration; the server will not start</source>
        <translation>Die Schnittstelle %1 liegt in keiner Subnetz-Deklaration; der Server wird nicht starten</translation>
    </message>
    <message>
        <source>Subnet %1 is on none of the listening interfaces (the server answers there only through a relay agent)</source>
        <translation>Das Subnetz %1 liegt an keiner der Schnittstellen, auf denen der Server lauscht (er antwortet dort nur über einen Relay-Agenten)</translation>
    </message>
    <message>
        <source>Keys and zones are present while ddns-update-style is none: the server makes no dynamic DNS updates</source>
        <translation>Schlüssel und Zonen sind vorhanden, aber ddns-update-style ist none: Der Server macht keine dynamischen DNS-Aktualisierungen</translation>
    </message>
</context>
<context>
    <name>DhcpdLeasesModel</name>
    <message>
        <source>IP address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>Binding state</source>
        <translation>Bindungsstatus</translation>
    </message>
    <message>
        <source>Rental start</source>
        <translation>Lease-Beginn</translation>
    </message>
    <message>
        <source>Rental end</source>
        <translation>Lease-Ende</translation>
    </message>
    <message>
        <source>Unable to open file &apos;%1&apos; for read</source>
        <translation>Datei &apos;%1&apos; kann nicht zum Lesen geöffnet werden</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 d</source>
        <translation>%1 T</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>in %1</translation>
    </message>
    <message>
        <source>%1 ago</source>
        <translation>vor %1</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>DUID</source>
        <translation>DUID</translation>
    </message>
    <message>
        <source>IAID</source>
        <translation>IAID</translation>
    </message>
    <message>
        <source>Ended %1 (%2)</source>
        <translation>Abgelaufen am %1 (%2)</translation>
    </message>
</context>
<context>
    <name>DhcpdPoolsModel</name>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Reserve</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Used</source>
        <translation>Belegt</translation>
    </message>
    <message>
        <source>All ranges</source>
        <translation>Alle Bereiche</translation>
    </message>
</context>
<context>
    <name>DomainInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Domain name:</source>
        <translation>Domänenname:</translation>
    </message>
</context>
<context>
    <name>ExternalCommand</name>
    <message>
        <source>%1 did not finish within %2 seconds</source>
        <translation>%1 ist nicht innerhalb von %2 Sekunden fertig geworden</translation>
    </message>
    <message>
        <source>%1 is not an absolute path</source>
        <translation>%1 ist kein absoluter Pfad</translation>
    </message>
    <message>
        <source>%1 could not be set up on %2: %3</source>
        <translation>%1 konnte auf %2 nicht vorbereitet werden: %3</translation>
    </message>
</context>
<context>
    <name>FMain</name>
    <message>
        <source>Configure DHCP server</source>
        <translation>DHCP-Server konfigurieren</translation>
    </message>
    <message>
        <source>Topology</source>
        <translation>Topologie</translation>
    </message>
    <message>
        <source>Leases</source>
        <translation>Leases</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Restart DHCP-server</source>
        <translation>DHCP-Server neu starten</translation>
    </message>
    <message>
        <source>Select interfaces</source>
        <translation>Schnittstellen auswählen</translation>
    </message>
    <message>
        <source>Start DHCP-server</source>
        <translation>DHCP-Server starten</translation>
    </message>
    <message>
        <source>Start or stop DHCP-server</source>
        <translation>DHCP-Server starten oder stoppen</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Add subnet</source>
        <translation>Subnetz hinzufügen</translation>
    </message>
    <message>
        <source>Add shared network</source>
        <translation>Gemeinsames Netzwerk hinzufügen</translation>
    </message>
    <message>
        <source>Add host</source>
        <translation>Host hinzufügen</translation>
    </message>
    <message>
        <source>Add range</source>
        <translation>Bereich hinzufügen</translation>
    </message>
    <message>
        <source>Add arbitrary parameter</source>
        <translation>Beliebigen Parameter hinzufügen</translation>
    </message>
    <message>
        <source>Add arbitrary declaration</source>
        <translation>Beliebige Deklaration hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Add fixed IP</source>
        <translation>Feste IP hinzufügen</translation>
    </message>
    <message>
        <source>Add DNS servers</source>
        <translation>DNS-Server hinzufügen</translation>
    </message>
    <message>
        <source>Add domain name</source>
        <translation>Domänennamen hinzufügen</translation>
    </message>
    <message>
        <source>Add gateways</source>
        <translation>Gateways hinzufügen</translation>
    </message>
    <message>
        <source>Add NTP servers</source>
        <translation>NTP-Server hinzufügen</translation>
    </message>
    <message>
        <source>Add default lease time</source>
        <translation>Standard-Lease-Zeit hinzufügen</translation>
    </message>
    <message>
        <source>Add max lease time</source>
        <translation>Maximale Lease-Zeit hinzufügen</translation>
    </message>
    <message>
        <source>Reserve an IP address</source>
        <translation>IP-Adresse reservieren</translation>
    </message>
    <message>
        <source>Add static route</source>
        <translation>Statische Route hinzufügen</translation>
    </message>
    <message>
        <source>Add DHCP dynamic zone update</source>
        <translation>Dynamische DNS-Zonenaktualisierung hinzufügen</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>There are unsaved changes, save?</source>
        <translation>Es gibt ungespeicherte Änderungen. Speichern?</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Do you want to reload configuration from file?</source>
        <translation>Möchten Sie die Konfiguration neu aus der Datei laden?</translation>
    </message>
    <message>
        <source>The configuration has been changed.
Do you want to overwrite the configuration?</source>
        <translation>Die Konfigurationsdatei wurde inzwischen geändert.
Möchten Sie sie überschreiben?</translation>
    </message>
    <message>
        <source>Current configuration in file will be rewrited.
Do you want to save changes?</source>
        <translation>Die Konfiguration in der Datei wird überschrieben.
Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>Add configuration to automatically configure binding with bind9 DNS server?</source>
        <translation>Einstellungen für die automatische Anbindung an den bind9-DNS-Server hinzufügen?</translation>
    </message>
    <message>
        <source>The IP address is reserved.
Go to topology?</source>
        <translation>Die IP-Adresse ist reserviert.
Zur Topologie wechseln?</translation>
    </message>
    <message>
        <source>Stop DHCP-server</source>
        <translation>DHCP-Server stoppen</translation>
    </message>
    <message>
        <source>Add option</source>
        <translation>Option hinzufügen</translation>
    </message>
    <message>
        <source>Add parameter</source>
        <translation>Parameter hinzufügen</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Aktionen</translation>
    </message>
    <message>
        <source>Edit default lease time</source>
        <translation>Standard-Lease-Zeit bearbeiten</translation>
    </message>
    <message>
        <source>Edit max lease time</source>
        <translation>Maximale Lease-Zeit bearbeiten</translation>
    </message>
    <message>
        <source>Edit time</source>
        <translation>Zeit bearbeiten</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Warnung!</translation>
    </message>
    <message>
        <source>This editing mode for advanced users.
After applying this changes configuration may be incorrect.
Do you want to resume?</source>
        <translation>Dieser Bearbeitungsmodus ist für erfahrene Benutzer gedacht.
Nach diesen Änderungen kann die Konfiguration fehlerhaft sein.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Add fixed address</source>
        <translation>Feste Adresse hinzufügen</translation>
    </message>
    <message>
        <source>Gateways:</source>
        <translation>Gateways:</translation>
    </message>
    <message>
        <source>DNS servers:</source>
        <translation>DNS-Server:</translation>
    </message>
    <message>
        <source>NTP servers:</source>
        <translation>NTP-Server:</translation>
    </message>
    <message>
        <source>Declaration:</source>
        <translation>Deklaration:</translation>
    </message>
    <message>
        <source>Parameter:</source>
        <translation>Parameter:</translation>
    </message>
    <message>
        <source>Edit shared network</source>
        <translation>Gemeinsames Netzwerk bearbeiten</translation>
    </message>
    <message>
        <source>Edit subnet</source>
        <translation>Subnetz bearbeiten</translation>
    </message>
    <message>
        <source>Edit range</source>
        <translation>Bereich bearbeiten</translation>
    </message>
    <message>
        <source>Edit fixed address</source>
        <translation>Feste Adresse bearbeiten</translation>
    </message>
    <message>
        <source>Edit domain name</source>
        <translation>Domänennamen bearbeiten</translation>
    </message>
    <message>
        <source>Edit MAC address</source>
        <translation>MAC-Adresse bearbeiten</translation>
    </message>
    <message>
        <source>Edit gateways</source>
        <translation>Gateways bearbeiten</translation>
    </message>
    <message>
        <source>Gateways</source>
        <translation>Gateways</translation>
    </message>
    <message>
        <source>Edit DNS servers</source>
        <translation>DNS-Server bearbeiten</translation>
    </message>
    <message>
        <source>DNS servers</source>
        <translation>DNS-Server</translation>
    </message>
    <message>
        <source>Edit NTP servers</source>
        <translation>NTP-Server bearbeiten</translation>
    </message>
    <message>
        <source>NTP servers</source>
        <translation>NTP-Server</translation>
    </message>
    <message>
        <source>Edit arbitrary declaration</source>
        <translation>Beliebige Deklaration bearbeiten</translation>
    </message>
    <message>
        <source>Edit arbitrary parameter</source>
        <translation>Beliebigen Parameter bearbeiten</translation>
    </message>
    <message>
        <source>Edit host</source>
        <translation>Host bearbeiten</translation>
    </message>
    <message>
        <source>Edit static route</source>
        <translation>Statische Route bearbeiten</translation>
    </message>
    <message>
        <source>Binding state</source>
        <translation>Bindungsstatus</translation>
    </message>
    <message>
        <source>Pools</source>
        <translation>Pools</translation>
    </message>
    <message>
        <source>Failover peer</source>
        <translation>Failover-Partner</translation>
    </message>
    <message>
        <source>My state</source>
        <translation>Eigener Status</translation>
    </message>
    <message>
        <source>Peer state</source>
        <translation>Partnerstatus</translation>
    </message>
    <message>
        <source>Since</source>
        <translation>Seit</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Expired</source>
        <translation>Abgelaufen</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Reserve</translation>
    </message>
    <message>
        <source>Abandoned</source>
        <translation>Aufgegeben</translation>
    </message>
    <message>
        <source>Export for Kea…</source>
        <translation>Für Kea exportieren…</translation>
    </message>
    <message>
        <source>Export for Kea</source>
        <translation>Für Kea exportieren</translation>
    </message>
    <message>
        <source>The configuration was exported to &apos;%1&apos;.</source>
        <translation>Die Konfiguration wurde nach &apos;%1&apos; exportiert.</translation>
    </message>
    <message numerus="yes">
        <source>%n active lease(s) were exported to &apos;%1&apos;.</source>
        <translation>
            <numerusform>%n aktive Lease wurde nach &apos;%1&apos; exportiert.</numerusform>
            <numerusform>%n aktive Leases wurden nach &apos;%1&apos; exportiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n statement(s) could not be carried over:</source>
        <translation>
            <numerusform>%n Anweisung konnte nicht übernommen werden:</numerusform>
            <numerusform>%n Anweisungen konnten nicht übernommen werden:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>… and %n more (see the details).</source>
        <translation>
            <numerusform>… und %n weitere (siehe Details).</numerusform>
            <numerusform>… und %n weitere (siehe Details).</numerusform>
        </translation>
    </message>
    <message>
        <source>The lines are those of the configuration as it would be saved.</source>
        <translation>Die Zeilen sind die der Konfiguration, wie sie gespeichert würde.</translation>
    </message>
    <message>
        <source>Check configuration</source>
        <translation>Konfiguration prüfen</translation>
    </message>
    <message>
        <source>Warnings:</source>
        <translation>Warnungen:</translation>
    </message>
    <message>
        <source>The DHCP server could not check the file: %1</source>
        <translation>Der DHCP-Server konnte die Datei nicht prüfen: %1</translation>
    </message>
    <message>
        <source>The DHCP server accepts the configuration</source>
        <translation>Der DHCP-Server akzeptiert die Konfiguration</translation>
    </message>
    <message numerus="yes">
        <source>The DHCP server accepts the configuration, with %n warning(s): Server - Check configuration lists them</source>
        <translation>
            <numerusform>Der DHCP-Server akzeptiert die Konfiguration, mit %n Warnung: Server - Konfiguration prüfen zeigt sie</numerusform>
            <numerusform>Der DHCP-Server akzeptiert die Konfiguration, mit %n Warnungen: Server - Konfiguration prüfen zeigt sie</numerusform>
        </translation>
    </message>
    <message>
        <source>The DHCP server refuses this configuration; it would not start with it.</source>
        <translation>Der DHCP-Server lehnt diese Konfiguration ab; mit ihr würde er nicht starten.</translation>
    </message>
    <message>
        <source>Save anyway</source>
        <translation>Trotzdem speichern</translation>
    </message>
    <message>
        <source>The DHCP server could not check the configuration: %1</source>
        <translation>Der DHCP-Server konnte die Konfiguration nicht prüfen: %1</translation>
    </message>
    <message>
        <source>The DHCP server accepts this configuration.</source>
        <translation>Der DHCP-Server akzeptiert diese Konfiguration.</translation>
    </message>
    <message>
        <source>Another program changed %1 after it was loaded here. Saving replaces that program&apos;s version with the one shown.</source>
        <translation>Ein anderes Programm hat %1 geändert, nachdem die Datei hier geladen wurde. Speichern ersetzt dessen Fassung durch die angezeigte.</translation>
    </message>
    <message>
        <source>The configuration is empty.
Saving replaces %1, which is not empty, with an empty file.</source>
        <translation>Die Konfiguration ist leer.
Speichern ersetzt %1, die nicht leer ist, durch eine leere Datei.</translation>
    </message>
    <message>
        <source>%1 was removed by another program.</source>
        <translation>%1 wurde von einem anderen Programm entfernt.</translation>
    </message>
    <message>
        <source>%1 was changed by another program.</source>
        <translation>%1 wurde von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>The routes &apos;%1&apos; can not be read as a route table.
Edit them as text?</source>
        <translation>Die Routen &apos;%1&apos; lassen sich nicht als Routentabelle lesen.
Als Text bearbeiten?</translation>
    </message>
    <message>
        <source>The table holds no route.
Remove the static route option?</source>
        <translation>Die Tabelle enthält keine Route.
Die Option für statische Routen entfernen?</translation>
    </message>
    <message>
        <source>The interfaces are written to %1; a restart of the DHCP server applies them.</source>
        <translation>Die Schnittstellen werden in %1 geschrieben; ein Neustart des DHCP-Servers übernimmt sie.</translation>
    </message>
    <message>
        <source>The DHCP server refuses %1, so the server was neither stopped nor started.</source>
        <translation>Der DHCP-Server lehnt %1 ab; der Server wurde daher weder gestoppt noch gestartet.</translation>
    </message>
    <message>
        <source>The last lines of the server&apos;s log are under Show Details.</source>
        <translation>Die letzten Zeilen des Server-Protokolls stehen unter Details.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Restore earlier version…</source>
        <translation>Frühere Fassung wiederherstellen…</translation>
    </message>
    <message>
        <source>Add subnet to shared network %1</source>
        <translation>Subnetz zum gemeinsamen Netzwerk %1 hinzufügen</translation>
    </message>
    <message>
        <source>Shared network %1 holds no subnet yet; the DHCP server refuses it until it holds one</source>
        <translation>Das gemeinsame Netzwerk %1 enthält noch kein Subnetz; der DHCP-Server lehnt es ab, bis es eines enthält</translation>
    </message>
    <message>
        <source>%1 unsaved edits will be discarded. Undo brings them back.</source>
        <translation>%1 ungespeicherte Änderungen werden verworfen. Rückgängig holt sie zurück.</translation>
    </message>
    <message>
        <source>1 unsaved edit will be discarded. Undo brings it back.</source>
        <translation>1 ungespeicherte Änderung wird verworfen. Rückgängig holt sie zurück.</translation>
    </message>
    <message>
        <source>The saved configuration is refused by the DHCP server: %1</source>
        <translation>Der DHCP-Server lehnt die gespeicherte Konfiguration ab: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n statement(s) were carried with a difference (see the details).</source>
        <translation>
            <numerusform>%n Anweisung wurde mit einem Unterschied übernommen (siehe Details).</numerusform>
            <numerusform>%n Anweisungen wurden mit einem Unterschied übernommen (siehe Details).</numerusform>
        </translation>
    </message>
    <message>
        <source>The DHCP server is checking the configuration...</source>
        <translation>Der DHCP-Server prüft die Konfiguration...</translation>
    </message>
    <message>
        <source>The check was cancelled; nothing was saved.</source>
        <translation>Die Prüfung wurde abgebrochen; nichts wurde gespeichert.</translation>
    </message>
    <message>
        <source>The DHCP server did not finish checking the configuration: %1
Nothing was saved.</source>
        <translation>Der DHCP-Server hat die Prüfung der Konfiguration nicht beendet: %1
Nichts wurde gespeichert.</translation>
    </message>
    <message>
        <source>The DHCP server did not finish checking %1 (%2), so the server was neither stopped nor started.</source>
        <translation>Der DHCP-Server hat die Prüfung von %1 nicht beendet (%2), daher wurde der Server weder gestoppt noch gestartet.</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>%1 rückgängig machen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 wiederholen</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>IPv4 and IPv6</source>
        <translation>IPv4 und IPv6</translation>
    </message>
    <message>
        <source>IPv4</source>
        <translation>IPv4</translation>
    </message>
    <message>
        <source>IPv6</source>
        <translation>IPv6</translation>
    </message>
    <message>
        <source>Find in the tree: host name, MAC or IP address, any word</source>
        <translation>Im Baum suchen: Hostname, MAC- oder IP-Adresse, beliebiges Wort</translation>
    </message>
    <message>
        <source>Find in the tree</source>
        <translation>Im Baum suchen</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was written too.</source>
        <translation>Auch „%1“ wurde geschrieben.</translation>
    </message>
    <message>
        <source>Topology (IPv6)</source>
        <translation>Topologie (IPv6)</translation>
    </message>
    <message>
        <source>The DHCPv6 server refuses %1, so the server was neither stopped nor started.
%2</source>
        <translation>Der DHCPv6-Server lehnt %1 ab, daher wurde der Server weder gestoppt noch gestartet.
%2</translation>
    </message>
    <message>
        <source>Add to the topology</source>
        <translation>Zur Topologie hinzufügen</translation>
    </message>
    <message>
        <source>The DHCPv6 export failed: %1</source>
        <translation>Der DHCPv6-Export ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The DHCPv6 configuration was exported to &apos;%1&apos;.</source>
        <translation>Die DHCPv6-Konfiguration wurde nach &apos;%1&apos; exportiert.</translation>
    </message>
    <message numerus="yes">
        <source>%n active IPv6 lease(s) were exported to &apos;%1&apos;.</source>
        <translation>
            <numerusform>%n aktive IPv6-Lease wurde nach &apos;%1&apos; exportiert.</numerusform>
            <numerusform>%n aktive IPv6-Leases wurden nach &apos;%1&apos; exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>dhcpd -6 refuses &apos;%1&apos;; it was exported as it reads:</source>
        <translation>dhcpd -6 weist &apos;%1&apos; zurück; exportiert wurde, was sich lesen ließ:</translation>
    </message>
</context>
<context>
    <name>FileBackups</name>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 ist kein Verzeichnis</translation>
    </message>
</context>
<context>
    <name>FileChangeBar</name>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Keep my version</source>
        <translation>Meine Fassung behalten</translation>
    </message>
</context>
<context>
    <name>Host6InputDialog</name>
    <message>
        <source>Add host</source>
        <translation>Host hinzufügen</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Hostname:</translation>
    </message>
    <message>
        <source>DUID:</source>
        <translation>DUID:</translation>
    </message>
    <message>
        <source>MAC address:</source>
        <translation>MAC-Adresse:</translation>
    </message>
    <message>
        <source>Fixed address:</source>
        <translation>Feste Adresse:</translation>
    </message>
    <message>
        <source>Fixed prefix:</source>
        <translation>Festes Präfix:</translation>
    </message>
</context>
<context>
    <name>HostInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>MAC address:</source>
        <translation>MAC-Adresse:</translation>
    </message>
    <message>
        <source>Fixed IP:</source>
        <translation>Feste IP:</translation>
    </message>
</context>
<context>
    <name>InterfacesDialog</name>
    <message>
        <source>Select interfaces</source>
        <translation>Schnittstellen auswählen</translation>
    </message>
    <message>
        <source>Available interfaces</source>
        <translation>Verfügbare Schnittstellen</translation>
    </message>
    <message>
        <source>Available interfaces are not found!</source>
        <translation>Keine verfügbaren Schnittstellen gefunden!</translation>
    </message>
    <message>
        <source>This name cannot be written to the server&apos;s defaults file</source>
        <translation>Dieser Name kann nicht in die Voreinstellungsdatei des Servers geschrieben werden</translation>
    </message>
    <message>
        <source>Available interfaces (IPv6)</source>
        <translation>Verfügbare Schnittstellen (IPv6)</translation>
    </message>
    <message>
        <source>The interfaces the DHCPv6 server listens on (INTERFACESv6)</source>
        <translation>Die Schnittstellen, an denen der DHCPv6-Server lauscht (INTERFACESv6)</translation>
    </message>
</context>
<context>
    <name>IpInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP:</translation>
    </message>
</context>
<context>
    <name>Ipv6InputDialog</name>
    <message>
        <source>Value:</source>
        <translation>Wert:</translation>
    </message>
</context>
<context>
    <name>KeaConfig6Exporter</name>
    <message>
        <source>nested too deeply</source>
        <translation>zu tief verschachtelt</translation>
    </message>
    <message>
        <source>a subnet inside a subnet has no Kea counterpart</source>
        <translation>ein Subnetz in einem Subnetz hat in Kea keine Entsprechung</translation>
    </message>
    <message>
        <source>a shared network inside another scope has no Kea counterpart</source>
        <translation>ein gemeinsames Netzwerk in einem anderen Bereich hat in Kea keine Entsprechung</translation>
    </message>
    <message>
        <source>not carried over to Kea</source>
        <translation>nicht nach Kea übernommen</translation>
    </message>
    <message>
        <source>the subnet&apos;s prefix cannot be read</source>
        <translation>das Präfix des Subnetzes ist nicht lesbar</translation>
    </message>
    <message>
        <source>the time cannot be read</source>
        <translation>die Zeit ist nicht lesbar</translation>
    </message>
    <message>
        <source>a range outside a subnet has no Kea counterpart</source>
        <translation>ein Bereich außerhalb eines Subnetzes hat in Kea keine Entsprechung</translation>
    </message>
    <message>
        <source>Kea 2.2 hands out no temporary addresses</source>
        <translation>Kea 2.2 vergibt keine temporären Adressen</translation>
    </message>
    <message>
        <source>the range cannot be read</source>
        <translation>der Bereich ist nicht lesbar</translation>
    </message>
    <message>
        <source>the range lies outside its subnet</source>
        <translation>der Bereich liegt außerhalb seines Subnetzes</translation>
    </message>
    <message>
        <source>the prefixes cannot be read</source>
        <translation>die Präfixe sind nicht lesbar</translation>
    </message>
    <message>
        <source>the address cannot be read</source>
        <translation>die Adresse ist nicht lesbar</translation>
    </message>
    <message>
        <source>the prefix cannot be read</source>
        <translation>das Präfix ist nicht lesbar</translation>
    </message>
    <message>
        <source>Kea reserves by the client&apos;s DUID or hardware address, which the host lacks</source>
        <translation>Kea reserviert nach der DUID oder Hardware-Adresse des Clients, die dem Host fehlt</translation>
    </message>
    <message>
        <source>the reserved address lies in no subnet6 of the configuration</source>
        <translation>die reservierte Adresse liegt in keinem subnet6 der Konfiguration</translation>
    </message>
    <message>
        <source>the subnet already reserves for this client</source>
        <translation>das Subnetz reserviert bereits für diesen Client</translation>
    </message>
</context>
<context>
    <name>KeaConfigExporter</name>
    <message>
        <source>nested too deeply</source>
        <translation>zu tief verschachtelt</translation>
    </message>
    <message>
        <source>a subnet inside a subnet has no Kea counterpart</source>
        <translation>ein Subnetz in einem Subnetz hat in Kea keine Entsprechung</translation>
    </message>
    <message>
        <source>a shared network inside another scope has no Kea counterpart</source>
        <translation>ein gemeinsames Netzwerk in einem anderen Bereich hat in Kea keine Entsprechung</translation>
    </message>
    <message>
        <source>a Kea reservation holds no such block</source>
        <translation>eine Kea-Reservierung enthält keinen solchen Block</translation>
    </message>
    <message>
        <source>TSIG keys belong to kea-dhcp-ddns: &quot;tsig-keys&quot; of its DhcpDdns configuration</source>
        <translation>TSIG-Schlüssel gehören zu kea-dhcp-ddns: &quot;tsig-keys&quot; seiner DhcpDdns-Konfiguration</translation>
    </message>
    <message>
        <source>DNS zones belong to kea-dhcp-ddns: &quot;forward-ddns&quot; or &quot;reverse-ddns&quot; of its DhcpDdns configuration</source>
        <translation>DNS-Zonen gehören zu kea-dhcp-ddns: &quot;forward-ddns&quot; oder &quot;reverse-ddns&quot; seiner DhcpDdns-Konfiguration</translation>
    </message>
    <message>
        <source>event statements have no Kea counterpart; Kea runs hooks instead</source>
        <translation>Ereignis-Anweisungen haben in Kea keine Entsprechung; Kea führt stattdessen Hooks aus</translation>
    </message>
    <message>
        <source>a fixed address outside a host is not carried</source>
        <translation>eine feste Adresse außerhalb eines Hosts wird nicht übernommen</translation>
    </message>
    <message>
        <source>Kea 2.2 has no counterpart for this block</source>
        <translation>Kea 2.2 hat keine Entsprechung für diesen Block</translation>
    </message>
    <message>
        <source>the subnet&apos;s address or netmask cannot be read</source>
        <translation>Adresse oder Netzmaske des Subnetzes sind nicht lesbar</translation>
    </message>
    <message>
        <source>a Kea pool holds only address ranges and options</source>
        <translation>ein Kea-Pool enthält nur Adressbereiche und Optionen</translation>
    </message>
    <message>
        <source>carried for DHCP clients only: Kea answers BOOTP clients only with its BOOTP hook</source>
        <translation>nur für DHCP-Clients übernommen: Kea antwortet BOOTP-Clients nur mit seinem BOOTP-Hook</translation>
    </message>
    <message>
        <source>the range&apos;s addresses cannot be read</source>
        <translation>die Adressen des Bereichs sind nicht lesbar</translation>
    </message>
    <message>
        <source>the range lies in no declared subnet</source>
        <translation>der Bereich liegt in keinem deklarierten Subnetz</translation>
    </message>
    <message>
        <source>the range overlaps another range of its subnet, which Kea refuses</source>
        <translation>der Bereich überschneidet sich mit einem anderen Bereich seines Subnetzes, was Kea ablehnt</translation>
    </message>
    <message>
        <source>the client identifier cannot be read</source>
        <translation>die Client-Kennung ist nicht lesbar</translation>
    </message>
    <message>
        <source>a Kea reservation matches one identifier; the client identifier was carried</source>
        <translation>eine Kea-Reservierung passt auf eine Kennung; die Client-Kennung wurde übernommen</translation>
    </message>
    <message>
        <source>only an Ethernet hardware address can be carried</source>
        <translation>nur eine Ethernet-Hardwareadresse kann übernommen werden</translation>
    </message>
    <message>
        <source>a Kea reservation needs a hardware address or a client identifier</source>
        <translation>eine Kea-Reservierung braucht eine Hardwareadresse oder eine Client-Kennung</translation>
    </message>
    <message>
        <source>only a plain quoted host name can be carried</source>
        <translation>nur ein einfacher Hostname in Anführungszeichen kann übernommen werden</translation>
    </message>
    <message>
        <source>the lease times of its group are not carried: a Kea reservation has none</source>
        <translation>die Lease-Zeiten seiner Gruppe werden nicht übernommen: eine Kea-Reservierung hat keine</translation>
    </message>
    <message>
        <source>another host has the same identifier</source>
        <translation>ein anderer Host hat dieselbe Kennung</translation>
    </message>
    <message>
        <source>Kea needs an address here, not the host name &quot;%1&quot;</source>
        <translation>Kea braucht hier eine Adresse, nicht den Hostnamen &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the address %1 lies in no declared subnet</source>
        <translation>die Adresse %1 liegt in keinem deklarierten Subnetz</translation>
    </message>
    <message>
        <source>another reservation in the subnet of %1 has the same identifier or address</source>
        <translation>eine andere Reservierung im Subnetz von %1 hat dieselbe Kennung oder Adresse</translation>
    </message>
    <message>
        <source>a Kea pool takes only options</source>
        <translation>ein Kea-Pool nimmt nur Optionen auf</translation>
    </message>
    <message>
        <source>a Kea reservation has no lease times</source>
        <translation>eine Kea-Reservierung hat keine Lease-Zeiten</translation>
    </message>
    <message>
        <source>only a plain quoted text can be carried</source>
        <translation>nur ein einfacher Text in Anführungszeichen kann übernommen werden</translation>
    </message>
    <message>
        <source>carried as &quot;dhcp-ddns&quot; updates; kea-dhcp-ddns sends them with its own configuration</source>
        <translation>als &quot;dhcp-ddns&quot;-Aktualisierungen übernommen; kea-dhcp-ddns sendet sie mit seiner eigenen Konfiguration</translation>
    </message>
    <message>
        <source>Kea logs through the &quot;loggers&quot; of its own configuration</source>
        <translation>Kea protokolliert über die &quot;loggers&quot; seiner eigenen Konfiguration</translation>
    </message>
    <message>
        <source>Kea 2.2 does not probe an address before offering it</source>
        <translation>Kea 2.2 prüft eine Adresse nicht, bevor es sie anbietet</translation>
    </message>
    <message>
        <source>included files are not read</source>
        <translation>eingebundene Dateien werden nicht gelesen</translation>
    </message>
    <message>
        <source>Kea 2.2 has no counterpart for this statement here</source>
        <translation>Kea 2.2 hat hier keine Entsprechung für diese Anweisung</translation>
    </message>
    <message>
        <source>the lease time cannot be read</source>
        <translation>die Lease-Zeit ist nicht lesbar</translation>
    </message>
    <message>
        <source>Kea 2.2 has no standard option of this name</source>
        <translation>Kea 2.2 hat keine Standardoption dieses Namens</translation>
    </message>
    <message>
        <source>Kea cannot express this test: %1</source>
        <translation>Kea kann diese Prüfung nicht ausdrücken: %1</translation>
    </message>
    <message>
        <source>Kea cannot name a class so</source>
        <translation>Kea kann eine Klasse nicht so benennen</translation>
    </message>
    <message>
        <source>another class has this name</source>
        <translation>eine andere Klasse hat diesen Namen</translation>
    </message>
    <message>
        <source>Kea makes no class for each client; its classes are declared</source>
        <translation>Kea bildet keine Klasse je Client; seine Klassen werden deklariert</translation>
    </message>
    <message>
        <source>Kea 2.2 limits no leases per class</source>
        <translation>Kea 2.2 begrenzt keine Leases je Klasse</translation>
    </message>
    <message>
        <source>a Kea client class holds no such block</source>
        <translation>eine Kea-Client-Klasse enthält keinen solchen Block</translation>
    </message>
    <message>
        <source>the class &quot;%1&quot; is not carried or matches no value</source>
        <translation>die Klasse &quot;%1&quot; wird nicht übernommen oder vergleicht keinen Wert</translation>
    </message>
    <message>
        <source>the value cannot be read</source>
        <translation>der Wert kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>an earlier test of this condition is not carried</source>
        <translation>eine frühere Prüfung dieser Bedingung wird nicht übernommen</translation>
    </message>
    <message>
        <source>the class &quot;%1&quot; is not among the client classes carried</source>
        <translation>die Klasse &quot;%1&quot; ist nicht unter den übernommenen Client-Klassen</translation>
    </message>
    <message>
        <source>a condition here has no Kea counterpart: Kea tests classes of clients, not of reservations</source>
        <translation>eine Bedingung hat hier keine Entsprechung in Kea: Kea prüft Klassen von Clients, nicht von Reservierungen</translation>
    </message>
    <message>
        <source>the option&apos;s type cannot be read</source>
        <translation>der Typ der Option kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Kea selects clients through client classes; this access rule has no counterpart</source>
        <translation>Kea wählt Clients über Client-Klassen aus; diese Zugriffsregel hat keine Entsprechung</translation>
    </message>
    <message>
        <source>the option space &quot;%1&quot; is not declared</source>
        <translation>der Optionsraum &quot;%1&quot; ist nicht deklariert</translation>
    </message>
    <message>
        <source>Kea&apos;s option 43 encapsulates one space, here &quot;%1&quot;</source>
        <translation>Keas Option 43 kapselt einen Raum, hier &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Kea defines options for the whole server only</source>
        <translation>Kea definiert Optionen nur für den ganzen Server</translation>
    </message>
    <message>
        <source>Kea declares option spaces for the whole server only</source>
        <translation>Kea deklariert Optionsräume nur für den ganzen Server</translation>
    </message>
    <message>
        <source>no option encapsulates the space &quot;%1&quot; here</source>
        <translation>keine Option kapselt hier den Raum &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the option is not defined</source>
        <translation>die Option ist nicht definiert</translation>
    </message>
    <message>
        <source>the pool&apos;s failover peer is not carried</source>
        <translation>der Failover-Partner des Pools wird nicht übernommen</translation>
    </message>
    <message>
        <source>Kea 2.2 pairs a server with one partner only</source>
        <translation>Kea 2.2 verbindet einen Server nur mit einem Partner</translation>
    </message>
    <message>
        <source>the partner&apos;s file has no failover peer &quot;%1&quot;</source>
        <translation>die Datei des Partners hat keinen Failover-Partner „%1“</translation>
    </message>
    <message>
        <source>Kea&apos;s mode follows the primary&apos;s split, which this file lacks: load balancing was taken; export with the primary&apos;s file as the partner&apos;s</source>
        <translation>Keas Modus folgt dem split des Primärservers, den diese Datei nicht hat: Lastverteilung wurde angenommen; mit der Datei des Primärservers als der des Partners exportieren</translation>
    </message>
    <message>
        <source>Kea&apos;s load balancing splits the clients half and half</source>
        <translation>Keas Lastverteilung teilt die Clients halb und halb</translation>
    </message>
    <message>
        <source>Kea&apos;s standby answers only while the primary does not; dhcpd&apos;s split gave it all</source>
        <translation>Keas Standby-Server antwortet nur, solange der Primärserver es nicht tut; dhcpds split gab ihm alle</translation>
    </message>
    <message>
        <source>kea-ctrl-agent takes every command from whoever reaches %1 port %2: let only the partner reach it</source>
        <translation>kea-ctrl-agent nimmt jeden Befehl von jedem an, der %1 Port %2 erreicht: nur den Partner dorthin lassen</translation>
    </message>
    <message>
        <source>Kea&apos;s HA relationship covers the whole server, not a scope</source>
        <translation>Keas HA-Beziehung gilt für den ganzen Server, nicht für einen Bereich</translation>
    </message>
    <message>
        <source>Kea defines option 43 one way for the whole server, here as bytes given whole</source>
        <translation>Kea definiert Option 43 für den ganzen Server auf eine Weise, hier als ganz angegebene Bytes</translation>
    </message>
    <message>
        <source>only hex bytes or a quoted text can be carried</source>
        <translation>nur Hex-Bytes oder ein Text in Anführungszeichen können übernommen werden</translation>
    </message>
    <message>
        <source>Kea&apos;s option 43 encapsulates the space &quot;%1&quot; here</source>
        <translation>Keas Option 43 kapselt hier den Bereich „%1“</translation>
    </message>
</context>
<context>
    <name>KeaDdnsExporter</name>
    <message>
        <source>a Kea TSIG key has only a name, an algorithm and a secret</source>
        <translation>ein TSIG-Schlüssel von Kea hat nur einen Namen, einen Algorithmus und ein Geheimnis</translation>
    </message>
    <message>
        <source>Kea needs a name, one of its HMAC algorithms and a base64 secret</source>
        <translation>Kea braucht einen Namen, einen seiner HMAC-Algorithmen und ein Geheimnis in Base64</translation>
    </message>
    <message>
        <source>kea-dhcp-ddns needs the address of the DNS server, not the name &quot;%1&quot;</source>
        <translation>kea-dhcp-ddns braucht die Adresse des DNS-Servers, nicht den Namen &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a Kea DNS domain has only its servers and a key</source>
        <translation>eine DNS-Domäne von Kea hat nur ihre Server und einen Schlüssel</translation>
    </message>
    <message>
        <source>kea-dhcp-ddns needs a DNS server with an address for each domain</source>
        <translation>kea-dhcp-ddns braucht für jede Domäne einen DNS-Server mit Adresse</translation>
    </message>
    <message>
        <source>its key &quot;%1&quot; is not carried</source>
        <translation>ihr Schlüssel &quot;%1&quot; wird nicht übernommen</translation>
    </message>
</context>
<context>
    <name>KeaExport</name>
    <message>
        <source>Unable to open file &apos;%1&apos; for read</source>
        <translation>Datei &apos;%1&apos; kann nicht zum Lesen geöffnet werden</translation>
    </message>
    <message>
        <source>No file to export to was given.</source>
        <translation>Es wurde keine Zieldatei für den Export angegeben.</translation>
    </message>
    <message>
        <source>There is no configuration to export.</source>
        <translation>Es gibt keine Konfiguration zum Exportieren.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a file the export reads; choose another file to export to.</source>
        <translation>&apos;%1&apos; ist eine Datei, die der Export liest; wählen Sie eine andere Zieldatei.</translation>
    </message>
    <message>
        <source>Unable to open file &apos;%1&apos; for write</source>
        <translation>Datei &apos;%1&apos; kann nicht zum Schreiben geöffnet werden</translation>
    </message>
    <message>
        <source>Each export goes to a file of its own: &apos;%1&apos; is given twice.</source>
        <translation>Jeder Export geht in eine eigene Datei: &apos;%1&apos; ist zweimal angegeben.</translation>
    </message>
    <message>
        <source>The partner&apos;s file &apos;%1&apos;:</source>
        <translation>Die Datei des Partners „%1“:</translation>
    </message>
    <message>
        <source>There is no configuration to export in &apos;%1&apos;.</source>
        <translation>In „%1“ gibt es keine Konfiguration zu exportieren.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has no failover peer Kea can carry; there is no pair to export.</source>
        <translation>„%1“ hat keinen Failover-Partner, den Kea übernehmen kann; es gibt kein Paar zu exportieren.</translation>
    </message>
    <message>
        <source>The partner&apos;s files need the partner&apos;s dhcpd.conf.</source>
        <translation>Die Dateien des Partners brauchen die dhcpd.conf des Partners.</translation>
    </message>
    <message>
        <source>The partner&apos;s Kea configuration needs a file of its own.</source>
        <translation>Die Kea-Konfiguration des Partners braucht eine eigene Datei.</translation>
    </message>
    <message>
        <source>The partner&apos;s leases are merged into the exported leases: give their file too.</source>
        <translation>Die Leases des Partners werden mit den exportierten Leases zusammengeführt: auch deren Datei angeben.</translation>
    </message>
    <message>
        <source>The export of dhcpd6.conf carries no failover pair and no DDNS.</source>
        <translation>Der Export von dhcpd6.conf überträgt kein Failover-Paar und kein DDNS.</translation>
    </message>
</context>
<context>
    <name>KeaExportCommand</name>
    <message numerus="yes">
        <source>%n statement(s) could not be carried over.</source>
        <translation>
            <numerusform>%n Anweisung konnte nicht übernommen werden.</numerusform>
            <numerusform>%n Anweisungen konnten nicht übernommen werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>dhcpd refuses &apos;%1&apos;; it was exported as it reads:</source>
        <translation>dhcpd weist &apos;%1&apos; zurück; exportiert wurde, was sich lesen ließ:</translation>
    </message>
    <message>
        <source>run the export as yourself</source>
        <translation>führen Sie den Export unter Ihrem eigenen Benutzer aus</translation>
    </message>
</context>
<context>
    <name>KeaExportDialog</name>
    <message>
        <source>Export for Kea</source>
        <translation>Für Kea exportieren</translation>
    </message>
    <message>
        <source>This server</source>
        <translation>Dieser Server</translation>
    </message>
    <message>
        <source>Kea configuration:</source>
        <translation>Kea-Konfiguration:</translation>
    </message>
    <message>
        <source>…</source>
        <translation>…</translation>
    </message>
    <message>
        <source>Active leases for Kea:</source>
        <translation>Aktive Leases für Kea:</translation>
    </message>
    <message>
        <source>not exported</source>
        <translation>nicht exportiert</translation>
    </message>
    <message>
        <source>kea-dhcp-ddns configuration:</source>
        <translation>Konfiguration von kea-dhcp-ddns:</translation>
    </message>
    <message>
        <source>kea-ctrl-agent configuration:</source>
        <translation>Konfiguration von kea-ctrl-agent:</translation>
    </message>
    <message>
        <source>Failover partner</source>
        <translation>Failover-Partner</translation>
    </message>
    <message>
        <source>Partner&apos;s dhcpd.conf:</source>
        <translation>dhcpd.conf des Partners:</translation>
    </message>
    <message>
        <source>no partner</source>
        <translation>kein Partner</translation>
    </message>
    <message>
        <source>Partner&apos;s dhcpd.leases:</source>
        <translation>dhcpd.leases des Partners:</translation>
    </message>
    <message>
        <source>not merged</source>
        <translation>nicht zusammengeführt</translation>
    </message>
    <message>
        <source>Partner&apos;s Kea configuration:</source>
        <translation>Kea-Konfiguration des Partners:</translation>
    </message>
    <message>
        <source>Partner&apos;s leases for Kea:</source>
        <translation>Leases des Partners für Kea:</translation>
    </message>
    <message>
        <source>Partner&apos;s kea-ctrl-agent configuration:</source>
        <translation>kea-ctrl-agent-Konfiguration des Partners:</translation>
    </message>
    <message>
        <source>Active leases of %1 for Kea:</source>
        <translation>Aktive Leases aus %1 für Kea:</translation>
    </message>
    <message>
        <source>Kea configuration (*.conf *.json);;All files (*)</source>
        <translation>Kea-Konfiguration (*.conf *.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Kea lease file (*.csv);;All files (*)</source>
        <translation>Kea-Lease-Datei (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>dhcpd configuration (*.conf);;All files (*)</source>
        <translation>dhcpd-Konfiguration (*.conf);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>dhcpd lease file (*.leases);;All files (*)</source>
        <translation>dhcpd-Lease-Datei (*.leases);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Choose a file</source>
        <translation>Eine Datei wählen</translation>
    </message>
</context>
<context>
    <name>KeaExportNote</name>
    <message>
        <source>line %1: </source>
        <translation>Zeile %1: </translation>
    </message>
    <message>
        <source>warning: </source>
        <translation>Warnung: </translation>
    </message>
</context>
<context>
    <name>KeaExpression</name>
    <message>
        <source>&quot;%1&quot; is not understood here</source>
        <translation>&quot;%1&quot; wird hier nicht verstanden</translation>
    </message>
    <message>
        <source>a quoted text is not closed</source>
        <translation>ein Text in Anführungszeichen ist nicht geschlossen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; expected</source>
        <translation>&quot;%1&quot; erwartet</translation>
    </message>
    <message>
        <source>Kea does not know the option &quot;%1&quot;</source>
        <translation>Kea kennt die Option &quot;%1&quot; nicht</translation>
    </message>
    <message>
        <source>Kea 2.2 has no regular expressions</source>
        <translation>Kea 2.2 hat keine regulären Ausdrücke</translation>
    </message>
    <message>
        <source>a comparison expected</source>
        <translation>ein Vergleich erwartet</translation>
    </message>
    <message>
        <source>the text %1 cannot be read</source>
        <translation>der Text %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the expression ends too early</source>
        <translation>der Ausdruck endet zu früh</translation>
    </message>
    <message>
        <source>Kea cannot evaluate &quot;%1&quot; in a class test</source>
        <translation>Kea kann &quot;%1&quot; in der Prüfung einer Klasse nicht auswerten</translation>
    </message>
    <message>
        <source>a number expected, not &quot;%1&quot;</source>
        <translation>eine Zahl erwartet, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Kea reads only the header fields of a packet, not packet(%1, %2)</source>
        <translation>Kea liest nur die Kopffelder eines Pakets, nicht packet(%1, %2)</translation>
    </message>
    <message>
        <source>Kea writes bytes as text only in hexadecimal</source>
        <translation>Kea schreibt Bytes als Text nur hexadezimal</translation>
    </message>
    <message>
        <source>Kea writes each byte with two digits where dhcpd drops a leading zero</source>
        <translation>Kea schreibt jedes Byte mit zwei Ziffern, wo dhcpd eine führende Null weglässt</translation>
    </message>
</context>
<context>
    <name>KeaHaExporter</name>
    <message>
        <source>Kea&apos;s HA peers are reached by address, not by the name &quot;%1&quot;</source>
        <translation>Keas HA-Partner werden über eine Adresse erreicht, nicht über den Namen „%1“</translation>
    </message>
    <message>
        <source>the port cannot be read</source>
        <translation>der Port kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Kea&apos;s partner acknowledges every lease before the client gets it, so there is no lead time to bound</source>
        <translation>Keas Partner bestätigt jedes Lease, bevor der Client es bekommt; es gibt keinen Vorlauf zu begrenzen</translation>
    </message>
    <message>
        <source>Kea waits for the partner&apos;s answer to every lease update</source>
        <translation>Kea wartet bei jeder Lease-Aktualisierung auf die Antwort des Partners</translation>
    </message>
    <message>
        <source>Kea&apos;s load balancing never answers the partner&apos;s clients while the partner answers</source>
        <translation>Keas Lastverteilung beantwortet nie die Clients des Partners, solange der Partner antwortet</translation>
    </message>
    <message>
        <source>Kea takes over by itself once the partner has not answered for max-response-delay</source>
        <translation>Kea übernimmt von selbst, sobald der Partner max-response-delay lang nicht geantwortet hat</translation>
    </message>
    <message>
        <source>Kea&apos;s HA peers share every pool; they hold no free leases of their own to balance</source>
        <translation>Keas HA-Partner teilen sich jeden Pool; keiner hält eigene freie Leases, die auszugleichen wären</translation>
    </message>
    <message>
        <source>Kea&apos;s HA needs the server&apos;s role, its address and its peer&apos;s address</source>
        <translation>Keas HA braucht die Rolle des Servers, seine Adresse und die Adresse seines Partners</translation>
    </message>
    <message>
        <source>the partner&apos;s failover peer &quot;%1&quot; cannot be carried</source>
        <translation>der Failover-Partner „%1“ des Partners kann nicht übernommen werden</translation>
    </message>
    <message>
        <source>both files are the %1 of failover peer &quot;%2&quot;</source>
        <translation>beide Dateien sind der %1 des Failover-Partners „%2“</translation>
    </message>
    <message>
        <source>the two files give failover peer &quot;%1&quot; other addresses or ports</source>
        <translation>die beiden Dateien geben dem Failover-Partner „%1“ andere Adressen oder Ports</translation>
    </message>
</context>
<context>
    <name>KeaLeaseExporter</name>
    <message>
        <source>lease %1</source>
        <translation>Lease %1</translation>
    </message>
    <message>
        <source>the address lies in no subnet of the configuration</source>
        <translation>die Adresse liegt in keinem Subnetz der Konfiguration</translation>
    </message>
    <message>
        <source>Kea needs the client&apos;s hardware address, which the lease lacks</source>
        <translation>Kea braucht die Hardwareadresse des Clients, die der Lease fehlt</translation>
    </message>
    <message>
        <source>prefix %1/%2</source>
        <translation>Präfix %1/%2</translation>
    </message>
    <message>
        <source>Kea 2.2 hands out no temporary addresses</source>
        <translation>Kea 2.2 vergibt keine temporären Adressen</translation>
    </message>
    <message>
        <source>Kea needs the client&apos;s DUID, which the lease lacks</source>
        <translation>Kea braucht die DUID des Clients, die der Lease fehlt</translation>
    </message>
</context>
<context>
    <name>KeaOptionDefinitions</name>
    <message>
        <source>the option&apos;s code cannot be read</source>
        <translation>der Code der Option kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the option space &quot;%1&quot; is not declared</source>
        <translation>der Optionsraum &quot;%1&quot; ist nicht deklariert</translation>
    </message>
    <message>
        <source>Kea defines option %1 itself and it encapsulates no other space</source>
        <translation>Kea definiert Option %1 selbst, und sie kapselt keinen anderen Raum</translation>
    </message>
    <message>
        <source>another option of the space has this code</source>
        <translation>eine andere Option des Raums hat diesen Code</translation>
    </message>
    <message>
        <source>Kea has no record of these fields</source>
        <translation>Kea hat keinen Datensatz aus diesen Feldern</translation>
    </message>
    <message>
        <source>Kea has no array of records</source>
        <translation>Kea hat keine Liste von Datensätzen</translation>
    </message>
    <message>
        <source>Kea has no option type for &quot;%1&quot;</source>
        <translation>Kea hat keinen Optionstyp für &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Kea has no array of texts</source>
        <translation>Kea hat keine Liste von Texten</translation>
    </message>
    <message>
        <source>the value does not fit the option&apos;s type</source>
        <translation>der Wert passt nicht zum Typ der Option</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not fit the option&apos;s type</source>
        <translation>&quot;%1&quot; passt nicht zum Typ der Option</translation>
    </message>
</context>
<context>
    <name>KeaOptionTable</name>
    <message>
        <source>Kea needs an IPv4 address here, not &quot;%1&quot;</source>
        <translation>Kea braucht hier eine IPv4-Adresse, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>only a plain quoted text can be carried</source>
        <translation>nur ein einfacher Text in Anführungszeichen kann übernommen werden</translation>
    </message>
    <message>
        <source>Kea needs domain names here, not %1</source>
        <translation>Kea braucht hier Domänennamen, nicht %1</translation>
    </message>
    <message>
        <source>Kea needs numbers from %1 to %2 here, not &quot;%3&quot;</source>
        <translation>Kea braucht hier Zahlen von %1 bis %2, nicht &quot;%3&quot;</translation>
    </message>
    <message>
        <source>the value cannot be read as this option&apos;s type</source>
        <translation>der Wert ist als Typ dieser Option nicht lesbar</translation>
    </message>
</context>
<context>
    <name>MacInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>MAC address:</source>
        <translation>MAC-Adresse:</translation>
    </message>
</context>
<context>
    <name>MultipleIpInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>IP addresses</source>
        <translation>IP-Adressen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Add IP</source>
        <translation>IP hinzufügen</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>The address %1 is in the list already.</source>
        <translation>Die Adresse %1 steht schon in der Liste.</translation>
    </message>
</context>
<context>
    <name>OrvoHelpMenu</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
    <message>
        <source>&lt;h3&gt;%1&lt;/h3&gt;&lt;p&gt;Version %2&lt;/p&gt;&lt;p&gt;Built with Qt %3, running on Qt %4.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;%1&lt;/h3&gt;&lt;p&gt;Version %2&lt;/p&gt;&lt;p&gt;Erstellt mit Qt %3, läuft mit Qt %4.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Prefix6InputDialog</name>
    <message>
        <source>Add delegated prefixes</source>
        <translation>Delegierte Präfixe hinzufügen</translation>
    </message>
    <message>
        <source>First prefix:</source>
        <translation>Erstes Präfix:</translation>
    </message>
    <message>
        <source>Last prefix:</source>
        <translation>Letztes Präfix:</translation>
    </message>
    <message>
        <source>Prefix length:</source>
        <translation>Präfixlänge:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Must be superuser</source>
        <translation>Superuser-Rechte erforderlich</translation>
    </message>
</context>
<context>
    <name>Range6InputDialog</name>
    <message>
        <source>Add range</source>
        <translation>Bereich hinzufügen</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Addresses from first to last</source>
        <translation>Adressen von der ersten bis zur letzten</translation>
    </message>
    <message>
        <source>All addresses of a prefix</source>
        <translation>Alle Adressen eines Präfixes</translation>
    </message>
    <message>
        <source>Temporary addresses of a prefix</source>
        <translation>Temporäre Adressen eines Präfixes</translation>
    </message>
    <message>
        <source>First address:</source>
        <translation>Erste Adresse:</translation>
    </message>
    <message>
        <source>Last address:</source>
        <translation>Letzte Adresse:</translation>
    </message>
    <message>
        <source>Prefix:</source>
        <translation>Präfix:</translation>
    </message>
</context>
<context>
    <name>RangeInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Start IP:</source>
        <translation>Start-IP:</translation>
    </message>
    <message>
        <source>End IP:</source>
        <translation>End-IP:</translation>
    </message>
</context>
<context>
    <name>RestoreVersionDialog</name>
    <message>
        <source>Restore earlier version</source>
        <translation>Frühere Fassung wiederherstellen</translation>
    </message>
    <message>
        <source>Earlier versions of /etc/dhcp/dhcpd.conf, newest first. The chosen one is loaded as an unsaved change.</source>
        <translation>Frühere Fassungen von /etc/dhcp/dhcpd.conf, die neueste zuerst. Die gewählte wird als ungespeicherte Änderung geladen.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>No earlier versions are kept yet.</source>
        <translation>Es sind noch keine früheren Fassungen abgelegt.</translation>
    </message>
    <message>
        <source>Unable to open file &apos;%1&apos; for read</source>
        <translation>Datei &apos;%1&apos; kann nicht zum Lesen geöffnet werden</translation>
    </message>
    <message>
        <source>configuration shown</source>
        <translation>angezeigte Konfiguration</translation>
    </message>
    <message>
        <source>This version is the same as the configuration shown.</source>
        <translation>Diese Fassung gleicht der angezeigten Konfiguration.</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>Earlier versions of %1, newest first. The chosen one is loaded as an unsaved change.</source>
        <translation>Frühere Fassungen von %1, die neueste zuerst. Die gewählte wird als ungespeicherte Änderung geladen.</translation>
    </message>
</context>
<context>
    <name>RouteModel</name>
    <message>
        <source>Net mask</source>
        <translation>Netzmaske</translation>
    </message>
    <message>
        <source>IP net</source>
        <translation>IP-Netz</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
</context>
<context>
    <name>SafeFileWriter</name>
    <message>
        <source>Cannot keep the attribute %1</source>
        <translation>Das Attribut %1 kann nicht erhalten werden</translation>
    </message>
    <message>
        <source>Cannot keep a copy of the previous version in %1: %2</source>
        <translation>Eine Kopie der vorigen Fassung kann nicht in %1 abgelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot rewrite the file in place: %1.</source>
        <translation>Die Datei kann nicht an Ort und Stelle neu geschrieben werden: %1.</translation>
    </message>
    <message>
        <source>The previous version is kept in %1.</source>
        <translation>Die vorige Fassung liegt in %1.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a symbolic link that someone other than root can change; it is not followed.</source>
        <translation>&apos;%1&apos; ist eine symbolische Verknüpfung, die auch ein anderer als root ändern kann; ihr wird nicht gefolgt.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a regular file.</source>
        <translation>&apos;%1&apos; ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is in a directory that others can write: someone else may have made it, so it is not replaced. Choose a new file.</source>
        <translation>&apos;%1&apos; liegt in einem Verzeichnis, in das auch andere schreiben können: Jemand anderes könnte die Datei angelegt haben, daher wird sie nicht ersetzt. Wählen Sie eine neue Datei.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; changed while it was written; nothing was written.</source>
        <translation>&apos;%1&apos; hat sich während des Schreibens geändert; es wurde nichts geschrieben.</translation>
    </message>
</context>
<context>
    <name>SharedNetworkInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
</context>
<context>
    <name>StatementInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Attributes:</source>
        <translation>Attribute:</translation>
    </message>
</context>
<context>
    <name>StaticRouteInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Route for MS systems</source>
        <translation>Route für MS-Systeme</translation>
    </message>
    <message>
        <source>There is an empty cell.
To add, fill in the cell.</source>
        <translation>Eine Zelle ist leer.
Füllen Sie sie aus, um die Route hinzuzufügen.</translation>
    </message>
    <message>
        <source>Invalid value &apos;%1&apos;.
To add, correct the value.</source>
        <translation>Ungültiger Wert &apos;%1&apos;.
Korrigieren Sie den Wert, um die Route hinzuzufügen.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>SubnetInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>Netmask:</source>
        <translation>Netzmaske:</translation>
    </message>
</context>
<context>
    <name>TimeInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Mounth:</source>
        <translation>Monate:</translation>
    </message>
    <message>
        <source>Days:</source>
        <translation>Tage:</translation>
    </message>
    <message>
        <source> h</source>
        <translation> h</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source> m</source>
        <translation> min</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
</context>
<context>
    <name>Topology6Page</name>
    <message>
        <source>Create dhcpd6.conf</source>
        <translation>dhcpd6.conf anlegen</translation>
    </message>
    <message>
        <source>Topology (IPv6)</source>
        <translation>Topologie (IPv6)</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>%1 does not exist. The DHCPv6 server reads its configuration from there.</source>
        <translation>%1 existiert nicht. Der DHCPv6-Server liest seine Konfiguration von dort.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>%1 was removed by another program.</source>
        <translation>%1 wurde von einem anderen Programm entfernt.</translation>
    </message>
    <message>
        <source>%1 was changed by another program.</source>
        <translation>%1 wurde von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Do you want to reload configuration from file?</source>
        <translation>Möchten Sie die Konfiguration neu aus der Datei laden?</translation>
    </message>
    <message>
        <source>Current configuration in file will be rewrited.
Do you want to save changes?</source>
        <translation>Die aktuelle Konfiguration in der Datei wird überschrieben.
Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>The configuration has been changed.
Do you want to overwrite the configuration?</source>
        <translation>Die Konfiguration wurde geändert.
Möchten Sie die Konfiguration überschreiben?</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Warnung!</translation>
    </message>
    <message>
        <source>The DHCPv6 server refuses this configuration:
%1
Save it all the same?</source>
        <translation>Der DHCPv6-Server lehnt diese Konfiguration ab:
%1
Trotzdem speichern?</translation>
    </message>
    <message>
        <source>Add shared network</source>
        <translation>Gemeinsames Netzwerk hinzufügen</translation>
    </message>
    <message>
        <source>Add subnet</source>
        <translation>Subnetz hinzufügen</translation>
    </message>
    <message>
        <source>Add host</source>
        <translation>Host hinzufügen</translation>
    </message>
    <message>
        <source>Add range</source>
        <translation>Bereich hinzufügen</translation>
    </message>
    <message>
        <source>Add delegated prefixes</source>
        <translation>Delegierte Präfixe hinzufügen</translation>
    </message>
    <message>
        <source>Add DUID</source>
        <translation>DUID hinzufügen</translation>
    </message>
    <message>
        <source>DUID:</source>
        <translation>DUID:</translation>
    </message>
    <message>
        <source>Add fixed address</source>
        <translation>Feste Adresse hinzufügen</translation>
    </message>
    <message>
        <source>Addresses:</source>
        <translation>Adressen:</translation>
    </message>
    <message>
        <source>Add fixed prefix</source>
        <translation>Festes Präfix hinzufügen</translation>
    </message>
    <message>
        <source>Prefix:</source>
        <translation>Präfix:</translation>
    </message>
    <message>
        <source>Add declaration</source>
        <translation>Deklaration hinzufügen</translation>
    </message>
    <message>
        <source>Add parameter</source>
        <translation>Parameter hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Add option</source>
        <translation>Option hinzufügen</translation>
    </message>
    <message>
        <source>DNS servers</source>
        <translation>DNS-Server</translation>
    </message>
    <message>
        <source>Domain search list</source>
        <translation>Domänen-Suchliste</translation>
    </message>
    <message>
        <source>Domains:</source>
        <translation>Domänen:</translation>
    </message>
    <message>
        <source>SNTP servers</source>
        <translation>SNTP-Server</translation>
    </message>
    <message>
        <source>Information refresh time</source>
        <translation>Aktualisierungszeit der Informationen</translation>
    </message>
    <message>
        <source>Preferred lifetime</source>
        <translation>Bevorzugte Gültigkeitsdauer</translation>
    </message>
    <message>
        <source>Default lease time</source>
        <translation>Standard-Lease-Zeit</translation>
    </message>
    <message>
        <source>Max lease time</source>
        <translation>Maximale Lease-Zeit</translation>
    </message>
    <message>
        <source>%1 does not exist. Make it on the &quot;Topology (IPv6)&quot; tab first.</source>
        <translation>%1 existiert nicht. Legen Sie die Datei zuerst auf dem Reiter „Topologie (IPv6)“ an.</translation>
    </message>
    <message>
        <source>Reserve an IP address</source>
        <translation>IP-Adresse reservieren</translation>
    </message>
</context>
</TS>
