# Reports the link_rules test's findings (see LinkRules.cmake):
#   cmake -DFAULTS=<file of chains, one a line> -DCHECKED="<libraries>" -P CheckLinks.cmake
file(READ ${FAULTS} faults)
string(STRIP "${faults}" faults)
if(faults)
  message(FATAL_ERROR "libraries without windows that link a UI library:\n${faults}")
endif()
message(STATUS "no UI library linked by: ${CHECKED}")
