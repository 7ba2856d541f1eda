-- Run by sorvane-dbbuild after seed.sql when the install is assembled with SORVANE_AC_RUN:
-- its runs stay on AC power (no unplug, no battery life), now and after each run's reset.
UPDATE settings SET value = '0', defvalue = '0' WHERE name = 'battery_run' AND project_id IS NULL;
