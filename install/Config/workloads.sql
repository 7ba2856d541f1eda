-- The workloads of the three scenarios: their scripts, their timed operations and the
-- calibration values that score them. Run after schema.sql and seed.sql.
--
-- Scripts. Each scenario has one script per section; the programs they start are in the same
-- Scripts/<Scenario>/ folder. After the session the machine idles until pause_until (ms after the
-- section's start): screen_on ms with the screen on, then the screen off (or, on a machine
-- that sleeps only in s2idle, in connected standby) for the rest.
INSERT INTO scenario_script (id, scenario_id, script_type, executable, name, pause, pause_until, screen_off,
                             screen_on, background, concurrent) VALUES
  (101, 1, 'initialize', '%BENCHMARK_DIR%/Scripts/Productivity/initialize.sh', 'Productivity setup', 0, 0, 0, 0, 0, 0),
  (102, 1, 'script', '%BENCHMARK_DIR%/Scripts/Productivity/script.sh', 'Productivity session', 0, 180000, 0, 60000, 0, 0),
  (103, 1, 'verify', '%BENCHMARK_DIR%/Scripts/Productivity/verify.sh', 'Productivity check', 0, 0, 0, 0, 0, 0),
  (201, 2, 'initialize', '%BENCHMARK_DIR%/Scripts/Creativity/initialize.sh', 'Creativity setup', 0, 0, 0, 0, 0, 0),
  (202, 2, 'script', '%BENCHMARK_DIR%/Scripts/Creativity/script.sh', 'Creativity session', 0, 180000, 0, 60000, 0, 0),
  (203, 2, 'verify', '%BENCHMARK_DIR%/Scripts/Creativity/verify.sh', 'Creativity check', 0, 0, 0, 0, 0, 0),
  (301, 3, 'initialize', '%BENCHMARK_DIR%/Scripts/Responsiveness/initialize.sh', 'Responsiveness setup', 0, 0, 0, 0, 0, 0),
  (302, 3, 'script', '%BENCHMARK_DIR%/Scripts/Responsiveness/script.sh', 'Responsiveness session', 0, 180000, 0, 60000, 0, 0),
  (303, 3, 'verify', '%BENCHMARK_DIR%/Scripts/Responsiveness/verify.sh', 'Responsiveness check', 0, 0, 0, 0, 0, 0);

-- Timed operations. Each operation is a sub-scenario of its own, so a scenario's score is the
-- geometric mean of calibration x 1000 / runtime over its operations, and the overall score the
-- geometric mean over every operation. The abbreviation is the operation's name in the
-- programs (tools/workloads/shared/Opids.h). The calibration values are the median durations
-- in ms of five runs on the calibration machine, idle but for the workloads, at full size
-- (tools/workloads/calibrate.sh): that machine scores 1000 in every scenario. Where an
-- operation was given more work to time it steadily (scripts/repeat.sh), its value is the old one
-- times the ratio of the new work's time to the old work's, both measured alternately on one
-- machine: 'Sort and save' sorts and saves four orders instead of one, 3.9 times the time.
INSERT INTO scenario (id, scenario_id, subscenario_id, name, abbr, calibration, coefficient, energy_cal,
                      opcount, timeout, enabled, use_overall) VALUES
  (101, 1, 1, 'Document layout', 'prod.doc.layout', 233, 1.0, NULL, 1, NULL, 1, 1),
  (102, 1, 2, 'Spelling check', 'prod.doc.spellcheck', 346, 1.0, NULL, 1, NULL, 1, 1),
  (103, 1, 3, 'PDF export', 'prod.doc.export', 230, 1.0, NULL, 1, NULL, 1, 1),
  (111, 1, 4, 'Workbook open', 'prod.sheet.open', 682, 1.0, NULL, 1, NULL, 1, 1),
  (112, 1, 5, 'Workbook recalculation', 'prod.sheet.recalc', 1151, 1.0, NULL, 1, NULL, 1, 1),
  (113, 1, 6, 'Sort and save', 'prod.sheet.sort', 230, 1.0, NULL, 1, NULL, 1, 1),
  (121, 1, 7, 'Mailbox open', 'prod.mail.open', 249, 1.0, NULL, 1, NULL, 1, 1),
  (122, 1, 8, 'Mail search', 'prod.mail.search', 155, 1.0, NULL, 1, NULL, 1, 1),
  (123, 1, 9, 'Mail archive', 'prod.mail.archive', 1595, 1.0, NULL, 1, NULL, 1, 1),
  (201, 2, 1, 'Photo import', 'crea.photo.import', 146, 1.0, NULL, 1, NULL, 1, 1),
  (202, 2, 2, 'Photo edit', 'crea.photo.filter', 1712, 1.0, NULL, 1, NULL, 1, 1),
  (203, 2, 3, 'Photo resize', 'crea.photo.resize', 287, 1.0, NULL, 1, NULL, 1, 1),
  (204, 2, 4, 'Photo export', 'crea.photo.export', 1192, 1.0, NULL, 1, NULL, 1, 1),
  (211, 2, 5, 'Video render', 'crea.video.render', 775, 1.0, NULL, 1, NULL, 1, 1),
  (212, 2, 6, 'Video encode', 'crea.video.encode', 1970, 1.0, NULL, 1, NULL, 1, 1),
  (213, 2, 7, 'Video playback', 'crea.video.playback', 1475, 1.0, NULL, 1, NULL, 1, 1),
  (301, 3, 1, 'Application start', 'resp.app.launch', 398, 1.0, NULL, 1, NULL, 1, 1),
  (302, 3, 2, 'Large file open', 'resp.file.open', 103, 1.0, NULL, 1, NULL, 1, 1),
  (303, 3, 3, 'Large file search', 'resp.file.search', 156, 1.0, NULL, 1, NULL, 1, 1),
  (304, 3, 4, 'Search results save', 'resp.file.save', 95, 1.0, NULL, 1, NULL, 1, 1),
  (305, 3, 5, 'Folder browse', 'resp.folder.browse', 114, 1.0, NULL, 1, NULL, 1, 1);

INSERT INTO scenario_opid (scenario_id, subscenario_id, opid) VALUES
  (1, 1, 101), (1, 2, 102), (1, 3, 103), (1, 4, 111), (1, 5, 112), (1, 6, 113), (1, 7, 121), (1, 8, 122), (1, 9, 123),
  (2, 1, 201), (2, 2, 202), (2, 3, 203), (2, 4, 204), (2, 5, 211), (2, 6, 212), (2, 7, 213),
  (3, 1, 301), (3, 2, 302), (3, 3, 303), (3, 4, 304), (3, 5, 305);
