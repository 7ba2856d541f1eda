-- The shipped content of the benchmark's database: product settings, languages and
-- translations, the global run settings with their defaults, the run-state keys, the
-- scenarios, the list of run steps and the system-configuration template. Run after
-- schema.sql by sorvane-dbbuild. Projects, measurements, scores, log, system descriptions and
-- errors start empty.

-- Product settings
INSERT INTO benchmark (key, value) VALUES
  ('company', 'Halvren'),
  ('benchmark_name', 'Sorvane 25'),
  ('benchmark_name_ns', 'Sorvane25'),
  ('version', '25.0'),
  ('bitness', '64'),
  ('benchmark_results_url', 'localhost'),
  ('benchmark_upload_key', 'sorvn'),
  ('language', 'english');

-- Interface languages by Windows locale id; each name is a column of table translate.
INSERT INTO language (language, lcid) VALUES
  ('english', 1033), ('english', 2057), ('english', 3081), ('english', 4105), ('english', 5129),
  ('english', 6153), ('english', 7177), ('english', 16393),
  ('german', 1031), ('german', 2055), ('german', 3079), ('german', 4103), ('german', 5127);

-- Global run settings: the current value and the default that a run's end restores.
INSERT INTO settings (project_id, name, value, defvalue) VALUES
  (NULL, 'battery_interval', '60', '60'),
  (NULL, 'battery_run', '1', '1'),
  (NULL, 'battery_saver_status', '0', '0'),
  (NULL, 'battery_saver_threshold', '', ''),
  (NULL, 'battery_threshold', '0.07', '0.07'),
  (NULL, 'battery_user_enabled_iterations', '0', '0'),
  (NULL, 'command_line', '', ''),
  (NULL, 'conditioning_run', '1', '1'),
  (NULL, 'exit_application', '0', '0'),
  (NULL, 'idle_multiplier', '1', '1'),
  (NULL, 'iteration_count', '1', '1'),
  (NULL, 'max_retry', '5', '5'),
  (NULL, 'no_auto_config', '0', '0'),
  (NULL, 'no_reboot', '0', '0'),
  (NULL, 'no_system_information', '0', '0'),
  (NULL, 'power_meter_com_port', '', ''),
  (NULL, 'power_meter_type', '-1', '-1'),
  (NULL, 'power_plan', '', ''),
  (NULL, 'power_slider_overlay', '', ''),
  (NULL, 'power_test', '0', '0'),
  (NULL, 'process_idle_task', '0', '0'),
  (NULL, 'restore_sysconfig', '1', '1'),
  (NULL, 'retry_wait', '120', '120'),
  (NULL, 'screen_resolution', '', ''),
  (NULL, 'sysinfo_valid', '1', '1'),
  (NULL, 'total_scripts', '0', '0');

-- Run state: every key exists (an update of a missing key would be lost); no run in progress.
INSERT INTO state (key, value) VALUES
  ('status', 'newrun'),
  ('project_id', NULL),
  ('aggregation_id', NULL),
  ('current_iteration', NULL),
  ('is_iteration', NULL),
  ('last_checkpoint', NULL),
  ('retry_count', NULL),
  ('script_count', NULL),
  ('reboot_script_count', NULL),
  ('scenario_id', NULL),
  ('first_run', NULL),
  ('verification_step_completed', '0');

-- Scenarios. Their sub-scenarios, timed operations, scripts, calibration values and workload
-- files come with the workload programs.
INSERT INTO scenario (id, scenario_id, subscenario_id, name, abbr, calibration, coefficient, energy_cal,
                      opcount, timeout, enabled, use_overall) VALUES
  (1, 1, 0, 'Productivity', 'PR', NULL, 1.0, 1.0, NULL, 7200, 1, 1),
  (2, 2, 0, 'Creativity', 'CR', NULL, 1.0, 1.0, NULL, 7200, 1, 1),
  (3, 3, 0, 'Responsiveness', 'RE', NULL, 1.0, 1.0, NULL, 7200, 1, 1);

-- The list of run steps, walked in ascending id. A run's steps end at "error_begin"; the
-- error state walks the clean-up steps from "error_begin" (ending with "retry") after a
-- script or harness error, and from "fatal_begin" after a fatal one. Rows of a scenario carry
-- its id, so that the steps of a scenario that is not selected are passed over.
INSERT INTO aggregation (id, scenario_id, type) VALUES
  -- Preparing the machine: its configuration, a restart under it, then its description.
  (1, 0, 'runsystemconfig'),
  (2, 0, 'reboot'),
  (3, 0, 'systeminfo'),
  (4, 0, 'setuimode'),
  (5, 0, 'disablenetwork'),
  (6, 0, 'processidletasks'),
  (7, 1, 'security'),
  (8, 2, 'security'),
  (9, 3, 'security'),
  -- The iterations. The battery phase opens in the first measured iteration.
  (10, 0, 'iteration_begin'),
  (11, 0, 'battery'),
  (12, 0, 'verifysettings'),
  (13, 1, 'checkpoint'),
  (14, 1, 'prefetchfolder'),
  (15, 1, 'decrypt'),
  (16, 1, 'scenario_initialize'),
  (17, 1, 'scenario_script'),
  (18, 1, 'scenario_verify'),
  (19, 1, 'saveprefetch'),
  (20, 1, 'encrypt'),
  (21, 2, 'checkpoint'),
  (22, 2, 'prefetchfolder'),
  (23, 2, 'decrypt'),
  (24, 2, 'scenario_initialize'),
  (25, 2, 'scenario_script'),
  (26, 2, 'scenario_verify'),
  (27, 2, 'saveprefetch'),
  (28, 2, 'encrypt'),
  (29, 3, 'checkpoint'),
  (30, 3, 'prefetchfolder'),
  (31, 3, 'decrypt'),
  (32, 3, 'scenario_initialize'),
  (33, 3, 'scenario_script'),
  (34, 3, 'scenario_verify'),
  (35, 3, 'saveprefetch'),
  (36, 3, 'encrypt'),
  (37, 0, 'iteration_end'),
  -- Putting the machine back; a battery run continues here after its shutdown.
  (38, 0, 'enablenetwork'),
  (39, 0, 'restoresystemconfig'),
  -- Clean-up after a script or harness error, then a retry from the last checkpoint.
  (40, 0, 'error_begin'),
  (41, 0, 'screencapture'),
  (42, 0, 'prefetchfolder'),
  (43, 0, 'retry'),
  -- Clean-up after a fatal error.
  (44, 0, 'fatal_begin'),
  (45, 0, 'screencapture'),
  (46, 1, 'encrypt'),
  (47, 2, 'encrypt'),
  (48, 3, 'encrypt'),
  (49, 0, 'enablenetwork'),
  (50, 0, 'restoresystemconfig'),
  (51, 0, 'cleansnapshot');

-- System-configuration template (project_id NULL, ids 1..N without gaps). Required and
-- Recommended items are on, Optional ones off, as the end of every run resets them. The items
-- "PowerScheme", "VerifyBatterySaverThreshold" and "FirewallRules" do their own work; the
-- others act through their detail rows below. Items apply in id order and restore in reverse:
-- the generated scheme comes first, so the power values of the later items go into it and the
-- machine's own scheme is active again once everything else is back. The services and timers
-- of the updates item exist on a stock Debian notebook; an item naming a service the machine
-- lacks fails its save and with it the run's configuration, so it stays Optional.
INSERT INTO sysconfig (id, project_id, name, description, priority, status, os, precond, precond_desc, restore) VALUES
  (1, NULL, 'PowerScheme', 'Use the benchmark''s own power scheme', 'Required', 1, '', '', '', 1),
  (2, NULL, 'VerifyBatterySaverThreshold', 'Keep the battery saver off above 20 percent', 'Required', 1, '', '', '', 1),
  (3, NULL, 'DisableSleep', 'Never sleep or hibernate during the run', 'Required', 1, '', '', '', 1),
  (4, NULL, 'DisableDisplayTimeout', 'Never turn the display off during the run', 'Required', 1, '', '', '', 1),
  (5, NULL, 'FirewallRules', 'Block all network traffic during the run', 'Recommended', 1, '', '', '', 1),
  (6, NULL, 'DisableNotifications', 'Turn notifications off during the run', 'Optional', 0, '', '', '', 1),
  (7, NULL, 'DisableAutomaticUpdates', 'Stop automatic software updates during the run', 'Optional', 0, '', '', '', 1),
  (8, NULL, 'EnableDarkMode', 'Switch the interface to dark mode', 'Optional', 0, '10.0', '', '', 0);

-- Power settings by subgroup and setting; value 0 means never.
INSERT INTO sysconfig_powerplan (sysconfig_id, sysconfig_name, powerplan_desc, power_source, setting_guid,
                                 subsetting_guid, new_value, orig_power_scheme, orig_value, mode) VALUES
  (3, 'DisableSleep', 'Sleep after (plugged in)', 'AC', '{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}',
   '{29F6C1DB-86DA-48C5-9FDB-F2B67B1F44DA}', '0', NULL, NULL, 'write_new'),
  (3, 'DisableSleep', 'Sleep after (on battery)', 'DC', '{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}',
   '{29F6C1DB-86DA-48C5-9FDB-F2B67B1F44DA}', '0', NULL, NULL, 'write_new'),
  (3, 'DisableSleep', 'Hibernate after (plugged in)', 'AC', '{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}',
   '{9D7815A6-7EE4-497E-8888-515A05F02364}', '0', NULL, NULL, 'write_new'),
  (3, 'DisableSleep', 'Hibernate after (on battery)', 'DC', '{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}',
   '{9D7815A6-7EE4-497E-8888-515A05F02364}', '0', NULL, NULL, 'write_new'),
  (4, 'DisableDisplayTimeout', 'Turn off display after (plugged in)', 'AC', '{7516B95F-F776-4464-8C53-06167F40CC99}',
   '{3C0BC021-C8A8-4E07-A973-6B14CBCB2B7E}', '0', NULL, NULL, 'write_new'),
  (4, 'DisableDisplayTimeout', 'Turn off display after (on battery)', 'DC', '{7516B95F-F776-4464-8C53-06167F40CC99}',
   '{3C0BC021-C8A8-4E07-A973-6B14CBCB2B7E}', '0', NULL, NULL, 'write_new');

INSERT INTO sysconfig_registrykeys (sysconfig_id, sysconfig_name, is_regkey, hkey, key_name, value_name, new_value,
                                    value_type, operation, orig_value, orig_status) VALUES
  (6, 'DisableNotifications', 1, 'HKEY_CURRENT_USER', 'Software\Microsoft\Windows\CurrentVersion\PushNotifications',
   NULL, NULL, NULL, 'add_modify', NULL, NULL),
  (6, 'DisableNotifications', 0, 'HKEY_CURRENT_USER', 'Software\Microsoft\Windows\CurrentVersion\PushNotifications',
   'ToastEnabled', '0', 'REG_DWORD', 'add_modify', NULL, NULL);

INSERT INTO sysconfig_services (sysconfig_id, sysconfig_name, service_name, service_full_name, service_desc,
                                startup_type, service_status, orig_startup_type, orig_service_status) VALUES
  (7, 'DisableAutomaticUpdates', 'unattended-upgrades', 'Unattended Upgrades Shutdown',
   'Installs pending updates when the machine shuts down', 'SERVICE_DISABLED', 'SERVICE_STOPPED', NULL, NULL),
  (7, 'DisableAutomaticUpdates', 'packagekit', 'PackageKit Daemon',
   'Looks for and downloads software updates', 'SERVICE_DEMAND_START', 'SERVICE_STOPPED', NULL, NULL);

INSERT INTO sysconfig_tasks (sysconfig_id, sysconfig_name, folder_path, task_name, task_desc, new_state, orig_state) VALUES
  (7, 'DisableAutomaticUpdates', '\systemd\timers', 'apt-daily.timer', 'Daily download of package lists',
   'TASK_DISABLED', NULL),
  (7, 'DisableAutomaticUpdates', '\systemd\timers', 'apt-daily-upgrade.timer', 'Daily installation of updates',
   'TASK_DISABLED', NULL);

-- Translations: one row per interface or report text, one column per language of table
-- language. Keep the printf directives (%d, %%) of a text in each of its translations, and no
-- "&" in any cell (report pages are markup). The report's project table looks its upper-case
-- labels up without regard to case, and the first matching row wins, so those rows come first.
-- A NULL cell shows the English text.
INSERT INTO translate (original, english, german) VALUES
  -- Report: project table
  (NULL, 'PROJECT NAME', 'PROJEKTNAME'),
  (NULL, 'BENCHMARK VERSION', 'BENCHMARK-VERSION'),
  (NULL, 'COMPLETION DATE', 'ABSCHLUSSDATUM'),
  (NULL, 'ITERATION', 'DURCHLAUF'),
  (NULL, 'ITERATIONS', 'DURCHLÄUFE'),
  (NULL, 'SYSTEM CONDITIONING', 'SYSTEMKONDITIONIERUNG'),
  (NULL, 'PROCESS IDLE TASKS', 'LEERLAUFAUFGABEN AUSFÜHREN'),
  (NULL, 'ENERGY TEST ENABLED', 'ENERGIETEST AKTIVIERT'),
  (NULL, 'VALID PROJECT', 'GÜLTIGES PROJEKT'),
  (NULL, 'True', 'Wahr'),
  (NULL, 'False', 'Falsch'),
  (NULL, 'The project finished with an error', 'Das Projekt wurde mit einem Fehler beendet'),
  -- Report: index, summary, battery, scenario and energy pages
  (NULL, 'SORVANE 25 Index', 'SORVANE 25 Index'),
  (NULL, 'Summary', 'Zusammenfassung'),
  (NULL, 'Battery Life', 'Akkulaufzeit'),
  (NULL, 'DC Performance', 'Akkuleistung'),
  (NULL, 'Performance Index', 'Leistungsindex'),
  (NULL, 'Battery Level', 'Akkuladestand'),
  (NULL, 'Scenario Performance', 'Szenarioleistung'),
  (NULL, 'Energy Consumption', 'Energieverbrauch'),
  -- char(173), a soft hyphen: where the report may break the long word in its narrow column.
  (NULL, 'Overall Energy Consumption', 'Gesamt' || char(173) || 'energie' || char(173) || 'verbrauch'),
  (NULL, 'Scenario Energy Consumption', 'Energie' || char(173) || 'verbrauch des Szenarios'),
  (NULL, 'Calibration', 'Kalibrierung'),
  (NULL, 'Productivity', 'Produktivität'),
  (NULL, 'Creativity', 'Kreativität'),
  (NULL, 'Responsiveness', 'Reaktionsfähigkeit'),
  -- Report: system information page
  (NULL, 'System Information Comparison Table', 'Vergleichstabelle der Systeminformationen'),
  (NULL, 'System Info', 'Systeminfo'),
  (NULL, 'This System', 'Dieses System'),
  (NULL, 'Calibration System', 'Kalibrierungssystem'),
  (NULL, 'BIOS', 'BIOS'),
  (NULL, 'Core', 'Kern'),
  (NULL, 'Memory', 'Arbeitsspeicher'),
  (NULL, 'Video', 'Grafik'),
  (NULL, 'Storage', 'Datenträger'),
  (NULL, 'Battery', 'Akku'),
  (NULL, 'Operating System', 'Betriebssystem'),
  (NULL, 'Motherboard type', 'Mainboard-Typ'),
  (NULL, 'CPU', 'CPU'),
  (NULL, 'Memory Size', 'Arbeitsspeichergröße'),
  (NULL, 'Virtual Memory', 'Virtueller Speicher'),
  (NULL, 'Virtualization', 'Virtualisierung'),
  (NULL, 'Secure Boot', 'Sicherer Start'),
  (NULL, 'Resolution', 'Auflösung'),
  (NULL, 'Brightness', 'Helligkeit'),
  (NULL, 'Brightness Profiler', 'Helligkeitsprofil'),
  (NULL, 'GPU', 'GPU'),
  (NULL, 'Drive', 'Laufwerk'),
  (NULL, 'Policies', 'Richtlinien'),
  (NULL, 'Design Capacity', 'Nennkapazität'),
  (NULL, 'Full Capacity', 'Volle Kapazität'),
  (NULL, 'Battery Health', 'Akkuzustand'),
  (NULL, 'Cycle Count', 'Ladezyklen'),
  (NULL, 'OS Type', 'Betriebssystemtyp'),
  (NULL, 'OS Version', 'Betriebssystemversion'),
  (NULL, 'Bitlocker', 'Bitlocker'),
  (NULL, 'Tamper Protection', 'Manipulationsschutz'),
  (NULL, 'Windows Defender Antivirus', 'Windows Defender Antivirus'),
  (NULL, 'Windows Security Center', 'Windows-Sicherheitscenter'),
  (NULL, 'Power Policy', 'Energierichtlinie'),
  (NULL, 'Power Slider Overlay', 'Energiemodus'),
  (NULL, 'Dark Mode (Sorvane/OS)', 'Dunkelmodus (Sorvane/BS)'),
  (NULL, 'Virtualization-based Security', 'Virtualisierungsbasierte Sicherheit'),
  (NULL, 'Memory Integrity', 'Speicherintegrität'),
  -- Report: about page, by key
  ('HALVREN_MISSION',
   'Halvren builds benchmarks that measure what notebook users feel every day: how quickly their work gets done, and how long the battery lasts while doing it.',
   'Halvren entwickelt Benchmarks, die messen, was Notebook-Nutzer jeden Tag spüren: wie schnell ihre Arbeit erledigt ist und wie lange der Akku dabei durchhält.'),
  ('HALVREN_CHARTER',
   'Every Sorvane 25 result comes from the same workloads, the same settings and the same rules, so that results from different machines can be compared fairly.',
   'Jedes Ergebnis von Sorvane 25 entsteht mit denselben Arbeitslasten, denselben Einstellungen und denselben Regeln, damit Ergebnisse verschiedener Geräte fair verglichen werden können.'),
  ('ABOUT_CAL_TITLE', 'About the calibration system', 'Über das Kalibrierungssystem'),
  ('ABOUT_CAL1',
   'Performance scores are relative to the calibration system, which scores 1000 in every scenario. A score of 1100 means that the system under test did the same work ten percent faster.',
   'Leistungswerte beziehen sich auf das Kalibrierungssystem, das in jedem Szenario 1000 Punkte erreicht. Ein Wert von 1100 bedeutet, dass das getestete System dieselbe Arbeit zehn Prozent schneller erledigt hat.'),
  ('ABOUT_CAL2',
   'Battery life is measured from a full charge down to the battery threshold while the workloads run in a loop, with the system settings fixed by the benchmark.',
   'Die Akkulaufzeit wird von voller Ladung bis zur Akkuschwelle gemessen, während die Arbeitslasten in einer Schleife laufen und der Benchmark die Systemeinstellungen festlegt.'),
  -- Main window, settings window, about box, status overlay, upload
  (NULL, 'Version', 'Version'),
  (NULL, 'Overall Rating', 'Gesamtbewertung'),
  (NULL, 'Run Benchmark', 'Benchmark starten'),
  (NULL, 'Submit Results', 'Ergebnisse senden'),
  (NULL, 'View PDF', 'PDF anzeigen'),
  (NULL, 'Energy Test Enabled', 'Energietest aktiviert'),
  (NULL, 'Settings', 'Einstellungen'),
  (NULL, 'Back', 'Zurück'),
  (NULL, 'Iterations', 'Durchläufe'),
  (NULL, 'Conditioning Run', 'Konditionierungslauf'),
  (NULL, 'Process Idle Tasks', 'Leerlaufaufgaben ausführen'),
  (NULL, 'Project Name', 'Projektname'),
  (NULL, 'Required', 'Erforderlich'),
  (NULL, 'Recommended', 'Empfohlen'),
  (NULL, 'Optional', 'Optional'),
  (NULL, 'All rights reserved', 'Alle Rechte vorbehalten'),
  (NULL, 'Project', 'Projekt'),
  (NULL, 'Scenario', 'Szenario'),
  (NULL, 'Status', 'Status'),
  (NULL, 'Iteration', 'Durchlauf'),
  (NULL, 'Starting test', 'Test wird gestartet'),
  (NULL, 'Please Wait', 'Bitte warten'),
  -- System-configuration item descriptions (table sysconfig)
  (NULL, 'Use the benchmark''s own power scheme', 'Das eigene Energieschema des Benchmarks verwenden'),
  (NULL, 'Keep the battery saver off above 20 percent', 'Den Stromsparmodus oberhalb von 20 Prozent ausgeschaltet lassen'),
  (NULL, 'Never sleep or hibernate during the run', 'Während des Laufs nie in den Energiesparmodus oder Ruhezustand wechseln'),
  (NULL, 'Never turn the display off during the run', 'Während des Laufs den Bildschirm nie ausschalten'),
  (NULL, 'Block all network traffic during the run', 'Während des Laufs jeden Netzwerkverkehr sperren'),
  (NULL, 'Turn notifications off during the run', 'Während des Laufs Benachrichtigungen ausschalten'),
  (NULL, 'Stop automatic software updates during the run', 'Während des Laufs automatische Softwareupdates anhalten'),
  (NULL, 'Switch the interface to dark mode', 'Die Oberfläche auf den dunklen Modus umstellen'),
  -- Pre-run verification
  (NULL, 'Title', 'Titel'),
  (NULL, 'Description', 'Beschreibung'),
  (NULL, 'Continue', 'Weiter'),
  (NULL, 'Cancel', 'Abbrechen'),
  (NULL, 'Your system is ready for testing.' || char(10, 13) || 'Click “Continue” to proceed.',
   'Ihr System ist bereit für den Test.' || char(10, 13) || 'Klicken Sie auf „Weiter“, um fortzufahren.'),
  (NULL, 'There are warnings that you may wish to resolve before starting the test.' || char(10, 13) ||
         'Click “Continue” to ignore the warnings and proceed.',
   'Es gibt Warnungen, die Sie vor dem Start des Tests beheben sollten.' || char(10, 13) ||
   'Klicken Sie auf „Weiter“, um die Warnungen zu übergehen und fortzufahren.'),
  (NULL, 'There are errors that must be resolved before starting the test.',
   'Es gibt Fehler, die vor dem Start des Tests behoben werden müssen.'),
  (NULL, 'You will be asked to unplug the system later, after test initialization is complete.',
   'Sie werden später, nach der Vorbereitung des Tests, gebeten, das Netzteil zu trennen.'),
  (NULL, 'Battery charge', 'Akkuladung'),
  (NULL, 'Battery health', 'Akkuzustand'),
  (NULL, 'Charge', 'Ladung'),
  (NULL, 'Health', 'Zustand'),
  (NULL, 'Wireless connection', 'Drahtlosverbindung'),
  (NULL, 'Please unplug the power supply to start the test', 'Bitte trennen Sie das Netzteil, um den Test zu starten'),
  -- Reasons of an invalid result
  (NULL, 'Error occurred', 'Ein Fehler ist aufgetreten'),
  (NULL, 'Modified database', 'Veränderte Datenbank'),
  (NULL, 'No system information', 'Keine Systeminformationen'),
  (NULL, 'Invalid overall performance score', 'Ungültige Gesamtleistungsbewertung'),
  (NULL, 'Not all scenarios enabled', 'Nicht alle Szenarien aktiviert'),
  (NULL, 'No reboots enabled', 'Neustarts nicht aktiviert'),
  (NULL, 'The battery saver threshold percentage was set to less than 100%%',
   'Die Schwelle des Stromsparmodus war auf weniger als 100%% eingestellt'),
  (NULL, 'Error reading sysinfo', 'Fehler beim Lesen der Systeminformationen'),
  -- Causes of a failed run that the completion window gives in the interface's language (the
  -- log and the error log keep the English text of the error number)
  (NULL, 'The benchmark run was cancelled by the user', 'Der Benchmark-Lauf wurde vom Benutzer abgebrochen'),
  -- Progress texts of the run's steps
  (NULL, 'Integrity check', 'Integritätsprüfung'),
  (NULL, 'Idling for %d seconds', 'Leerlauf für %d Sekunden'),
  (NULL, 'Processing idle tasks', 'Leerlaufaufgaben werden ausgeführt'),
  (NULL, 'Collecting system information', 'Systeminformationen werden gesammelt'),
  (NULL, 'Verification', 'Überprüfung'),
  (NULL, 'Running system configuration', 'Systemkonfiguration wird angewendet'),
  -- Labels of the network adapters' configuration records
  (NULL, 'Configuration for interface ', 'Konfiguration für Schnittstelle '),
  (NULL, 'DHCP enabled', 'DHCP aktiviert'),
  (NULL, 'IP Address', 'IP-Adresse'),
  (NULL, 'Subnet Prefix', 'Subnetzpräfix'),
  (NULL, 'Default Gateway', 'Standardgateway'),
  (NULL, 'mask', 'Maske'),
  (NULL, 'Yes', 'Ja'),
  (NULL, 'No', 'Nein'),
  -- Main window captions and the battery chart's axes (also the report's chart)
  (NULL, 'Sorvane 25 Index', 'Sorvane 25 Index'),
  (NULL, 'Battery Charge (%)', 'Akkuladung (%)'),
  (NULL, 'Time (minutes)', 'Zeit (Minuten)'),
  -- Report: the scenario performance page's overall row
  (NULL, 'Overall', 'Gesamt'),
  -- About box: its copyright line, whose full stops are the language's own
  (NULL, '© %s. %s.', '© %s. %s.'),
  -- Submission form
  (NULL, 'Submit', 'Senden'),
  (NULL, 'Name', 'Name'),
  (NULL, 'Company', 'Firma'),
  (NULL, 'E-mail', 'E-Mail'),
  (NULL, 'Notes', 'Anmerkungen'),
  (NULL, 'Submit warning', 'Warnung beim Senden'),
  (NULL, 'Specify a name', 'Geben Sie einen Namen an'),
  (NULL, 'Specify a company name', 'Geben Sie einen Firmennamen an'),
  (NULL, 'Submit sends the PDF report of the last project, with its signed results and this machine''s description inside, together with the details below, to the results server %s over an encrypted connection (HTTPS).',
   'Senden überträgt den PDF-Bericht des letzten Projekts, mit seinen signierten Ergebnissen und der Beschreibung dieses Geräts darin, zusammen mit den Angaben unten über eine verschlüsselte Verbindung (HTTPS) an den Ergebnisserver %s.'),
  (NULL, 'Submit sends the PDF report of the last project, with its signed results and this machine''s description inside, together with the details below, to the results server of the product settings over an encrypted connection (HTTPS).',
   'Senden überträgt den PDF-Bericht des letzten Projekts, mit seinen signierten Ergebnissen und der Beschreibung dieses Geräts darin, zusammen mit den Angaben unten über eine verschlüsselte Verbindung (HTTPS) an den Ergebnisserver aus den Produkteinstellungen.'),
  (NULL, '%s is too long: at most %zu characters.', 'Das Feld „%s“ ist zu lang: höchstens %zu Zeichen.'),
  (NULL, '%s may hold line breaks but no other control characters.',
   'Das Feld „%s“ darf Zeilenumbrüche, aber keine anderen Steuerzeichen enthalten.'),
  (NULL, '%s may not hold control characters or line breaks.',
   'Das Feld „%s“ darf keine Steuerzeichen oder Zeilenumbrüche enthalten.'),
  (NULL, '%s may not hold the text "%s".', 'Das Feld „%s“ darf den Text „%s“ nicht enthalten.'),
  -- Display wizard
  (NULL, 'Sorvane 25 Brightness Profiler', 'Sorvane 25 Helligkeitsprofil'),
  (NULL, 'Display brightness for the benchmark', 'Bildschirmhelligkeit für den Benchmark'),
  (NULL, 'This notebook''s display brightness cannot be set: the system finds no backlight it can control (/sys/class/backlight is empty). Set the brightness by hand and keep it for the whole run; the report states no brightness profile.',
   'Die Bildschirmhelligkeit dieses Notebooks lässt sich nicht einstellen: Das System findet keine steuerbare Hintergrundbeleuchtung (/sys/class/backlight ist leer). Stellen Sie die Helligkeit von Hand ein und behalten Sie sie während des ganzen Laufs bei; der Bericht nennt kein Helligkeitsprofil.'),
  (NULL, 'Battery life depends on the display''s brightness. Move the slider to the level the notebook is to keep for the whole run (the panel follows at once), then keep it. The run records this level as the brightness profile, and the report shows it.',
   'Die Akkulaufzeit hängt von der Bildschirmhelligkeit ab. Schieben Sie den Regler auf die Stufe, die das Notebook während des ganzen Laufs halten soll (der Bildschirm folgt sofort), und behalten Sie sie bei. Der Lauf speichert diese Stufe als Helligkeitsprofil, und der Bericht zeigt sie.'),
  (NULL, 'Close', 'Schließen'),
  (NULL, 'Keep this level', 'Diese Stufe behalten');
