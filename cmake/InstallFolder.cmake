# Assembles the install folder (what BENCHMARK_DIR names) in the build tree from install/ and
# the built programs. Later steps append to SORVANE_INSTALL_STEPS' target with more commands.
add_custom_target(install_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANE_INSTALL_DIR}/bin
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/install ${SORVANE_INSTALL_DIR}
  COMMAND sorvane-keyfile ${SORVANE_INSTALL_DIR}/Config/Sorvane25.keys
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:LogServer> ${SORVANE_INSTALL_DIR}/bin/libLogServer.so
  COMMENT "Assembling the install folder in ${SORVANE_INSTALL_DIR}"
  VERBATIM)
add_dependencies(install_folder sorvane-keyfile LogServer)
