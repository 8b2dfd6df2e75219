<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Localizable</name>
    <message>
        <source>Couldn&apos;t save the layout: %@</source>
        <translation>Das Layout konnte nicht gesichert werden: %@</translation>
    </message>
    <message>
        <source>Apps changed</source>
        <translation>Apps geändert</translation>
    </message>
    <message>
        <source>%@ added to velmora</source>
        <translation>%@ zu velmora hinzugefügt</translation>
    </message>
    <message>
        <source>%lld new apps added</source>
        <translation>%lld neue Apps hinzugefügt</translation>
    </message>
    <message>
        <source>Couldn&apos;t open %@: %@</source>
        <translation>%@ konnte nicht geöffnet werden: %@</translation>
    </message>
    <message>
        <source> at </source>
        <translation> um </translation>
    </message>
    <message>
        <source>Auto folders</source>
        <translation>Automatische Ordner</translation>
    </message>
    <message>
        <source>Sorted A–Z</source>
        <translation>A–Z sortiert</translation>
    </message>
    <message>
        <source>Sorted by use</source>
        <translation>Nach Nutzung sortiert</translation>
    </message>
    <message>
        <source>Restored %@</source>
        <translation>%@ wiederhergestellt</translation>
    </message>
    <message>
        <source>Layout restored</source>
        <translation>Layout wiederhergestellt</translation>
    </message>
    <message>
        <source>Hid %@</source>
        <translation>%@ ausgeblendet</translation>
    </message>
    <message>
        <source>Hid %lld apps</source>
        <translation>%lld Apps ausgeblendet</translation>
    </message>
    <message>
        <source>Showed %@</source>
        <translation>%@ eingeblendet</translation>
    </message>
    <message>
        <source>Renamed %@</source>
        <translation>%@ umbenannt</translation>
    </message>
    <message>
        <source>Couldn&apos;t import from %@</source>
        <translation>Import aus %@ fehlgeschlagen</translation>
    </message>
    <message>
        <source>velmora found %@&apos;s folder but no layout it could read. If %@ can export or back up its layout, choose that file with “Import a backup file…”.</source>
        <translation>velmora hat den Ordner von %@ gefunden, aber kein lesbares Layout. Kann %@ sein Layout exportieren oder sichern, wähle diese Datei mit „Sicherungsdatei importieren …“.</translation>
    </message>
    <message>
        <source>No Launchpad layout on this computer</source>
        <translation>Kein Launchpad-Layout auf diesem Computer</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the Launchpad layout</source>
        <translation>Das Launchpad-Layout konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Imported Launchpad</source>
        <translation>Launchpad importiert</translation>
    </message>
    <message>
        <source>None of its apps is installed on this computer.</source>
        <translation>Keine seiner Apps ist auf diesem Computer installiert.</translation>
    </message>
    <message>
        <source>Choose a layout backup or export from another launcher</source>
        <translation>Wähle eine Layoutsicherung oder einen Export eines anderen Launchers</translation>
    </message>
    <message>
        <source>No layout found in that file</source>
        <translation>In dieser Datei wurde kein Layout gefunden</translation>
    </message>
    <message>
        <source>velmora reads JSON and property list backups that list apps by path or bundle ID, and LaunchNext&apos;s Data.store.</source>
        <translation>velmora liest JSON- und Property-List-Sicherungen, die Apps nach Pfad oder Bundle-ID auflisten, sowie Data.store von LaunchNext.</translation>
    </message>
    <message>
        <source>Imported from %@</source>
        <translation>Aus %@ importiert</translation>
    </message>
    <message>
        <source>The setup could not be encoded.</source>
        <translation>Die Einrichtung konnte nicht kodiert werden.</translation>
    </message>
    <message>
        <source>Couldn&apos;t export</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
    <message>
        <source>Setup exported</source>
        <translation>Einrichtung exportiert</translation>
    </message>
    <message>
        <source>That isn&apos;t a velmora setup file</source>
        <translation>Das ist keine velmora-Einrichtungsdatei</translation>
    </message>
    <message>
        <source>Replace your grid and workspaces with “%@”?</source>
        <translation>Dein Raster und deine Arbeitsbereiche durch „%@“ ersetzen?</translation>
    </message>
    <message>
        <source>The grid and the workspaces you have now are kept in their histories.</source>
        <translation>Das Raster und die Arbeitsbereiche, die du jetzt hast, bleiben in ihren Verläufen erhalten.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Imported setup</source>
        <translation>Einrichtung importiert</translation>
    </message>
    <message>
        <source>Couldn&apos;t save workspaces: %@</source>
        <translation>Arbeitsbereiche konnten nicht gesichert werden: %@</translation>
    </message>
    <message>
        <source>Setup imported</source>
        <translation>Einrichtung importiert</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the layout</source>
        <translation>Das Layout konnte nicht gesichert werden</translation>
    </message>
    <message>
        <source>Saved layout %@</source>
        <translation>Layout %@ gesichert</translation>
    </message>
    <message>
        <source>No saved layout %@</source>
        <translation>Kein gesichertes Layout %@</translation>
    </message>
    <message>
        <source>Switched to layout %@</source>
        <translation>Zu Layout %@ gewechselt</translation>
    </message>
    <message>
        <source>Layout %@</source>
        <translation>Layout %@</translation>
    </message>
    <message>
        <source>Choose a picture for %@. Only velmora shows it; the app itself is not changed.</source>
        <translation>Wähle ein Bild für %@. Nur velmora zeigt es; die App selbst wird nicht verändert.</translation>
    </message>
    <message>
        <source>Icon for %@</source>
        <translation>Symbol für %@</translation>
    </message>
    <message>
        <source>Reset icon for %@</source>
        <translation>Symbol für %@ zurückgesetzt</translation>
    </message>
    <message>
        <source>Folder cover</source>
        <translation>Ordnerbild</translation>
    </message>
    <message>
        <source>No workspace named “%@”</source>
        <translation>Kein Arbeitsbereich namens „%@“</translation>
    </message>
    <message>
        <source>The link is longer than velmora takes (at most %@ bytes).</source>
        <translation>Der Link ist länger, als velmora annimmt (höchstens %@ Byte).</translation>
    </message>
    <message>
        <source>The text is longer than velmora takes (at most %@ bytes).</source>
        <translation>Der Text ist länger, als velmora annimmt (höchstens %@ Byte).</translation>
    </message>
    <message>
        <source>The texts are more than velmora takes in one call (at most %@ bytes in all).</source>
        <translation>Die Texte sind mehr, als velmora in einem Aufruf annimmt (höchstens %@ Byte insgesamt).</translation>
    </message>
    <message>
        <source>Installed ~/.local/bin/velmora</source>
        <translation>~/.local/bin/velmora installiert</translation>
    </message>
    <message>
        <source>Couldn&apos;t install the command</source>
        <translation>Der Befehl konnte nicht installiert werden</translation>
    </message>
    <message>
        <source>%@: %@</source>
        <translation>%@: %@</translation>
    </message>
    <message>
        <source>Theme %@</source>
        <translation>Design %@</translation>
    </message>
    <message>
        <source>My velmora theme</source>
        <translation>Mein velmora-Design</translation>
    </message>
    <message>
        <source>Couldn&apos;t export the theme</source>
        <translation>Das Design konnte nicht exportiert werden</translation>
    </message>
    <message>
        <source>The theme could not be encoded.</source>
        <translation>Das Design konnte nicht kodiert werden.</translation>
    </message>
    <message>
        <source>Couldn&apos;t import the theme</source>
        <translation>Das Design konnte nicht importiert werden</translation>
    </message>
    <message>
        <source>It is not a file.</source>
        <translation>Es ist keine Datei.</translation>
    </message>
    <message>
        <source>The file is too large for a theme.</source>
        <translation>Die Datei ist zu groß für ein Design.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>Die Datei konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>It is not a theme (%@).</source>
        <translation>Es ist kein Design (%@).</translation>
    </message>
    <message>
        <source>Login items are not available here.</source>
        <translation>Anmeldeobjekte sind hier nicht verfügbar.</translation>
    </message>
    <message>
        <source>Couldn&apos;t change login item: </source>
        <translation>Anmeldeobjekt konnte nicht geändert werden: </translation>
    </message>
    <message>
        <source>Workspace</source>
        <translation>Arbeitsbereich</translation>
    </message>
    <message>
        <source>%@ closed</source>
        <translation>%@ geschlossen</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Fokus</translation>
    </message>
    <message>
        <source>%@ focus session finished</source>
        <translation>Fokussitzung %@ beendet</translation>
    </message>
    <message>
        <source>Snapshot %@</source>
        <translation>Momentaufnahme %@</translation>
    </message>
    <message>
        <source>Open velmora</source>
        <translation>velmora öffnen</translation>
    </message>
    <message>
        <source>Workspaces</source>
        <translation>Arbeitsbereiche</translation>
    </message>
    <message>
        <source>Close %@</source>
        <translation>%@ schließen</translation>
    </message>
    <message>
        <source>Save %@ as a workspace</source>
        <translation>%@ als Arbeitsbereich sichern</translation>
    </message>
    <message>
        <source>You often open these together around %@</source>
        <translation>Diese öffnest du oft zusammen gegen %@</translation>
    </message>
    <message>
        <source>Ask velmora…</source>
        <translation>velmora fragen …</translation>
    </message>
    <message>
        <source>Time Machine…</source>
        <translation>Time Machine …</translation>
    </message>
    <message>
        <source>Workspaces…</source>
        <translation>Arbeitsbereiche …</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit velmora</source>
        <translation>velmora beenden</translation>
    </message>
    <message>
        <source>Zero KB</source>
        <translation>Null KB</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message>
        <source>%@ bytes</source>
        <translation>%@ Byte</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>velmora folder</source>
        <translation>velmora-Ordner</translation>
    </message>
    <message>
        <source>Some of its files could not be removed.</source>
        <translation>Einige seiner Dateien konnten nicht entfernt werden.</translation>
    </message>
    <message>
        <source>It could not be removed.</source>
        <translation>Es konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Your apps and workspaces</source>
        <translation>Deine Apps und Arbeitsbereiche</translation>
    </message>
    <message>
        <source>Focus · %@ left</source>
        <translation>Fokus · noch %@</translation>
    </message>
    <message>
        <source>When the %@ Focus turns on</source>
        <translation>Wenn der Fokus %@ angeht</translation>
    </message>
    <message>
        <source>When “%@” is connected</source>
        <translation>Wenn „%@“ angeschlossen ist</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Jeden Tag</translation>
    </message>
    <message>
        <source>Weekdays</source>
        <translation>Werktags</translation>
    </message>
    <message>
        <source>%@ at %@</source>
        <translation>%@ um %@</translation>
    </message>
    <message>
        <source>velmora workspace</source>
        <translation>velmora-Arbeitsbereich</translation>
    </message>
    <message>
        <source>under 1 m</source>
        <translation>unter 1 Min.</translation>
    </message>
    <message>
        <source>%lld m</source>
        <translation>%lld Min.</translation>
    </message>
    <message>
        <source>%lld h %lld m</source>
        <translation>%lld Std. %lld Min.</translation>
    </message>
    <message>
        <source>All apps</source>
        <translation>Alle Apps</translation>
    </message>
    <message>
        <source>Nothing to show right now</source>
        <translation>Gerade gibt es nichts zu zeigen</translation>
    </message>
    <message>
        <source>Your Focus filter or workspace hides every app.</source>
        <translation>Dein Fokusfilter oder Arbeitsbereich blendet alle Apps aus.</translation>
    </message>
    <message>
        <source>Show all apps</source>
        <translation>Alle Apps zeigen</translation>
    </message>
    <message>
        <source>No apps on the grid</source>
        <translation>Keine Apps im Raster</translation>
    </message>
    <message>
        <source>Sort your apps back in, or restore an earlier layout from Settings › Backup &amp; History.</source>
        <translation>Sortiere deine Apps wieder ein oder stelle ein früheres Layout unter Einstellungen › Sicherung &amp; Verlauf wieder her.</translation>
    </message>
    <message>
        <source>Sort into folders by category</source>
        <translation>Nach Kategorie in Ordner sortieren</translation>
    </message>
    <message>
        <source>Layout history…</source>
        <translation>Layoutverlauf …</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>Ordnername</translation>
    </message>
    <message>
        <source>Drag an app out of this panel to take it out of the folder</source>
        <translation>Zieh eine App aus diesem Feld, um sie aus dem Ordner zu nehmen</translation>
    </message>
    <message>
        <source>Renamed folder</source>
        <translation>Ordner umbenannt</translation>
    </message>
    <message>
        <source>Folder style</source>
        <translation>Ordnerstil</translation>
    </message>
    <message>
        <source>Save as workspace</source>
        <translation>Als Arbeitsbereich sichern</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>You often open %@ around %@</source>
        <translation>Du öffnest %@ oft gegen %@</translation>
    </message>
    <message>
        <source>New workspace</source>
        <translation>Neuer Arbeitsbereich</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>Apps suchen</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
    <message>
        <source>Ask velmora (type ? in the search)</source>
        <translation>velmora fragen (tippe ? in die Suche)</translation>
    </message>
    <message>
        <source>Ask velmora</source>
        <translation>velmora fragen</translation>
    </message>
    <message>
        <source>Type a hint</source>
        <translation>Tippe einen Hinweis</translation>
    </message>
    <message>
        <source>Show apps</source>
        <translation>Apps zeigen</translation>
    </message>
    <message>
        <source>Show open windows</source>
        <translation>Offene Fenster zeigen</translation>
    </message>
    <message>
        <source>Close %1</source>
        <translation>%1 schließen</translation>
    </message>
    <message>
        <source>workspace</source>
        <translation>Arbeitsbereich</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>Folder %1, %2 apps</source>
        <translation>Ordner %1, %2 Apps</translation>
    </message>
    <message>
        <source> notifications</source>
        <translation> Mitteilungen</translation>
    </message>
    <message>
        <source>Your Focus chose what velmora shows. Ctrl+0 shows everything.</source>
        <translation>Dein Fokus bestimmt, was velmora zeigt. Strg+0 zeigt alles.</translation>
    </message>
    <message>
        <source>Focus filter paused</source>
        <translation>Fokusfilter pausiert</translation>
    </message>
    <message>
        <source>Focus filter</source>
        <translation>Fokusfilter</translation>
    </message>
    <message>
        <source>Open %1 (Ctrl+%2)</source>
        <translation>%1 öffnen (Strg+%2)</translation>
    </message>
    <message>
        <source>Edit workspace…</source>
        <translation>Arbeitsbereich bearbeiten …</translation>
    </message>
    <message>
        <source>Save This Layout…</source>
        <translation>Dieses Layout sichern …</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Alphabetically</source>
        <translation>Alphabetisch</translation>
    </message>
    <message>
        <source>By Use</source>
        <translation>Nach Nutzung</translation>
    </message>
    <message>
        <source>Into Folders by Category</source>
        <translation>In Ordner nach Kategorie</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>Layouts</translation>
    </message>
    <message>
        <source>Show Open Windows</source>
        <translation>Offene Fenster zeigen</translation>
    </message>
    <message>
        <source>Layout History…</source>
        <translation>Layoutverlauf …</translation>
    </message>
    <message>
        <source>Save this layout</source>
        <translation>Dieses Layout sichern</translation>
    </message>
    <message>
        <source>Saved layouts are in the Layouts menu (right-click the background) and velmora://layout/&lt;name&gt;.</source>
        <translation>Gesicherte Layouts findest du im Menü „Layouts“ (Rechtsklick auf den Hintergrund) und unter velmora://layout/&lt;name&gt;.</translation>
    </message>
    <message>
        <source>Name, e.g. Work</source>
        <translation>Name, z. B. Arbeit</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Glas</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blaugrün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Lila</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Graphite</source>
        <translation>Graphit</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Folder colour</source>
        <translation>Ordnerfarbe</translation>
    </message>
    <message>
        <source>Cover</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Picture…</source>
        <translation>Bild …</translation>
    </message>
    <message>
        <source>Remove picture</source>
        <translation>Bild entfernen</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>App icons</source>
        <translation>App-Symbole</translation>
    </message>
    <message>
        <source>Folder icon</source>
        <translation>Ordnersymbol</translation>
    </message>
    <message>
        <source>Broke up %@</source>
        <translation>%@ aufgelöst</translation>
    </message>
    <message>
        <source>Break up folder</source>
        <translation>Ordner auflösen</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Hide App</source>
        <translation>App ausblenden</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Force Quit</source>
        <translation>Sofort beenden</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Break Up Folder</source>
        <translation>Ordner auflösen</translation>
    </message>
    <message>
        <source>Put %lld apps in a new folder</source>
        <translation>%lld Apps in einen neuen Ordner legen</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Hide %lld apps</source>
        <translation>%lld Apps ausblenden</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>In Dateien zeigen</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Umbenennen …</translation>
    </message>
    <message>
        <source>Choose Icon…</source>
        <translation>Symbol wählen …</translation>
    </message>
    <message>
        <source>Use the App&apos;s Own Icon</source>
        <translation>Eigenes Symbol der App verwenden</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Take Out of Folder</source>
        <translation>Aus dem Ordner nehmen</translation>
    </message>
    <message>
        <source>Moved out of folder</source>
        <translation>Aus dem Ordner genommen</translation>
    </message>
    <message>
        <source>Add to Workspace</source>
        <translation>Zum Arbeitsbereich hinzufügen</translation>
    </message>
    <message>
        <source>Uninstall…</source>
        <translation>Deinstallieren …</translation>
    </message>
    <message>
        <source>Only the name in velmora changes. Leave it empty to go back to the app&apos;s own name.</source>
        <translation>Nur der Name in velmora ändert sich. Lass das Feld leer, um zum eigenen Namen der App zurückzukehren.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Open %@</source>
        <translation>%@ öffnen</translation>
    </message>
    <message>
        <source>Search apps, or ? to ask</source>
        <translation>Apps suchen oder ? zum Fragen</translation>
    </message>
    <message>
        <source>Open the grid</source>
        <translation>Raster öffnen</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Zuletzt</translation>
    </message>
    <message>
        <source>Ask velmora: say what you&apos;re about to do</source>
        <translation>velmora fragen: Sag, was du vorhast</translation>
    </message>
    <message>
        <source>Ask velmora: “%@”</source>
        <translation>velmora fragen: „%@“</translation>
    </message>
    <message>
        <source>Suggested workspace</source>
        <translation>Vorgeschlagener Arbeitsbereich</translation>
    </message>
    <message>
        <source>APPS FOR “%1”</source>
        <translation>APPS FÜR „%1“</translation>
    </message>
    <message>
        <source>Nothing matches “%1”</source>
        <translation>Nichts passt zu „%1“</translation>
    </message>
    <message>
        <source>Step %lld of %lld</source>
        <translation>Schritt %lld von %lld</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>JSON documents</source>
        <translation>JSON-Dokumente</translation>
    </message>
    <message>
        <source>Property lists</source>
        <translation>Property Lists</translation>
    </message>
    <message>
        <source>velmora setups</source>
        <translation>velmora-Einrichtungen</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>“%@” couldn&apos;t be removed.</source>
        <translation>„%@“ konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>The program&apos;s location is unknown.</source>
        <translation>Der Ort des Programms ist unbekannt.</translation>
    </message>
    <message>
        <source>“%@” couldn&apos;t be saved.</source>
        <translation>„%@“ konnte nicht gesichert werden.</translation>
    </message>
    <message>
        <source>The application %@ can&apos;t be opened because it can&apos;t be found.</source>
        <translation>Das Programm %@ kann nicht geöffnet werden, weil es nicht gefunden wird.</translation>
    </message>
    <message>
        <source>The application %@ can&apos;t be opened because it names no executable.</source>
        <translation>Das Programm %@ kann nicht geöffnet werden, weil es keine ausführbare Datei nennt.</translation>
    </message>
    <message>
        <source>The application %@ can&apos;t be opened because its executable is missing or can&apos;t be run.</source>
        <translation>Das Programm %@ kann nicht geöffnet werden, weil seine ausführbare Datei fehlt oder nicht ausgeführt werden kann.</translation>
    </message>
    <message>
        <source>The application %@ could not be started.</source>
        <translation>Das Programm %@ konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>“%@” doesn&apos;t exist.</source>
        <translation>„%@“ existiert nicht.</translation>
    </message>
    <message>
        <source>“%@” couldn&apos;t be moved to the trash.</source>
        <translation>„%@“ konnte nicht in den Papierkorb gelegt werden.</translation>
    </message>
    <message>
        <source>Version %@</source>
        <translation>Version %@</translation>
    </message>
    <message>
        <source>No telemetry. Your layout, workspaces, usage, learned app habits and desk history stay on this computer. Ask velmora and voice commands run on this computer&apos;s own models.</source>
        <translation>Keine Telemetrie. Dein Layout, deine Arbeitsbereiche, Nutzung, gelernten App-Gewohnheiten und der Schreibtischverlauf bleiben auf diesem Computer. „velmora fragen“ und Sprachbefehle laufen mit den eigenen Modellen dieses Computers.</translation>
    </message>
    <message>
        <source>Hidden apps</source>
        <translation>Ausgeblendete Apps</translation>
    </message>
    <message>
        <source>Renamed apps</source>
        <translation>Umbenannte Apps</translation>
    </message>
    <message>
        <source>Not opened in 90 days</source>
        <translation>Seit 90 Tagen nicht geöffnet</translation>
    </message>
    <message>
        <source>This computer keeps no record of when apps were last opened: only the openings velmora saw itself count.</source>
        <translation>Dieser Computer merkt sich nicht, wann Apps zuletzt geöffnet wurden: Es zählen nur die Öffnungen, die velmora selbst gesehen hat.</translation>
    </message>
    <message>
        <source>App updates</source>
        <translation>App-Updates</translation>
    </message>
    <message>
        <source>Looks for newer versions of your apps. Apps with their own updater are checked against their update feed, apps installed as packages through your desktop&apos;s package service.</source>
        <translation>Sucht nach neueren Versionen deiner Apps. Apps mit eigenem Updater werden über ihren Update-Feed geprüft, als Pakete installierte Apps über den Paketdienst deines Desktops.</translation>
    </message>
    <message>
        <source>Looks for newer versions of your apps. Apps with their own updater are checked against their update feed, apps installed as packages through your desktop&apos;s package service; Homebrew apps with `brew outdated`.</source>
        <translation>Sucht nach neueren Versionen deiner Apps. Apps mit eigenem Updater werden über ihren Update-Feed geprüft, als Pakete installierte Apps über den Paketdienst deines Desktops; Homebrew-Apps mit `brew outdated`.</translation>
    </message>
    <message>
        <source>Check for app updates</source>
        <translation>Nach App-Updates suchen</translation>
    </message>
    <message>
        <source>Your desktop&apos;s package service (PackageKit) isn&apos;t running, so apps installed as packages were left out.</source>
        <translation>Der Paketdienst deines Desktops (PackageKit) läuft nicht, daher wurden als Pakete installierte Apps ausgelassen.</translation>
    </message>
    <message>
        <source>Extra folders to look for apps</source>
        <translation>Weitere Ordner für die App-Suche</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>Ordner hinzufügen …</translation>
    </message>
    <message>
        <source>No hidden apps. Right-click an app in velmora and choose Hide.</source>
        <translation>Keine ausgeblendeten Apps. Klicke in velmora mit rechts auf eine App und wähle „Ausblenden“.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>%@ → %@</source>
        <translation>%@ → %@</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Find apps I don&apos;t use</source>
        <translation>Apps finden, die ich nicht nutze</translation>
    </message>
    <message>
        <source>Every app was opened in the last 90 days.</source>
        <translation>Jede App wurde in den letzten 90 Tagen geöffnet.</translation>
    </message>
    <message>
        <source>Last opened %@</source>
        <translation>Zuletzt geöffnet %@</translation>
    </message>
    <message>
        <source>No record of it being opened</source>
        <translation>Keine Aufzeichnung einer Öffnung</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft …</translation>
    </message>
    <message>
        <source>Everything is up to date.</source>
        <translation>Alles ist aktuell.</translation>
    </message>
    <message>
        <source>Copy brew command</source>
        <translation>brew-Befehl kopieren</translation>
    </message>
    <message>
        <source>Copied: paste it in a terminal</source>
        <translation>Kopiert: Füge ihn in einem Terminal ein</translation>
    </message>
    <message>
        <source>Open app</source>
        <translation>App öffnen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Choose a folder with apps</source>
        <translation>Wähle einen Ordner mit Apps</translation>
    </message>
    <message>
        <source>Move to another computer</source>
        <translation>Auf einen anderen Computer umziehen</translation>
    </message>
    <message>
        <source>Export setup…</source>
        <translation>Einrichtung exportieren …</translation>
    </message>
    <message>
        <source>Import setup…</source>
        <translation>Einrichtung importieren …</translation>
    </message>
    <message>
        <source>A .velmora file holds your grid, folders, hidden and renamed apps, and workspaces.</source>
        <translation>Eine .velmora-Datei enthält dein Raster, Ordner, ausgeblendete und umbenannte Apps sowie Arbeitsbereiche.</translation>
    </message>
    <message>
        <source>Saved layouts</source>
        <translation>Gesicherte Layouts</translation>
    </message>
    <message>
        <source>e.g. Work</source>
        <translation>z. B. Arbeit</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Save current layout</source>
        <translation>Aktuelles Layout sichern</translation>
    </message>
    <message>
        <source>Also from the grid (right-click the background › Layouts) and velmora://layout/&lt;name&gt;.</source>
        <translation>Auch aus dem Raster (Rechtsklick auf den Hintergrund › Layouts) und über velmora://layout/&lt;name&gt;.</translation>
    </message>
    <message>
        <source>Layout history</source>
        <translation>Layoutverlauf</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Verwenden</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the layout %@: %@</source>
        <translation>Das Layout %@ konnte nicht gelöscht werden: %@</translation>
    </message>
    <message>
        <source>Changes you make to the grid show up here.</source>
        <translation>Deine Änderungen am Raster erscheinen hier.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Open velmora at login</source>
        <translation>velmora bei der Anmeldung öffnen</translation>
    </message>
    <message>
        <source>Show in the taskbar</source>
        <translation>In der Taskleiste zeigen</translation>
    </message>
    <message>
        <source>This desktop has no dock: velmora shows in the taskbar only while one of its windows is open.</source>
        <translation>Dieser Desktop hat kein Dock: velmora erscheint nur in der Taskleiste, solange eines seiner Fenster offen ist.</translation>
    </message>
    <message>
        <source>Show in the tray</source>
        <translation>Im Infobereich zeigen</translation>
    </message>
    <message>
        <source>Coming from another launcher?</source>
        <translation>Kommst du von einem anderen Launcher?</translation>
    </message>
    <message>
        <source>No other launcher&apos;s layout found on this computer.</source>
        <translation>Kein Layout eines anderen Launchers auf diesem Computer gefunden.</translation>
    </message>
    <message>
        <source>Import from </source>
        <translation>Importieren aus </translation>
    </message>
    <message>
        <source>Import a backup file…</source>
        <translation>Sicherungsdatei importieren …</translation>
    </message>
    <message>
        <source>Reads LaunchNext&apos;s layout directly, and JSON or property-list backups from LaunchOS, Launchie, AppGrid, BuhoLaunchpad and LaunchMe that list apps by path or bundle ID. Your current grid is kept in Backup &amp; History.</source>
        <translation>Liest das Layout von LaunchNext direkt sowie JSON- oder Property-List-Sicherungen von LaunchOS, Launchie, AppGrid, BuhoLaunchpad und LaunchMe, die Apps nach Pfad oder Bundle-ID auflisten. Dein aktuelles Raster bleibt unter Sicherung &amp; Verlauf erhalten.</translation>
    </message>
    <message>
        <source>Start over</source>
        <translation>Neu anfangen</translation>
    </message>
    <message>
        <source>Import Launchpad layout</source>
        <translation>Launchpad-Layout importieren</translation>
    </message>
    <message>
        <source>Sort A–Z</source>
        <translation>A–Z sortieren</translation>
    </message>
    <message>
        <source>This desktop has no Launchpad layout to import; bring in another launcher&apos;s with “Import a backup file…”. Every change is saved in Backup &amp; History, so you can go back.</source>
        <translation>Dieser Desktop hat kein Launchpad-Layout zum Importieren; übernimm das eines anderen Launchers mit „Sicherungsdatei importieren …“. Jede Änderung wird in „Sicherung &amp; Verlauf“ gesichert, sodass du zurückgehen kannst.</translation>
    </message>
    <message>
        <source>Every change is saved in Backup &amp; History, so you can go back.</source>
        <translation>Jede Änderung wird unter Sicherung &amp; Verlauf gesichert, du kannst also zurück.</translation>
    </message>
    <message>
        <source>Sync and updates</source>
        <translation>Abgleich und Updates</translation>
    </message>
    <message>
        <source>Keep the grid and workspaces the same on my computers (sync folder)</source>
        <translation>Raster und Arbeitsbereiche auf meinen Computern gleich halten (Sync-Ordner)</translation>
    </message>
    <message>
        <source>velmora keeps a setup file in your sync folder › velmora. The newest change wins; earlier ones stay in Layout history.</source>
        <translation>velmora legt eine Einrichtungsdatei in deinem Sync-Ordner › velmora ab. Die neueste Änderung gewinnt; frühere bleiben im Layoutverlauf.</translation>
    </message>
    <message>
        <source>Set up a sync folder (Nextcloud&apos;s, or Syncthing&apos;s ~/Sync) to use this.</source>
        <translation>Richte dafür einen Sync-Ordner ein (den von Nextcloud oder ~/Sync von Syncthing).</translation>
    </message>
    <message>
        <source>Check for velmora updates once a day</source>
        <translation>Einmal täglich nach velmora-Updates suchen</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Jetzt prüfen</translation>
    </message>
    <message>
        <source>More ways in</source>
        <translation>Weitere Zugänge</translation>
    </message>
    <message>
        <source>Game controllers: d-pad moves, A opens, B goes back, Menu opens velmora</source>
        <translation>Gamecontroller: Steuerkreuz bewegt, A öffnet, B geht zurück, Menü öffnet velmora</translation>
    </message>
    <message>
        <source>Reinstall command-line tool</source>
        <translation>Befehlszeilenwerkzeug neu installieren</translation>
    </message>
    <message>
        <source>Install command-line tool</source>
        <translation>Befehlszeilenwerkzeug installieren</translation>
    </message>
    <message>
        <source>Installs ~/.local/bin/velmora. velmora&apos;s entry in your app menu also has actions: Show velmora, Close Workspace, Ask velmora, Time Machine.</source>
        <translation>Installiert ~/.local/bin/velmora. Der Eintrag von velmora im App-Menü hat auch Aktionen: velmora zeigen, Arbeitsbereich schließen, velmora fragen, Time Machine.</translation>
    </message>
    <message>
        <source>Show the welcome tour again</source>
        <translation>Die Willkommenstour noch einmal zeigen</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Icon size</source>
        <translation>Symbolgröße</translation>
    </message>
    <message>
        <source>Show app names</source>
        <translation>App-Namen zeigen</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Apply a theme</source>
        <translation>Design anwenden</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importieren …</translation>
    </message>
    <message>
        <source>A theme is the look below plus the grid size. Share .velmoratheme files with friends.</source>
        <translation>Ein Design ist das Aussehen unten samt Rastergröße. Teile .velmoratheme-Dateien mit Freunden.</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Show notification badges and a dot under running apps</source>
        <translation>Mitteilungszähler und einen Punkt unter laufenden Apps zeigen</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>Bewegung</translation>
    </message>
    <message>
        <source>Mora grid: icons ripple out from the pointer, pages follow your fingers</source>
        <translation>Mora-Raster: Symbole wogen vom Zeiger aus, Seiten folgen deinen Fingern</translation>
    </message>
    <message>
        <source>Flick two fingers to turn pages with momentum; the first and last pages stretch a little. With animations turned off in your desktop&apos;s settings, the grid fades in and pages just turn.</source>
        <translation>Wische mit zwei Fingern, um Seiten mit Schwung umzublättern; die erste und letzte Seite federn ein wenig. Sind Animationen in den Einstellungen deines Desktops aus, blendet das Raster nur ein und die Seiten blättern einfach um.</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Quick row above the grid</source>
        <translation>Schnellzeile über dem Raster</translation>
    </message>
    <message>
        <source>Show workspaces under the grid</source>
        <translation>Arbeitsbereiche unter dem Raster zeigen</translation>
    </message>
    <message>
        <source>Tab shows letter hints (two keys open any app)</source>
        <translation>Tab zeigt Buchstabenhinweise (zwei Tasten öffnen jede App)</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>Open or close velmora</source>
        <translation>velmora öffnen oder schließen</translation>
    </message>
    <message>
        <source>Record shortcut</source>
        <translation>Tastenkürzel aufnehmen</translation>
    </message>
    <message>
        <source>Mouse and trackpad</source>
        <translation>Maus und Trackpad</translation>
    </message>
    <message>
        <source>Hot corner</source>
        <translation>Aktive Ecke</translation>
    </message>
    <message>
        <source>Pinch in with four fingers to open (experimental)</source>
        <translation>Mit vier Fingern zusammenziehen zum Öffnen (experimentell)</translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t pass trackpad pinches on to programs, so velmora can&apos;t see them.</source>
        <translation>Dieser Desktop gibt Trackpad-Gesten nicht an Programme weiter, daher sieht velmora sie nicht.</translation>
    </message>
    <message>
        <source>Summon anywhere</source>
        <translation>Überall herbeirufen</translation>
    </message>
    <message>
        <source>Shake the pointer to open velmora</source>
        <translation>Zeiger schütteln, um velmora zu öffnen</translation>
    </message>
    <message>
        <source>Shake needed</source>
        <translation>Nötiges Schütteln</translation>
    </message>
    <message>
        <source>Move the pointer quickly left and right three or four times. No permission needed.</source>
        <translation>Bewege den Zeiger drei- oder viermal schnell nach links und rechts. Keine Berechtigung nötig.</translation>
    </message>
    <message>
        <source>Voice: hold a shortcut and say “velmora, open Firefox”</source>
        <translation>Sprache: Halte ein Tastenkürzel und sag auf Englisch „velmora, open Firefox“</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Zum Sprechen halten</translation>
    </message>
    <message>
        <source>Microphone and speech recognition ready</source>
        <translation>Mikrofon und Spracherkennung bereit</translation>
    </message>
    <message>
        <source>Checking the microphone and speech recognition…</source>
        <translation>Mikrofon und Spracherkennung werden geprüft …</translation>
    </message>
    <message>
        <source>Where it opens</source>
        <translation>Wo es sich öffnet</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Cover the panels and the taskbar</source>
        <translation>Leisten und Taskleiste verdecken</translation>
    </message>
    <message>
        <source>velmora opens on the display with the pointer.</source>
        <translation>velmora öffnet sich auf dem Bildschirm mit dem Zeiger.</translation>
    </message>
    <message>
        <source>Each display keeps its own layout</source>
        <translation>Jeder Bildschirm behält sein eigenes Layout</translation>
    </message>
    <message>
        <source>Compact window grid</source>
        <translation>Kompaktes Fensterraster</translation>
    </message>
    <message>
        <source>Decrement</source>
        <translation>Verringern</translation>
    </message>
    <message>
        <source>Increment</source>
        <translation>Erhöhen</translation>
    </message>
    <message>
        <source>Focus filter: only %@</source>
        <translation>Fokusfilter: nur %@</translation>
    </message>
    <message>
        <source>Type ? in the grid (or click ✦ next to the search) and say what you&apos;re about to do: “set me up for a client call”, “writing mode”. velmora proposes a workspace: apps, links and a window layout. Run it once or save it.</source>
        <translation>Tippe ? ins Raster (oder klicke ✦ neben der Suche) und sag, was du vorhast: „richte mich für einen Kundentermin ein“, „Schreibmodus“. velmora schlägt einen Arbeitsbereich vor: Apps, Links und eine Fensteranordnung. Führe ihn einmal aus oder sichere ihn.</translation>
    </message>
    <message>
        <source>Use the local language model when it&apos;s available</source>
        <translation>Das lokale Sprachmodell nutzen, wenn es verfügbar ist</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>The model runs on this computer; nothing you type is sent anywhere. Without it, velmora matches your words to what your apps do. Also on the session bus (Ask) and velmora://ask?q=…</source>
        <translation>Das Modell läuft auf diesem Computer; nichts, was du tippst, wird irgendwohin gesendet. Ohne Modell gleicht velmora deine Worte mit dem ab, was deine Apps tun. Auch über den Sitzungsbus (Ask) und velmora://ask?q=…</translation>
    </message>
    <message>
        <source>Auto-workspaces</source>
        <translation>Automatische Arbeitsbereiche</translation>
    </message>
    <message>
        <source>Learn which apps I open together</source>
        <translation>Lernen, welche Apps ich zusammen öffne</translation>
    </message>
    <message>
        <source>When the same three or more apps open within about 10 minutes on three different days at a similar time, velmora suggests saving them as a workspace (in the grid, the tray icon&apos;s menu and its mini launcher; Ctrl+Shift+S in the grid). It can also open the workspace for you at that time, only if you choose that.</source>
        <translation>Öffnen sich dieselben drei oder mehr Apps an drei verschiedenen Tagen zu ähnlicher Zeit innerhalb von etwa 10 Minuten, schlägt velmora vor, sie als Arbeitsbereich zu sichern (im Raster, im Menü des Infobereichssymbols und seinem Mini-Launcher; Strg+Umschalt+S im Raster). Es kann den Arbeitsbereich auch zu dieser Zeit für dich öffnen, nur wenn du das wählst.</translation>
    </message>
    <message>
        <source>Forget learned habits</source>
        <translation>Gelernte Gewohnheiten vergessen</translation>
    </message>
    <message>
        <source>Desk time machine</source>
        <translation>Schreibtisch-Zeitmaschine</translation>
    </message>
    <message>
        <source>Note my open apps and window positions every 15 minutes</source>
        <translation>Alle 15 Minuten meine offenen Apps und Fensterpositionen notieren</translation>
    </message>
    <message>
        <source>Also just before a workspace opens. A week is kept, then it&apos;s deleted. App IDs and window frames only: no window titles or contents. Window positions need a window manager that tells them (as workspace layouts do).</source>
        <translation>Auch kurz bevor sich ein Arbeitsbereich öffnet. Eine Woche wird behalten, dann gelöscht. Nur App-IDs und Fensterrahmen: keine Fenstertitel oder Inhalte. Fensterpositionen brauchen einen Fenstermanager, der sie mitteilt (wie bei Arbeitsbereich-Layouts).</translation>
    </message>
    <message>
        <source>Open Time Machine…</source>
        <translation>Time Machine öffnen …</translation>
    </message>
    <message>
        <source>Delete desk history</source>
        <translation>Schreibtischverlauf löschen</translation>
    </message>
    <message>
        <source>Also Ctrl+Y in the grid, the tray icon&apos;s menu, the session bus and velmora://time-machine.</source>
        <translation>Auch Strg+Y im Raster, das Menü des Infobereichssymbols, der Sitzungsbus und velmora://time-machine.</translation>
    </message>
    <message>
        <source>Focus filters</source>
        <translation>Fokusfilter</translation>
    </message>
    <message>
        <source>A Focus filter chooses what velmora shows: some folders and workspaces, or only one workspace&apos;s apps. This desktop has no Focus modes or Focus settings: your own automation sets the filter with `velmora focus-filter` or over the session bus.</source>
        <translation>Ein Fokusfilter bestimmt, was velmora zeigt: einige Ordner und Arbeitsbereiche oder nur die Apps eines Arbeitsbereichs. Dieser Desktop hat keine Fokusmodi oder Fokuseinstellungen: Deine eigene Automatisierung setzt den Filter mit `velmora focus-filter` oder über den Sitzungsbus.</translation>
    </message>
    <message>
        <source>Ctrl+0 in the grid shows every app while a filter is on.</source>
        <translation>Strg+0 im Raster zeigt alle Apps, solange ein Filter aktiv ist.</translation>
    </message>
    <message>
        <source>Voice &amp; desktop search</source>
        <translation>Sprache &amp; Desktopsuche</translation>
    </message>
    <message>
        <source>Show my workspaces and folders in the desktop&apos;s search</source>
        <translation>Meine Arbeitsbereiche und Ordner in der Desktopsuche zeigen</translation>
    </message>
    <message>
        <source>Search your desktop (GNOME&apos;s search or KRunner) for a workspace (“Writing”) and press Return to run it, or a folder to open it in the grid. velmora&apos;s voice commands understand “open Writing workspace”.</source>
        <translation>Suche auf deinem Desktop (GNOME-Suche oder KRunner) nach einem Arbeitsbereich („Schreiben“) und drücke die Eingabetaste, um ihn auszuführen, oder nach einem Ordner, um ihn im Raster zu öffnen. Die Sprachbefehle von velmora verstehen auf Englisch „open Schreiben workspace“.</translation>
    </message>
    <message>
        <source>Index again</source>
        <translation>Neu indizieren</translation>
    </message>
    <message>
        <source>Around %@ on %lld days</source>
        <translation>Gegen %@ an %lld Tagen</translation>
    </message>
    <message>
        <source>Save + open at %@</source>
        <translation>Sichern + um %@ öffnen</translation>
    </message>
    <message>
        <source>No Focus filter is on now</source>
        <translation>Gerade ist kein Fokusfilter aktiv</translation>
    </message>
    <message>
        <source>Show everything until the Focus changes</source>
        <translation>Alles zeigen, bis sich der Fokus ändert</translation>
    </message>
    <message>
        <source>Open Focus settings</source>
        <translation>Fokuseinstellungen öffnen</translation>
    </message>
    <message>
        <source>This desktop has no Focus settings.</source>
        <translation>Dieser Desktop hat keine Fokuseinstellungen.</translation>
    </message>
    <message>
        <source>A workspace opens a set of apps, files and links together, can put their windows back where you like them, and can hide or quit everything else.</source>
        <translation>Ein Arbeitsbereich öffnet eine Reihe von Apps, Dateien und Links zusammen, kann ihre Fenster dorthin zurücklegen, wo du sie magst, und alles andere ausblenden oder beenden.</translation>
    </message>
    <message>
        <source>Edit workspaces…</source>
        <translation>Arbeitsbereiche bearbeiten …</translation>
    </message>
    <message>
        <source>Closing a workspace</source>
        <translation>Einen Arbeitsbereich schließen</translation>
    </message>
    <message>
        <source>Apps the workspace opened</source>
        <translation>Apps, die der Arbeitsbereich geöffnet hat</translation>
    </message>
    <message>
        <source>Closing also shows the apps the workspace hid and reopens the ones it quit. Apps ask to save as usual when they quit.</source>
        <translation>Beim Schließen erscheinen auch die Apps wieder, die der Arbeitsbereich ausgeblendet hat, und beendete werden neu geöffnet. Apps fragen beim Beenden wie gewohnt nach dem Sichern.</translation>
    </message>
    <message>
        <source>Show velmora in the lumenperch island</source>
        <translation>velmora in der lumenperch-Insel zeigen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>A velmora card in the notch opens the grid, shows the active workspace with a Close button, and counts down focus sessions. The first time, lumenperch asks you to allow velmora.</source>
        <translation>Eine velmora-Karte in der Kerbe öffnet das Raster, zeigt den aktiven Arbeitsbereich mit einer Schließen-Taste und zählt Fokussitzungen herunter. Beim ersten Mal bittet lumenperch dich, velmora zu erlauben.</translation>
    </message>
    <message>
        <source>Never hide or quit</source>
        <translation>Nie ausblenden oder beenden</translation>
    </message>
    <message>
        <source>Add app</source>
        <translation>App hinzufügen</translation>
    </message>
    <message>
        <source>Saved workspace “%@”</source>
        <translation>Arbeitsbereich „%@“ gesichert</translation>
    </message>
    <message>
        <source>A local model is on: Ask velmora uses the on-device model.</source>
        <translation>Ein lokales Modell ist an: „velmora fragen“ nutzt das Modell auf dem Gerät.</translation>
    </message>
    <message>
        <source>This computer can&apos;t use a model server on another computer. Ask velmora uses keyword matching instead.</source>
        <translation>Dieser Computer kann keinen Modellserver auf einem anderen Computer nutzen. „velmora fragen“ nutzt stattdessen Stichwortabgleich.</translation>
    </message>
    <message>
        <source>The local model server has no model ready yet. Ask velmora uses keyword matching for now.</source>
        <translation>Der lokale Modellserver hat noch kein Modell bereit. „velmora fragen“ nutzt vorerst Stichwortabgleich.</translation>
    </message>
    <message>
        <source>Looking for a local model on this computer…</source>
        <translation>Suche nach einem lokalen Modell auf diesem Computer …</translation>
    </message>
    <message>
        <source>The local model isn&apos;t available. Ask velmora uses keyword matching instead.</source>
        <translation>Das lokale Modell ist nicht verfügbar. „velmora fragen“ nutzt stattdessen Stichwortabgleich.</translation>
    </message>
    <message>
        <source>The local model didn&apos;t answer in time. Ask velmora used keyword matching instead.</source>
        <translation>Das lokale Modell hat nicht rechtzeitig geantwortet. „velmora fragen“ hat stattdessen Stichwortabgleich genutzt.</translation>
    </message>
    <message>
        <source>The local model couldn&apos;t make a plan this time. Ask velmora used keyword matching instead.</source>
        <translation>Das lokale Modell konnte diesmal keinen Plan machen. „velmora fragen“ hat stattdessen Stichwortabgleich genutzt.</translation>
    </message>
    <message>
        <source>No matching apps</source>
        <translation>Keine passenden Apps</translation>
    </message>
    <message>
        <source>set me up for a client call</source>
        <translation>richte mich für einen Kundentermin ein</translation>
    </message>
    <message>
        <source>writing mode</source>
        <translation>Schreibmodus</translation>
    </message>
    <message>
        <source>coding on github.com</source>
        <translation>Programmieren auf github.com</translation>
    </message>
    <message>
        <source>plan my week</source>
        <translation>plane meine Woche</translation>
    </message>
    <message>
        <source>Say what you&apos;re about to do. velmora proposes the apps, links and window layout.</source>
        <translation>Sag, was du vorhast. velmora schlägt Apps, Links und Fensteranordnung vor.</translation>
    </message>
    <message>
        <source>Press Return to ask</source>
        <translation>Zum Fragen die Eingabetaste drücken</translation>
    </message>
    <message>
        <source>Thinking on this computer…</source>
        <translation>Denkt auf diesem Computer nach …</translation>
    </message>
    <message>
        <source>On-device local model</source>
        <translation>Lokales Modell auf dem Gerät</translation>
    </message>
    <message>
        <source>Keyword matching</source>
        <translation>Stichwortabgleich</translation>
    </message>
    <message>
        <source>The local model is turned off for Ask in Settings › Smart.</source>
        <translation>Das lokale Modell ist für „Fragen“ unter Einstellungen › Intelligent ausgeschaltet.</translation>
    </message>
    <message>
        <source>Window layout preview</source>
        <translation>Vorschau der Fensteranordnung</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the desk history: %@</source>
        <translation>Der Schreibtischverlauf konnte nicht gelöscht werden: %@</translation>
    </message>
    <message>
        <source>Desk history deleted</source>
        <translation>Schreibtischverlauf gelöscht</translation>
    </message>
    <message>
        <source>Desk at %@</source>
        <translation>Schreibtisch um %@</translation>
    </message>
    <message>
        <source>Saved “%@”: opens at %@</source>
        <translation>„%@“ gesichert: öffnet um %@</translation>
    </message>
    <message>
        <source>Couldn&apos;t forget your app habits: %@</source>
        <translation>Deine App-Gewohnheiten konnten nicht vergessen werden: %@</translation>
    </message>
    <message>
        <source>velmora forgot your app habits</source>
        <translation>velmora hat deine App-Gewohnheiten vergessen</translation>
    </message>
    <message>
        <source>%@ and %lld more</source>
        <translation>%@ und %lld weitere</translation>
    </message>
    <message>
        <source>Morning setup</source>
        <translation>Morgenrunde</translation>
    </message>
    <message>
        <source>Afternoon setup</source>
        <translation>Nachmittagsrunde</translation>
    </message>
    <message>
        <source>Evening setup</source>
        <translation>Abendrunde</translation>
    </message>
    <message>
        <source>Night setup</source>
        <translation>Nachtrunde</translation>
    </message>
    <message>
        <source>Your saved workspace</source>
        <translation>Dein gesicherter Arbeitsbereich</translation>
    </message>
    <message>
        <source>Picked by matching your words to what your apps do</source>
        <translation>Ausgewählt durch Abgleich deiner Worte mit dem, was deine Apps tun</translation>
    </message>
    <message>
        <source>Windows go back to their saved places</source>
        <translation>Fenster kehren an ihre gesicherten Plätze zurück</translation>
    </message>
    <message>
        <source>Hides your other apps</source>
        <translation>Blendet deine anderen Apps aus</translation>
    </message>
    <message>
        <source>Quits your other apps</source>
        <translation>Beendet deine anderen Apps</translation>
    </message>
    <message>
        <source>Switches the grid to “%@”</source>
        <translation>Schaltet das Raster auf „%@“</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Update workspace</source>
        <translation>Arbeitsbereich aktualisieren</translation>
    </message>
    <message>
        <source>↩ runs · Ctrl+S saves</source>
        <translation>↩ führt aus · Strg+S sichert</translation>
    </message>
    <message>
        <source>Run Workspace</source>
        <translation>Arbeitsbereich ausführen</translation>
    </message>
    <message>
        <source>Open Folder in velmora</source>
        <translation>Ordner in velmora öffnen</translation>
    </message>
    <message>
        <source>Open Desk Time Machine</source>
        <translation>Schreibtisch-Zeitmaschine öffnen</translation>
    </message>
    <message>
        <source>Set velmora Grid</source>
        <translation>velmora-Raster festlegen</translation>
    </message>
    <message>
        <source>While this Focus is on, velmora shows only the folders and workspaces you pick, or only one workspace&apos;s apps.</source>
        <translation>Solange dieser Fokus an ist, zeigt velmora nur die Ordner und Arbeitsbereiche, die du wählst, oder nur die Apps eines Arbeitsbereichs.</translation>
    </message>
    <message>
        <source>Only %@</source>
        <translation>Nur %@</translation>
    </message>
    <message>
        <source>Everything</source>
        <translation>Alles</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>No desk history yet</source>
        <translation>Noch kein Schreibtischverlauf</translation>
    </message>
    <message>
        <source>Take a snapshot now</source>
        <translation>Jetzt eine Momentaufnahme machen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>No window positions in this snapshot (velmora needs a window manager to note them). Restoring opens the apps.</source>
        <translation>Keine Fensterpositionen in dieser Momentaufnahme (velmora braucht einen Fenstermanager, um sie zu notieren). Wiederherstellen öffnet die Apps.</translation>
    </message>
    <message>
        <source>Hide apps that weren&apos;t open then</source>
        <translation>Apps ausblenden, die damals nicht offen waren</translation>
    </message>
    <message>
        <source>Save as workspace…</source>
        <translation>Als Arbeitsbereich sichern …</translation>
    </message>
    <message>
        <source>Restore this desk</source>
        <translation>Schreibtisch wiederherstellen</translation>
    </message>
    <message>
        <source>← → move through the day · Return restores</source>
        <translation>← → durch den Tag bewegen · Eingabe stellt wieder her</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>Every 15 minutes</source>
        <translation>Alle 15 Minuten</translation>
    </message>
    <message>
        <source>Before a workspace opened</source>
        <translation>Bevor sich ein Arbeitsbereich öffnete</translation>
    </message>
    <message>
        <source>Before a restore</source>
        <translation>Vor einer Wiederherstellung</translation>
    </message>
    <message>
        <source>velmora notes your open apps and window positions every 15 minutes while you work. Come back in a little while.</source>
        <translation>velmora notiert alle 15 Minuten deine offenen Apps und Fensterpositionen, während du arbeitest. Schau in einer Weile wieder vorbei.</translation>
    </message>
    <message>
        <source>The desk time machine is off. Turn it on in Settings › Smart.</source>
        <translation>Die Schreibtisch-Zeitmaschine ist aus. Schalte sie unter Einstellungen › Intelligent ein.</translation>
    </message>
    <message>
        <source>Listening… let go when you&apos;re done</source>
        <translation>Hört zu … zum Beenden loslassen</translation>
    </message>
    <message>
        <source>Working…</source>
        <translation>Wird ausgeführt …</translation>
    </message>
    <message>
        <source>Getting ready…</source>
        <translation>Wird vorbereitet …</translation>
    </message>
    <message>
        <source>“%@”</source>
        <translation>„%@“</translation>
    </message>
    <message>
        <source>velmora Settings</source>
        <translation>velmora-Einstellungen</translation>
    </message>
    <message>
        <source>Time machine</source>
        <translation>Zeitmaschine</translation>
    </message>
    <message>
        <source>Welcome to velmora</source>
        <translation>Willkommen bei velmora</translation>
    </message>
    <message>
        <source>Uninstall %@</source>
        <translation>%@ deinstallieren</translation>
    </message>
    <message>
        <source>Synced from %@</source>
        <translation>Abgeglichen von %@</translation>
    </message>
    <message>
        <source>Layout synced from %@</source>
        <translation>Layout abgeglichen von %@</translation>
    </message>
    <message>
        <source>No folder named “%@”</source>
        <translation>Kein Ordner namens „%@“</translation>
    </message>
    <message>
        <source>Writing</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Client call</source>
        <translation>Kundentermin</translation>
    </message>
    <message>
        <source>Planning</source>
        <translation>Planung</translation>
    </message>
    <message>
        <source>Research</source>
        <translation>Recherche</translation>
    </message>
    <message>
        <source>A video call app, somewhere for notes and your calendar for the follow-up.</source>
        <translation>Eine Videoanruf-App, ein Platz für Notizen und dein Kalender für die Nachbereitung.</translation>
    </message>
    <message>
        <source>Application Support</source>
        <translation>Programmdaten</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Caches</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Saved state</source>
        <translation>Gesicherter Zustand</translation>
    </message>
    <message>
        <source>Opening %@</source>
        <translation>%@ wird geöffnet</translation>
    </message>
    <message>
        <source>No microphone found: check your desktop&apos;s sound settings</source>
        <translation>Kein Mikrofon gefunden: Prüfe die Toneinstellungen deines Desktops</translation>
    </message>
    <message>
        <source>velmora is up to date</source>
        <translation>velmora ist aktuell</translation>
    </message>
    <message>
        <source>You have the latest version, %@.</source>
        <translation>Du hast die neueste Version, %@.</translation>
    </message>
    <message>
        <source>Couldn&apos;t check for updates</source>
        <translation>Es konnte nicht nach Updates gesucht werden</translation>
    </message>
    <message>
        <source>The update information on %@ couldn&apos;t be reached. Try again later.</source>
        <translation>Die Update-Informationen auf %@ waren nicht erreichbar. Versuch es später noch einmal.</translation>
    </message>
    <message>
        <source>the velmora website</source>
        <translation>der velmora-Website</translation>
    </message>
    <message>
        <source>velmora %@ is available</source>
        <translation>velmora %@ ist verfügbar</translation>
    </message>
    <message>
        <source>You have %@. Download the new version, open it, and install it in place of this one. Your layout and workspaces stay as they are.</source>
        <translation>Du hast %@. Lade die neue Version, öffne sie und installiere sie anstelle dieser. Dein Layout und deine Arbeitsbereiche bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>What&apos;s new</source>
        <translation>Was ist neu</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Open Workspace</source>
        <translation>Arbeitsbereich öffnen</translation>
    </message>
    <message>
        <source>Start Focus Session</source>
        <translation>Fokussitzung starten</translation>
    </message>
    <message>
        <source>Close Workspace</source>
        <translation>Arbeitsbereich schließen</translation>
    </message>
    <message>
        <source>Show velmora</source>
        <translation>velmora zeigen</translation>
    </message>
    <message>
        <source>Looking for leftover files…</source>
        <translation>Suche nach übrig gebliebenen Dateien …</translation>
    </message>
    <message>
        <source>Everything goes to the Trash. Until you empty it, you can restore any item with Put Back in Files.</source>
        <translation>Alles kommt in den Papierkorb. Bis du ihn leerst, kannst du jedes Objekt in Dateien mit „Zurücklegen“ wiederherstellen.</translation>
    </message>
    <message>
        <source>The app</source>
        <translation>Die App</translation>
    </message>
    <message>
        <source>Total: %@</source>
        <translation>Gesamt: %@</translation>
    </message>
    <message>
        <source>Moving…</source>
        <translation>Wird bewegt …</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb</translation>
    </message>
    <message>
        <source>Quit %@ first</source>
        <translation>Beende zuerst %@</translation>
    </message>
    <message>
        <source>%@ is open. Quit it, then uninstall.</source>
        <translation>%@ ist geöffnet. Beende es und deinstalliere dann.</translation>
    </message>
    <message>
        <source>Couldn&apos;t move %@ to the Trash</source>
        <translation>%@ konnte nicht in den Papierkorb gelegt werden</translation>
    </message>
    <message>
        <source>You can drag it to the Trash in Files instead.</source>
        <translation>Du kannst es stattdessen in Dateien in den Papierkorb ziehen.</translation>
    </message>
    <message>
        <source>%@ moved to the Trash (%@ items)</source>
        <translation>%@ in den Papierkorb gelegt (%@ Objekte)</translation>
    </message>
    <message>
        <source>Some files of %@ stayed where they were</source>
        <translation>Einige Dateien von %@ blieben, wo sie waren</translation>
    </message>
    <message>
        <source>Open now</source>
        <translation>Jetzt öffnen</translation>
    </message>
    <message>
        <source>Focus session</source>
        <translation>Fokussitzung</translation>
    </message>
    <message>
        <source>Open this workspace for a set time; when it ends, velmora puts everything back</source>
        <translation>Diesen Arbeitsbereich für eine feste Zeit öffnen; danach stellt velmora alles wieder her</translation>
    </message>
    <message>
        <source>%lld minutes</source>
        <translation>%lld Minuten</translation>
    </message>
    <message>
        <source>Opens</source>
        <translation>Öffnet</translation>
    </message>
    <message>
        <source>Add file or folder…</source>
        <translation>Datei oder Ordner hinzufügen …</translation>
    </message>
    <message>
        <source>Add running apps</source>
        <translation>Laufende Apps hinzufügen</translation>
    </message>
    <message>
        <source>https://…</source>
        <translation>https://…</translation>
    </message>
    <message>
        <source>Add link</source>
        <translation>Link hinzufügen</translation>
    </message>
    <message>
        <source>Window layout</source>
        <translation>Fensteranordnung</translation>
    </message>
    <message>
        <source>Save current window positions</source>
        <translation>Aktuelle Fensterpositionen sichern</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Other apps</source>
        <translation>Andere Apps</translation>
    </message>
    <message>
        <source>When this opens</source>
        <translation>Wenn sich dieser öffnet</translation>
    </message>
    <message>
        <source>Show only this workspace&apos;s apps in the grid</source>
        <translation>Nur die Apps dieses Arbeitsbereichs im Raster zeigen</translation>
    </message>
    <message>
        <source>Open automatically</source>
        <translation>Automatisch öffnen</translation>
    </message>
    <message>
        <source>Add schedule</source>
        <translation>Zeitplan hinzufügen</translation>
    </message>
    <message>
        <source>Display name contains…</source>
        <translation>Bildschirmname enthält …</translation>
    </message>
    <message>
        <source>Current displays</source>
        <translation>Aktuelle Bildschirme</translation>
    </message>
    <message>
        <source>Add display</source>
        <translation>Bildschirm hinzufügen</translation>
    </message>
    <message>
        <source>Focus name (e.g. Work)</source>
        <translation>Fokusname (z. B. Arbeit)</translation>
    </message>
    <message>
        <source>Your Focus modes</source>
        <translation>Deine Fokusmodi</translation>
    </message>
    <message>
        <source>Add Focus</source>
        <translation>Fokus hinzufügen</translation>
    </message>
    <message>
        <source>Also from the grid, the tray icon, Ctrl+1–9 in velmora, or </source>
        <translation>Auch aus dem Raster, über das Infobereichssymbol, Strg+1–9 in velmora oder </translation>
    </message>
    <message>
        <source>No saved layout. Arrange this workspace&apos;s windows the way you like, then save.</source>
        <translation>Keine gesicherte Anordnung. Ordne die Fenster dieses Arbeitsbereichs nach Wunsch an und sichere dann.</translation>
    </message>
    <message>
        <source>Remove trigger</source>
        <translation>Auslöser entfernen</translation>
    </message>
    <message>
        <source>None of this workspace&apos;s apps have windows open</source>
        <translation>Keine App dieses Arbeitsbereichs hat offene Fenster</translation>
    </message>
    <message>
        <source>To save and restore window positions, velmora needs a window manager that lets it read and move windows (one following the EWMH conventions). Run one, then try again.</source>
        <translation>Um Fensterpositionen zu sichern und wiederherzustellen, braucht velmora einen Fenstermanager, der Fenster lesen und bewegen lässt (einen nach den EWMH-Konventionen). Starte einen und versuch es dann erneut.</translation>
    </message>
    <message>
        <source>%@ workspace</source>
        <translation>Arbeitsbereich %@</translation>
    </message>
    <message>
        <source>Workspace %lld</source>
        <translation>Arbeitsbereich %lld</translation>
    </message>
    <message>
        <source>Delete workspace</source>
        <translation>Arbeitsbereich löschen</translation>
    </message>
    <message>
        <source>From what&apos;s open</source>
        <translation>Aus Offenem</translation>
    </message>
    <message>
        <source>Make a workspace from the apps, windows, folders and tabs open now</source>
        <translation>Einen Arbeitsbereich aus den jetzt offenen Apps, Fenstern, Ordnern und Tabs machen</translation>
    </message>
    <message>
        <source>No workspace selected</source>
        <translation>Kein Arbeitsbereich ausgewählt</translation>
    </message>
    <message>
        <source>A workspace opens your apps, files and links for one task, and can put their windows where you like them.</source>
        <translation>Ein Arbeitsbereich öffnet deine Apps, Dateien und Links für eine Aufgabe und kann ihre Fenster dorthin legen, wo du sie magst.</translation>
    </message>
    <message>
        <source>New workspace from what&apos;s open</source>
        <translation>Neuer Arbeitsbereich aus Offenem</translation>
    </message>
    <message>
        <source>Every app open now goes in. Choose what else to keep:</source>
        <translation>Jede jetzt offene App kommt hinein. Wähle, was sonst noch bleiben soll:</translation>
    </message>
    <message>
        <source>Window positions (needs a window manager)</source>
        <translation>Fensterpositionen (braucht einen Fenstermanager)</translation>
    </message>
    <message>
        <source>Folders open in the file manager</source>
        <translation>Im Dateimanager offene Ordner</translation>
    </message>
    <message>
        <source>Browser tabs (Firefox)</source>
        <translation>Browser-Tabs (Firefox)</translation>
    </message>
    <message>
        <source>Folders are read from file managers that publish their windows; tabs from Firefox&apos;s saved session.</source>
        <translation>Ordner werden aus Dateimanagern gelesen, die ihre Fenster veröffentlichen; Tabs aus der gesicherten Sitzung von Firefox.</translation>
    </message>
    <message>
        <source>Make workspace</source>
        <translation>Arbeitsbereich machen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Compact window</source>
        <translation>Kompaktes Fenster</translation>
    </message>
    <message>
        <source>Liquid Glass</source>
        <translation>Flüssigglas</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Klassisch</translation>
    </message>
    <message>
        <source>Blurred desktop</source>
        <translation>Unscharfer Desktop</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Swipe between pages</source>
        <translation>Zwischen Seiten wischen</translation>
    </message>
    <message>
        <source>One scrolling list</source>
        <translation>Eine scrollende Liste</translation>
    </message>
    <message>
        <source>Suggested for now</source>
        <translation>Jetzt vorgeschlagen</translation>
    </message>
    <message>
        <source>Recently opened</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Most used</source>
        <translation>Am meisten genutzt</translation>
    </message>
    <message>
        <source>Newest apps</source>
        <translation>Neueste Apps</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Tinted</source>
        <translation>Getönt</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Aussehen</translation>
    </message>
    <message>
        <source>Apps</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Smart</source>
        <translation>Intelligent</translation>
    </message>
    <message>
        <source>Backup &amp; History</source>
        <translation>Sicherung &amp; Verlauf</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>velmora Glass</source>
        <translation>velmora-Glas</translation>
    </message>
    <message>
        <source>Midnight</source>
        <translation>Mitternacht</translation>
    </message>
    <message>
        <source>Monochrome</source>
        <translation>Monochrom</translation>
    </message>
    <message>
        <source>Big and simple</source>
        <translation>Groß und einfach</translation>
    </message>
    <message>
        <source>Dense</source>
        <translation>Dicht</translation>
    </message>
    <message>
        <source>Windows stay where they open</source>
        <translation>Fenster bleiben, wo sie sich öffnen</translation>
    </message>
    <message>
        <source>First app large in the middle</source>
        <translation>Erste App groß in der Mitte</translation>
    </message>
    <message>
        <source>First two apps side by side</source>
        <translation>Erste zwei Apps nebeneinander</translation>
    </message>
    <message>
        <source>Apps in columns</source>
        <translation>Apps in Spalten</translation>
    </message>
    <message>
        <source>Apps in a 2 × 2 grid</source>
        <translation>Apps in einem 2 × 2-Raster</translation>
    </message>
    <message>
        <source>velmora</source>
        <translation>velmora</translation>
    </message>
    <message>
        <source>Gentle</source>
        <translation>Sanft</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Firm</source>
        <translation>Kräftig</translation>
    </message>
    <message>
        <source>Quit them</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Hide them</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Leave them open</source>
        <translation>Offen lassen</translation>
    </message>
    <message>
        <source>Rename %@</source>
        <translation>%@ umbenennen</translation>
    </message>
    <message>
        <source>Added to %@</source>
        <translation>Zu %@ hinzugefügt</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Every app in a grid you arrange, folders, instant search, and workspaces that open your whole setup in one keystroke.</source>
        <translation>Jede App in einem Raster, das du anordnest, Ordner, Sofortsuche und Arbeitsbereiche, die deine ganze Einrichtung mit einem Tastendruck öffnen.</translation>
    </message>
    <message>
        <source>How should your grid start?</source>
        <translation>Wie soll dein Raster beginnen?</translation>
    </message>
    <message>
        <source>You can rearrange everything later, and every change can be undone in Settings › Backup &amp; History.</source>
        <translation>Du kannst später alles umordnen, und jede Änderung lässt sich unter Einstellungen › Sicherung &amp; Verlauf rückgängig machen.</translation>
    </message>
    <message>
        <source>Import my old Launchpad layout</source>
        <translation>Mein altes Launchpad-Layout importieren</translation>
    </message>
    <message>
        <source>Brings back your pages and folders, if this computer still has a Launchpad layout from an earlier system.</source>
        <translation>Holt deine Seiten und Ordner zurück, falls dieser Computer noch ein Launchpad-Layout eines früheren Systems hat.</translation>
    </message>
    <message>
        <source>Developer, Creative, Productivity, Utilities… made from each app&apos;s own category. You can edit every folder.</source>
        <translation>Entwicklung, Kreativ, Produktivität, Dienstprogramme … aus der eigenen Kategorie jeder App. Du kannst jeden Ordner bearbeiten.</translation>
    </message>
    <message>
        <source>Every app, A to Z</source>
        <translation>Jede App, A bis Z</translation>
    </message>
    <message>
        <source>One alphabetical grid, no folders.</source>
        <translation>Ein alphabetisches Raster, keine Ordner.</translation>
    </message>
    <message>
        <source>Open it your way</source>
        <translation>Öffne es auf deine Art</translation>
    </message>
    <message>
        <source>Change any of these later in Settings › Opening.</source>
        <translation>Ändere all das später unter Einstellungen › Öffnen.</translation>
    </message>
    <message>
        <source>Click the velmora icon</source>
        <translation>Auf das velmora-Symbol klicken</translation>
    </message>
    <message>
        <source>In the grid</source>
        <translation>Im Raster</translation>
    </message>
    <message>
        <source>Show {applicationName}</source>
        <translation>{applicationName} zeigen</translation>
    </message>
    <message>
        <source>Open the {applicationName} grid</source>
        <translation>Das Raster von {applicationName} öffnen</translation>
    </message>
    <message>
        <source>Open my {workspace} workspace in {applicationName}</source>
        <translation>Meinen Arbeitsbereich {workspace} in {applicationName} öffnen</translation>
    </message>
    <message>
        <source>Open {workspace} in {applicationName}</source>
        <translation>{workspace} in {applicationName} öffnen</translation>
    </message>
    <message>
        <source>Switch to {workspace} in {applicationName}</source>
        <translation>In {applicationName} zu {workspace} wechseln</translation>
    </message>
    <message>
        <source>Open a workspace in {applicationName}</source>
        <translation>Einen Arbeitsbereich in {applicationName} öffnen</translation>
    </message>
    <message>
        <source>Start a focus session in {applicationName}</source>
        <translation>Eine Fokussitzung in {applicationName} starten</translation>
    </message>
    <message>
        <source>Start a {workspace} focus session in {applicationName}</source>
        <translation>Eine Fokussitzung {workspace} in {applicationName} starten</translation>
    </message>
    <message>
        <source>Focus Session</source>
        <translation>Fokussitzung</translation>
    </message>
    <message>
        <source>Close the workspace in {applicationName}</source>
        <translation>Den Arbeitsbereich in {applicationName} schließen</translation>
    </message>
    <message>
        <source>Ask {applicationName}</source>
        <translation>{applicationName} fragen</translation>
    </message>
    <message>
        <source>Set up my computer with {applicationName}</source>
        <translation>Meinen Computer mit {applicationName} einrichten</translation>
    </message>
    <message>
        <source>Open the desk time machine in {applicationName}</source>
        <translation>Die Schreibtisch-Zeitmaschine in {applicationName} öffnen</translation>
    </message>
    <message>
        <source>Restore my desk with {applicationName}</source>
        <translation>Meinen Schreibtisch mit {applicationName} wiederherstellen</translation>
    </message>
    <message>
        <source>Time Machine</source>
        <translation>Time Machine</translation>
    </message>
    <message>
        <source>…and open it at %@</source>
        <translation>…und um %@ öffnen</translation>
    </message>
    <message>
        <source>Try what the app does (“edit photos”), maths (“12*7”) or “:” for emoji</source>
        <translation>Versuch, was die App tut („Fotos bearbeiten“), Rechnen („12*7“) oder „:“ für Emoji</translation>
    </message>
    <message>
        <source>velmora couldn&apos;t match that to your apps. Try naming the task (“call”, “writing”, “coding”) or the apps.</source>
        <translation>velmora konnte das keinen deiner Apps zuordnen. Nenne die Aufgabe („Anruf“, „Schreiben“, „Programmieren“) oder die Apps.</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Dienstprogramme</translation>
    </message>
    <message>
        <source>Creativity</source>
        <translation>Kreativität</translation>
    </message>
    <message>
        <source>Entertainment</source>
        <translation>Unterhaltung</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Saved workspace “Client call”</source>
        <translation>Arbeitsbereich „Kundentermin“ gesichert</translation>
    </message>
    <message>
        <source>Moved to Trash (Put Back in Files restores it)</source>
        <translation>In den Papierkorb gelegt („Zurücklegen“ in Dateien stellt es wieder her)</translation>
    </message>
    <message>
        <source>Couldn&apos;t open Pixel Studio: The application can&apos;t be opened.</source>
        <translation>Pixel Studio konnte nicht geöffnet werden: Das Programm kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Made a folder</source>
        <translation>Ordner angelegt</translation>
    </message>
    <message>
        <source>Hid Apps</source>
        <translation>Apps ausgeblendet</translation>
    </message>
    <message>
        <source>Result %1. Press to copy.</source>
        <translation>Ergebnis %1. Zum Kopieren drücken.</translation>
    </message>
    <message>
        <source>↩ copies</source>
        <translation>↩ kopiert</translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation>%1 kopiert</translation>
    </message>
    <message>
        <source>Couldn&apos;t move it to the Trash</source>
        <translation>Es konnte nicht in den Papierkorb gelegt werden</translation>
    </message>
    <message>
        <source>No emoji match</source>
        <translation>Kein passendes Emoji</translation>
    </message>
    <message>
        <source>Emoji · click to copy</source>
        <translation>Emoji · zum Kopieren klicken</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Bring to front</source>
        <translation>Nach vorne holen</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Ausgeblendet</translation>
    </message>
    <message>
        <source>Untitled window</source>
        <translation>Unbenanntes Fenster</translation>
    </message>
    <message>
        <source>Keyboard shortcut</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Taskbar</source>
        <translation>Taskleiste</translation>
    </message>
    <message>
        <source>Type to search; ↩ opens the first match</source>
        <translation>Tippen zum Suchen; ↩ öffnet den ersten Treffer</translation>
    </message>
    <message>
        <source>Drag an app onto another to make a folder</source>
        <translation>Zieh eine App auf eine andere, um einen Ordner zu machen</translation>
    </message>
    <message>
        <source>Ctrl-click to select several apps, right-click for more</source>
        <translation>Strg-Klick wählt mehrere Apps, Rechtsklick zeigt mehr</translation>
    </message>
    <message>
        <source>Tab shows letter hints: two keys open any app</source>
        <translation>Tab zeigt Buchstabenhinweise: zwei Tasten öffnen jede App</translation>
    </message>
    <message>
        <source>Ctrl+1–9 open your workspaces; ? asks velmora</source>
        <translation>Strg+1–9 öffnen deine Arbeitsbereiche; ? fragt velmora</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Datenschutz</translation>
    </message>
    <message>
        <source>Terms</source>
        <translation>Bedingungen</translation>
    </message>
    <message>
        <source>Columns: %lld</source>
        <translation>Spalten: %lld</translation>
    </message>
    <message>
        <source>Rows: %lld</source>
        <translation>Zeilen: %lld</translation>
    </message>
    <message>
        <source>Install the speech model (pocketsphinx-en-us) to use voice commands</source>
        <translation>Installiere das Sprachmodell (pocketsphinx-en-us), um Sprachbefehle zu nutzen</translation>
    </message>
    <message>
        <source>On-device speech recognition isn&apos;t available for your language on this computer</source>
        <translation>Spracherkennung auf dem Gerät ist für deine Sprache auf diesem Computer nicht verfügbar</translation>
    </message>
    <message>
        <source>Didn&apos;t catch that</source>
        <translation>Nicht verstanden</translation>
    </message>
    <message>
        <source>Opening velmora</source>
        <translation>velmora wird geöffnet</translation>
    </message>
    <message>
        <source>Workspace closed</source>
        <translation>Arbeitsbereich geschlossen</translation>
    </message>
    <message>
        <source>velmora will look for a microphone and for the speech model on this computer. velmora listens only while you hold the voice shortcut, recognises speech on this computer, and never saves or sends audio.</source>
        <translation>velmora sucht auf diesem Computer nach einem Mikrofon und dem Sprachmodell. velmora hört nur zu, solange du das Sprachkürzel hältst, erkennt Sprache auf diesem Computer und sichert oder sendet nie Audio.</translation>
    </message>
    <message>
        <source>velmora can&apos;t use the microphone or speech recognition</source>
        <translation>velmora kann Mikrofon oder Spracherkennung nicht nutzen</translation>
    </message>
    <message>
        <source>Connect a microphone and allow it in your desktop&apos;s settings, and install the speech model (the pocketsphinx-en-us package), then turn voice commands on again.</source>
        <translation>Schließe ein Mikrofon an und erlaube es in den Einstellungen deines Desktops, installiere das Sprachmodell (das Paket pocketsphinx-en-us) und schalte dann die Sprachbefehle wieder ein.</translation>
    </message>
    <message>
        <source>Open your desktop&apos;s settings</source>
        <translation>Einstellungen deines Desktops öffnen</translation>
    </message>
    <message>
        <source>Leave other apps open</source>
        <translation>Andere Apps offen lassen</translation>
    </message>
    <message>
        <source>Hide other apps</source>
        <translation>Andere Apps ausblenden</translation>
    </message>
    <message>
        <source>Quit other apps</source>
        <translation>Andere Apps beenden</translation>
    </message>
    <message>
        <source>This desktop has no Launchpad, and this computer has no saved Launchpad layout to import. To bring in another launcher&apos;s layout, choose its backup or export with “Import a backup file…”.</source>
        <translation>Dieser Desktop hat kein Launchpad, und auf diesem Computer gibt es kein gesichertes Launchpad-Layout zum Importieren. Um das Layout eines anderen Launchers zu übernehmen, wähle seine Sicherung oder seinen Export mit „Sicherungsdatei importieren …“.</translation>
    </message>
    <message>
        <source>Classic Grid</source>
        <translation>Klassisches Raster</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Your app grid is here.</source>
        <translation>Dein App-Raster ist da.</translation>
    </message>
    <message>
        <source>Import a layout from another launcher</source>
        <translation>Layout eines anderen Launchers importieren</translation>
    </message>
    <message>
        <source>Choose a backup or export of another launcher&apos;s layout (JSON or property list); its pages and folders become your grid.</source>
        <translation>Wähle eine Sicherung oder einen Export des Layouts eines anderen Launchers (JSON oder Property List); seine Seiten und Ordner werden dein Raster.</translation>
    </message>
    <message>
        <source>F4 / launcher key</source>
        <translation>F4 / Starttaste</translation>
    </message>
    <message>
        <source>A full-screen app grid for your Linux desktop, plus workspaces. Made with care by Zorvane.</source>
        <translation>Ein bildschirmfüllendes App-Raster für deinen Linux-Desktop, dazu Arbeitsbereiche. Mit Sorgfalt gemacht von Zorvane.</translation>
    </message>
    <message>
        <source>velmora already looks in your desktop&apos;s application entries: yours in ~/.local/share/applications and the system&apos;s. %lld apps found.</source>
        <translation>velmora sucht bereits in den Programmeinträgen deines Desktops: deinen in ~/.local/share/applications und denen des Systems. %lld Apps gefunden.</translation>
    </message>
    <message>
        <source>F4 / launcher key opens velmora</source>
        <translation>F4 / Starttaste öffnet velmora</translation>
    </message>
    <message>
        <source>Works with the launcher key of keyboards that have one (the Launchpad key of Apple keyboards). Plain F4 stays with the program you are in.</source>
        <translation>Funktioniert mit der Starttaste von Tastaturen, die eine haben (der Launchpad-Taste von Apple-Tastaturen). Einfaches F4 bleibt beim aktuellen Programm.</translation>
    </message>
    <message>
        <source>Say an app (“open Firefox”), a workspace (“open my Writing workspace”), “search for invoices”, “show the grid” or “close the workspace”. Speech is recognised on this computer only, while you hold the keys; audio is never saved or sent.</source>
        <translation>Sag eine App („öffne Firefox“), einen Arbeitsbereich („öffne meinen Arbeitsbereich Schreiben“), „suche nach Rechnungen“, „zeig das Raster“ oder „schließ den Arbeitsbereich“. Sprache wird nur auf diesem Computer erkannt, solange du die Tasten hältst; Audio wird nie gesichert oder gesendet.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save your settings. velmora keeps your changes and tries again.</source>
        <translation>Deine Einstellungen konnten nicht gesichert werden. velmora behält deine Änderungen und versucht es erneut.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save your app usage and launch log: %@. velmora keeps them and tries again.</source>
        <translation>Die App-Nutzung und das Startprotokoll konnten nicht gesichert werden: %@. velmora behält sie und versucht es erneut.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save your app habits: %@. velmora keeps them and tries again.</source>
        <translation>Deine App-Gewohnheiten konnten nicht gesichert werden: %@. velmora behält sie und versucht es erneut.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save a desk snapshot: %@. velmora keeps it and tries again.</source>
        <translation>Eine Schreibtischaufnahme konnte nicht gesichert werden: %@. velmora behält sie und versucht es erneut.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sync: “%@” is a symbolic link, which velmora leaves alone. Sync goes on once the link is gone.</source>
        <translation>Abgleich nicht möglich: „%@“ ist ein symbolischer Link, den velmora nicht anrührt. Der Abgleich geht weiter, sobald der Link weg ist.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sync: “%@” is larger than %@, more than velmora can keep. It is left as it is.</source>
        <translation>Abgleich nicht möglich: „%@“ ist größer als %@, mehr als velmora behalten kann. Die Datei bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sync from %@: %@ velmora tries again later.</source>
        <translation>Abgleich von %@ nicht möglich: %@ velmora versucht es später erneut.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sync from %@: %@</source>
        <translation>Abgleich von %@ nicht möglich: %@</translation>
    </message>
    <message>
        <source>Couldn&apos;t sync: your grid and workspaces take more than %@, more than other computers take in.</source>
        <translation>Abgleich nicht möglich: Dein Raster und deine Arbeitsbereiche brauchen mehr als %@, mehr als andere Computer übernehmen.</translation>
    </message>
    <message>
        <source>“%@” comes from a newer velmora (setup version %@). velmora does not overwrite it, so changes made here are not synced until velmora is updated on this computer.</source>
        <translation>„%@“ stammt von einem neueren velmora (Einrichtungsversion %@). velmora überschreibt die Datei nicht, daher werden Änderungen von hier erst abgeglichen, wenn velmora auf diesem Computer aktualisiert ist.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sync: %@. velmora tries again.</source>
        <translation>Abgleich nicht möglich: %@. velmora versucht es erneut.</translation>
    </message>
    <message>
        <source>Couldn&apos;t import the setup</source>
        <translation>Die Einrichtung konnte nicht importiert werden</translation>
    </message>
    <message>
        <source>It is larger than %@, more than velmora can keep. Nothing was changed.</source>
        <translation>Sie ist größer als %@, mehr als velmora behalten kann. Nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Its workspaces take more than %@, more than velmora can keep. Nothing was changed.</source>
        <translation>Ihre Arbeitsbereiche brauchen mehr als %@, mehr als velmora behalten kann. Nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The workspaces you have now could not be kept in their history (%@), so nothing was replaced.</source>
        <translation>Deine jetzigen Arbeitsbereiche konnten nicht in ihrem Verlauf aufbewahrt werden (%@), daher wurde nichts ersetzt.</translation>
    </message>
    <message>
        <source>The grid could not be saved with the one you have now in its history (%@), so nothing was replaced.</source>
        <translation>Das Raster konnte nicht mit deinem jetzigen im Verlauf gesichert werden (%@), daher wurde nichts ersetzt.</translation>
    </message>
    <message>
        <source>Bring to front (this desktop doesn&apos;t let velmora list windows)</source>
        <translation>Nach vorne holen (dieser Desktop lässt velmora keine Fenster auflisten)</translation>
    </message>
    <message>
        <source>“%@” is not a model server&apos;s address: use http:// or https:// and the server&apos;s host, such as http://127.0.0.1:11434/v1. The saved address is kept.</source>
        <translation>„%@“ ist keine Adresse eines Modellservers: Verwende http:// oder https:// und den Host des Servers, etwa http://127.0.0.1:11434/v1. Die gesicherte Adresse bleibt.</translation>
    </message>
    <message>
        <source>Model server</source>
        <translation>Modellserver</translation>
    </message>
    <message>
        <source>The first the server lists</source>
        <translation>Das erste, das der Server nennt</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Read the active Focus directly</source>
        <translation>Den aktiven Fokus direkt lesen</translation>
    </message>
    <message>
        <source>This desktop has no Focus modes, so there is no active Focus to read.</source>
        <translation>Dieser Desktop hat keine Fokusmodi, also gibt es keinen aktiven Fokus zum Lesen.</translation>
    </message>
    <message>
        <source>Instead, have your own automation open velmora://focus/&lt;Focus name&gt; when a Focus turns on. Each workspace&apos;s editor shows the exact link.</source>
        <translation>Lass stattdessen deine eigene Automatisierung velmora://focus/&lt;Fokusname&gt; öffnen, wenn ein Fokus angeht. Der Editor jedes Arbeitsbereichs zeigt den genauen Link.</translation>
    </message>
    <message>
        <source>No apps yet: the apps you add stay open when a workspace hides or quits the others.</source>
        <translation>Noch keine Apps: Die Apps, die du hinzufügst, bleiben offen, wenn ein Arbeitsbereich die übrigen ausblendet oder beendet.</translation>
    </message>
    <message>
        <source>Voice commands need a microphone and the speech model</source>
        <translation>Sprachbefehle brauchen ein Mikrofon und das Sprachmodell</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>For Focus: open the link shown next to the trigger when that Focus turns on (for example from a desktop automation).</source>
        <translation>Für Fokus: Öffne den neben dem Auslöser gezeigten Link, wenn dieser Fokus angeht (zum Beispiel aus einer Desktop-Automatisierung).</translation>
    </message>
    <message>
        <source>velmora can&apos;t read or move windows here</source>
        <translation>velmora kann hier keine Fenster lesen oder bewegen</translation>
    </message>
    <message>
        <source>Window positions not restored: velmora needs a window manager that lets it move windows</source>
        <translation>Fensterpositionen nicht wiederhergestellt: velmora braucht einen Fenstermanager, der es Fenster bewegen lässt</translation>
    </message>
    <message>
        <source>IconStyle.clear</source>
        <translation>Klar</translation>
    </message>
    <message>
        <source>lumenperch isn&apos;t running</source>
        <translation>lumenperch läuft nicht</translation>
    </message>
    <message>
        <source>Waiting for you to allow velmora in the island…</source>
        <translation>Wartet darauf, dass du velmora in der Insel erlaubst …</translation>
    </message>
    <message>
        <source>lumenperch said no. Turn this off and on to ask again.</source>
        <translation>lumenperch hat abgelehnt. Schalte dies aus und wieder ein, um erneut zu fragen.</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Verbindet erneut …</translation>
    </message>
    <message>
        <source>velmora can&apos;t keep lumenperch&apos;s token: this desktop has no secret store. Start one (such as GNOME Keyring or KWallet), then turn this off and on.</source>
        <translation>velmora kann das Token von lumenperch nicht aufbewahren: Dieser Desktop hat keinen Geheimnisspeicher. Starte einen (etwa GNOME Keyring oder KWallet) und schalte dies dann aus und wieder ein.</translation>
    </message>
    <message>
        <source>velmora couldn&apos;t keep lumenperch&apos;s token in your desktop&apos;s secret store. Turn this off and on to try again.</source>
        <translation>velmora konnte das Token von lumenperch nicht im Geheimnisspeicher deines Desktops aufbewahren. Schalte dies aus und wieder ein, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>Moved</source>
        <translation>Verschoben</translation>
    </message>
    <message>
        <source>Reordered folder</source>
        <translation>Ordner umsortiert</translation>
    </message>
    <message>
        <source>Moved to end</source>
        <translation>Ans Ende verschoben</translation>
    </message>
    <message>
        <source>AskTemplate.Call</source>
        <translation>Anruf</translation>
    </message>
    <message>
        <source>AskTemplate.Writing</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>AskTemplate.Coding</source>
        <translation>Programmieren</translation>
    </message>
    <message>
        <source>AskTemplate.Design</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>AskTemplate.Inbox</source>
        <translation>Posteingang</translation>
    </message>
    <message>
        <source>AskTemplate.Research</source>
        <translation>Recherche</translation>
    </message>
    <message>
        <source>AskTemplate.Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>AskTemplate.Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>AskTemplate.Music</source>
        <translation>Musik</translation>
    </message>
    <message>
        <source>AskTemplate.Planning</source>
        <translation>Planung</translation>
    </message>
    <message>
        <source>Earlier</source>
        <translation>Früher</translation>
    </message>
    <message>
        <source>No app called “%@”</source>
        <translation>Keine App namens „%@“</translation>
    </message>
    <message>
        <source>No workspace called “%@”</source>
        <translation>Kein Arbeitsbereich namens „%@“</translation>
    </message>
    <message>
        <source>Searching for “%@”</source>
        <translation>Suche nach „%@“</translation>
    </message>
    <message>
        <source>Coding</source>
        <translation>Programmieren</translation>
    </message>
    <message>
        <source>Design</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>Besprechungen</translation>
    </message>
    <message>
        <source>Study</source>
        <translation>Lernen</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Leertaste</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Rücktaste</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Runter</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
    <message>
        <source>Plain text</source>
        <translation>Reiner Text</translation>
    </message>
    <message>
        <source>My notes</source>
        <translation>Meine Notizen</translation>
    </message>
    <message numerus="yes">
        <source>%@ focus: %n minutes</source>
        <translation>
            <numerusform>%@-Fokus: %n Minute</numerusform>
            <numerusform>%@-Fokus: %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>velmora folder · %n apps</source>
        <translation>
            <numerusform>velmora-Ordner · %n App</numerusform>
            <numerusform>velmora-Ordner · %n Apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps found on this computer.</source>
        <translation>
            <numerusform>%n App auf diesem Computer gefunden.</numerusform>
            <numerusform>%n Apps auf diesem Computer gefunden.</numerusform>
        </translation>
    </message>
    <message>
        <source>This build of velmora names no website, so there is no page to open.</source>
        <translation>Dieser Build von velmora nennt keine Website, daher gibt es keine Seite zum Öffnen.</translation>
    </message>
    <message numerus="yes">
        <source>%n updates</source>
        <translation>
            <numerusform>%n Update</numerusform>
            <numerusform>%n Updates</numerusform>
        </translation>
    </message>
    <message>
        <source>The software centre didn&apos;t start.</source>
        <translation>Die Softwareverwaltung ist nicht gestartet.</translation>
    </message>
    <message>
        <source>Updating…</source>
        <translation>Wird aktualisiert …</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>This build of velmora names no website, so it never checks for updates.</source>
        <translation>Dieser Build von velmora nennt keine Website, daher sucht er nie nach Updates.</translation>
    </message>
    <message>
        <source>No microphone found. Connect one, or choose it as the input in your desktop&apos;s sound settings, then check again.</source>
        <translation>Kein Mikrofon gefunden. Schließen Sie eines an oder wählen Sie es in den Klangeinstellungen Ihres Desktops als Eingang, und prüfen Sie dann erneut.</translation>
    </message>
    <message>
        <source>Speech recognition isn&apos;t installed. Install the pocketsphinx-en-us package, then check again.</source>
        <translation>Die Spracherkennung ist nicht installiert. Installieren Sie das Paket pocketsphinx-en-us und prüfen Sie dann erneut.</translation>
    </message>
    <message>
        <source>No microphone found, and speech recognition isn&apos;t installed. Connect a microphone and install the pocketsphinx-en-us package, then check again.</source>
        <translation>Kein Mikrofon gefunden, und die Spracherkennung ist nicht installiert. Schließen Sie ein Mikrofon an und installieren Sie das Paket pocketsphinx-en-us, und prüfen Sie dann erneut.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>Focus filter: %@, %@</source>
        <translation>Fokusfilter: %@, %@</translation>
    </message>
    <message numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n Ordner</numerusform>
            <numerusform>%n Ordner</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n workspaces</source>
        <translation>
            <numerusform>%n Arbeitsbereich</numerusform>
            <numerusform>%n Arbeitsbereiche</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n snapshots</source>
        <translation>
            <numerusform>%n Momentaufnahme</numerusform>
            <numerusform>%n Momentaufnahmen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Learned from %n app openings (app IDs and 5-minute time slots only, last 6 weeks)</source>
        <translation>
            <numerusform>Gelernt aus %n App-Öffnung (nur App-IDs und 5-Minuten-Zeitfenster, letzte 6 Wochen)</numerusform>
            <numerusform>Gelernt aus %n App-Öffnungen (nur App-IDs und 5-Minuten-Zeitfenster, letzte 6 Wochen)</numerusform>
        </translation>
    </message>
    <message>
        <source>%@ and %@ indexed</source>
        <translation>%@ und %@ indiziert</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n Objekt</numerusform>
            <numerusform>%n Objekte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n windows</source>
        <translation>
            <numerusform>%n Fenster</numerusform>
            <numerusform>%n Fenster</numerusform>
        </translation>
    </message>
    <message>
        <source>Show in Software</source>
        <translation>In „Software“ zeigen</translation>
    </message>
    <message>
        <source>Show in Discover</source>
        <translation>In Discover zeigen</translation>
    </message>
    <message>
        <source>Updated %@ to %@</source>
        <translation>%@ auf %@ aktualisiert</translation>
    </message>
    <message>
        <source>Couldn&apos;t update %@</source>
        <translation>%@ konnte nicht aktualisiert werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t update %@: %@</source>
        <translation>%@ konnte nicht aktualisiert werden: %@</translation>
    </message>
    <message numerus="yes">
        <source>%n windows saved. velmora puts them back when the workspace opens.</source>
        <translation>
            <numerusform>%n Fenster gesichert. velmora legt es zurück, wenn sich der Arbeitsbereich öffnet.</numerusform>
            <numerusform>%n Fenster gesichert. velmora legt sie zurück, wenn sich der Arbeitsbereich öffnet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n windows</source>
        <translation>
            <numerusform>%n Fenster gesichert</numerusform>
            <numerusform>%n Fenster gesichert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n windows saved</source>
        <translation>
            <numerusform>%n Fenster gesichert</numerusform>
            <numerusform>%n Fenster gesichert</numerusform>
        </translation>
    </message>
    <message>
        <source>Imported %@ and %@ from %@</source>
        <translation>%@ und %@ aus %@ importiert</translation>
    </message>
    <message numerus="yes">
        <source>%n apps</source>
        <translation>
            <numerusform>%n App</numerusform>
            <numerusform>%n Apps</numerusform>
        </translation>
    </message>
</context>
</TS>
