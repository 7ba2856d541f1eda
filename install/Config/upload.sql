-- Product settings of the results upload, run by sorvane-dbbuild after workloads.sql. The
-- server itself is benchmark_results_url (seed.sql). Time limits are in seconds; an empty
-- certificate file means the system's store of certificate authorities.
INSERT INTO benchmark (key, value) VALUES
  ('benchmark_results_port', '443'),
  ('benchmark_connectivity_url', 'http://example.com/'),
  ('benchmark_results_ca_file', ''),
  ('benchmark_upload_connect_timeout', '30'),
  ('benchmark_upload_timeout', '300');
