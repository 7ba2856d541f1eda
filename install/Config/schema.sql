-- The tables of the benchmark's database (Config/Sorvane25.db). The program never creates,
-- alters or drops a table: every table it uses is made here. sorvane-dbbuild turns this file
-- and seed.sql into the encrypted database when the install folder is assembled.
--
-- Keys and indexes beyond the columns serve the program's statements: a setting, a state key
-- and a template item exist once, so an accidental second copy fails instead of doubling rows;
-- rows walked in order have an INTEGER PRIMARY KEY id; the scores of one kind are replaced,
-- not piled up, when they are computed again (NULLs would be distinct in a plain key).
-- There must never be a table named "modified": its presence marks a tampered database.

-- Product settings and translations
CREATE TABLE benchmark (key TEXT PRIMARY KEY NOT NULL, value TEXT);
CREATE TABLE language (language TEXT NOT NULL, lcid INTEGER NOT NULL UNIQUE);
-- One column per language name of table language, plus short keys for long report texts.
CREATE TABLE translate (original TEXT, english TEXT NOT NULL, german TEXT, french TEXT, spanish TEXT,
  portuguese TEXT, russian TEXT, polish TEXT, chinese TEXT, japanese TEXT);

-- Run settings: project_id NULL is the global row, otherwise a project's own copy.
CREATE TABLE settings (project_id INTEGER, name TEXT NOT NULL, value TEXT, defvalue TEXT);
CREATE UNIQUE INDEX settings_key ON settings (IFNULL(project_id, 0), name);

-- System-configuration items: template rows (project_id NULL, ids 1..N without gaps) and the
-- projects' copies, which keep the template's id.
CREATE TABLE sysconfig (id INTEGER NOT NULL, project_id INTEGER, name TEXT NOT NULL, description TEXT,
  priority TEXT NOT NULL, status INTEGER, os TEXT, precond TEXT, precond_desc TEXT, restore INTEGER);
CREATE UNIQUE INDEX sysconfig_key ON sysconfig (id, IFNULL(project_id, 0));
CREATE TABLE sysconfig_state (sysconfig_id INTEGER NOT NULL, key TEXT NOT NULL, value TEXT, status TEXT);
CREATE TABLE sysconfig_powerplan (sysconfig_id INTEGER NOT NULL, sysconfig_name TEXT, powerplan_desc TEXT,
  power_source TEXT, setting_guid TEXT, subsetting_guid TEXT, new_value TEXT, orig_power_scheme TEXT,
  orig_value TEXT, mode TEXT);
CREATE TABLE sysconfig_registrykeys (sysconfig_id INTEGER NOT NULL, sysconfig_name TEXT, is_regkey INTEGER,
  hkey TEXT, key_name TEXT, value_name TEXT, new_value TEXT, value_type TEXT, operation TEXT,
  orig_value TEXT, orig_status TEXT);
CREATE TABLE sysconfig_services (sysconfig_id INTEGER NOT NULL, sysconfig_name TEXT, service_name TEXT,
  service_full_name TEXT, service_desc TEXT, startup_type TEXT, service_status TEXT,
  orig_startup_type TEXT, orig_service_status TEXT);
CREATE TABLE sysconfig_tasks (sysconfig_id INTEGER NOT NULL, sysconfig_name TEXT, folder_path TEXT,
  task_name TEXT, task_desc TEXT, new_state TEXT, orig_state TEXT);

-- Projects (one row per run)
CREATE TABLE project (id INTEGER PRIMARY KEY, name TEXT, iterations INTEGER, scenario_list TEXT,
  start_time TEXT, end_time TEXT, energy_test INTEGER, battery_test INTEGER, valid INTEGER,
  valid_desc TEXT, submitted INTEGER, error_number INTEGER, error_message TEXT, battery_start TEXT,
  battery_end TEXT, battery_done INTEGER);

-- Scenarios, their timed operations, scripts and workload files
CREATE TABLE scenario (id INTEGER PRIMARY KEY, scenario_id INTEGER NOT NULL,
  subscenario_id INTEGER NOT NULL DEFAULT 0, name TEXT, abbr TEXT, calibration INTEGER,
  coefficient REAL, energy_cal REAL, opcount INTEGER, timeout INTEGER, enabled INTEGER,
  use_overall INTEGER, UNIQUE (scenario_id, subscenario_id));
-- An opid belongs to one (sub-)scenario only: the runtime queries look opids up alone.
CREATE TABLE scenario_opid (scenario_id INTEGER NOT NULL, subscenario_id INTEGER NOT NULL DEFAULT 0,
  opid INTEGER NOT NULL UNIQUE);
CREATE TABLE scenario_script (id INTEGER PRIMARY KEY, scenario_id INTEGER NOT NULL,
  script_type TEXT NOT NULL, executable TEXT, name TEXT, pause INTEGER DEFAULT 0,
  pause_until INTEGER DEFAULT 0, screen_off INTEGER DEFAULT 0, screen_on INTEGER DEFAULT 0,
  background INTEGER DEFAULT 0, concurrent INTEGER DEFAULT 0);
CREATE TABLE scenario_encrypt (id INTEGER PRIMARY KEY, scenario_id INTEGER NOT NULL, path TEXT,
  type TEXT, file_status INTEGER DEFAULT 0);
CREATE TABLE scenario_hash (id INTEGER PRIMARY KEY, scenario_id INTEGER NOT NULL, path TEXT,
  type TEXT, hash TEXT);

-- Run state (one row per key; the program only updates them) and the list of run steps
CREATE TABLE state (key TEXT PRIMARY KEY NOT NULL, value TEXT);
CREATE TABLE aggregation (id INTEGER PRIMARY KEY, scenario_id INTEGER DEFAULT 0, type TEXT NOT NULL);

-- Measurements. Performance, energy and error rows are written by the workload side (the
-- measurement tool and the power-meter logging library), battery rows by the controller.
CREATE TABLE measure_battery (project_id INTEGER NOT NULL, scenario_id INTEGER, iteration INTEGER,
  timestamp TEXT NOT NULL, measurement REAL);
CREATE INDEX measure_battery_by_time ON measure_battery (project_id, timestamp);
-- Battery samples of a calibration run, kept apart from the benchmark's own samples.
CREATE TABLE cal_measure_battery (project_id INTEGER, scenario_id INTEGER, iteration INTEGER,
  timestamp TEXT, measurement REAL);
CREATE TABLE measure_performance (project_id INTEGER NOT NULL, scenario_id INTEGER, opid INTEGER NOT NULL,
  iteration INTEGER NOT NULL, retry_count INTEGER NOT NULL DEFAULT 0, measurement INTEGER);
CREATE INDEX measure_performance_by_op ON measure_performance (project_id, opid, iteration, retry_count);
CREATE TABLE measure_energy (project_id INTEGER NOT NULL, scenario_id INTEGER NOT NULL,
  iteration INTEGER NOT NULL, retry_count INTEGER NOT NULL DEFAULT 0, measurement REAL);

-- Scores
CREATE TABLE scores (project_id INTEGER NOT NULL, scenario_id INTEGER, subscenario_id INTEGER,
  iteration INTEGER, score REAL, performance INTEGER NOT NULL DEFAULT 0, energy INTEGER NOT NULL DEFAULT 0,
  battery INTEGER NOT NULL DEFAULT 0, scenario_score INTEGER NOT NULL DEFAULT 0,
  overall_score INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX scores_key ON scores (project_id, IFNULL(scenario_id, -1), IFNULL(subscenario_id, -1),
  IFNULL(iteration, -1), performance, energy, battery, scenario_score, overall_score);

-- Log, system description and script errors
CREATE TABLE log (project_id INTEGER, scenario_id INTEGER, iteration INTEGER, retry_count INTEGER,
  timestamp TEXT, level INTEGER, component TEXT, message TEXT);
CREATE TABLE sysinfo (project_id INTEGER NOT NULL, language TEXT, xml BLOB, powercfg BLOB);
CREATE TABLE errors (project_id INTEGER NOT NULL, scenario_id INTEGER, iteration INTEGER,
  retry_count INTEGER, timestamp TEXT, error_number INTEGER, error_message TEXT, screenshot BLOB);
