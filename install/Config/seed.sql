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
  (NULL, 'battery_run', '0', '0'),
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
