# Assembles the install folder (what BENCHMARK_DIR names) in the build tree from install/ and
# the built programs; each later step is a POST_BUILD command of this target.
add_custom_target(install_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANE_INSTALL_DIR}/bin
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/install ${SORVANE_INSTALL_DIR}
  COMMAND sorvane-keyfile ${SORVANE_INSTALL_DIR}/Config/Sorvane25.keys
  COMMENT "Assembling the install folder in ${SORVANE_INSTALL_DIR}"
  VERBATIM)
add_dependencies(install_folder sorvane-keyfile)

# The registry tool, through which the workload scripts read and write the registry store.
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:sorvane-reg> ${SORVANE_INSTALL_DIR}/bin/
  VERBATIM)
add_dependencies(install_folder sorvane-reg)

# The measurement tool, through which the workload scripts store timings and script errors.
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:sorvane-measure> ${SORVANE_INSTALL_DIR}/bin/
  VERBATIM)
add_dependencies(install_folder sorvane-measure)

# The decrypt step of a run for a private copy of the install (tools/workloads/calibrate.sh).
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:sorvane-unseal> ${SORVANE_INSTALL_DIR}/bin/
  VERBATIM)
add_dependencies(install_folder sorvane-unseal)

# The description writer, which the system-description step starts in place of msinfo32.
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:msinfo32> ${SORVANE_INSTALL_DIR}/bin/
  VERBATIM)
add_dependencies(install_folder msinfo32)

# The power-meter logging library, loaded by the program from the install's bin folder.
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:LogServer> ${SORVANE_INSTALL_DIR}/bin/libLogServer.so
  VERBATIM)
add_dependencies(install_folder LogServer)

# The pictures of the report and the windows, drawn for the english folder, which every
# language without a folder of its own falls back to, and the program's icons, drawn once into
# Images/icons for every window. (Install folders assembled before the icons were one keep a
# second copy in english/, removed here.) fontconfig keeps its caches until the process ends,
# which a sanitizer build would report as leaks of the build step.
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANE_INSTALL_DIR}/Images/english ${SORVANE_INSTALL_DIR}/Images/icons
  COMMAND ${CMAKE_COMMAND} -E rm -f ${SORVANE_INSTALL_DIR}/Images/english/HALVREN_ICON.png
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:sorvane-pictures> ${SORVANE_INSTALL_DIR}/Images
  VERBATIM)
add_dependencies(install_folder sorvane-pictures)

# The workload programs, each in its scenario's Scripts/ folder.
get_property(workload_programs GLOBAL PROPERTY SORVANE_WORKLOAD_PROGRAMS)
foreach(program IN LISTS workload_programs)
  get_target_property(folder ${program} SORVANE_SCRIPTS_FOLDER)
  add_custom_command(TARGET install_folder POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${SORVANE_INSTALL_DIR}/Scripts/${folder}/
    VERBATIM)
  add_dependencies(install_folder ${program})
endforeach()

# The workload files of the scenarios stored encrypted, as a run expects to find them; their
# rows and digests go to a generated SQL script. The steps above have just put the plain files
# back, and the tool leaves files it already encrypted alone. Ids as in seed.sql.
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND sorvane-encrypt --seal ${SORVANE_INSTALL_DIR}/Config/Sorvane25.keys ${SORVANE_INSTALL_DIR}
          ${SORVANE_INSTALL_DIR}/Config/sealed.sql 1=Productivity 2=Creativity 3=Responsiveness
  VERBATIM)
add_dependencies(install_folder sorvane-encrypt)

# The encrypted database, built from the install's SQL scripts with the key file's key; last,
# since it needs the digests of the sealed workload files. The languages beyond English and
# German come after every script that inserts interface texts: they fill in their texts. An
# install assembled with SORVANE_AC_RUN keeps its runs on AC power (install/Config/ac-run.sql).
set(sorvane_run_kind_sql)
if(SORVANE_AC_RUN)
  set(sorvane_run_kind_sql ${PROJECT_SOURCE_DIR}/install/Config/ac-run.sql)
endif()
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND sorvane-dbbuild ${SORVANE_INSTALL_DIR}/Config/Sorvane25.keys ${SORVANE_INSTALL_DIR}/Config/Sorvane25.db
          ${PROJECT_SOURCE_DIR}/install/Config/schema.sql ${PROJECT_SOURCE_DIR}/install/Config/seed.sql
          ${PROJECT_SOURCE_DIR}/install/Config/workloads.sql ${PROJECT_SOURCE_DIR}/install/Config/windows.sql
          ${PROJECT_SOURCE_DIR}/install/Config/upload.sql ${PROJECT_SOURCE_DIR}/install/Config/languages.sql
          ${sorvane_run_kind_sql}
          ${SORVANE_INSTALL_DIR}/Config/sealed.sql
  VERBATIM)
add_dependencies(install_folder sorvane-dbbuild)

# The program.
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:sorvane25> ${SORVANE_INSTALL_DIR}/bin/
  VERBATIM)
add_dependencies(install_folder sorvane25)

# The display wizard the verification window's "Brightness Profiler" button starts.
add_custom_command(TARGET install_folder POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANE_INSTALL_DIR}/Scr_data/Initialize/disp_wizard
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:disp_wizard> ${SORVANE_INSTALL_DIR}/Scr_data/Initialize/disp_wizard/
  VERBATIM)
add_dependencies(install_folder disp_wizard)
