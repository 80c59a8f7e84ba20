# Run by CPack after it has installed the project into its staging tree and before it builds
# the .deb: adds the parts of a Debian package that `cmake --install` does not install, the way
# Debian policy wants them. The programs, already stripped by CPack, also lose the .comment and
# .note sections, as dh_strip does. Manual pages are compressed with gzip -9n (no name, no time stamp,
# so the package is the same byte for byte from one build to the next); the copyright file
# and the changelog go to /usr/share/doc/heliox4.
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${stage}/bin)
  message(FATAL_ERROR "CPack's staging tree ${stage} holds no bin folder")
endif()

function(gzip_in_place file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endfunction()

file(GLOB programs ${stage}/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_HELIOX_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_HELIOX_STRIP} ${program} failed: ${status}")
  endif()
endforeach()

file(GLOB manual_pages ${stage}/share/man/man*/*.[1-9])
if(NOT manual_pages)
  message(FATAL_ERROR "no manual pages in ${stage}/share/man")
endif()
foreach(page ${manual_pages})
  gzip_in_place(${page})
endforeach()

set(doc ${stage}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_HELIOX_DATA_DIR}/debian/copyright ${doc}/copyright)
file(COPY_FILE ${CPACK_HELIOX_DATA_DIR}/debian/changelog ${doc}/changelog)
gzip_in_place(${doc}/changelog)
file(CHMOD ${doc}/copyright ${doc}/changelog.gz
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD ${doc} DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
