# The version of the Debian packages of a build. The client's own version (what it sends to servers, what its error
# reports name) stays the release's, read from net/error_report.cpp. A build from a git checkout adds the time of its
# commit, the number of commits it reaches and its short name, Debian's form for builds between releases:
# 10.98+git20261216.144248.1432.250db2b, which sorts after 10.98 and after every build of an older commit, and
# before 10.99. The commit's time is taken in UTC, so that builds of commits made in different time zones still sort
# by time; the count orders a commit after its parent made in the same second, where the hashes' order is chance. A
# tree without git (an export) is the plain release, 10.98, which sorts below every build of a git checkout: it
# cannot know which commit it is.
#
# Read at configure time only. The configuration depends on the files git changes when HEAD moves (HEAD, its reflog,
# the branch's reference, the packed references), so a new commit configures again once and an unchanged tree never.
#
# Run as a script it prints the version the tree SOURCE gets, the tests' way to reach the same function:
#   cmake -DOLVEK_SOURCE=DIR -DOLVEK_RELEASE=10.98 -P packaging/package_version.cmake

# Sets OUT_VERSION to the package version of the tree in SOURCE for the release RELEASE; OUT_STAMP to the commit's
# UTC time as Debian's changelog writes it (empty without a commit) and OUT_COMMIT to its short name; OUT_WATCHED to
# the git files whose change moves HEAD.
function(olvek_package_version SOURCE RELEASE OUT_VERSION OUT_STAMP OUT_COMMIT OUT_WATCHED)
  set(${OUT_VERSION} "${RELEASE}" PARENT_SCOPE)
  set(${OUT_STAMP} "" PARENT_SCOPE)
  set(${OUT_COMMIT} "" PARENT_SCOPE)
  set(${OUT_WATCHED} "" PARENT_SCOPE)
  find_program(OLVEK_GIT git)
  if(NOT OLVEK_GIT)
    return()
  endif()
  # Only the tree's own repository counts: an export unpacked inside some other checkout is not that checkout.
  execute_process(COMMAND ${OLVEK_GIT} -C ${SOURCE} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    return()
  endif()
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${SOURCE}" source)
  if(NOT top STREQUAL source)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C
                          ${OLVEK_GIT} -C ${SOURCE} log -1 "--format=%h %cd"
                          "--date=format-local:%Y%m%d.%H%M%S %a, %d %b %Y %H:%M:%S +0000"
                  OUTPUT_VARIABLE line RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed OR NOT line MATCHES "^([0-9a-f]+) ([0-9]+\\.[0-9]+) (.+)$")
    return()
  endif()
  set(commit "${CMAKE_MATCH_1}")
  set(time "${CMAKE_MATCH_2}")
  set(stamp "${CMAKE_MATCH_3}")
  # The number of commits HEAD reaches, itself included: a commit reaches all that its parents reach and itself, so
  # it counts more than each parent, a merge too. Commits of the same second sort by it, not by their hashes.
  execute_process(COMMAND ${OLVEK_GIT} -C ${SOURCE} rev-list --count HEAD
                  OUTPUT_VARIABLE count RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed OR NOT count MATCHES "^[0-9]+$")
    return()
  endif()
  set(${OUT_VERSION} "${RELEASE}+git${time}.${count}.${commit}" PARENT_SCOPE)
  set(${OUT_STAMP} "${stamp}" PARENT_SCOPE)
  set(${OUT_COMMIT} "${commit}" PARENT_SCOPE)

  execute_process(COMMAND ${OLVEK_GIT} -C ${SOURCE} symbolic-ref -q HEAD
                  OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(watched "")
  # The reflog of HEAD grows with every move of HEAD, also where the branch's reference is packed.
  foreach(name HEAD logs/HEAD packed-refs ${branch})
    execute_process(COMMAND ${OLVEK_GIT} -C ${SOURCE} rev-parse --path-format=absolute --git-path ${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A file that does not exist would make every build configure again.
    if(path AND EXISTS "${path}")
      list(APPEND watched "${path}")
    endif()
  endforeach()
  set(${OUT_WATCHED} "${watched}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  olvek_package_version("${OLVEK_SOURCE}" "${OLVEK_RELEASE}" version stamp commit watched)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${version}")
endif()
